// The double-size frame: the stretch by exactly two against the general stretch it must match
// pixel for pixel, and the whole-frame copies around it (screen to staging image, clearing,
// the headless present).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/KitStretch.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

struct ScreenSize {
  int w, h;
};

class DoubleSizeTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    kit::ResetKitForTests();
    kit::SetBackend(&backend_);
    SetLogEnabled(0);
    SetScreenMode(W(), H(), 32, -1);
    ASSERT_EQ(KitInit(), 0);
  }
  void TearDown() override {
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
  }

  static int W() { return GetParam().w; }
  static int H() { return GetParam().h; }
  static std::vector<uint32_t>& Screen() { return kit::State().screen; }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool OneIn(int n) { return Uniform(0, n - 1) == 0; }
  uint32_t Any() { return static_cast<uint32_t>(rng_()); }

  // Random pixels, the top byte included, as leftovers of earlier drawing may hold.
  void ScrambleScreen() {
    for (uint32_t& p : Screen()) p = Any();
  }

  // A new image of w x h pixels cut at (x, y) from a larger picture of random pixels: some
  // transparent black, and with hasAlpha alpha bytes of 0, 255 and between.
  int MakeImage(int x, int y, int w, int h, int pictureW, int pictureH, bool hasAlpha) {
    const int handle = CreateBlankImage(pictureW, pictureH);
    kit::ImageSlot& slot = *kit::FindImage(handle);
    Pixmap& pix = *slot.pix;
    pix.hasAlpha = hasAlpha;
    for (uint32_t& p : pix.pixels) {
      const uint32_t alpha = !hasAlpha ? 0xFFu : OneIn(4) ? 0u : OneIn(3) ? 0xFFu : Any() & 0xFF;
      const uint32_t rgb = OneIn(5) ? 0u : Any() & 0x00FFFFFFu;
      p = alpha << 24 | rgb;
    }
    slot.x = x;
    slot.y = y;
    slot.w = w;
    slot.h = h;
    return handle;
  }

  // Where two screens first differ, or "" when they are the same.
  static std::string FirstDifference(const std::vector<uint32_t>& got,
                                     const std::vector<uint32_t>& want) {
    for (size_t i = 0; i < want.size(); ++i)
      if (got[i] != want[i]) {
        std::ostringstream out;
        out << "at (" << i % W() << ", " << i / W() << ") got " << std::hex << got[i]
            << " want " << want[i];
        return out.str();
      }
    return "";
  }

  kit::HeadlessBackend backend_;
  std::mt19937 rng_{20240917u};
};

// One random stretch call and the drawing state it is made in.
struct StretchCase {
  int pictureW, pictureH, imgX, imgY, w, h;
  bool hasAlpha;
  int x1, y1, dw, dh;
  int trans, mode, param, modR, modG, modB;
  bool approx, masked, clipped;
  int cx1, cy1, cx2, cy2;
};

std::ostream& operator<<(std::ostream& out, const StretchCase& c) {
  return out << "picture " << c.pictureW << "x" << c.pictureH << " image (" << c.imgX << ","
             << c.imgY << ") " << c.w << "x" << c.h << (c.hasAlpha ? " alpha" : "") << " to ("
             << c.x1 << "," << c.y1 << ") " << c.dw << "x" << c.dh << " trans " << c.trans
             << " mode " << c.mode << "/" << c.param << " mod " << c.modR << "," << c.modG << ","
             << c.modB << (c.approx ? " approx" : "") << (c.masked ? " masked" : "")
             << (c.clipped ? " clip " : "") << c.cx1 << "," << c.cy1 << "," << c.cx2 << ","
             << c.cy2;
}

// Draws the case with DrawExtendGraph and with the general stretch over the same screen and
// state; true when the call changed the screen at all.
bool CheckStretch(const StretchCase& c, int handle, const std::vector<uint32_t>& background,
                  const std::vector<uint8_t>& mask) {
  SetBlendMode(c.mode, c.param);
  SetColorModulation(c.modR, c.modG, c.modB);
  SetApproxBlend(c.approx);
  if (c.clipped)
    SetClipRect(c.cx1, c.cy1, c.cx2, c.cy2);
  else
    ResetClipRect();
  kit::KitState& s = kit::State();
  s.mask = mask;
  EnableScreenMask(c.masked);

  s.screen = background;
  const int got = DrawExtendGraph(c.x1, c.y1, c.x1 + c.dw, c.y1 + c.dh, handle, c.trans);
  const std::vector<uint32_t> fast = s.screen;
  s.screen = background;
  const int want =
      kit::DrawExtendGraphGeneral(c.x1, c.y1, c.x1 + c.dw, c.y1 + c.dh, handle, c.trans);
  EXPECT_EQ(got, want);
  for (size_t i = 0; i < fast.size(); ++i)
    if (fast[i] != s.screen[i]) {
      ADD_FAILURE() << "at (" << i % s.screenW << ", " << i / s.screenW << ") the stretch gave "
                    << std::hex << fast[i] << ", the general stretch " << s.screen[i];
      break;
    }
  return fast != background;
}

TEST_P(DoubleSizeTest, StretchByTwoMatchesTheGeneralStretch) {
  CreateScreenMask();
  int drew = 0, cases = 0;
  for (int i = 0; i < 160; ++i) {
    StretchCase c{};
    // The frame's own call comes first: half the screen over the whole of it, opaque.
    const bool frame = i < 2;
    c.w = frame ? W() / 2 : OneIn(6) ? Uniform(1, W() / 2) : Uniform(1, 40);
    c.h = frame ? H() / 2 : OneIn(6) ? Uniform(1, H() / 2) : Uniform(1, 40);
    c.imgX = frame || OneIn(2) ? 0 : Uniform(0, 9);
    c.imgY = frame || OneIn(2) ? 0 : Uniform(0, 9);
    c.pictureW = c.imgX + c.w + (OneIn(2) ? 0 : Uniform(1, 7));
    c.pictureH = c.imgY + c.h + (OneIn(2) ? 0 : Uniform(1, 7));
    c.hasAlpha = !frame && OneIn(3);
    c.dw = 2 * c.w;
    c.dh = 2 * c.h;
    c.x1 = frame ? 0 : Uniform(-c.dw - 3, W() + 2);
    c.y1 = frame ? 0 : Uniform(-c.dh - 3, H() + 2);
    c.trans = frame ? i : Uniform(0, 1);
    c.mode = frame ? kBlendNone : Uniform(kBlendNone, kBlendSub);
    static constexpr int kParams[] = {0, 1, 14, 15, 16, 128, 254, 255};
    c.param = frame ? 255 : OneIn(2) ? kParams[Uniform(0, 7)] : Uniform(0, 255);
    const bool modulate = !frame && OneIn(3);
    c.modR = modulate ? Uniform(0, 255) : 255;
    c.modG = modulate ? Uniform(0, 255) : 255;
    c.modB = modulate ? Uniform(0, 255) : 255;
    c.approx = frame || OneIn(2);
    c.masked = !frame && OneIn(4);
    c.clipped = !frame && OneIn(2);
    // Clip edges fall on odd and even columns and rows of the drawing, off the screen with
    // it, now and then crossed over so that nothing is inside.
    c.cx1 = c.x1 + Uniform(-3, c.dw + 1);
    c.cy1 = c.y1 + Uniform(-3, c.dh + 1);
    c.cx2 = c.cx1 + Uniform(-2, c.dw + 3);
    c.cy2 = c.cy1 + Uniform(-2, c.dh + 3);
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << c);

    const int handle = MakeImage(c.imgX, c.imgY, c.w, c.h, c.pictureW, c.pictureH, c.hasAlpha);
    ASSERT_GE(handle, 0);
    std::vector<uint32_t> background(Screen().size());
    for (uint32_t& p : background) p = Any();
    std::vector<uint8_t> mask(background.size());
    for (uint8_t& m : mask) m = OneIn(3);
    drew += CheckStretch(c, handle, background, mask);
    ++cases;
    DeleteImage(handle);
  }
  // Most random calls change the screen: a table that draws nothing would prove nothing.
  EXPECT_GT(drew, cases / 2);
}

// Sizes next to twice the image's (and the image's own) take the general mapping: whatever
// path they go down, each must draw what the general stretch draws.
TEST_P(DoubleSizeTest, SizesNearTwiceMatchTheGeneralStretch) {
  CreateScreenMask();
  // Each side is k times the image's plus an extra pixel or two.
  const struct {
    int kw, ew, kh, eh;
  } sizes[] = {{2, 1, 2, 0}, {2, -1, 2, 0}, {2, 0, 2, 1}, {2, 0, 2, -1}, {2, 0, 3, 0},
               {3, 0, 2, 0}, {1, 0, 1, 0},  {1, 0, 2, 0}, {2, 0, 1, 0},  {4, 0, 4, 0}};
  for (const auto& size : sizes) {
    for (int round = 0; round < 6; ++round) {
      StretchCase c{};
      c.w = Uniform(1, 30);
      c.h = Uniform(1, 30);
      c.pictureW = c.w;
      c.pictureH = c.h;
      c.hasAlpha = OneIn(3);
      c.dw = size.kw * c.w + size.ew;
      c.dh = size.kh * c.h + size.eh;
      c.x1 = Uniform(-c.dw / 2, W() - c.dw / 2);
      c.y1 = Uniform(-c.dh / 2, H() - c.dh / 2);
      c.trans = Uniform(0, 1);
      c.mode = Uniform(kBlendNone, kBlendSub);
      c.param = Uniform(0, 255);
      const bool modulate = OneIn(2);
      c.modR = modulate ? Uniform(0, 255) : 255;
      c.modG = modulate ? Uniform(0, 255) : 255;
      c.modB = modulate ? Uniform(0, 255) : 255;
      c.masked = OneIn(3);
      c.clipped = OneIn(2);
      c.cx1 = Uniform(0, W() / 2);
      c.cy1 = Uniform(0, H() / 2);
      c.cx2 = c.cx1 + Uniform(1, W() / 2);
      c.cy2 = c.cy1 + Uniform(1, H() / 2);
      SCOPED_TRACE(testing::Message() << size.kw << "w+" << size.ew << " x " << size.kh << "h+"
                                      << size.eh << ": " << c);
      const int handle = MakeImage(0, 0, c.w, c.h, c.pictureW, c.pictureH, c.hasAlpha);
      ASSERT_GE(handle, 0);
      std::vector<uint32_t> background(Screen().size());
      for (uint32_t& p : background) p = Any();
      std::vector<uint8_t> mask(background.size());
      for (uint8_t& m : mask) m = OneIn(3);
      CheckStretch(c, handle, background, mask);
      DeleteImage(handle);
    }
  }
}

// Checked against the rule itself rather than the general stretch: screen pixel (x, y) shows
// image pixel ((x - x1) / 2, (y - y1) / 2), clip edges on odd columns and rows included.
TEST_P(DoubleSizeTest, DoubledPixelsAreTheImagePixelsTwiceOver) {
  const int handle = MakeImage(2, 1, 5, 3, 9, 6, false);
  const kit::ImageSlot& img = *kit::FindImage(handle);
  const struct {
    int x1, y1, cx1, cy1, cx2, cy2;
  } cases[] = {{10, 20, 0, 0, 1 << 30, 1 << 30}, {10, 20, 11, 21, 19, 25},
               {10, 20, 13, 23, 14, 24},         {-3, -5, 0, 0, 1 << 30, 1 << 30},
               {W() - 7, H() - 3, 0, 0, 1 << 30, 1 << 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.x1 << "," << c.y1 << ") clip " << c.cx1 << ","
                                    << c.cy1 << "," << c.cx2 << "," << c.cy2);
    ScrambleScreen();
    const std::vector<uint32_t> before = Screen();
    SetClipRect(c.cx1, c.cy1, c.cx2, c.cy2);
    ASSERT_EQ(DrawExtendGraph(c.x1, c.y1, c.x1 + 10, c.y1 + 6, handle, 0), 0);
    std::vector<uint32_t> want = before;
    for (int y = std::max({c.y1, c.cy1, 0}); y < std::min({c.y1 + 6, c.cy2, H()}); ++y)
      for (int x = std::max({c.x1, c.cx1, 0}); x < std::min({c.x1 + 10, c.cx2, W()}); ++x)
        want[static_cast<size_t>(y) * W() + x] = img.pix->At(img.x + (x - c.x1) / 2, img.y + (y - c.y1) / 2);
    EXPECT_EQ(FirstDifference(Screen(), want), "");
  }
  ResetClipRect();
  EXPECT_EQ(DrawExtendGraph(0, 0, 10, 6, handle + 1, 0), -1);
  EXPECT_EQ(kit::DrawExtendGraphGeneral(0, 0, 10, 6, handle + 1, 0), -1);
}

TEST_P(DoubleSizeTest, CopyScreenToImageTakesTheRectangleOnTheScreenMadeOpaque) {
  const struct {
    int x1, y1, x2, y2;
  } rects[] = {{0, 0, 40, 30},     {-7, -3, 33, 27},      {W() - 25, H() - 12, W() + 15, H() + 18},
               {5, 6, 5 + 17, 6 + 9}, {3, 4, 3 + 100, 4 + 100}, {10, 10, 10, 40},
               {10, 10, 4, 40},    {-50, 0, -10, 30},     {W(), 0, W() + 40, 30},
               {0, -1000000000, 40, 1000000000}};
  for (const auto& r : rects) {
    SCOPED_TRACE(testing::Message() << "rectangle " << r.x1 << "," << r.y1 << "," << r.x2 << ","
                                    << r.y2);
    // The handle is a 40x30 cut of a larger picture another handle could share: only the
    // cut may change.
    const int handle = MakeImage(3, 2, 40, 30, 50, 36, false);
    const kit::ImageSlot& img = *kit::FindImage(handle);
    std::vector<uint32_t> want = img.pix->pixels;
    ScrambleScreen();
    ASSERT_EQ(CopyScreenToImage(r.x1, r.y1, r.x2, r.y2, handle, 1), 0);
    for (int64_t y = 0; y < std::min<int64_t>(int64_t{r.y2} - r.y1, img.h); ++y)
      for (int64_t x = 0; x < std::min<int64_t>(int64_t{r.x2} - r.x1, img.w); ++x) {
        const int64_t sx = r.x1 + x, sy = r.y1 + y;
        if (sx < 0 || sy < 0 || sx >= W() || sy >= H()) continue;
        want[static_cast<size_t>(img.y + y) * img.pix->width + img.x + x] =
            Screen()[static_cast<size_t>(sy) * W() + sx] | 0xFF000000u;
      }
    const std::vector<uint32_t>& got = img.pix->pixels;
    for (size_t i = 0; i < want.size(); ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "picture pixel (" << i % img.pix->width << ", " << i / img.pix->width
                      << ") got " << std::hex << got[i] << " want " << want[i];
        break;
      }
    DeleteImage(handle);
  }
  EXPECT_EQ(CopyScreenToImage(0, 0, 10, 10, -1, 1), -1);
}

TEST_P(DoubleSizeTest, ClearingBlackensTheWholeScreenWhateverTheDrawingState) {
  ScrambleScreen();
  SetClipRect(10, 10, 20, 20);
  SetBlendMode(kBlendAdd, 3);
  SetApproxBlend(1);
  SetColorModulation(0, 0, 0);
  CreateScreenMask();
  FillScreenMask(1);
  EnableScreenMask(1);
  ASSERT_EQ(ClearDrawTarget(), 0);
  EXPECT_EQ(FirstDifference(Screen(), std::vector<uint32_t>(Screen().size(), 0u)), "");
  // Before the kit has started there is no screen to clear.
  kit::ResetKitForTests();
  EXPECT_EQ(ClearDrawTarget(), 0);
  EXPECT_TRUE(Screen().empty());
}

// The frame's own round: the game's picture in the top-left quarter, copied to the staging
// image, stretched over the screen and presented; the presented frame shows each picture
// pixel as a 2x2 block, with the byte the screen ignores cleared.
TEST_P(DoubleSizeTest, TheFrameIsPresentedAtTwiceItsSize) {
  const int w = W() / 2, h = H() / 2;
  const int staging = CreateBlankImage(w, h);
  ASSERT_GE(staging, 0);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    ScrambleScreen();
    const std::vector<uint32_t> picture = Screen();
    ASSERT_EQ(CopyScreenToImage(0, 0, w, h, staging, 1), 0);
    ASSERT_EQ(DrawExtendGraph(0, 0, W(), H(), staging, 0), 0);
    ASSERT_EQ(PresentFrame(), 0);
    const kit::HeadlessFrame* shown = backend_.LastFrame();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->index, frame);
    std::vector<uint32_t> want(static_cast<size_t>(W()) * H());
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x)
        want[static_cast<size_t>(y) * W() + x] = picture[static_cast<size_t>(y / 2) * W() + x / 2] & 0x00FFFFFFu;
    EXPECT_EQ(FirstDifference(shown->pixels, want), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, DoubleSizeTest,
                         ::testing::Values(ScreenSize{320, 240}, ScreenSize{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// The headless present reuses the pixels of frames it has dropped: every kept frame, and
// every frame the hook sees, still holds exactly what was presented, whatever the sizes.
TEST(HeadlessPresent, EveryFrameHoldsWhatWasPresentedWithTheTopByteCleared) {
  const struct {
    int w, h;
  } sizes[] = {{4, 3}, {4, 3}, {7, 2}, {4, 3}, {1, 1}, {640, 480}, {640, 480}, {320, 240}, {4, 3}};
  std::mt19937 rng(7u);
  for (size_t kept : {size_t{0}, size_t{1}, size_t{3}}) {
    SCOPED_TRACE(testing::Message() << "keeping " << kept);
    kit::HeadlessBackend backend;
    backend.SetKeptFrames(kept);
    std::vector<std::vector<uint32_t>> presented;
    int hooked = 0;
    backend.SetPresentHook([&](const kit::HeadlessFrame& f) {
      ASSERT_EQ(f.index, hooked);
      const std::vector<uint32_t>& sent = presented[static_cast<size_t>(f.index)];
      ASSERT_EQ(f.pixels.size(), sent.size());
      for (size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(f.pixels[i], sent[i] & 0x00FFFFFFu) << "pixel " << i;
      ++hooked;
    });
    for (const auto& size : sizes) {
      std::vector<uint32_t> pixels(static_cast<size_t>(size.w) * size.h);
      for (uint32_t& p : pixels) p = static_cast<uint32_t>(rng()) | (presented.size() % 2 ? 0xFF000000u : 0u);
      presented.push_back(pixels);
      backend.Present(pixels.data(), size.w, size.h);
      const int last = static_cast<int>(presented.size()) - 1;
      for (int i = 0; i <= last; ++i) {
        const kit::HeadlessFrame* f = backend.Frame(i);
        if (i + static_cast<int>(kept) <= last) {
          EXPECT_EQ(f, nullptr) << "frame " << i << " is no longer kept";
          continue;
        }
        ASSERT_NE(f, nullptr) << "frame " << i;
        const auto& sent = presented[static_cast<size_t>(i)];
        EXPECT_EQ(f->width, sizes[i].w);
        EXPECT_EQ(f->height, sizes[i].h);
        ASSERT_EQ(f->pixels.size(), sent.size());
        for (size_t k = 0; k < sent.size(); ++k)
          if (f->pixels[k] != (sent[k] & 0x00FFFFFFu)) {
            ADD_FAILURE() << "frame " << i << " pixel " << k << " got " << std::hex << f->pixels[k];
            break;
          }
      }
    }
    EXPECT_EQ(hooked, static_cast<int>(std::size(sizes)));
    EXPECT_EQ(backend.FrameCount(), static_cast<int>(std::size(sizes)));
  }
}

}  // namespace
