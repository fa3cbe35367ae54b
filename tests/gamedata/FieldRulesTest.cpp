// The field rules: the leader switch, the encounter countdown, the troop of a random battle
// with its draws scripted and counted, the radar's marker ring and damage floors with the
// shield.
#include <cmath>
#include <cstring>
#include <limits>

#include "RulesFixture.h"
#include "frame/GaussianRandom.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class FieldRulesTest : public RulesTest {
 protected:
  // gaussianRandomState is shared state. It is saved before and restored after each test, so the
  // deviates NextGaussian scripts do not carry into other tests.
  void SetUp() override {
    RulesTest::SetUp();
    savedGaussian_ = gaussianRandomState;
  }
  void TearDown() override {
    gaussianRandomState = savedGaussian_;
    RulesTest::TearDown();
  }
  void Fresh() override {
    RulesTest::Fresh();
    // Nobody: the starting party's characters and levels would take part in the rules.
    std::memset(d_->members, 0, sizeof(d_->members));
    std::memset(d_->memberStatus, 0, sizeof(d_->memberStatus));
  }
  // Members 0.. present in this order with these characters.
  void Party(std::initializer_list<int> characters) {
    int m = 0;
    for (int c : characters) {
      int32_t* v = d_->members[m].ints;
      v[PartyMember::kPresent] = 1;
      v[PartyMember::kCharacter] = c;
      // Sprite 34 + character lets a test see which character's sprite the rules copied.
      v[PartyMember::kSprite] = 34 + c;
      ++m;
    }
  }
  // The next Gaussian deviate, through the spare the helper keeps.
  static void NextGaussian(float g) {
    gaussianRandomState.seeded = true;
    gaussianRandomState.spare = g;
    gaussianRandomState.spareValid = true;
  }

  GaussianRandomState savedGaussian_;
};

// ---- the leader ----

TEST_F(FieldRulesTest, NextLeaderCyclesThroughThePresentCharacters) {
  // NextLeader moves to the next higher present character index and wraps to the lowest. From 0
  // with characters {2, 0, 3, 1}, that gives 1, 2, 3, 0, 1. A start outside 0-3 is treated the
  // same way: 7 wraps to 0, and -5 goes up to 1.
  const struct {
    const char* what;
    std::vector<int> characters;  // members 0.. present
    int32_t start;
    std::vector<int32_t> leaders;  // after each switch
  } cases[] = {
      {"characters 0 and 2", {0, 2}, 0, {2, 0, 2}},
      {"in character order, not member order", {2, 0, 3, 1}, 0, {1, 2, 3, 0, 1}},
      {"only character 0", {0}, 0, {0, 0}},
      {"only character 3", {3}, 1, {3, 3}},
      {"from a save's 7", {0, 1}, 7, {0, 1}},
      {"from a save's -5", {1, 3}, -5, {1, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    std::vector<int> characters = c.characters;
    int m = 0;
    for (int ch : characters) {
      int32_t* v = d_->members[m++].ints;
      v[PartyMember::kPresent] = 1;
      v[PartyMember::kCharacter] = ch;
      // Sprite 100 + character lets each check tie leaderSprite and field actor 0's sprite to the
      // chosen leader.
      v[PartyMember::kSprite] = 100 + ch;
    }
    d_->FieldAbility() = c.start;
    for (int32_t leader : c.leaders) {
      d_->NextLeader();
      EXPECT_EQ(d_->FieldAbility(), leader);
      EXPECT_EQ(d_->leaderSprite(), 100 + leader);
      EXPECT_EQ(fieldMap.actors[0].sprite, 100 + leader);
    }
  }

  // Character 3 is only a member while present; with nobody present nothing moves.
  Fresh();
  Party({0, 3});
  // Character 3's member is absent, so character 0 is the only choice and the leader stays 0.
  d_->members[1].ints[PartyMember::kPresent] = 0;
  d_->FieldAbility() = 0;
  d_->NextLeader();
  EXPECT_EQ(d_->FieldAbility(), 0);
  // With nobody present, the ability, the leader sprite and actor 0's sprite keep their planted
  // values 1, 77 and 78.
  d_->members[0].ints[PartyMember::kPresent] = 0;
  d_->FieldAbility() = 1;
  d_->leaderSprite() = 77;
  fieldMap.actors[0].sprite = 78;
  d_->NextLeader();
  EXPECT_EQ(d_->FieldAbility(), 1);
  EXPECT_EQ(d_->leaderSprite(), 77);
  EXPECT_EQ(fieldMap.actors[0].sprite, 78);
}

// ---- the encounter countdown ----

TEST_F(FieldRulesTest, EncounterCountdownIsTwiceTheRollAndAtLeast8) {
  // Each expectation is twice mean + g × spread, rounded down after doubling, then raised to 8 and
  // capped at kMax. For example, 1.5, 10, 2 gives 2 × 13 = 26; -1.25, 10, 2 gives 2 × 7.5 = 15
  // (not 14); and 0.7, 4, 1 gives 9.4 → 9. NaN falls to 8 and infinity to kMax.
  const struct {
    float g;
    int32_t mean, spread, expected;
  } cases[] = {
      {0.0f, 10, 0, 20},      {1.7f, 10, 0, 20},       {-2.0f, 2, 0, 8},
      {1.5f, 10, 2, 26},      {-1.25f, 10, 2, 15},     {0.7f, 4, 1, 9},
      {-3.0f, 10, 2, 8},      {-0.1f, 4, 1, 8},        {0.0f, -50, 0, 8},
      {0.0f, kMax, 0, kMax},  {1.0f, kMax, kMax, kMax}, {-1.0f, 0, kMax, 8},
      {2.0f, 0, 1 << 30, kMax}, {NAN, 10, 2, 8},       {INFINITY, 10, 2, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.g << ", mean " << c.mean << ", spread " << c.spread);
    Fresh();
    d_->encounterMean() = c.mean;
    d_->encounterSpread() = c.spread;
    NextGaussian(c.g);
    d_->RollEncounterCountdown();
    EXPECT_EQ(d_->encounterCountdown(), c.expected);
    EXPECT_FALSE(gaussianRandomState.spareValid) << "the kept deviate was used";
  }
}

// ---- the enemy troop ----

class TroopTest : public FieldRulesTest {
 protected:
  // The rows of maps 33 and 53 hold 200 + place, so each troop id shows which place was drawn.
  // Cash is 1000 and every troop slot starts at -7, so a slot the roll did not write is visible.
  void Fresh() override {
    FieldRulesTest::Fresh();
    for (int map : {33, 53})
      for (int k = 0; k < EnemyParty::kIds; ++k) d_->enemyParties[map].ids[k] = 200 + k;
    d_->cash() = 1000;
    d_->currentMap() = 33;
    for (int32_t& id : d_->EnemyTroop) id = -7;
  }
  // Rolls with the draws scripted; the number of draws the roll made.
  uint64_t Roll(const std::vector<int>& draws) {
    // Queues the scripted results for RandomUpTo. Counting calls before and after shows how many
    // draws the roll consumed.
    kit::QueueRandomUpTo(draws);
    const uint64_t before = kit::RandomUpToCalls();
    d_->RollEnemyTroop();
    return kit::RandomUpToCalls() - before;
  }
  std::vector<int32_t> Troop() const {
    return std::vector<int32_t>(d_->EnemyTroop, d_->EnemyTroop + GameData::kTroopSize);
  }
  int Size() const {
    int n = 0;
    // Any nonzero id counts, so the -7 left in an unwritten slot would also be counted.
    for (int32_t id : d_->EnemyTroop) n += id != 0;
    return n;
  }
};

TEST_F(TroopTest, EverySizeAndBFillsTheSlotsOfItsRow) {
  const struct {
    int size, b;
    std::vector<int> slots;  // which of c0-c4 each slot holds
  } rows[] = {
      {1, 1, {0}},          {2, 2, {0, 1}},          {2, 1, {0, 0}},
      {3, 3, {0, 1, 2}},    {3, 2, {0, 1, 1}},       {3, 1, {0, 0, 0}},
      {4, 4, {0, 1, 2, 3}}, {4, 3, {0, 1, 1, 2}},    {4, 2, {0, 0, 1, 1}},
      {4, 1, {0, 0, 0, 0}}, {5, 5, {0, 1, 2, 3, 4}}, {5, 4, {0, 1, 1, 1, 1}},
      {5, 3, {0, 0, 1, 2, 2}}, {5, 2, {0, 1, 3, 1, 2}}, {5, 1, {0, 0, 0, 0, 0}},
  };
  // The five draws pick these places of the 24-id row: c0 = 206, c1 = 202, ...
  const std::vector<int> picks = {6, 2, 9, 0, 23};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "size " << row.size << ", b " << row.b);
    Fresh();
    Party({0, 1, 2, 3});
    // Sizes 1-4 from the size roll with four members; 5 only on map 53.
    const bool boss = row.size == 5;
    if (boss) d_->currentMap() = 53;
    // Draw order: the size roll, two r(100) draws that keep the size, b - 1, the five picks, and
    // on map 53 a final 13 that keeps the boss away. A draw of 0 with four members is used on map
    // 53, where the size comes out as 5.
    std::vector<int> draws = {boss ? 0 : row.size - 1, 50, 50, row.b - 1};
    draws.insert(draws.end(), picks.begin(), picks.end());
    if (boss) draws.push_back(13);
    // Equal counts mean every scripted draw was used and none were made unscripted.
    EXPECT_EQ(Roll(draws), draws.size()) << "r(n), r(100), r(100) for four, b, five picks";
    std::vector<int32_t> expected(GameData::kTroopSize, 0);
    // Slot s holds 200 + picks[row.slots[s]]. For size 5 and b 2, slots {0, 1, 3, 1, 2} give 206,
    // 202, 200, 202, 209.
    for (size_t s = 0; s < row.slots.size(); ++s) expected[s] = 200 + picks[row.slots[s]];
    EXPECT_EQ(Troop(), expected);
  }
}

// One member with 100 cash turns a size of 2 into 1, but 110 cash or a second member keeps it.
// With three members, an r(100) of 34 makes the size the member count and 35 keeps the roll. Only
// four members get a third r(100): 19 turns 4 into 3 and 20 keeps 4. On map 53, sizes below 4
// become 5.
TEST_F(TroopTest, SizeRulesAndTheDrawsTheyMake) {
  const struct {
    const char* what;
    std::vector<int> characters;
    int32_t cash, map;
    std::vector<int> sizeDraws;
    int size;
  } cases[] = {
      {"one member, 100 cash: a roll of 2 gives 1", {0}, 100, 33, {1, 50}, 1},
      {"one member, 110 cash: 2 stays", {0}, 110, 33, {1, 50}, 2},
      {"two members, 100 cash: 2 stays", {0, 1}, 100, 33, {1, 50}, 2},
      {"nobody present still meets one enemy", {}, 1000, 33, {0, 10}, 1},
      {"nobody present and no cash", {}, 0, 33, {0, 50}, 1},
      {"r(100) = 34 makes the size n", {0, 1, 2}, 1000, 33, {0, 34}, 3},
      {"r(100) = 35 keeps the roll", {0, 1, 2}, 1000, 33, {0, 35}, 1},
      {"three members make no third draw", {0, 1, 2}, 1000, 33, {2, 50}, 3},
      {"four members: r(100) = 19 makes 3", {0, 1, 2, 3}, 1000, 33, {3, 50, 19}, 3},
      {"four members: r(100) = 20 keeps 4", {0, 1, 2, 3}, 1000, 33, {3, 50, 20}, 4},
      {"a fainted member counts", {0, 1, 2, 3}, 1000, 33, {1, 50, 50}, 2},
      {"map 53: 3 becomes 5", {0, 1, 2}, 1000, 53, {2, 50}, 5},
      {"map 53: 4 stays", {0, 1, 2, 3}, 1000, 53, {3, 50, 50}, 4},
      {"map 53: one member and no cash still 5", {0}, 100, 53, {1, 50}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    int m = 0;
    for (int ch : c.characters) {
      d_->members[m].ints[PartyMember::kPresent] = 1;
      d_->members[m++].ints[PartyMember::kCharacter] = ch;
    }
    // Member 3 is fainted in every case. In the four-member cases that does not shrink the count
    // the size rules use.
    d_->memberStatus[3].bytes[StatusBytes::kFainted] = 1;
    d_->cash() = c.cash;
    d_->currentMap() = c.map;
    // b = 1 puts c0 into every slot of the size; the roll on map 53 is not the boss.
    std::vector<int> draws = c.sizeDraws;
    // A b draw of 0 (b = 1) and five picks of 0 put id 200 in every slot of the size, so Size()
    // counts exactly the size.
    draws.insert(draws.end(), {0, 0, 0, 0, 0, 0});
    if (c.map == 53) draws.push_back(13);
    EXPECT_EQ(Roll(draws), draws.size());
    EXPECT_EQ(Size(), c.size);
    EXPECT_EQ(d_->EnemyTroop[0], 200);
  }
}

TEST_F(TroopTest, BossMapAndEmptyRows) {
  Party({0, 1, 2});
  d_->currentMap() = 53;
  // Three members roll 3, which becomes 5 on map 53, with b = 5 and picks 1-5. The final r(13)
  // draw of 0 replaces all of that with id 38 alone.
  EXPECT_EQ(Roll({2, 50, 4, 1, 2, 3, 4, 5, 0}), 9u);
  EXPECT_EQ(Troop(), (std::vector<int32_t>{38, 0, 0, 0, 0, 0, 0, 0})) << "r(13) = 0: enemy 38 alone";
  Fresh();
  Party({0, 1, 2});
  d_->currentMap() = 53;
  EXPECT_EQ(Roll({2, 50, 4, 1, 2, 3, 4, 5, 1}), 9u);
  EXPECT_EQ(Troop(), (std::vector<int32_t>{201, 202, 203, 204, 205, 0, 0, 0}));

  const struct {
    const char* what;
    int32_t map;
    uint64_t draws;
  } empty[] = {
      {"a row starting with 0", 33, 3},
      {"on map 53 no boss draw either", 53, 3},
      {"a map past the table", 600, 3},
      {"a negative map", -1, 3},
  };
  // When a row starts with 0, the roll makes only three draws (the size, its r(100) and b) and
  // leaves every slot 0. Maps 600 and -1 lie outside the table and behave the same way.
  for (const auto& c : empty) {
    SCOPED_TRACE(c.what);
    Fresh();
    Party({0, 1, 2});
    d_->currentMap() = c.map;
    d_->enemyParties[33].ids[0] = 0;
    d_->enemyParties[53].ids[0] = 0;
    EXPECT_EQ(Roll({}), c.draws) << "the size, its r(100) and b";
    EXPECT_EQ(Size(), 0);
  }

  // Ids after the first 0 are never drawn.
  Fresh();
  Party({0});
  d_->enemyParties[33].ids[2] = 0;
  // A real seeded generator over 300 rolls. A 0 at place 2 must stop the draws from reaching
  // places 2 and up, so only 200 and 201 may appear.
  SeedRandomUpTo(99);
  for (int i = 0; i < 300; ++i) {
    d_->RollEnemyTroop();
    for (int32_t id : d_->EnemyTroop) ASSERT_TRUE(id == 0 || id == 200 || id == 201) << id;
  }
}

TEST_F(TroopTest, SeededRollsKeepTheRules) {
  // One member with 100 cash always meets one enemy.
  Party({0});
  d_->cash() = 100;
  SeedRandomUpTo(7);
  for (int i = 0; i < 300; ++i) {
    d_->RollEnemyTroop();
    ASSERT_EQ(Size(), 1) << "roll " << i;
  }
  // On map 53 a full party meets 4 or 5 enemies, or enemy 38 alone in about one roll of 14.
  Fresh();
  Party({0, 1, 2, 3});
  d_->currentMap() = 53;
  SeedRandomUpTo(11);
  int boss = 0;
  for (int i = 0; i < 2800; ++i) {
    d_->RollEnemyTroop();
    if (d_->EnemyTroop[0] == 38 && Size() == 1) {
      ++boss;
      continue;
    }
    ASSERT_TRUE(Size() == 4 || Size() == 5) << "roll " << i << ": " << Size();
  }
  // 2800 rolls at one in 14 is about 200 boss rolls. The 140-260 bounds allow for the seed's
  // spread.
  EXPECT_GT(boss, 140);
  EXPECT_LT(boss, 260);
}

// ---- the marker ring ----

class MarkerTest : public FieldRulesTest {
 protected:
  void Fresh() override {
    FieldRulesTest::Fresh();
    // Map -1 marks an entry as free; Recorded counts the others.
    for (MapMarker& m : d_->markers) m = {-1, -1, -1, 0};
  }
  int Recorded() const {
    int n = 0;
    for (const MapMarker& m : d_->markers) n += m.map != -1;
    return n;
  }
};

// Points are stored as cells / 4 rounded down, so (9, 9) becomes (2, 2). A point is dropped when a
// marker of the same map and kind lies at most one square away on both axes. So (13, 13) → (3, 3)
// is dropped, but (16, 9) → (4, 2) is two squares away and kept. -1 and -5 round down to -1 and
// -2, far cells clamp to the int16 range, and maps -1 and 512 record nothing.
TEST_F(MarkerTest, APointNearAnotherOfTheSameMapAndKindIsNotRecorded) {
  const struct {
    const char* what;
    int32_t x, y, map, kind;
    bool recorded;
    int16_t qx, qy;
  } cases[] = {
      {"the same 4 x 4 square", 11, 8, 5, 0, false, 2, 2},
      {"(13, 13) is (3, 3): near", 13, 13, 5, 0, false, 3, 3},
      {"(4, 4) is (1, 1): near", 4, 4, 5, 0, false, 1, 1},
      {"(16, 9) is (4, 2): two squares away", 16, 9, 5, 0, true, 4, 2},
      {"(0, 0) is (0, 0): two squares away", 0, 0, 5, 0, true, 0, 0},
      {"(13, 16) is (3, 4)", 13, 16, 5, 0, true, 3, 4},
      {"another kind", 9, 9, 5, 1, true, 2, 2},
      {"another map", 9, 9, 6, 0, true, 2, 2},
      {"negative cells round down", -1, -5, 5, 0, true, -1, -2},
      {"a cell far out stops at the int16 range", 1 << 20, -(1 << 20), 5, 0, true, 32767, -32768},
      {"map -1 is no map", 40, 40, -1, 0, false, 0, 0},
      {"map 512 is no map", 40, 40, 512, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    d_->AddMapMarker(9, 9, 5, 0);
    ASSERT_EQ(d_->markers[0].x, 2);
    ASSERT_EQ(d_->markers[0].y, 2);
    d_->AddMapMarker(c.x, c.y, c.map, c.kind);
    EXPECT_EQ(Recorded(), c.recorded ? 2 : 1);
    if (!c.recorded) continue;
    const MapMarker& m = d_->markers[1];
    EXPECT_EQ(m.map, c.map);
    EXPECT_EQ(m.x, c.qx);
    EXPECT_EQ(m.y, c.qy);
    EXPECT_EQ(m.kind, c.kind);
    // The new marker goes to entry 1, and entry 2 after it must still be free.
    EXPECT_EQ(d_->markers[2].map, -1);
  }
}

TEST_F(MarkerTest, TheRingKeepsTheEntryAfterTheNewestFree) {
  // Ring entries used by far-away points of map 9; the free ones are given.
  auto fill = [this](std::initializer_list<int> freeEntries) {
    // Every entry holds map 9 at x = 100 + (i % 64) × 4 and y = (i / 64) × 4. No entry is near
    // another, and none is near (10, 10), where (40, 40) lands, so nearness never blocks the new
    // point.
    for (int i = 0; i < GameData::kMarkers; ++i)
      d_->markers[i] = {9, static_cast<int16_t>(100 + i % 64 * 4), static_cast<int16_t>(i / 64 * 4), 0};
    for (int i : freeEntries) d_->markers[i].map = -1;
  };
  const struct {
    const char* what;
    std::initializer_list<int> freeEntries;
    int recordedAt;  // -1: nowhere
    int freed;
    int used;  // entries in use afterwards
  } cases[] = {
      {"the lowest free entry, the next freed", {5, 900}, 5, 6, 2046},
      {"the last entry frees entry 0", {2047}, 2047, 0, 2047},
      {"a full ring frees entry 0 and records nothing", {}, -1, 0, 2047},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    fill(c.freeEntries);
    d_->AddMapMarker(40, 40, 9, 0);
    if (c.recordedAt >= 0) {
      EXPECT_EQ(d_->markers[c.recordedAt].map, 9);
      EXPECT_EQ(d_->markers[c.recordedAt].x, 10);
      EXPECT_EQ(d_->markers[c.recordedAt].y, 10);
    }
    EXPECT_EQ(d_->markers[c.freed].map, -1);
    EXPECT_EQ(Recorded(), c.used);
  }
  // After a full ring the next point goes to entry 0 and frees entry 1.
  Fresh();
  fill({});
  // The first call only frees entry 0. The second records there and frees entry 1, so the free
  // entry moves round the ring.
  d_->AddMapMarker(40, 40, 9, 0);
  d_->AddMapMarker(40, 40, 9, 0);
  EXPECT_EQ(d_->markers[0].map, 9);
  EXPECT_EQ(d_->markers[0].x, 10);
  EXPECT_EQ(d_->markers[1].map, -1);
}

// ---- damage floors ----

class FloorTest : public FieldRulesTest {
 protected:
  void Fresh() override {
    FieldRulesTest::Fresh();
    // A value the rule never writes (it writes 0 or 1), so an unwritten flag stays visible.
    fieldMap.wipedOut = 7;  // neither value, to see whether the rule wrote it
  }
  void Member(int m, int character, int32_t hp, int32_t maxHp = 100) {
    int32_t* v = d_->members[m].ints;
    v[PartyMember::kPresent] = 1;
    v[PartyMember::kCharacter] = character;
    v[PartyMember::kHp] = hp;
    v[PartyMember::kMaxHp] = maxHp;
  }
  int32_t Hp(int m) const { return d_->members[m].ints[PartyMember::kHp]; }
  int Fainted(int m) const { return d_->memberStatus[m].bytes[StatusBytes::kFainted]; }
};

// With field ability 2 selected, the ESP level sets the most damage blocked. Level 0 blocks
// nothing above 0, 1 blocks 75, 2 blocks 125, 3 blocks 250, 4 blocks 500, and 5 and above (13, 14,
// 99, kMax) block 999. Negative levels act like 0, and a 0 floor never hurts under the shield.
TEST_F(FloorTest, TheShieldStopsDamageByEspLevel) {
  const struct {
    int32_t level, damage;
    uint8_t hurts;
  } cases[] = {
      {0, 1, 1},      {0, 0, 0},      {1, 75, 0},     {1, 76, 1},    {1, 100, 1},
      {2, 100, 0},    {2, 125, 0},    {2, 126, 1},    {3, 250, 0},   {3, 251, 1},
      {4, 500, 0},    {4, 501, 1},    {5, 999, 0},    {5, 1000, 1},  {13, 999, 0},
      {14, 999, 0},   {99, 1000, 1},  {kMax, 999, 0}, {-3, 1, 1},    {-3, 0, 0},
      {-2147483647 - 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", damage " << c.damage);
    Fresh();
    Member(0, 0, 5000, 5000);
    Member(1, 2, 5000, 5000);
    d_->members[1].ints[PartyMember::kEspLevel] = c.level;
    d_->FieldAbility() = 2;
    // mapHeader.words[2] carries the step's floor damage into ApplyFloorDamage.
    fieldMap.mapHeader.words[2] = c.damage;
    // An argument of 0 only asks whether the floor would hurt and leaves HP alone. An argument of
    // 1 applies the damage; both must return the same answer.
    EXPECT_EQ(d_->ApplyFloorDamage(0), c.hurts);
    EXPECT_EQ(Hp(0), 5000) << "asking deals nothing";
    EXPECT_EQ(d_->ApplyFloorDamage(1), c.hurts);
    EXPECT_EQ(Hp(1), c.hurts ? 5000 - c.damage : 5000);
  }

  // Without the shield selected every floor hurts, even one of 0.
  Fresh();
  Member(0, 2, 50);
  d_->members[0].ints[PartyMember::kEspLevel] = 5;
  // Without the shield selected, every floor returns 1, even one of 0 that takes no HP.
  d_->FieldAbility() = 1;
  fieldMap.mapHeader.words[2] = 0;
  EXPECT_EQ(d_->ApplyFloorDamage(1), 1);
  EXPECT_EQ(Hp(0), 50);

  // The level is the last member of character 2 (present or not), else member 0's.
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> characterLevels;  // members 0..
    uint8_t hurts;
  } whose[] = {
      {"the last of two", {{2, 1}, {0, 0}, {1, 0}, {2, 5}}, 0},
      {"the last of two, reversed", {{2, 5}, {0, 0}, {1, 0}, {2, 1}}, 1},
      {"none: member 0's", {{0, 5}, {1, 0}, {3, 0}}, 0},
      {"none: member 0's low level", {{0, 1}, {1, 5}, {3, 5}}, 1},
  };
  for (const auto& c : whose) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (size_t m = 0; m < c.characterLevels.size(); ++m) {
      Member(static_cast<int>(m), c.characterLevels[m].first, 500);
      d_->members[m].ints[PartyMember::kEspLevel] = c.characterLevels[m].second;
    }
    // Member 3 is made absent, so the first case shows that an absent character 2 still supplies
    // the level, with level 5 blocking 100.
    d_->members[3].ints[PartyMember::kPresent] = 0;
    d_->FieldAbility() = 2;
    fieldMap.mapHeader.words[2] = 100;
    EXPECT_EQ(d_->ApplyFloorDamage(0), c.hurts);
  }
}

TEST_F(FloorTest, MembersFallFromThreeToZeroAndTheLastIsKeptStanding) {
  const struct {
    const char* what;
    std::vector<int32_t> hp;  // members 0..; -1 absent
    std::vector<int> fainted;  // members fainted before the step
    int32_t damage;
    std::vector<int32_t> hpAfter;
    std::vector<int> faintedAfter;
    int wipedOut;  // 7: not written
  } cases[] = {
      {"member 0 is the last to fall", {5, 5, 5, 5}, {}, 10, {1, 0, 0, 0}, {0, 1, 1, 1}, 0},
      {"5 and 1 HP: the flag cleared", {5, 1}, {}, 10, {1, 0}, {0, 1}, 0},
      {"1 and 5 HP: the flag cleared", {1, 5}, {}, 10, {1, 0}, {0, 1}, 0},
      {"everyone at 1 HP: wiped out", {1, -1, 1}, {}, 10, {1, -1, 0}, {0, 0, 1}, 1},
      {"0 HP counts as low", {0, 1}, {}, 10, {1, 0}, {0, 1}, 1},
      {"exactly 0 stays conscious", {10, 10}, {}, 10, {0, 0}, {0, 0}, 7},
      {"a survivor keeps the flag as it was", {50, 5, 5}, {}, 10, {40, 0, 0}, {0, 1, 1}, 7},
      {"fainted and absent members are not hit", {30, 0, -1, 2}, {1}, 10, {20, 0, -1, 0},
       {0, 1, 0, 1}, 7},
      {"the one left standing, behind fainted members", {0, 0, 0, 2}, {0, 1, 2}, 10,
       {0, 0, 0, 1}, {1, 1, 1, 0}, 0},
      {"a huge floor", {5, 5}, {}, kMax, {1, 0}, {0, 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Members not listed, or listed as -1, get HP -1 and stay absent, so any damage dealt to them
    // would show in the HP check.
    for (size_t m = 0; m < c.hp.size(); ++m)
      if (c.hp[m] >= 0) Member(static_cast<int>(m), static_cast<int>(m), c.hp[m]);
    for (size_t m = 0; m < 4; ++m)
      if (m >= c.hp.size() || c.hp[m] < 0) d_->members[m].ints[PartyMember::kHp] = -1;
    for (int m : c.fainted) d_->memberStatus[m].bytes[StatusBytes::kFainted] = 1;
    d_->FieldAbility() = 0;
    fieldMap.mapHeader.words[2] = c.damage;
    // The damage order is member 3 down to member 0, and only present, conscious members are hit.
    // A member falling below 0 ends at 0 and fainted, while exactly 0 stays conscious. If every
    // hit member would fall, the last one reached, the lowest-numbered, is kept at 1 HP. wipedOut
    // is then set to 1 if all of them started at 1 HP or less, else 0; with a survivor it is not
    // written.
    EXPECT_EQ(d_->ApplyFloorDamage(1), 1);
    for (size_t m = 0; m < c.hpAfter.size(); ++m) {
      EXPECT_EQ(Hp(static_cast<int>(m)), c.hpAfter[m]) << "member " << m;
      EXPECT_EQ(Fainted(static_cast<int>(m)), c.faintedAfter[m]) << "member " << m;
    }
    EXPECT_EQ(fieldMap.wipedOut, c.wipedOut);
  }
}

// A negative floor heals up to kMaxHp: 30 + 50 stops at 80, and 80 + 50 stops at 100. HP already
// above the maximum (120) stays as it is, and an INT_MIN heal still ends at 100.
TEST_F(FloorTest, AHealingFloorStopsAtMaxHp) {
  const struct {
    int32_t hp, maxHp, damage, expected;
  } cases[] = {
      {80, 100, -50, 100}, {30, 100, -50, 80},  {120, 100, -50, 120},
      {5, 100, -2147483647 - 1, 100}, {100, 100, -1, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp << " of " << c.maxHp << ", floor " << c.damage);
    Fresh();
    // Member 2 is the only one present, so the heal can only reach this member.
    Member(2, 1, c.hp, c.maxHp);
    d_->FieldAbility() = 0;
    fieldMap.mapHeader.words[2] = c.damage;
    EXPECT_EQ(d_->ApplyFloorDamage(1), 1);
    EXPECT_EQ(Hp(2), c.expected);
  }
}

}  // namespace
