// The enemy image definitions reader on any bytes: the reading ends, every row it hands over
// fits the tables (image 0-249, poses 0-8, sizes of 16 bits, a path ending inside its field),
// and it never hands over more rows than the text can hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle/EnemyDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t rows = 0;
  const int stored = EnemyDefinitions::Read(data, size, [&](const EnemyDefinition& row) {
    if (row.image < 0 || row.image >= EnemyDefinitions::kImages) std::abort();
    if (row.poseCount < 0 || row.poseCount > EnemyDefinitions::kMaxPoses) std::abort();
    if (row.cellWidth < 0 || row.cellHeight < 0) std::abort();
    if (std::memchr(row.path, '\0', sizeof(row.path)) == nullptr) std::abort();
    ++rows;
  });
  if (stored < 0 || static_cast<size_t>(stored) != rows) std::abort();
  // After "---" every row is at least five words of a byte each, with a blank before each.
  if (rows > 0 && rows > (size - 3) / 10) std::abort();
  return 0;
}
