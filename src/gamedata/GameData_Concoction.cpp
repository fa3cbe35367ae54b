// Concoction from three materials and the ESP stock's intake.
#include <algorithm>
#include <array>
#include <limits>

#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"
#include "gamedata/RuleArithmetic.h"

using rules::IsItemId;

namespace {

// Where one more of the ESP goes: its own entry, else the first empty one; nullptr when full.
EspStockEntry* StockPlace(GameData& d, int32_t id) {
  for (EspStockEntry& e : d.espStock)
    if (e.id == id) return &e;
  for (EspStockEntry& e : d.espStock)
    if (e.id == 0) return &e;
  return nullptr;
}

constexpr int32_t kFirstStockCategory = 300;  // concoction draws its line at 300, not above it

}  // namespace

int32_t GameData::AddToEspStock(int32_t id) {
  if (!IsItemId(id)) return 1;
  EspStockEntry* place = StockPlace(*this, id);
  if (!place) return 1;
  place->id = static_cast<int16_t>(id);
  // A count below 0 marks an entry without copies, so the new copy is its only one.
  if (place->count < 0)
    place->count = 1;
  else if (place->count < std::numeric_limits<int16_t>::max())
    ++place->count;
  return 0;
}

int32_t GameData::Concoct(int32_t a, int32_t b, int32_t c, int32_t perform) {
  std::array<int32_t, 3> chosen = {a, b, c};
  for (int32_t m : chosen)
    if (m < 0 || m >= kMaterials) return -1;
  std::sort(chosen.begin(), chosen.end());
  int32_t result = -1;
  for (int r = 0; r < kRecipes; ++r) {
    std::array<int32_t, 3> row = {recipeMaterials[r][0], recipeMaterials[r][1],
                                  recipeMaterials[r][2]};
    std::sort(row.begin(), row.end());
    if (row == chosen) {
      result = recipeResults[r];
      break;
    }
  }
  if (!IsItemId(result)) return -1;
  if (perform == 0) return result;

  // Nothing is made of materials that are not there (the choice may repeat one).
  for (int32_t m : chosen)
    if (materials[m].count < std::count(chosen.begin(), chosen.end(), m)) return -1;
  const ItemRecord& row = items[result];
  if (row.ints[ItemRecord::kCategory] >= kFirstStockCategory) {
    if (AddToEspStock(result) != 0) {
      noticeBox.ShowNotice("これいじょう_アイテムを_もてませんぜ。");
      return -1;
    }
  } else {
    InventoryEntry* place = std::find_if(inventory, inventory + kUsedInventory,
                                         [](const InventoryEntry& e) { return e.id == 0; });
    if (place == inventory + kUsedInventory) {
      noticeBox.ShowNotice("これいじょう_アイテムを_もてませんぜ。");
      return -1;
    }
    place->id = static_cast<int16_t>(result);
    place->value = rules::SaturateInt16(row.ints[ItemRecord::kUses]);
  }
  for (int32_t m : chosen) --materials[m].count;
  return result;
}
