/*
 * Builds RIFF WAV files from PCM data. FormatValid gates both the header and the whole-file
 * encoder. EncodeWavHeader writes the chunks for the chosen layout, and EncodeWav appends the data
 * and any pad byte. EncodeWav8 and EncodeWav16 wrap EncodeWav, the 16-bit one first writing its
 * samples little-endian.
 */
#include "encoders/WavWriter.h"

#include <cstring>

namespace encoders {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

namespace {

bool FormatValid(const WavFormat& f) {
  return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.sampleRate != 0 && f.sampleRate <= 0x7FFFFFFFu / 4;
}

}  // namespace

std::vector<uint8_t> EncodeWavHeader(const WavFormat& f, uint32_t dataSize, WavLayout layout) {
  if (!FormatValid(f)) return {};
  const uint16_t blockAlign = static_cast<uint16_t>(f.channels * f.bitsPerSample / 8);
  const bool drum = layout == WavLayout::kDrum;
  // The drum layout's 58 bytes are 12 for RIFF, 26 for fmt (8 + 18), 12 for fact and 8 for the
  // data head. The plain layout's 44 bytes are 12 + 24 + 8.
  const uint32_t header = drum ? static_cast<uint32_t>(kDrumDataOffset) : 44u;
  const uint32_t pad = dataSize & 1u;

  std::vector<uint8_t> b;
  b.reserve(header);
  PutTag(b, "RIFF");
  // The RIFF size counts everything after its own 8-byte head, pad included. Plain data of 1001
  // bytes gives 44 - 8 + 1001 + 1 = 1038.
  Put32(b, header - 8 + dataSize + pad);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, drum ? 18 : 16);
  Put16(b, 1);
  Put16(b, f.channels);
  Put32(b, f.sampleRate);
  Put32(b, f.sampleRate * blockAlign);
  Put16(b, blockAlign);
  Put16(b, f.bitsPerSample);
  if (drum) {
    // The extra-size field that makes the fmt chunk 18 bytes.
    Put16(b, 0);
    PutTag(b, "fact");
    Put32(b, 4);
    // The frame count: data bytes divided by bytes per frame.
    Put32(b, dataSize / blockAlign);
  }
  PutTag(b, "data");
  Put32(b, dataSize);
  return b;
}

void AppendSamples16(std::vector<uint8_t>& out, const int16_t* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) Put16(out, static_cast<uint16_t>(samples[i]));
}

std::vector<uint8_t> EncodeWav(const WavFormat& f, const std::vector<uint8_t>& data,
                               WavLayout layout) {
  if (!FormatValid(f)) return {};
  const uint16_t blockAlign = static_cast<uint16_t>(f.channels * f.bitsPerSample / 8);
  // The cap leaves room for the header and the pad byte without the RIFF size passing 32 bits.
  if (data.size() % blockAlign != 0 || data.size() > 0x7FFFFF00u) return {};
  std::vector<uint8_t> b = EncodeWavHeader(f, static_cast<uint32_t>(data.size()), layout);
  b.insert(b.end(), data.begin(), data.end());
  // Pad byte after odd-sized data; the data size field above keeps the true, odd size.
  if (data.size() & 1u) b.push_back(0);
  return b;
}

std::vector<uint8_t> EncodeWav8(const std::vector<uint8_t>& samples, uint16_t channels,
                                uint32_t sampleRate, WavLayout layout) {
  return EncodeWav({channels, sampleRate, 8}, samples, layout);
}

std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, uint16_t channels,
                                 uint32_t sampleRate, WavLayout layout) {
  std::vector<uint8_t> data;
  data.reserve(samples.size() * 2);
  AppendSamples16(data, samples.data(), samples.size());
  return EncodeWav({channels, sampleRate, 16}, data, layout);
}

}  // namespace encoders
