// Whole-row pixel moves shared by the screen copies, the doubled stretch and the headless
// present. Each loop runs in fixed blocks over pointers that cannot alias, so the compiler
// turns a block into vector instructions even at -O2, where GCC only vectorises a loop that
// needs no scalar remainder or run-time overlap check; the remainder is done one by one. A
// block is unrolled whole: at -O2 the loop branch would otherwise halve the rate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit::rows {

inline constexpr size_t kBlock = 16;

// dst[i] = src[i] | 0xFF000000: a copy made opaque, as a picture taken from the screen is.
inline void CopyOpaque(uint32_t* __restrict dst, const uint32_t* __restrict src, size_t n) {
  const size_t whole = n - n % kBlock;
  for (size_t i = 0; i < whole; i += kBlock)
#pragma GCC unroll 16
    for (size_t k = 0; k < kBlock; ++k) dst[i + k] = src[i + k] | 0xFF000000u;
  for (size_t i = whole; i < n; ++i) dst[i] = src[i] | 0xFF000000u;
}

// dst[i] = src[i] & 0x00FFFFFF: a copy with the byte the screen ignores cleared.
inline void CopyColour(uint32_t* __restrict dst, const uint32_t* __restrict src, size_t n) {
  const size_t whole = n - n % kBlock;
  for (size_t i = 0; i < whole; i += kBlock)
#pragma GCC unroll 16
    for (size_t k = 0; k < kBlock; ++k) dst[i + k] = src[i + k] & 0x00FFFFFFu;
  for (size_t i = whole; i < n; ++i) dst[i] = src[i] & 0x00FFFFFFu;
}

// Each of n source pixels written twice side by side: dst receives 2n pixels.
inline void Double(uint32_t* __restrict dst, const uint32_t* __restrict src, size_t n) {
  const size_t whole = n - n % kBlock;
  for (size_t i = 0; i < whole; i += kBlock)
#pragma GCC unroll 16
    for (size_t k = 0; k < kBlock; ++k) {
      dst[2 * (i + k)] = src[i + k];
      dst[2 * (i + k) + 1] = src[i + k];
    }
  for (size_t i = whole; i < n; ++i) {
    dst[2 * i] = src[i];
    dst[2 * i + 1] = src[i];
  }
}

}  // namespace kit::rows
