// keycast.ini: the masks of the sixteen logical buttons as little-endian 32-bit words, then a
// notice that nothing reads back.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kKeyConfigMasks = 16;
constexpr size_t kKeyConfigMaskBytes = 4 * kKeyConfigMasks;
// Buttons 0-3 are the arrows whatever the file says.
constexpr int kKeyConfigFixedMasks = 4;
inline constexpr int32_t kDefaultKeyMasks[kKeyConfigMasks] = {0x8,  0x1,  0x4,  0x2,   0x20,
                                                              0x40, 0x80, 0x10, 0x800, 0x400};

// The default masks, then each whole mask among the first kKeyConfigMaskBytes of bytes; a
// file cut inside a mask leaves that button at its default. Buttons 0-3 keep the arrows.
void DecodeKeyConfig(const uint8_t* bytes, size_t size, int32_t masks[kKeyConfigMasks]);
void EncodeKeyConfig(const int32_t masks[kKeyConfigMasks], uint8_t bytes[kKeyConfigMaskBytes]);
