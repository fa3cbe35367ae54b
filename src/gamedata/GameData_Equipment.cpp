// Equipment rules: handing out equipment and the stats it gives.
#include <cstdint>
#include <limits>

#include "gamedata/GameData.h"

namespace {

// Bonuses come from the item table, so a sum may leave the int range: it stops at its ends.
int32_t Saturate(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int16_t ToInt16(int32_t v) {
  if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(v);
}

}  // namespace

void GameData::GiveEquipment(int32_t member, int32_t item) {
  if (member < 0 || member >= kMembers || item < 0 || item >= kItems) return;
  for (int s = 0; s < kUsedEquipSlots; ++s) {
    EquipSlot& slot = equipment[member][s];
    if (slot.id != 0) continue;
    const ItemRecord& row = Item(item);
    slot.id = static_cast<int16_t>(item);
    slot.value = row.ints[ItemRecord::kCategory] > ItemRecord::kLastInventoryCategory
                     ? EquipSlot::kPaidByPp
                     : ToInt16(row.ints[ItemRecord::kUses]);
    return;
  }
}

void GameData::RecomputeStats() {
  bool running = false;
  for (int m = 0; m < kMembers; ++m) {
    int32_t* v = members[m].ints;
    if (!v[PartyMember::kPresent]) continue;
    int64_t maxHp = v[PartyMember::kBaseMaxHp];
    int64_t maxPp = v[PartyMember::kBaseMaxPp];
    int64_t stats[4];
    for (int k = 0; k < 4; ++k) stats[k] = v[PartyMember::kBaseAttack + k];
    for (int s = 0; s < kUsedEquipSlots; ++s) {
      const int32_t id = equipment[m][s].id;
      if (id == 0) continue;
      if (id == kRunningItem || id == kRunningAbility) running = true;
      const int32_t* bonus = Item(id).ints;
      maxHp += bonus[ItemRecord::kBonusMaxHp];
      maxPp += bonus[ItemRecord::kBonusMaxPp];
      for (int k = 0; k < 4; ++k) stats[k] += bonus[ItemRecord::kBonusAttack + k];
    }
    v[PartyMember::kMaxHp] = Saturate(maxHp);
    v[PartyMember::kMaxPp] = Saturate(maxPp);
    for (int k = 0; k < 4; ++k) v[PartyMember::kAttack + k] = Saturate(stats[k]);
    if (v[PartyMember::kHp] > v[PartyMember::kMaxHp]) v[PartyMember::kHp] = v[PartyMember::kMaxHp];
    if (v[PartyMember::kPp] > v[PartyMember::kMaxPp]) v[PartyMember::kPp] = v[PartyMember::kMaxPp];
  }
  if (running)
    flagWord() |= kRunningAllowed;
  else
    flagWord() &= ~kRunningAllowed;
}
