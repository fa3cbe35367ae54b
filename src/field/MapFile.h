// Readers of the decoded map file and of the tile-definition file: bytes in, the records the
// field keeps out. Both files come from outside, so each is taken only at its exact size and
// every number that indexes a table of the field is brought into that table's range here,
// once, instead of at every use. Plain ASCII and free of the game's objects, so the fuzz
// targets compile it as it is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "field/MapRecords.h"

namespace MapFile {

// Where a map file's parts go.
struct MapTarget {
  int16_t (*layers)[kMapCells];  // kMapLayers layers
  MapHeader* header;
  EventRecord* records;  // kEventRecords records
  MapStrings* strings;
};

// Reads a decoded map file. Anything but exactly kMapFileBytes is refused (false) before
// anything is written. Bounded on the way: a layer cell outside 0..kTileDefs-1 becomes 0
// (tile 0, the high wall, below; nothing above); page 0's x keeps -1 (the empty mark) and
// is otherwise brought into 0..255, as is its y; each of the three 256-byte text fields ends
// in a NUL at its last byte whatever the file holds.
bool ReadMap(const uint8_t* data, size_t size, const MapTarget& to);

// 1 + the highest record index whose page 0 has x other than -1; 1 when there is none.
int32_t CountEvents(const EventRecord* records);

// Reads a tile-definition file. Anything but exactly kTileDefFileBytes is refused (false)
// before anything is written. The tileset name always ends in a NUL at its last byte; frame
// counts are brought into 0..8, delay indexes into 0..31 and chips into 0..1023; current
// frames start at 0; row 0 is made a high wall whatever the file says.
bool ReadTileDefs(const uint8_t* data, size_t size, char (&tileset)[kTilesetNameBytes],
                  TileDef* defs /* kTileDefs rows */);

}  // namespace MapFile
