// The demo's cave, reached through a mouth in the meadow's west tree line. Map 35 is the cave
// itself: rings rising by the door, an icy passage, a floor of embers and a junction; north of
// it a pit to jump with a stalagmite rising from it, a ledge, and a ladder down to a ring of
// light on the floor of a hollow; south a cracked wall to break and a door; west a boulder
// that wants more strength than the party has. Map 38 is the dark room behind the door, where
// a stone statue is heard only by telepathy and gives the light back. Their tiles are tile
// definitions of the demo tileset, which DemoTileDefs and DemoTileset take from here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "encoders/MapWriter.h"
#include "field/MapRecords.h"
#include "platform/Pixmap.h"

namespace demo {

inline constexpr int kDemoCaveMap = 35, kDemoDarkRoomMap = 38;
inline constexpr const char kDemoCaveFile[] = "demo35.map", kDemoDarkRoomFile[] = "demo38.map";

// The cave's tile definitions, each showing the chip of its own number.
enum CaveTile : int16_t {
  kTileRock = 40,       // high: a jump cannot cross it
  kTileCaveFloor = 41,
  kTileIce = 42,        // a slide floor
  kTileEmbers = 43,     // a damage floor: the map's damage per step
  kTilePit = 44,        // a low wall: jumped over, never landed on
  kTileLadder = 45,
  kTilePedestal = 46,   // a low wall under the rising rings
  kTileCaveExit = 47,   // the door out to the meadow, an object
  kTileCaveMouth = 48,  // the meadow's upper layer, over the tree the mouth is cut into
  kTileStalagmite = 49, // an object; high, so a jump cannot pass it
  kTileBoulder = 50,
  kTileCrackedWall = 51,
  kTileCrystal = 52,
  kTileStatue = 53,
};

// The HP each member loses per step on the embers (the cave's map header word 2). The shield of
// a member at ESP level 1 stops up to 75, so the shield walks over them unhurt.
inline constexpr int32_t kCaveFloorDamage = 3;

// Where things stand. The cave mouth is a tree of the meadow's west edge, walled as the tree
// is: bumping into it starts the meadow's event 4.
struct Cell {
  int x, y;
};
inline constexpr Cell kCaveMouth = {115, 124};     // on the meadow
inline constexpr Cell kCaveArrival = {122, 113};   // inside the cave door, facing left
inline constexpr Cell kCaveDoor = {123, 113};      // back out to the meadow
inline constexpr Cell kMeadowFromCave = {116, 124};
inline constexpr Cell kFountain = {119, 111};      // the pedestal under the rising rings
// The ice of the passage: columns iceX0..iceX1 of rows passageY0..passageY1; the embers lie in
// columns embersX0..embersX1 of the same rows, west of it, with two floor cells between.
inline constexpr int kIceX0 = 109, kIceX1 = 115, kEmbersX0 = 104, kEmbersX1 = 106;
inline constexpr int kPassageY0 = 112, kPassageY1 = 114;
// The pit fills rows pitY0..pitY1 of columns pitX0..pitX1, the way north out of the junction
// to the ledge; a stalagmite rises from its middle row in its first column.
inline constexpr int kPitX0 = 99, kPitX1 = 101, kPitY0 = 104, kPitY1 = 106;
inline constexpr Cell kStalagmite = {99, 105};
// The ladder runs down column ladderX from the ledge (row ladderY0 - 1) to the hollow, whose
// ring lies at the ladder's foot.
inline constexpr int kLadderX = 94, kLadderY0 = 104, kLadderY1 = 109;
inline constexpr Cell kRing = {94, 110};
inline constexpr Cell kBoulder = {97, 115};
inline constexpr Cell kCrystal = {95, 115};
inline constexpr Cell kCrackedWall = {100, 119};
inline constexpr Cell kDarkRoomDoor = {100, 122};  // in the cave, down to the dark room
// The dark room: its door in the south wall, the arrival above it, the statue at the far end.
inline constexpr Cell kDarkDoor = {123, 124};
inline constexpr Cell kDarkArrival = {123, 123};
inline constexpr Cell kStatue = {123, 115};

// The events of the two maps, by number (actor n is event n).
enum CaveEvent : int {
  kCaveExitEvent = 1, kFountainEvent, kRingEvent, kStalagmiteEvent, kBoulderEvent,
  kCrystalEvent, kCrackedWallEvent, kDarkRoomDoorEvent,
};
enum DarkRoomEvent : int { kDarkExitEvent = 1, kStatueEvent, kStatueRingsEvent };

// Writes under dataDir: map/demo35.map, map/demo35.scr, map/demo38.map and map/demo38.scr.
// False with a message when a script is refused or a file cannot be written.
bool WriteDemoCave(const std::filesystem::path& dataDir, std::string& error);

// The parts, for tests.
encoders::MapFileContents DemoCave();
encoders::MapFileContents DemoDarkRoom();
const char* DemoCaveScriptSource();
const char* DemoDarkRoomScriptSource();

// The cave's tile definitions added to the demo tileset's rows, and their chips drawn into
// its picture.
void AddCaveTileDefs(std::vector<TileDef>& rows);
void DrawCaveChips(Pixmap& tileset);

}  // namespace demo
