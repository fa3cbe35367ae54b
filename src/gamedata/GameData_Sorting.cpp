// The orders of the inventory, the ESP stock and the catalog. The sorts are selection sorts
// as the game has them: the name order is not a strict weak order, and which of two equal
// entries comes first is part of the result.
#include <cstdint>
#include <utility>

#include "gamedata/GameData.h"

namespace {

constexpr int kNameCells = ItemRecord::kNameCodes;
// Sort values above every glyph code.
constexpr int32_t kM1 = 256, kM2 = 257, kM3 = 258;
constexpr GlyphCode kVoicing = 58, kSemiVoicing = 59, kOverVoicing = 242, kOverSemiVoicing = 243;
constexpr GlyphCode kCircle = 137, kCross = 139, kMiddleDot = 176;

bool IsVoicingMark(int32_t c) {
  return c == kVoicing || c == kSemiVoicing || c == kOverVoicing || c == kOverSemiVoicing;
}

// The marks come before their kana: the kana moves into the mark's cell and the cell behind
// it sorts after every continuation of the unvoiced name. Cell 15 stays the end mark.
void SortCells(const GlyphCode* name, int32_t (&cells)[kNameCells]) {
  for (int32_t& c : cells) c = 0;
  for (int i = 0; i < kNameCells - 1 && name[i] != 0; ++i) cells[i] = name[i];
  for (int i = 0; i < kNameCells - 1; ++i) {
    if (!IsVoicingMark(cells[i])) continue;
    cells[i] = cells[i + 1];
    if (i + 1 < kNameCells - 1) cells[i + 1] = kM2;
  }
  for (int32_t& c : cells) {
    if (c == kCircle)
      c = kM1;
    else if (c == kCross)
      c = kM2;
    else if (c == kMiddleDot)
      c = kM3;
  }
}

int64_t InventoryKey(const GameData& data, const InventoryEntry& e) {
  return int64_t{data.Item(e.id).ints[ItemRecord::kCategory]} * 100000 + e.id;
}

}  // namespace

int32_t TargetRangeSortOrder(int32_t range) {
  static constexpr int32_t kRanks[12] = {0, 3, 2, 4, 0, 3, 2, 4, 8, 9, 1, 11};
  return range >= 0 && range < 12 ? kRanks[range] : 99;
}

int32_t CompareKanaNames(const GlyphCode* a, const GlyphCode* b) {
  int32_t ca[kNameCells], cb[kNameCells];
  SortCells(a, ca);
  SortCells(b, cb);
  for (int i = 0; i < kNameCells; ++i)
    if (ca[i] != cb[i]) return ca[i] < cb[i] ? -1 : 1;
  return -1;
}

void GameData::SortInventory() {
  for (int j = 0; j < kUsedInventory - 1; ++j) {
    if (inventory[j].id != 0) continue;
    for (int k = j + 1; k < kUsedInventory; ++k)
      if (inventory[k].id != 0) {
        std::swap(inventory[j], inventory[k]);
        break;
      }
  }
  for (int j = 0; j < kUsedInventory - 1; ++j) {
    int best = j;
    int64_t bestKey = InventoryKey(*this, inventory[j]);
    for (int k = j + 1; k < kUsedInventory && inventory[k].id != 0; ++k) {
      const int64_t key = InventoryKey(*this, inventory[k]);
      if (key < bestKey) {
        best = k;
        bestKey = key;
      }
    }
    std::swap(inventory[j], inventory[best]);
  }
}

void GameData::SortEspStock(int32_t key) {
  int kept = 0;
  for (int i = 0; i < kEspStock; ++i)
    if (espStock[i].count >= 0) espStock[kept++] = espStock[i];
  for (int i = kept; i < kEspStock; ++i) espStock[i] = EspStockEntry{0, -1};
  if (key < 1 || key > 6) return;

  auto better = [this, key](const EspStockEntry& later, const EspStockEntry& best) {
    const ItemRecord& l = Item(later.id);
    const ItemRecord& b = Item(best.id);
    switch (key) {
      case 1:
        return l.ints[ItemRecord::kPpCost] > b.ints[ItemRecord::kPpCost];
      case 2:
        return l.ints[ItemRecord::kCategory] < b.ints[ItemRecord::kCategory];
      case 3:
        return l.ints[ItemRecord::kMultiplier] > b.ints[ItemRecord::kMultiplier];
      case 4:
        return TargetRangeSortOrder(l.ints[ItemRecord::kRange]) <
               TargetRangeSortOrder(b.ints[ItemRecord::kRange]);
      case 5:
        return CompareKanaNames(l.name, b.name) == -1;
      default:
        return later.count > best.count;
    }
  };
  for (int j = 0; j < kEspStock - 1; ++j) {
    int best = j;
    for (int k = j + 1; k < kEspStock; ++k)
      if (espStock[k].count >= 0 && better(espStock[k], espStock[best])) best = k;
    std::swap(espStock[j], espStock[best]);
  }
}
