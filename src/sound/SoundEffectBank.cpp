/*
 * Maps effect numbers to kit sound handles through slots. Load reads the names and fills the
 * pinned slots. Play finds the slot holding an effect, or frees the next shared slot in turn and
 * loads into it. Reset deletes every kit sound. A slotEffect of -1 marks an empty slot, and its
 * handle is then -1 too.
 */
#include "sound/SoundEffectBank.h"

#include <cstdio>
#include <cstring>

#include "platform/Kit.h"
#include "sound/SoundListReader.h"

SoundEffectBank::SoundEffectBank() {
  for (int i = 0; i < kMaxSlots; ++i) {
    slotHandle[i] = -1;
    slotEffect[i] = -1;
  }
}

SoundEffectBank::~SoundEffectBank() = default;

void SoundEffectBank::Load() {
  FILE* file = OpenGameFileToRead("wav\\sound.csv", kMaxTableFileBytes);
  if (file == nullptr) return;
  SoundListReader reader(file);
  for (int row = 0; row < kMaxEffects; ++row)
    if (reader.ReadRow(effectNames[row], kNameBytes) != SoundListReader::kRow) break;
  std::fclose(file);
  for (int i = 0; i < kPinnedSlots; ++i) LoadIntoSlot(i, i);
}

int SoundEffectBank::Play(int n) {
  if (n < 0) return 0;
  // Effect numbers come from items, battles and scripts: one beyond the name table plays
  // nothing and takes no slot.
  if (n >= kMaxEffects) return -1;
  if (playedHook) playedHook(n);
  // slotCount is capped at the array size; at its default of 32 the shared slots are 16-31.
  const int slots = slotCount < kMaxSlots ? slotCount : kMaxSlots;
  int slot = -1;
  for (int i = 0; i < slots; ++i)
    if (slotEffect[i] == n) {
      slot = i;
      break;
    }
  if (slot < 0) {
    slot = nextVictim;
    // A victim outside the shared range wraps back to the first shared slot: with 32 slots, a
    // nextVictim of 32 becomes 16.
    if (slot < kPinnedSlots || slot >= slots) slot = kPinnedSlots;
    FreeSlot(slot);
    LoadIntoSlot(n, slot);
    nextVictim = slot + 1 >= slots ? kPinnedSlots : slot + 1;
  }
  const int handle = slotHandle[slot];
  // An invalid handle also counts as sounding, as the kit reports it with -1.
  if (IsSoundHandlePlaying(handle) != 0) StopSoundHandle(handle);
  return PlaySoundHandle(handle, kPlayOnce);
}

void SoundEffectBank::LoadIntoSlot(int effect, int slot) {
  if (effect < 0 || effect >= kMaxEffects || slot < 0 || slot >= kMaxSlots) return;
  // An occupied slot is left alone, so it must be freed first, as Play does.
  if (slotEffect[slot] != -1) return;
  slotHandle[slot] = LoadSoundFile(effectNames[effect]);
  slotEffect[slot] = effect;
}

void SoundEffectBank::FreeSlot(int slot) {
  if (slot < 0 || slot >= kMaxSlots || slotEffect[slot] == -1) return;
  DeleteSoundHandle(slotHandle[slot], 0);
  slotHandle[slot] = -1;
  slotEffect[slot] = -1;
}

void SoundEffectBank::Reset() {
  DeleteAllSounds(0);
  for (int i = 0; i < kMaxSlots; ++i) {
    slotHandle[i] = -1;
    slotEffect[i] = -1;
  }
  nextVictim = kPinnedSlots;
}
