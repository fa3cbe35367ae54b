// Arithmetic shared by the rules of GameData: numbers from the tables and saves may be any
// int, so sums and products are made wide and stop at the ends of the field they go into.
#pragma once

#include <cstdint>
#include <limits>

#include "gamedata/GameData.h"

namespace rules {

inline int32_t SaturateInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// a * b, stopping at the ends of the int64 range.
inline int64_t SaturatingMultiply(int64_t a, int64_t b) {
  int64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min()
                            : std::numeric_limits<int64_t>::max();
}

inline int16_t SaturateInt16(int64_t v) {
  if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(v);
}

// Whether v indexes a table of count entries.
inline bool Within(int64_t v, int64_t count) { return v >= 0 && v < count; }

// Item ids that name a row of the table; row 0 stands for no item.
inline bool IsItemId(int64_t id) { return id >= 1 && id < GameData::kItems; }

}  // namespace rules
