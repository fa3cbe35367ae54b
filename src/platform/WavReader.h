// Reading of WAV files: a RIFF walk to the format and data chunks of a PCM sound. Outside
// data: every size is checked, and a file that cannot be played gives false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SoundDevice.h"

namespace kit {

struct WavSound {
  // Block alignment and bytes per second are recomputed from channels, bits and rate: some
  // writers leave them wrong, and the mixer relies only on the recomputed values.
  WaveFormat format;
  std::vector<uint8_t> samples;  // whole frames only
};

// PCM (format tag 1), 8 or 16 bits, 1 or 2 channels, SoundDevice's rate range, at least one
// frame. Chunks may come in any order; unknown ones are skipped. A data chunk that claims
// more bytes than the file holds is cut to what is there. On failure out is left empty.
bool ReadWav(const uint8_t* data, size_t size, WavSound& out);

}  // namespace kit
