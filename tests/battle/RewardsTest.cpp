// Growth, rewards and drops: the exercise of an action, growth at victory with its report and
// the loot, a defeated enemy's money and finds, kill milestones, the drop lists and the drop
// roll. The random draws are queued and their order read from the kit's draw list; expected
// values are worked out from the rules by hand (combat ratings: 2 * (sqrt(S - 76.16) - 7.2)).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "encoders/TableWriter.h"

namespace {

using Record = CombatantRecord;
using Draws = std::vector<std::string>;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

const char* const kPartyNames[4] = {"ゆう", "みか", "れん", "そら"};

class RewardsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Begin();
  }

  // A fresh scene, both generators seeded, no Gaussian spare kept, a new list of draws.
  void Begin() {
    Fresh();
    SeedDraws(1);
  }

  static Record& Member(int slot, int32_t stat = 10, int32_t hp = 50) {
    Record& c = Place(slot, hp, stat);
    TextRenderer::ConvertToGlyphCodes(kPartyNames[slot], c.name, Record::kNameBytes);
    return c;
  }
  // A row of the item table with a name, a category and its uses.
  static void NamedItem(int row, const char* name, int32_t category, int32_t uses = 1) {
    SetItem(row, {{ItemRecord::kCategory, category}, {ItemRecord::kUses, uses}});
    TextRenderer::ConvertToGlyphCodes(name, gameData.items[row].name, ItemRecord::kNameCodes);
  }
  static std::string TextOf(const std::string& sjis) {
    GlyphCode codes[BattleScene::kMessageBytes];
    TextRenderer::ConvertToGlyphCodes(sjis.c_str(), codes, sizeof(codes));
    return TextRenderer::GlyphCodesToText(codes);
  }
  static Draws DrawList() { return kit::RandomDrawLog(); }
  static Draws Repeated(const std::string& draw, int n) { return Draws(n, draw); }
  static Draws Join(Draws a, const Draws& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(RewardsTest, DropValueSpreadGrowsWithTheRoot) {
  struct Case {
    int32_t v;
    double spread, tolerance;
  };
  const Case cases[] = {
      {0, 0.0, 0.0},
      {2, 1.0, 0.0},      // (sqrt(25) - 1) / 4
      {10, 2.5, 0.0},     // (sqrt(121) - 1) / 4
      {-7, 0.0, 0.0},
      {40, 5.233, 1e-3},  // (sqrt(481) - 1) / 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_NEAR(DropValueSpread(c.v), c.spread, c.tolerance);
  }
  // Far out the product does not wrap: 12 * (2^31 - 1) + 1 in double.
  EXPECT_GT(DropValueSpread(kMax), 40000.0);
}

// ---- The exercise of an action ----

struct Foe {
  int slot;
  int32_t stats[4];
  int32_t hp;
  bool present;
};

struct ExerciseCase {
  const char* label;
  int32_t restores, category, dependence;
  int32_t round, side, target;
  int32_t actorStat;  // all four effective stats of the actor (HP 50)
  std::vector<Foe> foes;
  int32_t exercise[4];  // before; [2] doubles as the mark
  int32_t firearm;
  std::vector<int> queued;
  Draws draws;
  int32_t exerciseAfter[4];
  int32_t exercised[4];
  int32_t firearmAfter;
  int32_t espUses;
};

// Ratings used below. Actor (party, HP 50, so 2 * 50 / 9 = 11 counts): stats 1 -> S 47, 0;
// stats 10 -> S 371, 19; stats 20 -> S 731, 36. Enemies (S = 9 * stats + max HP): 1s with 40 HP
// -> 76, 0; 1s with 41 HP -> 77, -12; 10s with 50 HP -> 410, 22; 16s with 50 HP -> 626, 32;
// 30s with 50 HP -> 1130, 50; {1, 1, 1, 30} with 10 HP -> 307, 15.
constexpr Foe kWeakFoe{4, {1, 1, 1, 1}, 40, true};              // rating 0
constexpr Foe kMidFoe{4, {16, 16, 16, 16}, 50, true};           // rating 32
constexpr Foe kStrongFoe{4, {30, 30, 30, 30}, 50, true};        // rating 50
constexpr Foe kEvenFoe{4, {10, 10, 10, 10}, 50, true};          // rating 22
constexpr Foe kNegativeFoe{5, {1, 1, 1, 1}, 41, true};          // rating -12
constexpr Foe kAbsentGiant{4, {99, 99, 99, 99}, 9999, false};   // rating 111, not present

TEST_F(RewardsTest, ExerciseFollowsItsBranchesAndDrawsInOrder) {
  const ExerciseCase cases[] = {
      // ---- Healing (int 11 = 1), in spirit (f = 3) or, for category 151, defence ----
      {"healing against weak enemies, round 2: B/2 = 4", 1, 150, 0, 2, 1, 0, 20, {kWeakFoe},
       {0, 0, 0, 0}, 0, {3, 5, 10}, {"U 4", "U 200", "U 100"},
       {0, 0, 0, 4}, {0, 0, 0, 1}, 0, 0},
      {"round 0 reads as round 1: B/2 = 8", 1, 150, 0, 0, 1, 0, 20, {kWeakFoe},
       {0, 0, 0, 0}, 0, {7, 5, 10}, {"U 8", "U 200", "U 100"},
       {0, 0, 0, 8}, {0, 0, 0, 1}, 0, 0},
      // E = 50 > R + 10: base 10 + trunc(13 * 10 / 16) - 2 + 5 = 21, then the 1 in 200.
      {"category 151 against strong enemies, round 1, the 1 in 200", 1, 151, 0, 1, 1, 0, 1,
       {kStrongFoe}, {0, 0, 0, 0}, 0, {5, 0, 60}, {"U 16", "U 200", "U 100"},
       {0, 100, 0, 0}, {0, 0, 0, 0}, 0, 0},
      // E = 0, R = 19: neither weak nor strong, base 4: 4 + trunc(13 * 4 / 16) - 2 + 6 = 11.
      {"even enemies, round 4", 1, 150, 0, 4, 1, 0, 10, {kWeakFoe}, {0, 0, 0, 0}, 0,
       {6, 1, 49}, {"U 6", "U 200", "U 100"}, {0, 0, 0, 11}, {0, 0, 0, 1}, 0, 0},
      {"even enemies, round 12: 4 + 1 + 1", 1, 150, 0, 12, 1, 0, 10, {kWeakFoe}, {0, 0, 0, 0},
       0, {1, 7, 50}, {"U 1", "U 200", "U 100"}, {0, 0, 0, 6}, {0, 0, 0, 0}, 0, 0},
      {"weak enemies, round 10: 0 + 2", 1, 150, 0, 10, 1, 0, 20, {kWeakFoe}, {0, 0, 0, 0}, 0,
       {0, 3, 0}, {"U 1", "U 200", "U 100"}, {0, 0, 0, 2}, {0, 0, 0, 1}, 0, 0},
      // No enemy present: E = 0. Round 9: 4 + trunc(13 * 3 / 16) - 2 + 2 = 6.
      {"no enemy present, round 9", 1, 150, 0, 9, 1, 0, 10, {kAbsentGiant}, {0, 0, 0, 0}, 0,
       {2, 9, 0}, {"U 2", "U 200", "U 100"}, {0, 0, 0, 6}, {0, 0, 0, 1}, 0, 0},
      // E is the highest present rating even below 0: -12 + 20 < 19 is the weak branch.
      {"a negative peak is the peak", 1, 150, 0, 3, 1, 0, 10, {kAbsentGiant, kNegativeFoe},
       {0, 0, 0, 0}, 0, {2, 4, 99}, {"U 4", "U 200", "U 100"}, {0, 0, 0, 3}, {0, 0, 0, 0}, 0, 0},
      {"healing aimed at the enemies teaches nothing", 1, 150, 0, 2, -1, -1, 20, {kWeakFoe},
       {0, 0, 0, 0}, 0, {3, 0, 0}, {"U 4", "U 200", "U 100"}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},
      {"value 16 at -1: healing teaches nothing", 1, 150, 0, 2, 1, 0, 20, {kWeakFoe},
       {0, 0, -1, 0}, 0, {3, 5, 0}, {"U 4", "U 200", "U 100"}, {0, 0, -1, 0}, {0, 0, 0, 0}, 0, 0},

      // ---- Actions that do not heal (int 11 = 0) ----
      // T = 16: 4 + 16 - 10 + 1 = 11; M + 25 = 57 is not below R = 19, so no easy draw.
      // Round 1: 11 + 9 + 3 = 23, + 10 = 33.
      {"single target, round 1, the +10", 0, 101, 0, 1, -1, 0, 10, {kMidFoe}, {0, 0, 0, 0}, 0,
       {3, 9, 1, 40}, {"U 16", "U 128", "U 128", "U 100"}, {33, 0, 0, 0}, {1, 0, 0, 0}, 0, 0},
      // T = 1: 1 + 1 - 20 + 1 = -17, limited to -5. M + 25 = 25 < 36: easy with 94 < 95:
      // max(-5, 0) + 1 = 1, + 100 = 101. 250 + 101 = 351 marks the stat whatever the draw.
      {"easy win, the +100, 300 marks", 0, 101, 1, 1, -1, 0, 20, {kWeakFoe}, {0, 250, 0, 0}, 0,
       {94, 1, 0, 70}, {"U 99", "U 1", "U 128", "U 100"}, {0, 351, 0, 0}, {0, 1, 0, 0}, 0, 0},
      // 95 is not below 95: round 12 gives -5 + 0 + 1 = -4, floored at 0; no mark for 0.
      {"easy draw of 95 falls to the fixed rule", 0, 101, 1, 12, -1, 0, 20, {kWeakFoe},
       {0, 0, 0, 0}, 0, {95, 0, 10, 5, 0}, {"U 99", "U 1", "U 128", "U 128", "U 100"},
       {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},
      // Whole side: M = 32 (slot 4), T = 30 (slot 6's spirit); the absent slot 5 counts for
      // nothing. int 15 = 15 is read as spirit. sqrt 30 = 5: 5 + 30 - 10 + 1 = 26, limited
      // to 25; round 5: + 3 + 2 = 30.
      {"whole side, int 15 of 15 read as spirit", 0, 101, 15, 5, -1, -1, 10,
       {kMidFoe, {5, {99, 99, 99, 99}, 999, false}, {6, {1, 1, 1, 30}, 10, true}},
       {0, 0, 0, 0}, 0, {2, 50, 127, 10}, {"U 6", "U 128", "U 128", "U 100"}, {0, 0, 0, 30},
       {0, 0, 0, 1}, 0, 0},
      // int 15 = -4 is read as attack. T = 10: 3 + 10 - 10 + 1 = 4; round 7: + 2 + 1 = 7;
      // value 16 of 1: + 8 = 15; + 10 = 25; + 100 = 125.
      {"int 15 below 0 read as attack, value 16 of 1", 0, 101, -4, 7, -1, 0, 10, {kEvenFoe},
       {0, 0, 1, 0}, 0, {1, 8, 3, 0, 99}, {"U 2", "U 8", "U 128", "U 128", "U 100"},
       {125, 0, 1, 0}, {0, 0, 0, 0}, 0, 0},
      {"value 16 at -1: no exercise and no mark draw", 0, 101, 0, 2, -1, 0, 10, {kEvenFoe},
       {0, 0, -1, 0}, 0, {0, 20, 2}, {"U 8", "U 128", "U 128"}, {0, 0, -1, 0}, {0, 0, 0, 0},
       0, 0},
      // Firearms: G = 1 (easy) adds 1 to the experience; otherwise 5, or 2 from 5000 on.
      {"firearm, G of 1", 0, 112, 0, 1, -1, 0, 20, {kWeakFoe}, {0, 0, 0, 0}, 4999,
       {0, 1, 1}, {"U 99", "U 1", "U 128"}, {0, 0, 0, 0}, {0, 0, 0, 0}, 5000, 0},
      {"firearm below 5000", 0, 112, 0, 1, -1, 0, 10, {kMidFoe}, {0, 0, 0, 0}, 4999,
       {3, 9, 1}, {"U 16", "U 128", "U 128"}, {0, 0, 0, 0}, {0, 0, 0, 0}, 5004, 0},
      {"firearm from 5000", 0, 112, 0, 1, -1, 0, 10, {kMidFoe}, {0, 0, 0, 0}, 5000,
       {3, 9, 1}, {"U 16", "U 128", "U 128"}, {0, 0, 0, 0}, {0, 0, 0, 0}, 5002, 0},
      {"firearm with value 16 at -1 still trains", 0, 112, 0, 1, -1, 0, 10, {kMidFoe},
       {0, 0, -1, 0}, kMax, {3, 9, 1}, {"U 16", "U 128", "U 128"}, {0, 0, -1, 0}, {0, 0, 0, 0},
       kMax, 0},
      // ESP: spirit whatever int 15 says (T = 16 as in the single-target case), one more use.
      {"ESP trains spirit and counts a use", 0, 310, 0, 1, -1, 0, 10, {kMidFoe}, {0, 0, 0, 0}, 0,
       {3, 9, 1, 40}, {"U 16", "U 128", "U 128", "U 100"}, {0, 0, 0, 33}, {0, 0, 0, 1}, 0, 1},
      {"aimed at the party: no exercise, no draw, the use counts", 0, 310, 0, 1, 1, 0, 10,
       {kMidFoe}, {0, 0, 0, 0}, 0, {}, {}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1},
      {"int 11 of 2: nothing; category 300 is no ESP", 2, 300, 0, 1, -1, 0, 10, {kMidFoe},
       {0, 0, 0, 0}, 0, {}, {}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},
  };
  constexpr int16_t kRow = 200;
  for (const ExerciseCase& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    SetItem(kRow, {{ItemRecord::kRestores, c.restores},
                   {ItemRecord::kCategory, c.category},
                   {ItemRecord::kDependence, c.dependence}});
    Record& actor = Member(0, c.actorStat);
    actor.commands[0] = {kRow, 5};
    actor.status[Record::kCursor] = 0;
    for (int i = 0; i < 4; ++i) actor.values[Record::kExercise + i] = c.exercise[i];
    actor.values[Record::kFirearmExperience] = c.firearm;
    for (const Foe& f : c.foes) {
      Record& e = Place(f.slot, f.hp);
      for (int i = 0; i < 4; ++i) e.values[Record::kEffectiveStats + i] = f.stats[i];
      if (!f.present) e.values[Record::kPresence] = 0;
    }
    battleScene.actor = 0;
    battleScene.round = c.round;
    battleScene.side = c.side;
    battleScene.target = c.target;
    kit::QueueRandomUpTo(c.queued);

    battleScene.ExerciseStep();

    EXPECT_EQ(DrawList(), c.draws);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(actor.values[Record::kExercise + i], c.exerciseAfter[i]);
      EXPECT_EQ(actor.values[Record::kExercised + i], c.exercised[i]);
    }
    EXPECT_EQ(actor.values[Record::kFirearmExperience], c.firearmAfter);
    EXPECT_EQ(actor.values[Record::kEspUses], c.espUses);
  }
}

TEST_F(RewardsTest, ExerciseIsAPartyActorsOnly) {
  SetItem(200, {{ItemRecord::kRestores, 0}, {ItemRecord::kCategory, 310}});
  Record& enemy = Place(5);
  enemy.commands[0] = {200, 5};
  enemy.status[Record::kCursor] = 0;
  battleScene.actor = 5;
  battleScene.round = 1;
  battleScene.side = -1;
  battleScene.ExerciseStep();
  EXPECT_TRUE(DrawList().empty());
  EXPECT_EQ(enemy.values[Record::kEspUses], 0);
}

// ---- Growth at victory ----

// A member that cannot grow by HP or PP unless the case says so: base max HP and PP 100 with
// no experience.
Record& Grower(int slot) {
  Record& c = battleScene.combatants[slot];
  c.values[Record::kBaseMaxHp] = 100;
  c.values[Record::kBaseMaxPp] = 100;
  return c;
}

TEST_F(RewardsTest, ExerciseOfAHundredTurnsIntoOnePointPerStat) {
  struct Case {
    const char* label;
    int32_t exercise[4];
    int32_t exercised[4];
    int32_t exerciseAfter[4];
    int32_t grew[4];
  };
  const Case cases[] = {
      {"250 gives one point and keeps 150", {250, 0, 0, 0}, {1, 0, 0, 0}, {150, 0, 0, 0},
       {1, 0, 0, 0}},
      {"100 exactly, and 99 not", {100, 99, 0, 0}, {1, 1, 0, 0}, {0, 99, 0, 0}, {1, 0, 0, 0}},
      {"unexercised keeps its exercise", {0, 0, 400, 120}, {0, 0, 0, 1}, {0, 0, 400, 20},
       {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& m = Member(0, 10);
    Grower(0);
    for (int i = 0; i < 4; ++i) {
      m.values[Record::kExercise + i] = c.exercise[i];
      m.values[Record::kExercised + i] = c.exercised[i];
      m.values[Record::kBaseStats + i] = 7;
    }
    kit::QueueRandomUpTo({5});
    battleScene.GrowthAndLoot();
    // Only the PP experience's 1 in 513 is drawn: neither HP nor PP reach their thresholds.
    EXPECT_EQ(DrawList(), (Draws{"U 512"}));
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(m.values[Record::kExercise + i], c.exerciseAfter[i]);
      EXPECT_EQ(m.values[Record::kGrew + i], c.grew[i]);
      EXPECT_EQ(m.values[Record::kBaseStats + i], 7 + c.grew[i]);
    }
  }
}

TEST_F(RewardsTest, OnlyStandingMembersGrow) {
  struct Case {
    const char* label;
    int presence;
    int status;  // -1 none, else the status byte set to 1
  };
  const Case cases[] = {
      {"absent", 0, -1},
      {"unconscious", 1, Record::kUnconscious},
      {"sick", 1, Record::kSick},
      {"paralysed", 1, Record::kParalysed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& m = Member(1, 10);
    Grower(1);
    m.values[Record::kPresence] = c.presence;
    if (c.status >= 0) m.status[c.status] = 1;
    m.values[Record::kExercise] = 250;
    m.values[Record::kExercised] = 1;
    m.values[Record::kHpExperience] = 1000;
    battleScene.GrowthAndLoot();
    EXPECT_TRUE(DrawList().empty());
    EXPECT_EQ(m.values[Record::kExercise], 250);
    EXPECT_EQ(m.values[Record::kHpExperience], 1000);
    EXPECT_EQ(m.values[Record::kPpExperience], 0);
    EXPECT_EQ(battleScene.state, kBattleReturn);
  }
  // A blind or poisoned member still grows.
  Begin();
  Record& m = Member(2, 10);
  Grower(2);
  m.status[Record::kBlind] = 1;
  m.status[Record::kPoisoned] = 1;
  m.values[Record::kExercise + 1] = 100;
  m.values[Record::kExercised + 1] = 1;
  kit::QueueRandomUpTo({5});
  battleScene.GrowthAndLoot();
  EXPECT_EQ(m.values[Record::kGrew + 1], 1);
}

TEST_F(RewardsTest, HpGrowsFromExperience) {
  struct Case {
    const char* label;
    int32_t base, experience;
    std::vector<int> queued;  // the HP draws, then the PP experience's
    Draws draws;
    int32_t gained, experienceAfter, baseAfter;
  };
  const Case cases[] = {
      // trunc(100^0.4) = 6: gains 0 + 6 + 1 = 7 to 3 + 6 + 1 = 10; 200 - 300 < 0 gives 0.
      {"base 100, experience 200, least gain", 100, 200, {84, 0, 5}, {"U 100", "U 3", "U 512"},
       7, 0, 107},
      {"base 100, experience 200, most gain", 100, 200, {0, 3, 5}, {"U 100", "U 3", "U 512"},
       10, 0, 110},
      {"85 of 101 is no gain", 100, 200, {85, 5}, {"U 100", "U 512"}, 0, 200, 100},
      // 1.3 * 10 = 13 in double: reached. trunc(10^0.4) = 2; (13 - 30 < 0) / 2 = 0.
      {"experience at 1.3 times the base", 10, 13, {0, 1, 5}, {"U 100", "U 3", "U 512"}, 4, 0, 14},
      // Remaining experience: (100 - 30) / 2 = 35.
      {"experience beyond three times the base", 10, 100, {0, 2, 5}, {"U 100", "U 3", "U 512"},
       5, 35, 15},
      // 1 is below 1.3 (an integer 13 * 1 / 10 would let it through).
      {"1 against base 1 is short", 1, 1, {5}, {"U 512"}, 0, 1, 1},
      {"12 against base 10 is short", 10, 12, {5}, {"U 512"}, 0, 12, 10},
      // 1.3 times the base is beyond 32 bits: never reached, nothing wraps.
      {"a huge base", 2000000000, kMax, {5}, {"U 512"}, 0, kMax, 2000000000},
      // A negative base: every experience reaches it; its power counts 0: gain 0 + 0 + 1.
      // Experience max(0, 0 + 3) / 2 = 1.
      {"a negative base", -1, 0, {0, 0, 5}, {"U 100", "U 3", "U 512"}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& m = Member(3, 10);
    Grower(3);
    m.values[Record::kBaseMaxHp] = c.base;
    m.values[Record::kHpExperience] = c.experience;
    kit::QueueRandomUpTo(c.queued);
    battleScene.GrowthAndLoot();
    EXPECT_EQ(DrawList(), c.draws);
    EXPECT_EQ(m.values[Record::kHpGained], c.gained);
    EXPECT_EQ(m.values[Record::kHpExperience], c.experienceAfter);
    EXPECT_EQ(m.values[Record::kBaseMaxHp], c.baseAfter);
  }
}

TEST_F(RewardsTest, PpGrowsFromEspUse) {
  struct Case {
    const char* label;
    int32_t base, experience, uses;
    std::vector<int> queued;
    Draws draws;
    int32_t gained, experienceAfter, baseAfter;
  };
  const Case cases[] = {
      // 0 uses: + 1; 3 uses: 1 + 2 >= 3, + 2; 4 uses: + 3; 4950 uses: + 99; beyond: nothing.
      {"no use gives 1", 100, 0, 0, {0}, {"U 512"}, 0, 1, 100},
      {"3 uses give 2", 100, 0, 3, {1}, {"U 512"}, 0, 2, 100},
      {"4 uses give 3", 100, 0, 4, {1}, {"U 512"}, 0, 3, 100},
      {"4950 uses give 99", 1000, 0, 4950, {1}, {"U 512"}, 0, 99, 1000},
      {"4951 uses give nothing", 1000, 0, 4951, {1}, {"U 512"}, 0, 0, 1000},
      {"the 1 in 513 after a use", 1000, 0, 1, {0}, {"U 512"}, 0, 51, 1000},
      // 19 + 1 reaches 40 / 2: gain 1 + 0 + 2 + 1 = 4; 20 - 40 * 4 / 10 = 4.
      {"growth at half the base", 40, 19, 0, {7, 79, 1, 0}, {"U 512", "U 99", "U 1", "U 1"}, 4, 4,
       44},
      {"80 of 100 is no growth", 40, 19, 0, {7, 80}, {"U 512", "U 99"}, 0, 20, 40},
      // 39 / 2 = 19 truncated: 18 + 1 reaches it. Gain 0 + 1 + 1 + 1 = 3; 19 - 117 / 10 = 8.
      {"half the base truncated", 39, 18, 0, {7, 0, 0, 1}, {"U 512", "U 99", "U 1", "U 1"}, 3, 8,
       42},
      // The product in 64 bits: 2e9 * (0 + 0 + 1e8 + 1) / 10.
      {"a huge base", 2000000000, kMax - 1, 0, {7, 0, 0, 0}, {"U 512", "U 99", "U 1", "U 1"},
       100000001, kMin, 2100000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& m = Member(0, 10);
    Grower(0);
    m.values[Record::kBaseMaxPp] = c.base;
    m.values[Record::kPpExperience] = c.experience;
    m.values[Record::kEspUses] = c.uses;
    kit::QueueRandomUpTo(c.queued);
    battleScene.GrowthAndLoot();
    EXPECT_EQ(DrawList(), c.draws);
    EXPECT_EQ(m.values[Record::kPpGained], c.gained);
    EXPECT_EQ(m.values[Record::kPpExperience], c.experienceAfter);
    EXPECT_EQ(m.values[Record::kBaseMaxPp], c.baseAfter);
  }
}

// ---- The report and the loot ----

struct LootItem {
  int row;
  const char* name;
  int32_t category;
};
constexpr LootItem kHerb{5, "やくそう", 10};
constexpr LootItem kStone{6, "いし", 299};
constexpr LootItem kFire{400, "ファイア", 310};
constexpr LootItem kShield{401, "バリア", 300};

struct ReportCase {
  const char* label;
  // Per member 0-3: the grown stats (bit i = stat i), HP gain, PP gain set directly, as
  // growth leaves them. A member with no entry takes no part.
  struct Gains {
    int slot;
    int stats;
    int32_t hp, pp;
  };
  std::vector<Gains> gains;
  std::vector<int> found;  // rows in foundItems
  bool inventoryFull, stockFull;
  const char* message;
  int state;
  bool sound30, sound34;
  std::vector<int> inventoryRows;  // rows that reached inventory entries 0.., in order
  std::vector<int> stockRows;      // rows that reached the ESP stock
};

TEST_F(RewardsTest, ReportNamesTheGainsThenTheLoot) {
  const ReportCase cases[] = {
      {"nothing: straight to the field, silent", {}, {}, false, false, "", kBattleReturn, false,
       false, {}, {}},
      {"a stat then HP", {{0, 1, 8, 0}}, {}, false, false,
       "ゆうは＿こうげきと＿HPが＿8＿あがった!\n", kBattleReport, false, true, {}, {}},
      {"two stats", {{0, 3, 0, 0}}, {}, false, false, "ゆうは＿こうげきと＿ぼうぎょが＿あがった!\n",
       kBattleReport, false, true, {}, {}},
      {"HP then PP", {{0, 0, 8, 3}}, {}, false, false, "ゆうは＿HPが＿8＿PPが＿3＿あがった!\n",
       kBattleReport, false, true, {}, {}},
      {"every gain of two members", {{1, 15, 10, 2}, {3, 4, 0, 0}}, {}, false, false,
       "みかは＿こうげきと＿ぼうぎょと＿すばやさと＿せいしんと＿HPが＿10＿PPが＿2＿あがった!\n"
       "そらは＿すばやさが＿あがった!\n",
       kBattleReport, false, true, {}, {}},
      {"an item without growth", {}, {kHerb.row}, false, false, "やくそう＿を＿てにいれた。\n",
       kBattleReport, true, false, {kHerb.row}, {}},
      {"an item and an ESP", {}, {kHerb.row, kFire.row}, false, false,
       "やくそう\nESP:ファイア＿を＿てにいれた。\n", kBattleReport, true, false, {kHerb.row},
       {kFire.row}},
      {"category 300 goes to the stock, 299 to the inventory", {}, {kShield.row, kStone.row},
       false, false, "ESP:バリア\nいし＿を＿てにいれた。\n", kBattleReport, true, false,
       {kStone.row}, {kShield.row}},
      {"growth then an item and an ESP", {{2, 8, 0, 0}}, {kFire.row, kHerb.row}, false, false,
       "れんは＿せいしんが＿あがった!\n\nESP:ファイア\nやくそう＿を＿てにいれた。\n",
       kBattleReport, false, true, {kHerb.row}, {kFire.row}},
      {"a full inventory loses the item silently", {}, {kHerb.row}, true, false, "",
       kBattleReturn, false, false, {}, {}},
      {"a full inventory still takes ESP", {}, {kHerb.row, kFire.row}, true, false,
       "ESP:ファイア＿を＿てにいれた。\n", kBattleReport, true, false, {}, {kFire.row}},
      {"a full stock loses the ESP silently", {}, {kFire.row, kHerb.row}, false, true,
       "やくそう＿を＿てにいれた。\n", kBattleReport, true, false, {kHerb.row}, {}},
      // The blank line before the loot is written for entry 0 even when it is then lost.
      {"growth with a lost first item", {{0, 0, 0, 1}}, {kHerb.row}, true, false,
       "ゆうは＿PPが＿1＿あがった!\n\n", kBattleReport, false, true, {}, {}},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    for (const LootItem& item : {kHerb, kStone, kFire, kShield})
      NamedItem(item.row, item.name, item.category, 3);
    // Every member stands but cannot grow: the gains are set as growth leaves them.
    for (int slot = 0; slot < 4; ++slot) {
      Member(slot);
      Grower(slot);
    }
    for (const ReportCase::Gains& g : c.gains) {
      Record& m = battleScene.combatants[g.slot];
      for (int i = 0; i < 4; ++i) m.values[Record::kGrew + i] = (g.stats >> i) & 1;
      m.values[Record::kHpGained] = g.hp;
      m.values[Record::kPpGained] = g.pp;
    }
    std::copy(c.found.begin(), c.found.end(), battleScene.foundItems);
    for (InventoryEntry& e : gameData.inventory) e = {0, 0};
    for (EspStockEntry& e : gameData.espStock) e = {0, -1};
    gameData.inventory[GameData::kUsedInventory] = {2, 2};
    if (c.inventoryFull)
      for (int e = 0; e < GameData::kUsedInventory; ++e) gameData.inventory[e] = {1, 1};
    if (c.stockFull)
      for (EspStockEntry& e : gameData.espStock) e = {7, 1};
    const InventoryEntry before64 = gameData.inventory[GameData::kUsedInventory];
    battleScene.grew = 1;

    battleScene.GrowthAndLoot();

    EXPECT_EQ(Message(), TextOf(c.message));
    EXPECT_EQ(battleScene.state, c.state);
    EXPECT_EQ(battleScene.repeatPass, 1);
    EXPECT_EQ(battleScene.grew, c.gains.empty() ? 0 : 1);
    EXPECT_EQ(Playing(30), c.sound30);
    EXPECT_EQ(Playing(34), c.sound34);
    // Four PP-experience draws, one per standing member.
    EXPECT_EQ(DrawList(), Repeated("U 512", 4));
    if (!c.inventoryFull) {
      for (size_t k = 0; k < c.inventoryRows.size(); ++k) {
        EXPECT_EQ(gameData.inventory[k].id, c.inventoryRows[k]);
        EXPECT_EQ(gameData.inventory[k].value, 3);
      }
      EXPECT_EQ(gameData.inventory[c.inventoryRows.size()].id, 0);
    }
    EXPECT_EQ(gameData.inventory[GameData::kUsedInventory].id, before64.id);
    if (!c.stockFull) {
      for (size_t k = 0; k < c.stockRows.size(); ++k) {
        EXPECT_EQ(gameData.espStock[k].id, c.stockRows[k]);
        EXPECT_EQ(gameData.espStock[k].count, 1);
      }
    }
  }
}

TEST_F(RewardsTest, LootUsesTheLastFreeInventoryEntryAndSkipsRowZero) {
  NamedItem(kHerb.row, kHerb.name, kHerb.category, 4);
  for (int e = 0; e < GameData::kUsedInventory - 1; ++e) gameData.inventory[e] = {1, 1};
  gameData.inventory[GameData::kUsedInventory - 1] = {0, 0};
  gameData.inventory[GameData::kUsedInventory] = {0, 0};
  battleScene.foundItems[0] = 0;
  battleScene.foundItems[1] = kHerb.row;
  battleScene.GrowthAndLoot();
  EXPECT_EQ(gameData.inventory[63].id, kHerb.row);
  EXPECT_EQ(gameData.inventory[63].value, 4);
  EXPECT_EQ(Message(), TextOf("やくそう＿を＿てにいれた。\n"));
}

// ---- A defeated enemy ----

TEST_F(RewardsTest, DefeatedEnemyLeavesMoneyAndFinds) {
  struct Case {
    const char* label;
    int slot;
    int loud;
    int32_t money, foundBefore;
    int32_t common, rare;
    std::vector<int> queued;
    int32_t foundAfter;
    std::vector<int32_t> finds;
    int fade;  // index of deathFade set, -1 none
    bool sound23;
  };
  const Case cases[] = {
      {"loud, both finds", 5, 1, 120, 10, 33, 44, {10, 1}, 130, {33, 44}, 1, true},
      {"quiet, no finds", 4, 0, 7, 0, 33, 44, {11, 0}, 7, {}, 0, false},
      {"rare only at exactly 1", 11, 1, 0, 0, 33, 44, {120, 1}, 0, {44}, 7, true},
      {"a common item of row 0 is nothing", 6, 0, 5, 0, 0, 44, {0, 2}, 5, {}, 2, false},
      {"money held at the int32 top", 7, 0, 100, kMax - 5, 0, 0, {50, 50}, kMax, {}, 3, false},
      {"and at the bottom", 7, 0, -100, kMin + 5, 0, 0, {50, 50}, kMin, {}, 3, false},
      // A party slot leaves the fades alone and plays nothing.
      {"party slot", 2, 1, 9, 0, 0, 0, {50, 50}, 9, {}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    gameData.enemies[7].ints[EnemyRecord::kMoney] = c.money;
    gameData.enemies[7].ints[EnemyRecord::kCommonDrop] = c.common;
    gameData.enemies[7].ints[EnemyRecord::kRareDrop] = c.rare;
    Record& r = Place(c.slot);
    r.values[Record::kId] = 7;
    for (int s = 0; s < Record::kStatusBytes; ++s) r.status[s] = 2;
    battleScene.foundMoney = c.foundBefore;
    // The fields beside the fades, to see that a party slot writes nothing before them.
    for (int k = 0; k < BattleScene::kEnemySlots; ++k) battleScene.enemyVariant[k] = 40 + k;
    kit::QueueRandomUpTo(c.queued);

    battleScene.DefeatEnemy(c.slot, c.loud);

    for (int k = 0; k < BattleScene::kEnemySlots; ++k)
      EXPECT_EQ(battleScene.enemyVariant[k], 40 + k);

    EXPECT_EQ(DrawList(), (Draws{"U 120", "U 120"}));
    EXPECT_EQ(battleScene.foundMoney, c.foundAfter);
    std::vector<int32_t> finds;
    for (int32_t f : battleScene.foundItems)
      if (f != 0) finds.push_back(f);
    EXPECT_EQ(finds, c.finds);
    for (int k = 0; k < BattleScene::kEnemySlots; ++k)
      EXPECT_EQ(battleScene.deathFade[k], k == c.fade ? 1 : 0) << k;
    EXPECT_EQ(r.values[Record::kPresence], 0);
    EXPECT_TRUE(
        std::all_of(std::begin(r.status), std::end(r.status), [](int8_t s) { return s == 0; }));
    EXPECT_EQ(Playing(23), c.sound23);
    StopEffect(23);
  }
  // A slot outside the battle changes nothing and draws nothing.
  Begin();
  battleScene.DefeatEnemy(15, 1);
  battleScene.DefeatEnemy(-1, 1);
  EXPECT_TRUE(DrawList().empty());
  EXPECT_EQ(battleScene.combatants[0].values[Record::kPresence], 0);
}

TEST_F(RewardsTest, ThirteenthFindIsLost) {
  for (int32_t row = 1; row <= 13; ++row) battleScene.AddFoundItem(row);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(battleScene.foundItems[k], k + 1);

  // A freed place is the first one taken again; rows outside the table hold no place.
  Begin();
  battleScene.foundItems[0] = 9;
  battleScene.foundItems[2] = 8;
  for (int32_t row : {0, -3, GameData::kItems, 777, 778}) battleScene.AddFoundItem(row);
  const int32_t expected[12] = {9, 777, 8, 778};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(battleScene.foundItems[k], expected[k]);
}

TEST_F(RewardsTest, KillMilestonesBySlot) {
  struct Case {
    int32_t actor, kills, row;
  };
  const Case cases[] = {
      {0, 10, 500},  {0, 30, 470},   {0, 150, 472},  {0, 500, 412},  {0, 5000, 405},
      {1, 15, 500},  {1, 50, 470},   {1, 150, 462},  {1, 300, 461},  {1, 1500, 482},
      {2, 25, 500},  {2, 50, 470},   {2, 230, 486},  {2, 450, 475},  {2, 2200, 485},
      {3, 20, 500},  {3, 50, 490},   {3, 120, 451},  {3, 450, 442},  {3, 3500, 491},
      {0, 15, 0},    {1, 10, 0},     {0, 11, 0},     {3, 0, 0},      {2, -25, 0},
      {4, 10, 0},    {-1, 10, 0},    {14, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.actor << " at " << c.kills);
    Begin();
    for (int slot = 0; slot < BattleScene::kSlots; ++slot)
      battleScene.combatants[slot].values[Record::kKills] = c.kills;
    battleScene.actor = c.actor;
    EXPECT_EQ(battleScene.KillMilestoneReward(), c.row);
  }
}

// ---- The drop lists and the drop roll ----

TEST_F(RewardsTest, DropListsTakeMarkedRowsInOrder) {
  SetItem(0, {{ItemRecord::kDropWeight1, 4}});
  SetItem(5, {{ItemRecord::kDropWeight1, 3}, {ItemRecord::kDropWeight2, 6}});
  SetItem(100, {{ItemRecord::kDropWeight2, 7}, {ItemRecord::kDropWeight1, -2}});
  SetItem(101, {{ItemRecord::kDropWeight2, 0}});
  SetItem(779, {{ItemRecord::kDropWeight1, 9}});
  // A list from before is replaced whole.
  battleScene.dropList1[5][0] = 55;
  battleScene.dropCount1 = 6;
  battleScene.dropCount2 = 9;
  battleScene.BuildDropLists();
  ASSERT_EQ(battleScene.dropCount1, 3);
  ASSERT_EQ(battleScene.dropCount2, 2);
  const int32_t list1[3][2] = {{0, 4}, {5, 3}, {779, 9}};
  const int32_t list2[2][2] = {{5, 6}, {100, 7}};
  for (int k = 0; k < 3; ++k)
    for (int f = 0; f < 2; ++f) EXPECT_EQ(battleScene.dropList1[k][f], list1[k][f]);
  for (int k = 0; k < 2; ++k)
    for (int f = 0; f < 2; ++f) EXPECT_EQ(battleScene.dropList2[k][f], list2[k][f]);
  EXPECT_EQ(battleScene.dropList1[5][0], 0);
}

TEST_F(RewardsTest, DropListsHoldTheFirst512MarkedRows) {
  for (int row = 1; row <= 600; ++row)
    SetItem(row, {{ItemRecord::kDropWeight1, row}, {ItemRecord::kDropWeight2, 1}});
  battleScene.BuildDropLists();
  EXPECT_EQ(battleScene.dropCount1, 512);
  EXPECT_EQ(battleScene.dropCount2, 512);
  EXPECT_EQ(battleScene.dropList1[0][0], 1);
  EXPECT_EQ(battleScene.dropList1[511][0], 512);
  EXPECT_EQ(battleScene.dropList1[511][1], 512);
  EXPECT_EQ(battleScene.dropList2[511][0], 512);
}

// One stored row of the item table: number, name, description and the 64 ints. Rows are
// taken in the file's order, so the numbers are written 0, 1, 2, ...
std::string ItemLine(int number, int32_t list1, int32_t list2) {
  std::string line = std::to_string(number) + " x y";
  for (int i = 0; i < ItemRecord::kInts; ++i)
    line += " " + std::to_string(i == ItemRecord::kDropWeight1   ? list1
                                 : i == ItemRecord::kDropWeight2 ? list2
                                                                 : 0);
  return line + "\n";
}

TEST_F(RewardsTest, DatabaseLoadBuildsTheDropLists) {
  const std::vector<uint8_t> table = encoders::EncodeCodedTable(
      "id name desc ints\n---\n" + ItemLine(0, 0, 0) + ItemLine(1, 8, 0) + ItemLine(2, 0, 3) +
      ItemLine(3, 1, 9));
  WriteFile("system/joker.orz", std::string(table.begin(), table.end()));
  battleScene.dropCount1 = battleScene.dropCount2 = 77;
  gameData.LoadDatabase();
  ASSERT_EQ(battleScene.dropCount1, 2);
  ASSERT_EQ(battleScene.dropCount2, 2);
  EXPECT_EQ(battleScene.dropList1[0][0], 1);
  EXPECT_EQ(battleScene.dropList1[0][1], 8);
  EXPECT_EQ(battleScene.dropList1[1][0], 3);
  EXPECT_EQ(battleScene.dropList1[1][1], 1);
  EXPECT_EQ(battleScene.dropList2[0][0], 2);
  EXPECT_EQ(battleScene.dropList2[0][1], 3);
  EXPECT_EQ(battleScene.dropList2[1][0], 3);
  EXPECT_EQ(battleScene.dropList2[1][1], 9);
}

struct DropCase {
  const char* label;
  int32_t value, boss;
  int32_t actorSpirit;
  std::vector<int> queued;
  Draws draws;
  int32_t row;
};

TEST_F(RewardsTest, ItemDropDrawsChanceValueAndList) {
  // List 1: (3, 30), (7, 5), (9, 80). List 2: (11, 2), (12, 10); at w = 2 their weights are
  // trunc(65536 / sqrt(6.28318)) = 26145 and trunc(65536 * exp(-64 / 12.5) / (2.5 *
  // sqrt(6.28318))) = 62 (spreads 1 and 2.5).
  const DropCase cases[] = {
      {"100 of 3201 drops", 20, 0, 0, {100, 39, 32, 0, 2, 1},
       {"U 3200", "U 99", "U 99", "U 2", "U 2", "U 2"}, 7},
      {"101 does not", 20, 0, 0, {101}, {"U 3200"}, 0},
      {"a boss drops at 170", 20, 1, 0, {170, 39, 32, 1}, {"U 3200", "U 99", "U 99", "U 2"}, 7},
      {"a boss does not at 171", 20, 1, 0, {171}, {"U 3200"}, 0},
      // 40 takes the actor's spirit, 49 it whole: 80 lets row 9 through.
      {"the actor's spirit as value", 20, 0, 80, {0, 40, 49, 0, 2},
       {"U 3200", "U 99", "U 99", "U 99", "U 2"}, 9},
      // 50: min(10, 40) + RandomUpTo(30) = 10 + 25 = 35 lets row 3 (30) through.
      {"between the value and the spirit", 10, 0, 40, {0, 40, 50, 25, 0, 0},
       {"U 3200", "U 99", "U 99", "U 30", "U 99", "U 2"}, 3},
      {"spirit below the value", 40, 0, 10, {0, 40, 50, 25, 0, 0},
       {"U 3200", "U 99", "U 99", "U 30", "U 99", "U 2"}, 3},
      // List 2 at w = 2: 26144 < 26145 picks row 11; 62 < 62 does not pick row 12.
      {"list 2 picks by weight", 2, 0, 0, {0, 0, 33, 26144, 62, 0},
       {"U 3200", "U 99", "U 99", "U 65536", "U 65536", "U 0"}, 11},
      // 26145 misses row 11, 61 picks row 12.
      {"list 2 weight edges", 2, 0, 0, {0, 0, 33, 26145, 61, 0},
       {"U 3200", "U 99", "U 99", "U 65536", "U 65536", "U 0"}, 12},
      // A round without a pick draws again; two picks choose by RandomUpTo(1).
      {"list 2 draws again, then chooses", 2, 0, 0, {0, 0, 33, 65535, 65535, 0, 0, 1},
       {"U 3200", "U 99", "U 99", "U 65536", "U 65536", "U 65536", "U 65536", "U 1"}, 12},
      // A value above 99 is drawn anew: 100 -> 2.
      {"list 2 value above 99", 100, 0, 0, {0, 0, 33, 2, 0, 9999, 0},
       {"U 3200", "U 99", "U 99", "U 99", "U 65536", "U 65536", "U 0"}, 11},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    SetItem(3, {{ItemRecord::kDropWeight1, 30}});
    SetItem(7, {{ItemRecord::kDropWeight1, 5}});
    SetItem(9, {{ItemRecord::kDropWeight1, 80}});
    SetItem(11, {{ItemRecord::kDropWeight2, 2}});
    SetItem(12, {{ItemRecord::kDropWeight2, 10}});
    battleScene.BuildDropLists();
    Member(1).values[Record::kEffectiveStats + 3] = c.actorSpirit;
    battleScene.actor = 1;
    kit::QueueRandomUpTo(c.queued);
    EXPECT_EQ(battleScene.RollItemDrop(c.value, c.boss), c.row);
    EXPECT_EQ(DrawList(), c.draws);
  }
}

TEST_F(RewardsTest, ItemDropDrawsAreBounded) {
  const Draws opening = {"U 3200", "U 99", "U 99"};
  // List 1 with no entry at or below the value: 99,999 draws, then the last draw's row.
  SetItem(3, {{ItemRecord::kDropWeight1, 30}});
  SetItem(9, {{ItemRecord::kDropWeight1, 80}});
  battleScene.BuildDropLists();
  std::vector<int> queued = {0, 0, 0};
  queued.insert(queued.end(), 99998, 0);
  queued.push_back(1);
  kit::QueueRandomUpTo(queued);
  EXPECT_EQ(battleScene.RollItemDrop(1, 0), 9);
  EXPECT_EQ(DrawList(), Join(opening, Repeated("U 1", 99999)));

  // An empty list gives nothing without drawing from it.
  Begin();
  battleScene.BuildDropLists();
  kit::QueueRandomUpTo({0, 0, 0});
  EXPECT_EQ(battleScene.RollItemDrop(5, 0), 0);
  EXPECT_EQ(DrawList(), opening);
  Begin();
  kit::QueueRandomUpTo({0, 0, 50});
  EXPECT_EQ(battleScene.RollItemDrop(500, 0), 0);
  EXPECT_EQ(DrawList(), opening);

  // List 2 whose only entries weigh 0 (row 0, and a value far from the drop value) gives up
  // after 10,000 rounds.
  Begin();
  SetItem(0, {{ItemRecord::kDropWeight2, 5}});
  SetItem(12, {{ItemRecord::kDropWeight2, 2}});
  battleScene.BuildDropLists();
  kit::QueueRandomUpTo({0, 0, 50});
  EXPECT_EQ(battleScene.RollItemDrop(90, 0), 0);
  EXPECT_EQ(DrawList(), Join(opening, Repeated("U 65536", 20000)));

  // Counts beyond the lists are read as full lists.
  Begin();
  battleScene.dropCount1 = 100000;
  kit::QueueRandomUpTo({0, 0, 0, 5});
  battleScene.dropList1[5][0] = 44;
  battleScene.dropList1[5][1] = 1;
  EXPECT_EQ(battleScene.RollItemDrop(1, 0), 44);
  EXPECT_EQ(DrawList(), Join(opening, {"U 511"}));
}

}  // namespace
