// Battles from seeded random tables, troops, parameters and party records, each run for
// frames of random keys, so that whole actions run over random item and enemy rows. Every
// battle must keep its frames coming back and its indexes inside the scene's arrays; the
// sanitizer builds check the memory and the arithmetic on the way.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <string>

#include "../SoakDraws.h"
#include "BattleFixture.h"

namespace {

class BattleMaker : public SoakDraws {
 public:
  using SoakDraws::SoakDraws;

  // Item rows 1-120 and 630-640 (the boss's row 633), and row 90, the fixed command.
  void Items() {
    for (int row = 0; row < 700; ++row) gameData.items[row] = ItemRecord{};
    auto fill = [this](int row) {
      ItemRecord& r = gameData.items[row];
      r.ints[ItemRecord::kUses] = Pick(0, 4) == 0 ? -32 : Pick(0, 4) == 0 ? -64 : Value(0, 5);
      r.ints[ItemRecord::kPpCost] = Value(0, 12);
      const int categories[] = {1, 4, 51, 120, 150, 230, 300, 301, 313, 315, 320};
      r.ints[ItemRecord::kCategory] = Pick(0, 10) == 0 ? Value(0, 400) : categories[Pick(0, 10)];
      r.ints[ItemRecord::kRange] = Value(0, 11);
      r.ints[ItemRecord::kPower] = Value(0, 60);
      r.ints[ItemRecord::kEffectKind] = Value(0, 45);
      r.ints[ItemRecord::kHits] = Pick(0, 6) == 0 ? Value(0, 9) : Pick(0, 3);
      r.ints[ItemRecord::kAnimation] = Value(0, 70);
      r.ints[ItemRecord::kWholeSideAnimation] = Pick(0, 1);
      r.ints[ItemRecord::kSound] = Value(0, 70);
      r.ints[ItemRecord::kCharge] = Pick(0, 5) == 0 ? 1 : 0;
      for (int a = 0; a < 3; ++a) r.ints[ItemRecord::kAttributes + a] = Value(0, 60);
    };
    for (int row = 1; row <= 120; ++row) fill(row);
    for (int row = 630; row <= 640; ++row) fill(row);
  }

  void Enemies() {
    for (int id = 1; id <= 20; ++id) {
      EnemyRecord& e = gameData.enemies[id];
      e = EnemyRecord{};
      e.ints[EnemyRecord::kImage] = Pick(0, 8) == 0 ? Value(0, 300) : Pick(0, 4);
      e.ints[EnemyRecord::kKind] = Pick(0, 6);
      e.ints[EnemyRecord::kLevel] = Value(0, 10);
      e.ints[EnemyRecord::kHp] = Value(1, 300);
      e.ints[EnemyRecord::kPp] = Value(0, 50);
      for (int s = 0; s < 4; ++s) e.ints[EnemyRecord::kAttack + s] = Value(0, 40);
      for (int a = 0; a < EnemyRecord::kActionCount; ++a)
        e.ints[EnemyRecord::kActions + a] = Pick(0, 3) == 0 ? 0 : Value(1, 120);
      e.ints[EnemyRecord::kPattern] = Pick(0, 2);
      e.ints[EnemyRecord::kMoney] = Value(0, 500);
      for (int i = 0; i < 8 && i < EnemyRecord::kNameCodes - 1; ++i)
        e.name[i] = static_cast<GlyphCode>(Pick(1, 200));
    }
  }

  void Party() {
    for (int m = 0; m < GameData::kMembers; ++m) {
      PartyMember& p = gameData.members[m];
      for (int32_t& v : p.ints) v = Pick(0, 3) == 0 ? Value(0, 100) : 0;
      p.ints[PartyMember::kPresent] = Pick(0, 4) == 0 ? 0 : 1;
      p.ints[PartyMember::kCharacter] = Pick(0, 8) == 0 ? Value(0, 3) : Pick(0, 3);
      p.ints[PartyMember::kHp] = Value(0, 200);
      p.ints[PartyMember::kMaxHp] = Value(1, 200);
      p.ints[PartyMember::kPp] = Value(0, 60);
      for (int s = 0; s < 4; ++s) p.ints[PartyMember::kAttack + s] = Value(0, 40);
      for (uint8_t& b : gameData.memberStatus[m].bytes) b = Pick(0, 6) == 0 ? Pick(0, 255) : 0;
      for (EquipSlot& e : gameData.equipment[m])
        e = {static_cast<int16_t>(Pick(0, 2) == 0 ? 0 : Value(0, 130)),
             static_cast<int16_t>(Pick(-64, 9))};
    }
    // Now and then a party that cannot stand, so that battles are lost too.
    if (Pick(0, 3) == 0)
      for (StatusBytes& s : gameData.memberStatus) s.bytes[StatusBytes::kFainted] = 1;
    gameData.FieldAbility() = Pick(0, 8) == 0 ? Value(0, 3) : Pick(0, 3);
    gameData.cash() = Value(0, 100000);
  }

  void Start() {
    int32_t list[BattleScene::kGivenList];
    for (int32_t& id : list) id = Pick(0, 2) == 0 ? 0 : Pick(0, 10) == 0 ? Value(0, 900) : Pick(1, 20);
    for (int k = 0; k < GameData::kTroopSize; ++k) gameData.EnemyTroop[k] = Pick(0, 20);
    int32_t params[BattleScene::kParams];
    for (int32_t& p : params) p = Pick(0, 3) == 0 ? Value(0, 40) : 0;
    params[BattleScene::kRetry] = Pick(0, 5) == 0 ? 1 : 0;
    params[BattleScene::kOpeningStyle] = Pick(0, 3);
    SceneId = kSceneBattle;
    battleScene.StartBattle(list, Pick(0, 2), params);
  }
};

void ExpectInside(const BattleScene& b) {
  EXPECT_GE(b.enemyCount, 0);
  EXPECT_LE(b.enemyCount, BattleScene::kEnemySlots);
  EXPECT_GE(b.turnIndex, 0);
  EXPECT_LT(b.turnIndex, BattleScene::kTurnOrder);
  bool terminated = false;
  for (GlyphCode c : b.message) terminated = terminated || c == 0;
  EXPECT_TRUE(terminated);
  for (const CombatantRecord& c : b.combatants) {
    bool named = false;
    for (GlyphCode g : c.name) named = named || g == 0;
    EXPECT_TRUE(named);
  }
}

class BattleSoakTest : public BattleTest {};

TEST_F(BattleSoakTest, RandomBattlesUnderRandomKeysStayInsideTheirRecords) {
  constexpr int kBattles = 40, kFrames = 300;
  std::set<int32_t> states;
  for (uint32_t seed = 1; seed <= kBattles; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    BattleMaker maker(seed);
    SeedRandomUpTo(seed);
    Fresh();
    maker.Items();
    maker.Enemies();
    maker.Party();
    maker.Start();
    Keys(maker.Keys(kFrames));
    for (int f = 0; f < kFrames; ++f) {
      if (SceneId != kSceneBattle) maker.Start();  // ended, given up or gone to an ending
      RunFrame();
      states.insert(battleScene.state);
      ExpectInside(battleScene);
      if (HasFailure()) return;
    }
  }
  // The random battles must get through the turn machine, not wait at their first message:
  // actions play their animations, battles are won with a report, lost and continued.
  for (int32_t s : {kBattleCommand, kBattleTarget, kBattleImpact, kBattleAfterHit,
                    kBattleVictory, kBattleReport, kBattleWipedOut, kBattleContinuePrompt})
    EXPECT_TRUE(states.count(s)) << "state " << s << " never reached";
}

}  // namespace
