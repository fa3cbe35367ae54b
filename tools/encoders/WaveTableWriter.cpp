#include "encoders/WaveTableWriter.h"

namespace encoders {

// Refuses more than 100 waves. Otherwise it fills a zeroed table of 100 × 256 bytes, placing wave
// w at w × 256 and each int8 sample as its two's-complement byte.
std::vector<uint8_t> EncodeWaveTable(const std::vector<Wave>& waves) {
  if (waves.size() > static_cast<size_t>(kWaveCount)) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(kWaveCount) * kWaveSamples, 0);
  for (size_t w = 0; w < waves.size(); ++w)
    for (int i = 0; i < kWaveSamples; ++i)
      bytes[w * kWaveSamples + i] = static_cast<uint8_t>(waves[w][i]);
  return bytes;
}

}  // namespace encoders
