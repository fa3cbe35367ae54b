#include "battle/BattleScene.h"

#include <algorithm>

#include "frame/FrameGlobals.h"

BattleScene::~BattleScene() = default;

void BattleScene::LoadImages() {}

// Until the battle itself exists the scene hands straight back to the field, so that no run
// is left in a scene that shows nothing and takes no input.
void BattleScene::Frame() { SceneId = kSceneField; }

void BattleScene::BuildDropLists() {}

void BattleScene::StartBattle(const int32_t enemyList[kGivenList], int32_t isScripted,
                              const int32_t parameters[kParams]) {
  std::copy(enemyList, enemyList + kGivenList, givenList);
  scripted = isScripted;
  std::copy(parameters, parameters + kParams, params);
  ++battlesStarted;
}
