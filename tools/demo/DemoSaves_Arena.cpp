// Slot 3, the arena pair: Ken and Miho, stronger than a new game's pair, each with a weapon
// the rules single out, an armour piece that carries an attribute and four of the arena's
// ESPs; Ken also has the escape. Their effective stats and maxima are the base ones plus what
// the rows they wear add, as the game would work them out.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "demo/DemoArena.h"
#include "demo/DemoSaves.h"
#include "demo/DemoScripts.h"
#include "demo/DemoTables.h"
#include "gamedata/DatabaseRecords.h"
#include "gamedata/GameData.h"

namespace demo {

namespace {

constexpr int32_t kEscapeRow = 500, kBreakRow = 501, kJumpRow = 502, kJerseyItem = 211,
                  kSneakersItem = 285;
constexpr int16_t kPaidByPp = EquipSlot::kPaidByPp;

struct ArenaMember {
  int member;
  int32_t baseMaxHp, baseMaxPp;
  int32_t stats[4];  // base attack, defence, speed, spirit
  // The command list in order: the own ability first, the weapon, the ESPs, then what is
  // worn, which the list shows dimmed.
  std::vector<int32_t> entries;
};

const ArenaMember kArenaPair[] = {
    {0, 145, 60, {14, 8, 12, 12},
     {kBreakRow, kHammerItem, kEscapeRow, kPsychoWaveItem, kFireRainItem, kMeteorItem,
      kTidalWaveItem, kSwiftBootsItem, kJerseyItem}},
    {1, 130, 40, {12, 8, 16, 14},
     {kJumpRow, kNunchakuItem, kSparkItem, kBonfireItem, kWaterPillarItem, kBallItem,
      kComboRingItem, kSneakersItem}},
};

}  // namespace

void ArenaStock(saveimage::Contents& c) {
  std::map<int32_t, const encoders::ItemTableRow*> rows;
  const std::vector<encoders::ItemTableRow> items = DemoItems();
  for (const encoders::ItemTableRow& row : items) rows[row.id] = &row;
  for (const ArenaMember& a : kArenaPair) {
    int32_t* v = c.members[a.member].ints;
    int32_t maxHp = a.baseMaxHp, maxPp = a.baseMaxPp;
    int32_t effective[4];
    std::copy(std::begin(a.stats), std::end(a.stats), effective);
    for (size_t e = 0; e < a.entries.size(); ++e) {
      const int32_t* ints = rows.at(a.entries[e])->ints;
      const bool ability = ints[ItemRecord::kCategory] > ItemRecord::kLastInventoryCategory;
      c.equipment[a.member][e] =
          EquipSlot{static_cast<int16_t>(a.entries[e]),
                    ability ? kPaidByPp : static_cast<int16_t>(ints[ItemRecord::kUses])};
      maxHp += ints[ItemRecord::kBonusMaxHp];
      maxPp += ints[ItemRecord::kBonusMaxPp];
      for (int k = 0; k < 4; ++k) effective[k] += ints[ItemRecord::kBonusAttack + k];
    }
    v[PartyMember::kBaseMaxHp] = a.baseMaxHp;
    v[PartyMember::kBaseMaxPp] = a.baseMaxPp;
    v[PartyMember::kHp] = v[PartyMember::kMaxHp] = maxHp;
    v[PartyMember::kPp] = v[PartyMember::kMaxPp] = maxPp;
    for (int k = 0; k < 4; ++k) {
      v[PartyMember::kBaseAttack + k] = a.stats[k];
      v[PartyMember::kAttack + k] = effective[k];
    }
  }
  // The pair came through the meadow, where the townswoman gave Ken the escape, and the
  // arena has greeted them already.
  for (int flag : {kFlagMeadowGreeted, kFlagEscapeGiven, kFlagArenaGreeted})
    c.flagWords[flag / 32] |= 1u << (flag % 32);
}

}  // namespace demo
