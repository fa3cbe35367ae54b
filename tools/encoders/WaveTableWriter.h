// The music sequencer's wave table file: 100 single-cycle waves of 256 signed 8-bit samples,
// wave w at bytes 256 w to 256 w + 255.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace encoders {

inline constexpr int kWaveCount = 100;
inline constexpr int kWaveSamples = 256;
using Wave = std::array<int8_t, kWaveSamples>;

// The 25,600 bytes of the table; waves missing at the end are silent. Empty for more than
// 100 waves.
std::vector<uint8_t> EncodeWaveTable(const std::vector<Wave>& waves);

}  // namespace encoders
