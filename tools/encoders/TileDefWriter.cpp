/*
 * Lays out the fixed-size tile-definition file. The buffer starts zero-filled, and the tileset
 * name is copied at its offset, cut at the field size. Each given row then writes its frame count,
 * delay index, chips and attributes as little-endian int16. Rows beyond kTileDefs are dropped.
 */
#include "encoders/TileDefWriter.h"

#include <algorithm>

namespace encoders {

namespace {

// Negative values are written in two's complement through the uint16_t cast, so -1 becomes FF FF.
void Put16(uint8_t* at, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  at[0] = static_cast<uint8_t>(u);
  at[1] = static_cast<uint8_t>(u >> 8);
}

}  // namespace

std::vector<uint8_t> TileDefFileBytes(const std::string& tileset, const std::vector<TileDef>& rows) {
  std::vector<uint8_t> out(kTileDefFileBytes, 0);
  std::copy_n(tileset.begin(), std::min(tileset.size(), kTilesetNameBytes),
              out.begin() + kTilesetNameOffset);
  for (size_t r = 0; r < rows.size() && r < static_cast<size_t>(kTileDefs); ++r) {
    const TileDef& d = rows[r];
    uint8_t* p = out.data() + kTileDefRowsOffset + r * kTileDefRowBytes;
    Put16(p, d.frameCount);
    Put16(p + 2, d.delayIndex);
    p += 4;
    for (int16_t chip : d.chips) {
      Put16(p, chip);
      p += 2;
    }
    for (int16_t a : d.attributes) {
      Put16(p, a);
      p += 2;
    }
  }
  return out;
}

}  // namespace encoders
