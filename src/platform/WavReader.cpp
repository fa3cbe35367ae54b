/*
 * Parses a RIFF/WAVE image held in memory into a WavSound. ReadWav walks the chunk list once and
 * remembers the first "fmt " chunk and the first "data" chunk. It then checks the PCM format and
 * copies only whole frames of sample data. The helpers read little-endian fields and compare
 * four-byte tags.
 */
#include "WavReader.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

constexpr size_t kChunkHeaderBytes = 8;
constexpr uint32_t kMinFormatBytes = 16;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

bool ReadWav(const uint8_t* data, size_t size, WavSound& out) {
  out = WavSound();
  if (!data || size < 12 || !IsTag(data, "RIFF") || !IsTag(data + 8, "WAVE")) return false;
  // The RIFF size ends the walk early when the file carries something after it; a size
  // larger than the file (a writer that never came back to fix it) is cut to the file.
  const uint64_t end = std::min<uint64_t>(size, uint64_t{8} + Get32(data + 4));

  const uint8_t* fmt = nullptr;
  uint32_t fmtBytes = 0;
  const uint8_t* samples = nullptr;
  uint64_t sampleBytes = 0;
  uint64_t pos = 12;
  // The walk stops at the first chunk header that no longer fits before end, or once both chunks
  // are found, so a second chunk of either kind is never used.
  while (pos + kChunkHeaderBytes <= end && (!fmt || !samples)) {
    const uint8_t* chunk = data + pos;
    const uint64_t declared = Get32(chunk + 4);
    const uint64_t body = pos + kChunkHeaderBytes;
    // Here body never passes end, because the loop condition keeps pos + 8 within it.
    const uint64_t available = std::min(declared, end - body);
    if (IsTag(chunk, "fmt ") && !fmt) {
      fmt = data + body;
      fmtBytes = static_cast<uint32_t>(available);
    } else if (IsTag(chunk, "data") && !samples) {
      samples = data + body;
      sampleBytes = available;
    }
    // Chunks are padded to an even length.
    pos = body + declared + (declared & 1);
  }
  if (!fmt || !samples || fmtBytes < kMinFormatBytes) return false;

  WaveFormat f;
  f.formatTag = Get16(fmt);
  f.channels = Get16(fmt + 2);
  f.samplesPerSec = Get32(fmt + 4);
  f.bitsPerSample = Get16(fmt + 14);
  // The extra-size field exists only in a format chunk of 18 bytes or more.
  f.extraSize = fmtBytes >= 18 ? Get16(fmt + 16) : 0;
  if (f.formatTag != 1 || f.channels < 1 || f.channels > 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSec < SoundDevice::kMinFrequency || f.samplesPerSec > SoundDevice::kMaxFrequency)
    return false;
  f.blockAlign = static_cast<uint16_t>(f.channels * f.bitsPerSample / 8);
  f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;

  // A trailing partial frame is dropped. For stereo 16-bit, blockAlign is 4, so 10 data bytes keep
  // 2 frames, which is 8 bytes.
  const uint64_t frames = sampleBytes / f.blockAlign;
  if (frames == 0) return false;
  out.format = f;
  out.samples.assign(samples, samples + frames * f.blockAlign);
  return true;
}

}  // namespace kit
