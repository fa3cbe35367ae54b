// Growth, rewards and item drops. Until they are written a victory reports nothing and a
// defeated enemy stays.
#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"

void BattleScene::BuildDropLists() {}

void BattleScene::ExerciseStep() {}

void BattleScene::GrowthAndLoot() {
  state = kBattleReturn;
  repeatPass = 1;
}

void BattleScene::DefeatEnemy(int32_t, int32_t) {}
