// The demo data's tables, loaded by the game: the starting party must find its equipment.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "GameDataFixture.h"
#include "battle/BattleScene.h"
#include "battle/EnemySprites.h"
#include "demo/DemoBattle.h"
#include "demo/DemoScripts.h"
#include "demo/DemoTables.h"
#include "encoders/ScriptAssembler.h"
#include "frame/GaussianRandom.h"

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
  EXPECT_EQ(parties, 2);
  EXPECT_EQ(data_->enemyParties[33].ids[0], 0) << "no random battles in the house";
  EXPECT_NE(data_->enemyParties[34].ids[0], 0);
  EXPECT_NE(data_->enemyParties[37].ids[0], 0) << "the arena's practice";
  EXPECT_STREQ(data_->mapFileNames[33], "demo33.map");
  EXPECT_STREQ(data_->mapFileNames[34], "demo34.map");
  EXPECT_EQ(data_->recipeResults[1], 2);
  EXPECT_EQ(data_->recipeMaterials[1][2], 4);
  // The enemies' own attacks (category 51) and the rows that only name attributes (category
  // 0) stay out of the catalog.
  int32_t catalogued = 0;
  for (const encoders::ItemTableRow& row : demo::DemoItems()) {
    const int32_t category = row.ints[ItemRecord::kCategory];
    catalogued += category != 51 && category != 0 ? 1 : 0;
  }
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
    // Pattern 1 is a boss's, fixed by rounds.
    const bool boss = enemy.ints[EnemyRecord::kKind] == 1;
    EXPECT_TRUE(pattern == 0 || pattern == 2 || (pattern == 1 && boss)) << pattern;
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
      // Harm goes to one or all of the party; mending to the enemy itself or its side.
      const int32_t range = item.ints[ItemRecord::kRange];
      if (item.ints[ItemRecord::kRestores] != 0) {
        EXPECT_TRUE(range == 1 || range == 3 || range == 10) << "its own side: " << range;
      } else {
        EXPECT_TRUE(range == 0 || range == 2) << "one or all of the party: " << range;
      }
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

// The rows a side fights with: the command entries of the new game's four members, and the
// eleven actions of every enemy.
std::vector<int32_t> PartyRows(const GameData& data) {
  std::vector<int32_t> rows;
  for (int m = 0; m < GameData::kMembers; ++m)
    for (const EquipSlot& slot : data.equipment[m])
      if (slot.id != 0) rows.push_back(slot.id);
  return rows;
}
std::vector<int32_t> EnemyRows(const GameData& data, int32_t enemy) {
  std::vector<int32_t> rows;
  for (int a = 0; a < EnemyRecord::kActionCount; ++a) {
    const int32_t id = data.Enemy(enemy).ints[EnemyRecord::kActions + a];
    if (id != 0) rows.push_back(id);
  }
  return rows;
}
std::vector<int32_t> AllEnemyRows(const GameData& data) {
  std::vector<int32_t> rows;
  for (const encoders::EnemyTableRow& e : demo::DemoEnemies())
    for (int32_t id : EnemyRows(data, e.id)) rows.push_back(id);
  return rows;
}

// Each side has an action of every kind the outcome rules treat apart, so a battle of the demo
// can show them: a status attack, a heal, a multi-hit action, an ESP of an element and an
// attack on a whole side.
TEST_F(DemoTablesTest, BothSidesHaveEveryKindOfActionTheRulesShow) {
  const auto harms = [](const ItemRecord& r) { return r.ints[ItemRecord::kRestores] == 0; };
  const std::set<int32_t> kStatusKinds = {5, 6, 7, 8, 9, 10, 18, 31, 32, 33, 34};
  const struct {
    const char* what;
    std::function<bool(const ItemRecord&)> is;
  } kinds[] = {
      {"status attack",
       [&](const ItemRecord& r) {
         return harms(r) && kStatusKinds.count(r.ints[ItemRecord::kEffectKind]) == 1;
       }},
      {"heal",
       [](const ItemRecord& r) {
         const int32_t kind = r.ints[ItemRecord::kEffectKind], range = r.ints[ItemRecord::kRange];
         return r.ints[ItemRecord::kRestores] != 0 && (kind == 0 || kind == 1) &&
                r.ints[ItemRecord::kMultiplier] + r.ints[ItemRecord::kPower] > 0 &&
                (range == 1 || range == 3 || range == 10);
       }},
      {"multi-hit",
       [&](const ItemRecord& r) { return harms(r) && r.ints[ItemRecord::kHits] >= 2; }},
      {"element ESP",
       [&](const ItemRecord& r) {
         return harms(r) && r.ints[ItemRecord::kCategory] > 300 &&
                r.ints[ItemRecord::kElement] >= 1 && r.ints[ItemRecord::kElement] <= 7 &&
                r.ints[ItemRecord::kMultiplier] > 0;
       }},
      {"whole side",
       [&](const ItemRecord& r) {
         const int32_t range = r.ints[ItemRecord::kRange];
         return harms(r) && (range == 2 || range == 6);
       }},
  };
  const std::vector<int32_t> party = PartyRows(*data_), enemies = AllEnemyRows(*data_);
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    EXPECT_TRUE(std::any_of(party.begin(), party.end(),
                            [&](int32_t id) { return k.is(data_->Item(id)); }));
    EXPECT_TRUE(std::any_of(enemies.begin(), enemies.end(),
                            [&](int32_t id) { return k.is(data_->Item(id)); }));
  }
}

// The pair that fights the guard (the first member and the one who joins) can each hurt him:
// an action the command list accepts, with a count or PP that pays for it, aimed at one enemy
// or all of them and not restoring.
TEST_F(DemoTablesTest, TheGuardsOpponentsCanEachHurtHim) {
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    int attacks = 0;
    for (const EquipSlot& slot : data_->equipment[m]) {
      if (slot.id == 0) continue;
      const ItemRecord& r = data_->Item(slot.id);
      const int32_t category = r.ints[ItemRecord::kCategory], range = r.ints[ItemRecord::kRange];
      const bool accepted =
          category >= 300 ? category != 315 && r.ints[ItemRecord::kPpCost] <=
                                                   data_->members[m].ints[PartyMember::kMaxPp]
                          : category > 100 && category < 200 &&
                                (slot.value > 0 || slot.value == EquipSlot::kUnlimited);
      const bool damages = r.ints[ItemRecord::kRestores] == 0 && (range == 0 || range == 2) &&
                           r.ints[ItemRecord::kMultiplier] + r.ints[ItemRecord::kPower] > 0 &&
                           r.ints[ItemRecord::kEffectKind] <= 1;
      attacks += accepted && damages;
    }
    EXPECT_GE(attacks, 1);
  }
}

// Resistances are the attribute ids on the rows a combatant fights with. Each enemy's come
// from rows only it uses, so no one else gains them by sharing a row.
TEST_F(DemoTablesTest, EnemiesResistThroughRowsOfTheirOwn) {
  const auto attributes = [&](const std::vector<int32_t>& rows) {
    std::set<int32_t> out;
    for (int32_t id : rows)
      for (int k = 0; k < 3; ++k)
        if (const int32_t a = data_->Item(id).ints[ItemRecord::kAttributes + k]; a > 0)
          out.insert(a);
    return out;
  };
  // 1-7 immune to fire, electricity, cold, water, wind, gravity, earthquake; 8-14 weak to them.
  const struct {
    int32_t enemy;
    std::set<int32_t> attributes;
  } cases[] = {
      {1, {8}},     // the stray dog fears fire
      {2, {7}},     // the crow flies over the earthquake
      {3, {}},      // the yankee
      {4, {2, 8}},  // the guard robot: electric itself, and its iron melts
      {5, {}},      // the guard
      // The arena's: the bull strikes first and is never caught off guard, the lizard grows
      // back, the champion throws blows back.
      {6, {31, 32}},
      {7, {36}},
      {8, {44}},
      {9, {}},
      {10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enemy);
    EXPECT_EQ(attributes(EnemyRows(*data_, c.enemy)), c.attributes);
  }
  EXPECT_TRUE(attributes({90}).empty()) << "every combatant's wait";
  EXPECT_TRUE(attributes(PartyRows(*data_)).empty()) << "the new game's party resists nothing";
  std::map<int32_t, std::set<int32_t>> users;
  for (const encoders::EnemyTableRow& e : demo::DemoEnemies())
    for (int32_t id : EnemyRows(*data_, e.id)) users[id].insert(e.id);
  for (const auto& [id, enemies] : users)
    if (!attributes({id}).empty()) {
      EXPECT_EQ(enemies.size(), 1u) << "row " << id;
    }

  // The party's element ESPs meet both an immunity and a weakness among the enemies.
  std::set<int32_t> partyElements;
  for (int32_t id : PartyRows(*data_))
    if (data_->Item(id).ints[ItemRecord::kCategory] > 300)
      partyElements.insert(data_->Item(id).ints[ItemRecord::kElement]);
  const std::set<int32_t> all = attributes(AllEnemyRows(*data_));
  EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                          [&](int32_t a) { return a <= 7 && partyElements.count(a); }));
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](int32_t a) {
    return a >= 8 && a <= 14 && partyElements.count(a - 7);
  }));
}

// The mind read names attribute k (1-14) by item row 505 + k.
TEST_F(DemoTablesTest, RowsFiveHundredSixOnNameTheElementAttributes) {
  const struct {
    int32_t attribute;
    const char* name;
  } cases[] = {
      {1, "ほのお＿むこう"},      {2, "でんき＿むこう"},         {3, "れいき＿むこう"},
      {6, "じゅうりょく＿むこう"}, {7, "じしん＿むこう"},         {8, "ほのお＿じゃくてん"},
      {9, "でんき＿じゃくてん"},   {14, "じしん＿じゃくてん"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    const ItemRecord& row = data_->Item(505 + c.attribute);
    EXPECT_EQ(Codes(row.name, ItemRecord::kNameCodes), Glyphs(c.name));
  }
  for (int32_t id = 506; id <= 519; ++id) {
    SCOPED_TRACE(id);
    const ItemRecord& row = data_->Item(id);
    EXPECT_NE(row.name[0], 0);
    EXPECT_NE(row.description[0], 0);
    EXPECT_EQ(row.ints[ItemRecord::kCategory], 0) << "a name only: out of the catalog";
  }
}

// Row 500 is the escape: an ESP the command list accepts and every member can pay for, aimed
// at its user and announced as a use. The townswoman of the meadow gives it once; the menu
// equips it.
TEST_F(DemoTablesTest, RowFiveHundredIsAnEscapeTheMeadowGives) {
  const ItemRecord& escape = data_->Item(500);
  EXPECT_NE(escape.name[0], 0);
  EXPECT_NE(escape.description[0], 0);
  const int32_t category = escape.ints[ItemRecord::kCategory];
  EXPECT_GT(category, 300) << "found or given, it goes to the ESP stock";
  EXPECT_NE(category, 313) << "an ability of its own could not be taken off";
  EXPECT_NE(category, 315) << "refused by the command list";
  EXPECT_EQ(escape.ints[ItemRecord::kUses], EquipSlot::kPaidByPp);
  EXPECT_GT(escape.ints[ItemRecord::kPpCost], 0);
  for (int m = 0; m < GameData::kMembers; ++m)
    EXPECT_LE(escape.ints[ItemRecord::kPpCost], data_->members[m].ints[PartyMember::kMaxPp]) << m;
  EXPECT_EQ(escape.ints[ItemRecord::kRange], 10);
  EXPECT_NE(escape.ints[ItemRecord::kRestores], 0) << "announced as a use, not an attack";
  EXPECT_EQ(escape.ints[ItemRecord::kMultiplier], 0) << "nothing to restore";
  EXPECT_EQ(escape.ints[ItemRecord::kEffectKind], 0);

  const encoders::ScriptAssembly script =
      encoders::AssembleScript(demo::DemoMeadowScriptSource());
  ASSERT_TRUE(script.ok());
  const size_t begin = script.plain.find("\n*2"), end = script.plain.find("\n*3");
  ASSERT_NE(begin, std::string::npos);
  std::istringstream event(script.plain.substr(begin, end - begin));
  std::vector<std::vector<int>> commands;
  for (std::string line; std::getline(event, line);) {
    if (line.rfind("@", 0) != 0) continue;
    std::vector<int> args;
    std::istringstream fields(line.substr(1));
    for (std::string f; std::getline(fields, f, ',');) args.push_back(std::atoi(f.c_str()));
    commands.push_back(args);
  }
  const std::vector<std::vector<int>> expected = {
      {100, demo::kFlagEscapeGiven, 1},   // given once: the event ends when the flag is set
      {82, demo::kFlagEscapeGiven, 500, 0},  // an item (kind 0); an ESP goes to the stock
  };
  EXPECT_EQ(commands, expected);
}

// What defeated enemies leave besides money: drops the two lists can always yield. List 1 draws
// rows valued at most the drop value, list 2 weighs rows by how near their value lies; the drop
// value is the spirit of the fallen enemy, of the member who felled it, or between the two.
TEST_F(DemoTablesTest, DropListsYieldAtEveryDropValueOfTheDemo) {
  int32_t least = 1 << 30, most = 0;
  for (const encoders::EnemyTableRow& e : demo::DemoEnemies()) {
    least = std::min(least, e.ints[EnemyRecord::kSpirit]);
    most = std::max(most, e.ints[EnemyRecord::kSpirit]);
  }
  // Members who have not joined yet have no effective stats: base and equipment instead.
  for (int m = 0; m < GameData::kMembers; ++m) {
    int32_t spirit = data_->members[m].ints[PartyMember::kBaseSpirit];
    for (const EquipSlot& slot : data_->equipment[m])
      spirit += data_->Item(slot.id).ints[ItemRecord::kBonusSpirit];
    least = std::min(least, spirit);
    most = std::max(most, spirit);
  }
  ASSERT_GT(least, 0);
  std::vector<std::pair<int32_t, int32_t>> list1, list2;
  for (int32_t id = 1; id < GameData::kItems; ++id) {
    const ItemRecord& row = data_->Item(id);
    if (const int32_t v = row.ints[ItemRecord::kDropWeight1]; v > 0) list1.emplace_back(id, v);
    if (const int32_t v = row.ints[ItemRecord::kDropWeight2]; v > 0) list2.emplace_back(id, v);
  }
  for (const auto& [id, value] : list1) {
    EXPECT_GT(data_->Item(id).ints[ItemRecord::kCategory], 0) << id;
  }
  EXPECT_TRUE(std::any_of(list1.begin(), list1.end(),
                          [&](const auto& e) { return e.second <= least; }));
  for (int32_t w = least; w <= most; ++w) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(std::any_of(list2.begin(), list2.end(), [&](const auto& e) {
      return GaussianDensity(e.second, DropValueSpread(e.second), w) * 65536.0 >= 1.0;
    }));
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
