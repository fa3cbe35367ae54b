// The demo data's tables, loaded by the game: the starting party must find its equipment.
#include <filesystem>
#include <map>

#include "GameDataFixture.h"
#include "battle/BattleScene.h"
#include "battle/EnemySprites.h"
#include "demo/DemoBattle.h"
#include "demo/DemoTables.h"

namespace {

class DemoTablesTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    std::string error;
    ASSERT_TRUE(demo::WriteDemoTables(root_, error)) << error;
    data_ = Load();
  }
  std::unique_ptr<GameData> data_;
};

TEST_F(DemoTablesTest, StartingEquipmentIsInTheTableAndObeysTheArmourRules) {
  for (int m = 0; m < GameData::kMembers; ++m) {
    SCOPED_TRACE(m);
    std::map<int32_t, int> kinds;
    for (int s = 0; s < GameData::kUsedEquipSlots; ++s) {
      const EquipSlot& slot = data_->equipment[m][s];
      if (slot.id == 0) continue;
      SCOPED_TRACE(slot.id);
      const ItemRecord& item = data_->Item(slot.id);
      const int32_t category = item.ints[ItemRecord::kCategory];
      EXPECT_GT(category, 0);
      EXPECT_NE(item.name[0], 0);
      EXPECT_NE(item.description[0], 0);
      EXPECT_EQ(slot.value, category > 300 ? -64 : item.ints[ItemRecord::kUses]);
      if (category > 200 && category < 300) ++kinds[category];
    }
    for (const auto& [kind, count] : kinds) EXPECT_EQ(count, 1) << "armour kind " << kind;
    if (kinds.count(205)) {
      for (int k = 201; k <= 204; ++k) EXPECT_EQ(kinds.count(k), 0u) << k;
    }
    // Each character's own ability, which cannot be taken off.
    EXPECT_EQ(data_->Item(data_->equipment[m][0].id).ints[ItemRecord::kCategory], 313);
  }
  // 72 and the 5 of the track suit; running comes from the roller shoes.
  EXPECT_EQ(data_->members[0].ints[PartyMember::kMaxHp], 77);
  EXPECT_EQ(data_->flagWord(), 6);
}

TEST_F(DemoTablesTest, EnemiesAndPartiesPointAtRowsThatExist) {
  int parties = 0;
  for (const EnemyParty& party : data_->enemyParties) {
    if (party.ids[0] != 0) ++parties;
    for (int32_t id : party.ids) {
      if (id == 0) break;
      const EnemyRecord& enemy = data_->Enemy(id);
      EXPECT_NE(enemy.name[0], 0) << id;
      EXPECT_GT(enemy.ints[EnemyRecord::kHp], 0) << id;
      for (int a = 0; a < EnemyRecord::kActionCount; ++a) {
        const int32_t action = enemy.ints[EnemyRecord::kActions + a];
        if (action != 0) {
          EXPECT_GT(data_->Item(action).ints[ItemRecord::kCategory], 0) << action;
        }
      }
      for (int drop : {EnemyRecord::kCommonDrop, EnemyRecord::kRareDrop})
        if (enemy.ints[drop] != 0) {
          EXPECT_NE(data_->Item(enemy.ints[drop]).name[0], 0);
        }
    }
  }
  EXPECT_EQ(parties, 1);
  EXPECT_EQ(data_->enemyParties[33].ids[0], 0) << "no random battles in the house";
  EXPECT_NE(data_->enemyParties[34].ids[0], 0);
  EXPECT_STREQ(data_->mapFileNames[33], "demo33.map");
  EXPECT_STREQ(data_->mapFileNames[34], "demo34.map");
  EXPECT_EQ(data_->recipeResults[1], 2);
  EXPECT_EQ(data_->recipeMaterials[1][2], 4);
  // The enemies' own attacks (category 51) stay out of the catalog.
  int32_t catalogued = 0;
  for (const encoders::ItemTableRow& row : demo::DemoItems())
    catalogued += row.ints[ItemRecord::kCategory] != 51 ? 1 : 0;
  EXPECT_LT(catalogued, static_cast<int32_t>(demo::DemoItems().size()));
  EXPECT_EQ(data_->catalogLength, catalogued);
}

// What an enemy's command list is built from: its eleven actions, each a real row the enemy
// choice can use and pay for, aimed at the party; drops that are real items; money.
TEST_F(DemoTablesTest, EveryEnemyActsWithRowsItsChoiceAccepts) {
  int machines = 0, waitingFirst = 0, abilities = 0, wholeParty = 0;
  for (const encoders::EnemyTableRow& row : demo::DemoEnemies()) {
    SCOPED_TRACE(row.id);
    const EnemyRecord& enemy = data_->Enemy(row.id);
    EXPECT_NE(enemy.name[0], 0);
    EXPECT_GT(enemy.ints[EnemyRecord::kHp], 0);
    EXPECT_GT(enemy.ints[EnemyRecord::kMoney], 0);
    const int32_t pattern = enemy.ints[EnemyRecord::kPattern];
    EXPECT_TRUE(pattern == 0 || pattern == 2) << pattern;
    machines += enemy.ints[EnemyRecord::kKind] == 5;
    waitingFirst += pattern == 2;
    int actions = 0;
    for (int a = 0; a < EnemyRecord::kActionCount; ++a) {
      const int32_t id = enemy.ints[EnemyRecord::kActions + a];
      if (id == 0) continue;
      SCOPED_TRACE(id);
      ++actions;
      const ItemRecord& item = data_->Item(id);
      EXPECT_NE(item.name[0], 0);
      const int32_t category = item.ints[ItemRecord::kCategory];
      EXPECT_GT(category, 0);
      // The rows the enemy choice passes over.
      EXPECT_TRUE(category != 1 && category != 4 && category != 315 &&
                  (category < 201 || category > 299));
      const int32_t range = item.ints[ItemRecord::kRange];
      EXPECT_TRUE(range == 0 || range == 2) << "one or all of the party: " << range;
      EXPECT_LE(item.ints[ItemRecord::kPpCost], enemy.ints[EnemyRecord::kPp]);
      EXPECT_GE(item.ints[ItemRecord::kHits], 1);
      EXPECT_GT(item.ints[ItemRecord::kPower], 0);
      if (category >= 300) {
        ++abilities;
        EXPECT_GT(item.ints[ItemRecord::kPpCost], 0);
        EXPECT_EQ(item.ints[ItemRecord::kUses], EquipSlot::kPaidByPp);
      }
      wholeParty += range == 2;
    }
    EXPECT_GE(actions, 2);
    EXPECT_NE(enemy.ints[EnemyRecord::kActions], 0) << "entry 0 is the most likely choice";
    for (int drop : {EnemyRecord::kCommonDrop, EnemyRecord::kRareDrop})
      if (enemy.ints[drop] != 0) {
        EXPECT_NE(data_->Item(enemy.ints[drop]).name[0], 0) << enemy.ints[drop];
        EXPECT_GT(data_->Item(enemy.ints[drop]).ints[ItemRecord::kCategory], 0);
      }
  }
  EXPECT_GE(machines, 1);
  EXPECT_GE(waitingFirst, 1);
  EXPECT_GE(abilities, 1);
  EXPECT_GE(wholeParty, 1);
}

// Row 90 is every combatant's twelfth command: a wait that costs nothing, targets the user
// and is accepted by the command list whatever its count.
TEST_F(DemoTablesTest, RowNinetyIsTheWaitEveryCombatantIsGiven) {
  const ItemRecord& wait = data_->Item(90);
  EXPECT_NE(wait.name[0], 0);
  EXPECT_NE(wait.description[0], 0);
  EXPECT_EQ(wait.ints[ItemRecord::kEffectKind], 14);
  EXPECT_EQ(wait.ints[ItemRecord::kRange], 10);
  EXPECT_EQ(wait.ints[ItemRecord::kPpCost], 0);
  EXPECT_GE(wait.ints[ItemRecord::kCategory], 300);
  EXPECT_NE(wait.ints[ItemRecord::kCategory], 315) << "the one category at 300 or more refused";
  EXPECT_EQ(wait.ints[ItemRecord::kHits], 1);
  EXPECT_EQ(wait.ints[ItemRecord::kPower], 0);
  EXPECT_EQ(wait.ints[ItemRecord::kUses], EquipSlot::kPaidByPp);
}

// The battle's own loaders on the demo's pictures: every cell the start-up cuts, and the sheet
// of every enemy at the size ene\enemydef.txt gives, with its variant's pose and base cell.
TEST_F(DemoTablesTest, TheBattleLoadsItsPicturesAndEveryEnemysSheet) {
  std::string error;
  ASSERT_TRUE(demo::WriteDemoBattle(root_, error)) << error;
  auto scene = std::make_unique<BattleScene>();
  scene->LoadImages();
  const struct {
    const char* what;
    const int* handles;
    int count, w, h;
  } grids[] = {{"letters", scene->letterImages, 40, 16, 16},
               {"panels", scene->portraitImages, 25, 48, 64},
               {"star", scene->starImages, 2, 32, 16},
               {"gauges", scene->gaugeImages, 40, 48, 8}};
  for (const auto& g : grids)
    for (int k = 0; k < g.count; ++k) {
      SCOPED_TRACE(testing::Message() << g.what << " " << k);
      int w = 0, h = 0;
      ASSERT_EQ(GetImageSize(g.handles[k], &w, &h), 0);
      EXPECT_EQ(w, g.w);
      EXPECT_EQ(h, g.h);
    }

  auto sprites = std::make_unique<EnemySprites>();
  sprites->LoadDefinitions();
  const std::vector<demo::DemoEnemySheet> sheets = demo::DemoEnemySheets();
  for (const encoders::EnemyTableRow& row : demo::DemoEnemies()) {
    SCOPED_TRACE(row.id);
    const EnemyRecord& enemy = data_->Enemy(row.id);
    const int32_t image = enemy.ints[EnemyRecord::kImage];
    const demo::DemoEnemySheet* sheet = nullptr;
    for (const demo::DemoEnemySheet& s : sheets)
      if (s.image == image) sheet = &s;
    ASSERT_NE(sheet, nullptr) << "image " << image;
    EXPECT_EQ(sprites->CellWidth(image), sheet->cellWidth);
    EXPECT_EQ(sprites->CellHeight(image), sheet->cellHeight);
    sprites->Require(image);
    for (int handle : {sprites->BaseHandle(image),
                       sprites->FrameHandle(image, enemy.ints[EnemyRecord::kVariant])}) {
      int w = 0, h = 0;
      ASSERT_EQ(GetImageSize(handle, &w, &h), 0);
      EXPECT_EQ(w, sheet->cellWidth);
      EXPECT_EQ(h, sheet->cellHeight);
    }
  }
}

TEST_F(DemoTablesTest, MaterialIconsAreCutFromTheSheet) {
  for (int k = 0; k < GameData::kMaterialKinds; ++k) {
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(data_->materialIcons[k], &w, &h), 0) << k;
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
  }
}

}  // namespace
