// The shop routes: the headless runner continues from the title into the demo's stocked slot
// and, one key script each, buys from the demo house's shopkeeper, sells to him, concocts at
// the workshop row (and looks at the information desk), mends at the repair shop, and uses a
// medicine, the catalog and the area map from the menu on the field (the shop-*.txt files say
// which keys do what). Each script is played once: the runner's report at its end is checked
// against what the test works out from the demo's own tables — the item table, the recipes,
// the shopkeeper's wares and the stocked slot, read from the data folder the runner plays with
// the game's own readers — and one frame of each screen is compared pixel for pixel with the
// goldens committed under golden/shop/. A frame that differs is written beside its golden as
// NAME.actual.png, to be looked at.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the frames are written over the goldens
// instead of being compared; scripts/regenerate-goldens.sh shop does that.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoFiles.h"
#include "GoldenRoute.h"
#include "RunnerHarness.h"
#include "demo/DemoSaves.h"
#include "demo/DemoTables.h"
#include "gamedata/DatabaseRecords.h"
#include "gamedata/GameData.h"
#include "gamedata/SaveImage.h"
#include "gamedata/TableParser.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFieldScene = 0, kMenuScene = 1;
constexpr int kHouseMap = 33;
constexpr int kInventoryEntries = GameData::kUsedInventory;

// ---- the demo as the runner plays it ----

struct Recipe {
  int32_t result;
  std::array<int32_t, 3> materials;
};

struct DemoWorld {
  std::vector<ItemRow> items;  // by id
  std::vector<Recipe> recipes;
  std::vector<int32_t> wares;  // the shopkeeper's, in the order the buy list shows them
  std::unique_ptr<saveimage::Contents> stocked = std::make_unique<saveimage::Contents>();

  const ItemRow& Item(int32_t id) const { return items.at(static_cast<size_t>(id)); }
  int32_t Cash() const { return stocked->counters[GameData::kCash]; }
  int Count(int32_t id) const {
    const InventoryEntry* inv = stocked->inventory;
    return static_cast<int>(std::count_if(inv, inv + kInventoryEntries,
                                          [id](const InventoryEntry& e) { return e.id == id; }));
  }
  int FirstEmptyEntry() const {
    for (int e = 0; e < kInventoryEntries; ++e)
      if (stocked->inventory[e].id == 0) return e;
    return -1;
  }
  // The item the three materials make, in any order; -1 for none.
  int32_t Concocted(std::array<int32_t, 3> chosen) const {
    std::sort(chosen.begin(), chosen.end());
    for (Recipe r : recipes) {
      std::sort(r.materials.begin(), r.materials.end());
      if (r.materials == chosen) return r.result;
    }
    return -1;
  }
};

// Reads what the runner will play from the data folder: the coded item and recipe tables, the
// house's coded event script (the shop command "@71," and its eight wares) and the stocked
// slot's file.
void ReadDemoWorld(const fs::path& data, DemoWorld& world) {
  world.items = ReadItemRows(data);
  ASSERT_FALSE(world.items.empty());

  std::vector<uint8_t> recipes = ReadCodedTable(data, "scare.orz");
  ASSERT_FALSE(recipes.empty());
  TableParser(recipes.data(), recipes.size())
      .ReadRows(TableParser::kRecipeTable, [&world](const TableParser::Row& row) {
        if (row.numbersRead == 4)
          world.recipes.push_back({row.numbers[0], {row.numbers[1], row.numbers[2], row.numbers[3]}});
      });
  ASSERT_FALSE(world.recipes.empty());

  const std::string text = ReadMapScript(data, kHouseMap);
  const size_t shop = text.find("@71,");
  ASSERT_NE(shop, std::string::npos) << "the house's script opens no shop";
  std::stringstream wares(text.substr(shop + 4, text.find_first_of("\r\n", shop) - shop - 4));
  std::string ware;
  while (std::getline(wares, ware, ',')) world.wares.push_back(std::stoi(ware));
  ASSERT_EQ(world.wares.size(), 8u);

  ASSERT_TRUE(ReadSaveSlot(data, demo::kStockedSlot, *world.stocked));
}

// The sale price of an item that sells for three quarters of its price: not of the cheap
// categories and ids that sell for 1, not a firearm, not the item sold by the thousandth.
int64_t ThreeQuartersOfThePrice(int32_t id, const ItemRow& row) {
  EXPECT_GT(row[ItemRecord::kCategory], 4) << id;
  EXPECT_GT(id, 20);
  EXPECT_NE(row[ItemRecord::kCategory], 112) << id;
  EXPECT_NE(id, 240);
  return 3 * int64_t{row[ItemRecord::kPrice]} / 4;
}

// The price of mending an item with `value` of its uses left, for an item of the plain rule
// (durable, not a shield, not of a category that is never mended, not the item of a fixed
// price): (tier + power part) x the uses missing x range factor x hits.
int64_t MendingPrice(int32_t id, const ItemRow& row, int32_t value) {
  static constexpr int32_t kTiers[] = {1,   1,   1,   1,    1,    1,    1,    5,    25,  60, 120,
                                       200, 300, 500, 700, 1500, 2000, 3000, 4000, 5000, 6000};
  const int32_t uses = row[ItemRecord::kUses], category = row[ItemRecord::kCategory];
  static constexpr int32_t kNotPlain[] = {1, 2, 3, 4, 51, 52, 112, 113, 114, 151};
  EXPECT_GT(uses, value) << id;
  EXPECT_EQ(std::count(std::begin(kNotPlain), std::end(kNotPlain), category), 0) << id;
  EXPECT_NE(id, 140);
  const int32_t tier = kTiers[std::clamp(row[ItemRecord::kMultiplier], 0, 20)];
  int64_t powerPart = 0;
  if (const int32_t p = row[ItemRecord::kPower]; p > 0)
    powerPart = std::max<int64_t>(1, static_cast<int64_t>(std::trunc(p * (p * 0.0001 + 0.5) - 15)));
  const int32_t range = row[ItemRecord::kRange];
  const int64_t rangeFactor = range == 0 || range == 1 ? 1 : 3;
  const int64_t hits = row[ItemRecord::kHits] == 0 ? 1 : row[ItemRecord::kHits];
  return std::max<int64_t>(1, (tier + powerPart) * (uses - value) * rangeFactor * hits);
}

// ---- the routes ----

const GoldenRoute kBuying{
    "shop-buy.txt",
    394,
    {{260, "shop.png", "the shop menu on \"かいたい\" over the wares and prices"},
     {292, "buy-confirm.png", "the bat picked: its confirmation, cash 4321"},
     {340, "buy-too-dear.png", "the bracelet's notice over the list, cash 4021"}},
    " --items 121,290 --entries 13"};
const GoldenRoute kSelling{
    "shop-sell.txt",
    350,
    {{296, "sell-confirm.png", "the pipe picked for its price of 600"},
     {317, "sold.png", "the sell list without the pipe, cash 4921"}},
    " --items 133 --entries 2"};
const GoldenRoute kConcocting{
    "shop-concoct.txt",
    486,
    {{303, "concoct-result.png", "materials 0, 1, 2 make the medicine"},
     {324, "concoct-confirm.png", "the question over the medicine's panel"},
     {345, "concocted.png", "the materials left: material 1 is gone"},
     {464, "information.png", "the information screen"}},
    " --items 1 --entries 13"};
const GoldenRoute kRepairing{
    "shop-repair.txt",
    421,
    {{226, "repair-menu.png", "whose belongings: three members, the items"},
     {262, "repair-item-confirm.png", "the pipe's confirmation, 140R"},
     {320, "repair-too-dear.png", "the silver sword's notice; the pipe mended to 80"},
     {388, "repair-slot-confirm.png", "the bat's confirmation, 106R"},
     {424, "repaired.png", "the first member's slots, the bat at 60, 4075R"}},
    " --entries 2,12"};
const GoldenRoute kUsing{
    "shop-use.txt",
    489,
    {{198, "use-target.png", "the medicine's target choice on the first member"},
     {220, "use-message.png", "\"HPかいふく!\", the first member at 72 of 77"},
     {354, "catalog.png", "the catalog on its own item, its own help line"},
     {375, "catalog-all.png", "the catalog with the unseen items dimmed"},
     {432, "area-map.png", "the area map"}},
    " --items 1,40,41 --entries 0,10,11"};

class ShopRouteTest : public RunnerFolderTest {
 protected:
  // Fresh demo data for every run: the load screen remembers the slot last loaded.
  ShopRouteTest() : RunnerFolderTest("pelto-shop-route", Data::kDemo) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunnerFolderTest::SetUp());
    ReadDemoWorld(dir_ / "data", world_);
  }

  Played Play(const GoldenRoute& r) { return PlayGoldenRoute(r, dir_ / "data", dir_ / "out", "shop"); }

  // Nothing the route should not touch has moved: still in the house, no battle, the party
  // of the slot.
  void ExpectStillInTheHouse(const Played& p) {
    EXPECT_EQ(p.At("map"), kHouseMap);
    EXPECT_EQ(p.At("battles"), 0);
    EXPECT_EQ(p.At("party"), 3);
  }

  DemoWorld world_;
};

TEST_F(ShopRouteTest, BuyingPaysTheWaresPriceAndADearerWareIsRefused) {
  // The script buys the third ware and then tries the sixth.
  const int32_t bought = world_.wares.at(2), dear = world_.wares.at(5);
  const ItemRow& row = world_.Item(bought);
  const int32_t cashAfter = world_.Cash() - row[ItemRecord::kPrice];
  ASSERT_GT(world_.Item(dear)[ItemRecord::kPrice], cashAfter) << "the sixth ware must be too dear";
  ASSERT_LT(world_.Item(dear)[ItemRecord::kPrice], 100000) << "a shortage of the plain notice";
  const int firstEmpty = world_.FirstEmptyEntry();
  ASSERT_EQ(firstEmpty, 13) << "the route asks the runner for entry 13";

  const Played p = Play(kBuying);
  ExpectStillInTheHouse(p);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("cash"), cashAfter);
  EXPECT_EQ(p.At("itemCount" + std::to_string(bought)), world_.Count(bought) + 1);
  EXPECT_EQ(p.At("entryValue13"), row[ItemRecord::kUses]) << "as good as new";
  EXPECT_EQ(p.At("itemCount" + std::to_string(dear)), world_.Count(dear));
  EXPECT_EQ(p.Shown("それでは＿たりないようですよ。"), 1);
}

TEST_F(ShopRouteTest, SellingPaysThreeQuartersOfThePriceAndEmptiesTheEntry) {
  constexpr int kSoldEntry = 2;
  const int32_t id = world_.stocked->inventory[kSoldEntry].id;
  ASSERT_NE(id, 0);
  const int64_t sale = ThreeQuartersOfThePrice(id, world_.Item(id));

  const Played p = Play(kSelling);
  ExpectStillInTheHouse(p);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("cash"), world_.Cash() + sale);
  EXPECT_EQ(p.At("itemCount" + std::to_string(id)), world_.Count(id) - 1);
  EXPECT_EQ(p.At("entryValue2"), 0);
}

TEST_F(ShopRouteTest, ConcoctionUsesOneOfEachMaterialForTheRecipesItem) {
  const std::array<int32_t, 3> chosen = {0, 1, 2};
  const int32_t made = world_.Concocted(chosen);
  ASSERT_GT(made, 0) << "materials 0, 1 and 2 make nothing";
  const int firstEmpty = world_.FirstEmptyEntry();
  ASSERT_EQ(firstEmpty, 13) << "the route asks the runner for entry 13";

  const Played p = Play(kConcocting);
  ExpectStillInTheHouse(p);
  // Left by the information screen's cross.
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("menuState"), 71);
  EXPECT_EQ(p.At("cash"), world_.Cash());
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE("material " + std::to_string(k));
    const bool used = std::find(chosen.begin(), chosen.end(), k) != chosen.end();
    EXPECT_EQ(p.At("material" + std::to_string(k)),
              world_.stocked->materials[k].count - (used ? 1 : 0));
  }
  EXPECT_EQ(p.At("itemCount" + std::to_string(made)), world_.Count(made) + 1);
  EXPECT_EQ(p.At("entryValue13"), world_.Item(made)[ItemRecord::kUses]);
}

TEST_F(ShopRouteTest, RepairChargesEachMendAndRefusesOneBeyondTheCash) {
  constexpr int kPipeEntry = 2, kSwordEntry = 12;
  constexpr int kMember = 0, kBatSlot = 1;
  const InventoryEntry pipe = world_.stocked->inventory[kPipeEntry];
  const InventoryEntry sword = world_.stocked->inventory[kSwordEntry];
  const EquipSlot bat = world_.stocked->equipment[kMember][kBatSlot];
  ASSERT_EQ(sword.id, demo::kSilverSwordItem);
  const int64_t pipeCost = MendingPrice(pipe.id, world_.Item(pipe.id), pipe.value);
  const int64_t batCost = MendingPrice(bat.id, world_.Item(bat.id), bat.value);
  const int64_t swordCost = MendingPrice(sword.id, world_.Item(sword.id), sword.value);
  ASSERT_GT(swordCost, world_.Cash() - pipeCost) << "the sword must cost more than the cash left";
  ASSERT_LE(pipeCost + batCost, world_.Cash());

  const Played p = Play(kRepairing);
  ExpectStillInTheHouse(p);
  EXPECT_EQ(p.At("cash"), world_.Cash() - pipeCost - batCost);
  EXPECT_EQ(p.At("entryValue2"), world_.Item(pipe.id)[ItemRecord::kUses]);
  EXPECT_EQ(p.At("entryValue12"), sword.value);
  EXPECT_EQ(p.Shown("おいっ＿ぜにが＿たんねーぞ。"), 1);
  // The last circle, on the mended bat, finds nothing to mend and leaves the slot list up;
  // a bat still worn would have brought the confirmation back.
  EXPECT_EQ(p.At("scene"), kMenuScene);
  EXPECT_EQ(p.At("menuState"), 61);
  EXPECT_EQ(p.At("menuLayout"), 1);
}

TEST_F(ShopRouteTest, AMedicineHealsUpToTheMaxAndTheMapAndCatalogCostNothing) {
  constexpr int kMedicineEntry = 0, kTarget = 0;
  const InventoryEntry medicine = world_.stocked->inventory[kMedicineEntry];
  const ItemRow& row = world_.Item(medicine.id);
  // From the inventory the user's stats count as 0: a medicine gives its power, no more.
  ASSERT_EQ(row[ItemRecord::kFieldUse], 1) << "a medicine that heals HP";
  ASSERT_LE(row[ItemRecord::kCategory], ItemRecord::kLastInventoryCategory);
  ASSERT_EQ(medicine.value, 1) << "its last use";
  const int32_t* hurt = world_.stocked->members[kTarget].ints;
  ASSERT_LT(hurt[PartyMember::kHp], hurt[PartyMember::kMaxHp]);
  const int32_t healed = std::min(hurt[PartyMember::kHp] + row[ItemRecord::kPower],
                                  hurt[PartyMember::kMaxHp]);
  ASSERT_EQ(world_.stocked->inventory[10].id, demo::kAreaMapItem);
  ASSERT_EQ(world_.stocked->inventory[11].id, demo::kCatalogItem);

  const Played p = Play(kUsing);
  ExpectStillInTheHouse(p);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("member " + std::to_string(k));
    EXPECT_EQ(p.At("member" + std::to_string(k) + "Hp"),
              k == kTarget ? healed : world_.stocked->members[k].ints[PartyMember::kHp]);
  }
  // The last use spent: the entry is emptied.
  EXPECT_EQ(p.At("entryValue0"), 0);
  EXPECT_EQ(p.At("itemCount" + std::to_string(medicine.id)), world_.Count(medicine.id) - 1);
  for (const int entry : {10, 11}) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    const InventoryEntry& e = world_.stocked->inventory[entry];
    EXPECT_EQ(p.At("entryValue" + std::to_string(entry)), e.value);
    EXPECT_EQ(p.At("itemCount" + std::to_string(e.id)), world_.Count(e.id));
  }
  EXPECT_EQ(p.At("cash"), world_.Cash());
}

}  // namespace
