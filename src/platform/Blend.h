// The per-pixel arithmetic of every drawing operation. All rounding lives here.
#pragma once

#include <cstdint>

namespace kit {

// round(a * b / 255) for a, b in 0..255, exact for every pair.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  uint32_t x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

inline bool IsTransparentBlack(uint32_t argb) { return (argb & 0x00FFFFFFu) == 0; }

// Colour modulation: each channel scaled by m / 255. Alpha is kept.
inline uint32_t Modulate(uint32_t argb, uint32_t mr, uint32_t mg, uint32_t mb) {
  uint32_t r = Mul255((argb >> 16) & 0xFF, mr);
  uint32_t g = Mul255((argb >> 8) & 0xFF, mg);
  uint32_t b = Mul255(argb & 0xFF, mb);
  return (argb & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// One channel of a source colour combined into dst with strength a (0..255): modes 0 and 1
// mix, 2 adds, 3 subtracts, saturating at 0 and 255.
template <int Mode>
inline uint32_t BlendChannel(uint32_t d, uint32_t s, uint32_t a) {
  if constexpr (Mode == 2) {
    uint32_t c = d + Mul255(s, a);
    return c > 255 ? 255 : c;
  } else if constexpr (Mode == 3) {
    uint32_t t = Mul255(s, a);
    return d > t ? d - t : 0;
  } else {
    return Mul255(s, a) + Mul255(d, 255 - a);
  }
}

template <int Mode>
inline uint32_t BlendPixel(uint32_t dst, uint32_t src, uint32_t a) {
  return (BlendChannel<Mode>((dst >> 16) & 0xFF, (src >> 16) & 0xFF, a) << 16) |
         (BlendChannel<Mode>((dst >> 8) & 0xFF, (src >> 8) & 0xFF, a) << 8) |
         BlendChannel<Mode>(dst & 0xFF, src & 0xFF, a);
}

}  // namespace kit
