// Rules the field, the event script and the battle call: the leader switch, the encounter
// countdown, the troop of a random battle, the radar's marker ring and damage floors.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "frame/FrameGlobals.h"
#include "frame/GaussianRandom.h"
#include "gamedata/GameData.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

namespace {

constexpr int32_t kCharacters = 4;
constexpr int32_t kShieldCharacter = 2;
constexpr int32_t kHighestShieldLevel = 13;
// The damage the shield stops, by ESP level 0-5; levels 5-13 all stop 999.
constexpr int32_t kShieldStops[] = {0, 75, 125, 250, 500, 999};
constexpr int kDamageWord = 2;  // MapHeader word: HP lost per step

constexpr int32_t kLeastCountdownMean = 4;
constexpr int32_t kBossMap = 53, kBossEnemy = 38;

// Troop slots by size and b: the index of the draw c0-c4 each slot takes, -1 empty.
struct TroopFill {
  int size, b;
  int slots[5];
};
constexpr TroopFill kTroopFill[] = {
    {1, 1, {0, -1, -1, -1, -1}}, {2, 2, {0, 1, -1, -1, -1}}, {2, 1, {0, 0, -1, -1, -1}},
    {3, 3, {0, 1, 2, -1, -1}},   {3, 2, {0, 1, 1, -1, -1}},  {3, 1, {0, 0, 0, -1, -1}},
    {4, 4, {0, 1, 2, 3, -1}},    {4, 3, {0, 1, 1, 2, -1}},   {4, 2, {0, 0, 1, 1, -1}},
    {4, 1, {0, 0, 0, 0, -1}},    {5, 5, {0, 1, 2, 3, 4}},    {5, 4, {0, 1, 1, 1, 1}},
    {5, 3, {0, 0, 1, 2, 2}},     {5, 2, {0, 1, 3, 1, 2}},    {5, 1, {0, 0, 0, 0, 0}},
};

}  // namespace

void GameData::NextLeader() {
  int32_t& ability = FieldAbility();
  // A save may hold any number; one outside 0-3 restarts the cycle at character 0.
  if (ability < 0 || ability >= kCharacters) ability = kCharacters - 1;
  for (int step = 0; step < kCharacters; ++step) {
    ability = ability + 1 == kCharacters ? 0 : ability + 1;
    for (const PartyMember& m : members) {
      if (!m.ints[PartyMember::kPresent] || m.ints[PartyMember::kCharacter] != ability) continue;
      leaderSprite() = m.ints[PartyMember::kSprite];
      fieldMap.actors[0].sprite = leaderSprite();
      return;
    }
  }
}

void GameData::RollEncounterCountdown() {
  const double g = GaussianRandom();
  double x = g * encounterSpread() + encounterMean();
  if (!(x >= kLeastCountdownMean)) x = kLeastCountdownMean;  // also when not a number
  const double twice = 2 * x;
  encounterCountdown() = twice >= std::numeric_limits<int32_t>::max()
                             ? std::numeric_limits<int32_t>::max()
                             : static_cast<int32_t>(twice);
}

void GameData::RollEnemyTroop() {
  std::fill(std::begin(EnemyTroop), std::end(EnemyTroop), 0);
  int32_t n = 0;
  for (const PartyMember& m : members)
    if (m.ints[PartyMember::kPresent]) ++n;
  int32_t size = RandomUpTo(n) + 1;
  if (RandomUpTo(100) < 35) size = n;
  // With nobody present the roll above may give 0; a battle still has one enemy.
  if (size < 1) size = 1;
  if (cash() < 300 && n <= 1 && size >= 3) size = 1;
  if (cash() < 110 && n <= 1 && size >= 2) size = 1;
  if (n == 4 && RandomUpTo(100) < 20) size = 3;
  const bool bossMap = currentMap() == kBossMap;
  if (bossMap && size <= 3) size = 5;
  const int32_t b = RandomUpTo(size - 1) + 1;

  const int32_t map = currentMap();
  if (map < 0 || map >= kEnemyParties) return;
  const int32_t* row = enemyParties[map].ids;
  const int32_t d = static_cast<int32_t>(std::find(row, row + EnemyParty::kIds, 0) - row);
  if (d == 0) return;
  int32_t c[5];
  for (int32_t& draw : c) draw = row[std::clamp(RandomUpTo(d - 1), 0, d - 1)];
  for (const TroopFill& fill : kTroopFill) {
    if (fill.size != size || fill.b != b) continue;
    for (int s = 0; s < 5; ++s) EnemyTroop[s] = fill.slots[s] < 0 ? 0 : c[fill.slots[s]];
    break;
  }
  if (bossMap && RandomUpTo(13) < 1) {
    std::fill(std::begin(EnemyTroop), std::end(EnemyTroop), 0);
    EnemyTroop[0] = kBossEnemy;
  }
}

void GameData::AddMapMarker(int32_t x, int32_t y, int32_t map, int32_t kind) {
  // Map -1 would be a free entry; no other number names a map.
  if (map < 0 || map >= kMapNames) return;
  // Toward minus infinity, as an arithmetic shift rounds.
  const int16_t qx = rules::SaturateInt16(x >> 2);
  const int16_t qy = rules::SaturateInt16(y >> 2);
  const int16_t kind16 = rules::SaturateInt16(kind);
  for (const MapMarker& e : markers) {
    if (e.map != map || e.kind != kind16) continue;
    if (e.x > qx - 2 && e.x < qx + 2 && e.y > qy - 2 && e.y < qy + 2) return;
  }
  int f = -1;
  for (int i = 0; i < kMarkers; ++i)
    if (markers[i].map == -1) {
      f = i;
      break;
    }
  // The entry after the newest stays free; with no free entry this frees entry 0 and the
  // point is lost.
  markers[(f + 1) % kMarkers].map = -1;
  if (f < 0) return;
  markers[f] = MapMarker{static_cast<int16_t>(map), qx, qy, kind16};
}

uint8_t GameData::ApplyFloorDamage(int32_t apply) {
  const int32_t damage = fieldMap.mapHeader.words[kDamageWord];
  uint8_t hurts = 1;
  if (FieldAbility() == kShieldCharacter) {
    int shielder = 0;
    for (int m = 0; m < kMembers; ++m)
      if (members[m].ints[PartyMember::kCharacter] == kShieldCharacter) shielder = m;
    const int32_t level =
        std::clamp(members[shielder].ints[PartyMember::kEspLevel], 0, kHighestShieldLevel);
    const int32_t stops = kShieldStops[std::min<int32_t>(level, std::size(kShieldStops) - 1)];
    hurts = damage > stops ? 1 : 0;
  }
  if (hurts == 0 || apply == 0) return hurts;

  auto standing = [this](int m) {
    return members[m].ints[PartyMember::kPresent] != 0 &&
           memberStatus[m].bytes[StatusBytes::kFainted] == 0;
  };
  uint8_t allLow = 1;
  for (int m = kMembers - 1; m >= 0; --m) {
    if (!standing(m)) continue;
    int32_t* v = members[m].ints;
    if (v[PartyMember::kHp] > 1) allLow = 0;
    int64_t hp = int64_t{v[PartyMember::kHp]} - damage;
    // A healing floor stops at max HP, and never takes away what is already above it.
    if (damage < 0) hp = std::min<int64_t>(hp, std::max(v[PartyMember::kHp], v[PartyMember::kMaxHp]));
    if (hp >= 0) {
      v[PartyMember::kHp] = rules::SaturateInt32(hp);
      continue;
    }
    v[PartyMember::kHp] = 0;
    memberStatus[m].bytes[StatusBytes::kFainted] = 1;
    bool anyStanding = false;
    for (int k = 0; k < kMembers; ++k) anyStanding = anyStanding || standing(k);
    if (anyStanding) continue;
    // The floor never takes the last one standing; the party is wiped out only when every
    // member it hit was already down to 1 HP.
    v[PartyMember::kHp] = 1;
    memberStatus[m].bytes[StatusBytes::kFainted] = 0;
    fieldMap.wipedOut = allLow;
  }
  return 1;
}
