// Reads outside data as system\peconfig.inf (first byte even) or as keycast.ini (odd). The
// settings must be what the C library's own number reading finds, clamped to an int, with
// nothing written outside the 256 slots; the key masks must be the defaults with the file's
// whole masks over buttons 4-15, and write back as the bytes they came from.
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/GameSettings.h"
#include "frame/KeyConfig.h"

namespace {

constexpr int32_t kCanary = 0x5A5A5A5A;

// The slots as strtoll reads the numbers after the header word. The text is copied with an
// end mark: a zero byte ends a number as the file reader's digit test does.
void ExpectedSettings(const uint8_t* data, size_t size, int32_t slots[256]) {
  std::memset(slots, 0, 256 * sizeof(int32_t));
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t i = 0;
  while (i < size && std::isspace(data[i])) ++i;
  while (i < size && !std::isspace(data[i])) ++i;
  for (int s = 0; s < 256; ++s) {
    const char* start = text.c_str() + i;
    char* end = nullptr;
    const long long v = std::strtoll(start, &end, 10);
    if (end == start) break;
    i = static_cast<size_t>(end - text.c_str());
    slots[s] = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int32_t>(v);
  }
}

void CheckSettings(const uint8_t* data, size_t size) {
  // One slot of canary on each side.
  int32_t slots[258];
  for (int32_t& s : slots) s = kCanary;
  FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : nullptr;
  ReadGameSettings(f, slots + 1);
  if (f) std::fclose(f);
  if (slots[0] != kCanary || slots[257] != kCanary) std::abort();
  int32_t expected[256];
  ExpectedSettings(data, size, expected);
  if (std::memcmp(slots + 1, expected, sizeof(expected)) != 0) std::abort();
}

int32_t WordAt(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

void CheckKeyConfig(const uint8_t* data, size_t size) {
  int32_t masks[kKeyConfigMasks + 2];
  for (int32_t& m : masks) m = kCanary;
  DecodeKeyConfig(data, size, masks + 1);
  if (masks[0] != kCanary || masks[kKeyConfigMasks + 1] != kCanary) std::abort();
  const int32_t* got = masks + 1;
  const size_t whole = (size < kKeyConfigMaskBytes ? size : kKeyConfigMaskBytes) / 4;
  for (size_t i = 0; i < kKeyConfigMasks; ++i) {
    const bool fromFile = i >= kKeyConfigFixedMasks && i < whole;
    if (got[i] != (fromFile ? WordAt(data + 4 * i) : kDefaultKeyMasks[i])) std::abort();
  }
  // What the key-cast screen would write for these masks reads back the same.
  uint8_t bytes[kKeyConfigMaskBytes + 1];
  bytes[kKeyConfigMaskBytes] = 0xA5;
  EncodeKeyConfig(got, bytes);
  if (bytes[kKeyConfigMaskBytes] != 0xA5) std::abort();
  if (whole > kKeyConfigFixedMasks &&
      std::memcmp(bytes + 4 * kKeyConfigFixedMasks, data + 4 * kKeyConfigFixedMasks,
                  4 * (whole - kKeyConfigFixedMasks)) != 0)
    std::abort();
  int32_t again[kKeyConfigMasks];
  DecodeKeyConfig(bytes, sizeof(bytes) - 1, again);
  if (std::memcmp(again, got, sizeof(again)) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0)
    CheckSettings(data + 1, size - 1);
  else
    CheckKeyConfig(data + 1, size - 1);
  return 0;
}
