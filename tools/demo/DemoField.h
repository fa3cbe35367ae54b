// The demo's field: a tileset with its tile definitions, maps 33 (a house with a shop and a
// workshop row) and 34 (a meadow), the character sprite sheet, the field's fixed pictures, the
// area map's picture and the maps' event scripts (map\demo33.scr, map\demo34.scr,
// DemoScripts.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/DemoRuins.h"
#include "encoders/MapWriter.h"
#include "field/MapRecords.h"
#include "platform/Pixmap.h"

namespace demo {

inline constexpr int kDemoHouseMap = 33, kDemoMeadowMap = 34;
// Where the house map's door leads out and the meadow's leads back in.
inline constexpr int kDemoHouseStartX = 115, kDemoHouseStartY = 132;
inline constexpr int kDemoMeadowStartX = 128, kDemoMeadowStartY = 119;
// The meadow's jump researcher (event 7, scripts 20 and 21), spoken to from the cell below.
inline constexpr int kJumpResearcherX = 123, kJumpResearcherY = 114;

// The tileset's picture: chips of 16 x 16 pixels, 32 to a row; tile n is drawn from chip n.
inline constexpr int kChip = 16, kChipsARow = 32;
inline void ChipOrigin(int chip, int& x, int& y) {
  x = chip % kChipsARow * kChip;
  y = chip / kChipsARow * kChip;
}

// The tile definitions of the demo tileset.
enum DemoTile : int16_t {
  kTileNothing = 0,
  kTileFloor = 1,
  kTileWall = 2,
  kTileDoor = 3,
  kTilePlate = 4,
  kTileWater = 5,  // four frames, animated
  kTileGrass = 6,
  kTileCounter = 7,  // the action reaches across it
  kTileTree = 8,     // high: a jump cannot cross it
  kDemoTileCount = 9,
};

// The characters the sprite sheet holds: the two townsfolk, the three keepers of the
// workshop row, the ruins' scholar and the party's four.
inline constexpr int kDemoCharacters[] = {5, 6, 7, 8, 9, kRuinsScholarSprite, 34, 35, 36, 37};

// The house's shopkeeper (event 4, script 5) stands behind the booth's counter at (109, 126)
// and is spoken to from (109, 128). The workshop row's keepers stand behind the long counter
// in column 121 and are spoken to from column 120, facing right.
inline constexpr int kWorkshopKeeperX = 122;
struct WorkshopKeeper {
  int event, script, sprite, y;
};
inline constexpr WorkshopKeeper kWorkshopKeepers[] = {
    {5, 6, 7, 130},  // the concoction stand
    {6, 7, 8, 133},  // the repair shop
    {7, 8, 9, 136},  // the information desk
};

// Building blocks of the demo's maps.
enum Direction : int16_t { kDown = 0, kUp = 1, kRight = 2, kLeft = 3 };
enum Trigger : int16_t { kAction = 0, kTouch = 1 };
struct Walker {
  int16_t delayIndex, speedIndex, chanceIndex;
};
inline constexpr Walker kStrolls{2, 2, 2}, kStandsStill{5, 5, 4};

// Layer 0 of the cells from (x0, y0) to (x1, y1), both included.
void Fill(encoders::MapFileContents& m, int x0, int y0, int x1, int y1, int16_t tile);
// A rectangle of tile filled with inside, walled all round by border.
void Area(encoders::MapFileContents& m, int x0, int y0, int x1, int y1, int16_t inside,
          int16_t border);
// Page fields of a character: sprite, facing, pace, wander box, trigger and labelled event.
void Character(int16_t* page, int sprite, Direction facing, Walker walk, int boxX0, int boxY0,
               int boxX1, int boxY1, Trigger trigger, int script);
// A thing drawn as the tile, walling its cell and never moving.
void Object(int16_t* page, int16_t tile, Trigger trigger, int script);
// A door drawn as its tile, walling its cell: bumping into it starts its event.
void Door(int16_t* page, int script);
// An event nobody sees, started by a touch: stepped onto, or bumped into where it stands in a
// wall. It occupies no cell, and must never wander off its own, as a walker with the pace
// fields left 0 would.
void UnseenTrigger(encoders::MapFileContents& m, int event, int x, int y, int script);
void Condition(int16_t* page, int flag);
// The tile definitions' file, the area's name and the script's file.
void Texts(encoders::MapFileContents& m, const char* areaUtf8, const char* script);

// Writes under dataDir: img/black.png, img/demotiles.png, map/demo.tdf, map/demo33.map,
// map/demo34.map, system/chargrp.png and the field pictures (img/edge_l1.png, img/edge_r1.png,
// img/wakka.bmp, img/fldbreak.png, system/telep.png, img/lader.png, img/camera.png,
// system/system0.png, img/arcmap.png, map/demo33.scr, map/demo34.scr). False with a message
// when a file cannot be written.
bool WriteDemoField(const std::filesystem::path& dataDir, std::string& error);

// The parts, for tests.
encoders::MapFileContents DemoHouse();
encoders::MapFileContents DemoMeadow();
std::vector<TileDef> DemoTileDefs();
// 512 x 512: chip k at (16 (k mod 32), 16 (k / 32)).
Pixmap DemoTileset();
// 768 x 512: 48 x 16 cells of 16 x 32; character c facing d has cells (4c + d) x 3 + 0..2.
Pixmap DemoSpriteSheet();

// The fixed field pictures, each at the size the game cuts it.
Pixmap FieldBorder(bool left);  // 40 x 240
Pixmap NothingChip();           // 16 x 16, drawn where the lower layer holds tile 0
Pixmap RingPicture();           // 48 x 32: the base ring over the rising ring
Pixmap BreakFrames();           // 768 x 96: 8 frames
Pixmap TelepathyFrames();       // 192 x 16: 4 frames
Pixmap RadarFrames();           // 160 x 80: the frame, then the grid
Pixmap CameraIcons();           // 64 x 32: centred camera over the looking-ahead one
// 320 x 240, shown whole over the screen by the area-map item: the meadow and the house with
// their characters and the way between their doors.
Pixmap AreaMapPicture();

}  // namespace demo
