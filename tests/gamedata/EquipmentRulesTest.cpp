// Equipping from the inventory and the ESP stock, unequipping, the clean-up of used-up
// items, uses left by PP, ID cards and the exchanges: each rule as a table of cases on a
// hand-made item table.
#include <functional>

#include "RulesFixture.h"

namespace {

// Item ids for the hand-made table. The number after each id is the category that Fresh gives it
// through Define. So kRing and kCharm share one category, and kFullBody and kRobe share another.
enum : int16_t {
  kHelmet = 10,    // 201
  kGloves = 11,    // 202
  kFullBody = 12,  // 205
  kRing = 13,      // 206
  kCharm = 14,     // 206
  kBat = 15,       // 101
  kRobe = 16,      // 205
  kBoots = 17,     // 204, the last kind full-body armour covers
  kEsp = 20,       // 301
  kOwn = 21,       // 313
  kEsp2 = 22,      // 302
};

// Notice texts for ExpectNotice. Each case below names the one its refusal must draw, or nullptr
// for a silent result.
const char* const kOtherItem = "べつの＿アイテムを＿はずさないと＿そうびできません。";
const char* const kWholeBody = "ぜんしんぼうぐなので＿ほかの＿ぼうぐを＿はずしてください。";
const char* const kInventoryFull = "アイテムが＿いっぱいで＿はずせません。";
const char* const kOwnAbility = "だいじな＿のうりょくなので＿はずすことは＿できません!";

class EquipmentRulesTest : public RulesTest {
 protected:
  // Rebuilds the item table before each case. Member 0 gets base attack 6, base defence 2 and 50
  // of 50 HP. The unequip case relies on this: after the bat (bonus attack 4) comes off, it
  // expects attack to be back at 6.
  void Fresh() override {
    RulesTest::Fresh();
    Define(kHelmet, 201).ints[ItemRecord::kBonusDefence] = 3;
    Define(kGloves, 202);
    Define(kFullBody, 205);
    Define(kRing, 206);
    Define(kCharm, 206);
    Define(kBat, 101).ints[ItemRecord::kBonusAttack] = 4;
    Define(kRobe, 205);
    Define(kBoots, 204);
    Define(kEsp, 301);
    Define(kOwn, 313);
    Define(kEsp2, 302);
    int32_t* v = d_->members[0].ints;
    v[PartyMember::kBaseAttack] = 6;
    v[PartyMember::kBaseDefence] = 2;
    v[PartyMember::kBaseMaxHp] = v[PartyMember::kHp] = 50;
  }
  // Puts gloves in every used inventory entry, so an unequipped item finds no free place. Entries
  // from kUsedInventory on are left as Fresh made them.
  void FillInventory() {
    for (int e = 0; e < GameData::kUsedInventory; ++e) d_->inventory[e] = {kGloves, 5};
  }
  // What the refusals promise to leave alone.
  struct Snapshot {
    // Raw bytes of equipment, inventory, ESP stock and members, appended in that order. Two
    // snapshots are equal only if all four arrays match byte for byte. That is how a refusal is
    // shown to change nothing the rules own.
    std::vector<uint8_t> bytes;
    explicit Snapshot(const GameData& d) {
      Add(d.equipment, sizeof(d.equipment));
      Add(d.inventory, sizeof(d.inventory));
      Add(d.espStock, sizeof(d.espStock));
      Add(d.members, sizeof(d.members));
    }
    void Add(const void* p, size_t n) {
      const uint8_t* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    }
    // The defaulted comparison compares the byte vectors, so one differing byte anywhere in the
    // four arrays makes snapshots unequal.
    bool operator==(const Snapshot&) const = default;
  };
  // The notice (or none) and the sound that goes with it.
  void ExpectNotice(const char* notice) {
    // With a notice, the drawn text must be exactly Shown(notice) and a beep must have sounded.
    // With nullptr, nothing may be drawn and no beep may sound; the silent refusals below depend
    // on this branch.
    if (notice) {
      EXPECT_EQ(Drawn(), Shown(notice));
      EXPECT_TRUE(Beeped());
    } else {
      EXPECT_TRUE(Drawn().empty());
      EXPECT_FALSE(Beeped());
    }
  }
};

// The fields are: member 0's pre-worn (slot, item) pairs, the inventory item to equip, the target
// slot, the expected return and the notice. The loop treats a result of 1 as a refusal and a
// result of 0 as a completed swap.
struct EquipCase {
  const char* what;
  std::vector<std::pair<int, int16_t>> worn;  // slot, item
  int16_t item;
  int slot;
  int result;
  const char* notice;
};

TEST_F(EquipmentRulesTest, EquipFromInventoryKeepsOneItemOfEachArmourKind) {
  const EquipCase cases[] = {
      {"full-body armour over a helmet", {{1, kHelmet}}, kFullBody, 2, 1, kWholeBody},
      {"full-body armour over gloves", {{0, kGloves}}, kFullBody, 3, 1, kWholeBody},
      {"full-body armour over leg armour", {{2, kBoots}}, kFullBody, 3, 1, kWholeBody},
      {"leg armour under full-body armour", {{2, kFullBody}}, kBoots, 3, 1, kOtherItem},
      {"leg armour beside gloves", {{0, kGloves}}, kBoots, 3, 0, nullptr},
      {"a helmet under full-body armour", {{1, kFullBody}}, kHelmet, 2, 1, kOtherItem},
      {"full-body armour into the helmet's own slot", {{1, kHelmet}}, kFullBody, 1, 0, nullptr},
      {"a second full-body armour", {{1, kFullBody}}, kRobe, 2, 1, kOtherItem},
      {"a second accessory", {{4, kRing}}, kCharm, 5, 1, kOtherItem},
      {"an accessory in place of the other", {{4, kRing}}, kCharm, 4, 0, nullptr},
      {"gloves beside a helmet", {{1, kHelmet}}, kGloves, 2, 0, nullptr},
      {"a helmet in slot 11 is not worn", {{11, kHelmet}}, kHelmet, 0, 0, nullptr},
      {"a bat into an ESP's slot", {{3, kEsp}}, kBat, 3, 0, nullptr},
      {"a bat into the slot of a member's own ability", {{3, kOwn}}, kBat, 3, 1, kOwnAbility},
  };
  for (const EquipCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (auto [slot, item] : c.worn)
      d_->equipment[0][slot] = {item, static_cast<int16_t>(d_->items[item].ints[ItemRecord::kCategory] > 300 ? -64 : 40)};
    // The item to equip always sits in inventory entry 7 with value 33. A success must move
    // exactly this pair into the slot.
    d_->inventory[7] = {c.item, 33};
    // Keeps the target slot's old pair so the checks below can find where the rule puts it. An
    // empty slot gives {0, 0}, which then lands in entry 7.
    const EquipSlot before = d_->equipment[0][c.slot];
    const Snapshot snapshot(*d_);
    Watch();
    EXPECT_EQ(d_->EquipFromInventory(0, c.slot, 7), c.result);
    ExpectNotice(c.notice);
    if (c.result == 1) {
      // For a refusal, a byte-for-byte match of all four arrays is required, not just the target
      // slot.
      EXPECT_TRUE(Snapshot(*d_) == snapshot) << "a refusal changes nothing";
      continue;
    }
    EXPECT_EQ(d_->equipment[0][c.slot].id, c.item);
    EXPECT_EQ(d_->equipment[0][c.slot].value, 33);
    // A replaced kEsp does not go back to the inventory. Entry 7 ends up empty and the ESP appears
    // in stock entry 0 with count 1. Any other old content, even an empty pair, takes the new
    // item's place in entry 7.
    if (before.id == kEsp) {
      EXPECT_EQ(d_->inventory[7].id, 0) << "the ESP goes to the stock, not the inventory";
      EXPECT_EQ(d_->espStock[0].id, kEsp);
      EXPECT_EQ(d_->espStock[0].count, 1);
    } else {
      EXPECT_EQ(d_->inventory[7].id, before.id);
      EXPECT_EQ(d_->inventory[7].value, before.value);
    }
  }
}

// Shared by the unequip and ESP-stock tests. slot is what the target slot holds before the call.
// setup runs after the slot is filled, and check runs only on a success that is not an empty slot.
struct UnequipCase {
  const char* what;
  EquipSlot slot;
  std::function<void(GameData&)> setup;
  int result;
  const char* notice;
  std::function<void(const GameData&)> check;
};

TEST_F(EquipmentRulesTest, UnequipSendsItemsToTheInventoryAndEspToTheStock) {
  auto full = [this](GameData&) { FillInventory(); };
  const UnequipCase cases[] = {
      {"an empty slot", {0, 0}, nullptr, 0, nullptr, nullptr},
      {"a bat into the first free entry", {kBat, 17},
       [](GameData& d) {
         // Entries 0-4 and 6 are taken and 5 is free. The bat must therefore go to the lowest free
         // entry, 5, not after the last used one.
         for (int e : {0, 1, 2, 3, 4, 6}) d.inventory[e] = {kGloves, 1};
       },
       0, nullptr,
       [](const GameData& d) {
         EXPECT_EQ(d.inventory[5].id, kBat);
         EXPECT_EQ(d.inventory[5].value, 17);
         // RecomputeStats before the call counted the bat's +4 as 10. Attack back at base 6 shows
         // that Unequip recomputes stats itself.
         EXPECT_EQ(d.members[0].ints[PartyMember::kAttack], 6) << "stats recomputed";
       }},
      {"a bat into a full inventory (entries 64 on do not count)", {kBat, 17}, full, 1,
       kInventoryFull, nullptr},
      {"an ESP with the inventory full goes to a new stock entry", {kEsp, -64},
       [this](GameData& d) {
         // Stock entry 0 already holds kEsp2 with count 2. The returning kEsp, unaffected by the
         // full inventory, takes the next entry, 1, and entry 0's count stays 2.
         FillInventory();
         d.espStock[0] = {kEsp2, 2};
       },
       0, nullptr,
       [](const GameData& d) {
         EXPECT_EQ(d.espStock[1].id, kEsp);
         EXPECT_EQ(d.espStock[1].count, 1);
         EXPECT_EQ(d.espStock[0].count, 2);
       }},
      {"an ESP back onto its entry at count 0", {kEsp, -64},
       [](GameData& d) {
         // A kEsp entry already sits at 3 with count 0. It is reused (count 0 → 1) rather than a
         // new entry being opened at 1. Entry 1 stays id 0, count -1, which is how the checks here
         // and in the swap test read an unused entry.
         d.espStock[0] = {kEsp2, 1};
         d.espStock[3] = {kEsp, 0};
       },
       0, nullptr,
       [](const GameData& d) {
         EXPECT_EQ(d.espStock[3].count, 1);
         EXPECT_EQ(d.espStock[1].id, 0) << "no second entry";
         EXPECT_EQ(d.espStock[1].count, -1);
       }},
      {"an ESP onto its entry at count 2", {kEsp, -64},
       [](GameData& d) { d.espStock[9] = {kEsp, 2}; }, 0, nullptr,
       [](const GameData& d) { EXPECT_EQ(d.espStock[9].count, 3); }},
      {"an ESP with a full stock", {kEsp, -64},
       [](GameData& d) {
         // Every stock entry holds kEsp2, so kEsp has no entry to return to. The call is refused
         // silently and nothing changes.
         for (EspStockEntry& e : d.espStock) e = {kEsp2, 1};
       },
       1, nullptr, nullptr},
      {"a member's own ability", {kOwn, -64}, nullptr, 1, kOwnAbility, nullptr},
  };
  for (const UnequipCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    d_->equipment[0][6] = c.slot;
    if (c.setup) c.setup(*d_);
    // Brings the stats in line with the worn item before the snapshot. The snapshot then holds
    // current stats, and the bat case's attack of 6 can only come from Unequip's own recompute.
    d_->RecomputeStats();
    const Snapshot snapshot(*d_);
    Watch();
    EXPECT_EQ(d_->Unequip(0, 6), c.result);
    ExpectNotice(c.notice);
    // An empty slot returns 0 but must also leave every byte alone, so it shares the refusal
    // check.
    if (c.result == 1 || c.slot.id == 0) {
      EXPECT_TRUE(Snapshot(*d_) == snapshot);
      continue;
    }
    EXPECT_EQ(d_->equipment[0][6].id, 0);
    EXPECT_EQ(d_->equipment[0][6].value, 0);
    if (c.check) c.check(*d_);
  }
}

// EquipFromEspStock(0, 2, 5) first takes off whatever slot 2 holds, by the unequip rules, then
// puts one copy of stock entry 5 into it.
TEST_F(EquipmentRulesTest, EquipFromEspStockTakesOneCopy) {
  const UnequipCase cases[] = {
      {"count 2 leaves 1", {0, 0}, [](GameData& d) { d.espStock[5] = {kEsp, 2}; }, 0, nullptr,
       [](const GameData& d) { EXPECT_EQ(d.espStock[5].count, 1); }},
      {"count 1 leaves the entry at 0", {0, 0}, [](GameData& d) { d.espStock[5] = {kEsp, 1}; },
       0, nullptr,
       [](const GameData& d) {
         // A count of 1 drops to 0 while the entry keeps its id, so the entry is not freed.
         EXPECT_EQ(d.espStock[5].id, kEsp);
         EXPECT_EQ(d.espStock[5].count, 0);
       }},
      {"another ESP goes back to the stock", {kEsp2, -64},
       [](GameData& d) { d.espStock[5] = {kEsp, 1}; }, 0, nullptr,
       [](const GameData& d) {
         // The old kEsp2 opens a new stock entry at 0 with count 1. Meanwhile entry 5 drops from 1
         // to 0.
         EXPECT_EQ(d.espStock[5].count, 0);
         EXPECT_EQ(d.espStock[0].id, kEsp2);
         EXPECT_EQ(d.espStock[0].count, 1);
       }},
      {"a bat goes back to the inventory", {kBat, 9},
       [](GameData& d) { d.espStock[5] = {kEsp, 1}; }, 0, nullptr,
       [](const GameData& d) {
         // The old bat goes to inventory entry 0, the lowest free one, with its value 9.
         EXPECT_EQ(d.inventory[0].id, kBat);
         EXPECT_EQ(d.inventory[0].value, 9);
       }},
      {"count 0 is refused without a word", {0, 0},
       [](GameData& d) { d.espStock[5] = {kEsp, 0}; }, 1, nullptr, nullptr},
      {"an empty stock entry is refused", {0, 0}, nullptr, 1, nullptr, nullptr},
      {"a bat that cannot go to the full inventory", {kBat, 9},
       [this](GameData& d) {
         // The bat cannot leave a full inventory, so the whole call is refused: entry 5's count
         // stays 1 and slot 2 keeps the bat.
         FillInventory();
         d.espStock[5] = {kEsp, 1};
       },
       1, kInventoryFull, nullptr},
      {"a member's own ability stays", {kOwn, -64},
       [](GameData& d) { d.espStock[5] = {kEsp, 1}; }, 1, kOwnAbility, nullptr},
  };
  for (const UnequipCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    d_->equipment[0][2] = c.slot;
    if (c.setup) c.setup(*d_);
    const Snapshot snapshot(*d_);
    Watch();
    EXPECT_EQ(d_->EquipFromEspStock(0, 2, 5), c.result);
    ExpectNotice(c.notice);
    if (c.result == 1) {
      EXPECT_TRUE(Snapshot(*d_) == snapshot);
      continue;
    }
    // On success the slot always holds kEsp with value EquipSlot::kPaidByPp, whatever count the
    // entry had.
    EXPECT_EQ(d_->equipment[0][2].id, kEsp);
    EXPECT_EQ(d_->equipment[0][2].value, EquipSlot::kPaidByPp);
    if (c.check) c.check(*d_);
  }
}

// Unlike the table's refusals, this one leaves changes behind. The old kEsp2 is taken off into
// stock entry 0 before the count of 0 at entry 5 refuses the equip, so slot 2 stays empty.
TEST_F(EquipmentRulesTest, RefusedEspEquipKeepsTheOldEspInTheStock) {
  d_->equipment[0][2] = {kEsp2, -64};
  d_->espStock[5] = {kEsp, 0};
  Watch();
  EXPECT_EQ(d_->EquipFromEspStock(0, 2, 5), 1);
  ExpectNotice(nullptr);
  EXPECT_EQ(d_->equipment[0][2].id, 0) << "the slot stays as the unequip left it";
  EXPECT_EQ(d_->espStock[0].id, kEsp2);
  EXPECT_EQ(d_->espStock[0].count, 1);
  EXPECT_EQ(d_->espStock[5].count, 0);
}

// The table pins the edges. At value 0, categories 0, 10, 49 and 112 are cleared, while 50, 111,
// 201 and 301 are kept. Any nonzero value, such as 1 or -32, keeps the item.
TEST_F(EquipmentRulesTest, RemoveUsedUpItemsClearsConsumablesAndFirearmsAtZero) {
  const struct {
    int category;
    int16_t value;
    bool removed;
  } cases[] = {
      {10, 0, true},  {49, 0, true},     {112, 0, true},  {0, 0, true},   {10, 1, false},
      {50, 0, false}, {112, -32, false}, {111, 0, false}, {201, 0, false}, {301, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category) + " value " + std::to_string(c.value));
    Fresh();
    // Id 30 is defined with the case's category. It is placed in entry 63 (the last used entry),
    // entry 64 (outside the used range) and member 2's slot 13.
    Define(30, c.category);
    d_->inventory[63] = {30, c.value};
    d_->inventory[64] = {30, c.value};
    d_->equipment[2][13] = {30, c.value};
    d_->RemoveUsedUpItems();
    const int16_t expected = c.removed ? 0 : 30;
    EXPECT_EQ(d_->inventory[63].id, expected);
    EXPECT_EQ(d_->equipment[2][13].id, expected) << "all 16 slots of every member";
    EXPECT_EQ(d_->inventory[64].id, 30) << "entries from 64 on are only kept";
    // Clearing sets only the id to 0; the value stays as it was.
    EXPECT_EQ(d_->inventory[63].value, c.value);
  }
}

// The expected values follow these rules: uses are PP / cost rounded down and capped at 99 (20 / 7
// = 2, 250 / 2 = 125 → 99). A cost of 0 or below gives -1. Id 466 or effect kind 19 caps the
// result at 1, and less PP than the cost gives 0.
TEST_F(EquipmentRulesTest, UsesLeftByPp) {
  const struct {
    const char* what;
    int16_t id;
    int pp, cost, effectKind, expected;
  } cases[] = {
      {"250 / 2 is capped at 99", 30, 250, 2, 0, 99},
      {"198 / 2 is exactly 99", 30, 198, 2, 0, 99},
      {"20 / 7 rounds down", 30, 20, 7, 0, 2},
      {"no PP cost", 30, 250, 0, 0, -1},
      {"a negative PP cost", 30, 250, -3, 0, -1},
      {"item 466 at most once", 466, 50, 10, 0, 1},
      {"effect kind 19 at most once", 30, 500, 2, 19, 1},
      {"item 466 without the PP stays 0", 466, 5, 10, 0, 0},
      {"less PP than the cost", 30, 9, 10, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No Fresh runs between these cases. The row is redefined here and reset at the end of each
    // pass, so no case leaves its cost or effect kind in the table.
    ItemRecord& row = Define(c.id, 301);
    row.ints[ItemRecord::kPpCost] = c.cost;
    row.ints[ItemRecord::kEffectKind] = c.effectKind;
    // The ESP sits in member 1's slot 4, the same member and slot passed to UsesLeftByPp.
    d_->equipment[1][4] = {c.id, -64};
    EXPECT_EQ(d_->UsesLeftByPp(1, c.pp, 4), c.expected);
    row = ItemRecord{};
  }
}

TEST_F(EquipmentRulesTest, IdCardsAreBitsZeroToSix) {
  // Numbers outside 0-6 set nothing. Giving card 6 twice sets the same bit, so cards 0 and 6 make
  // 0x01 + 0x40 = 0x41.
  for (int n : {-1, 7, 31, 32}) d_->GiveIdCard(n);
  EXPECT_EQ(d_->idCards(), 0);
  d_->GiveIdCard(0);
  d_->GiveIdCard(6);
  d_->GiveIdCard(6);
  EXPECT_EQ(d_->idCards(), 0x41);
  for (int n = 0; n < 7; ++n) EXPECT_EQ(d_->HasIdCard(n), n == 0 || n == 6 ? 1 : 0) << n;
  // With every bit set, -1, 7 and 31 still read 0, so HasIdCard looks only at bits 0-6.
  d_->idCards() = -1;
  for (int n : {-1, 7, 31}) EXPECT_EQ(d_->HasIdCard(n), 0) << n;
}

TEST_F(EquipmentRulesTest, SwapsExchangeWholePairs) {
  GameData& d = *d_;
  d.equipment[1][0] = {kBat, 3};
  d.equipment[1][10] = {kHelmet, 8};
  // Slots 0 and 10 trade both id and value.
  d.SwapEquipmentSlots(1, 0, 10);
  EXPECT_EQ(d.equipment[1][0].id, kHelmet);
  EXPECT_EQ(d.equipment[1][0].value, 8);
  EXPECT_EQ(d.equipment[1][10].id, kBat);
  d.SwapEquipmentSlots(1, 0, 11);  // slot 11 is not a rule slot
  EXPECT_EQ(d.equipment[1][0].id, kHelmet);

  d.espStock[0] = {kEsp, 2};
  // Entry 255 is accepted as a swap partner. Entry 0 then holds what 255 held: an unused entry
  // with count -1.
  d.SwapEspStockEntries(0, 255);
  EXPECT_EQ(d.espStock[255].id, kEsp);
  EXPECT_EQ(d.espStock[0].count, -1);

  d.members[0].ints[PartyMember::kCharacter] = 0;
  d.members[1].ints[PartyMember::kCharacter] = 1;
  // The poisoned status byte must travel with member 1 when members 0 and 1 swap.
  d.memberStatus[1].bytes[StatusBytes::kPoisoned] = 1;
  const std::string name0 = d.memberNames[0];
  // The pairs (0, 0), (0, 4) and (-1, 1) must all leave the members unchanged.
  for (auto [a, b] : {std::pair{0, 0}, {0, 4}, {-1, 1}}) d.SwapMembers(a, b);
  EXPECT_EQ(d.members[0].ints[PartyMember::kCharacter], 0) << "nothing for a = b or outside 0-3";
  d.SwapMembers(0, 1);
  EXPECT_EQ(d.members[0].ints[PartyMember::kCharacter], 1);
  EXPECT_EQ(d.memberStatus[0].bytes[StatusBytes::kPoisoned], 1);
  // Equipment rows swap with the members. Member 1's helmet from the first swap is now member 0's
  // slot 0.
  EXPECT_EQ(d.equipment[0][0].id, kHelmet);
  EXPECT_EQ(d.memberNames[0], name0) << "names follow the character index";
}

}  // namespace
