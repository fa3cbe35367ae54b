// The outcome rules, growth and loot, the slot effects and the floating numbers. Until they
// are written the battle runs with these least bodies: an action does nothing to anyone, a
// slot effect ends at once, no number floats, and a victory reports nothing.
#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"

void BattleScene::BuildDropLists() {}

void BattleScene::ExerciseStep() {}

void BattleScene::GrowthAndLoot() {
  state = kBattleReturn;
  repeatPass = 1;
}

void BattleScene::DefeatEnemy(int32_t, int32_t) {}

int32_t BattleScene::CombatRating(int32_t) { return 0; }

void BattleScene::SetPendingOutcome(int32_t slot, int32_t amount, int32_t heal, int32_t miss,
                                    int32_t kill, int32_t pp, int32_t noNumber,
                                    int32_t statusCode, int32_t parameter) {
  if (slot < 0 || slot >= kSlots) return;
  pending[slot] = {noNumber, amount, heal, kill, miss, statusCode, parameter, pp};
}

void BattleScene::AnnounceAction() {}

void BattleScene::ApplyOutcomes() {}

int32_t StatDriftStep(int32_t, int32_t) { return 0; }

// The effect is noted on its slot and has ended at once: the turn goes on without waiting.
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

void BattleScene::ShowPendingNumbers(int32_t) {}

void BattleScene::UpdateNumberPopups() {}

void StarParticle::Respawn(int32_t) {}

void StarParticle::Update() {}
