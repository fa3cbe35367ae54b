// The slot animations: starting one on a slot, and one frame of every running script per call.
// Each animation number has a small script; the ones that fit a line sit here, the longer ones
// with particles in BattleScene_AnimationScripts.cpp.
#include <algorithm>
#include <cstdint>

#include "battle/BattleScene.h"
#include "battle/SlotScripts.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

namespace {

constexpr int32_t kSpecialFlashCode = 5022;
// Every script has ended long before this frame; past it the frame the scripts see stops, so
// their arithmetic on it stays small.
constexpr int32_t kFrameCap = 1 << 20;

// Frames g of burst n = 0.. count - 1, g = base - step × n, drawn while 0 ≤ g < frames.
struct Bursts {
  int32_t sheet, count, step, frames;
  Scatter at;
};

void DrawBursts(const SlotFrame& s, const Bursts& b, int32_t base) {
  for (int32_t n = 0; n < std::min(b.count, kMaxBursts); ++n) {
    const int32_t g = base - b.step * n;
    if (g < 0 || g >= b.frames) continue;
    const Point p = BurstPoint(s, b.at, n);
    s.SheetAt(b.sheet, g, p.x, p.y);
  }
}

void White() { SetColorModulation(255, 255, 255); }
void Yellow() { FillScreen(MakeScreenColor(255, 255, 64)); }

// ---- The scripts of one line ----

void PlayNothing(const SlotFrame&) {}

// The animation's own sheet, frame by frame.
void PlayOwnSheet(const SlotFrame& s) { s.Sheet(s.number, s.f); }

// Each sheet frame shows for two calls, so f 0 to 15 gives frames 0 to 7. Even calls draw at half
// alpha, and odd calls keep the additive mode that DrawSlotEffects set.
void PlayHalfSpeed(const SlotFrame& s) {  // 1, 5
  if (s.f % 2 == 0) SetBlendMode(kBlendAlpha, 128);
  s.Sheet(s.number, s.f / 2);
}

// The first six frames play at full speed and the rest at half. For example, f = 8 and f = 9 both
// show frame 7, which is why the row ends at 9.
void PlaySlowTail(const SlotFrame& s) {  // 3
  s.Sheet(3, s.f <= 6 ? s.f : 6 + (s.f - 6) / 2);
}

// Sheet 2 plays frames 0 to 7, then nothing shows until frame 80. After that sheet 4 plays at
// quarter speed, 16 px below the centre; f = 111 gives frame 7.
void PlayLateBloom(const SlotFrame& s) {  // 4
  if (s.f < 8) s.Sheet(2, s.f);
  if (s.f >= 80) s.SheetAt(4, (s.f - 80) / 4, s.cx, s.cy + 16);
}

void PlayTripleBurst(const SlotFrame& s) {  // 11, 12
  DrawBursts(s, {s.number, 3, 4, 5, kP1}, s.f);
}

// The row holds kOwnTiming, so this script shows its own numbers and ends itself. With the special
// code it flashes the screen on frame 0 and overlays up to eight trailing frames, f - 7 to f. Its
// numbers and end then come seven frames later than the plain 6 and 7.
void PlayTrail(const SlotFrame& s) {  // 17
  const bool special = s.scene.specialMessageCode == kSpecialFlashCode;
  if (special) {
    if (s.f == 0) FillScreen(MakeScreenColor(0, 255, 192));
    for (int32_t g = s.f; g >= 0 && g >= s.f - 7; --g) s.Sheet(17, g);
  }
  s.Sheet(17, s.f);
  if (s.f == (special ? 13 : 6)) s.Numbers();
  if (s.f >= (special ? 14 : 7)) s.End();
}

void PlayFadingLoop(const SlotFrame& s) {  // 18, 19
  // The additive strength falls with each frame: f = 16 gives 256, 17 gives 192, 18 gives 128 and
  // 19 gives 64, the last frame drawn.
  if (s.f >= 16) SetBlendMode(kBlendAdd, (20 - s.f) * 64);
  s.Sheet(s.number, s.f % 8);
}

void PlayJump(const SlotFrame& s) {  // 21
  if (s.f == 0) s.scene.RequestShake(s.slot, 2, 18);
  // From frame 13 the strength fades: 639 - 416 = 223 at f = 13, down to 63 at f = 18.
  if (s.f >= 13) SetBlendMode(kBlendAdd, 639 - 32 * s.f);
  // The frame runs twice as fast, shifted by one every four frames. For example, f = 5 gives (10 %
  // 8 + 1) % 8 = 3.
  s.Sheet(21, ((2 * s.f) % 8 + s.f / 4) % 8);
}

// After a successful flight the party's panels stay empty.
void FlightRule(const SlotFrame& s) {
  // Both conditions must hold from frame 13 on; the hidden flag is only ever set here, never
  // cleared.
  if (s.f >= 13 && s.scene.fled && s.PartySlot()) s.scene.panelsHidden = 1;
}

void PlayEscape(const SlotFrame& s) {  // 22
  // The sheet plays at half speed in two passes. Once d passes 7 it wraps to a second pass at
  // quarter alpha, which overrides the even-frame half alpha. For example, f = 16 gives d = 8,
  // which draws frame 0 at alpha 64.
  int32_t d = s.f / 2;
  if (s.f % 2 == 0) SetBlendMode(kBlendAlpha, 128);
  if (d > 7) {
    SetBlendMode(kBlendAlpha, 64);
    d -= 8;
  }
  s.SheetAt(22, d, s.cx, s.cy - 8);
  FlightRule(s);
}

void PlayEscapeLeap(const SlotFrame& s) {  // 31
  PlayEscape(s);
  // This plays the same as 22, plus a second shake on frame 9.
  if (s.f == 9) s.scene.RequestShake(s.slot, 4, 12);
}

void PlayFlashMark(const SlotFrame& s) {  // 24
  SetBlendMode(kBlendNone, 0);
  if (s.f == 0) {
    Yellow();
    // Frame 0 only flashes and rolls. These writes go into the slot's stored seeds, so frames 1 to
    // 13 draw one fixed frame at one fixed offset.
    s.seeds[0] = RandomUpTo(3);
    s.seeds[1] = RandomUpTo(10) - 5;
    s.seeds[2] = RandomUpTo(10) - 5;
  } else {
    s.SheetAt(24, s.seeds[0], s.cx + s.seeds[1], s.cy + s.seeds[2]);
  }
}

void PlayScatteredMarks(const SlotFrame& s) {  // 26
  // Eight pieces are seeded but the last never shows: at most seven join.
  constexpr int32_t kPieces = 8, kShownAtMost = 7;
  SetBlendMode(kBlendNone, 0);
  if (s.f == 0) {
    for (int32_t n = 0; n < kPieces; ++n) {
      // Piece n takes seeds 3n to 3n + 2, so this uses seeds 0 to 23 as its x offset, y offset and
      // sheet frame.
      s.seeds[3 * n] = RandomUpTo(20) - 20;
      s.seeds[3 * n + 1] = RandomUpTo(50) - 25;
      s.seeds[3 * n + 2] = RandomUpTo(7);
    }
    return;
  }
  // One piece joins every two frames: f = 2 shows one piece, and f = 14 or later shows seven.
  // Yellow flashes at frames 4, 8 and 12.
  const int32_t shown = std::min(s.f / 2, kShownAtMost);
  for (int32_t n = 0; n < shown; ++n)
    s.SheetAt(24, s.seeds[3 * n + 2], s.cx + s.seeds[3 * n], s.cy + s.seeds[3 * n + 1]);
  if (s.f % 4 == 0 && s.f < 16) Yellow();
}

void PlayTwoLayers(const SlotFrame& s) {  // 27
  // Sheet 26 takes the slot's colour and additive mode; sheet 27 then draws over it in white. Both
  // sit 10 px above the centre.
  s.SheetAt(26, s.f % 8, s.cx, s.cy - 10);
  White();
  s.SheetAt(27, s.f % 8, s.cx, s.cy - 10);
}

void PlayLoop(const SlotFrame& s) { s.Sheet(s.number, s.f % 8); }  // 28, 42, 44, 49

void PlayRaise(const SlotFrame& s) {  // 30
  // For the first eight frames, sheet 30 cycles through four frames, each drawn twice, alpha then
  // additive. After that, sheet 31 loops from its frame 0.
  if (s.f < 8) {
    SetBlendMode(kBlendAlpha, 210);
    s.SheetAt(30, s.f % 4, s.cx, s.cy - 12);
    SetBlendMode(kBlendAdd, 128);
    s.SheetAt(30, s.f % 4, s.cx, s.cy - 12);
  } else {
    s.Sheet(31, (s.f - 8) % 8);
  }
}

void PlayGuard(const SlotFrame& s) {  // 32
  SetBlendMode(kBlendAlpha, 200);
  // Frame 8 alone keeps the slot colour. The sheet holds on its frame 7 from f = 7.
  if (s.f == 7 || s.f >= 9) White();
  s.SheetAt(32, std::min(s.f, 7), s.cx, s.cy - 16);
}

void PlayDarkness(const SlotFrame& s) {  // 33
  const uint32_t navy = MakeScreenColor(0, 0, 64);
  // The circle grows by 6 px a frame, to 54 px at f = 9, while its alpha drops from 128 to 92.
  // Sheet 33's frame 0 jumps to a new random spot on every call. Later the circle stays at 60 px
  // and the sheet plays at quarter speed: f = 41 gives frame 7.
  if (s.f < 10) {
    SetBlendMode(kBlendAlpha, (32 - s.f) * 4);
    DrawCircle(s.cx, s.cy, 6 * s.f, navy, 1);
    SetBlendMode(kBlendNone, 0);
    const int32_t dy = RandomUpTo(48);
    const int32_t dx = RandomUpTo(36);
    s.SheetAt(33, 0, s.cx + 7 + dx, s.cy - 33 + dy);
  } else {
    SetBlendMode(kBlendAlpha, 192);
    DrawCircle(s.cx, s.cy, 60, navy, 1);
    SetBlendMode(kBlendNone, 0);
    s.SheetAt(33, (s.f - 10) / 4, s.cx + 25, s.cy - 9);
  }
}

// The last of the four bursts starts at f = 12 and draws until 19, so the row ends at 20.
void PlayFourBursts(const SlotFrame& s) { DrawBursts(s, {34, 4, 4, 8, kP2}, s.f); }  // 34

void PlayDoubled(const SlotFrame& s) {  // 35
  if (s.f < 10) {
    SetBlendMode(kBlendAlpha, 128);
    s.Sheet(35, s.f % 6);
    SetBlendMode(kBlendAdd, 255);
    s.Sheet(35, s.f % 6);
  } else {
    s.Sheet(36, (s.f - 10) % 8);
    SetBlendMode(kBlendAdd, 128);
    s.Sheet(36, (s.f - 10) % 8);
  }
}

void PlayQuake(const SlotFrame& s) {  // 36
  if (s.f == 0) s.scene.RequestShake(s.slot, 1, 28);
}

void PlayPair(const SlotFrame& s) {  // 37
  s.Sheet(37, s.f);
  White();
  s.Sheet(38, s.f);
}

void PlayStaggered(const SlotFrame& s) {  // 39
  // Adding the slot to the frame puts the slots out of phase, and halving it runs the bursts at
  // half speed.
  DrawBursts(s, {39, 3, 6, 8, kP2}, (s.f + s.slot) / 2);
}

// Only the last hit of an action gets the full three bursts and the long wait.
void PlayHitBursts(const SlotFrame& s) {  // 40
  const bool last = s.scene.hitsLeft <= 0;
  DrawBursts(s, {40, last ? 3 : 1, 4, 8, kP1}, s.f);
  const int32_t due = last ? 15 : 6;
  if (s.f == due) s.Numbers();
  if (s.f >= due) s.End();
}

void PlayShiver(const SlotFrame& s) {  // 41
  if (s.f == 0) s.scene.RequestShake(s.slot, 3, 19);
  // The sprite starts 7 px above the centre and sinks one pixel a frame.
  s.SheetAt(41, s.f % 8, s.cx, s.cy + s.f - 7);
}

void PlayCarved(const SlotFrame& s) {  // 43
  // It holds frame 0 until f = 5, then cycles; it is drawn subtractive, then additive.
  const int32_t g = s.f <= 5 ? 0 : (s.f - 5) % 8;
  SetBlendMode(kBlendSub, 255);
  s.Sheet(43, g);
  SetBlendMode(kBlendAdd, 255);
  s.Sheet(43, g);
}

void PlayOpaque(const SlotFrame& s) {  // 47
  SetBlendMode(kBlendNone, 0);
  s.Sheet(47, s.f);
}

void PlayOpaqueBursts(const SlotFrame& s) {  // 48
  SetBlendMode(kBlendNone, 0);
  DrawBursts(s, {47, 5, 2, 8, kP1}, s.f);
}

void PlaySevenBursts(const SlotFrame& s) { DrawBursts(s, {54, 7, 3, 8, kP1}, s.f); }  // 54

void PlayWhiteFlash(const SlotFrame& s) {  // 57
  // The alpha is 288 at f = 0 and falls by 48 a frame to 0 at f = 6, the last frame drawn.
  SetBlendMode(kBlendAlpha, (6 - s.f) * 48);
  FillScreen(MakeScreenColor(255, 255, 255));
}

void PlayOneBurst(const SlotFrame& s) { DrawBursts(s, {11, 1, 0, 5, kP1}, s.f); }  // 61

void PlayHalfSpeedOwn(const SlotFrame& s) { s.Sheet(62, s.f / 2); }  // 62

void PlayRisingBursts(const SlotFrame& s) {  // 64
  constexpr int32_t kCount = 8;
  const int32_t lift = s.PartySlot() ? 10 : 0;
  for (int32_t n = 0; n < kCount; ++n) {
    // Burst n starts two frames after the one before it and rises one pixel a frame. The last, n =
    // 7, draws from f = 14 to 21, and the row ends at 24. Party slots sit 10 px higher.
    const int32_t g = s.f - 2 * n;
    if (g < 0 || g > 7) continue;
    const int32_t x = s.cx + TruncToInt(0.4 * s.seeds[2 * n]) - 20;
    const int32_t y = s.cy - g + TruncToInt(0.02 * s.seeds[2 * n + 1]) - lift;
    s.SheetAt(64, g, x, y);
  }
}

void PlayFadingSpin(const SlotFrame& s) {  // 65
  // Full strength lasts to f = 20, then fades: 223 at f = 21, 95 at f = 25.
  SetBlendMode(kBlendAdd, s.f <= 20 ? 255 : 895 - 32 * s.f);
  // After frames 0 to 7 it cycles 5, 6, 7; f = 8 gives 5 + 0 = 5.
  s.Sheet(65, s.f < 8 ? s.f : 5 + (s.f - 5) % 3);
}

void PlayEcho(const SlotFrame& s) {  // 67
  // It draws once in the slot colour, then three dim additive copies on top.
  s.Sheet(67, s.f);
  SetColorModulation(27, 27, 27);
  // The kit clamps the parameter to 255.
  SetBlendMode(kBlendAdd, 256);
  for (int i = 0; i < 3; ++i) s.Sheet(67, s.f);
}

// ---- The table ----

using Script = void (*)(const SlotFrame&);
// Scripts that show their numbers and end by themselves carry this in both columns.
constexpr int32_t kOwnTiming = -1;

struct ScriptRow {
  Script play;
  // Both values are compared with the slot's frame in DrawSlotEffects, the numbers on an exact
  // match and the end on reaching or passing it.
  int32_t numbersAt;  // the numbers after the drawing of this frame
  int32_t endAt;      // the last frame drawn
};

// Animation numbers without a script of their own play their sheet as frames 0-7.
constexpr ScriptRow kDefaultRow{PlayOwnSheet, 6, 7};
// Numbers 0 to 67 are looked up in kScripts; any other number uses kDefaultRow.
constexpr int32_t kScriptedNumbers = 68;

// The function is constexpr, so the whole table is built at compile time. Numbers without a case,
// such as 6 to 10, get kDefaultRow.
constexpr ScriptRow ScriptOf(int32_t n) {
  switch (n) {
    case 0: return {PlayNothing, 2, 4};
    case 1: case 5: return {PlayHalfSpeed, 14, 15};
    case 2: return {PlayOwnSheet, 6, 7};
    case 3: return {PlaySlowTail, 8, 9};
    case 4: return {PlayLateBloom, 90, 111};
    case 11: case 12: return {PlayTripleBurst, 12, 15};
    case 17: return {PlayTrail, kOwnTiming, kOwnTiming};
    case 18: case 19: return {PlayFadingLoop, 18, 19};
    case 21: return {PlayJump, 16, 18};
    case 22: return {PlayEscape, 14, 19};
    case 23: return {PlaySwirl, 60, 85};
    case 24: return {PlayFlashMark, 2, 13};
    case 26: return {PlayScatteredMarks, 14, 25};
    case 27: return {PlayTwoLayers, 14, 15};
    case 28: case 42: case 44: case 49: return {PlayLoop, 14, 15};
    case 30: return {PlayRaise, 14, 15};
    case 31: return {PlayEscapeLeap, 14, 19};
    case 32: return {PlayGuard, 9, 10};
    case 33: return {PlayDarkness, 40, 41};
    case 34: return {PlayFourBursts, 17, 20};
    case 35: return {PlayDoubled, 24, 25};
    case 36: return {PlayQuake, 24, 27};
    case 37: return {PlayPair, 6, 7};
    case 38: return {PlayRings, 50, 51};
    case 39: return {PlayStaggered, 26, 28};
    case 40: return {PlayHitBursts, kOwnTiming, kOwnTiming};
    case 41: return {PlayShiver, 17, 18};
    case 43: return {PlayCarved, 11, 13};
    case 47: return {PlayOpaque, 6, 7};
    case 48: return {PlayOpaqueBursts, 15, 16};
    case 50: return {PlayWhiteOut, 88, 89};
    case 52: return {PlaySparkSweep, kOwnTiming, kOwnTiming};
    case 53: return {PlaySparkShape, 68, 68};
    case 54: return {PlaySevenBursts, 21, 25};
    case 55: return {PlayBlueSparks, 30, 30};
    case 56: return {PlayGrowingSparks, 70, 70};
    case 57: return {PlayWhiteFlash, 6, 6};
    case 58: return {PlayFallingObject, kOwnTiming, kOwnTiming};
    case 59: return {PlayBouncingObject, kOwnTiming, kOwnTiming};
    case 61: return {PlayOneBurst, 4, 4};
    case 62: return {PlayHalfSpeedOwn, 15, 15};
    case 63: return {PlayStorm, 50, 50};
    case 64: return {PlayRisingBursts, 22, 24};
    case 65: return {PlayFadingSpin, 25, 25};
    case 66: return {PlayWave, kOwnTiming, kOwnTiming};
    case 67: return {PlayEcho, 4, 7};
    default: return kDefaultRow;
  }
}

struct ScriptTable {
  ScriptRow rows[kScriptedNumbers];
  constexpr ScriptTable() : rows() {
    for (int32_t n = 0; n < kScriptedNumbers; ++n) rows[n] = ScriptOf(n);
  }
};
constexpr ScriptTable kScripts;

const ScriptRow& RowOf(int32_t number) {
  // Any number outside the table, negative ones included, falls back to the default row.
  return rules::Within(number, kScriptedNumbers) ? kScripts.rows[number] : kDefaultRow;
}

}  // namespace

// ---- The frame of a slot ----

Point BurstPoint(const SlotFrame& s, const Scatter& at, int32_t n) {
  // The sum is done in 64 bits and saturated, so large seeds or offsets cannot overflow the int32
  // point.
  const int64_t x = int64_t{s.cx} + TruncToInt(at.fx * s.seeds[2 * n]) - at.dx;
  const int64_t y = int64_t{s.cy} + TruncToInt(at.fy * s.seeds[2 * n + 1]) - at.dy;
  return {rules::SaturateInt32(x), rules::SaturateInt32(y)};
}

// It covers a fixed 320 × 240 area under whatever blend mode is current.
void FillScreen(uint32_t colour) { DrawRect(0, 0, 320, 240, colour, 1); }

void SlotFrame::SheetAt(int32_t s, int32_t g, int32_t x, int32_t y) const {
  // A sheet outside the catalog draws nothing and raises no error. SheetAt centres the frame on x,
  // y, while SheetCorner passes x, y to DrawFrame unchanged.
  if (!rules::Within(s, EffectCatalog::kEffects)) return;
  scene.effectCatalog.DrawFrameCentred(x, y, s, g);
}

void SlotFrame::SheetCorner(int32_t s, int32_t g, int32_t x, int32_t y) const {
  if (!rules::Within(s, EffectCatalog::kEffects)) return;
  scene.effectCatalog.DrawFrame(x, y, s, g);
}

void SlotFrame::Numbers() const { scene.ShowPendingNumbers(slot); }

// Only the active flag is cleared; the frame counter keeps advancing in DrawSlotEffects.
void SlotFrame::End() const { scene.slotAnimations.active[slot] = 0; }

// ---- The operations ----

void BattleScene::StartSlotEffect(int32_t slot, int32_t number, int32_t red, int32_t green,
                                  int32_t blue) {
  // This restarts any running animation on the slot from frame 0 and rolls fresh seeds.
  if (!rules::Within(slot, kSlots)) return;
  SlotAnimations& a = slotAnimations;
  a.number[slot] = number;
  a.frame[slot] = 0;
  a.active[slot] = 1;
  // An item that names no colour plays in white.
  const bool none = red == 0 && green == 0 && blue == 0;
  a.red[slot] = none ? 255 : red;
  a.green[slot] = none ? 255 : green;
  a.blue[slot] = none ? 255 : blue;
  for (int32_t& seed : a.seeds[slot]) seed = RandomUpTo(99);
}

bool BattleScene::AnySlotEffectActive() const {
  for (int32_t active : slotAnimations.active)
    if (active != 0) return true;
  return false;
}

void BattleScene::DrawSlotEffects() {
  SlotAnimations& a = slotAnimations;
  for (int32_t k = 0; k < kSlots; ++k) {
    if (a.active[k] != 0) {
      // Each script starts from the slot colour and full additive mode, so a script that changes
      // the mode affects only its own slot's drawing.
      SetColorModulation(a.red[k], a.green[k], a.blue[k]);
      SetBlendMode(kBlendAdd, 255);
      // The clamp keeps the frame the scripts see between 0 and kFrameCap.
      const SlotFrame s{*this, k, a.number[k], std::clamp(a.frame[k], 0, kFrameCap),
                        slotCentreX[k], slotCentreY[k], a.seeds[k]};
      const ScriptRow& row = RowOf(s.number);
      row.play(s);
      // The numbers show after this frame's drawing. When numbersAt equals endAt, as for 57 at 6,
      // the numbers show and the script ends on the same call.
      if (row.numbersAt != kOwnTiming && s.f == row.numbersAt) s.Numbers();
      if (row.endAt != kOwnTiming && s.f >= row.endAt) s.End();
    }
    // The counter advances for every slot, idle ones included, and saturates rather than wrapping.
    // StartSlotEffect sets it back to 0.
    a.frame[k] = rules::SaturateInt32(int64_t{a.frame[k]} + 1);
    // Resetting here leaves the next slot and later drawing free of this slot's blend mode.
    SetBlendMode(kBlendNone, 0);
  }
}
