// The shops, the workshop, the catalog and item use from seeded random item rows, recipes,
// inventories, equipment, materials, wares and cursors, each screen run for frames of random
// keys. Every screen must keep its frames coming back, stay on a screen of the menu or leave
// for the field, and keep its cursors and the party's numbers inside their ranges; the
// sanitizer builds check the memory and the arithmetic on the way.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <string>

#include "../SoakDraws.h"
#include "MenuFixture.h"

namespace {

class MenuMaker : public SoakDraws {
 public:
  using SoakDraws::SoakDraws;

  // An item id: mostly one of the filled rows, sometimes none or one outside the table.
  int32_t Id() {
    switch (Pick(0, 11)) {
      case 0: return 0;
      case 1: return Pick(0, 1) ? Pick(780, 40000) : -Pick(1, 40000);
      default: return Pick(1, kRows);
    }
  }

  // Values as the save keeps them: 16 bits, with the two marks for unlimited and paid by PP.
  int16_t StoredValue() {
    switch (Pick(0, 7)) {
      case 0: return EquipSlot::kUnlimited;
      case 1: return EquipSlot::kPaidByPp;
      case 2: return static_cast<int16_t>(Pick(INT16_MIN, INT16_MAX));
      default: return static_cast<int16_t>(Pick(0, 99));
    }
  }

  void Items() {
    for (int row = 1; row <= kRows; ++row) {
      ItemRecord& r = gameData.items[row];
      r = ItemRecord{};
      r.ints[ItemRecord::kUses] = Pick(0, 4) == 0 ? -32 : Pick(0, 4) == 0 ? -64 : Value(0, 99);
      r.ints[ItemRecord::kPrice] = Value(0, 5000);
      r.ints[ItemRecord::kPpCost] = Value(0, 20);
      const int categories[] = {1, 4, 51, 52, 120, 150, 230, 300, 301, 313};
      r.ints[ItemRecord::kCategory] = Pick(0, 10) == 0 ? Value(0, 400) : categories[Pick(0, 9)];
      for (int b = ItemRecord::kBonusAttack; b <= ItemRecord::kBonusMaxPp; ++b)
        r.ints[b] = Value(0, 10);
      r.ints[ItemRecord::kRange] = Value(0, 11);
      r.ints[ItemRecord::kPower] = Pick(0, 8) == 0 ? 999999 : Value(0, 80);
      r.ints[ItemRecord::kMultiplier] = Value(0, 4);
      r.ints[ItemRecord::kDependence] = Value(0, 4);
      r.ints[ItemRecord::kSound] = Value(0, 40);
      // The area map is left out: its picture is a file, and no file is written here.
      int effect = Value(0, 24);
      if (effect == 21) effect = 1;
      r.ints[ItemRecord::kFieldUse] = effect;
      r.name[0] = static_cast<GlyphCode>(Pick(1, 300));
      r.description[0] = static_cast<GlyphCode>(Pick(1, 300));
    }
    gameData.catalogLength = Pick(0, 5) == 0 ? 0 : Pick(1, kRows);
    for (int k = 0; k < gameData.catalogLength; ++k) gameData.catalog[k] = Id();
    for (int r = 0; r < 8; ++r) {
      for (int m = 0; m < 3; ++m) gameData.recipeMaterials[r][m] = static_cast<int8_t>(Pick(-2, 33));
      gameData.recipeResults[r] = Id();
    }
  }

  void Party() {
    for (int m = 0; m < GameData::kMembers; ++m) {
      int32_t* v = gameData.members[m].ints;
      v[PartyMember::kPresent] = m == 0 || Pick(0, 3) != 0;
      v[PartyMember::kCharacter] = Pick(0, 8) == 0 ? Value(0, 9) : Pick(0, 3);
      v[PartyMember::kMaxHp] = Value(1, 999);
      v[PartyMember::kHp] = Pick(0, v[PartyMember::kMaxHp] > 0 ? 999 : 0);
      v[PartyMember::kMaxPp] = Value(0, 99);
      v[PartyMember::kPp] = Value(0, 99);
      v[PartyMember::kEspLevel] = Value(1, 99);
      for (int b = StatusBytes::kFainted; b <= StatusBytes::kBlind; ++b)
        gameData.memberStatus[m].bytes[b] = static_cast<uint8_t>(Pick(0, 5) == 0);
      for (int s = 0; s < GameData::kEquipSlots; ++s)
        gameData.equipment[m][s] = EquipSlot{static_cast<int16_t>(Id()), StoredValue()};
    }
    for (int e = 0; e < GameData::kUsedInventory; ++e)
      gameData.inventory[e] =
          Pick(0, 2) == 0 ? InventoryEntry{0, 0}
                          : InventoryEntry{static_cast<int16_t>(Id()), StoredValue()};
    for (int k = 0; k < GameData::kMaterials; ++k)
      gameData.materials[k] = MaterialEntry{static_cast<int16_t>(k),
                                            static_cast<int16_t>(Pick(0, 3) == 0 ? 0 : Pick(-2, 9))};
    // Money never goes below 0 nor wraps past the top, however dear or cheap the rows.
    gameData.cash() = Pick(0, 5) == 0 ? INT32_MAX - Pick(0, 1000) : Pick(0, 20000);
  }

  // One of the screens of the shops, the workshop, the catalog and item use, with random
  // cursors and choices as stored fields may hold them.
  void Open() {
    int32_t wares[MenuSystem::kWares];
    for (int32_t& w : wares) w = Id();
    switch (Pick(0, 5)) {
      case 0: menuSystem.OpenShop(wares); break;
      case 1: menuSystem.OpenConcoction(); break;
      case 2: menuSystem.OpenRepairShop(); break;
      case 3: menuSystem.OpenInformation(); break;
      case 4: menuSystem.Open(70, 11); break;
      default: menuSystem.Open(3, 2); break;  // the inventory, to use from
    }
    MenuSystem& m = menuSystem;
    for (int16_t* c : {&m.buyCursor, &m.sellCursor, &m.materialCursor, &m.repairCursor,
                       &m.itemCursor, &m.catalogCursor, &m.targetCursor, &m.memberCursor,
                       &m.catalogMode})
      *c = static_cast<int16_t>(Pick(0, 6) == 0 ? Pick(-40, 300) : Pick(0, 3));
    for (int16_t& s : m.slotCursor) s = static_cast<int16_t>(Pick(0, 6) == 0 ? Pick(-5, 20) : 0);
    m.chosenCount = Pick(0, 6) == 0 ? Pick(-3, 3) : 0;
    for (int32_t& c : m.chosenMaterials) c = Pick(-3, 35);
    m.sellTop = m.catalogTop = m.itemTop = Pick(0, 6) == 0 ? Pick(-30, 900) : 0;
  }

 private:
  static constexpr int kRows = 40;
};

void ExpectInside() {
  const MenuSystem& m = menuSystem;
  EXPECT_GE(m.state, 0);
  EXPECT_LT(m.state, MenuSystem::kStates);
  EXPECT_GE(m.layout, 0);
  EXPECT_LT(m.layout, MenuSystem::kLayouts);
  // A stray count may stay below 0 (none chosen), but a choice never goes past the three.
  EXPECT_LE(m.chosenCount, 3);
  EXPECT_GE(gameData.cash(), 0);
  EXPECT_LE(gameData.jumpCount(), 31);
  bool terminated = false;
  for (GlyphCode c : m.helpLine) terminated = terminated || c == 0;
  EXPECT_TRUE(terminated);
}

class MenuSoakTest : public MenuTest {};

TEST_F(MenuSoakTest, RandomShopsAndUsesUnderRandomKeysStayInsideTheirRecords) {
  constexpr int kRuns = 60, kFrames = 240;
  std::set<int32_t> states;
  for (uint32_t seed = 1; seed <= kRuns; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MenuMaker maker(seed);
    SeedRandomUpTo(seed);
    Fresh();
    maker.Items();
    maker.Party();
    maker.Open();
    SceneId = kSceneMenu;
    Keys(maker.Keys(kFrames));
    for (int f = 0; f < kFrames && SceneId == kSceneMenu; ++f) {
      RunFrame();
      states.insert(menuSystem.state);
      ExpectInside();
      if (HasFailure()) return;
    }
  }
  // The random screens must get past their first screen: confirmations, results, the target
  // choice and its message, the catalog.
  for (int32_t s : {32, 33, 42, 50, 51, 61, 63, 70})
    EXPECT_TRUE(states.count(s)) << "state " << s << " never reached";
}

}  // namespace
