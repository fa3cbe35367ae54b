// The map files: four layers of tile numbers, the header, 513 event records of four pages and
// the three texts, laid out little-endian as the game reads them, then dictionary-coded with
// the game's own coder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "field/MapRecords.h"

namespace encoders {

struct MapFileContents {
  // Every layer 0, the header 0, every record empty (page 0 x = -1, the rest 0), no texts.
  MapFileContents();

  int16_t& Tile(int layer, int x, int y) { return layers[layer][y * kMapSide + x]; }
  int16_t* Page(int event, int page) { return records[event].pages[page].f; }
  // Makes event n stand at (x, y): page 0's x and y, the other fields left as they are.
  int16_t* PlaceEvent(int event, int x, int y);

  std::vector<int16_t> layers[kMapLayers];  // kMapCells each, cell y * 256 + x
  int32_t header[MapHeader::kWords] = {};
  std::vector<EventRecord> records;  // kEventRecords
  // The texts as stored, CP932 bytes. One of 256 bytes or more fills its field without an
  // end, as a damaged file would.
  std::string tileDefFile;  // relative to map\ .
  std::string areaName;
  std::string scriptFile;  // relative to map\ .
};

// The decoded file: exactly 664,332 bytes.
std::vector<uint8_t> MapFileBytes(const MapFileContents& map);
// The stored file.
std::vector<uint8_t> EncodeMapFile(const MapFileContents& map);

}  // namespace encoders
