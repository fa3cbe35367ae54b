/*
 * Turns decoded map and tile-definition buffers into the field's structures, reading every number
 * as little-endian and bounding values that later index tables. ReadMap fills the tile layers,
 * header words and event records in file order, then three fixed-size text fields. CountEvents
 * uses the records ReadMap filled, and ReadTileDefs fills the tile table that map cells index.
 */
#include "field/MapFile.h"

#include <algorithm>
#include <cstring>

namespace MapFile {

namespace {

// The field keeps 32 tile-animation counters.
constexpr int kLastDelayIndex = 31;

// Little-endian: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives -1.
int16_t Int16At(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

int16_t Clamp16(int16_t v, int lo, int hi) {
  return static_cast<int16_t>(std::clamp<int>(v, lo, hi));
}

// A text field ends inside itself, so no reader runs past it into the next field.
void CopyText(char* to, const uint8_t* from, size_t bytes) {
  std::memcpy(to, from, bytes);
  // The last byte is overwritten, so a field filled to its end loses its final character.
  to[bytes - 1] = '\0';
}

}  // namespace

bool ReadMap(const uint8_t* data, size_t size, const MapTarget& to) {
  // Only an exact size is accepted, and the check comes before any write, so a wrong-sized buffer
  // leaves every target as it was.
  if (!data || size != kMapFileBytes) return false;
  const uint8_t* p = data;
  for (int layer = 0; layer < kMapLayers; ++layer)
    for (int cell = 0; cell < kMapCells; ++cell, p += 2) {
      const int16_t t = Int16At(p);
      // An out-of-range tile becomes tile 0, which ReadTileDefs makes a wall and high.
      to.layers[layer][cell] = t >= 0 && t < kTileDefs ? t : 0;
    }
  for (int w = 0; w < MapHeader::kWords; ++w, p += 4) to.header->words[w] = Int32At(p);
  for (int r = 0; r < kEventRecords; ++r) {
    EventRecord& record = to.records[r];
    for (EventPage& page : record.pages)
      for (int16_t& field : page.f) {
        field = Int16At(p);
        p += 2;
      }
    int16_t* first = record.pages[0].f;
    // An x of -1 marks an unused record, which CountEvents depends on, so it is kept; y is always
    // clamped.
    if (first[EventPage::kX] != -1)
      first[EventPage::kX] = Clamp16(first[EventPage::kX], 0, kMapSide - 1);
    first[EventPage::kY] = Clamp16(first[EventPage::kY], 0, kMapSide - 1);
  }
  MapStrings& s = *to.strings;
  CopyText(s.tileDefFile, p, MapStrings::kFieldBytes);
  CopyText(s.areaName, p + MapStrings::kFieldBytes, MapStrings::kFieldBytes);
  CopyText(s.scriptFile, p + 2 * MapStrings::kFieldBytes, MapStrings::kFieldBytes);
  std::memcpy(s.unused, p + 3 * MapStrings::kFieldBytes, sizeof(s.unused));
  return true;
}

int32_t CountEvents(const EventRecord* records) {
  // Scans from the end, so a used record at index 4 gives a count of 5; with no record used it
  // still returns 1.
  for (int32_t i = kEventRecords - 1; i >= 0; --i)
    if (records[i].pages[0].f[EventPage::kX] != -1) return i + 1;
  return 1;
}

bool ReadTileDefs(const uint8_t* data, size_t size, char (&tileset)[kTilesetNameBytes],
                  TileDef* defs) {
  if (!data || size != kTileDefFileBytes) return false;
  CopyText(tileset, data + kTilesetNameOffset, kTilesetNameBytes);
  const uint8_t* p = data + kTileDefRowsOffset;
  for (int t = 0; t < kTileDefs; ++t) {
    TileDef& d = defs[t];
    // The frame count may equal kFrames, while each chip is held to a valid chip index.
    d.frameCount = Clamp16(Int16At(p), 0, TileDef::kFrames);
    d.delayIndex = Clamp16(Int16At(p + 2), 0, kLastDelayIndex);
    p += 4;
    for (int16_t& chip : d.chips) {
      chip = Clamp16(Int16At(p), 0, kTileChips - 1);
      p += 2;
    }
    d.currentFrame = 0;
    for (int16_t& a : d.attributes) {
      a = Int16At(p);
      p += 2;
    }
  }
  // Cells of tile 0 are the map's outside: never walked, never jumped.
  defs[0].attributes[TileDef::kWall] = 1;
  defs[0].attributes[TileDef::kHigh] = 1;
  return true;
}

}  // namespace MapFile
