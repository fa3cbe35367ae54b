/*
 * Tests of the drawing calls on the 320 by 240 screen that the KitTest fixture provides. Each test
 * fills the screen with Fill, draws, and then reads single pixels with Pixel or counts a colour
 * with CountColour. Blend mode, colour modulation, clip rectangle and screen mask are global state
 * that persists from one call to the next. Expected values are worked out with the same Mul255
 * rounding that the blend code uses.
 */
#include <cmath>

#include "KitFixture.h"
#include "platform/Blend.h"

namespace {

// Packs the channels as 0xRRGGBB with no alpha byte, which is the form Pixel and CountColour
// compare against; each channel is expected to be in 0..255.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// One table row: mode and param go to SetBlendMode, approx goes to SetApproxBlend, dst is the fill
// colour, src is the drawn colour, and expected is the pixel that must result at (1,1).
struct BlendCase {
  const char* name;
  int mode, param;
  bool approx;
  uint32_t dst, src, expected;
};

TEST_F(KitTest, BlendModesClampAndSaturate) {
  const uint32_t d = Rgb(100, 200, 40), s = Rgb(200, 100, 20);
  // Computes the expected alpha blend of one channel: source weighted by a plus destination
  // weighted by 255-a, each rounded by Mul255. For the red channel at a=128 this is
  // Mul255(200,128)=100 plus Mul255(100,127)=50, giving 150.
  auto mix = [](uint32_t sc, uint32_t dc, uint32_t a) {
    return kit::Mul255(sc, a) + kit::Mul255(dc, 255 - a);
  };
  // Alpha and additive at 14 draw nothing only in approximate mode, while 15 blends. Additive 128
  // adds Mul255(200,128)=100, Mul255(100,128)=50 and Mul255(20,128)=10 to 100, 200 and 40.
  // Subtractive 255 gives 100-200 saturated to 0, 200-100=100 and 40-20=20.
  const BlendCase cases[] = {
      {"none ignores its parameter", kBlendNone, 3, true, d, s, s},
      {"alpha 255 copies", kBlendAlpha, 255, true, d, s, s},
      {"alpha 256 is clamped to 255", kBlendAlpha, 256, true, d, s, s},
      {"approximate alpha 14 draws nothing", kBlendAlpha, 14, true, d, s, d},
      {"approximate alpha 15 blends", kBlendAlpha, 15, true, d, s,
       Rgb(mix(200, 100, 15), mix(100, 200, 15), mix(20, 40, 15))},
      {"exact alpha 14 blends", kBlendAlpha, 14, false, d, s,
       Rgb(mix(200, 100, 14), mix(100, 200, 14), mix(20, 40, 14))},
      {"negative alpha is clamped to 0", kBlendAlpha, -40, false, d, s, d},
      {"alpha 128", kBlendAlpha, 128, true, d, s,
       Rgb(mix(200, 100, 128), mix(100, 200, 128), mix(20, 40, 128))},
      {"additive saturates at 255", kBlendAdd, 255, true, d, s, Rgb(255, 255, 60)},
      {"additive scales the source", kBlendAdd, 128, true, d, s, Rgb(100 + 100, 200 + 50, 40 + 10)},
      {"approximate additive 14 draws nothing", kBlendAdd, 14, true, d, s, d},
      {"subtractive saturates at 0", kBlendSub, 255, true, d, s, Rgb(0, 100, 20)},
      {"subtractive 1000 is clamped", kBlendSub, 1000, true, d, s, Rgb(0, 100, 20)},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.dst);
    SetApproxBlend(c.approx);
    // The valid modes return 0; ASSERT stops the test if a row's mode is refused.
    ASSERT_EQ(SetBlendMode(c.mode, c.param), 0);
    // The rectangle covers pixels 0..3, so (1,1) lies inside it.
    DrawRect(0, 0, 4, 4, c.src, 1);
    EXPECT_EQ(Pixel(1, 1), c.expected);
    // The same arithmetic applies to images.
    Fill(c.dst);
    // The transparency flag is 1, yet none of the src colours is black, so no case is skipped as
    // transparent.
    int img = MakeImage(Solid(4, 4, c.src));
    DrawGraph(0, 0, img, 1);
    EXPECT_EQ(Pixel(1, 1), c.expected);
  }
}

// Checked over all 65536 byte pairs. 2ab is even and 255(2k+1) is odd, so a*b/255 never lands
// exactly on a half, and how lround breaks ties does not matter.
TEST(Blend, Mul255IsRoundedDivision) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b)
      ASSERT_EQ(kit::Mul255(a, b), static_cast<uint32_t>(std::lround(a * b / 255.0)))
          << a << " * " << b;
}

// Drawing does not reset the state. A refused SetBlendMode returns -1 and keeps the earlier mode
// and parameter. Modulation values are clamped, so 300 becomes 255 and -3 becomes 0.
TEST_F(KitTest, BlendStateIsStickyAndInvalidModesRefused) {
  SetBlendMode(kBlendAdd, 77);
  SetColorModulation(300, -3, 12);
  SetClipRect(1, 2, 3, 4);
  DrawRect(0, 0, 10, 10, 0x123456, 1);
  int img = MakeImage(Solid(2, 2, 0x010101));
  DrawGraph(0, 0, img, 0);
  EXPECT_EQ(SetBlendMode(7, 10), -1);
  const kit::DrawState& d = kit::State().draw;
  EXPECT_EQ(d.blendMode, kBlendAdd);
  EXPECT_EQ(d.blendParam, 77);
  EXPECT_EQ(d.modR, 255);
  EXPECT_EQ(d.modG, 0);
  EXPECT_EQ(d.modB, 12);
  EXPECT_EQ(d.clipX2, 3);
}

// Unlike modulation, each channel keeps only its low byte: 266 = 256+10 becomes 10, while -1 and
// 511 both become 255.
TEST_F(KitTest, MakeScreenColorTakesLowBytes) {
  EXPECT_EQ(MakeScreenColor(266, -1, 511), Rgb(10, 255, 255));
  EXPECT_EQ(MakeScreenColor(0, 0, 16), Rgb(0, 0, 16));
}

// Modulation to zero turns every drawn pixel black. Pixel (0,0) is still skipped because the
// source colour is tested for black before modulation, while (1,0) is drawn as black.
TEST_F(KitTest, TransparencyIsTestedBeforeModulation) {
  Pixmap pix = Solid(2, 1, 0);
  pix.At(1, 0) = 0xFF010000u;  // nearly black, but not black
  int img = MakeImage(pix);
  Fill(Rgb(50, 60, 70));
  SetColorModulation(0, 0, 0);
  DrawGraph(10, 10, img, 1);
  EXPECT_EQ(Pixel(10, 10), Rgb(50, 60, 70)) << "black is skipped";
  EXPECT_EQ(Pixel(11, 10), 0u) << "a colour modulated to black still draws";
  // Without transparency black draws too.
  Fill(Rgb(50, 60, 70));
  DrawGraph(10, 10, img, 0);
  EXPECT_EQ(Pixel(10, 10), 0u);
}

// DrawPixel and DrawGraph are scaled alike: green becomes Mul255(200,128)=100 and
// Mul255(100,128)=50, and blue becomes 0.
TEST_F(KitTest, ModulationScalesEveryDrawing) {
  Fill(0);
  SetColorModulation(255, 128, 0);
  DrawPixel(3, 3, Rgb(200, 200, 200));
  EXPECT_EQ(Pixel(3, 3), Rgb(200, kit::Mul255(200, 128), 0));
  int img = MakeImage(Solid(1, 1, Rgb(100, 100, 100)));
  DrawGraph(5, 5, img, 0);
  EXPECT_EQ(Pixel(5, 5), Rgb(100, kit::Mul255(100, 128), 0));
}

// Scans the screen buffer row by row with a stride of the screen width, and masks off the top byte
// so that the alpha byte does not affect the match.
int CountColour(uint32_t colour) {
  int n = 0;
  for (int y = 0; y < GetScreenHeight(); ++y)
    for (int x = 0; x < GetScreenWidth(); ++x)
      n += (kit::ScreenPixels()[y * GetScreenWidth() + x] & 0xFFFFFF) == colour;
  return n;
}

// The pixels x1..x2-1 by y1..y2-1 are drawn. So 10x5 gives 50, and the outline gives two rows of
// 10 plus two sides of 3 inner rows. (-5,-5)-(2,3) clips to 2x3=6, and (318,238)-(400,400) clips
// to 2x2=4. Zero-width and reversed corners draw nothing.
TEST_F(KitTest, RectanglesExcludeRightAndBottomEdges) {
  struct Case {
    int x1, y1, x2, y2, fill, count;
  } cases[] = {
      {10, 10, 20, 15, 1, 50}, {10, 10, 20, 15, 0, 2 * 10 + 2 * 3}, {5, 5, 5, 9, 1, 0},
      {5, 5, 6, 6, 1, 1},      {-5, -5, 2, 3, 1, 6},                {318, 238, 400, 400, 1, 4},
      {9, 9, 4, 4, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    Fill(0);
    DrawRect(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF, c.fill);
    EXPECT_EQ(CountColour(0xFFFFFF), c.count);
  }
  // Checks the excluded right column and bottom row directly, by position rather than by count.
  Fill(0);
  DrawRect(10, 10, 20, 15, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(19, 14), 0xFFFFFFu);
  EXPECT_EQ(Pixel(20, 14), 0u);
  EXPECT_EQ(Pixel(19, 15), 0u);
}

TEST_F(KitTest, AnOutlineRunsAlongTheLastColumnAndRowInside) {
  // By position, not by count: an edge drawn one pixel out has as many pixels.
  struct Case {
    int x1, y1, x2, y2;
  } const cases[] = {{10, 10, 20, 15}, {3, 4, 7, 8}, {-2, -3, 4, 5}, {315, 236, 330, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    Fill(0);
    DrawRect(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF, 0);
    for (int y = 0; y < GetScreenHeight(); ++y)
      for (int x = 0; x < GetScreenWidth(); ++x) {
        // Uses the same half-open ranges as the filled rectangle.
        const bool inside = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
        // The last column and row inside are x2-1 and y2-1. For (315,236)-(330,250) these lie
        // off-screen, so only the top and left sides appear.
        const bool edge = x == c.x1 || x == c.x2 - 1 || y == c.y1 || y == c.y2 - 1;
        ASSERT_EQ(Pixel(x, y), inside && edge ? 0xFFFFFFu : 0u) << x << "," << y;
      }
  }
}

// The clip (5,6)-(10,12) lets through 5 columns by 6 rows, so its right and bottom bounds are
// exclusive. That is also why DrawPixel at x=10 is refused, just as at x=4.
TEST_F(KitTest, ClipRectangleLimitsAllDrawing) {
  int img = MakeImage(Solid(50, 50, 0x00FF00));
  SetClipRect(5, 6, 10, 12);
  Fill(0);
  DrawRect(0, 0, 320, 240, 0xFFFFFF, 1);
  EXPECT_EQ(CountColour(0xFFFFFF), 5 * 6);
  DrawGraph(0, 0, img, 0);
  EXPECT_EQ(CountColour(0x00FF00), 5 * 6);
  DrawCircle(8, 8, 100, 0xFF0000, 1);
  EXPECT_EQ(CountColour(0xFF0000), 5 * 6);
  DrawPixel(4, 6, 0x0000FF);
  DrawPixel(10, 6, 0x0000FF);
  EXPECT_EQ(CountColour(0x0000FF), 0);
  // A clip rectangle past the screen is cut to it.
  SetClipRect(-100, -100, 10000, 10000);
  Fill(0);
  DrawRect(-10, -10, 400, 400, 0xFFFFFF, 1);
  EXPECT_EQ(CountColour(0xFFFFFF), 320 * 240);
}

// Image pixel (x,y) has the colour Rgb(10+x, 20+y, 1). Drawn at (-2,-3), screen (0,0) shows image
// (2,3), and screen (2,0) would need image column 4, so it stays black.
TEST_F(KitTest, ImagesDrawClippedAtScreenEdges) {
  Pixmap pix = Solid(4, 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pix.At(x, y) = 0xFF000000u | Rgb(10 + x, 20 + y, 1);
  int img = MakeImage(pix);
  Fill(0);
  DrawGraph(-2, -3, img, 0);
  EXPECT_EQ(Pixel(0, 0), Rgb(12, 23, 1));
  EXPECT_EQ(Pixel(1, 0), Rgb(13, 23, 1));
  EXPECT_EQ(Pixel(2, 0), 0u);
  DrawGraph(318, 238, img, 0);
  // Screen (319,239) is image (1,1) when the image is drawn at (318,238).
  EXPECT_EQ(Pixel(319, 239), Rgb(11, 21, 1));
  // Positions far outside the screen draw nothing and do not overflow.
  DrawGraph(2147483647, -2147483647 - 1, img, 1);
  DrawImagePart(-2147483647 - 1, 0, 2147483647, 0, 2147483647, 4, img, 0);
  // Arguments are destination, source corner, then size. Screen (1,1) shows source (2,1), (2,2)
  // shows source (3,2), and (3,3) lies beyond the 2x2 part.
  DrawImagePart(1, 1, 2, 1, 2, 2, img, 0);
  EXPECT_EQ(Pixel(1, 1), Rgb(12, 21, 1));
  EXPECT_EQ(Pixel(2, 2), Rgb(13, 22, 1));
  EXPECT_EQ(Pixel(3, 3), 0u);
}

TEST_F(KitTest, APartStartingLeftOfOrAboveTheImageKeepsItsPixelsInPlace) {
  // Source (sx, sy) lands on (x, y): the part of the rectangle outside the image is left
  // out, and the image's own pixels stay where the rectangle puts them.
  Pixmap pix = Solid(4, 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pix.At(x, y) = 0xFF000000u | Rgb(10 + x, 20 + y, 1);
  const int img = MakeImage(pix);
  struct Case {
    int srcX, srcY, w, h;
  } const cases[] = {{-2, 0, 4, 2}, {0, -3, 2, 5}, {-1, -1, 3, 3}, {-5, 1, 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.srcX << "," << c.srcY << " " << c.w << "x"
                                    << c.h);
    Fill(0);
    constexpr int kX = 50, kY = 60;
    ASSERT_EQ(DrawImagePart(kX, kY, c.srcX, c.srcY, c.w, c.h, img, 0), 0);
    for (int y = kY - 6; y < kY + 10; ++y)
      for (int x = kX - 6; x < kX + 10; ++x) {
        // This is the source coordinate that screen (x,y) would show. With source -2,0 and width
        // 4, for example, columns 50 and 51 map to -2 and -1 and stay black, while 52 and 53 show
        // source columns 0 and 1.
        const int sx = c.srcX + x - kX, sy = c.srcY + y - kY;
        const bool drawn = x >= kX && x < kX + c.w && y >= kY && y < kY + c.h && sx >= 0 &&
                           sx < 4 && sy >= 0 && sy < 4;
        ASSERT_EQ(Pixel(x, y), drawn ? Rgb(10 + sx, 20 + sy, 1) : 0u) << x << "," << y;
      }
  }
}

// Every handle in the list is refused with -1 by each draw call and by DeleteImage, and the screen
// keeps its fill.
TEST_F(KitTest, InvalidHandlesDrawNothing) {
  Fill(0x112233);
  for (int h : {-1, 0, 0x10000, 0x10000 + 16384, 0x20000}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(DrawGraph(0, 0, h, 0), -1);
    EXPECT_EQ(DrawExtendGraph(0, 0, 10, 10, h, 0), -1);
    EXPECT_EQ(DrawRotaGraph(5, 5, 1.0, 0.5, h, 0, 0), -1);
    EXPECT_EQ(DeleteImage(h), -1);
  }
  EXPECT_EQ(CountColour(0x112233), 320 * 240);
}

TEST_F(KitTest, ScreenMaskBlocksDrawingWhereSet) {
  Pixmap maskPix = Solid(4, 2, 0);
  maskPix.At(0, 0) = 0xFFFFFFFFu;
  // A pixel counts as set when any one channel is at least 0x80.
  maskPix.At(1, 0) = 0xFF800000u;  // bright in one channel counts
  maskPix.At(2, 0) = 0xFF7F7F7Fu;  // mid-grey does not
  WriteFile("img/ci/m.bmp", kit::EncodeBmp24(maskPix.pixels.data(), 4, 2, 4));
  ASSERT_EQ(CreateScreenMask(), 0);
  int mask = LoadMaskImage("img\\ci\\m.bmp");
  ASSERT_GE(mask, 0);

  Fill(0);
  EnableScreenMask(1);
  FillScreenMask(1);
  DrawRect(0, 0, 320, 240, 0xFFFFFF, 1);
  // FillScreenMask(1) followed by drawing shows that a set mask pixel blocks drawing.
  EXPECT_EQ(CountColour(0xFFFFFF), 0) << "a filled mask blocks everything";

  FillScreenMask(1);
  // kMaskCopy overwrites the mask only inside the 4x2 image. Of its 8 pixels, 2 are set, which
  // leaves the 6 drawable pixels counted below.
  ASSERT_EQ(DrawMaskImage(0, 0, mask, kMaskCopy), 0);
  DrawRect(0, 0, 320, 240, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_EQ(Pixel(1, 0), 0u);
  EXPECT_EQ(Pixel(2, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(3, 1), 0xFFFFFFu);
  EXPECT_EQ(Pixel(4, 0), 0u) << "outside the mask image the old mask stays";
  EXPECT_EQ(CountColour(0xFFFFFF), 6);

  EnableScreenMask(0);
  DrawRect(0, 0, 320, 240, 0x00FF00, 1);
  EXPECT_EQ(CountColour(0x00FF00), 320 * 240) << "a disabled mask blocks nothing";

  EnableScreenMask(1);
  ClearDrawTarget();
  EXPECT_EQ(CountColour(0), 320 * 240) << "clearing ignores the mask";
  FillScreenMask(0);
  DrawRect(0, 0, 320, 240, 0x0000FF, 1);
  EXPECT_EQ(CountColour(0x0000FF), 320 * 240);
  EXPECT_EQ(DrawMaskImage(0, 0, 999, kMaskCopy), -1);
  EXPECT_EQ(LoadMaskImage("img\\ci\\missing.png"), -1);
}

// A 2x2 image is stretched to 4x4, so destination (x,y) shows source (x/2, y/2). The corner
// (14,24) is exclusive, as with rectangles.
TEST_F(KitTest, ExtendGraphStretchesByNearestNeighbour) {
  Pixmap pix = Solid(2, 2, 0);
  pix.At(0, 0) = 0xFF0000FFu;
  pix.At(1, 0) = 0xFF00FF00u;
  pix.At(0, 1) = 0xFFFF0000u;
  pix.At(1, 1) = 0xFFFFFFFFu;
  int img = MakeImage(pix);
  Fill(0);
  DrawExtendGraph(10, 20, 14, 24, img, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(10 + x, 20 + y), pix.At(x / 2, y / 2) & 0xFFFFFF);
  EXPECT_EQ(Pixel(14, 20), 0u);
  EXPECT_EQ(Pixel(10, 24), 0u);
  // A zero-width destination is accepted and returns 0.
  EXPECT_EQ(DrawExtendGraph(5, 5, 5, 9, img, 0), 0);
}

TEST_F(KitTest, RotaGraphPlacesTheCentreAndTurns) {
  Pixmap pix = Solid(4, 2, 0x808080);
  pix.At(0, 0) = 0xFFFF0000u;  // red top-left corner
  int img = MakeImage(pix);
  Fill(0);
  // At scale 1 the 4x2 image is centred on (100,100) and covers x 98..101 and y 99..100, which
  // puts the red corner at (98,99).
  DrawRotaGraph(100, 100, 1.0, 0.0, img, 0, 0);
  EXPECT_EQ(Pixel(98, 99), 0xFF0000u);
  EXPECT_EQ(Pixel(101, 100), 0x808080u);
  EXPECT_EQ(CountColour(0x808080) + CountColour(0xFF0000), 8);

  Fill(0);
  // The last argument set to 1 mirrors the image, which moves the red corner to x=101.
  DrawRotaGraph(100, 100, 1.0, 0.0, img, 0, 1);
  EXPECT_EQ(Pixel(101, 99), 0xFF0000u) << "flipped left to right";

  Fill(0);
  // Scale 2 with a quarter turn makes the image 4 wide and 8 tall, which is 32 pixels. The red
  // block moves to the top-right, at x 100..101 and y 96..97.
  DrawRotaGraph(100, 100, 2.0, M_PI / 2, img, 0, 0);
  // A quarter turn clockwise brings the top-left corner to the top-right.
  EXPECT_EQ(CountColour(0x808080) + CountColour(0xFF0000), 32);
  EXPECT_EQ(Pixel(101, 96), 0xFF0000u);
  EXPECT_EQ(Pixel(98, 96), 0x808080u);

  // Zero, NaN and huge scales are still accepted with 0.
  EXPECT_EQ(DrawRotaGraph(100, 100, 0.0, 0.0, img, 0, 0), 0);
  EXPECT_EQ(DrawRotaGraph(100, 100, NAN, 0.0, img, 0, 0), 0);
  EXPECT_EQ(DrawRotaGraph(100, 100, 1e300, 0.0, img, 0, 0), 0);
}

// Counts match pixels whose squared distance from the centre is strictly below r². For r=2 that is
// the 3x3 block, and for r=4 it is 7+14+14+10=45. The r=3 outline is the r=3 disc minus the r=2
// disc. Radii of 0 or below draw nothing.
TEST_F(KitTest, CirclesCoverPixelsInsideTheRadius) {
  struct Case {
    int r, fill, count;
  } cases[] = {{0, 1, 0}, {-3, 1, 0}, {1, 1, 1}, {2, 1, 9}, {3, 1, 25}, {3, 0, 25 - 9}, {4, 1, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "r=" << c.r << " fill=" << c.fill);
    Fill(0);
    DrawCircle(50, 50, c.r, 0xFFFFFF, c.fill);
    EXPECT_EQ(CountColour(0xFFFFFF), c.count);
  }
}

TEST_F(KitTest, PerPixelAlphaOfImagesBlends) {
  // Images with an alpha channel blend by it; the blend parameter scales it further.
  Pixmap pix = Solid(2, 1, 0xFFFFFF);
  pix.hasAlpha = true;
  pix.At(0, 0) = 0x80FFFFFFu;
  pix.At(1, 0) = 0x00FFFFFFu;
  // No file format of ours stores this directly from a test, so go through the image table.
  int img = CreateBlankImage(2, 1);
  *kit::FindImage(img)->pix = pix;
  Fill(0);
  DrawGraph(0, 0, img, 1);
  // Alpha 0x80 over black gives Mul255(255,128)=128, and alpha 0 leaves the pixel black.
  EXPECT_EQ(Pixel(0, 0), Rgb(128, 128, 128));
  EXPECT_EQ(Pixel(1, 0), 0u);
  Fill(0);
  SetBlendMode(kBlendAlpha, 128);
  DrawGraph(0, 0, img, 1);
  // The blend parameter scales the image alpha: Mul255(128,128)=64, and white at alpha 64 over
  // black gives 64.
  uint32_t v = kit::Mul255(255, kit::Mul255(128, 128));
  EXPECT_EQ(Pixel(0, 0), Rgb(v, v, v));
}

}  // namespace
