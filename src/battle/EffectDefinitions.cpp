/*
 * Walks the text with TableParser: past the header, each row is five numbers, a name and a
 * trailing word. A row that passes every check is copied into a zeroed EffectDefinition and handed
 * to store.
 */
#include "battle/EffectDefinitions.h"

#include <cstring>
#include <limits>

#include "gamedata/TableParser.h"

namespace {

bool Within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Upper bound for the 16-bit fields, so the casts below keep every accepted value.
constexpr int32_t kInt16Max = std::numeric_limits<int16_t>::max();

}  // namespace

int EffectDefinitions::Read(const uint8_t* text, size_t size,
                            const std::function<void(const EffectDefinition&)>& store) {
  TableParser parser(text, size);
  if (!parser.SkipToHeader()) return 0;
  int stored = 0;
  // One byte more than a name may have, so that a longer name shows as a full buffer.
  char name[kNameBytes + 1];
  for (;;) {
    int32_t effect = 0, frames = 0, rows = 0, width = 0, height = 0;
    if (!parser.NextNumber(effect) || !parser.NextNumber(frames) || !parser.NextNumber(rows) ||
        !parser.NextNumber(width) || !parser.NextNumber(height))
      break;
    if (!parser.NextWord(name, sizeof(name))) break;
    const size_t length = std::strlen(name);
    // A refused row, say one with frame count 20, is only skipped; its words are still consumed,
    // so the next row stays aligned.
    const bool accepted = Within(effect, 0, kEffects - 1) && Within(frames, 1, kMaxFrames) &&
                          Within(rows, 1, kInt16Max) && Within(width, 0, kInt16Max) &&
                          Within(height, 0, kInt16Max) && length < kNameBytes;
    if (accepted) {
      EffectDefinition row{};
      row.effect = effect;
      row.frameCount = static_cast<int16_t>(frames);
      row.rows = static_cast<int16_t>(rows);
      row.cellWidth = static_cast<int16_t>(width);
      row.cellHeight = static_cast<int16_t>(height);
      // length + 1 copies the NUL; the zeroed row pads the rest of the field.
      std::memcpy(row.name, name, length + 1);
      store(row);
      ++stored;
    }
    if (!parser.NextWord(nullptr, 0)) break;
  }
  return stored;
}
