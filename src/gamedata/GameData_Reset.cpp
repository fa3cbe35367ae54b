// The new-game reset and the starting party.
#include <cstring>

#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"

namespace {

// One row per member: hp and pp each fill the current, max and base max values at once, while the
// last four fields set only the base stats.
struct StartingMember {
  int32_t present, character, sprite, espLevel, hp, pp, attack, defence, speed, spirit;
};
// Only member 0 starts present.
const StartingMember kStartingParty[GameData::kMembers] = {
    {1, 0, 34, 1, 72, 43, 6, 3, 5, 4},
    {0, 1, 35, 1, 175, 38, 7, 3, 9, 4},
    {0, 2, 36, 1, 315, 52, 19, 3, 9, 4},
    {0, 3, 37, 1, 198, 93, 8, 4, 11, 19},
};

// In this order, each into the member's first empty slot.
const int32_t kStartingEquipment[][2] = {
    {0, 501}, {1, 502}, {2, 503}, {3, 504}, {0, 121}, {0, 401}, {0, 211},
    {0, 505}, {1, 161}, {1, 285}, {1, 441}, {2, 133}, {2, 242}, {2, 340},
    {2, 421}, {3, 388}, {3, 202}, {3, 402}, {3, 331}, {3, 351},
};

constexpr int32_t kStartingLeaderSprite = 34;
// Indexes into materials whose count starts at 1; every other material keeps the 0 the wipe above
// gives it.
constexpr int kStartingMaterials[] = {0, 1, 2, 4};

}  // namespace

// keep goes to eventFlags.Clear and, when nonzero, carries the clear count across the counter
// wipe; LoadDatabase and LoadSlot both pass 0.
void GameData::NewGameReset(int32_t keep) {
  eventFlags.Clear(keep);
  fieldMap.ForgetLoadedFiles();
  eventScript.running = 0;

  for (int m = 0; m < kMembers; ++m) {
    members[m] = PartyMember{};
    memberStatus[m] = StatusBytes{};
    for (EquipSlot& slot : equipment[m]) slot = EquipSlot{};
  }
  for (InventoryEntry& entry : inventory) entry = InventoryEntry{};
  for (EspStockEntry& entry : espStock) entry = EspStockEntry{0, -1};
  for (int k = 0; k < kMaterials; ++k) materials[k] = MaterialEntry{static_cast<int16_t>(k), 0};

  for (int32_t& deadline : fruitDeadlines) deadline = 0;
  // Read before the counters are zeroed, so that with keep set it can be written back afterwards.
  const int32_t clears = clearCount();
  for (int32_t& counter : counters) counter = 0;
  if (keep) clearCount() = clears;

  // Stops before jumpPoints[kJumpList], the entry LoadSlot warps to, which this reset leaves as it
  // is.
  for (int p = 0; p < kJumpList; ++p) {
    jumpPoints[p].map = -1;
    jumpPoints[p].x = -1;
    jumpPoints[p].y = -1;
    std::memset(jumpPoints[p].name, 0, sizeof(jumpPoints[p].name));
  }
  // The kind keeps its value; markers from 512 up keep everything.
  for (int k = 0; k < kFreedMarkers; ++k) {
    markers[k].map = -1;
    markers[k].x = -1;
    markers[k].y = -1;
  }

  for (int m = 0; m < kMembers; ++m) {
    const StartingMember& s = kStartingParty[m];
    int32_t* v = members[m].ints;
    v[PartyMember::kPresent] = s.present;
    v[PartyMember::kCharacter] = s.character;
    v[PartyMember::kSprite] = s.sprite;
    v[PartyMember::kEspLevel] = s.espLevel;
    v[PartyMember::kHp] = v[PartyMember::kMaxHp] = v[PartyMember::kBaseMaxHp] = s.hp;
    v[PartyMember::kPp] = v[PartyMember::kMaxPp] = v[PartyMember::kBaseMaxPp] = s.pp;
    v[PartyMember::kBaseAttack] = s.attack;
    v[PartyMember::kBaseDefence] = s.defence;
    v[PartyMember::kBaseSpeed] = s.speed;
    v[PartyMember::kBaseSpirit] = s.spirit;
  }
  cash() = 0;
  jumpCount() = 0;
  FieldAbility() = 0;
  leaderSprite() = kStartingLeaderSprite;
  // Replaces the whole word, so any other bit in it starts cleared.
  flagWord() = kTeleportForbidden;
  for (int k : kStartingMaterials) materials[k].count = 1;

  // Each item goes into the member's first empty slot, so the list's order fixes which slot it
  // takes; this has to follow the wipe above, and RecomputeStats comes after so it sees the given
  // equipment.
  for (const auto& [member, item] : kStartingEquipment) GiveEquipment(member, item);
  RecomputeStats();
}
