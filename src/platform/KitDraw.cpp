// Software drawing onto the screen buffer.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "Blend.h"
#include "Kit.h"
#include "KitState.h"
#include "KitStretch.h"
#include "PixelRows.h"

namespace kit {
namespace {

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

struct Rect {
  int x1, y1, x2, y2;
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
};

Rect ClipArea() {
  const KitState& s = State();
  const DrawState& d = s.draw;
  Rect r{d.clipX1 > 0 ? d.clipX1 : 0, d.clipY1 > 0 ? d.clipY1 : 0,
         d.clipX2 < s.screenW ? d.clipX2 : s.screenW, d.clipY2 < s.screenH ? d.clipY2 : s.screenH};
  return r;
}

// Each row loop is compiled twice, for AVX2 and for the baseline every x86-64 has, and the
// pair is chosen once at run time by asking the processor. Not by clones: the loops are
// templates, which not every compiler we build with can clone, and a clone's resolver runs
// before ThreadSanitizer's runtime is ready.
#if defined(__x86_64__) || defined(__i386__)
#define PELTO_AVX2_ROWS 1
#define PELTO_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define PELTO_TARGET_AVX2
#endif

bool CpuHasAvx2() {
#ifdef PELTO_AVX2_ROWS
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
#else
  return false;
#endif
}

RowLoops rowLoops = RowLoops::kBest;

bool UseAvx2Rows() { return rowLoops == RowLoops::kBest && CpuHasAvx2(); }

// The row loops work on blocks of this many pixels. Every loop inside a block has a length
// the compiler sees, so it becomes straight vector code with nothing left over and no set-up
// to pay again on each of a tile's short rows; a row's last few pixels are put one at a time
// by the reference.
constexpr int kBlock = 8;

// The channel loop reads and writes pixels as pairs of 16-bit halves, each holding two channels
// (blue and green, red and the byte the screen ignores), so every lane op is a plain 16-bit
// one and no bytes are shuffled. The values it reads beside the pixels are 32-bit ones laid out
// like pixels, so the halves match whatever the byte order.
using Half = uint16_t __attribute__((may_alias));

template <int Mode>
[[gnu::always_inline]] inline uint16_t LaneBlend(uint16_t d, uint16_t s, uint16_t a) {
  if constexpr (Mode == 2) {
    const uint16_t c = static_cast<uint16_t>(d + Mul255Lane(s, a));
    return c > 255 ? 255 : c;
  } else if constexpr (Mode == 3) {
    const uint16_t t = Mul255Lane(s, a);
    return static_cast<uint16_t>(d > t ? d - t : 0);
  } else {
    return static_cast<uint16_t>(Mul255Lane(s, a) + Mul255Lane(d, static_cast<uint16_t>(255 - a)));
  }
}

// What a block needs besides its pixels, fixed for a drawing call. The modulation is split by
// the halves' two bytes: modLow scales blue and red, modHigh green and the ignored byte (by 255,
// which keeps it).
struct BlockParams {
  uint32_t modLow[kBlock];
  uint32_t modHigh[kBlock];
  uint32_t keyed;  // all ones when transparent black is skipped
  uint32_t put;    // what a pixel that is not a hole takes: all four bytes when copied
  uint32_t param;
  uint32_t param257;  // Mul255(param, x) is (x * param257 + 32896) >> 16, as Mul255Lane shows
};

// One block. First the per-pixel decisions: `keep` is all ones over a hole (transparent black,
// the mask, alpha 0), which keeps the screen's pixel, and `take` selects what is put elsewhere,
// all four bytes where the rules copy the colour, the three colour bytes where they blend (the
// ignored byte becomes 0); with an alpha channel each pixel's blend strength, in both halves.
// Then the channels: modulation, the blend unless the pixel is copied, and the decisions.
template <int Mode, bool HasAlpha, bool Mod, bool Masked, bool Blends>
[[gnu::always_inline]] inline void BlendBlock(uint32_t* __restrict dst,
                                              const uint8_t* __restrict holes,
                                              const uint32_t* __restrict src,
                                              const BlockParams& bp) {
  alignas(32) uint32_t keep[kBlock];
  alignas(32) uint32_t take[kBlock];
  alignas(32) uint32_t strength[kBlock];
  // The mask's bytes are taken as 32-bit words: read as bytes, they would make the compiler
  // work a few pixels at a time and store the decisions in pieces, which the channel loop's
  // whole-block loads would then wait on.
  uint32_t maskWords[kBlock / 4] = {};
  if constexpr (Masked) std::memcpy(maskWords, holes, sizeof maskWords);
  // Not unrolled: left whole, each of these loops is vectorised as one; unrolled, the compiler
  // has to find the vectors again in straight code, and does not always.
#pragma GCC unroll 1
  for (int i = 0; i < kBlock; ++i) {
    const uint32_t s = src[i];
    uint32_t hole = ((s & 0x00FFFFFFu) == 0 ? 0xFFFFFFFFu : 0u) & bp.keyed;
    if constexpr (Masked) {
      const int shift = std::endian::native == std::endian::little ? 8 * (i % 4) : 24 - 8 * (i % 4);
      hole |= ((maskWords[i / 4] >> shift) & 0xFF) != 0 ? 0xFFFFFFFFu : 0u;
    }
    uint32_t put = bp.put;
    if constexpr (HasAlpha) {
      const uint32_t pa = s >> 24;
      const uint32_t a = Mode == 0 ? pa : (pa * bp.param257 + 32896u) >> 16;
      hole |= pa == 0 ? 0xFFFFFFFFu : 0u;
      strength[i] = a | (a << 16);
      // Mixing at full strength gives the colour in all four bytes.
      put = (Mode <= 1 && a == 255) ? 0xFFFFFFFFu : 0x00FFFFFFu;
    }
    keep[i] = hole;
    take[i] = ~hole & put;
  }
  Half* __restrict out = reinterpret_cast<Half*>(dst);
  const Half* __restrict in = reinterpret_cast<const Half*>(src);
  const Half* __restrict keepH = reinterpret_cast<const Half*>(keep);
  const Half* __restrict takeH = reinterpret_cast<const Half*>(take);
  const Half* __restrict strengthH = reinterpret_cast<const Half*>(strength);
  const Half* __restrict modLowH = reinterpret_cast<const Half*>(bp.modLow);
  const Half* __restrict modHighH = reinterpret_cast<const Half*>(bp.modHigh);
  const uint16_t param = static_cast<uint16_t>(bp.param);
#pragma GCC unroll 1
  for (int k = 0; k < 2 * kBlock; ++k) {
    const uint16_t s = in[k], d = out[k];
    uint16_t lo = s & 0xFF, hi = s >> 8;
    if constexpr (Mod) {
      lo = Mul255Lane(lo, modLowH[k]);
      hi = Mul255Lane(hi, modHighH[k]);
    }
    if constexpr (Blends) {
      const uint16_t a = HasAlpha ? static_cast<uint16_t>(strengthH[k]) : param;
      lo = LaneBlend<Mode>(d & 0xFF, lo, a);
      hi = LaneBlend<Mode>(d >> 8, hi, a);
    }
    const uint16_t r = static_cast<uint16_t>(lo | (hi << 8));
    out[k] = static_cast<uint16_t>((d & keepH[k]) | (r & takeH[k]));
  }
}

// The whole blocks of every row first, then the rows' last few pixels. The block loop runs at
// least once whenever it is entered, which lets the compiler set up its constants once for
// the rectangle instead of once a row.
template <int Mode, bool HasAlpha, bool Mod, bool Masked, bool Blends>
[[gnu::always_inline]] inline void BlendRows(uint32_t* dst, size_t dstStride, const uint8_t* mask,
                                             const uint32_t* src, size_t srcStride, int n, int rows,
                                             const BlockParams& bp, const SpanParams& p) {
  const int whole = n - n % kBlock;
  if (whole > 0) {
    for (int r = 0; r < rows; ++r) {
      uint32_t* d = dst + r * dstStride;
      const uint32_t* s = src + r * srcStride;
      const uint8_t* m = Masked ? mask + r * dstStride : nullptr;
      int i = 0;
      do {
        BlendBlock<Mode, HasAlpha, Mod, Masked, Blends>(d + i, Masked ? m + i : nullptr, s + i, bp);
        i += kBlock;
      } while (i < whole);
    }
  }
  if (whole < n)
    for (int r = 0; r < rows; ++r)
      reference::BlendSpan<Mode>(dst + r * dstStride + whole,
                                 Masked ? mask + r * dstStride + whole : nullptr,
                                 src + r * srcStride + whole, 1, n - whole, p);
}

template <int Mode, bool HasAlpha, bool Mod>
[[gnu::always_inline]] inline void BlendRectBody(uint32_t* dst, size_t dstStride,
                                                 const uint8_t* mask, const uint32_t* src,
                                                 size_t srcStride, int n, int rows,
                                                 const SpanParams& p) {
  BlockParams bp;
  for (int i = 0; i < kBlock; ++i) {
    bp.modLow[i] = (p.mr << 16) | p.mb;
    bp.modHigh[i] = (255u << 16) | p.mg;
  }
  bp.keyed = p.trans ? 0xFFFFFFFFu : 0u;
  bp.param = p.param;
  bp.param257 = p.param * 257u;
  // No blend copies, and so does alpha 255: Mul255(s, 255) + Mul255(d, 0) is s.
  const bool copies = !HasAlpha && (Mode == 0 || (Mode == 1 && p.param == 255));
  bp.put = copies ? 0xFFFFFFFFu : 0x00FFFFFFu;
  // No lambdas here: one would be a function of its own, compiled for the baseline only.
  if (mask && copies)
    BlendRows<Mode, HasAlpha, Mod, true, false>(dst, dstStride, mask, src, srcStride, n, rows, bp,
                                                p);
  else if (mask)
    BlendRows<Mode, HasAlpha, Mod, true, true>(dst, dstStride, mask, src, srcStride, n, rows, bp,
                                               p);
  else if (copies)
    BlendRows<Mode, HasAlpha, Mod, false, false>(dst, dstStride, mask, src, srcStride, n, rows, bp,
                                                 p);
  else
    BlendRows<Mode, HasAlpha, Mod, false, true>(dst, dstStride, mask, src, srcStride, n, rows, bp,
                                                p);
}

using BlendRectFn = void (*)(uint32_t*, size_t, const uint8_t*, const uint32_t*, size_t, int, int,
                             const SpanParams&);

template <int Mode, bool HasAlpha, bool Mod>
void BlendRectPlain(uint32_t* dst, size_t dstStride, const uint8_t* mask, const uint32_t* src,
                    size_t srcStride, int n, int rows, const SpanParams& p) {
  BlendRectBody<Mode, HasAlpha, Mod>(dst, dstStride, mask, src, srcStride, n, rows, p);
}

template <int Mode, bool HasAlpha, bool Mod>
PELTO_TARGET_AVX2 void BlendRectAvx2(uint32_t* dst, size_t dstStride, const uint8_t* mask,
                                     const uint32_t* src, size_t srcStride, int n, int rows,
                                     const SpanParams& p) {
  BlendRectBody<Mode, HasAlpha, Mod>(dst, dstStride, mask, src, srcStride, n, rows, p);
}

template <int Mode>
struct RectFns {
  static constexpr BlendRectFn kPlain[2][2] = {
      {BlendRectPlain<Mode, false, false>, BlendRectPlain<Mode, false, true>},
      {BlendRectPlain<Mode, true, false>, BlendRectPlain<Mode, true, true>}};
  static constexpr BlendRectFn kAvx2[2][2] = {
      {BlendRectAvx2<Mode, false, false>, BlendRectAvx2<Mode, false, true>},
      {BlendRectAvx2<Mode, true, false>, BlendRectAvx2<Mode, true, true>}};
};

BlendRectFn PickBlendRect(int mode, bool hasAlpha, bool modulate) {
  const bool avx2 = UseAvx2Rows();
  switch (mode) {
    case 0:
      return (avx2 ? RectFns<0>::kAvx2 : RectFns<0>::kPlain)[hasAlpha][modulate];
    case 1:
      return (avx2 ? RectFns<1>::kAvx2 : RectFns<1>::kPlain)[hasAlpha][modulate];
    case 2:
      return (avx2 ? RectFns<2>::kAvx2 : RectFns<2>::kPlain)[hasAlpha][modulate];
    default:
      return (avx2 ? RectFns<3>::kAvx2 : RectFns<3>::kPlain)[hasAlpha][modulate];
  }
}

}  // namespace

void SetRowLoops(RowLoops which) { rowLoops = which; }
bool HasWideRowLoops() { return CpuHasAvx2(); }

void BlendRect(int mode, uint32_t* dst, size_t dstStride, const uint8_t* mask, const uint32_t* src,
               size_t srcStride, int n, int rows, const SpanParams& p) {
  ++blendRectCalls;
  if (n <= 0 || rows <= 0) return;
  PickBlendRect(mode, p.hasAlpha, p.modulate)(dst, dstStride, mask, src, srcStride, n, rows, p);
}

// The field view and every sprite go through here: opaque pixels copied, black skipped.
// A whole rectangle per call, as tiles are small.
namespace {

[[gnu::always_inline]] inline void CopyKeyedBody(uint32_t* __restrict dst, size_t dstStride,
                                                 const uint32_t* __restrict src, size_t srcStride,
                                                 int n, int rows) {
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride)
    for (int i = 0; i < n; ++i) {
      const uint32_t s = src[i];
      dst[i] = (s & 0x00FFFFFFu) ? s : dst[i];
    }
}

void CopyKeyedPlain(uint32_t* dst, size_t dstStride, const uint32_t* src, size_t srcStride, int n,
                    int rows) {
  CopyKeyedBody(dst, dstStride, src, srcStride, n, rows);
}

PELTO_TARGET_AVX2 void CopyKeyedAvx2(uint32_t* dst, size_t dstStride, const uint32_t* src,
                                     size_t srcStride, int n, int rows) {
  CopyKeyedBody(dst, dstStride, src, srcStride, n, rows);
}

}  // namespace

void CopyKeyed(uint32_t* dst, size_t dstStride, const uint32_t* src, size_t srcStride, int n,
               int rows) {
  (UseAvx2Rows() ? CopyKeyedAvx2 : CopyKeyedPlain)(dst, dstStride, src, srcStride, n, rows);
}

namespace {

// The painter's scratch rows (fills, stepped sources) live on the stack, this many pixels
// at a time.
constexpr int kChunk = 256;

// Everything one drawing call needs to put pixels, worked out once per call.
class Painter {
 public:
  Painter() {
    WaitWhileInactive();
    KitState& s = State();
    screen_ = s.screen.data();
    stride_ = s.screenW;
    mask_ = (s.maskCreated && s.maskEnabled && !s.mask.empty()) ? s.mask.data() : nullptr;
    const DrawState& d = s.draw;
    mode_ = d.blendMode;
    p_.param = static_cast<uint32_t>(d.blendParam);
    p_.mr = d.modR;
    p_.mg = d.modG;
    p_.mb = d.modB;
    p_.modulate = (d.modR & d.modG & d.modB) != 255;
    // Approximate blending gives up on faint blends instead of drawing them.
    skip_ = !s.initialized || (d.approxBlend && mode_ != kBlendNone && p_.param < 15);
    plain_ = !p_.modulate && !mask_ &&
             (mode_ == kBlendNone || (mode_ == kBlendAlpha && p_.param == 255));
    reference_ = referenceDrawing;
  }

  bool Skip() const { return skip_; }
  // Whether the per-pixel reference draws instead of the row loops (tests).
  bool Reference() const { return reference_; }

  // A rectangle of n x rows pixels at (x, y) from an image's rows, srcStride apart (0 puts the
  // same row on each); clipped by the caller.
  void Rect(int x, int y, const uint32_t* src, size_t srcStride, int n, int rows, bool trans,
            bool hasAlpha) {
    if (n <= 0 || rows <= 0) return;
    uint32_t* dst = At(x, y);
    p_.trans = trans;
    p_.hasAlpha = hasAlpha;
    if (reference_) {
      reference::BlendRect(mode_, dst, stride_, MaskAt(x, y), src, srcStride, n, rows, p_);
    } else if (plain_ && !hasAlpha) {
      if (trans) {
        CopyKeyed(dst, stride_, src, srcStride, n, rows);
      } else {
        for (int r = 0; r < rows; ++r)
          std::memcpy(dst + r * static_cast<size_t>(stride_), src + r * srcStride,
                      sizeof(uint32_t) * n);
      }
    } else {
      BlendRect(mode_, dst, stride_, MaskAt(x, y), src, srcStride, n, rows, p_);
    }
  }

  // n pixels from (x, y) rightwards, src advancing by srcStep; the caller has clipped them to
  // the screen.
  void Span(int x, int y, const uint32_t* src, int srcStep, int n, bool trans, bool hasAlpha) {
    if (srcStep == 1) {
      Rect(x, y, src, 0, n, 1, trans, hasAlpha);
      return;
    }
    uint32_t gathered[kChunk];
    for (int at = 0; at < n; at += kChunk) {
      const int m = n - at < kChunk ? n - at : kChunk;
      for (int i = 0; i < m; ++i) gathered[i] = src[static_cast<ptrdiff_t>(at + i) * srcStep];
      Rect(x + at, y, gathered, 0, m, 1, trans, hasAlpha);
    }
  }

  // A rectangle of one colour, n x rows from (x, y), clipped by the caller.
  void Fill(int x, int y, int n, int rows, uint32_t colour) {
    uint32_t row[kChunk];
    std::fill_n(row, n < kChunk ? n : kChunk, colour);
    for (int at = 0; at < n; at += kChunk)
      Rect(x + at, y, row, 0, n - at < kChunk ? n - at : kChunk, rows, false, false);
  }

  // n pixels from (x, y) rightwards, except where holes, when given, has a byte that is not
  // zero. The screen mask is added into the given holes.
  void SpanWithHoles(int x, int y, const uint32_t* src, uint8_t* holes, int n, bool trans,
                     bool hasAlpha) {
    if (n <= 0) return;
    const uint8_t* all = holes;
    if (const uint8_t* m = MaskAt(x, y)) {
      if (holes)
        for (int i = 0; i < n; ++i) holes[i] |= m[i];
      else
        all = m;
    }
    p_.trans = trans;
    p_.hasAlpha = hasAlpha;
    BlendRect(mode_, At(x, y), 0, all, src, 0, n, 1, p_);
  }

 private:
  uint32_t* At(int x, int y) const { return screen_ + static_cast<size_t>(y) * stride_ + x; }
  const uint8_t* MaskAt(int x, int y) const {
    return mask_ ? mask_ + static_cast<size_t>(y) * stride_ + x : nullptr;
  }

  uint32_t* screen_;
  int stride_;
  const uint8_t* mask_;
  int mode_;
  SpanParams p_{};
  bool skip_, plain_, reference_;
};

// Copies the rectangle (sx, sy, w, h) of an image to (dx, dy), clipped. Coordinates may come
// from data, so the arithmetic is done wide.
void Blit(int64_t dx, int64_t dy, const ImageSlot& img, int64_t sx, int64_t sy, int64_t w,
          int64_t h, bool trans) {
  Painter p;
  if (p.Skip()) return;
  // Keep the source rectangle inside the image's own rectangle.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  if (sx + w > img.w) w = img.w - sx;
  if (sy + h > img.h) h = img.h - sy;
  Rect clip = ClipArea();
  const int64_t wx1 = std::max<int64_t>(dx, clip.x1), wy1 = std::max<int64_t>(dy, clip.y1);
  const int64_t wx2 = std::min<int64_t>(dx + w, clip.x2), wy2 = std::min<int64_t>(dy + h, clip.y2);
  if (wx1 >= wx2 || wy1 >= wy2) return;
  // Now inside the screen, so they fit an int.
  const int x1 = static_cast<int>(wx1), y1 = static_cast<int>(wy1);
  const int x2 = static_cast<int>(wx2), y2 = static_cast<int>(wy2);
  const Pixmap& pix = *img.pix;
  const int n = x2 - x1;
  const uint32_t* src = &pix.pixels[static_cast<size_t>(img.y + sy + y1 - dy) * pix.width +
                                    static_cast<size_t>(img.x + sx + x1 - dx)];
  p.Rect(x1, y1, src, static_cast<size_t>(pix.width), n, y2 - y1, trans, pix.hasAlpha);
}

void FillRect(Rect r, uint32_t color) {
  Painter p;
  if (p.Skip()) return;
  Rect c = ClipArea();
  if (r.x1 < c.x1) r.x1 = c.x1;
  if (r.y1 < c.y1) r.y1 = c.y1;
  if (r.x2 > c.x2) r.x2 = c.x2;
  if (r.y2 > c.y2) r.y2 = c.y2;
  if (r.x1 >= r.x2 || r.y1 >= r.y2) return;
  p.Fill(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1, color);
}

// A turned and scaled draw, worked out once per call: each screen pixel's centre is taken back
// through the turn and the scale into the image, and shows the image pixel it lands on.
struct Turn {
  const ImageSlot* img;
  int cx, cy;
  double c, s, scale, halfW, halfH;
  int bx1, by1, bx2, by2;  // the screen box that can be reached, clipped
  bool trans, flip;
};

// One pixel at a time, as the kit's rules are written: the oracle of TurnByRows.
void TurnPerPixel(Painter& p, const Turn& t) {
  const ImageSlot& img = *t.img;
  const Pixmap& pix = *img.pix;
  constexpr int kRun = 256;
  uint32_t run[kRun];
  for (int y = t.by1; y < t.by2; ++y) {
    const double ry = y + 0.5 - t.cy;
    int runX = 0, n = 0;
    for (int x = t.bx1; x < t.bx2; ++x) {
      const double rx = x + 0.5 - t.cx;
      // Screen to image: undo the turn, then the scale.
      const double ux = (rx * t.c + ry * t.s) / t.scale, uy = (ry * t.c - rx * t.s) / t.scale;
      // Inside the image a coordinate is not negative, so truncating is flooring; the test
      // comes first, in doubles, so a far-off point is never converted.
      const double fx = ux + t.halfW, fy = uy + t.halfH;
      if (!(fx >= 0 && fy >= 0 && fx < img.w && fy < img.h)) {
        if (n > 0) p.Span(runX, y, run, 1, n, t.trans, pix.hasAlpha);
        n = 0;
        continue;
      }
      int sx = static_cast<int>(fx);
      const int sy = static_cast<int>(fy);
      if (t.flip) sx = img.w - 1 - sx;
      if (n == 0) runX = x;
      run[n++] = pix.pixels[static_cast<size_t>(img.y + sy) * pix.width + img.x + sx];
      if (n == kRun) {
        p.Span(runX, y, run, 1, n, t.trans, pix.hasAlpha);
        n = 0;
      }
    }
    if (n > 0) p.Span(runX, y, run, 1, n, t.trans, pix.hasAlpha);
  }
}

// What one screen row of a turned draw needs: the column terms (x + 0.5 - cx) * cos and * sin,
// which do not change from row to row, and the row's own terms.
struct TurnRow {
  const double* colC;
  const double* colS;
  double rowS, rowC;
  double scale, inverse, halfW, halfH, w, h;
  int32_t lastCol, stride;
  bool flip;
};

// Where each pixel of a screen row takes its colour: the offset of the image pixel under its
// centre from the image's first pixel, or -1 where it falls outside the image (a hole). The
// same operations in the same order as TurnPerPixel, so the same doubles: a product or a sum
// does not depend on the order of its operands, and dividing by a power of two gives exactly
// what multiplying by its inverse does.
template <bool ByInverse>
[[gnu::always_inline]] inline void TurnRowBody(const TurnRow& r, int n, int32_t* __restrict at) {
  const double* __restrict colC = r.colC;
  const double* __restrict colS = r.colS;
  const double rowS = r.rowS, rowC = r.rowC, scale = r.scale, inverse = r.inverse;
  const double halfW = r.halfW, halfH = r.halfH, w = r.w, h = r.h;
  const int32_t lastCol = r.lastCol, stride = r.stride, flip = r.flip ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    const double tx = colC[i] + rowS, ty = rowC - colS[i];
    const double ux = ByInverse ? tx * inverse : tx / scale;
    const double uy = ByInverse ? ty * inverse : ty / scale;
    const double fx = ux + halfW, fy = uy + halfH;
    const bool in = (fx >= 0) & (fy >= 0) & (fx < w) & (fy < h);
    // A point outside is never converted to an integer: it becomes -1.
    const int32_t ix = static_cast<int32_t>(in ? fx : 0.0);
    const int32_t iy = static_cast<int32_t>(in ? fy : 0.0);
    const int32_t offset = iy * stride + (flip ? lastCol - ix : ix);
    at[i] = in ? offset : -1;
  }
}

using TurnRowFn = void (*)(const TurnRow&, int, int32_t*);

template <bool ByInverse>
void TurnRowPlain(const TurnRow& r, int n, int32_t* at) {
  TurnRowBody<ByInverse>(r, n, at);
}

template <bool ByInverse>
PELTO_TARGET_AVX2 void TurnRowAvx2(const TurnRow& r, int n, int32_t* at) {
  TurnRowBody<ByInverse>(r, n, at);
}

// A row buffer kept from call to call and grown as needed, so that drawing every frame
// allocates nothing; the caller writes every element it reads.
template <class T>
T* ScratchRow(std::vector<T>& keep, size_t n) {
  if (keep.size() < n) keep.resize(n);
  return keep.data();
}

// A row at a time: where the whole row takes its colours, then those colours, then one span
// from the first pixel inside the image to the last, with the pixels outside as holes.
void TurnByRows(Painter& p, const Turn& t) {
  const ImageSlot& img = *t.img;
  const Pixmap& pix = *img.pix;
  const int n = t.bx2 - t.bx1;
  if (n <= 0 || t.by1 >= t.by2) return;
  static thread_local std::vector<double> colCKeep, colSKeep;
  static thread_local std::vector<int32_t> atKeep;
  static thread_local std::vector<uint8_t> holesKeep;
  static thread_local std::vector<uint32_t> runKeep;
  double* colC = ScratchRow(colCKeep, n);
  double* colS = ScratchRow(colSKeep, n);
  int32_t* at = ScratchRow(atKeep, n);
  uint8_t* holes = ScratchRow(holesKeep, n);
  uint32_t* run = ScratchRow(runKeep, n);
  for (int i = 0; i < n; ++i) {
    const double rx = (t.bx1 + i) + 0.5 - t.cx;
    colC[i] = rx * t.c;
    colS[i] = rx * t.s;
  }
  // A power of two whose inverse is a number too: dividing by it is multiplying by that.
  int exponent = 0;
  const bool byInverse = std::frexp(t.scale, &exponent) == 0.5 && std::isfinite(1.0 / t.scale);
  const bool avx2 = UseAvx2Rows();
  const TurnRowFn rowFn = byInverse ? (avx2 ? TurnRowAvx2<true> : TurnRowPlain<true>)
                                    : (avx2 ? TurnRowAvx2<false> : TurnRowPlain<false>);
  TurnRow r{};
  r.colC = colC;
  r.colS = colS;
  r.scale = t.scale;
  r.inverse = 1.0 / t.scale;
  r.halfW = t.halfW;
  r.halfH = t.halfH;
  r.w = img.w;
  r.h = img.h;
  r.lastCol = img.w - 1;
  r.stride = pix.width;
  r.flip = t.flip;
  const uint32_t* base = &pix.pixels[static_cast<size_t>(img.y) * pix.width + img.x];
  for (int y = t.by1; y < t.by2; ++y) {
    const double ry = y + 0.5 - t.cy;
    r.rowS = ry * t.s;
    r.rowC = ry * t.c;
    rowFn(r, n, at);
    int lo = 0, hi = n;
    while (lo < hi && at[lo] < 0) ++lo;
    while (hi > lo && at[hi - 1] < 0) --hi;
    if (lo == hi) continue;
    // A turned rectangle covers one run of each row, so holes between lo and hi are not
    // expected; they are still honoured.
    int32_t inner = 0;
    for (int i = lo; i < hi; ++i) inner |= at[i];
    if (inner >= 0) {
      for (int i = lo; i < hi; ++i) run[i] = base[at[i]];
      p.SpanWithHoles(t.bx1 + lo, y, run + lo, nullptr, hi - lo, t.trans, pix.hasAlpha);
      continue;
    }
    for (int i = lo; i < hi; ++i) {
      holes[i] = static_cast<uint8_t>(at[i] < 0);
      run[i] = base[at[i] < 0 ? 0 : at[i]];
    }
    p.SpanWithHoles(t.bx1 + lo, y, run + lo, holes + lo, hi - lo, t.trans,
                    pix.hasAlpha);
  }
}

}  // namespace
}  // namespace kit

using kit::State;

uint32_t MakeScreenColor(int r, int g, int b) {
  return (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         static_cast<uint32_t>(b & 0xFF);
}

int SetBlendMode(int mode, int param) {
  if (mode < kBlendNone || mode > kBlendSub) return -1;
  State().draw.blendMode = mode;
  State().draw.blendParam = kit::Clamp255(param);
  return 0;
}

int SetColorModulation(int r, int g, int b) {
  kit::DrawState& d = State().draw;
  d.modR = kit::Clamp255(r);
  d.modG = kit::Clamp255(g);
  d.modB = kit::Clamp255(b);
  return 0;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
  kit::DrawState& d = State().draw;
  d.clipX1 = x1;
  d.clipY1 = y1;
  d.clipX2 = x2;
  d.clipY2 = y2;
  return 0;
}

int ResetClipRect() { return SetClipRect(0, 0, 1 << 30, 1 << 30); }

int SetDrawTarget(int target) {
  if (!State().initialized) return 0;
  return target == kDrawTargetBack ? 0 : -1;
}

int ClearDrawTarget() {
  kit::KitState& s = State();
  kit::WaitWhileInactive();
  kit::LogDrawCall("ClearDrawTarget", {});
  // Black with the ignored byte clear is all zero bits: the C library's fill is the fastest.
  if (!s.screen.empty()) std::memset(s.screen.data(), 0, s.screen.size() * sizeof(uint32_t));
  return 0;
}

int GetScreenWidth() { return State().screenW; }
int GetScreenHeight() { return State().screenH; }

int DrawGraph(int x, int y, int handle, int trans) {
  kit::LogDrawCall("DrawGraph", {x, y, handle, trans});
  const kit::ImageSlot* img = kit::FindImage(handle);
  if (!img) return -1;
  kit::Blit(x, y, *img, 0, 0, img->w, img->h, trans != 0);
  return 0;
}

int DrawImagePart(int x, int y, int srcX, int srcY, int w, int h, int handle, int trans) {
  kit::LogDrawCall("DrawImagePart", {x, y, srcX, srcY, w, h, handle, trans});
  const kit::ImageSlot* img = kit::FindImage(handle);
  if (!img) return -1;
  if (w <= 0 || h <= 0) return 0;
  kit::Blit(x, y, *img, srcX, srcY, w, h, trans != 0);
  return 0;
}

namespace kit {
namespace {

// Where a stretch lands, worked out once per call: the rectangle drawn into and the screen
// columns and rows of it inside the clip.
struct StretchPlan {
  int x1, y1;
  int64_t dw, dh;
  int xa, xb, ya, yb;
};

// False when the call draws nothing.
bool PlanStretch(const Painter& p, int x1, int y1, int x2, int y2, StretchPlan& st) {
  st.x1 = x1;
  st.y1 = y1;
  st.dw = int64_t{x2} - x1;
  st.dh = int64_t{y2} - y1;
  if (p.Skip() || st.dw <= 0 || st.dh <= 0) return false;
  const Rect c = ClipArea();
  st.xa = static_cast<int>(std::max<int64_t>(x1, c.x1));
  st.xb = static_cast<int>(std::min<int64_t>(x2, c.x2));
  st.ya = std::max(y1, c.y1);
  st.yb = std::min(y2, c.y2);
  return st.xa < st.xb && st.ya < st.yb;
}

// Any size: each screen pixel shows the image pixel its offset maps to, scaled and truncated.
void StretchGeneral(Painter& p, const ImageSlot& img, const StretchPlan& st, bool trans) {
  const Pixmap& pix = *img.pix;
  static thread_local std::vector<uint32_t> lineKeep;
  uint32_t* line = ScratchRow(lineKeep, static_cast<size_t>(st.xb - st.xa));
  for (int y = st.ya; y < st.yb; ++y) {
    const int sy = static_cast<int>((y - int64_t{st.y1}) * img.h / st.dh);
    const uint32_t* row = &pix.pixels[static_cast<size_t>(img.y + sy) * pix.width + img.x];
    for (int x = st.xa; x < st.xb; ++x) line[x - st.xa] = row[(x - int64_t{st.x1}) * img.w / st.dw];
    p.Span(st.xa, y, line, 1, st.xb - st.xa, trans, pix.hasAlpha);
  }
}

// Writes n pixels of an image row widened twice over, starting at widened column off (the
// image column off / 2): a clip edge on an odd column cuts the first pair in half.
void WidenRow(uint32_t* __restrict out, const uint32_t* __restrict src, int64_t off, int n) {
  src += off / 2;
  if (off & 1) {
    *out++ = *src++;
    --n;
  }
  const int pairs = n / 2;
  rows::Double(out, src, static_cast<size_t>(pairs));
  if (n & 1) out[2 * pairs] = src[pairs];
}

// Whether a call puts the image's own pixels down whatever lies under them, as the painter's
// plain copy does: then a widened row is written straight to the screen and copied to the row
// below, as nothing there changes what is drawn.
bool CopiesOpaque(const Pixmap& pix, bool trans) {
  const KitState& s = State();
  const DrawState& d = s.draw;
  const bool masked = s.maskCreated && s.maskEnabled && !s.mask.empty();
  return !trans && !pix.hasAlpha && !masked && (d.modR & d.modG & d.modB) == 255 &&
         (d.blendMode == kBlendNone || (d.blendMode == kBlendAlpha && d.blendParam == 255));
}

// Exactly twice the image's size, as every frame of the double-size screen is drawn: the
// general mapping then gives image column (x - x1) / 2, and likewise for rows. An image row
// is widened once, without a division per pixel, for both screen rows it covers.
void StretchDouble(Painter& p, const ImageSlot& img, const StretchPlan& st, bool trans) {
  const Pixmap& pix = *img.pix;
  const int n = st.xb - st.xa;
  const int64_t off = int64_t{st.xa} - st.x1;  // within 0..dw-1, so off / 2 is an image column
  auto imageRow = [&](int y) {
    const int64_t sy = (y - int64_t{st.y1}) / 2;
    return &pix.pixels[static_cast<size_t>(img.y + sy) * pix.width + static_cast<size_t>(img.x)];
  };
  if (CopiesOpaque(pix, trans)) {
    KitState& s = State();
    const size_t stride = static_cast<size_t>(s.screenW);
    uint32_t* screen = s.screen.data() + st.xa;
    for (int y = st.ya; y < st.yb; ++y) {
      uint32_t* row = screen + static_cast<size_t>(y) * stride;
      // The second screen row of an image row repeats the first, unless the clip cut it off.
      if (y > st.ya && ((y - int64_t{st.y1}) & 1))
        std::memcpy(row, row - stride, sizeof(uint32_t) * static_cast<size_t>(n));
      else
        WidenRow(row, imageRow(y), off, n);
    }
    return;
  }
  static thread_local std::vector<uint32_t> lineKeep;
  uint32_t* line = ScratchRow(lineKeep, static_cast<size_t>(n));
  int64_t widened = -1;
  for (int y = st.ya; y < st.yb; ++y) {
    const int64_t sy = (y - int64_t{st.y1}) / 2;
    if (sy != widened) {
      WidenRow(line, imageRow(y), off, n);
      widened = sy;
    }
    p.Span(st.xa, y, line, 1, n, trans, pix.hasAlpha);
  }
}

}  // namespace

int DrawExtendGraphGeneral(int x1, int y1, int x2, int y2, int handle, int trans) {
  const ImageSlot* img = FindImage(handle);
  if (!img) return -1;
  Painter p;
  StretchPlan st;
  if (PlanStretch(p, x1, y1, x2, y2, st)) StretchGeneral(p, *img, st, trans != 0);
  return 0;
}

}  // namespace kit

int DrawExtendGraph(int x1, int y1, int x2, int y2, int handle, int trans) {
  kit::LogDrawCall("DrawExtendGraph", {x1, y1, x2, y2, handle, trans});
  const kit::ImageSlot* img = kit::FindImage(handle);
  if (!img) return -1;
  kit::Painter p;
  kit::StretchPlan st;
  if (!kit::PlanStretch(p, x1, y1, x2, y2, st)) return 0;
  // The reference drawing of the tests keeps to the general mapping, so that it checks this
  // path too.
  if (!p.Reference() && st.dw == 2 * int64_t{img->w} && st.dh == 2 * int64_t{img->h})
    kit::StretchDouble(p, *img, st, trans != 0);
  else
    kit::StretchGeneral(p, *img, st, trans != 0);
  return 0;
}

int DrawRotaGraph(int cx, int cy, double scale, double angle, int handle, int trans, int flip) {
  kit::LogDrawCall("DrawRotaGraph", {cx, cy, std::llround(scale * 1000), std::llround(angle * 1000),
                                     handle, trans, flip});
  const kit::ImageSlot* img = kit::FindImage(handle);
  if (!img) return -1;
  kit::Painter p;
  if (p.Skip() || !(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle)) return 0;
  const double reach = std::sqrt(double(img->w) * img->w + double(img->h) * img->h) * scale / 2 + 2;
  if (reach > 1e6) return 0;
  kit::Rect clip = kit::ClipArea();
  int bx1 = static_cast<int>(std::floor(cx - reach)), bx2 = static_cast<int>(std::ceil(cx + reach));
  int by1 = static_cast<int>(std::floor(cy - reach)), by2 = static_cast<int>(std::ceil(cy + reach));
  if (bx1 < clip.x1) bx1 = clip.x1;
  if (by1 < clip.y1) by1 = clip.y1;
  if (bx2 > clip.x2) bx2 = clip.x2;
  if (by2 > clip.y2) by2 = clip.y2;
  const kit::Turn t{
      img, cx,  cy,  std::cos(angle), std::sin(angle), scale, img->w / 2.0, img->h / 2.0, bx1,
      by1, bx2, by2, trans != 0,      flip != 0};
  // The row loops take offsets into the picture as 32-bit numbers, which every picture the
  // kit makes allows.
  if (p.Reference() || img->pix->pixels.size() > static_cast<size_t>(INT32_MAX))
    kit::TurnPerPixel(p, t);
  else
    kit::TurnByRows(p, t);
  return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, uint32_t color, int fill) {
  kit::LogDrawCall("DrawRect", {x1, y1, x2, y2, color, fill});
  if (x1 >= x2 || y1 >= y2) return 0;
  if (fill || x2 - x1 <= 2 || y2 - y1 <= 2) {
    kit::FillRect({x1, y1, x2, y2}, color);
    return 0;
  }
  kit::FillRect({x1, y1, x2, y1 + 1}, color);
  kit::FillRect({x1, y2 - 1, x2, y2}, color);
  kit::FillRect({x1, y1 + 1, x1 + 1, y2 - 1}, color);
  kit::FillRect({x2 - 1, y1 + 1, x2, y2 - 1}, color);
  return 0;
}

int DrawCircle(int cx, int cy, int r, uint32_t color, int fill) {
  kit::LogDrawCall("DrawCircle", {cx, cy, r, color, fill});
  kit::Painter p;
  if (p.Skip() || r <= 0) return 0;
  kit::Rect c = kit::ClipArea();
  const int64_t rr = int64_t{r} * r, inner = int64_t{r - 1} * (r - 1);
  int64_t ylo = int64_t{cy} - r + 1, yhi = int64_t{cy} + r;
  int64_t xlo = int64_t{cx} - r + 1, xhi = int64_t{cx} + r;
  if (ylo < c.y1) ylo = c.y1;
  if (yhi > c.y2) yhi = c.y2;
  if (xlo < c.x1) xlo = c.x1;
  if (xhi > c.x2) xhi = c.x2;
  // Put down a run of covered pixels at a time: a filled row is one run, an outline's two.
  for (int64_t y = ylo; y < yhi; ++y) {
    const int64_t dy = y - cy;
    int64_t runX = -1;
    for (int64_t x = xlo; x <= xhi; ++x) {
      bool in = false;
      if (x < xhi) {
        const int64_t dx = x - cx, d = dx * dx + dy * dy;
        in = d < rr && (fill || d >= inner);
      }
      if (in && runX < 0) {
        runX = x;
      } else if (!in && runX >= 0) {
        p.Fill(static_cast<int>(runX), static_cast<int>(y), static_cast<int>(x - runX), 1, color);
        runX = -1;
      }
    }
  }
  return 0;
}

int DrawPixel(int x, int y, uint32_t color) {
  kit::LogDrawCall("DrawPixel", {x, y, color});
  if (x < 0 || y < 0 || x >= State().screenW || y >= State().screenH) return 0;
  kit::FillRect({x, y, x + 1, y + 1}, color);
  return 0;
}
