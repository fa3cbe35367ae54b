/*
 * Converts between the sixteen button masks and their little-endian file bytes. Decoding starts
 * from the defaults and replaces only buttons 4 and up that the bytes fully hold. Encoding writes
 * all sixteen masks.
 */
#include "frame/KeyConfig.h"

#include <cstring>

void DecodeKeyConfig(const uint8_t* bytes, size_t size, int32_t masks[kKeyConfigMasks]) {
  std::memcpy(masks, kDefaultKeyMasks, sizeof(kDefaultKeyMasks));
  // Null bytes count as empty. For example, a size of 22 gives 5 whole words, so mask 4 comes from
  // bytes 16-19 and bytes 20-21 are ignored.
  const size_t whole = bytes ? (size < kKeyConfigMaskBytes ? size : kKeyConfigMaskBytes) / 4 : 0;
  for (size_t i = kKeyConfigFixedMasks; i < whole; ++i) {
    const uint8_t* b = bytes + 4 * i;
    masks[i] = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                    uint32_t{b[3]} << 24);
  }
}

void EncodeKeyConfig(const int32_t masks[kKeyConfigMasks], uint8_t bytes[kKeyConfigMaskBytes]) {
  for (int i = 0; i < kKeyConfigMasks; ++i) {
    const uint32_t m = static_cast<uint32_t>(masks[i]);
    for (int j = 0; j < 4; ++j) bytes[4 * i + j] = static_cast<uint8_t>(m >> (8 * j));
  }
}
