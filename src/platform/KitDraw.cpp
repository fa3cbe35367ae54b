// Software drawing onto the screen buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Blend.h"
#include "Kit.h"
#include "KitState.h"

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

// How a run of source pixels lands on the screen, fixed for one drawing call.
struct SpanParams {
  uint32_t param;
  uint32_t mr, mg, mb;
  bool modulate;
  bool trans;
  bool hasAlpha;
};

// Puts n source pixels (src advancing by srcStep) onto dst. Transparent black is tested on
// the source as stored, before modulation.
template <int Mode>
void BlendSpan(uint32_t* dst, const uint8_t* mask, const uint32_t* src, int srcStep, int n,
               const SpanParams& params) {
  const SpanParams p = params;  // a local copy: dst cannot alias it
  for (int i = 0; i < n; ++i, src += srcStep) {
    const uint32_t s = *src;
    if (p.trans && IsTransparentBlack(s)) continue;
    if (mask && mask[i]) continue;
    const uint32_t pa = p.hasAlpha ? s >> 24 : 255;
    if (pa == 0) continue;
    const uint32_t c = p.modulate ? Modulate(s, p.mr, p.mg, p.mb) : s;
    const uint32_t a = Mode == kBlendNone ? pa : (p.hasAlpha ? Mul255(p.param, pa) : p.param);
    dst[i] = (Mode <= kBlendAlpha && a == 255) ? c : BlendPixel<Mode>(dst[i], c, a);
  }
}

using SpanFn = void (*)(uint32_t*, const uint8_t*, const uint32_t*, int, int, const SpanParams&);
constexpr SpanFn kSpans[] = {BlendSpan<0>, BlendSpan<1>, BlendSpan<2>, BlendSpan<3>};

// ThreadSanitizer instruments the resolver that picks a clone, and the loader runs it before
// the sanitizer's runtime is ready: such builds take the plain loop.
#if defined(__SANITIZE_THREAD__)
#define PELTO_NO_CLONES 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PELTO_NO_CLONES 1
#endif
#endif

// The field view and every sprite go through here: opaque pixels copied, black skipped.
// A whole rectangle per call, as tiles are small.
#ifndef PELTO_NO_CLONES
__attribute__((target_clones("avx2", "default")))
#endif
void CopyKeyed(uint32_t* __restrict dst, size_t dstStride, const uint32_t* __restrict src,
               size_t srcStride, int n, int rows) {
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride)
    for (int i = 0; i < n; ++i) {
      const uint32_t s = src[i];
      dst[i] = (s & 0x00FFFFFFu) ? s : dst[i];
    }
}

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
  }

  bool Skip() const { return skip_; }

  // A rectangle of n x rows pixels at (x, y) from an image's rows; clipped by the caller.
  void Rect(int x, int y, const uint32_t* src, size_t srcStride, int n, int rows, bool trans,
            bool hasAlpha) {
    if (plain_ && !hasAlpha) {
      uint32_t* dst = screen_ + static_cast<size_t>(y) * stride_ + x;
      if (trans) {
        CopyKeyed(dst, stride_, src, srcStride, n, rows);
      } else {
        for (int r = 0; r < rows; ++r)
          std::memcpy(dst + r * static_cast<size_t>(stride_), src + r * srcStride, sizeof(uint32_t) * n);
      }
      return;
    }
    for (int r = 0; r < rows; ++r) Span(x, y + r, src + r * srcStride, 1, n, trans, hasAlpha);
  }

  // n pixels from (x, y) rightwards; the caller has clipped them to the screen.
  void Span(int x, int y, const uint32_t* src, int srcStep, int n, bool trans, bool hasAlpha) {
    const size_t at = static_cast<size_t>(y) * stride_ + x;
    uint32_t* dst = screen_ + at;
    if (plain_ && !hasAlpha && srcStep == 1) {
      if (trans) CopyKeyed(dst, 0, src, 0, n, 1);
      else std::memcpy(dst, src, sizeof(uint32_t) * n);
      return;
    }
    p_.trans = trans;
    p_.hasAlpha = hasAlpha;
    kSpans[mode_](dst, mask_ ? mask_ + at : nullptr, src, srcStep, n, p_);
  }
  void Fill(int x, int y, int n, uint32_t colour) { Span(x, y, &colour, 0, n, false, false); }

 private:
  uint32_t* screen_;
  int stride_;
  const uint8_t* mask_;
  int mode_;
  SpanParams p_{};
  bool skip_, plain_;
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
  if (r.x1 >= r.x2) return;
  for (int y = r.y1; y < r.y2; ++y) p.Fill(r.x1, y, r.x2 - r.x1, color);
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
  std::fill(s.screen.begin(), s.screen.end(), 0u);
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

int DrawExtendGraph(int x1, int y1, int x2, int y2, int handle, int trans) {
  kit::LogDrawCall("DrawExtendGraph", {x1, y1, x2, y2, handle, trans});
  const kit::ImageSlot* img = kit::FindImage(handle);
  if (!img) return -1;
  kit::Painter p;
  const int64_t dw = int64_t{x2} - x1, dh = int64_t{y2} - y1;
  if (p.Skip() || dw <= 0 || dh <= 0) return 0;
  kit::Rect c = kit::ClipArea();
  const int xa = static_cast<int>(std::max<int64_t>(x1, c.x1));
  const int xb = static_cast<int>(std::min<int64_t>(x2, c.x2));
  if (xa >= xb) return 0;
  const Pixmap& pix = *img->pix;
  std::vector<uint32_t> line(static_cast<size_t>(xb - xa));
  for (int y = std::max(y1, c.y1); y < std::min(y2, c.y2); ++y) {
    const int sy = static_cast<int>((y - int64_t{y1}) * img->h / dh);
    const uint32_t* row = &pix.pixels[static_cast<size_t>(img->y + sy) * pix.width + img->x];
    for (int x = xa; x < xb; ++x) line[x - xa] = row[(x - int64_t{x1}) * img->w / dw];
    p.Span(xa, y, line.data(), 1, xb - xa, trans != 0, pix.hasAlpha);
  }
  return 0;
}

int DrawRotaGraph(int cx, int cy, double scale, double angle, int handle, int trans, int flip) {
  kit::LogDrawCall("DrawRotaGraph", {cx, cy, std::llround(scale * 1000), std::llround(angle * 1000),
                                     handle, trans, flip});
  const kit::ImageSlot* img = kit::FindImage(handle);
  if (!img) return -1;
  kit::Painter p;
  if (p.Skip() || !(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle)) return 0;
  const double c = std::cos(angle), s = std::sin(angle);
  const double reach = std::sqrt(double(img->w) * img->w + double(img->h) * img->h) * scale / 2 + 2;
  if (reach > 1e6) return 0;
  kit::Rect clip = kit::ClipArea();
  int bx1 = static_cast<int>(std::floor(cx - reach)), bx2 = static_cast<int>(std::ceil(cx + reach));
  int by1 = static_cast<int>(std::floor(cy - reach)), by2 = static_cast<int>(std::ceil(cy + reach));
  if (bx1 < clip.x1) bx1 = clip.x1;
  if (by1 < clip.y1) by1 = clip.y1;
  if (bx2 > clip.x2) bx2 = clip.x2;
  if (by2 > clip.y2) by2 = clip.y2;
  const Pixmap& pix = *img->pix;
  const double halfW = img->w / 2.0, halfH = img->h / 2.0;
  // The pixels of a row are gathered and put down a run at a time: one span per run costs far
  // less than one per pixel (a whole turned screen is drawn every frame of the driving test).
  constexpr int kRun = 256;
  uint32_t run[kRun];
  for (int y = by1; y < by2; ++y) {
    const double ry = y + 0.5 - cy;
    int runX = 0, n = 0;
    for (int x = bx1; x < bx2; ++x) {
      const double rx = x + 0.5 - cx;
      // Screen to image: undo the turn, then the scale.
      const double ux = (rx * c + ry * s) / scale, uy = (ry * c - rx * s) / scale;
      // Inside the image a coordinate is not negative, so truncating is flooring; the test
      // comes first, in doubles, so a far-off point is never converted.
      const double fx = ux + halfW, fy = uy + halfH;
      if (!(fx >= 0 && fy >= 0 && fx < img->w && fy < img->h)) {
        if (n > 0) p.Span(runX, y, run, 1, n, trans != 0, pix.hasAlpha);
        n = 0;
        continue;
      }
      int sx = static_cast<int>(fx);
      const int sy = static_cast<int>(fy);
      if (flip) sx = img->w - 1 - sx;
      if (n == 0) runX = x;
      run[n++] = pix.pixels[static_cast<size_t>(img->y + sy) * pix.width + img->x + sx];
      if (n == kRun) {
        p.Span(runX, y, run, 1, n, trans != 0, pix.hasAlpha);
        n = 0;
      }
    }
    if (n > 0) p.Span(runX, y, run, 1, n, trans != 0, pix.hasAlpha);
  }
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
  for (int64_t y = ylo; y < yhi; ++y) {
    const int64_t dy = y - cy;
    for (int64_t x = xlo; x < xhi; ++x) {
      const int64_t dx = x - cx, d = dx * dx + dy * dy;
      if (d >= rr || (!fill && d < inner)) continue;
      p.Fill(static_cast<int>(x), static_cast<int>(y), 1, color);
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
