// Equipment rules: handing out equipment, the stats it gives, and putting items on and off
// with the armour-kind rules.
#include <cstdint>
#include <limits>
#include <utility>

#include "gamedata/GameData.h"
#include "gamedata/RuleArithmetic.h"

using rules::SaturateInt32;
using rules::SaturateInt16;

// Only slots 0-10 are searched, and the first one with id 0 takes the item. An item whose category
// is above kLastInventoryCategory is marked kPaidByPp. Any other item gets its row's uses clamped
// to the 16-bit range.
void GameData::GiveEquipment(int32_t member, int32_t item) {
  if (member < 0 || member >= kMembers || item < 0 || item >= kItems) return;
  for (int s = 0; s < kUsedEquipSlots; ++s) {
    EquipSlot& slot = equipment[member][s];
    if (slot.id != 0) continue;
    const ItemRecord& row = Item(item);
    slot.id = static_cast<int16_t>(item);
    slot.value = row.ints[ItemRecord::kCategory] > ItemRecord::kLastInventoryCategory
                     ? EquipSlot::kPaidByPp
                     : SaturateInt16(row.ints[ItemRecord::kUses]);
    return;
  }
}

// Sums are made in 64 bits and saturated to int32, so large bonuses cannot wrap. Members not
// present keep their old values. The running bit is set when any present member has kRunningItem
// or kRunningAbility in slots 0-10, and cleared otherwise.
void GameData::RecomputeStats() {
  bool running = false;
  for (int m = 0; m < kMembers; ++m) {
    int32_t* v = members[m].ints;
    if (!v[PartyMember::kPresent]) continue;
    int64_t maxHp = v[PartyMember::kBaseMaxHp];
    int64_t maxPp = v[PartyMember::kBaseMaxPp];
    int64_t stats[4];
    // The four stats are read as consecutive ints from kBaseAttack and kBonusAttack and written
    // from kAttack, so these three blocks must keep the same order.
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
    v[PartyMember::kMaxHp] = SaturateInt32(maxHp);
    v[PartyMember::kMaxPp] = SaturateInt32(maxPp);
    for (int k = 0; k < 4; ++k) v[PartyMember::kAttack + k] = SaturateInt32(stats[k]);
    if (v[PartyMember::kHp] > v[PartyMember::kMaxHp]) v[PartyMember::kHp] = v[PartyMember::kMaxHp];
    if (v[PartyMember::kPp] > v[PartyMember::kMaxPp]) v[PartyMember::kPp] = v[PartyMember::kMaxPp];
  }
  if (running)
    flagWord() |= kRunningAllowed;
  else
    flagWord() &= ~kRunningAllowed;
}

namespace {

constexpr int32_t kFirstArmourKind = 201, kLastArmourKind = 299;
constexpr int32_t kFullBody = 205, kLastPartArmour = 204;  // 201-204 head, arms, body, legs
constexpr int32_t kOwnAbility = 313;

bool IsArmourKind(int32_t category) {
  return category >= kFirstArmourKind && category <= kLastArmourKind;
}

bool ValidSlot(int32_t member, int32_t slot) {
  return member >= 0 && member < GameData::kMembers && slot >= 0 &&
         slot < GameData::kUsedEquipSlots;
}

}  // namespace

int32_t GameData::EquipFromInventory(int32_t member, int32_t slot, int32_t entry) {
  if (!ValidSlot(member, slot) || entry < 0 || entry >= kUsedInventory) return 1;
  // Counts the armour worn in the member's other slots, indexed by category. The target slot is
  // skipped, so a piece that replaces one of its own kind in the same slot is not refused.
  int32_t count[kLastArmourKind + 1] = {};
  int32_t worn204 = 0;
  for (int s = 0; s < kUsedEquipSlots; ++s) {
    if (s == slot || equipment[member][s].id == 0) continue;
    const int32_t k = Item(equipment[member][s].id).ints[ItemRecord::kCategory];
    if (!IsArmourKind(k)) continue;
    ++count[k];
    // Full-body armour also counts as worn in 201-204: with a 205 worn, equipping a 202 finds
    // count[202] = 1 and is refused.
    if (k == kFullBody)
      for (int part = kFirstArmourKind; part <= kLastPartArmour; ++part) ++count[part];
    // worn204 counts the part armour worn (201-204), so that a full-body piece can be refused
    // while any part is on.
    if (k <= kLastPartArmour) ++worn204;
  }
  const int32_t k = Item(inventory[entry].id).ints[ItemRecord::kCategory];
  if (IsArmourKind(k) && count[k] > 0)
    return Refuse("べつの＿アイテムを＿はずさないと＿そうびできません。");
  if (k == kFullBody && worn204 > 0)
    return Refuse("ぜんしんぼうぐなので＿ほかの＿ぼうぐを＿はずしてください。");
  EquipSlot& target = equipment[member][slot];
  // A PP-paid item in the target slot goes back to the stock through Unequip first, and a refusal
  // there changes nothing. An inventory item instead trades places with the entry through the swap
  // below.
  if (target.id != 0 &&
      Item(target.id).ints[ItemRecord::kCategory] > ItemRecord::kLastInventoryCategory &&
      Unequip(member, slot) != 0)
    return 1;
  std::swap(target, inventory[entry]);
  RecomputeStats();
  return 0;
}

int32_t GameData::EquipFromEspStock(int32_t member, int32_t slot, int32_t stockEntry) {
  if (!ValidSlot(member, slot) || stockEntry < 0 || stockEntry >= kEspStock) return 1;
  EquipSlot& target = equipment[member][slot];
  // Whatever the slot holds is taken off first, to the inventory or the stock; if that is refused,
  // nothing has changed.
  if (target.id != 0 && Unequip(member, slot) != 0) return 1;
  EspStockEntry& stock = espStock[stockEntry];
  // The slot stays emptied: its ESP went back to the stock before the count was looked at.
  if (stock.count <= 0) return 1;
  target.id = stock.id;
  target.value = EquipSlot::kPaidByPp;
  --stock.count;
  RecomputeStats();
  return 0;
}

// An empty slot counts as done (0). Items up to kLastInventoryCategory go to the first empty
// inventory entry 0-63, and category 313 is never removed. Anything else goes to the stock entry
// of the same id, else to the first empty one. Stats are recomputed only when something moved.
int32_t GameData::Unequip(int32_t member, int32_t slot) {
  if (!ValidSlot(member, slot)) return 1;
  EquipSlot& source = equipment[member][slot];
  if (source.id == 0) return 0;
  const int32_t category = Item(source.id).ints[ItemRecord::kCategory];
  if (category <= ItemRecord::kLastInventoryCategory) {
    for (int e = 0; e < kUsedInventory; ++e) {
      if (inventory[e].id != 0) continue;
      inventory[e] = source;
      source = EquipSlot{};
      RecomputeStats();
      return 0;
    }
    return Refuse("アイテムが＿いっぱいで＿はずせません。");
  }
  if (category == kOwnAbility)
    return Refuse("だいじな＿のうりょくなので＿はずすことは＿できません!");
  EspStockEntry* place = nullptr;
  for (EspStockEntry& e : espStock)
    if (e.id == source.id) {
      place = &e;
      break;
    }
  if (!place)
    for (EspStockEntry& e : espStock)
      if (e.id == 0) {
        place = &e;
        break;
      }
  if (!place) return 1;
  place->id = source.id;
  // A count of -1 becomes 1 rather than 0. Any other count grows by one but stops at 32767, the
  // int16 maximum.
  if (place->count == -1)
    place->count = 1;
  else if (place->count < std::numeric_limits<int16_t>::max())
    ++place->count;
  source = EquipSlot{};
  RecomputeStats();
  return 0;
}
