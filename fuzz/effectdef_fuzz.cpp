// The effect definitions reader on any bytes: the reading ends, every row it hands over fits
// the catalog (effect 0-511, 1-16 frames, at least one row, sizes of 16 bits, a name ending
// inside its field), and it never hands over more rows than the text can hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle/EffectDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t rows = 0;
  const int stored = EffectDefinitions::Read(data, size, [&](const EffectDefinition& row) {
    if (row.effect < 0 || row.effect >= EffectDefinitions::kEffects) std::abort();
    if (row.frameCount < 1 || row.frameCount > EffectDefinitions::kMaxFrames) std::abort();
    if (row.rows < 1 || row.cellWidth < 0 || row.cellHeight < 0) std::abort();
    if (std::memchr(row.name, '\0', sizeof(row.name)) == nullptr) std::abort();
    ++rows;
  });
  if (stored < 0 || static_cast<size_t>(stored) != rows) std::abort();
  // After "---" every row is at least six words of a byte each, with a blank before each.
  if (rows > 0 && rows > (size - 3) / 12) std::abort();
  return 0;
}
