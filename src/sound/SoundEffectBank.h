// The short sound effects of every scene, by their row in the effect list wav\sound.csv.
// Effects 0-15 stay loaded in slots 0-15; every other effect is loaded when first asked for
// into one of the 16 shared slots, which are taken in turn.
#pragma once

#include <cstdint>
#include <functional>

class SoundEffectBank {
 public:
  static constexpr int kMaxSlots = 64;
  static constexpr int kPinnedSlots = 16;
  static constexpr int kMaxEffects = 256;
  static constexpr int kNameBytes = 32;

  SoundEffectBank();
  virtual ~SoundEffectBank();

  // Reads the effect list and loads effects 0-15 into slots 0-15.
  void Load();
  // Plays effect n once in the background, restarting it when it still sounds. The kit's
  // play result; 0 for a negative n.
  int Play(int n);
  void LoadIntoSlot(int effect, int slot);
  void FreeSlot(int slot);
  // Deletes every kit sound and empties the slots.
  void Reset();

  int32_t slotHandle[kMaxSlots];
  int32_t slotCount = 32;
  int32_t slotEffect[kMaxSlots];
  int32_t nextVictim = kPinnedSlots;
  char effectNames[kMaxEffects][kNameBytes] = {};
  // Told of every effect number Play takes (0 to kMaxEffects - 1), for an observer such as a
  // log of the run; nothing is told while it is empty, as in the game.
  static inline std::function<void(int n)> playedHook;
};
