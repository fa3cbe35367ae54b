// The demo's shops as the game meets them: the stocked save loaded into the house, where the
// shopkeeper and the workshop row's keepers stand a short walk from the start and open their
// screens after a greeting; the wares, the items the menu's use works on and the area map's
// picture; and what the stocked save carries for the shops to work on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "demo/DemoField.h"
#include "demo/DemoSaves.h"
#include "demo/DemoTables.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

constexpr int kStartX = 115, kStartY = 132, kStockedCash = 4321;

class DemoShopsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_NO_FATAL_FAILURE(
        LoadWrittenData({demo::WriteDemoTables, demo::WriteDemoField, demo::WriteDemoSaves}));
    // ○ every second frame answers every message and notice for longer than any case runs.
    std::string presses;
    for (int i = 0; i < 2000; ++i) presses += "x\n\n";
    Script(presses);
    ASSERT_EQ(gameData.LoadSlot(demo::kStockedSlot), 0);
    SceneId = kSceneField;
    NoticeBox::openedHook = [this](const GlyphCode* codes) {
      shown_.push_back({TextRenderer::GlyphCodesToText(codes), SceneId});
    };
  }
  void TearDown() override {
    NoticeBox::openedHook = nullptr;
    GameTest::TearDown();
  }

  // Steps from the player's cell to (x, y) over cells neither walled nor taken by a character;
  // -1 when there is no way.
  static int WalkLength(int x, int y) {
    std::vector<bool> taken(kMapCells, false);
    for (int i = 1; i < std::clamp<int>(fieldMap.eventCount, 0, kEventRecords); ++i) {
      const FieldActor& a = fieldMap.actors[i];
      if (a.active && a.kind == 0 && !a.passThrough) taken[a.cellY * kMapSide + a.cellX] = true;
    }
    std::vector<int> steps(kMapCells, -1);
    std::queue<int> open;
    const int from = fieldMap.actors[0].cellY * kMapSide + fieldMap.actors[0].cellX;
    steps[static_cast<size_t>(from)] = 0;
    open.push(from);
    while (!open.empty()) {
      const int cell = open.front();
      open.pop();
      if (cell == y * kMapSide + x) return steps[static_cast<size_t>(cell)];
      for (const int next : {cell - 1, cell + 1, cell - kMapSide, cell + kMapSide}) {
        if (next < 0 || next >= kMapCells || steps[static_cast<size_t>(next)] >= 0) continue;
        if (fieldMap.wallMap[next] != 0 || taken[static_cast<size_t>(next)]) continue;
        steps[static_cast<size_t>(next)] = steps[static_cast<size_t>(cell)] + 1;
        open.push(next);
      }
    }
    return -1;
  }

  struct Shown {
    std::string text;  // CP932
    int32_t scene;     // the scene while it showed
  };
  std::vector<Shown> shown_;
};

TEST_F(DemoShopsTest, EachKeeperIsAShortWalkAwayAndOpensItsScreenAfterAGreeting) {
  ASSERT_EQ(gameData.currentMap(), demo::kDemoHouseMap);
  ASSERT_EQ(fieldMap.actors[0].cellX, kStartX);
  ASSERT_EQ(fieldMap.actors[0].cellY, kStartY);
  struct Keeper {
    const char* what;
    int event, script, x, y;   // the keeper's cell
    int standX, standY, walk;  // where the player talks from, across the counter
    int32_t state, layout;
    std::vector<int32_t> wares;
    const char* greeting;
  };
  const Keeper keepers[] = {
      {"shopkeeper", 4, 5, 109, 126, 109, 128, 4 + 6, 31, 7, {1, 2, 121, 0, 202, 290, 0, 0},
       "いらっしゃい！　ゆっくり　みていってね。"},
      {"concoction", 5, 6, 122, 130, 120, 130, 2 + 5, 41, 8, {}, "ここは　ちょうごうや。"},
      {"repair", 6, 7, 122, 133, 120, 133, 1 + 5, 60, 10, {},
       "しゅうりやだ。　いたんだ　ぶきや　ぼうぐを　なおしてやるぜ。"},
      {"information", 7, 8, 122, 136, 120, 136, 4 + 5, 71, 12, {},
       "あんないじょへ　ようこそ。　あなたの　たびの　きろくを　おみせします。"},
  };
  for (const Keeper& k : keepers) {
    SCOPED_TRACE(k.what);
    const FieldActor& a = fieldMap.actors[k.event];
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.cellX, k.x);
    EXPECT_EQ(a.cellY, k.y);
    EXPECT_EQ(a.trigger, 0) << "spoken to with ○";
    EXPECT_EQ(a.script, k.script);
    // The counter between lets the action reach across and keeps the player off the
    // keeper's side, of which the cell beside the keeper is one.
    const int between = (k.y + k.standY) / 2 * kMapSide + (k.x + k.standX) / 2;
    EXPECT_EQ(fieldMap.layers[0][between], demo::kTileCounter);
    EXPECT_EQ(fieldMap.wallMap[k.x + 1 + k.y * kMapSide], 0);
    EXPECT_EQ(WalkLength(k.x + 1, k.y), -1);
    EXPECT_EQ(WalkLength(k.standX, k.standY), k.walk) << "a straight walk, nothing in the way";

    shown_.clear();
    SceneId = kSceneField;
    eventScript = EventScript();
    ASSERT_EQ(eventScript.StartEvent(k.script, 1, k.event), 0);
    for (int call = 0; call < 20 && SceneId == kSceneField && eventScript.running; ++call)
      eventScript.Run();
    EXPECT_EQ(SceneId, kSceneMenu);
    EXPECT_EQ(menuSystem.state, k.state);
    EXPECT_EQ(menuSystem.layout, k.layout);
    if (!k.wares.empty()) {
      EXPECT_EQ(std::vector<int32_t>(menuSystem.wares, menuSystem.wares + 8), k.wares);
    }
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.front().text, k.greeting);
    for (const Shown& s : shown_) EXPECT_EQ(s.scene, kSceneField) << "greeted before the screen";
  }
}

// The wares from the cash of the stocked save: each bought into the first empty entry at its
// uses when new, then sold back for a quarter of three times its price (1 for anything of
// id 20 or below); the bracelet is beyond the purse.
TEST_F(DemoShopsTest, TheWaresCostTheirPricesAndSellBackAsTheRulesSay) {
  constexpr int kFirstEmpty = 13;
  const struct {
    int32_t id;
    bool bought;
    int32_t cashAfter, value, sellPrice;
  } wares[] = {
      {1, true, kStockedCash - 50, 1, 1},
      {2, true, kStockedCash - 30, 1, 1},
      {121, true, kStockedCash - 300, 60, 3 * 300 / 4},
      {202, true, kStockedCash - 120, 40, 3 * 120 / 4},
      {290, false, kStockedCash, 0, 0},
  };
  ASSERT_EQ(gameData.inventory[kFirstEmpty].id, 0);
  ASSERT_NE(gameData.inventory[kFirstEmpty - 1].id, 0);
  for (const auto& w : wares) {
    SCOPED_TRACE(w.id);
    gameData.cash() = kStockedCash;
    gameData.inventory[kFirstEmpty] = InventoryEntry{};
    shown_.clear();
    EXPECT_EQ(gameData.BuyItem(w.id), w.bought ? 0 : 1);
    EXPECT_EQ(gameData.cash(), w.cashAfter);
    EXPECT_EQ(gameData.inventory[kFirstEmpty].id, w.bought ? w.id : 0);
    EXPECT_EQ(gameData.inventory[kFirstEmpty].value, w.value);
    EXPECT_EQ(gameData.SellPrice(kFirstEmpty), w.sellPrice);
    if (!w.bought) {
      ASSERT_EQ(shown_.size(), 1u);
      EXPECT_EQ(shown_.front().text, "それでは＿たりないようですよ。");
    }
  }
}

TEST_F(DemoShopsTest, TheItemsTheMenuUsesAreInTheCatalogWithTheirEffectsAndSounds) {
  // Field-use effects: 1 heals HP, 19 cures poison, 21 shows the area map, 22 the catalog.
  const struct {
    int32_t id, category, uses, fieldUse, power, sound;
  } items[] = {
      {1, 1, 1, 1, 30, 12},  {2, 1, 1, 19, 0, 12},   {40, 4, 1, 21, 0, 15},
      {41, 4, 1, 22, 0, 5},  {145, 101, 60, 0, 20, 10}, {290, 206, 40, 0, 0, 0},
  };
  const int32_t* catalog = gameData.catalog;
  for (const auto& c : items) {
    SCOPED_TRACE(c.id);
    const ItemRecord& row = gameData.Item(c.id);
    EXPECT_NE(row.name[0], 0);
    EXPECT_NE(row.description[0], 0);
    EXPECT_EQ(row.ints[ItemRecord::kCategory], c.category);
    EXPECT_EQ(row.ints[ItemRecord::kUses], c.uses);
    EXPECT_EQ(row.ints[ItemRecord::kFieldUse], c.fieldUse);
    EXPECT_EQ(row.ints[ItemRecord::kPower], c.power);
    EXPECT_EQ(row.ints[ItemRecord::kSound], c.sound);
    EXPECT_EQ(std::count(catalog, catalog + gameData.catalogLength, c.id), 1);
  }
  // What the area map shows: the whole screen.
  const int handle = LoadImageFile("img\\arcmap.png");
  ASSERT_GE(handle, 0);
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(handle, &w, &h), 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

TEST_F(DemoShopsTest, TheStockedSaveCarriesWhatTheRepairShopMends) {
  ASSERT_EQ(gameData.cash(), kStockedCash);
  // (tier + power term) x missing uses x range factor x hits, every row here of range 0 and
  // one hit. Tier 1 for multiplier 2, 120 for 10; the power term is 1 wherever
  // p (p / 10000 + 0.5) - 15 does not reach 1 (p 10: -9.99; 16: -6.97; 20: -4.96).
  const struct {
    const char* what;
    int member, place;  // member -1: inventory entry place; else equipment slot place
    int32_t id, value, cost;
  } cases[] = {
      {"the equipped bat", 0, 1, 121, 7, (1 + 1) * (60 - 7)},
      {"the pipe", -1, 2, 133, 10, (1 + 1) * (80 - 10)},
      {"the silver blade, dearer than the cash", -1, 12, 145, 20, (120 + 1) * (60 - 20)},
      {"a glove is never repaired", -1, 4, 161, 99, GameData::kRepairNeverRepaired},
      {"a medicine is never repaired", -1, 0, 1, 1, GameData::kRepairNeverRepaired},
      {"a headband as good as new", -1, 5, 202, 40, GameData::kRepairNothingToDo},
      {"an ESP has no durability", 1, 2, 331, EquipSlot::kPaidByPp,
       GameData::kRepairNoDurability},
      {"an empty entry", -1, 13, 0, 0, GameData::kRepairEmpty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EquipSlot& held =
        c.member < 0 ? gameData.inventory[c.place] : gameData.equipment[c.member][c.place];
    ASSERT_EQ(held.id, c.id);
    ASSERT_EQ(held.value, c.value);
    EXPECT_EQ(gameData.RepairCost(c.id, c.value), c.cost);
  }
  // The two cheap repairs are paid one after the other; the blade's is then refused.
  EXPECT_EQ(gameData.RepairEquippedItem(0, 1), 0);
  EXPECT_EQ(gameData.equipment[0][1].value, 60);
  EXPECT_EQ(gameData.RepairInventoryItem(2), 0);
  EXPECT_EQ(gameData.inventory[2].value, 80);
  EXPECT_EQ(gameData.cash(), kStockedCash - 106 - 140);
  EXPECT_EQ(gameData.RepairInventoryItem(12), 1);
  EXPECT_EQ(gameData.inventory[12].value, 20);
  EXPECT_EQ(gameData.cash(), kStockedCash - 106 - 140);
}

TEST_F(DemoShopsTest, TheStockedMaterialsConcoctTheMedicineOnce) {
  // Materials 0, 1 and 2 are held 3, 1 and 2 times; the first recipe makes item 1 of them.
  const struct {
    const char* what;
    int32_t a, b, c, perform, result;
    int16_t counts[3];       // of materials 0, 1, 2 afterwards
    int16_t entry13;         // the item in the first empty entry afterwards
  } steps[] = {
      {"asked in any order", 2, 0, 1, 0, 1, {3, 1, 2}, 0},
      {"a combination of nothing", 0, 1, 5, 0, -1, {3, 1, 2}, 0},
      {"made", 0, 1, 2, 1, 1, {2, 0, 1}, 1},
      {"material 1 is used up", 0, 1, 2, 1, -1, {2, 0, 1}, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(gameData.Concoct(s.a, s.b, s.c, s.perform), s.result);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(gameData.materials[m].count, s.counts[m]) << m;
    EXPECT_EQ(gameData.inventory[13].id, s.entry13);
  }
  EXPECT_EQ(gameData.inventory[13].value, 1);
  EXPECT_EQ(gameData.inventory[14].id, 0);
}

TEST_F(DemoShopsTest, TheStockedSaveHasAHurtMemberAMedicineAndTheKeyItemsToUse) {
  const struct {
    int member;
    int32_t hp, maxHp;
  } members[] = {{0, 60, 72}, {1, 175, 175}, {2, 300, 315}};
  for (const auto& m : members) {
    SCOPED_TRACE(m.member);
    const int32_t* v = gameData.members[m.member].ints;
    EXPECT_EQ(v[PartyMember::kPresent], 1);
    EXPECT_EQ(v[PartyMember::kHp], m.hp);
    EXPECT_EQ(v[PartyMember::kMaxHp], m.maxHp);
  }
  EXPECT_EQ(gameData.members[3].ints[PartyMember::kPresent], 0);
  // Usable from the inventory: a value above 0 and a field-use effect.
  const struct {
    int entry;
    int32_t id, fieldUse;
  } entries[] = {{0, 1, 1}, {3, 1, 1}, {7, 1, 1}, {1, 2, 19}, {10, 40, 21}, {11, 41, 22}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.entry);
    EXPECT_EQ(gameData.inventory[e.entry].id, e.id);
    EXPECT_GT(gameData.inventory[e.entry].value, 0);
    EXPECT_EQ(gameData.Item(e.id).ints[ItemRecord::kFieldUse], e.fieldUse);
  }
  EXPECT_EQ(gameData.memberStatus[2].bytes[StatusBytes::kPoisoned], 1) << "the antidote's patient";
}

}  // namespace
