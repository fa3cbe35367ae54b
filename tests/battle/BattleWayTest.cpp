// The ways into a battle (the encounter step, the script's battle command with and without
// its enemy list) and the way out: after the return the field runs on where it stopped, the
// event goes on with its next line, the battle is counted and the countdown rolled anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../field/EventScriptFixture.h"
#include "BattleFixture.h"

namespace {

class BattleWayTest : public EventScriptFixture {
 protected:
  void SetUp() override {
    EventScriptFixture::SetUp();
    gameData = *std::make_unique<GameData>();
    gameData.NewGameReset(0);
    battleScene = *std::make_unique<BattleScene>();
    // Member 0 stands with the fixed command chosen: a wait on itself, always accepted.
    PartyMember& m = gameData.members[0];
    m.ints[PartyMember::kPresent] = 1;
    m.ints[PartyMember::kHp] = m.ints[PartyMember::kMaxHp] = 30;
    gameData.memberStatus[0].bytes[StatusBytes::kCommandCursor] = CombatantRecord::kFixedEntry;
    ItemRecord& wait = gameData.items[CombatantRecord::kFixedCommand];
    wait.ints[ItemRecord::kCategory] = 320;
    wait.ints[ItemRecord::kRange] = 10;
    for (int id : {2, 3}) gameData.enemies[id].ints[EnemyRecord::kHp] = 40;
    gameData.encounterMean() = 20;
    gameData.encounterSpread() = 0;
    gameData.encounterCountdown() = -7;
  }

  // One frame as the main loop makes it, for the two scenes met here.
  static void RunFrame() {
    PumpMessages();
    inputState.Poll();
    if (SceneId == kSceneField) fieldMap.Frame();
    else if (SceneId == kSceneBattle) battleScene.Frame();
    PresentFrame();
  }
  // Frames until the scene is the one asked for; false when it never comes.
  static bool RunUntilScene(int scene, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (SceneId == scene) return true;
      RunFrame();
    }
    return SceneId == scene;
  }

  BattleModuleGuard moduleGuard_;
};

TEST_F(BattleWayTest, TheScriptsBattleStartsWithItsListAndTheEventGoesOnAfterTheReturn) {
  LoadScript("*1\n@125,2,0,3,0,0,0,0,0\n@124,0,0,0,0,2\n@24,300,1\n");
  ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
  ASSERT_TRUE(RunUntilScene(kSceneBattle));
  EXPECT_EQ(battleScene.scripted, 1);
  EXPECT_EQ(battleScene.params[BattleScene::kOpeningStyle], 2);
  EXPECT_EQ(battleScene.state, kBattleAppearance);
  EXPECT_EQ(std::vector<int32_t>(gameData.EnemyTroop, gameData.EnemyTroop + 8),
            (std::vector<int32_t>{2, 0, 3, 0, 0, 0, 0, 0}));
  // The list with its gap gives two enemies, side by side.
  EXPECT_EQ(battleScene.enemyCount, 2);
  EXPECT_EQ(battleScene.combatants[4].values[CombatantRecord::kId], 2);
  EXPECT_EQ(battleScene.combatants[5].values[CombatantRecord::kId], 3);
  EXPECT_EQ(eventFlags.Test(300), 0);

  // The outcome rules decide how a battle is won; here it is won as the return state sees it.
  battleScene.state = kBattleReturn;
  RunFrame();
  EXPECT_EQ(SceneId, kSceneField);
  EXPECT_EQ(gameData.battleCount(), 1);
  EXPECT_EQ(gameData.encounterCountdown(), 40);
  for (int i = 0; i < 10 && eventFlags.Test(300) == 0; ++i) RunFrame();
  EXPECT_EQ(eventFlags.Test(300), 1) << "the event's next line after the battle";
  EXPECT_EQ(SceneId, kSceneField);
}

TEST_F(BattleWayTest, AScriptsBattleWithoutAListIsWonByTheFirstActionAndTheEventGoesOn) {
  LoadScript("*1\n@124,4,0,0,0,0\n@24,301,1\n");
  ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
  ASSERT_TRUE(RunUntilScene(kSceneBattle));
  EXPECT_EQ(battleScene.scripted, 4);
  EXPECT_EQ(battleScene.enemyCount, 0);
  // ○ every second frame: the appearance, the wait on oneself, the victory message.
  ASSERT_TRUE(RunUntilScene(kSceneField));
  EXPECT_EQ(gameData.battleCount(), 1);
  EXPECT_EQ(gameData.wipeOutCount(), 0);
  EXPECT_EQ(gameData.encounterCountdown(), 40);
  for (int i = 0; i < 10 && eventFlags.Test(301) == 0; ++i) RunFrame();
  EXPECT_EQ(eventFlags.Test(301), 1);
}

TEST_F(BattleWayTest, TheEncounterStepStartsABattleAgainstATroopFromTheMapsRow) {
  const int map = gameData.currentMap();
  gameData.enemyParties[map].ids[0] = 3;
  gameData.encounterCountdown() = 0;
  gameData.stepCost() = 1;
  fieldMap.EncounterStep();
  ASSERT_EQ(SceneId, kSceneBattle);
  EXPECT_EQ(battleScene.scripted, 0);
  EXPECT_EQ(battleScene.state, kBattleAppearance);
  ASSERT_GE(battleScene.enemyCount, 1);
  for (int k = 0; k < battleScene.enemyCount; ++k)
    EXPECT_EQ(battleScene.combatants[4 + k].values[CombatantRecord::kId], 3);
  EXPECT_EQ(battleScene.combatants[0].values[CombatantRecord::kPresence], 1);
  RunFrame();
  EXPECT_EQ(SceneId, kSceneBattle) << "the battle runs its frames";
}

}  // namespace
