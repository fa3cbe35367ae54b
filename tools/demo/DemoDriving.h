// The driving test's demo data: the pictures under img\car\ (the car seen from behind, the sky,
// the haze, the gear plates, the speed digits, the transmission badges and the sand grains)
// and the test track of the timed drive, map 59, with its event script. The track's ground is
// made of the terrain tiles the car throws sand on; they are tile definitions of the demo
// tileset, which DemoTileDefs and DemoTileset take from here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "encoders/MapWriter.h"
#include "field/MapRecords.h"
#include "platform/Pixmap.h"

namespace demo {

inline constexpr int kDemoTrackMap = 59;
inline constexpr const char kDemoTrackFile[] = "demo59.map";
// Where the timed drive starts: on the left straight, facing up the map.
inline constexpr int kDemoTrackStartX = 15, kDemoTrackStartY = 132;

// The track's tile definitions. The driving test knows the terrain by these numbers: dirt
// throws dust, the grass verge clods, the gravel stones; the start line throws nothing.
enum TrackTile : int16_t {
  kTileVerge = 18,
  kTileDirt = 25,
  kTileStartLine = 26,
  kTileGravel = 178,
};

// The track's outline, in cells: the outer wall's rectangle, the infield's walled rectangle
// inside it (the road runs between the two) and the row of the start line.
struct TrackOutline {
  int outerX0, outerY0, outerX1, outerY1;
  int infieldX0, infieldY0, infieldX1, infieldY1;
  int startLineY;
};
inline constexpr TrackOutline kDemoTrack = {8, 40, 100, 150, 22, 54, 86, 136, 133};

// The car sheet's layout: cells of 80 x 32, 7 views a row; rows 0-2 the wheel phases, row 3
// the brake lights alone.
inline constexpr int kCarCellW = 80, kCarCellH = 32, kCarViews = 7, kCarRows = 4;

// Writes under dataDir: img/car/z2.png, sora2.png, siro.png, hi-low2.png, digi_num.png,
// atmt.png, sand.png, map/demo59.map and map/demo59.scr. False with a message when a file
// cannot be written or the script is refused.
bool WriteDemoDriving(const std::filesystem::path& dataDir, std::string& error);

// The parts, for tests.
encoders::MapFileContents DemoTrack();
const char* DemoTrackScriptSource();
Pixmap CarSheet();            // 560 x 128
Pixmap SkyPanorama();         // 640 x 64, its two ends meeting
Pixmap HazeBand();            // 320 x 8
Pixmap GearPlates();          // 128 x 48: LOW, HIGH
Pixmap SpeedDigits();         // 88 x 32: 0-9 and blank, lit; the same in the over-rev colour
Pixmap TransmissionBadges();  // 64 x 16: "AT" in the colour of each gear
Pixmap SandGrains();          // 12 x 2: two frames each of dust, clods and stones

// The track's tile definitions added to the demo tileset's rows, and their chips drawn into
// its picture (chip k at (16 (k mod 32), 16 (k / 32)), each tile showing the chip of its own
// number).
void AddTrackTileDefs(std::vector<TileDef>& rows);
void DrawTrackChips(Pixmap& tileset);

}  // namespace demo
