// WAV encoder for fixtures and the demo data: PCM, 8 (unsigned) or 16-bit (signed), mono or
// stereo, in two layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace encoders {

struct WavFormat {
  uint16_t channels = 1;  // 1 or 2
  uint32_t sampleRate = 22050;
  uint16_t bitsPerSample = 8;  // 8 or 16
};

enum class WavLayout {
  // RIFF, a 16-byte "fmt " chunk and the "data" chunk: samples from byte 44.
  kPlain,
  // RIFF, an 18-byte "fmt " chunk (extra size 0), a 4-byte "fact" chunk (the frame count) and
  // the "data" chunk: the data size at bytes 54-57, the samples from byte 58. The music
  // sequencer reads its drum samples by these positions.
  kDrum,
};

// Byte positions of the kDrum layout.
inline constexpr size_t kDrumFormatOffset = 20;
inline constexpr size_t kDrumDataSizeOffset = 54;
inline constexpr size_t kDrumDataOffset = 58;

// The bytes before the sample data of a file holding dataSize bytes of samples: for writers
// that stream the samples and fill in the sizes at the end. Empty for a format EncodeWav
// refuses.
std::vector<uint8_t> EncodeWavHeader(const WavFormat& format, uint32_t dataSize,
                                     WavLayout layout = WavLayout::kPlain);
// Appends 16-bit samples in a WAV file's byte order (little-endian).
void AppendSamples16(std::vector<uint8_t>& out, const int16_t* samples, size_t count);

// The file's bytes around sample data already in the format's byte order (interleaved
// frames, 16-bit samples little-endian). Empty when the format is not one of the above, the
// rate is 0, or the data is not a whole number of frames. Odd-sized data gets the pad byte
// that RIFF chunks need; the data size field keeps the true size.
std::vector<uint8_t> EncodeWav(const WavFormat& format, const std::vector<uint8_t>& data,
                               WavLayout layout = WavLayout::kPlain);

// 8-bit samples (128 is silence), interleaved when channels is 2.
std::vector<uint8_t> EncodeWav8(const std::vector<uint8_t>& samples, uint16_t channels,
                                uint32_t sampleRate, WavLayout layout = WavLayout::kPlain);
// 16-bit samples, interleaved when channels is 2.
std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, uint16_t channels,
                                 uint32_t sampleRate, WavLayout layout = WavLayout::kPlain);

}  // namespace encoders
