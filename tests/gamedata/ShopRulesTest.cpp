// Buying, selling, repair, concoction, the ESP stock's intake, the possession and seen flags
// and the JUMP points: each rule as a table of cases on a hand-made item table, with the
// notices and sounds the player gets.
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "RulesFixture.h"
#include "gamedata/TableParser.h"

namespace {

// Table-driven tests of the shop and item rules on a GameData prepared by the fixture: buying,
// selling, repair costs, concoction, ESP stock intake, possession and catalog-seen flags, and jump
// points. Each case calls Fresh() to rebuild a small item table, applies its own setup, snapshots
// the holdings and calls Watch() to forget earlier notices, beeps and pay sounds. It then runs the
// rule and checks the result, the notice drawn, the beep, whether the pay sound started and what
// changed. SetUp writes and loads a pay sound into effect-bank slot 16, so Paid() reports whether
// a rule charged or paid money.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Item ids used by the cases; Fresh() defines 30, 31, 50 and 51 with the category numbers shown
// beside them, while 40 and 60 are only placed as ids.
enum : int16_t {
  kPotion = 30,    // 1
  kSword = 31,     // 101
  kGun = 40,       // 112
  kEsp = 50,       // 301
  kBorder = 51,    // 300
  kBuckler = 60,   // 151
};

// The refusal notices compared against the drawn glyphs by ExpectNotice; the cases only tell them
// apart, they are not interpreted here.
const char* const kJustLooking = "みるだけなら＿タダですからね。";
const char* const kWrongDigits = "おきゃくさま、ケタを＿まちがえてますよ。";
const char* const kShort = "それでは＿たりないようですよ。";
const char* const kBagFull = "アイテムが＿いっぱいですよ。";
const char* const kCannotCarry = "これいじょう_アイテムを_もてませんぜ。";

// Fixture for the shop rules: adds the pay sound, the shared item rows and helpers that fill the
// inventory or ESP stock and snapshot the holdings.
class ShopRulesTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    // The clip is written to disk and then loaded through the same path-based loader the game
    // uses, so a failed load stops the test at the ASSERT rather than making Paid() always false.
    WriteFile("wav/pay.wav", Wav(std::vector<int16_t>(88200, 2000)));
    paySound_ = LoadSoundFile("wav\\pay.wav");
    ASSERT_GE(paySound_, 0);
    // Slot 16 of the effect bank is pointed at the loaded handle, so a rule that plays that slot
    // makes paySound_ play and Paid() become true.
    soundEffectBank.slotHandle[16] = paySound_;
    soundEffectBank.slotEffect[16] = 17;
  }
  // Runs before every case, so each case starts from the base data plus these rows; setting only
  // the fields below leaves the rest of each row as the base Fresh() left it.
  void Fresh() override {
    RulesTest::Fresh();
    // Potion: one use, no price set here, so buy cases must give their own price.
    Define(kPotion, 1).ints[ItemRecord::kUses] = 1;
    // The sword has 20 uses, price 1000 and multiplier 9; the repair cases rely on multiplier 9
    // mapping to tier 60 and on 20 as the full value.
    ItemRecord& sword = Define(kSword, 101);
    sword.ints[ItemRecord::kUses] = 20;
    sword.ints[ItemRecord::kPrice] = 1000;
    sword.ints[ItemRecord::kMultiplier] = 9;
    ItemRecord& esp = Define(kEsp, 301);
    // An ESP's uses are the PP-paid marker, which the sell and repair cases treat like the -64
    // rows: no durability.
    esp.ints[ItemRecord::kUses] = EquipSlot::kPaidByPp;
    esp.ints[ItemRecord::kPrice] = 400;
    Define(kBorder, 300).ints[ItemRecord::kUses] = 3;
  }
  void FillInventory() {
    // Only entries 0 to kUsedInventory-1 are filled; the cases show entry 64 counts as no room, so
    // a full bag needs no more.
    for (int e = 0; e < GameData::kUsedInventory; ++e) d_->inventory[e] = {kPotion, 1};
  }
  void FillStock() {
    // Every stock entry gets a buckler with count 1, so an ESP has neither its own entry nor an
    // empty one.
    for (EspStockEntry& e : d_->espStock) e = {kBuckler, 1};
  }
  // Stops the pay sound left from an earlier call, so Paid() afterwards reflects only the call
  // being checked.
  void Watch() {
    RulesTest::Watch();
    if (IsSoundHandlePlaying(paySound_) == 1) StopSoundHandle(paySound_);
  }
  bool Paid() const { return IsSoundHandlePlaying(paySound_) == 1; }
  // A null notice means nothing must have been drawn; beep tells whether the refusal beep is
  // expected.
  void ExpectNotice(const char* notice, bool beep) {
    EXPECT_EQ(Drawn(), notice ? Shown(notice) : std::vector<GlyphCode>{});
    EXPECT_EQ(Beeped(), beep);
  }
  // What the refusals promise to leave alone.
  std::vector<uint8_t> Holdings() const {
    // Concatenates the raw bytes of counters, inventory, ESP stock, materials and equipment, so
    // one vector comparison proves none of them moved; event flags and jump points are outside it.
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* p, size_t n) {
      const uint8_t* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(d_->counters, sizeof(d_->counters));
    add(d_->inventory, sizeof(d_->inventory));
    add(d_->espStock, sizeof(d_->espStock));
    add(d_->materials, sizeof(d_->materials));
    add(d_->equipment, sizeof(d_->equipment));
    return bytes;
  }

  // Stays -1 until SetUp loads the clip; the ASSERT there guarantees a valid handle for every
  // test.
  int paySound_ = -1;
};

// One buy case: the price written into the item row, the starting cash, optional extra setup, then
// the expected return (0 bought, 1 refused), notice, cash after and optional check of where the
// item went.
struct BuyCase {
  const char* what;
  int32_t id, price, cash;
  std::function<void(GameData&)> setup;
  int32_t result;
  const char* notice;
  int32_t cashAfter;
  std::function<void(const GameData&)> check;
};

TEST_F(ShopRulesTest, BuyItemRefusesByPriceAndRoomAndPaysOtherwise) {
  auto fullBag = [this](GameData&) { FillInventory(); };
  auto fullStock = [this](GameData&) { FillStock(); };
  // The first rows trace the notice choice. A 1,500,000 price with 799,999 cash gives one text and
  // with 800,000 the plain shortage. A 100,000 price with 79,999 cash gives the wrong-digits text
  // and with 80,000 the shortage. Prices below 100,000, such as 99,999 with 10, only ever get the
  // shortage.
  const BuyCase cases[] = {
      {"1,500,000 with 700,000", kSword, 1500000, 700000, nullptr, 1, kJustLooking, 700000, nullptr},
      {"1,500,000 with 900,000", kSword, 1500000, 900000, nullptr, 1, kShort, 900000, nullptr},
      {"1,500,000 with 799,999", kSword, 1500000, 799999, nullptr, 1, kJustLooking, 799999, nullptr},
      {"1,500,000 with 800,000", kSword, 1500000, 800000, nullptr, 1, kShort, 800000, nullptr},
      {"1,000,000 with 50,000: the first text wins", kSword, 1000000, 50000, nullptr, 1,
       kJustLooking, 50000, nullptr},
      {"150,000 with 50,000", kSword, 150000, 50000, nullptr, 1, kWrongDigits, 50000, nullptr},
      {"100,000 with 79,999", kSword, 100000, 79999, nullptr, 1, kWrongDigits, 79999, nullptr},
      {"100,000 with 80,000", kSword, 100000, 80000, nullptr, 1, kShort, 80000, nullptr},
      {"99,999 with 10", kSword, 99999, 10, nullptr, 1, kShort, 10, nullptr},
      {"501 with 500", kSword, 501, 500, nullptr, 1, kShort, 500, nullptr},
      {"exactly the price in cash", kSword, 500, 500, nullptr, 0, nullptr, 0,
       [](const GameData& d) {
         EXPECT_EQ(d.inventory[0].id, kSword);
         EXPECT_EQ(d.inventory[0].value, 20);
       }},
      {"into the first empty entry", kSword, 10, 100,
       [](GameData& d) {
         for (int e : {0, 1, 3}) d.inventory[e] = {kPotion, 1};
       },
       0, nullptr, 90, [](const GameData& d) { EXPECT_EQ(d.inventory[2].id, kSword); }},
      {"a full inventory", kSword, 10, 100, fullBag, 1, kBagFull, 100, nullptr},
      {"entries from 64 on are no room", kSword, 10, 100,
       [this](GameData& d) {
         FillInventory();
         d.inventory[64] = {0, 0};
       },
       1, kBagFull, 100, nullptr},
      {"the price is checked before the room", kSword, 1000, 100, fullBag, 1, kShort, 100, nullptr},
      {"category 300 goes to the inventory", kBorder, 10, 100, fullStock, 0, nullptr, 90,
       [](const GameData& d) {
         EXPECT_EQ(d.inventory[0].id, kBorder);
         EXPECT_EQ(d.inventory[0].value, 3);
       }},
      {"an ESP onto its own entry at count 0", kEsp, 400, 1000,
       [this](GameData& d) {
         FillInventory();
         d.espStock[0] = {kBuckler, 2};
         d.espStock[4] = {kEsp, 0};
       },
       0, nullptr, 600,
       [](const GameData& d) {
         EXPECT_EQ(d.espStock[4].count, 1);
         EXPECT_EQ(d.espStock[1].id, 0) << "no second entry";
       }},
      {"an ESP into the first empty stock entry", kEsp, 400, 1000,
       [](GameData& d) { d.espStock[0] = {kBuckler, 2}; }, 0, nullptr, 600,
       [](const GameData& d) {
         EXPECT_EQ(d.espStock[1].id, kEsp);
         EXPECT_EQ(d.espStock[1].count, 1) << "an empty entry's -1 becomes 1";
         EXPECT_EQ(d.inventory[0].id, 0);
       }},
      {"an ESP with a full stock: not bought, not told", kEsp, 400, 1000, fullStock, 1, nullptr,
       1000, nullptr},
      {"a negative price: cash stops at the top", kSword, -100, kMax - 10, nullptr, 0, nullptr,
       kMax, nullptr},
      {"id 0", 0, 10, 100, nullptr, 1, nullptr, 100, nullptr},
      {"an id past the table", 780, 10, 100, nullptr, 1, nullptr, 100, nullptr},
      {"a negative id", -5, 10, 100, nullptr, 1, nullptr, 100, nullptr},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // The price is only written for ids inside the table, so the id 0, 780 and -5 cases write
    // nothing out of bounds and BuyItem must reject them by itself.
    if (c.id > 0 && c.id < GameData::kItems) d_->items[c.id].ints[ItemRecord::kPrice] = c.price;
    d_->cash() = c.cash;
    if (c.setup) c.setup(*d_);
    // Snapshot taken after setup and before Watch, so a refusal is checked against exactly what
    // the rule was given.
    const std::vector<uint8_t> before = Holdings();
    Watch();
    EXPECT_EQ(d_->BuyItem(c.id), c.result);
    // A beep is expected exactly when a notice is; the silent refusals (full ESP stock, bad ids)
    // neither draw nor beep.
    ExpectNotice(c.notice, c.notice != nullptr);
    EXPECT_EQ(d_->cash(), c.cashAfter);
    // The pay sound plays on every successful purchase and on no refusal.
    EXPECT_EQ(Paid(), c.result == 0);
    if (c.result != 0) {
      EXPECT_TRUE(Holdings() == before) << "a refusal changes nothing";
    }
    // The case's own check runs last, on the data as the purchase left it.
    if (c.check) c.check(*d_);
  }
}

// Sell price is 3 x price / 4 in integer division toward zero, e.g. 1000 gives 750, 7 gives 21 / 4
// = 5 and -7 gives -5. Categories 1 to 4 and item 20 sell for 1. Item 240 sells for a thousandth,
// 30000 / 1000 = 30, and for 0 in category 1. A firearm is scaled by value over uses, 750 x 4 / 10
// = 300, but not when uses is 0, negative or below the value. kMax gives 1610612735, so the
// product is not formed in 32 bits, and the last case caps at kMax.
TEST_F(ShopRulesTest, SellPriceIsAQuarterOfThreeTimesThePrice) {
  const struct {
    const char* what;
    int16_t id;
    int32_t category, uses, price;
    int16_t value;
    int32_t expected;
  } cases[] = {
      {"a sword of 1000", 100, 101, 20, 1000, 3, 750},
      {"division toward zero", 100, 101, 20, 7, 3, 5},
      {"a negative price toward zero", 100, 101, 20, -7, 3, -5},
      {"a potion (category 1)", 100, 1, 1, 500, 1, 1},
      {"category 4", 100, 4, 1, 500, 1, 1},
      {"category 5", 100, 5, 1, 500, 1, 375},
      {"item 20 whatever its price", 20, 101, 20, 9999, 3, 1},
      {"item 21", 21, 101, 20, 1000, 3, 750},
      {"item 240 of 40,000", 240, 101, 20, 40000, 3, 30},
      {"item 240 of category 1", 240, 1, 20, 40000, 3, 0},
      {"a firearm by its uses left", 100, 112, 10, 1000, 4, 300},
      {"a firearm full", 100, 112, 10, 1000, 10, 750},
      {"an unlimited firearm", 100, 112, -32, 1000, -32, 750},
      {"a firearm row of uses 0", 100, 112, 0, 1000, 4, 750},
      {"a firearm row of PP uses", 100, 112, -64, 1000, 4, 750},
      {"a price past a third of the int range", 100, 101, 20, kMax, 3, 1610612735},
      {"a firearm worth more than an int", 100, 112, 1, kMax, 32767, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Define is called anew each case because Fresh() reset the table, so ids 20, 21, 100 and 240
    // are written only for that case.
    ItemRecord& row = Define(c.id, c.category);
    row.ints[ItemRecord::kUses] = c.uses;
    row.ints[ItemRecord::kPrice] = c.price;
    // Entry 63 is the last entry SellPrice accepts; the sell test shows 64 is outside.
    d_->inventory[63] = {c.id, c.value};
    EXPECT_EQ(d_->SellPrice(63), c.expected);
  }
}

TEST_F(ShopRulesTest, SellItemPaysAndEmptiesTheEntry) {
  // Entry 5 holds a sellable sword; entry 6 holds an id beyond the table and entry 64 lies past
  // the used range, so both must sell for nothing.
  d_->inventory[5] = {kSword, 3};
  d_->inventory[6] = {900, 3};
  d_->inventory[64] = {kSword, 3};
  // Entry 4 is empty, and -1 and 64 are out of range; each must pay nothing and play no sound.
  for (int entry : {-1, 4, 6, 64}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(d_->SellPrice(entry), 0) << "empty, unknown or outside 0-63";
    Watch();
    d_->SellItem(entry);
    EXPECT_EQ(d_->cash(), 0);
    EXPECT_FALSE(Paid());
  }
  EXPECT_EQ(d_->inventory[6].id, 900) << "an unknown id is left alone";
  d_->cash() = 100;
  Watch();
  d_->SellItem(5);
  // 100 + 750: the sword's sell price is added to the cash and the entry is cleared to id 0, value
  // 0.
  EXPECT_EQ(d_->cash(), 850);
  EXPECT_EQ(d_->inventory[5].id, 0);
  EXPECT_EQ(d_->inventory[5].value, 0);
  EXPECT_TRUE(Paid());
  ExpectNotice(nullptr, false);

  d_->inventory[5] = {kSword, 3};
  // kMax - 100 + 750 would overflow a 32-bit int, so the sale must clamp the cash at kMax.
  d_->cash() = kMax - 100;
  d_->SellItem(5);
  EXPECT_EQ(d_->cash(), kMax) << "cash stops at the top";
}

// Defaults describe a sword-like row: category 101, 20 uses, multiplier 9 (tier 60), no power,
// range or hits.
struct RepairRow {
  int32_t category = 101, uses = 20, price = 0, multiplier = 9, power = 0, range = 0, hits = 0;
};

// Cost is (tier + P) x missing x a range factor x hits. The default row with value 5 misses 15 and
// costs 60 x 15 = 900; power 100 gives P = 36 and 96 x 15 = 1440. Range 2 or more triples, hits
// multiply and negative hits give 1. Shields cost price / 4 x missing / uses, so 250 x 15 / 20 =
// 187. Negative results are codes: -10 for no item, -1 for no durability, -4 for nothing missing
// and -2 for non-repairable categories.
TEST_F(ShopRulesTest, RepairCostByTierPowerRangeAndHits) {
  const struct {
    const char* what;
    int32_t id;
    RepairRow row;
    int32_t value, expected;
  } cases[] = {
      {"id 0 is an empty place", 0, {}, 5, -10},
      {"an id past the table", 780, {}, 5, -10},
      {"uses 0: no durability", 100, {.uses = 0}, -5, -1},
      {"uses -64: no durability", 100, {.uses = -64}, -70, -1},
      {"as good as new", 100, {}, 20, -4},
      {"above new", 100, {}, 25, -4},
      {"the sword: (60 + 0) x 15", 100, {}, 5, 900},
      {"power 100: (60 + 36) x 15", 100, {.power = 100}, 5, 1440},
      {"power 50: P = 10", 100, {.power = 50}, 5, 1050},
      {"power 20: P below 1 becomes 1", 100, {.power = 20}, 5, 915},
      {"negative power: P = 0", 100, {.power = -100}, 5, 900},
      {"multiplier below 0 takes tier 1", 100, {.multiplier = -3}, 5, 15},
      {"multiplier above 20 takes tier 6000", 100, {.multiplier = 99}, 5, 90000},
      {"range 1 is one target", 100, {.range = 1}, 5, 900},
      {"range 2 triples", 100, {.range = 2}, 5, 2700},
      {"range 10 triples", 100, {.range = 10}, 5, 2700},
      {"hits 3", 100, {.hits = 3}, 5, 2700},
      {"negative hits give 1", 100, {.hits = -1}, 5, 1},
      {"a broken value below 0 counts in full", 100, {}, -64, 60 * 84},
      {"item 140 always 30000", 140, {.power = 500, .range = 2}, 0, 30000},
      {"a shield: price / 4 x missing / uses", 100, {.category = 151, .price = 1000}, 5, 187},
      {"a shield of price 3 costs 0", 100, {.category = 151, .price = 3}, 5, 0},
      {"a shield of a negative price is no code", 100, {.category = 151, .price = -1000}, 5, 0},
      {"item 140 as a shield is not fixed", 140, {.category = 151, .price = 1000}, 5, 187},
      {"an expensive repair stops at the top, never 1", 100,
       {.uses = 32767, .multiplier = 20, .power = kMax, .range = 2, .hits = kMax}, -32768, kMax},
      {"durability past int16 is full at 32767", 100, {.uses = 40000}, 32767, -4},
      {"and costs by what a slot can hold", 100, {.uses = 40000, .multiplier = 0}, 32766, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Rows are defined only for valid ids, so the id 0 and 780 cases reach RepairCost with nothing
    // written and must return -10.
    if (c.id > 0 && c.id < GameData::kItems) {
      int32_t* v = Define(c.id, c.row.category).ints;
      v[ItemRecord::kUses] = c.row.uses;
      v[ItemRecord::kPrice] = c.row.price;
      v[ItemRecord::kMultiplier] = c.row.multiplier;
      v[ItemRecord::kPower] = c.row.power;
      v[ItemRecord::kRange] = c.row.range;
      v[ItemRecord::kHits] = c.row.hits;
    }
    EXPECT_EQ(d_->RepairCost(c.id, c.value), c.expected);
  }
  // Each of these categories must return -2, not a price, even with 15 uses missing.
  for (int32_t category : {1, 2, 3, 4, 51, 52, 112, 113, 114}) {
    SCOPED_TRACE(category);
    Fresh();
    Define(100, category).ints[ItemRecord::kUses] = 20;
    EXPECT_EQ(d_->RepairCost(100, 5), -2);
  }
  // The tier looked up by multiplier 0 to 20. With uses 2 and value 1 one use is missing, so the
  // cost equals the tier itself.
  const int32_t tiers[] = {1,   1,   1,   1,   1,    1,    1,    5,    25,   60,  120,
                           200, 300, 500, 700, 1500, 2000, 3000, 4000, 5000, 6000};
  for (int32_t m = 0; m <= 20; ++m) {
    SCOPED_TRACE(m);
    Fresh();
    ItemRecord& row = Define(100, 101);
    row.ints[ItemRecord::kUses] = 2;
    row.ints[ItemRecord::kMultiplier] = m;
    EXPECT_EQ(d_->RepairCost(100, 1), tiers[m]);
  }
}

// Both repair entry points charge RepairCost only when it is positive and not more than the cash,
// then set the value to the row's uses. Any negative code or shortage returns 1 and changes
// nothing.
TEST_F(ShopRulesTest, RepairsPayOnlyAPositiveAffordableCost) {
  const struct {
    const char* what;
    int16_t id, value;
    int32_t cash, result, cashAfter;
  } cases[] = {
      {"enough cash", kSword, 5, 1000, 0, 100},
      {"exactly the cost", kSword, 5, 900, 0, 0},
      {"one short", kSword, 5, 899, 1, 899},
      {"nothing to repair", kSword, 20, 1000, 1, 1000},
      {"never repaired", kPotion, 0, 1000, 1, 1000},
      {"an empty place", 0, 0, 1000, 1, 1000},
  };
  for (const auto& c : cases) {
    for (bool equipped : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (equipped ? ", equipped" : ", carried"));
      Fresh();
      d_->cash() = c.cash;
      // Member 2, slot 10 and inventory entry 63 are the last places the bound checks below still
      // accept.
      EquipSlot& place = equipped ? d_->equipment[2][10] : d_->inventory[63];
      place = {c.id, c.value};
      const std::vector<uint8_t> before = Holdings();
      Watch();
      // The sword with value 5 costs 900, so 1000 leaves 100, 900 leaves 0 and 899 is refused.
      EXPECT_EQ(equipped ? d_->RepairEquippedItem(2, 10) : d_->RepairInventoryItem(63), c.result);
      EXPECT_EQ(d_->cash(), c.cashAfter);
      EXPECT_EQ(Paid(), c.result == 0);
      ExpectNotice(nullptr, false);
      if (c.result == 0) {
        EXPECT_EQ(place.value, 20) << "as good as new";
        EXPECT_EQ(place.id, c.id);
      } else {
        EXPECT_TRUE(Holdings() == before);
      }
    }
  }
  Fresh();
  d_->cash() = 100000;
  // A repairable sword sits in entries the out-of-range calls below must not reach, and 100000
  // cash would cover them if they did.
  d_->inventory[0] = d_->equipment[0][0] = {kSword, 5};
  d_->equipment[0][11] = d_->equipment[0][0];
  // Members outside 0-3 and slots outside 0-10 are refused; slot 11 holds a sword yet is still not
  // repairable.
  for (auto [member, slot] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 11}})
    EXPECT_EQ(d_->RepairEquippedItem(member, slot), 1) << member << ", " << slot;
  // Inventory entries outside 0-63 are refused, and the unchanged cash shows nothing was charged.
  for (int entry : {-1, 64}) EXPECT_EQ(d_->RepairInventoryItem(entry), 1) << entry;
  EXPECT_EQ(d_->cash(), 100000);
}

// Adds a recipe table in which rows 7 and 8 share the materials 1, 2 and 4, rows 10 and 11 cannot
// succeed, and row 12 yields a category-300 item. Every material starts with count 2.
class ConcoctionTest : public ShopRulesTest {
 protected:
  void Fresh() override {
    ShopRulesTest::Fresh();
    Recipe(3, 5, 6, 7, 80);  // a different row before the one looked for
    Recipe(7, 1, 2, 4, kSword);
    Recipe(8, 4, 2, 1, kPotion);  // the same materials later: never reached
    Recipe(9, 3, 3, 9, kEsp);
    Recipe(10, 40, 1, 2, kSword);  // material 40 does not exist
    Recipe(11, 10, 11, 12, 900);   // no such item
    Recipe(12, 0, 8, 13, kBorder);
    for (int m = 0; m < GameData::kMaterials; ++m) d_->materials[m].count = 2;
  }
  // Writes row's three material numbers and the id it yields; the material numbers are narrowed to
  // int8_t as the table stores them.
  void Recipe(int row, int a, int b, int c, int32_t result) {
    d_->recipeMaterials[row][0] = static_cast<int8_t>(a);
    d_->recipeMaterials[row][1] = static_cast<int8_t>(b);
    d_->recipeMaterials[row][2] = static_cast<int8_t>(c);
    d_->recipeResults[row] = result;
  }
};

// With the last argument 0 Concoct only reports the id a recipe would yield, or -1, and must leave
// the holdings untouched. Materials match as a multiset in any order: 3, 9, 3 finds row 9, but 3,
// 9, 9 does not.
TEST_F(ConcoctionTest, AskingFindsTheFirstRowInAnyOrderAndChangesNothing) {
  const struct {
    int a, b, c;
    int32_t expected;
  } cases[] = {
      {4, 1, 2, kSword}, {1, 2, 4, kSword}, {2, 4, 1, kSword}, {4, 2, 1, kSword},
      {3, 9, 3, kEsp},   {9, 3, 3, kEsp},   {3, 9, 9, -1},     {1, 2, 3, -1},
      {1, 2, 40, -1},    {-1, -1, -1, -1},  {10, 11, 12, -1},  {12, 11, 10, -1},
      {32, 1, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
    Fresh();
    const std::vector<uint8_t> before = Holdings();
    // 10, 11, 12 matches row 11 but returns -1 because item 900 does not exist; 32, 1, 2 and 1, 2,
    // 40 match no usable row.
    EXPECT_EQ(d_->Concoct(c.a, c.b, c.c, 0), c.expected);
    EXPECT_TRUE(Holdings() == before);
  }
}

// One making case: the three materials, optional setup, the expected id or -1, the notice drawn
// and an optional check of where the result and materials went.
struct ConcoctCase {
  const char* what;
  int a, b, c;
  std::function<void(GameData&)> setup;
  int32_t result;
  const char* notice;
  std::function<void(const GameData&)> check;
};

// With the last argument 1 Concoct spends one of each chosen material and places the result. An
// ESP or category-300 result goes to the ESP stock, anything else to the first empty inventory
// entry. No room gives -1 with the cannot-carry notice and keeps the materials, and a missing
// material fails without a notice.
TEST_F(ConcoctionTest, MakingUsesOneOfEachMaterialOnlyWhenThereIsRoom) {
  auto fullBag = [this](GameData&) { FillInventory(); };
  const ConcoctCase cases[] = {
      {"a sword into the first empty entry", 4, 1, 2,
       [](GameData& d) { d.inventory[0] = {kPotion, 1}; }, kSword, nullptr,
       [](const GameData& d) {
         EXPECT_EQ(d.inventory[1].id, kSword);
         EXPECT_EQ(d.inventory[1].value, 20);
         for (int m : {1, 2, 4}) EXPECT_EQ(d.materials[m].count, 1) << m;
         EXPECT_EQ(d.materials[3].count, 2);
       }},
      {"a full inventory keeps the materials", 4, 1, 2, fullBag, -1, kCannotCarry, nullptr},
      {"an ESP goes to the stock with the inventory full", 3, 9, 3, fullBag, kEsp, nullptr,
       [](const GameData& d) {
         EXPECT_EQ(d.espStock[0].id, kEsp);
         EXPECT_EQ(d.espStock[0].count, 1);
         EXPECT_EQ(d.materials[3].count, 0) << "material 3 twice";
         EXPECT_EQ(d.materials[9].count, 1);
       }},
      {"category 300 goes to the stock here", 13, 0, 8, nullptr, kBorder, nullptr,
       [](const GameData& d) {
         EXPECT_EQ(d.espStock[0].id, kBorder);
         EXPECT_EQ(d.inventory[0].id, 0);
       }},
      {"an ESP with a full stock keeps the materials", 3, 9, 3,
       [this](GameData&) { FillStock(); }, -1, kCannotCarry, nullptr},
      {"a material not held", 4, 1, 2, [](GameData& d) { d.materials[4].count = 0; },
       -1, nullptr, nullptr},
      {"a material chosen twice but held once", 3, 9, 3,
       [](GameData& d) { d.materials[3].count = 1; }, -1, nullptr, nullptr},
      {"nothing to make", 1, 2, 3, nullptr, -1, nullptr, nullptr},
  };
  for (const ConcoctCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    if (c.setup) c.setup(*d_);
    const std::vector<uint8_t> before = Holdings();
    Watch();
    // Refusals here never beep, and making never plays the pay sound.
    EXPECT_EQ(d_->Concoct(c.a, c.b, c.c, 1), c.result);
    ExpectNotice(c.notice, false);
    EXPECT_FALSE(Paid());
    if (c.result == -1) {
      EXPECT_TRUE(Holdings() == before);
    }
    if (c.check) c.check(*d_);
  }
}

// AddToEspStock prefers the id's own entry, even at count 0 or -1, and otherwise the first empty
// one. It raises the count by one from a floor of 0, so -1 becomes 1, and stops at 32767. Ids 0
// and 780 are ignored with result 1.
TEST_F(ShopRulesTest, AddToEspStockRaisesItsEntryOrTakesAnEmptyOne) {
  const struct {
    const char* what;
    int32_t id;
    std::vector<std::pair<int, EspStockEntry>> stock;
    int32_t result;
    int entry;
    EspStockEntry expected;
  } cases[] = {
      {"its own entry", kEsp, {{0, {kBuckler, 1}}, {7, {kEsp, 2}}}, 0, 7, {kEsp, 3}},
      {"its own entry before an empty one", kEsp, {{3, {kEsp, 0}}}, 0, 3, {kEsp, 1}},
      {"a dropped entry of its own", kEsp, {{3, {kEsp, -1}}}, 0, 3, {kEsp, 1}},
      {"the first empty entry", kEsp, {{0, {kBuckler, 1}}, {2, {kBuckler, 1}}}, 0, 1, {kEsp, 1}},
      {"a count at the top stays", kEsp, {{0, {kEsp, 32767}}}, 0, 0, {kEsp, 32767}},
      {"id 0 is ignored", 0, {}, 1, 0, {0, -1}},
      {"an id past the table", 780, {}, 1, 0, {0, -1}},
  };
  // The expected entry is read even for ignored ids; entry 0 must then still be the empty {0, -1}
  // that Fresh() leaves.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (const auto& [e, value] : c.stock) d_->espStock[e] = value;
    EXPECT_EQ(d_->AddToEspStock(c.id), c.result);
    EXPECT_EQ(d_->espStock[c.entry].id, c.expected.id);
    EXPECT_EQ(d_->espStock[c.entry].count, c.expected.count);
  }
  // A stock full of other ids gives result 1 and leaves every holding as it was.
  Fresh();
  FillStock();
  const std::vector<uint8_t> before = Holdings();
  EXPECT_EQ(d_->AddToEspStock(kEsp), 1);
  EXPECT_TRUE(Holdings() == before);
}

// One possession case: setup, the step cost expected afterwards and the event flags among 10-14
// that must end up set.
struct PossessionCase {
  const char* what;
  std::function<void(GameData&)> setup;
  int32_t stepCost;
  std::vector<int32_t> flags;  // of 10-14
};

// Item 88 equipped on a present member sets the step cost to 1 and item 89 to 5; otherwise it is
// 2. Equipment on absent members, carried or stocked copies and slot 11 do not count. Items 32,
// 33, 36 and 382 held in any counted place set flags 10 to 13, and a cleared game sets flag 14.
TEST_F(ShopRulesTest, PossessionFlagsAndStepCost) {
  const PossessionCase cases[] = {
      {"nothing held", nullptr, 2, {}},
      {"item 88 equipped", [](GameData& d) { d.equipment[0][0] = {88, 1}; }, 1, {}},
      {"item 89 equipped", [](GameData& d) { d.equipment[0][10] = {89, 1}; }, 5, {}},
      {"both, on absent members", [](GameData& d) {
         d.equipment[1][3] = {88, 1};
         d.equipment[3][4] = {89, 1};
       }, 2, {}},
      {"item 89 carried only", [](GameData& d) { d.inventory[0] = {89, 1}; }, 2, {}},
      {"item 88 in the stock only", [](GameData& d) { d.espStock[255] = {88, 1}; }, 2, {}},
      {"item 89 in slot 11", [](GameData& d) { d.equipment[0][11] = {89, 1}; }, 2, {}},
      {"items 32, 33, 36, 382 held anywhere", [](GameData& d) {
         d.inventory[63] = {32, 1};
         d.equipment[2][5] = {33, 1};
         d.espStock[200] = {36, 1};
         d.equipment[0][1] = {382, 1};
       }, 2, {10, 11, 12, 13}},
      {"item 32 in entry 64 is not held", [](GameData& d) { d.inventory[64] = {32, 1}; }, 2, {}},
      {"a game cleared", [](GameData& d) { d.clearCount() = 1; }, 2, {14}},
      {"ids outside the table", [](GameData& d) {
         d.inventory[0] = {-5, 1};
         d.equipment[0][0] = {32000, 1};
       }, 2, {}},
  };
  for (const PossessionCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // A cost of 7 is set first so every case proves the update writes the step cost rather than
    // leaving it.
    d_->stepCost() = 7;
    if (c.setup) c.setup(*d_);
    d_->UpdatePossessionFlags();
    EXPECT_EQ(d_->stepCost(), c.stepCost);
    for (int32_t flag = 10; flag <= 14; ++flag)
      EXPECT_EQ(eventFlags.Test(flag),
                std::count(c.flags.begin(), c.flags.end(), flag) ? 1 : 0)
          << flag;
  }
  // Flags set beforehand survive an update that finds nothing, so the update only ever sets them.
  Fresh();
  eventFlags.Set(10, 1);
  eventFlags.Set(14, 1);
  d_->UpdatePossessionFlags();
  EXPECT_EQ(eventFlags.Test(10), 1) << "never cleared here";
  EXPECT_EQ(eventFlags.Test(14), 1);
}

// UpdateCatalogSeen sets flag 28800 + id for every id found in inventory entries 0-63, the whole
// ESP stock and slots 0-10 of present members. It counts the ids whose flag is set into seenCount,
// then sets item 90's flag as the update mark and raises highestCash to the cash.
TEST_F(ShopRulesTest, CatalogSeenCountsIdZeroAndTheUpdateMark) {
  GameData& d = *d_;
  // Every place holds something but inventory entry 0: only id 0 is new.
  for (int e = 1; e < GameData::kUsedInventory; ++e) d.inventory[e] = {kSword, 1};
  for (EspStockEntry& e : d.espStock) e = {kEsp, 1};
  for (auto& slots : d.equipment)
    for (EquipSlot& s : slots) s = {kPotion, 1};
  d.members[0].ints[PartyMember::kPresent] = 0;
  d.members[2].ints[PartyMember::kPresent] = 1;
  d.equipment[0][0] = {5, 1};   // absent member: not seen
  d.equipment[2][10] = {6, 1};  // present member
  d.equipment[2][11] = {7, 1};  // slot 11: not seen
  d.inventory[64] = {8, 1};     // entry 64: not seen
  d.espStock[255] = {9, 1};
  // A flag set before the update is counted like a found id, which is why 700 is part of the
  // seven.
  eventFlags.Set(28800 + 700, 1);  // seen in an earlier update
  d.cash() = 500;
  d.highestCash() = 300;
  d.UpdateCatalogSeen();
  for (int id : {0, int{kSword}, int{kEsp}, int{kPotion}, 6, 9, 700})
    EXPECT_EQ(eventFlags.Test(28800 + id), 1) << id;
  for (int id : {5, 7, 8}) EXPECT_EQ(eventFlags.Test(28800 + id), 0) << id;
  // Ids 0, 31, 50, 30, 6, 9 and 700 give 7; flag 28890 is set only after the count, so it adds one
  // on the next update.
  EXPECT_EQ(d.seenCount, 7) << "the update mark is set after counting";
  EXPECT_EQ(eventFlags.Test(28890), 1);
  EXPECT_EQ(d.highestCash(), 500);

  // The update mark is item 90's seen flag, counted from the next update on.
  d.cash() = 100;
  d.UpdateCatalogSeen();
  EXPECT_EQ(d.seenCount, 8);
  EXPECT_EQ(d.highestCash(), 500) << "only raised";
}

// RegisterJumpPoint stores the current map and actor 0's cell with the area name cut to at most 63
// bytes. A double-byte character is never split, and the field is zero-filled after the name.
// Points 0 to 32 exist; other numbers are ignored.
TEST_F(ShopRulesTest, RegisterJumpPointCutsTheAreaNameWhole) {
  std::string longKana;
  for (int i = 0; i < 40; ++i) longKana += "ひ";
  // Each kana here takes two bytes, so 40 of them make 80 bytes; keeping 31 uses 62 bytes because
  // a 32nd would end at byte 64.
  ASSERT_EQ(longKana.size(), 80u);
  const struct {
    const char* what;
    std::string area;
    std::string stored;
  } cases[] = {
      {"a short name", "ひろば", "ひろば"},
      {"40 double-byte characters keep 31", longKana, longKana.substr(0, 62)},
      {"one byte then 31 of them fill 63", "A" + longKana, "A" + longKana.substr(0, 62)},
      {"a field without its end mark", std::string(256, 'B'), std::string(63, 'B')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    d_->currentMap() = 33;
    fieldMap.actors[0].cellX = 115;
    fieldMap.actors[0].cellY = 132;
    std::memset(fieldMap.mapStrings.areaName, 0, sizeof(fieldMap.mapStrings.areaName));
    // The copy is limited to the buffer's size, so the 256-byte case fills the area name with no
    // terminator.
    std::memcpy(fieldMap.mapStrings.areaName, c.area.data(),
                std::min(c.area.size(), sizeof(fieldMap.mapStrings.areaName)));
    // The name field is filled with 'x' first so the zero-fill check below proves the rule wrote
    // every byte after the name.
    std::memset(d_->jumpPoints[5].name, 'x', JumpPoint::kNameBytes);
    d_->RegisterJumpPoint(5);
    const JumpPoint& p = d_->jumpPoints[5];
    EXPECT_EQ(p.map, 33);
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.y, 132);
    EXPECT_EQ(std::string(p.name, strnlen(p.name, JumpPoint::kNameBytes)), c.stored);
    // Every byte from the end of the stored name to kNameBytes must be 0.
    for (size_t i = c.stored.size(); i < JumpPoint::kNameBytes; ++i)
      ASSERT_EQ(p.name[i], 0) << "the rest of the field is zeroed, from " << i;
  }

  Fresh();
  d_->currentMap() = 7;
  d_->RegisterJumpPoint(32);
  EXPECT_EQ(d_->jumpPoints[32].map, 7) << "point 32 is where a loaded game starts";
  // Snapshot of points 0 to 32; the calls with out-of-range numbers and the swaps with 33 or -1
  // must leave all 33 unchanged.
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(d_->jumpPoints),
                                    reinterpret_cast<uint8_t*>(d_->jumpPoints + 33));
  for (int n : {-1, 33, 1000}) d_->RegisterJumpPoint(n);
  d_->SwapJumpPoints(0, 33);
  d_->SwapJumpPoints(-1, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), reinterpret_cast<uint8_t*>(d_->jumpPoints)));

  // A swap exchanges whole points, map, x, y and name together, as the checks on both sides show.
  d_->jumpPoints[0] = {12, 3, 4, "A"};
  d_->jumpPoints[32].x = 9;
  d_->SwapJumpPoints(0, 32);
  EXPECT_EQ(d_->jumpPoints[0].map, 7);
  EXPECT_EQ(d_->jumpPoints[0].x, 9);
  EXPECT_EQ(d_->jumpPoints[32].map, 12);
  EXPECT_EQ(d_->jumpPoints[32].x, 3);
  EXPECT_EQ(d_->jumpPoints[32].y, 4);
  EXPECT_STREQ(d_->jumpPoints[32].name, "A");
}

}  // namespace
