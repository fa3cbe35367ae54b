// Inventory and stock rules: exchanges, the formation change, clearing used-up items, uses
// left by PP and the ID cards.
#include <utility>

#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"
#include "gamedata/RuleArithmetic.h"

namespace {

constexpr int32_t kFirearm = 112;
constexpr int32_t kLastConsumable = 49;
constexpr int32_t kSingleUseEffect = 19, kSingleUseItem = 466;
constexpr int32_t kMostUses = 99;
constexpr int32_t kIdCardCount = 7;

using rules::Within;

}  // namespace

// Plays sound 4 and shows the notice before returning 1, so a caller can refuse and return in one
// statement.
int32_t GameData::Refuse(const char* notice) {
  soundEffectBank.Play(4);
  noticeBox.ShowNotice(notice);
  return 1;
}

void GameData::SwapInventoryEntries(int32_t a, int32_t b) {
  if (Within(a, kUsedInventory) && Within(b, kUsedInventory)) std::swap(inventory[a], inventory[b]);
}

void GameData::SwapEspStockEntries(int32_t a, int32_t b) {
  if (Within(a, kEspStock) && Within(b, kEspStock)) std::swap(espStock[a], espStock[b]);
}

void GameData::SwapEquipmentSlots(int32_t member, int32_t a, int32_t b) {
  if (Within(member, kMembers) && Within(a, kUsedEquipSlots) && Within(b, kUsedEquipSlots))
    std::swap(equipment[member][a], equipment[member][b]);
}

void GameData::SwapMembers(int32_t a, int32_t b) {
  if (!Within(a, kMembers) || !Within(b, kMembers) || a == b) return;
  std::swap(members[a], members[b]);
  std::swap(memberStatus[a], memberStatus[b]);
  std::swap(equipment[a], equipment[b]);
}

// Only the id is cleared, and the value stays 0. The inventory is checked in entries 0-63, but all
// 16 slots of every member are checked. Categories 0-49 and 112 count as used up at value 0.
void GameData::RemoveUsedUpItems() {
  auto usedUp = [this](const EquipSlot& e) {
    const int32_t category = Item(e.id).ints[ItemRecord::kCategory];
    return e.value == 0 && (category <= kLastConsumable || category == kFirearm);
  };
  for (int e = 0; e < kUsedInventory; ++e)
    if (usedUp(inventory[e])) inventory[e].id = 0;
  for (auto& slots : equipment)
    for (EquipSlot& s : slots)
      if (usedUp(s)) s.id = 0;
}

// The slot index may be any of 0-15 here. For example, pp 250 at cost 20 gives 12, and pp 5000 at
// cost 1 stops at 99. Effect kind 19 or item 466 gives 1 once at least one use is affordable, and
// 0 stays 0.
int32_t GameData::UsesLeftByPp(int32_t member, int32_t pp, int32_t slot) {
  if (!Within(member, kMembers) || !Within(slot, kEquipSlots)) return -1;
  const int32_t id = equipment[member][slot].id;
  const ItemRecord& row = Item(id);
  const int32_t cost = row.ints[ItemRecord::kPpCost];
  if (cost <= 0) return -1;
  int32_t uses = pp / cost;
  if (uses > kMostUses) uses = kMostUses;
  if (uses > 0 && (row.ints[ItemRecord::kEffectKind] == kSingleUseEffect || id == kSingleUseItem))
    uses = 1;
  return uses;
}

// Card n is bit n of the idCards counter; card 3 sets the bit worth 8.
void GameData::GiveIdCard(int32_t n) {
  if (Within(n, kIdCardCount)) idCards() |= int32_t{1} << n;
}

int32_t GameData::HasIdCard(int32_t n) {
  return Within(n, kIdCardCount) && (idCards() >> n & 1) ? 1 : 0;
}
