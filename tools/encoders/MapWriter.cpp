/*
 * Builds a map file from a MapFileContents, laying out each part in turn as little-endian fields:
 * the tile layers as 16-bit cells, the header's 32-bit words, every event record's pages field by
 * field, then the three fixed-width texts. MapFileBytes writes any layer or record the contents
 * lacks with the same empty values the constructor sets, so the output size does not depend on how
 * the vectors were sized. EncodeMapFile passes those plain bytes through DictionaryCodec.
 */
#include "encoders/MapWriter.h"

#include <algorithm>
#include <cstring>

#include "frame/DictionaryCodec.h"

namespace encoders {

namespace {

void Put16(std::vector<uint8_t>& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

void Put32(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  // A text longer than the field is cut to kFieldBytes with no zero after it; a shorter one is
  // zero-padded, so "abc" gives 3 bytes then kFieldBytes - 3 zeros.
  const size_t n = std::min(text.size(), MapStrings::kFieldBytes);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  out.insert(out.end(), MapStrings::kFieldBytes - n, 0);
}

}  // namespace

MapFileContents::MapFileContents() : records(kEventRecords) {
  for (std::vector<int16_t>& layer : layers) layer.assign(kMapCells, 0);
  for (EventRecord& r : records) {
    // Clears every page of the record before marking it; x = -1 on page 0 is what an empty record
    // holds.
    std::memset(&r, 0, sizeof r);
    r.pages[0].f[EventPage::kX] = -1;
  }
}

int16_t* MapFileContents::PlaceEvent(int event, int x, int y) {
  int16_t* page = Page(event, 0);
  page[EventPage::kX] = static_cast<int16_t>(x);
  page[EventPage::kY] = static_cast<int16_t>(y);
  return page;
}

std::vector<uint8_t> MapFileBytes(const MapFileContents& map) {
  std::vector<uint8_t> out;
  out.reserve(kMapFileBytes);
  for (const std::vector<int16_t>& layer : map.layers)
    for (int cell = 0; cell < kMapCells; ++cell)
      Put16(out, cell < static_cast<int>(layer.size()) ? layer[static_cast<size_t>(cell)] : 0);
  for (int32_t w : map.header) Put32(out, w);
  for (int r = 0; r < kEventRecords; ++r) {
    const bool given = r < static_cast<int>(map.records.size());
    for (int p = 0; p < kEventPages; ++p)
      for (int f = 0; f < EventPage::kFields; ++f) {
        // Records past map.records.size() are written as empty, with the same values the
        // constructor uses.
        const int16_t empty = p == 0 && f == EventPage::kX ? -1 : 0;
        Put16(out, given ? map.records[static_cast<size_t>(r)].pages[p].f[f] : empty);
      }
  }
  PutText(out, map.tileDefFile);
  PutText(out, map.areaName);
  PutText(out, map.scriptFile);
  // Pads the output with zeros to the exact file size, and drops anything written beyond it.
  out.resize(kMapFileBytes, 0);
  return out;
}

std::vector<uint8_t> EncodeMapFile(const MapFileContents& map) {
  const std::vector<uint8_t> plain = MapFileBytes(map);
  return DictionaryCodec::EncodeBuffer(plain.data(), plain.size());
}

}  // namespace encoders
