// The per-pixel arithmetic of every drawing operation. All rounding lives here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// round(a * b / 255) for a, b in 0..255, exact for every pair.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  uint32_t x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

// Mul255 in 16-bit arithmetic, the shape the row loops are vectorised in: a * b + 128 fits 16
// bits, and multiplying by 257 and keeping the high half is the same as adding x >> 8 and
// shifting, so the loops get one multiply-high instead of two shifts and an add.
inline uint16_t Mul255Lane(uint16_t a, uint16_t b) {
  const uint16_t x = static_cast<uint16_t>(static_cast<uint16_t>(a * b) + 128u);
  return static_cast<uint16_t>((static_cast<uint32_t>(x) * 257u) >> 16);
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

// How a run of source pixels lands on the screen, fixed for one drawing call. param and the
// modulation are already clamped to 0..255.
struct SpanParams {
  uint32_t param = 255;
  uint32_t mr = 255, mg = 255, mb = 255;
  bool modulate = false;
  bool trans = false;
  bool hasAlpha = false;
};

// Puts a rectangle of n x rows source pixels onto dst with blend mode `mode` (0..3), whole rows
// at a time. The source rows are srcStride apart (0 repeats one row, as fills do); mask, when
// not null, has the screen's layout (dstStride apart) and a non-zero byte keeps the pixel under
// it. Bit for bit what reference::BlendRect gives.
void BlendRect(int mode, uint32_t* dst, size_t dstStride, const uint8_t* mask, const uint32_t* src,
               size_t srcStride, int n, int rows, const SpanParams& params);

// Opaque source pixels copied, transparent black skipped: sprites and chips with no blend,
// no modulation and no mask.
void CopyKeyed(uint32_t* dst, size_t dstStride, const uint32_t* src, size_t srcStride, int n,
               int rows);

// While set, every drawing operation goes through the per-pixel reference below, with the
// per-pixel geometry of the turned draw: tests draw the same scene both ways and compare.
inline bool referenceDrawing = false;
// Calls of BlendRect so far, so a test can tell that a drawing went through the row loops.
inline uint64_t blendRectCalls = 0;
// Rows of turned drawing so far, and those of them whose positions were worked out in doubles
// because the fixed-point form could not be sure of them: a test can tell how often the fast
// form is used.
inline uint64_t turnedRows = 0, turnedRowsInDoubles = 0;

// Which compiled form of the row loops runs: the best this processor has (the default), or a
// narrower one down to the baseline every processor of the family runs. Tests run each form the
// processor has.
enum class RowLoops { kBest, kAvx512, kAvx2, kBaseline };
void SetRowLoops(RowLoops which);
// Whether this processor runs that form.
bool HasRowLoops(RowLoops which);

namespace reference {

// The kit's drawing rules written one pixel at a time, plainly: the oracle of the row loops.
// Transparent black is tested on the source as stored, before modulation.
template <int Mode>
inline void BlendSpan(uint32_t* dst, const uint8_t* mask, const uint32_t* src, int srcStep, int n,
                      const SpanParams& params) {
  const SpanParams p = params;  // a local copy: dst cannot alias it
  for (int i = 0; i < n; ++i, src += srcStep) {
    const uint32_t s = *src;
    if (p.trans && IsTransparentBlack(s)) continue;
    if (mask && mask[i]) continue;
    const uint32_t pa = p.hasAlpha ? s >> 24 : 255;
    if (pa == 0) continue;
    const uint32_t c = p.modulate ? Modulate(s, p.mr, p.mg, p.mb) : s;
    const uint32_t a = Mode == 0 ? pa : (p.hasAlpha ? Mul255(p.param, pa) : p.param);
    dst[i] = (Mode <= 1 && a == 255) ? c : BlendPixel<Mode>(dst[i], c, a);
  }
}

inline void BlendSpan(int mode, uint32_t* dst, const uint8_t* mask, const uint32_t* src,
                      int srcStep, int n, const SpanParams& p) {
  using Fn = void (*)(uint32_t*, const uint8_t*, const uint32_t*, int, int, const SpanParams&);
  static constexpr Fn kModes[] = {BlendSpan<0>, BlendSpan<1>, BlendSpan<2>, BlendSpan<3>};
  kModes[mode & 3](dst, mask, src, srcStep, n, p);
}

inline void BlendRect(int mode, uint32_t* dst, size_t dstStride, const uint8_t* mask,
                      const uint32_t* src, size_t srcStride, int n, int rows, const SpanParams& p) {
  for (int r = 0; r < rows; ++r)
    BlendSpan(mode, dst + r * dstStride, mask ? mask + r * dstStride : nullptr, src + r * srcStride,
              1, n, p);
}

}  // namespace reference
}  // namespace kit
