// One frame of one slot's animation script as the scripts see it, and the longer scripts
// (BattleScene_AnimationScripts.cpp). Private to the slot animations.
#pragma once

#include <cstdint>

#include "battle/BattleScene.h"
#include "battle/SlotParticles.h"

struct SlotFrame {
  BattleScene& scene;
  int32_t slot;    // 0-14
  int32_t number;  // the animation number
  int32_t f;       // frames played since the start
  int32_t cx, cy;  // the slot's centre
  int32_t* seeds;  // the slot's SlotAnimations::kSeeds seeds

  // The frame g of effect sheet s, centred on the slot or on (x, y). A number outside the
  // catalog draws nothing.
  void Sheet(int32_t s, int32_t g) const { SheetAt(s, g, cx, cy); }
  void SheetAt(int32_t s, int32_t g, int32_t x, int32_t y) const;
  // The frame g of sheet s with its top-left corner at (x, y).
  void SheetCorner(int32_t s, int32_t g, int32_t x, int32_t y) const;
  // The slot's pending outcomes become floating numbers.
  void Numbers() const;
  // The script stops after this frame.
  void End() const;
  bool PartySlot() const { return slot >= 0 && slot < BattleScene::kPartySlots; }
};

// Where the bursts of a script scatter around the slot's centre: burst n uses seeds 2n and
// 2n + 1, scaled and shifted by these.
struct Scatter {
  double fx, fy;
  int32_t dx, dy;
};
inline constexpr Scatter kP1{0.4, 0.6, 20, 30}, kP2{0.5, 0.7, 25, 35}, kP3{0.7, 0.9, 35, 45};
// Bursts whose seeds would lie beyond the slot's 30 are never drawn.
inline constexpr int32_t kMaxBursts = SlotAnimations::kSeeds / 2;

struct Point {
  int32_t x, y;
};
// The point of burst n, 0 <= n < kMaxBursts.
Point BurstPoint(const SlotFrame& s, const Scatter& at, int32_t n);

// The whole screen filled in one colour.
void FillScreen(uint32_t colour);

// The longer scripts. The ones marked "own timing" show their numbers and end by themselves.
void PlaySwirl(const SlotFrame& s);           // 23
void PlayRings(const SlotFrame& s);           // 38
void PlayWhiteOut(const SlotFrame& s);        // 50
void PlaySparkSweep(const SlotFrame& s);      // 52, own timing
void PlaySparkShape(const SlotFrame& s);      // 53
void PlayBlueSparks(const SlotFrame& s);      // 55
void PlayGrowingSparks(const SlotFrame& s);   // 56
void PlayFallingObject(const SlotFrame& s);   // 58, own timing
void PlayBouncingObject(const SlotFrame& s);  // 59, own timing
void PlayStorm(const SlotFrame& s);           // 63
void PlayWave(const SlotFrame& s);            // 66, own timing
