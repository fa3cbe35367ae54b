/*
 * Checks a freshly constructed GameData and its NewGameReset against fixed starting values: text
 * tables, recipes, empty save summaries, the starting party and equipment, and which state a
 * keeping reset preserves. Each test gets its own heap GameData built after the base fixture's
 * setup, so the globals the base restores (event flags, event script, field map) are in place
 * before construction. Later tests drive GiveEquipment, RecomputeStats, Item and Enemy directly.
 * They write only the item rows and equipment slots they need, then read the members' ints and the
 * flag word.
 */
#include <cstring>
#include <vector>

#include "GameDataFixture.h"

namespace {

using P = PartyMember;

// Unlike Load, this fixture never calls LoadDatabase, so item rows stay as the constructor leaves
// them and tests fill in only the rows they need.
class ResetTest : public GameDataTest {
 protected:
  void SetUp() override {
    // The base setup must run first: constructing GameData here rather than in a member
    // initializer keeps it after the globals are reset.
    GameDataTest::SetUp();
    data_ = std::make_unique<GameData>();
  }
  // Ids of slots 0-15 of a member.
  std::vector<int> SlotIds(int member) const {
    // Every slot is collected, used or not, so comparing against a 16-entry vector also proves
    // that slots past the given items stay 0.
    std::vector<int> ids;
    for (const EquipSlot& s : data_->equipment[member]) ids.push_back(s.id);
    return ids;
  }

  // Rebuilt for each test. Tests that need a snapshot copy it whole with make_unique<GameData>(d).
  std::unique_ptr<GameData> data_;
};

// Fixed tables come from the constructor alone. Every recipe yields 1 with all material entries
// -1, and every save summary reads as empty, with slotId -1.
TEST_F(ResetTest, ConstructorSetsNamesWordsRecipesAndEmptySummaries) {
  const GameData& d = *data_;
  const char* names[] = {"みなみ", "しば", "みさ", "あいね"};
  const char* abilities[] = {"ブレイク", "ジャンプ", "シールド", "テレパシ"};
  const char* stats[] = {"こうげき", "ぼうぎょ", "すばやさ", "せいしん"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(d.memberNames[i], names[i]);
    EXPECT_STREQ(d.abilityWords[i], abilities[i]);
    EXPECT_STREQ(d.statWords[i], stats[i]);
  }
  const struct {
    int index;
    const char* name;
  } materials[] = {{0, "やむのみ"},
                   {11, "まくのみ"},
                   {12, "フェノール"},
                   {17, "ダークマター"},
                   {19, "にこちゃん"}};
  for (const auto& m : materials) EXPECT_STREQ(d.materialNames[m.index], m.name) << m.index;
  // ASSERT rather than EXPECT, so the first bad recipe stops the test instead of flooding the
  // output.
  for (int r = 0; r < GameData::kRecipes; ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(d.recipeResults[r], 1);
    for (int8_t m : d.recipeMaterials[r]) ASSERT_EQ(m, -1);
  }
  for (const SlotSummary& s : d.slotSummaries) {
    EXPECT_EQ(s.slotId, -1);
    EXPECT_EQ(s.hp, 0);
    EXPECT_EQ(s.playSeconds, 0);
    EXPECT_EQ(s.placeName[0], 0);
    EXPECT_EQ(s.leaderName[0], 0);
    EXPECT_EQ(s.line[0], 0);
  }
  // A fresh program: markers 512-2047 were never written, so they are zero.
  for (int k = GameData::kFreedMarkers; k < GameData::kMarkers; ++k) {
    const MapMarker& m = d.markers[k];
    ASSERT_TRUE(m.map == 0 && m.x == 0 && m.y == 0 && m.kind == 0) << k;
  }
}

// One row per member: present, character, sprite, HP, PP, then the four base stats. Only member 0
// starts present.
TEST_F(ResetTest, StartingPartyHoldsItsValues) {
  const struct Member {
    int present, character, sprite, hp, pp, attack, defence, speed, spirit;
  } party[] = {
      {1, 0, 34, 72, 43, 6, 3, 5, 4},
      {0, 1, 35, 175, 38, 7, 3, 9, 4},
      {0, 2, 36, 315, 52, 19, 3, 9, 4},
      {0, 3, 37, 198, 93, 8, 4, 11, 19},
  };
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    const Member& e = party[m];
    const int32_t* v = data_->members[m].ints;
    EXPECT_EQ(v[P::kPresent], e.present);
    EXPECT_EQ(v[P::kCharacter], e.character);
    EXPECT_EQ(v[P::kSprite], e.sprite);
    EXPECT_EQ(v[P::kEspLevel], 1);
    EXPECT_EQ(v[P::kHp], e.hp);
    // HP and PP start full: current, maximum and base maximum hold the same value.
    EXPECT_EQ(v[P::kMaxHp], e.hp);
    EXPECT_EQ(v[P::kBaseMaxHp], e.hp);
    EXPECT_EQ(v[P::kPp], e.pp);
    EXPECT_EQ(v[P::kMaxPp], e.pp);
    EXPECT_EQ(v[P::kBaseMaxPp], e.pp);
    const int base[4] = {e.attack, e.defence, e.speed, e.spirit};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(v[P::kBaseAttack + k], base[k]) << k;
      // Without an item table the equipment adds nothing; absent members are not computed.
      EXPECT_EQ(v[P::kAttack + k], e.present ? base[k] : 0) << k;
    }
    // Spot-checks other ints that must start at zero, up to index 127.
    for (int i : {14, 15, 16, 17, 20, 21, 24, 25, 26, 27, 38, 42, 127}) EXPECT_EQ(v[i], 0) << i;
  }
  EXPECT_EQ(data_->cash(), 0);
  EXPECT_EQ(data_->jumpCount(), 0);
  EXPECT_EQ(data_->FieldAbility(), 0);
  // The leader's sprite equals member 0's sprite, 34.
  EXPECT_EQ(data_->leaderSprite(), 34);
  // Teleporting forbidden, and running allowed because member 0 wears item 505.
  EXPECT_EQ(data_->flagWord(), 6);
  // Each material entry's number equals its index. Only materials 0, 1, 2 and 4 start with a count
  // of one.
  for (int k = 0; k < GameData::kMaterials; ++k) {
    EXPECT_EQ(data_->materials[k].number, k);
    EXPECT_EQ(data_->materials[k].count, (k == 0 || k == 1 || k == 2 || k == 4) ? 1 : 0) << k;
  }
  for (const InventoryEntry& e : data_->inventory) ASSERT_TRUE(e.id == 0 && e.value == 0);
  // An empty inventory entry is id 0 with value 0. An empty ESP stock entry uses count -1 instead.
  for (const EspStockEntry& e : data_->espStock) ASSERT_TRUE(e.id == 0 && e.count == -1);
}

TEST_F(ResetTest, StartingEquipmentFillsSlotsInGivingOrder) {
  // Each member's first slot holds 501 plus its index, then the rest in the order given. All later
  // slots stay 0.
  const std::vector<int> expected[4] = {
      {501, 121, 401, 211, 505, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {502, 161, 285, 441, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {503, 133, 242, 340, 421, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {504, 388, 202, 402, 331, 351, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (int m = 0; m < 4; ++m) EXPECT_EQ(SlotIds(m), expected[m]) << "member " << m;
}

// Item rows are written before a second NewGameReset, which hands out the starting equipment again
// and recomputes stats with these bonuses.
TEST_F(ResetTest, EquipmentValuesAndStatsComeFromTheItemTable) {
  ItemRecord* items = data_->items;
  items[121].ints[ItemRecord::kUses] = 60;
  items[121].ints[ItemRecord::kCategory] = 101;
  items[121].ints[ItemRecord::kBonusAttack] = 6;
  items[401].ints[ItemRecord::kUses] = 5;  // an ESP is paid in PP whatever its row says
  items[401].ints[ItemRecord::kCategory] = 301;
  items[401].ints[ItemRecord::kBonusMaxPp] = 10;
  items[211].ints[ItemRecord::kUses] = 50;
  items[211].ints[ItemRecord::kCategory] = 203;
  items[211].ints[ItemRecord::kBonusDefence] = 4;
  items[211].ints[ItemRecord::kBonusMaxHp] = 5;
  items[505].ints[ItemRecord::kUses] = EquipSlot::kUnlimited;
  items[505].ints[ItemRecord::kCategory] = 206;
  items[505].ints[ItemRecord::kBonusSpeed] = -2;
  items[502].ints[ItemRecord::kCategory] = 313;
  items[502].ints[ItemRecord::kBonusMaxHp] = 100;
  data_->NewGameReset(0);

  const struct {
    int slot, id, value;
  } slots[] = {{0, 501, 0}, {1, 121, 60}, {2, 401, -64}, {3, 211, 50}, {4, 505, -32}};
  for (const auto& s : slots) {
    SCOPED_TRACE(s.slot);
    EXPECT_EQ(data_->equipment[0][s.slot].id, s.id);
    EXPECT_EQ(data_->equipment[0][s.slot].value, s.value);
  }
  // Member 1's 502 has category 313 and also stores -64.
  EXPECT_EQ(data_->equipment[1][0].value, -64);
  const int32_t* v = data_->members[0].ints;
  // Maxima add the bonuses: 72 + 5 from item 211, and for PP 43 + 10 from item 401.
  EXPECT_EQ(v[P::kMaxHp], 72 + 5);
  EXPECT_EQ(v[P::kHp], 72) << "HP is never raised to the new maximum";
  EXPECT_EQ(v[P::kMaxPp], 43 + 10);
  EXPECT_EQ(v[P::kPp], 43);
  // Base attack 6 plus 6 from item 121. Speed falls from 5 by 2 because of item 505.
  EXPECT_EQ(v[P::kAttack], 6 + 6);
  EXPECT_EQ(v[P::kDefence], 3 + 4);
  EXPECT_EQ(v[P::kSpeed], 5 - 2);
  EXPECT_EQ(v[P::kSpirit], 4);
  // Member 1 is absent: its bonus is not applied until it joins.
  EXPECT_EQ(data_->members[1].ints[P::kMaxHp], 175);
  EXPECT_EQ(data_->members[1].ints[P::kAttack], 0);
}

TEST_F(ResetTest, KeepingResetKeepsClearCountSeenFlagsJumpPoint32AndHighMarkers) {
  // Both passes reuse the same data_, refilling the state each time. The reset zeroes every
  // counter except the clear count when keeping, and restores flag word 6 and leader sprite 34.
  // Jump points 0-31 and markers 0-511 are freed, while point 32 and markers from 512 survive
  // either way.
  for (int32_t keep : {1, 0}) {
    SCOPED_TRACE(keep);
    GameData& d = *data_;
    for (int i = 0; i < GameData::kCounters; ++i) d.counters[i] = 1000 + i;
    d.fruitDeadlines[3] = 9;
    d.inventory[60] = {7, 3};
    d.espStock[200] = {8, 2};
    d.materials[5] = {5, 9};
    d.memberStatus[2].bytes[StatusBytes::kPoisoned] = 1;
    d.equipment[3][15] = {9, 9};
    d.jumpPoints[0] = {4, 5, 6, {'a'}};
    d.jumpPoints[31] = {4, 5, 6, {'b'}};
    d.jumpPoints[32] = {12, 34, 56, {'c', 'd'}};
    d.markers[0] = {1, 2, 3, 1};
    d.markers[511] = {1, 2, 3, 1};
    d.markers[512] = {7, 8, 9, 1};
    d.markers[2047] = {10, 11, 12, 0};
    // 28799 and 28800 bracket the split: flags below it are always cleared, and flags from it up
    // are kept only when keep is 1.
    for (int32_t n : {5, 299, 28799, 28800, 32767}) eventFlags.Set(n, 1);

    d.NewGameReset(keep);

    for (int i = 0; i < GameData::kCounters; ++i) {
      int32_t expected = 0;
      // The clear count is the only counter whose old value survives, and only when keeping.
      if (i == GameData::kClearCount && keep) expected = 1000 + i;
      if (i == GameData::kFlagWord) expected = 6;
      if (i == GameData::kLeaderSprite) expected = 34;
      ASSERT_EQ(d.counters[i], expected) << i;
    }
    EXPECT_EQ(d.fruitDeadlines[3], 0);
    EXPECT_EQ(d.inventory[60].id, 0);
    EXPECT_EQ(d.espStock[200].id, 0);
    EXPECT_EQ(d.espStock[200].count, -1);
    EXPECT_EQ(d.materials[5].count, 0);
    EXPECT_EQ(d.memberStatus[2].bytes[StatusBytes::kPoisoned], 0);
    EXPECT_EQ(d.equipment[3][15].id, 0);
    for (int p : {0, 31}) {
      EXPECT_EQ(d.jumpPoints[p].map, -1);
      EXPECT_EQ(d.jumpPoints[p].x, -1);
      EXPECT_EQ(d.jumpPoints[p].y, -1);
      for (char c : d.jumpPoints[p].name) ASSERT_EQ(c, 0);
    }
    EXPECT_EQ(d.jumpPoints[32].map, 12);
    EXPECT_EQ(d.jumpPoints[32].x, 34);
    EXPECT_EQ(d.jumpPoints[32].y, 56);
    EXPECT_STREQ(d.jumpPoints[32].name, "cd");
    // Freed markers keep their kind.
    for (int k : {0, 511}) {
      EXPECT_EQ(d.markers[k].map, -1);
      EXPECT_EQ(d.markers[k].x, -1);
      EXPECT_EQ(d.markers[k].y, -1);
      EXPECT_EQ(d.markers[k].kind, 1);
    }
    EXPECT_EQ(d.markers[512].map, 7);
    EXPECT_EQ(d.markers[512].y, 9);
    EXPECT_EQ(d.markers[2047].x, 11);
    EXPECT_EQ(eventFlags.Test(5), 0);
    EXPECT_EQ(eventFlags.Test(299), 0);
    EXPECT_EQ(eventFlags.Test(28799), 0);
    EXPECT_EQ(eventFlags.Test(28800), keep ? 1 : 0);
    EXPECT_EQ(eventFlags.Test(32767), keep ? 1 : 0);
  }
}

// Even a keeping reset ends the event and clears all three file names. Writing byte 255 of the
// tileset name proves the whole 256 bytes are cleared, not just the first.
TEST_F(ResetTest, ResetEndsTheRunningEventAndForgetsTheLoadedFiles) {
  eventScript.running = 1;
  std::strcpy(fieldMap.loadedMapFile, "town.map");
  std::strcpy(fieldMap.loadedTileDefFile, "town.tdf");
  fieldMap.loadedTilesetFile[255] = 'x';
  data_->NewGameReset(1);
  EXPECT_EQ(eventScript.running, 0);
  for (const char* name :
       {fieldMap.loadedMapFile, fieldMap.loadedTileDefFile, fieldMap.loadedTilesetFile})
    for (int i = 0; i < 256; ++i) ASSERT_EQ(name[i], 0) << i;
}

// GiveEquipment takes the first slot with id 0 and copies the item's kUses as the value (3 here).
// With slots 0 and 2 taken, item 7 lands in 1 and item 8 in 3. The loop then fills slot 4 up to
// the last used slot.
TEST_F(ResetTest, GiveEquipmentTakesTheFirstEmptySlotUpTo10) {
  GameData& d = *data_;
  d.items[7].ints[ItemRecord::kUses] = 3;
  for (EquipSlot& s : d.equipment[2]) s = {};
  d.equipment[2][0] = {100, 1};
  d.equipment[2][2] = {101, 1};
  d.GiveEquipment(2, 7);
  EXPECT_EQ(d.equipment[2][1].id, 7);
  EXPECT_EQ(d.equipment[2][1].value, 3);
  d.GiveEquipment(2, 8);
  EXPECT_EQ(d.equipment[2][3].id, 8);
  for (int s = 4; s < GameData::kUsedEquipSlots; ++s) d.GiveEquipment(2, 9);
  EXPECT_EQ(d.equipment[2][10].id, 9);
  d.GiveEquipment(2, 10);  // slots 0-10 are taken; 11-15 are never used
  for (int s = GameData::kUsedEquipSlots; s < GameData::kEquipSlots; ++s)
    EXPECT_EQ(d.equipment[2][s].id, 0) << s;

  // Members and items outside their ranges change nothing.
  for (EquipSlot& s : d.equipment[1]) s = {};
  // A full copy of GameData lets memcmp show that out-of-range members (-1, 4) and items (-1, 780,
  // 100000) change no equipment at all.
  auto before = std::make_unique<GameData>(d);
  for (auto [member, item] : {std::pair{-1, 5}, {4, 5}, {1, -1}, {1, 780}, {1, 100000}})
    d.GiveEquipment(member, item);
  EXPECT_EQ(std::memcmp(d.equipment, before->equipment, sizeof(d.equipment)), 0);
}

// Maxima are base plus bonuses, and current HP and PP are only lowered to fit. Member 0's HP 100
// becomes 80 (100 - 20), and its PP 50 becomes 42 (40 + 2). Member 1's HP 50 under a maximum of
// 120 is not raised.
TEST_F(ResetTest, RecomputeStatsLowersHpAndPpAndSetsTheRunningBit) {
  GameData& d = *data_;
  // Clears every slot so that only the items placed below add bonuses.
  for (auto& member : d.equipment)
    for (EquipSlot& s : member) s = {};
  d.items[60].ints[ItemRecord::kBonusMaxHp] = -20;
  d.items[60].ints[ItemRecord::kBonusMaxPp] = 2;
  d.members[1].ints[P::kPresent] = 1;
  d.members[0].ints[P::kHp] = 100;
  d.members[0].ints[P::kBaseMaxHp] = 100;
  d.members[0].ints[P::kPp] = 50;
  d.members[0].ints[P::kBaseMaxPp] = 40;
  d.equipment[0][10] = {60, 1};
  d.members[1].ints[P::kHp] = 50;
  d.members[1].ints[P::kBaseMaxHp] = 120;
  d.members[2].ints[P::kHp] = 999;  // absent: left untouched
  d.equipment[2][0] = {GameData::kRunningItem, 1};
  // All four bits are set beforehand. Only bit 4 drops, because the running item is held by an
  // absent member.
  d.flagWord() = 1 | 2 | 4 | 8;
  d.RecomputeStats();
  EXPECT_EQ(d.members[0].ints[P::kMaxHp], 80);
  EXPECT_EQ(d.members[0].ints[P::kHp], 80);
  EXPECT_EQ(d.members[0].ints[P::kMaxPp], 42);
  EXPECT_EQ(d.members[0].ints[P::kPp], 42);
  EXPECT_EQ(d.members[1].ints[P::kHp], 50);
  EXPECT_EQ(d.members[1].ints[P::kMaxHp], 120);
  EXPECT_EQ(d.members[2].ints[P::kHp], 999);
  EXPECT_EQ(d.flagWord(), 1 | 2 | 8) << "an absent member's item 505 does not allow running";

  // Each case places one item, zeroes the flag word and recomputes. Bit 4 is set only when a
  // present member holds the running item or ability in slots 0-10. The slot is then emptied so
  // cases don't stack; member 2 still holds 505 but is absent.
  const struct {
    int member, slot, item;
    int32_t flagWord;
  } cases[] = {
      {1, 10, GameData::kRunningAbility, 4},
      {0, 0, GameData::kRunningItem, 4},
      {1, 11, GameData::kRunningItem, 0},  // slots above 10 do not count
      {0, 3, 504, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    d.equipment[c.member][c.slot] = {static_cast<int16_t>(c.item), 1};
    d.flagWord() = 0;
    d.RecomputeStats();
    EXPECT_EQ(d.flagWord(), c.flagWord);
    d.equipment[c.member][c.slot] = {};
  }
}

// Two copies of item 61 would overflow 32 bits. The sums saturate at INT32_MAX and INT32_MIN
// instead of wrapping.
TEST_F(ResetTest, BonusSumsStopAtTheIntRange) {
  GameData& d = *data_;
  d.items[61].ints[ItemRecord::kBonusMaxHp] = INT32_MAX;
  d.items[61].ints[ItemRecord::kBonusAttack] = INT32_MIN;
  d.equipment[0][5] = {61, 1};
  d.equipment[0][6] = {61, 1};
  d.RecomputeStats();
  EXPECT_EQ(d.members[0].ints[P::kMaxHp], INT32_MAX);
  EXPECT_EQ(d.members[0].ints[P::kAttack], INT32_MIN);
}

// Addresses are compared, so these lookups must return row 0 itself for ids outside 0-779 (items)
// and 0-799 (enemies).
TEST_F(ResetTest, ItemAndEnemyRowsOutsideTheTablesReadRowZero) {
  const GameData& d = *data_;
  for (int32_t id : {-1, 780, 799, 800, INT32_MIN, INT32_MAX})
    EXPECT_EQ(&d.Item(id), &d.items[0]) << id;
  for (int32_t id : {0, 1, 779}) EXPECT_EQ(&d.Item(id), &d.items[id]) << id;
  for (int32_t id : {-1, 800, INT32_MAX}) EXPECT_EQ(&d.Enemy(id), &d.enemies[0]) << id;
  for (int32_t id : {0, 799}) EXPECT_EQ(&d.Enemy(id), &d.enemies[id]) << id;
}

// Slot ids -5 and 30000 both read row 0, so its attack bonus counts once per slot: 6 + 2. The
// starting items' rows add nothing.
TEST_F(ResetTest, ItemIdsFromASaveAreReadThroughRowZero) {
  GameData& d = *data_;
  d.items[0].ints[ItemRecord::kBonusAttack] = 1;
  d.equipment[0][7] = {-5, 1};
  d.equipment[0][8] = {30000, 1};
  d.RecomputeStats();
  EXPECT_EQ(d.members[0].ints[P::kAttack], 6 + 2);
}

}  // namespace
