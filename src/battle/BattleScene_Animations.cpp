// The slot animations. Until they are drawn an effect is noted on its slot and has ended at
// once: the turn goes on without waiting.
#include "battle/BattleScene.h"

void BattleScene::StartSlotEffect(int32_t slot, int32_t number, int32_t red, int32_t green,
                                  int32_t blue) {
  if (slot < 0 || slot >= kSlots) return;
  slotAnimations.number[slot] = number;
  slotAnimations.red[slot] = red;
  slotAnimations.green[slot] = green;
  slotAnimations.blue[slot] = blue;
  slotAnimations.frame[slot] = 0;
  slotAnimations.active[slot] = 0;
}

bool BattleScene::AnySlotEffectActive() const {
  for (int32_t active : slotAnimations.active)
    if (active != 0) return true;
  return false;
}
