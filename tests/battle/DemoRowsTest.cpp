// The demo's rows under the battle's own rules: the escape, the thunder the guard's robots are
// immune to, the sleep they resist and the guard does not, and the robots' self-repair. The
// tables are the demo's as the game loads them; a hit is announced and applied as the turn
// machine does it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "demo/DemoBattle.h"
#include "demo/DemoTables.h"
#include "gamedata/GameData.h"

namespace {

using V = CombatantRecord;

constexpr int16_t kEscape = 500, kSleep = 401, kThunder = 441, kSelfRepair = 18;
constexpr int32_t kStrayDog = 1, kGuardRobot = 4, kGuard = 5;
constexpr int kGuardSlot = 4, kFirstRobotSlot = 5;

class DemoRowsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    std::string error;
    ASSERT_TRUE(demo::WriteDemoTables(root_, error)) << error;
    ASSERT_TRUE(demo::WriteDemoBattle(root_, error)) << error;
    enemySprites.LoadDefinitions();
    NewGame();
  }

  // A new game on the demo's tables, with the member who joins in the house.
  void NewGame() {
    Fresh();
    gameData.LoadDatabase();
    gameData.members[1].ints[PartyMember::kPresent] = 1;
    gameData.RecomputeStats();
    std::strcpy(gameData.memberNames[0], "けん");
    std::strcpy(gameData.memberNames[1], "みほ");
  }

  static void Start(std::vector<int32_t> enemies, int32_t scripted) {
    int32_t list[BattleScene::kGivenList] = {};
    std::copy(enemies.begin(), enemies.end(), list);
    const int32_t params[BattleScene::kParams] = {};
    battleScene.StartBattle(list, scripted, params);
  }

  // Far above any demo enemy's rating, so that the rating-based rules always succeed.
  static void Strengthen(int slot) {
    CombatantRecord& c = battleScene.combatants[slot];
    for (int i = 0; i < 4; ++i)
      c.values[V::kEffectiveStats + i] = c.values[V::kCurrentStats + i] = 60;
  }

  // The slot acts with the command entry that holds the row, aimed as the player's default
  // (or, for an enemy, its own choice) would aim it.
  static void Choose(int slot, int16_t row) {
    CombatantRecord& c = battleScene.combatants[slot];
    int entry = -1;
    for (int e = 0; e < CombatantRecord::kCommands; ++e)
      if (c.commands[e].id == row) entry = e;
    ASSERT_GE(entry, 0) << "row " << row << " among the commands of slot " << slot;
    c.status[V::kCursor] = static_cast<int8_t>(entry);
    battleScene.actor = slot;
    battleScene.ResolveTarget(row, slot < BattleScene::kFirstEnemySlot ? 0 : 1);
  }

  // A text as the battle message shows it once made glyph codes (spaces, "!" and line breaks
  // come back full-width).
  static std::string TextOf(const std::string& sjis) {
    GlyphCode codes[TextRenderer::kComposeSize];
    TextRenderer::ConvertToGlyphCodes(sjis.c_str(), codes, sizeof(codes));
    return TextRenderer::GlyphCodesToText(codes);
  }

  static void Hit() {
    battleScene.hitsLeft = 0;
    battleScene.AnnounceAction();
    battleScene.ApplyOutcomes();
  }
};

// Row 500 is the escape: a random battle is fled, the guard's scripted one never is and says
// so with the teleport's line; either way the row is announced as a use.
TEST_F(DemoRowsTest, TheEscapeFleesARandomBattleButNeverTheGuards) {
  const struct {
    const char* what;
    std::vector<int32_t> enemies;
    int32_t scripted;
    uint8_t fled;
    int32_t messageWait;
    const char* message;
  } cases[] = {
      {"the meadow's stray dog", {kStrayDog}, 0, 1, 0, "けんは_テレポートを_つかった!\n"},
      {"the guard's battle", {kGuard, kGuardRobot, kGuardRobot}, 1, 0, 1,
       "けんは_テレポートに_しっぱいした。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewGame();
    gameData.GiveEquipment(0, kEscape);
    Start(c.enemies, c.scripted);
    Strengthen(0);
    Choose(0, kEscape);
    EXPECT_EQ(battleScene.side, 1) << "aimed at its user";
    EXPECT_EQ(battleScene.target, 0);
    Hit();
    EXPECT_EQ(battleScene.fled, c.fled);
    EXPECT_EQ(battleScene.messageWait, c.messageWait);
    EXPECT_EQ(Message(), TextOf(c.message));
  }
}

// The thunder strikes all three of the guard's side: the robots, immune to electricity through
// their own beam's row, take nothing; the guard takes the ESP's damage, three times a spirit of
// 4 at least.
TEST_F(DemoRowsTest, TheThunderSparesTheElectricRobotsAndHurtsTheGuard) {
  Start({kGuard, kGuardRobot, kGuardRobot}, 1);
  Choose(1, kThunder);
  EXPECT_EQ(battleScene.side, -1);
  EXPECT_EQ(battleScene.target, -1) << "the whole side";
  Hit();
  EXPECT_LE(battleScene.combatants[kGuardSlot].values[V::kHp], 90 - 12);
  for (int slot : {kFirstRobotSlot, kFirstRobotSlot + 1}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(battleScene.combatants[slot].values[V::kHp], 40);
  }
}

// The sleep lands on the guard, a soldier; the robots, machines, resist it when it is applied.
TEST_F(DemoRowsTest, TheSleepTakesTheGuardAndTheRobotsResistIt) {
  const struct {
    const char* what;
    int target;
    bool asleep;
    const char* line;
  } cases[] = {
      {"a robot", 1, false, "ガードロボは_ねむりに_つよい。\n"},
      {"the guard", 0, true, "もんばんは_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start({kGuard, kGuardRobot, kGuardRobot}, 1);
    Strengthen(0);
    Choose(0, kSleep);
    battleScene.target = c.target;
    Hit();
    const CombatantRecord& target = battleScene.combatants[BattleScene::kFirstEnemySlot + c.target];
    EXPECT_EQ(target.status[V::kAsleep] > 0, c.asleep);
    EXPECT_EQ(Message().rfind(TextOf(c.line), 0), 0u);
    EXPECT_EQ(Message().find(TextOf("ねむりに_つよい")) == std::string::npos, c.asleep);
  }
}

// The robot mends itself: its spirit 6 plus the power 12, a spread of up to 6, and its spirit
// once more, so from 10 HP it has 34 at least and its maximum 40 at most.
TEST_F(DemoRowsTest, TheRobotsSelfRepairHealsItself) {
  Start({kGuard, kGuardRobot, kGuardRobot}, 1);
  CombatantRecord& robot = battleScene.combatants[kFirstRobotSlot];
  robot.values[V::kHp] = 10;
  Choose(kFirstRobotSlot, kSelfRepair);
  EXPECT_EQ(battleScene.side, -1);
  EXPECT_EQ(battleScene.target, kFirstRobotSlot - BattleScene::kFirstEnemySlot);
  Hit();
  EXPECT_GE(robot.values[V::kHp], 34);
  EXPECT_LE(robot.values[V::kHp], 40);
  EXPECT_EQ(Message(), TextOf("ガードロボは_じこしゅうふくを_つかった!\n"));
}

}  // namespace
