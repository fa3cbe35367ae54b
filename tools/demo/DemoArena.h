// The demo's arena (map 37), entered by a door on the south side of the meadow: a hall with
// five keepers, each of whom stages one fight of the battle's rarer rules, and a sandy corner
// where the coach lets random battles loose for practice. The ids below tie the arena's
// tables, map, script and save slot together; the map and the script are in DemoArena.cpp,
// the rows in DemoTables_Arena.cpp.
//
//   the bull's keeper      the bull (enemy 6), which may ambush the party and charges
//   the lizard's keeper    the lizard (7), which regenerates; the party may strike first and
//                          lands an extra hit
//   the champion           himself (8), a boss who fights by a fixed pattern, turns blows
//                          back and raises a shield that turns ESP back
//   the scarecrow's keeper the scarecrow (9), which only waits: a target for the party's ESPs
//   the coach              random battles against chicks (10), to practise the escape
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "demo/DemoScripts.h"
#include "encoders/MapWriter.h"

namespace demo {

inline constexpr int kDemoArenaMap = 37;
// The arena's door in the meadow's south wall of trees, and where each side's door leads.
inline constexpr int kMeadowArenaDoorX = 128, kMeadowArenaDoorY = 135;
inline constexpr int kArenaEntryX = 122, kArenaEntryY = 112;
// The meadow's door to the arena runs this label of the meadow's script (DemoScripts.cpp).
inline constexpr int kMeadowArenaDoorScript = 15;
// The keepers stand in a row facing the sand, each spoken to from the cell above; event n of
// the arena runs label n of its script, and once its flag is set (DemoScripts.h) the label of
// the rematch.
inline constexpr int kArenaKeeperY = 117;
struct ArenaKeeper {
  int event, x, sprite;
  int rematchFlag, rematchScript;  // 0: the keeper has one page
};
inline constexpr ArenaKeeper kArenaKeepers[] = {
    {2, 116, 8, kFlagBullTamed, 7},     // the bull's keeper, in a farmer's overalls
    {3, 119, 7, kFlagLizardBeaten, 8},  // the lizard's keeper, in a naturalist's white
    {4, 122, 5, 0, 0},                  // the champion
    {5, 125, 6, 0, 0},                  // the scarecrow's keeper
    {6, 128, 9, 0, 0},                  // the coach
};
// The save slot that stands in the arena, in front of the champion.
inline constexpr int kArenaSlot = 3;
inline constexpr int kArenaSlotX = 122, kArenaSlotY = 116;

// Items and abilities of the arena's party.
enum ArenaItem : int32_t {
  kHammerItem = 212,      // a heavy blow; one of the few a body can throw back
  kNunchakuItem = 215,    // one of the few blows that the extra hit follows
  kSwiftBootsItem = 450,  // strikes first
  kComboRingItem = 451,   // the extra hit
  kPsychoWaveItem = 452,  // the ESPs, each with an animation of its own
  kSparkItem = 453,
  kFireRainItem = 454,
  kBonfireItem = 455,
  kWaterPillarItem = 456,
  kMeteorItem = 457,
  kBallItem = 458,
  kTidalWaveItem = 459,
};

// The enemies' actions.
enum ArenaAction : int32_t {
  kChargeAction = 19,      // the bull's: charges up before it lands
  kTailAction = 21,        // the lizard's
  kJabAction = 22,         // the champion's; the row that lets him turn blows back
  kStraightAction = 23,
  kUppercutAction = 24,
  kBlastFistAction = 25,   // pattern entry 6
  kMirrorAction = 26,      // pattern entry 7: the ESP-reflecting shield
  kFocusAction = 27,       // pattern entry 8
  kStormAction = 28,       // pattern entry 9
  kRestAction = 29,        // pattern entry 10
  kSwayAction = 30,        // the scarecrow's wait
  kPeckAction = 31,        // the chick's
  kChampionKickAction = 633,  // the row the pattern puts into entry 4 from round 11 on
};

enum ArenaEnemy : int32_t {
  kBullEnemy = 6,
  kLizardEnemy = 7,
  kChampionEnemy = 8,
  kScarecrowEnemy = 9,
  kChickEnemy = 10,
};

// The meadow's event 6, its door to the arena, which runs label 15 of the meadow's script.
void PlaceArenaDoor(encoders::MapFileContents& meadow);

encoders::MapFileContents DemoArena();
const char* DemoArenaScriptSource();

// Writes under dataDir: map/demo37.map and map/demo37.scr. False with a message when a file
// cannot be written or the script is refused.
bool WriteDemoArena(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
