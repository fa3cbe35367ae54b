// The ruins east of the meadow: a courtyard open to the sky (map 36) with an old scholar, a
// fig tree, a spring and a green-card gate before a chest, and an inner hall (map 39) with a
// broken machine and the altar that ends the game. The meadow's archway into them, their tile
// definitions and chips, their maps and their event scripts (map\demo36.scr, map\demo39.scr).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "encoders/MapWriter.h"
#include "field/MapRecords.h"
#include "platform/Pixmap.h"

namespace demo {

inline constexpr int kDemoRuinsCourtMap = 36, kDemoRuinsHallMap = 39;

// The meadow's archway in the east trees, and the cell in front of it.
inline constexpr int kRuinsArchX = 141, kRuinsArchY = 129;
// Where the courtyard is entered from the meadow, and the inner hall from the courtyard.
inline constexpr int kRuinsCourtStartX = 101, kRuinsCourtStartY = 105;
inline constexpr int kRuinsHallStartX = 105, kRuinsHallStartY = 111;

// The tiles of the ruins, each drawn from the chip of its own number.
enum RuinsTile : int16_t {
  kTileRuinFloor = 330,
  kTileRuinWall = 331,
  kTileRuinPillar = 332,
  kTileRuinGate = 333,
  kTileRuinSpring = 334,
  kTileRuinDoorway = 335,
  kTileRuinAltar = 336,
  kTileRuinMachine = 337,
  kTileRuinFigTree = 338,
  kTileRuinChest = 339,
  kTileRuinChestOpen = 340,
};

// The old scholar of the courtyard, a character of the sprite sheet.
inline constexpr int kRuinsScholarSprite = 12;

// The meadow's event 5 and its script label 10: an unseen trigger on the tree at the archway,
// whose stone arch is drawn on the upper layer, so the lower layer (and the area map drawn
// from it) keeps its trees.
void PlaceRuinsArchway(encoders::MapFileContents& meadow);

encoders::MapFileContents DemoRuinsCourt();
encoders::MapFileContents DemoRuinsHall();
const char* DemoRuinsCourtScriptSource();
const char* DemoRuinsHallScriptSource();

// The ruins' tile definitions added to the demo tileset's rows, and their chips drawn into
// its picture.
void AddRuinsTileDefs(std::vector<TileDef>& rows);
void DrawRuinsChips(Pixmap& tileset);

// Writes under dataDir: map/demo36.map, map/demo39.map, map/demo36.scr and map/demo39.scr.
// False with a message when a file cannot be written or a script is refused.
bool WriteDemoRuins(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
