// Buying, selling and repair: the prices the shop screens show and the payments.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"
#include "gamedata/RuleArithmetic.h"

using rules::IsItemId;
using rules::SaturateInt16;
using rules::SaturateInt32;

namespace {

constexpr int kPaymentSound = 17;
constexpr int32_t kFirearm = 112, kShield = 151;
constexpr int32_t kLastCheapCategory = 4, kLastCheapId = 20;
constexpr int32_t kPerMilleItem = 240;   // sells for a thousandth
constexpr int32_t kFixedRepairItem = 140, kFixedRepairCost = 30000;
constexpr int32_t kRepairTiers[] = {1,   1,   1,   1,    1,    1,    1,    5,    25,  60, 120,
                                    200, 300, 500, 700, 1500, 2000, 3000, 4000, 5000, 6000};
constexpr int32_t kNeverRepaired[] = {1, 2, 3, 4, 51, 52, 112, 113, 114};

bool IsEntry(int32_t entry) { return entry >= 0 && entry < GameData::kUsedInventory; }

}  // namespace

int32_t GameData::BuyItem(int32_t id) {
  if (!IsItemId(id)) return 1;
  const ItemRecord& row = items[id];
  const int64_t price = row.ints[ItemRecord::kPrice];
  const int64_t money = cash();
  if (price > money) {
    if (price >= 1000000 && money < 800000) return Refuse("みるだけなら＿タダですからね。");
    if (price >= 100000 && money < 80000)
      return Refuse("おきゃくさま、ケタを＿まちがえてますよ。");
    return Refuse("それでは＿たりないようですよ。");
  }
  if (row.ints[ItemRecord::kCategory] > ItemRecord::kLastInventoryCategory) {
    // A full stock is not told: nothing is bought and nothing paid.
    if (AddToEspStock(id) != 0) return 1;
  } else {
    InventoryEntry* place = std::find_if(inventory, inventory + kUsedInventory,
                                         [](const InventoryEntry& e) { return e.id == 0; });
    if (place == inventory + kUsedInventory) return Refuse("アイテムが＿いっぱいですよ。");
    place->id = static_cast<int16_t>(id);
    place->value = SaturateInt16(row.ints[ItemRecord::kUses]);
  }
  cash() = SaturateInt32(money - price);
  soundEffectBank.Play(kPaymentSound);
  return 0;
}

int32_t GameData::SellPrice(int32_t entry) {
  if (!IsEntry(entry) || !IsItemId(inventory[entry].id)) return 0;
  const int32_t id = inventory[entry].id;
  const int32_t* row = items[id].ints;
  const int64_t uses = row[ItemRecord::kUses];
  const int64_t price = row[ItemRecord::kPrice];
  const int32_t category = row[ItemRecord::kCategory];
  int64_t base = 3 * price;
  // A firearm sells for what its remaining uses are worth; a row without a positive count of
  // uses has nothing to divide by and sells as any other item.
  if (category == kFirearm && uses != EquipSlot::kUnlimited && uses > 0)
    base = inventory[entry].value * price * 3 / uses;
  int64_t sale = base / 4;
  if (category <= kLastCheapCategory || id <= kLastCheapId) sale = 1;
  if (id == kPerMilleItem) sale /= 1000;
  return SaturateInt32(sale);
}

void GameData::SellItem(int32_t entry) {
  if (!IsEntry(entry) || !IsItemId(inventory[entry].id)) return;
  cash() = SaturateInt32(int64_t{cash()} + SellPrice(entry));
  inventory[entry] = InventoryEntry{};
  soundEffectBank.Play(kPaymentSound);
}

int32_t GameData::RepairCost(int32_t id, int32_t value) {
  // An id the table does not know is shown as the empty place it stands for.
  if (!IsItemId(id)) return kRepairEmpty;
  const int32_t* row = items[id].ints;
  if (row[ItemRecord::kUses] <= 0) return kRepairNoDurability;
  const int32_t category = row[ItemRecord::kCategory];
  if (std::find(std::begin(kNeverRepaired), std::end(kNeverRepaired), category) !=
      std::end(kNeverRepaired))
    return kRepairNeverRepaired;
  // As good as new is what a slot can hold: durability above the int16 range would leave
  // a repaired item forever short of it, and forever repairable.
  const int64_t full = std::min<int64_t>(row[ItemRecord::kUses], std::numeric_limits<int16_t>::max());
  if (value >= full) return kRepairNothingToDo;
  const int64_t missing = full - value;
  // A negative price from the table would read as one of the codes: it repairs for nothing.
  if (category == kShield)
    return SaturateInt32(std::max<int64_t>(0, row[ItemRecord::kPrice] / 4 * missing / full));

  const int32_t tier = kRepairTiers[std::clamp(row[ItemRecord::kMultiplier], 0, 20)];
  int64_t powerPart = 0;
  if (const int32_t p = row[ItemRecord::kPower]; p > 0) {
    powerPart = static_cast<int64_t>(std::trunc(p * (p * 0.0001 + 0.5) - 15));
    if (powerPart <= 0) powerPart = 1;
  }
  const int32_t range = row[ItemRecord::kRange];
  const int64_t rangeFactor = range == 0 || range == 1 ? 1 : 3;
  const int64_t hits = row[ItemRecord::kHits] == 0 ? 1 : row[ItemRecord::kHits];
  int64_t cost = rules::SaturatingMultiply(tier + powerPart, missing);
  cost = rules::SaturatingMultiply(cost, rangeFactor);
  cost = rules::SaturatingMultiply(cost, hits);
  if (cost <= 0) cost = 1;
  if (id == kFixedRepairItem) cost = kFixedRepairCost;
  return SaturateInt32(cost);
}

namespace {

// Pays for the repair of the item in place and makes it as good as new; 1 when the cost
// is no price or more than the cash.
int32_t Repair(GameData& d, EquipSlot& place) {
  const int32_t cost = d.RepairCost(place.id, place.value);
  if (cost <= 0 || cost > d.cash()) return 1;
  d.cash() -= cost;
  place.value = SaturateInt16(d.Item(place.id).ints[ItemRecord::kUses]);
  soundEffectBank.Play(kPaymentSound);
  return 0;
}

}  // namespace

int32_t GameData::RepairInventoryItem(int32_t entry) {
  if (!IsEntry(entry)) return 1;
  return Repair(*this, inventory[entry]);
}

int32_t GameData::RepairEquippedItem(int32_t member, int32_t slot) {
  if (member < 0 || member >= kMembers || slot < 0 || slot >= kUsedEquipSlots) return 1;
  return Repair(*this, equipment[member][slot]);
}
