// The demo data's tables, loaded by the game: the starting party must find its equipment.
#include <filesystem>
#include <map>

#include "GameDataFixture.h"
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
  EXPECT_EQ(data_->catalogLength, static_cast<int32_t>(demo::DemoItems().size()) - 3)
      << "the three enemy attacks (category 51) stay out of the catalog";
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
