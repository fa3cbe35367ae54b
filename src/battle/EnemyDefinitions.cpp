/*
 * Walks the text with TableParser: past the header, each row is four numbers, a path and a
 * trailing word. A row that passes every check is copied into a zeroed EnemyDefinition and handed
 * to store.
 */
#include "battle/EnemyDefinitions.h"

#include <cstring>
#include <limits>

#include "gamedata/TableParser.h"

int EnemyDefinitions::Read(const uint8_t* text, size_t size,
                           const std::function<void(const EnemyDefinition&)>& store) {
  TableParser parser(text, size);
  if (!parser.SkipToHeader()) return 0;
  int stored = 0;
  // One byte more than a path may have, so that a longer path shows as a full buffer.
  char path[kPathBytes + 1];
  for (;;) {
    int32_t image = 0, width = 0, height = 0, poses = 0;
    if (!parser.NextNumber(image) || !parser.NextNumber(width) || !parser.NextNumber(height) ||
        !parser.NextNumber(poses))
      break;
    if (!parser.NextWord(path, sizeof(path))) break;
    // A pose count of 0 is accepted; image 250, the first beyond kImages, is refused and the next
    // row read.
    const bool accepted = image >= 0 && image < kImages && poses >= 0 && poses <= kMaxPoses &&
                          width >= 0 && width <= std::numeric_limits<int16_t>::max() &&
                          height >= 0 && height <= std::numeric_limits<int16_t>::max() &&
                          std::strlen(path) < kPathBytes;
    if (accepted) {
      EnemyDefinition row{};
      row.image = image;
      row.cellWidth = static_cast<int16_t>(width);
      row.cellHeight = static_cast<int16_t>(height);
      row.poseCount = static_cast<int16_t>(poses);
      std::memcpy(row.path, path, std::strlen(path) + 1);
      store(row);
      ++stored;
    }
    // Consumes the trailing word of refused rows too, so the rows stay aligned.
    if (!parser.NextWord(nullptr, 0)) break;
  }
  return stored;
}
