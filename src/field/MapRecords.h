// The stored parts of a map file and of a tile-definition file, as the field keeps them in
// memory. Plain data with no text of the game's, so the fuzz build compiles the readers as
// they are.
#pragma once

#include <cstddef>
#include <cstdint>

// Cells of the 256 x 256 map: cell (x, y) has the index y * 256 + x in every per-cell array.
inline constexpr int kMapSide = 256;
inline constexpr int kMapCells = kMapSide * kMapSide;
inline constexpr int kMapLayers = 4;
inline constexpr int kEventRecords = 513;
inline constexpr int kEventPages = 4;
inline constexpr int kTileDefs = 512;
inline constexpr int kTileChips = 1024;
// The cell one step away in direction d (0 down, 1 up, 2 right, 3 left).
inline constexpr int kStepX[4] = {0, 0, 1, -1};
inline constexpr int kStepY[4] = {1, -1, 0, 0};

struct MapHeader {
  static constexpr int kWords = 65;
  // Word 0 = 1: an open map (JUMP registration, radar, halved walking); word 2: the HP each
  // member loses per step on a damage floor.
  int32_t words[kWords];
};

// One page of an event: 33 int16, fields by number.
struct EventPage {
  enum Field : int {
    kX = 0,  // page 0 only; -1 marks an empty record
    kY = 1,
    kKind = 3,
    kSprite = 4,
    kDirection = 5,
    kWalkDelay = 6,
    kSpeed = 7,
    kWalkChance = 8,
    kPassThrough = 9,
    kBoxMinX = 10,
    kBoxMinY = 11,
    kBoxMaxX = 12,
    kBoxMaxY = 13,
    kHidden = 14,
    kBlinking = 15,
    kTransparency = 16,
    kConditions = 17,  // 8 conditions, 17-24
    kTrigger = 25,
    kScript = 26,
  };
  static constexpr int kFields = 33;
  static constexpr int kConditionCount = 8;
  int16_t f[kFields];
};

struct EventRecord {
  EventPage pages[kEventPages];
};

// The texts of a map, Shift-JIS in 256-byte fields.
struct MapStrings {
  static constexpr size_t kFieldBytes = 256;
  char tileDefFile[kFieldBytes];  // relative to map\ .
  char areaName[kFieldBytes];
  char scriptFile[kFieldBytes];  // relative to map\ .
  uint8_t unused[4352 - 3 * kFieldBytes];
};

struct TileDef {
  enum Attribute : int { kWall = 0, kHigh = 2, kDamage = 3, kFloorType = 4 };
  enum FloorType : int { kLadder = 1, kSlide = 2, kCounter = 3 };
  static constexpr int kFrames = 8;
  static constexpr int kAttributes = 17;
  int16_t frameCount;
  int16_t delayIndex;  // which of the 32 tile-animation counters paces it
  int16_t chips[kFrames];
  int16_t currentFrame;  // not stored: 0 after loading
  int16_t attributes[kAttributes];
};

// The decoded map file: layers, header, records and strings back to back, little-endian.
inline constexpr size_t kMapLayerBytes = size_t{kMapCells} * 2;
inline constexpr size_t kMapHeaderOffset = kMapLayers * kMapLayerBytes;
inline constexpr size_t kEventRecordBytes = size_t{kEventPages} * EventPage::kFields * 2;
inline constexpr size_t kEventRecordsOffset = kMapHeaderOffset + MapHeader::kWords * 4;
inline constexpr size_t kMapStringsOffset = kEventRecordsOffset + kEventRecords * kEventRecordBytes;
inline constexpr size_t kMapFileBytes = kMapStringsOffset + sizeof(MapStrings);
static_assert(kMapFileBytes == 664332);

// The tile-definition file: 128 unused bytes, the tileset image name (relative to img\), then
// 512 rows of 27 int16 (frame count, delay index, 8 chips, 17 attributes).
inline constexpr size_t kTilesetNameOffset = 128;
inline constexpr size_t kTilesetNameBytes = 128;
inline constexpr size_t kTileDefRowsOffset = 256;
inline constexpr size_t kTileDefRowBytes = 27 * 2;
inline constexpr size_t kTileDefFileBytes = kTileDefRowsOffset + kTileDefs * kTileDefRowBytes;
static_assert(kTileDefFileBytes == 27904);
