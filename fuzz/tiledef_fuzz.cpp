// Reads outside data as a tile-definition file. The file has one size, 27,904 bytes, so the
// input is repeated until it fills one: every row then holds fuzzed numbers. The reader must
// bound frame counts, delay indexes and chips, start every current frame at 0, end the
// tileset name inside its field, wall row 0 and keep every attribute as stored; the input
// itself is refused unless it has the file's size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "field/MapFile.h"

namespace {

int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
int16_t Clamped(const uint8_t* p, int lo, int hi) {
  return static_cast<int16_t>(std::clamp<int>(Int16At(p), lo, hi));
}

char Tileset[kTilesetNameBytes];
TileDef Defs[kTileDefs];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Defs[0].frameCount = 99;
  if (MapFile::ReadTileDefs(data, size, Tileset, Defs) != (size == kTileDefFileBytes)) std::abort();
  if (size == 0) return 0;

  std::vector<uint8_t> file(kTileDefFileBytes);
  for (size_t i = 0; i < file.size(); ++i) file[i] = data[i % size];
  Defs[0].frameCount = 99;
  if (MapFile::ReadTileDefs(file.data(), file.size() - 1, Tileset, Defs)) std::abort();
  if (Defs[0].frameCount != 99) std::abort();
  if (!MapFile::ReadTileDefs(file.data(), file.size(), Tileset, Defs)) std::abort();

  if (std::memcmp(Tileset, file.data() + kTilesetNameOffset, kTilesetNameBytes - 1) != 0)
    std::abort();
  if (Tileset[kTilesetNameBytes - 1] != 0) std::abort();
  for (int t = 0; t < kTileDefs; ++t) {
    const uint8_t* p = file.data() + kTileDefRowsOffset + static_cast<size_t>(t) * kTileDefRowBytes;
    const TileDef& d = Defs[t];
    if (d.frameCount != Clamped(p, 0, TileDef::kFrames)) std::abort();
    if (d.delayIndex != Clamped(p + 2, 0, 31)) std::abort();
    for (int c = 0; c < TileDef::kFrames; ++c)
      if (d.chips[c] != Clamped(p + 4 + 2 * c, 0, kTileChips - 1)) std::abort();
    if (d.currentFrame != 0) std::abort();
    for (int a = 0; a < TileDef::kAttributes; ++a) {
      int16_t expected = Int16At(p + 20 + 2 * a);
      if (t == 0 && (a == TileDef::kWall || a == TileDef::kHigh)) expected = 1;
      if (d.attributes[a] != expected) std::abort();
    }
  }
  return 0;
}
