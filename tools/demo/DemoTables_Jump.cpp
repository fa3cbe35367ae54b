// The jump researcher's gifts on the meadow: three items made to be used from the menu's item
// list, each with its own outcome there. Their names sort after the catalog's own item, so the
// catalog opens on it where it did before them.
#include <cstdint>

#include "demo/DemoTables.h"
#include "gamedata/DatabaseRecords.h"

namespace demo {

namespace {

// Field-use effects and sounds of the three.
enum : int32_t { kRaiseAttack = 7, kRaiseJumpCount = 17, kCureBlindness = 18 };
enum : int32_t { kHealSound = 12, kItemSound = 15, kJumpSound = 21 };
enum : int32_t { kMedicine = 1, kSpecialItem = 3 };
constexpr int32_t kOneAlly = 1;

struct MenuItem {
  int32_t id;
  const char* name;
  const char* description;
  int32_t category, price, power, fieldUse, sound;
};
// Each is spent on its first use that does something. Used from the inventory the user's
// stats count as 0, so the nut gives exactly its power. The feather works only on the member
// of character index 1, the one who jumps; the eye drops do nothing while nobody is blind.
constexpr MenuItem kGifts[] = {
    {kStrengthNutItem, "パワーナッツ", "たべると＿こうげきが＿あがる＿きのみ。", kSpecialItem, 200, 3,
     kRaiseAttack, kItemSound},
    {kJumpFeatherItem, "ジャンプのはね", "とべる＿ひとに＿つかうと＿JUMPの＿リストが＿ふえる。",
     kSpecialItem, 500, 0, kRaiseJumpCount, kJumpSound},
    {kEyeDropsItem, "メグスリ", "めが＿みえなく＿なったときに＿さす。", kMedicine, 40, 0,
     kCureBlindness, kHealSound},
};

}  // namespace

void AppendJumpItems(std::vector<encoders::ItemTableRow>& rows) {
  for (const MenuItem& g : kGifts) {
    encoders::ItemTableRow row;
    row.id = g.id;
    row.name = g.name;
    row.description = g.description;
    row.ints[ItemRecord::kUses] = 1;
    row.ints[ItemRecord::kPrice] = g.price;
    row.ints[ItemRecord::kCategory] = g.category;
    row.ints[ItemRecord::kRange] = kOneAlly;
    // Announced as a use, not an attack, should one be used in battle.
    row.ints[ItemRecord::kRestores] = 1;
    row.ints[ItemRecord::kPower] = g.power;
    row.ints[ItemRecord::kSound] = g.sound;
    row.ints[ItemRecord::kFieldUse] = g.fieldUse;
    rows.push_back(row);
  }
}

}  // namespace demo
