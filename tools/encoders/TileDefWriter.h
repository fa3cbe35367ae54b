// The tile-definition files: 128 unused bytes, the tileset image name, then 512 rows of
// 27 little-endian int16 (frame count, delay index, 8 chips, 17 attributes), uncoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "field/MapRecords.h"

namespace encoders {

// The file: exactly 27,904 bytes. rows gives rows 0 up, the rest are 0; a row's current
// frame is not stored. A tileset name of 128 bytes or more fills its field without an end,
// as a damaged file would.
std::vector<uint8_t> TileDefFileBytes(const std::string& tileset, const std::vector<TileDef>& rows);

}  // namespace encoders
