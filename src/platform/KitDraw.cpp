// Software drawing onto the screen buffer.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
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

// Each row loop is compiled three times, for AVX-512, for AVX2 and for the baseline every
// x86-64 has, and the form is chosen at run time by asking the processor. Not by clones: the
// loops are templates, which not every compiler we build with can clone, and a clone's resolver
// runs before ThreadSanitizer's runtime is ready.
#if defined(__x86_64__) || defined(__i386__)
#define PELTO_WIDE_ROWS 1
#define PELTO_TARGET_AVX2 __attribute__((target("avx2")))
// Left to itself GCC keeps to 256-bit vectors, which would make the form pointless; clang
// (the fuzzing builds) takes no such hint.
#if defined(__clang__)
#define PELTO_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi")))
#else
#define PELTO_TARGET_AVX512 \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,prefer-vector-width=512")))
#endif
#else
#define PELTO_TARGET_AVX2
#define PELTO_TARGET_AVX512
#endif

// The compiled forms, narrowest first.
enum class Form { kBaseline, kAvx2, kAvx512 };

// The widest form this processor runs.
Form CpuForm() {
#ifdef PELTO_WIDE_ROWS
  static const Form form = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vbmi"))
      return Form::kAvx512;
    return __builtin_cpu_supports("avx2") ? Form::kAvx2 : Form::kBaseline;
  }();
  return form;
#else
  return Form::kBaseline;
#endif
}

Form FormOf(RowLoops which) {
  switch (which) {
    case RowLoops::kBaseline:
      return Form::kBaseline;
    case RowLoops::kAvx2:
      return Form::kAvx2;
    default:
      return Form::kAvx512;
  }
}

RowLoops rowLoops = RowLoops::kBest;

// The form asked for, or the processor's widest where that is narrower.
Form RowForm() { return std::min(FormOf(rowLoops), CpuForm()); }

template <class Fn>
Fn PickForm(Fn baseline, Fn avx2, Fn avx512) {
  switch (RowForm()) {
    case Form::kAvx512:
      return avx512;
    case Form::kAvx2:
      return avx2;
    default:
      return baseline;
  }
}

// The row loops work on blocks of 8 pixels, 16 in the AVX-512 form, where a row's last 8 or
// more go as one block of 8. Every loop inside a block has a length the compiler sees, so it
// becomes straight vector code with nothing left over and no set-up to pay again on each of a
// tile's short rows; a row's last few pixels are put one at a time by the reference.
constexpr int kBlock = 8, kWideBlock = 16;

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
  uint32_t modLow[kWideBlock];
  uint32_t modHigh[kWideBlock];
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
template <int Block, int Mode, bool HasAlpha, bool Mod, bool Masked, bool Blends>
[[gnu::always_inline]] inline void BlendBlock(uint32_t* __restrict dst,
                                              const uint8_t* __restrict holes,
                                              const uint32_t* __restrict src,
                                              const BlockParams& bp) {
  alignas(32) uint32_t keep[Block];
  alignas(32) uint32_t take[Block];
  alignas(32) uint32_t strength[Block];
  // The mask's bytes are taken as 32-bit words: read as bytes, they would make the compiler
  // work a few pixels at a time and store the decisions in pieces, which the channel loop's
  // whole-block loads would then wait on.
  uint32_t maskWords[Block / 4] = {};
  if constexpr (Masked) std::memcpy(maskWords, holes, sizeof maskWords);
  // Not unrolled: left whole, each of these loops is vectorised as one; unrolled, the compiler
  // has to find the vectors again in straight code, and does not always.
#pragma GCC unroll 1
  for (int i = 0; i < Block; ++i) {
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
  for (int k = 0; k < 2 * Block; ++k) {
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

// The whole blocks of every row first, then the rows' last few pixels: as one narrower block
// where they make one, else one at a time. The block loop runs at least once whenever it is
// entered, which lets the compiler set up its constants once for the rectangle instead of once
// a row.
template <int Block, int Mode, bool HasAlpha, bool Mod, bool Masked, bool Blends>
[[gnu::always_inline]] inline void BlendRows(uint32_t* dst, size_t dstStride, const uint8_t* mask,
                                             const uint32_t* src, size_t srcStride, int n, int rows,
                                             const BlockParams& bp, const SpanParams& p) {
  const int whole = n - n % Block;
  if (whole > 0) {
    for (int r = 0; r < rows; ++r) {
      uint32_t* d = dst + r * dstStride;
      const uint32_t* s = src + r * srcStride;
      const uint8_t* m = Masked ? mask + r * dstStride : nullptr;
      int i = 0;
      do {
        BlendBlock<Block, Mode, HasAlpha, Mod, Masked, Blends>(d + i, Masked ? m + i : nullptr,
                                                               s + i, bp);
        i += Block;
      } while (i < whole);
    }
  }
  if (whole == n) return;
  if constexpr (Block > kBlock) {
    BlendRows<kBlock, Mode, HasAlpha, Mod, Masked, Blends>(
        dst + whole, dstStride, Masked ? mask + whole : nullptr, src + whole, srcStride, n - whole,
        rows, bp, p);
  } else {
    for (int r = 0; r < rows; ++r)
      reference::BlendSpan<Mode>(dst + r * dstStride + whole,
                                 Masked ? mask + r * dstStride + whole : nullptr,
                                 src + r * srcStride + whole, 1, n - whole, p);
  }
}

template <int Block, int Mode, bool HasAlpha, bool Mod>
[[gnu::always_inline]] inline void BlendRectBody(uint32_t* dst, size_t dstStride,
                                                 const uint8_t* mask, const uint32_t* src,
                                                 size_t srcStride, int n, int rows,
                                                 const SpanParams& p) {
  BlockParams bp;
  for (int i = 0; i < kWideBlock; ++i) {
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
    BlendRows<Block, Mode, HasAlpha, Mod, true, false>(dst, dstStride, mask, src, srcStride, n,
                                                       rows, bp, p);
  else if (mask)
    BlendRows<Block, Mode, HasAlpha, Mod, true, true>(dst, dstStride, mask, src, srcStride, n,
                                                      rows, bp, p);
  else if (copies)
    BlendRows<Block, Mode, HasAlpha, Mod, false, false>(dst, dstStride, mask, src, srcStride, n,
                                                        rows, bp, p);
  else
    BlendRows<Block, Mode, HasAlpha, Mod, false, true>(dst, dstStride, mask, src, srcStride, n,
                                                       rows, bp, p);
}

using BlendRectFn = void (*)(uint32_t*, size_t, const uint8_t*, const uint32_t*, size_t, int, int,
                             const SpanParams&);

template <int Mode, bool HasAlpha, bool Mod>
void BlendRectPlain(uint32_t* dst, size_t dstStride, const uint8_t* mask, const uint32_t* src,
                    size_t srcStride, int n, int rows, const SpanParams& p) {
  BlendRectBody<kBlock, Mode, HasAlpha, Mod>(dst, dstStride, mask, src, srcStride, n, rows, p);
}

template <int Mode, bool HasAlpha, bool Mod>
PELTO_TARGET_AVX2 void BlendRectAvx2(uint32_t* dst, size_t dstStride, const uint8_t* mask,
                                     const uint32_t* src, size_t srcStride, int n, int rows,
                                     const SpanParams& p) {
  BlendRectBody<kBlock, Mode, HasAlpha, Mod>(dst, dstStride, mask, src, srcStride, n, rows, p);
}

template <int Mode, bool HasAlpha, bool Mod>
PELTO_TARGET_AVX512 void BlendRectAvx512(uint32_t* dst, size_t dstStride, const uint8_t* mask,
                                         const uint32_t* src, size_t srcStride, int n, int rows,
                                         const SpanParams& p) {
  BlendRectBody<kWideBlock, Mode, HasAlpha, Mod>(dst, dstStride, mask, src, srcStride, n, rows,
                                                 p);
}

template <int Mode, bool HasAlpha, bool Mod>
BlendRectFn PickBlendRectOf() {
  return PickForm<BlendRectFn>(BlendRectPlain<Mode, HasAlpha, Mod>,
                               BlendRectAvx2<Mode, HasAlpha, Mod>,
                               BlendRectAvx512<Mode, HasAlpha, Mod>);
}

template <int Mode>
BlendRectFn PickBlendRectOf(bool hasAlpha, bool modulate) {
  if (hasAlpha)
    return modulate ? PickBlendRectOf<Mode, true, true>() : PickBlendRectOf<Mode, true, false>();
  return modulate ? PickBlendRectOf<Mode, false, true>() : PickBlendRectOf<Mode, false, false>();
}

#ifdef PELTO_WIDE_ROWS
// A blend of one strength over a whole call, with nothing modulated and no alpha channel, turns
// each channel through the same few tables of 256 bytes: Mul255(x, a) and Mul255(x, 255 - a).
// AVX-512 looks a byte up in two 128-byte halves of a table at once, so one lookup does all the
// channels of 16 pixels, the byte the screen ignores with them (it is cleared after). Kept from
// call to call, as a drawing's rows all come with the same strength.
struct StrengthTables {
  int param = -1;
  alignas(64) uint8_t source[256];  // Mul255(x, a)
  alignas(64) uint8_t screen[256];  // Mul255(x, 255 - a)
};

const StrengthTables& TablesFor(uint32_t param) {
  static thread_local StrengthTables tables;
  if (tables.param != static_cast<int>(param)) {
    for (uint32_t x = 0; x < 256; ++x) {
      tables.source[x] = static_cast<uint8_t>(Mul255(x, param));
      tables.screen[x] = static_cast<uint8_t>(Mul255(x, 255 - param));
    }
    tables.param = static_cast<int>(param);
  }
  return tables;
}

PELTO_TARGET_AVX512 inline __m512i LookUp(__m512i x, const __m512i (&table)[4]) {
  const __m512i low = _mm512_permutex2var_epi8(table[0], x, table[1]);
  const __m512i high = _mm512_permutex2var_epi8(table[2], x, table[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

// Modes 1 to 3 by the tables for 16 pixels, those of `live` only. Mode 1: Mul255(s, a) +
// Mul255(d, 255 - a), which never passes 255; modes 2 and 3 add and subtract Mul255(s, a)
// saturating, as the byte operations do.
template <int Mode, bool Masked>
[[gnu::always_inline]] PELTO_TARGET_AVX512 inline void BlendByTables(
    uint32_t* dst, const uint8_t* mask, const uint32_t* src, __mmask16 live, __mmask16 keyed,
    const __m512i (&source)[4], const __m512i (&screen)[4]) {
  const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
  const __m512i s = _mm512_maskz_loadu_epi32(live, src);
  const __m512i d = _mm512_maskz_loadu_epi32(live, dst);
  __mmask16 put = live & ~(keyed & _mm512_testn_epi32_mask(s, colour));
  if constexpr (Masked) {
    const __m128i covered = _mm_maskz_loadu_epi8(live, mask);
    put &= ~_mm_test_epi8_mask(covered, covered);
  }
  const __m512i taken = LookUp(s, source);
  __m512i out;
  if constexpr (Mode == 1)
    out = _mm512_add_epi8(taken, LookUp(d, screen));
  else if constexpr (Mode == 2)
    out = _mm512_adds_epu8(d, taken);
  else
    out = _mm512_subs_epu8(d, taken);
  _mm512_mask_storeu_epi32(dst, put, _mm512_and_si512(out, colour));
}

template <int Mode, bool Masked>
PELTO_TARGET_AVX512 void BlendRectByTables(uint32_t* dst, size_t dstStride, const uint8_t* mask,
                                           const uint32_t* src, size_t srcStride, int n, int rows,
                                           const SpanParams& p) {
  const StrengthTables& t = TablesFor(p.param);
  __m512i source[4], screen[4];
  for (int k = 0; k < 4; ++k) {
    source[k] = _mm512_load_si512(t.source + 64 * k);
    screen[k] = _mm512_load_si512(t.screen + 64 * k);
  }
  const __mmask16 keyed = p.trans ? 0xFFFF : 0;
  const int whole = n & ~15;
  const __mmask16 tail = static_cast<__mmask16>((1u << (n - whole)) - 1);
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride) {
    const uint8_t* m = Masked ? mask + r * dstStride : nullptr;
    for (int i = 0; i < whole; i += 16)
      BlendByTables<Mode, Masked>(dst + i, Masked ? m + i : nullptr, src + i, 0xFFFF, keyed,
                                  source, screen);
    if (tail)
      BlendByTables<Mode, Masked>(dst + whole, Masked ? m + whole : nullptr, src + whole, tail,
                                  keyed, source, screen);
  }
}
#endif

BlendRectFn PickBlendRect(int mode, bool hasAlpha, bool modulate, uint32_t param, bool masked) {
#ifdef PELTO_WIDE_ROWS
  // Mode 1 at full strength copies, which the row loops do with the ignored byte.
  if (RowForm() == Form::kAvx512 && !hasAlpha && !modulate &&
      (mode == 2 || mode == 3 || (mode == 1 && param != 255))) {
    static constexpr BlendRectFn kByTables[2][3] = {
        {BlendRectByTables<1, false>, BlendRectByTables<2, false>, BlendRectByTables<3, false>},
        {BlendRectByTables<1, true>, BlendRectByTables<2, true>, BlendRectByTables<3, true>}};
    return kByTables[masked][mode - 1];
  }
#endif
  switch (mode) {
    case 0:
      return PickBlendRectOf<0>(hasAlpha, modulate);
    case 1:
      return PickBlendRectOf<1>(hasAlpha, modulate);
    case 2:
      return PickBlendRectOf<2>(hasAlpha, modulate);
    default:
      return PickBlendRectOf<3>(hasAlpha, modulate);
  }
}

}  // namespace

void SetRowLoops(RowLoops which) { rowLoops = which; }
bool HasRowLoops(RowLoops which) {
  return which == RowLoops::kBest || FormOf(which) <= CpuForm();
}

void BlendRect(int mode, uint32_t* dst, size_t dstStride, const uint8_t* mask, const uint32_t* src,
               size_t srcStride, int n, int rows, const SpanParams& p) {
  ++blendRectCalls;
  if (n <= 0 || rows <= 0) return;
  PickBlendRect(mode, p.hasAlpha, p.modulate, p.param, mask != nullptr)(dst, dstStride, mask, src,
                                                                       srcStride, n, rows, p);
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
  // The AVX2 form of this plain loop is as fast as the memory lets it be.
  (RowForm() >= Form::kAvx2 ? CopyKeyedAvx2 : CopyKeyedPlain)(dst, dstStride, src, srcStride, n,
                                                              rows);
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

template <bool ByInverse>
PELTO_TARGET_AVX512 void TurnRowAvx512(const TurnRow& r, int n, int32_t* at) {
  TurnRowBody<ByInverse>(r, n, at);
}

// A row buffer kept from call to call and grown as needed, so that drawing every frame
// allocates nothing; the caller writes every element it reads.
template <class T>
T* ScratchRow(std::vector<T>& keep, size_t n) {
  if (keep.size() < n) keep.resize(n);
  return keep.data();
}

// The turned draw's positions in fixed point. Along a screen row the image position moves by
// a fixed step, so it is kept as a whole number with 32 bits of fraction and stepped; what the
// doubles give lies within a margin of it that covers every rounding of theirs and of this form.
// Each position is kept less the margin: where it and the same plus twice the margin fall in
// one column (row) of the image, the doubles fall there too. Where that fails for a pixel, its
// row is worked out in doubles instead; at a generic angle that is one row in thousands.
struct FixedTurn {
  int64_t dx, dy;  // the steps from one pixel to the next
  int64_t margin;
  uint32_t sure;   // a fraction below this leaves room for twice the margin in its column
  uint32_t w, h, lastCol, stride;
};

// Truncated, so off by less than 2^-32.
int64_t ToFixed(double v) { return static_cast<int64_t>(v * 0x1p32); }

// The parts of FixedTurn common to every row of a call. False when the positions can be too
// far off the image for the fixed form (a tiny scale), which leaves the call to the doubles.
//
// The margin: a double operation is off by at most 2^-53 of its result, and the five of them
// (two products, a sum, the quotient and the half size added) leave each position within
// 5 * 2^-53 * (m + half) of its exact value, where m bounds |rx * c| + |ry * s| over the box
// divided by the scale; the first pixel's position is taken from the same doubles, so it may be
// off by as much again. Taking that position to fixed point adds 2^-32, and each step is off
// by at most 2^-32 + 2^-53 |step|, which adds up over the row's n pixels. The margin is much
// wider than that sum, and still only a few hundred millionths of a pixel.
bool PlanFixedTurn(const Turn& t, int n, FixedTurn& f) {
  const double rx = std::max(std::fabs(t.bx1 + 0.5 - t.cx), std::fabs(t.bx2 - 0.5 - t.cx));
  const double ry = std::max(std::fabs(t.by1 + 0.5 - t.cy), std::fabs(t.by2 - 0.5 - t.cy));
  const double m = (rx * std::fabs(t.c) + ry * std::fabs(t.s)) / t.scale;
  const double half = std::max(t.halfW, t.halfH);
  const double stepX = t.c / t.scale, stepY = -t.s / t.scale;
  const double step = std::max(std::fabs(stepX), std::fabs(stepY));
  // Positions, the image's size and whatever a row adds up stay far inside 64 bits, and their
  // whole parts inside 32.
  constexpr double kFar = 0x1p29;
  if (!(m + half < kFar) || !(step * n < kFar)) return false;
  const double margin = 0x1p-40 * (m + half + 1) + (n + 2) * (0x1p-31 + 0x1p-50 * step);
  f.margin = static_cast<int64_t>(std::ceil(std::ldexp(margin, 32))) + 1;
  if (f.margin >= (int64_t{1} << 28)) return false;
  f.sure = static_cast<uint32_t>((int64_t{1} << 32) - 2 * f.margin);
  f.dx = ToFixed(stepX);
  f.dy = ToFixed(stepY);
  const ImageSlot& img = *t.img;
  f.w = static_cast<uint32_t>(img.w);
  f.h = static_cast<uint32_t>(img.h);
  f.lastCol = static_cast<uint32_t>(img.w - 1);
  f.stride = static_cast<uint32_t>(img.pix->width);
  return true;
}

// Pixels [from, to) of a row.
struct PixelRun {
  int from, to;
  bool Empty() const { return from >= to; }
};

// The first i of [0, n] where a + i * d >= t, for d > 0 (n when there is none): estimated in
// doubles from 1 / d, then settled by exact steps.
int FirstReaching(int64_t a, int64_t d, double inverse, int64_t t, int n) {
  const double guess = static_cast<double>(t - a) * inverse;
  int64_t i = guess < 0 ? 0 : guess > n ? n : static_cast<int64_t>(guess);
  while (i > 0 && a + (i - 1) * d >= t) --i;
  while (i < n && a + i * d < t) ++i;
  return static_cast<int>(i);
}

// The pixels i of [0, n) where lo <= a + i * d < hi. A run, as a + i * d moves one way.
PixelRun Where(int64_t a, int64_t d, double inverse, int64_t lo, int64_t hi, int n) {
  if (d > 0) return {FirstReaching(a, d, inverse, lo, n), FirstReaching(a, d, inverse, hi, n)};
  // Going down, -(a + i * d) climbs: a + i * d < hi when it reaches 1 - hi, >= lo until 1 - lo.
  if (d < 0)
    return {FirstReaching(-a, -d, -inverse, 1 - hi, n), FirstReaching(-a, -d, -inverse, 1 - lo, n)};
  return {0, a >= lo && a < hi ? n : 0};
}

// The pixels in both runs.
PixelRun Overlap(PixelRun a, PixelRun b) {
  const int from = std::max(a.from, b.from);
  return {from, std::max(from, std::min(a.to, b.to))};
}

// The sampling loop works on as many pixels at once as one vector register of its compiled form
// holds 32-bit numbers.
typedef int32_t Int32x4 __attribute__((vector_size(16)));
typedef int32_t Int32x8 __attribute__((vector_size(32)));
typedef int32_t Int32x16 __attribute__((vector_size(64)));
typedef uint32_t Uint32x4 __attribute__((vector_size(16)));
typedef uint32_t Uint32x8 __attribute__((vector_size(32)));
typedef uint32_t Uint32x16 __attribute__((vector_size(64)));
template <int Lanes>
using SignedLanes =
    std::conditional_t<Lanes == 4, Int32x4, std::conditional_t<Lanes == 8, Int32x8, Int32x16>>;
template <int Lanes>
using UnsignedLanes =
    std::conditional_t<Lanes == 4, Uint32x4, std::conditional_t<Lanes == 8, Uint32x8, Uint32x16>>;

// Lane k of the result is lane pick[k] of a followed by b, pick taken modulo twice the lanes.
// GCC turns the shuffle into the processor's permutes; clang (the fuzzing builds) has no
// variable shuffle of vector types and picks lane by lane.
// (By reference: vectors passed by value change the calling convention with the target.)
template <class U>
[[gnu::always_inline]] inline void ShuffleLanes(const U& a, const U& b, const U& pick, U& out) {
#if defined(__clang__)
  constexpr uint32_t kLanes = sizeof(U) / sizeof(uint32_t);
  for (uint32_t k = 0; k < kLanes; ++k) {
    const uint32_t p = pick[k] % (2 * kLanes);
    out[k] = p < kLanes ? a[p] : b[p - kLanes];
  }
#else
  out = __builtin_shuffle(a, b, pick);
#endif
}

// How the sampling loop reads the image for one row.
struct SampleRow {
  const uint32_t* base;  // the image's first pixel
  size_t reach;          // how many pixels can be read from there
};

// Pairs of whole image rows read for a block of Lanes pixels: the pixels of a row's block lie
// close together, and when their columns span fewer than Lanes (less than a column a step), the
// image rows they touch can be read whole from the leftmost column, two at a time, and each
// pixel's colour picked out of a pair by a shuffle. Each block is given as many rows as the
// steepest one needs, so that every block does the same. 0 where reading pixel by pixel costs
// less, as it does when a block's pixels touch more than half as many rows as it has lanes, and
// in the baseline form, which has no shuffle by a vector of indices.
template <int Lanes>
int WindowPairs(const FixedTurn& f) {
  const uint64_t stepX = static_cast<uint64_t>(f.dx < 0 ? -f.dx : f.dx);
  const uint64_t stepY = static_cast<uint64_t>(f.dy < 0 ? -f.dy : f.dy);
  if (Lanes == 4 || stepX >= (uint64_t{1} << 32)) return 0;
  // The outer lanes' rows are at most this many apart, plus one.
  const uint64_t rows = (((Lanes - 1) * stepY) >> 32) + 2;
  return rows <= Lanes / 2 ? static_cast<int>((rows + 1) / 2) : 0;
}

// The colours of n pixels of a row that are all inside the image, from the first one's fixed
// positions px, py. Each lane keeps its pixel's whole parts and fractions apart, the fractions
// with the top bit flipped so that the carry out of them and the margin's test are plain signed
// comparisons; the first lane's positions are kept whole beside them, in 64 bits. True when
// some pixel's column or row is not sure, and out must be redone.
//
// Vector comparisons are only ever selected on here: GCC lowers one kept as a value piece by
// piece, in the baseline function this body is compiled as before it is inlined into the wider
// forms.
template <int Lanes, bool Flip, int Pairs>
[[gnu::always_inline]] inline bool SampleSureBody(const FixedTurn& f, const SampleRow& sr,
                                                  int64_t px, int64_t py, int n,
                                                  uint32_t* __restrict out) {
  using S = SignedLanes<Lanes>;
  using U = UnsignedLanes<Lanes>;
  constexpr uint32_t kTop = 0x80000000u;
  U fracX, wholeX, fracY, wholeY;
  for (int k = 0; k < Lanes; ++k) {
    const uint64_t x = static_cast<uint64_t>(px + k * f.dx);
    const uint64_t y = static_cast<uint64_t>(py + k * f.dy);
    fracX[k] = static_cast<uint32_t>(x) ^ kTop;
    wholeX[k] = static_cast<uint32_t>(x >> 32);
    fracY[k] = static_cast<uint32_t>(y) ^ kTop;
    wholeY[k] = static_cast<uint32_t>(y >> 32);
  }
  const int64_t stepX = Lanes * f.dx, stepY = Lanes * f.dy;
  const uint32_t fracStepX = static_cast<uint32_t>(stepX), fracStepY = static_cast<uint32_t>(stepY);
  const U wholeStepX = U{} + static_cast<uint32_t>(static_cast<uint64_t>(stepX) >> 32);
  const U wholeStepY = U{} + static_cast<uint32_t>(static_cast<uint64_t>(stepY) >> 32);
  const S carryX = S{} + static_cast<int32_t>(fracStepX ^ kTop);
  const S carryY = S{} + static_cast<int32_t>(fracStepY ^ kTop);
  const uint32_t* __restrict base = sr.base;
  const uint32_t stride = f.stride, lastCol = f.lastCol;
  // A block's window starts at the leftmost column and the top row of its lanes, reached from
  // the first lane's positions by toLeft and toTop, and reads 2 * Pairs rows of Lanes pixels
  // from there, which stay inside the picture from a corner up to `lastCorner`.
  const int64_t toLeft = (f.dx < 0) != Flip ? (Lanes - 1) * f.dx : 0;
  const int64_t toTop = f.dy < 0 ? (Lanes - 1) * f.dy : 0;
  const int64_t ahead = int64_t{stride} * (Pairs > 0 ? 2 * Pairs - 1 : 0) + Lanes;
  const int64_t lastCorner = static_cast<int64_t>(sr.reach) - ahead;
  const int blocks = n / Lanes;
  // The fractions' highest: a pixel is unsure where its fraction is at or above f.sure.
  S highest = S{} + static_cast<int32_t>(kTop);
  int i = 0;
  for (int b = 0; b < blocks; ++b, i += Lanes) {
    highest = reinterpret_cast<S>(fracX) > highest ? reinterpret_cast<S>(fracX) : highest;
    highest = reinterpret_cast<S>(fracY) > highest ? reinterpret_cast<S>(fracY) : highest;
    const U col = Flip ? lastCol - wholeX : wholeX;
    const uint32_t left = static_cast<uint32_t>(static_cast<uint64_t>(px + toLeft) >> 32);
    const uint32_t colLo = Flip ? lastCol - left : left;
    const uint32_t rowLo = static_cast<uint32_t>(static_cast<uint64_t>(py + toTop) >> 32);
    const int64_t corner = int64_t{rowLo} * stride + colLo;
    if (Pairs > 0 && corner <= lastCorner) {
      // Lanes - 1 steps cover less than Lanes columns and fewer than 2 * Pairs rows, so each
      // lane's pixel is in the window: at row * Lanes + column from its corner. A shuffle of
      // two vectors takes its indices modulo twice their lanes, so one set of them serves
      // every pair of rows.
      const U pick = (wholeY * Lanes + col) - (rowLo * Lanes + colLo);
      const uint32_t* line = base + corner;
      U got = U{};
      for (int pair = 0; pair < Pairs; ++pair, line += 2 * size_t{stride}) {
        U upper, lower;
        std::memcpy(&upper, line, sizeof upper);
        std::memcpy(&lower, line + stride, sizeof lower);
        U both;
        ShuffleLanes(upper, lower, pick, both);
        got = pair == 0 ? both : pick >= static_cast<uint32_t>(2 * pair * Lanes) ? both : got;
      }
      std::memcpy(out + i, &got, sizeof got);
    } else {
      const U at = wholeY * stride + col;
      for (int k = 0; k < Lanes; ++k) out[i + k] = base[at[k]];
    }
    px += stepX;
    py += stepY;
    fracX += fracStepX;
    fracY += fracStepY;
    // A lane whose fraction wrapped past the top is one further on.
    wholeX += reinterpret_cast<S>(fracX) < carryX ? wholeStepX + 1 : wholeStepX;
    wholeY += reinterpret_cast<S>(fracY) < carryY ? wholeStepY + 1 : wholeStepY;
  }
  int32_t tops[Lanes];
  std::memcpy(tops, &highest, sizeof tops);
  uint32_t any = 0;
  for (int k = 0; k < Lanes; ++k)
    any |= static_cast<uint32_t>(tops[k] >= static_cast<int32_t>(f.sure ^ kTop));
  // The last few one by one.
  for (; i < n; ++i, px += f.dx, py += f.dy) {
    const uint64_t x = static_cast<uint64_t>(px), y = static_cast<uint64_t>(py);
    any |= static_cast<uint32_t>(static_cast<uint32_t>(x) >= f.sure) |
           static_cast<uint32_t>(static_cast<uint32_t>(y) >= f.sure);
    const uint32_t column = static_cast<uint32_t>(x >> 32);
    out[i] = base[static_cast<uint32_t>(y >> 32) * stride + (Flip ? lastCol - column : column)];
  }
  return any != 0;
}

using SampleSureFn = bool (*)(const FixedTurn&, const SampleRow&, int64_t, int64_t, int,
                              uint32_t*);

template <bool Flip>
bool SampleSurePlain(const FixedTurn& f, const SampleRow& sr, int64_t px, int64_t py, int n,
                     uint32_t* out) {
  return SampleSureBody<4, Flip, 0>(f, sr, px, py, n, out);
}

template <bool Flip, int Pairs>
PELTO_TARGET_AVX2 bool SampleSureAvx2(const FixedTurn& f, const SampleRow& sr, int64_t px,
                                      int64_t py, int n, uint32_t* out) {
  return SampleSureBody<8, Flip, Pairs>(f, sr, px, py, n, out);
}

template <bool Flip, int Pairs>
PELTO_TARGET_AVX512 bool SampleSureAvx512(const FixedTurn& f, const SampleRow& sr, int64_t px,
                                          int64_t py, int n, uint32_t* out) {
  return SampleSureBody<16, Flip, Pairs>(f, sr, px, py, n, out);
}

template <bool Flip>
SampleSureFn PickSampleSure(const FixedTurn& f) {
  static constexpr SampleSureFn kAvx2[] = {SampleSureAvx2<Flip, 0>, SampleSureAvx2<Flip, 1>,
                                           SampleSureAvx2<Flip, 2>};
  static constexpr SampleSureFn kAvx512[] = {
      SampleSureAvx512<Flip, 0>, SampleSureAvx512<Flip, 1>, SampleSureAvx512<Flip, 2>,
      SampleSureAvx512<Flip, 3>, SampleSureAvx512<Flip, 4>};
  switch (RowForm()) {
    case Form::kAvx512:
      return kAvx512[WindowPairs<16>(f)];
    case Form::kAvx2:
      return kAvx2[WindowPairs<8>(f)];
    default:
      return SampleSurePlain<Flip>;
  }
}

// A stretched row: out[i] = row[col[i]]. Where a block's columns span fewer than Lanes (the
// image is widened), its pixels are read whole from the block's first column and shuffled into
// place; `reach` is how many pixels can be read from row.
template <int Lanes>
[[gnu::always_inline]] inline void PickColumnsBody(const uint32_t* __restrict row, size_t reach,
                                                   const int32_t* __restrict col, int n,
                                                   uint32_t* __restrict out) {
  using U = UnsignedLanes<Lanes>;
  int i = 0;
  if constexpr (Lanes > 4) {
    for (; n - i >= Lanes; i += Lanes) {
      const uint32_t first = static_cast<uint32_t>(col[i]);
      if (static_cast<uint32_t>(col[i + Lanes - 1]) - first < Lanes && first + Lanes <= reach) {
        U pick, line;
        std::memcpy(&pick, col + i, sizeof pick);
        std::memcpy(&line, row + first, sizeof line);
        U got;
        ShuffleLanes(line, line, U(pick - first), got);
        std::memcpy(out + i, &got, sizeof got);
      } else {
        for (int k = 0; k < Lanes; ++k) out[i + k] = row[col[i + k]];
      }
    }
  }
  for (; i < n; ++i) out[i] = row[col[i]];
}

using PickColumnsFn = void (*)(const uint32_t*, size_t, const int32_t*, int, uint32_t*);

void PickColumnsPlain(const uint32_t* row, size_t reach, const int32_t* col, int n,
                      uint32_t* out) {
  PickColumnsBody<4>(row, reach, col, n, out);
}

PELTO_TARGET_AVX2 void PickColumnsAvx2(const uint32_t* row, size_t reach, const int32_t* col,
                                       int n, uint32_t* out) {
  PickColumnsBody<8>(row, reach, col, n, out);
}

PELTO_TARGET_AVX512 void PickColumnsAvx512(const uint32_t* row, size_t reach, const int32_t* col,
                                           int n, uint32_t* out) {
  PickColumnsBody<16>(row, reach, col, n, out);
}

// A row at a time. Where the fixed form is sure of a row, it takes the colours of the pixels
// that are surely inside the image, and the doubles settle the few next to them; a turned
// rectangle covers one run of each row (each position moves one way along it), so the row's
// run is the sure pixels and their neighbours found inside. Otherwise the doubles give where
// the whole row takes its colours, and one span goes from the first pixel inside the image to
// the last, with the pixels outside as holes.
void TurnByRows(Painter& p, const Turn& t) {
  const ImageSlot& img = *t.img;
  const Pixmap& pix = *img.pix;
  const int n = t.bx2 - t.bx1;
  if (n <= 0 || t.by1 >= t.by2) return;
  static thread_local std::vector<double> colCKeep, colSKeep;
  static thread_local std::vector<int32_t> atKeep;
  static thread_local std::vector<uint8_t> holesKeep;
  static thread_local std::vector<uint32_t> bandKeep;
  double* colC = ScratchRow(colCKeep, n);
  double* colS = ScratchRow(colSKeep, n);
  int32_t* at = ScratchRow(atKeep, n);
  uint8_t* holes = ScratchRow(holesKeep, n);
  for (int i = 0; i < n; ++i) {
    const double rx = (t.bx1 + i) + 0.5 - t.cx;
    colC[i] = rx * t.c;
    colS[i] = rx * t.s;
  }
  // A power of two whose inverse is a number too: dividing by it is multiplying by that.
  int exponent = 0;
  const bool byInverse = std::frexp(t.scale, &exponent) == 0.5 && std::isfinite(1.0 / t.scale);
  const TurnRowFn rowFn = byInverse ? PickForm<TurnRowFn>(TurnRowPlain<true>, TurnRowAvx2<true>,
                                                         TurnRowAvx512<true>)
                                    : PickForm<TurnRowFn>(TurnRowPlain<false>, TurnRowAvx2<false>,
                                                          TurnRowAvx512<false>);
  FixedTurn fixed{};
  const bool useFixed = PlanFixedTurn(t, n, fixed);
  const int64_t wide = int64_t{fixed.w} << 32, high = int64_t{fixed.h} << 32;
  const double inverseX = 1.0 / static_cast<double>(fixed.dx);
  const double inverseY = 1.0 / static_cast<double>(fixed.dy);
  TurnRow r{};
  r.scale = t.scale;
  r.inverse = 1.0 / t.scale;
  r.halfW = t.halfW;
  r.halfH = t.halfH;
  r.w = img.w;
  r.h = img.h;
  r.lastCol = img.w - 1;
  r.stride = pix.width;
  r.flip = t.flip;
  // Offsets from the doubles for the row's pixels [from, to).
  const auto inDoubles = [&](PixelRun span) {
    r.colC = colC + span.from;
    r.colS = colS + span.from;
    rowFn(r, span.to - span.from, at + span.from);
  };
  const size_t first = static_cast<size_t>(img.y) * pix.width + img.x;
  const uint32_t* base = &pix.pixels[first];
  const SampleRow sample{base, pix.pixels.size() - first};
  const SampleSureFn sampleFn =
      !useFixed ? nullptr : t.flip ? PickSampleSure<true>(fixed) : PickSampleSure<false>(fixed);
  // Rows one after the other that cover the same span are put down together, up to a band of
  // them at a time: a turned picture over the whole screen is one span a row.
  constexpr int kBand = 8;
  uint32_t* band = ScratchRow(bandKeep, static_cast<size_t>(n) * kBand);
  int bandY = 0, bandRows = 0, bandLo = 0, bandHi = 0;
  const auto flush = [&] {
    if (bandRows > 0)
      p.Rect(t.bx1 + bandLo, bandY, band + bandLo, static_cast<size_t>(n), bandHi - bandLo,
             bandRows, t.trans, pix.hasAlpha);
    bandRows = 0;
  };
  // The row at y, whose colours are in run[lo, hi), joins the band or starts one.
  const auto put = [&](int y, uint32_t* run, int lo, int hi) {
    if (bandRows > 0 && (y != bandY + bandRows || lo != bandLo || hi != bandHi)) {
      flush();
      std::memcpy(band + lo, run + lo, sizeof(uint32_t) * static_cast<size_t>(hi - lo));
    }
    if (bandRows == 0) {
      bandY = y;
      bandLo = lo;
      bandHi = hi;
    }
    if (++bandRows == kBand) flush();
  };
  turnedRows += static_cast<uint64_t>(t.by2 - t.by1);
  for (int y = t.by1; y < t.by2; ++y) {
    uint32_t* run = band + static_cast<size_t>(bandRows) * n;
    const double ry = y + 0.5 - t.cy;
    r.rowS = ry * t.s;
    r.rowC = ry * t.c;
    PixelRun maybe{0, n};
    if (useFixed) {
      // The first pixel's positions by doubles, less the margin. Multiplying by the inverse
      // rounds once more than dividing, which the margin covers many times over.
      const int64_t twice = 2 * fixed.margin;
      const int64_t px = ToFixed((colC[0] + r.rowS) * r.inverse + t.halfW) - fixed.margin;
      const int64_t py = ToFixed((r.rowC - colS[0]) * r.inverse + t.halfH) - fixed.margin;
      const PixelRun sure = Overlap(Where(px, fixed.dx, inverseX, 0, wide - twice, n),
                                    Where(py, fixed.dy, inverseY, 0, high - twice, n));
      if (!sure.Empty() &&
          !sampleFn(fixed, sample, px + sure.from * fixed.dx, py + sure.from * fixed.dy,
                    sure.to - sure.from, run + sure.from)) {
        // Past the sure pixels the run goes on over those inside by the doubles, up to the
        // first pixel outside; one that is outside by any reckoning ends it at once.
        const auto inside = [&](int i) {
          const int64_t across = px + i * fixed.dx, down = py + i * fixed.dy;
          if (across + twice < 0 || across >= wide || down + twice < 0 || down >= high)
            return false;
          inDoubles({i, i + 1});
          if (at[i] < 0) return false;
          run[i] = base[at[i]];
          return true;
        };
        int lo = sure.from, hi = sure.to;
        while (lo > 0 && inside(lo - 1)) --lo;
        while (hi < n && inside(hi)) ++hi;
        put(y, run, lo, hi);
        continue;
      }
      maybe = Overlap(Where(px, fixed.dx, inverseX, -twice, wide, n),
                      Where(py, fixed.dy, inverseY, -twice, high, n));
      if (maybe.Empty()) continue;
    }
    ++turnedRowsInDoubles;
    inDoubles(maybe);
    int lo = maybe.from, hi = maybe.to;
    while (lo < hi && at[lo] < 0) ++lo;
    while (hi > lo && at[hi - 1] < 0) --hi;
    if (lo == hi) continue;
    // The run of a row has no holes, as above; they are still honoured.
    int32_t inner = 0;
    for (int i = lo; i < hi; ++i) inner |= at[i];
    if (inner >= 0) {
      for (int i = lo; i < hi; ++i) run[i] = base[at[i]];
      put(y, run, lo, hi);
      continue;
    }
    flush();
    for (int i = lo; i < hi; ++i) {
      holes[i] = static_cast<uint8_t>(at[i] < 0);
      band[i] = base[at[i] < 0 ? 0 : at[i]];
    }
    p.SpanWithHoles(t.bx1 + lo, y, band + lo, holes + lo, hi - lo, t.trans, pix.hasAlpha);
  }
  flush();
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
// One division per pixel, as the rule is written: what the reference drawing draws, and the
// oracle of the faster paths.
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

// The general mapping without a division per pixel: each screen column's image column is worked
// out once per call, by stepping the quotient and remainder of (x - x1) * w / dw, and each image
// row is picked out once and put down on all the screen rows that show it.
void StretchByColumns(Painter& p, const ImageSlot& img, const StretchPlan& st, bool trans) {
  const Pixmap& pix = *img.pix;
  const int n = st.xb - st.xa;
  static thread_local std::vector<int32_t> colKeep;
  static thread_local std::vector<uint32_t> lineKeep;
  int32_t* col = ScratchRow(colKeep, static_cast<size_t>(n));
  uint32_t* line = ScratchRow(lineKeep, static_cast<size_t>(n));
  const int64_t w = img.w, h = img.h;
  // Below 2^32 * 2^31: the products fit.
  const int64_t first = (st.xa - int64_t{st.x1}) * w;
  int64_t whole = first / st.dw, part = first % st.dw;
  const int64_t wholeStep = w / st.dw, partStep = w % st.dw;
  for (int i = 0; i < n; ++i) {
    col[i] = static_cast<int32_t>(whole);
    whole += wholeStep;
    part += partStep;
    if (part >= st.dw) {
      part -= st.dw;
      ++whole;
    }
  }
  const PickColumnsFn pick = PickForm(PickColumnsPlain, PickColumnsAvx2, PickColumnsAvx512);
  for (int y = st.ya; y < st.yb;) {
    const int64_t sy = (y - int64_t{st.y1}) * h / st.dh;
    // The screen rows up to the first whose (y - y1) * h reaches (sy + 1) * dh show this row.
    const int64_t next = st.y1 + ((sy + 1) * st.dh + h - 1) / h;
    const int rows = static_cast<int>(std::min<int64_t>(next, st.yb) - y);
    const size_t at = static_cast<size_t>(img.y + sy) * pix.width + static_cast<size_t>(img.x);
    pick(&pix.pixels[at], pix.pixels.size() - at, col, n, line);
    p.Rect(st.xa, y, line, 0, n, rows, trans, pix.hasAlpha);
    y += rows;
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
  // The reference drawing of the tests keeps to the general mapping, so that it checks the
  // faster ones.
  if (p.Reference())
    kit::StretchGeneral(p, *img, st, trans != 0);
  else if (st.dw == 2 * int64_t{img->w} && st.dh == 2 * int64_t{img->h})
    kit::StretchDouble(p, *img, st, trans != 0);
  else
    kit::StretchByColumns(p, *img, st, trans != 0);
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
