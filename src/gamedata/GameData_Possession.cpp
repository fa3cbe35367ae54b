// What the party holds: the possession flags and step cost, the catalog's seen flags, and
// the JUMP points.
#include <algorithm>
#include <iterator>
#include <utility>

#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"
#include "gamedata/TableParser.h"

namespace {

// Ids held somewhere; ids outside the table mark nothing.
struct Marks {
  bool held[GameData::kItems] = {};
  void Mark(int32_t id) {
    if (id >= 0 && id < GameData::kItems) held[id] = true;
  }
};

constexpr int32_t kEasyStepsItem = 88, kHardStepsItem = 89;
constexpr int32_t kNormalStepCost = 2, kEasyStepCost = 1, kHardStepCost = 5;
constexpr struct {
  int32_t item, flag;
} kPossessionFlags[] = {{32, 10}, {33, 11}, {36, 12}, {382, 13}};

}  // namespace

void GameData::UpdatePossessionFlags() {
  Marks marks;
  // Absent members count: what they wear travels with the party.
  for (const auto& slots : equipment)
    for (int s = 0; s < kUsedEquipSlots; ++s) marks.Mark(slots[s].id);
  // Only equipped steps items change the pace; carrying them does nothing.
  int32_t cost = kNormalStepCost;
  if (marks.held[kEasyStepsItem]) cost = kEasyStepCost;
  if (marks.held[kHardStepsItem]) cost = marks.held[kEasyStepsItem] ? kNormalStepCost : kHardStepCost;
  stepCost() = cost;
  for (int e = 0; e < kUsedInventory; ++e) marks.Mark(inventory[e].id);
  for (const EspStockEntry& e : espStock) marks.Mark(e.id);
  for (auto [item, flag] : kPossessionFlags)
    if (marks.held[item]) eventFlags.Set(flag, 1);
  if (clearCount() > 0) eventFlags.Set(EventFlags::kClearedOnce, 1);
}

void GameData::UpdateCatalogSeen() {
  Marks marks;
  for (int m = 0; m < kMembers; ++m) {
    if (!members[m].ints[PartyMember::kPresent]) continue;
    for (int s = 0; s < kUsedEquipSlots; ++s) marks.Mark(equipment[m][s].id);
  }
  // Empty places hold id 0, so item row 0 is seen as soon as anything is empty.
  for (int e = 0; e < kUsedInventory; ++e) marks.Mark(inventory[e].id);
  for (const EspStockEntry& e : espStock) marks.Mark(e.id);
  for (int32_t id = 0; id < kItems; ++id)
    if (marks.held[id]) eventFlags.Set(EventFlags::kSeenItems + id, 1);
  int32_t seen = 0;
  for (int32_t id = 0; id < kItems; ++id) seen += eventFlags.Test(EventFlags::kSeenItems + id);
  seenCount = seen;
  // The mark falls on item 90's seen flag, so that item counts as seen from the next update.
  eventFlags.Set(EventFlags::kCatalogUpdated, 1);
  if (cash() > highestCash()) highestCash() = cash();
}

void GameData::RegisterJumpPoint(int32_t n) {
  if (n < 0 || n >= kJumpPoints) return;
  JumpPoint& point = jumpPoints[n];
  point.map = currentMap();
  point.x = fieldMap.actors[0].cellX;
  point.y = fieldMap.actors[0].cellY;
  // The map's field need not carry its own end mark.
  char name[MapStrings::kFieldBytes + 1] = {};
  std::copy(std::begin(fieldMap.mapStrings.areaName), std::end(fieldMap.mapStrings.areaName), name);
  TableParser::CopyCut(name, point.name, JumpPoint::kNameBytes);
}

void GameData::SwapJumpPoints(int32_t a, int32_t b) {
  if (a < 0 || a >= kJumpPoints || b < 0 || b >= kJumpPoints) return;
  std::swap(jumpPoints[a], jumpPoints[b]);
}
