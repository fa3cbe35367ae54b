#include "battle/BattleScene.h"

#include <algorithm>

#include "frame/FrameGlobals.h"

int32_t strikeLeader = 0;
int32_t strikePartySize = 0;
int32_t lastInputState = 0;

BattleScene::BattleScene() = default;
BattleScene::~BattleScene() = default;

void BattleScene::LoadImages() {}

// Until the battle itself exists the scene hands straight back to the field, so that no run
// is left in a scene that shows nothing and takes no input.
void BattleScene::Frame() { SceneId = kSceneField; }

void BattleScene::StartBattle(const int32_t enemyList[kGivenList], int32_t isScripted,
                              const int32_t parameters[kParams]) {
  std::copy(enemyList, enemyList + kGivenList, givenList);
  scripted = isScripted;
  std::copy(parameters, parameters + kParams, params);
  ++battlesStarted;
}

CombatantRecord& BattleScene::Combatant(int32_t slot) {
  return combatants[slot >= 0 && slot < kSlots ? slot : 0];
}

int16_t BattleScene::ChosenRow(int32_t slot) {
  const CombatantRecord& c = Combatant(slot);
  const int entry = std::clamp<int>(c.status[CombatantRecord::kCursor], 0,
                                    CombatantRecord::kCommands - 1);
  return c.commands[entry].id;
}

void ComposeBattleMessage(const GlyphCode* name, const char* text) {
  textRenderer.ClearCompose();
  if (name) textRenderer.AppendGlyphCodes(name);
  if (text) textRenderer.AppendText(text);
  textRenderer.CopyComposed(battleScene.message, BattleScene::kMessageBytes);
  textRenderer.ClearCompose();
}
