/*
 * Checks the images that demo::WriteDemoImages puts into a temporary folder, read back through
 * DemoFolderTest, which writes them once for the suite. The tests cover each file's size, pictures
 * free of black, the wipe masks nesting from sc9 to sc0, the glyph sheet's cells, the frame's
 * corners joining its edges, and the portraits' mirrored lower row. Cell and Ink read the glyph
 * sheet as 26 columns of 8 x 8 cells, so 208 x 64 holds 208 glyphs. A last test covers a font file
 * that is not there.
 */
#include <gtest/gtest.h>

#include "DemoFolderTest.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "demo/DemoFont.h"
#include "demo/DemoImages.h"
#include "platform/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

// Supplies the folder name and the writer that DemoFolderTest::SetUpTestSuite calls before any
// test runs.
class DemoImagesTest : public DemoFolderTest<DemoImagesTest> {
 public:
  static constexpr const char* kFolder = "pelto-demo-images";
  static bool Write(const fs::path& dir, std::string& error) {
    return demo::WriteDemoImages(dir, error);
  }
};

// Drops the top byte so that only the colour is compared.
uint32_t Rgb(uint32_t p) { return p & 0xFFFFFFu; }

// The 8 x 8 cell of glyph g as 64 on/off pixels.
std::vector<bool> Cell(const Pixmap& sheet, int glyph) {
  // Bits run row by row: index y * 8 + x. Glyph 52 sits at column 52 % 26 = 0 and row 52 / 26 = 2,
  // so its pixels are x 0..7 and y 16..23.
  std::vector<bool> bits;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      bits.push_back(Rgb(sheet.At(glyph % 26 * 8 + x, glyph / 26 * 8 + y)) != 0);
  return bits;
}

int Ink(const std::vector<bool>& cell) {
  int n = 0;
  for (const bool b : cell) n += b;
  return n;
}

TEST_F(DemoImagesTest, EveryFileDecodesAtTheSizeTheGameCuts) {
  // Where the minimum equals the maximum the size is exact; the two frame edges only have a least
  // size, capped at 4096.
  const struct {
    const char* name;
    int minW, minH, maxW, maxH;
  } kCases[] = {
      {"system/letter.bmp", 208, 64, 208, 64},
      {"system/font_01.png", 208, 64, 208, 64},
      {"system/wakuwaku7.bmp", 16, 16, 16, 16},
      {"system/wakuyoko.bmp", 320, 5, 4096, 4096},
      {"system/wakutate.bmp", 5, 240, 4096, 4096},
      {"system/wna.bmp", 320, 240, 320, 240},
      {"system/wac.bmp", 320, 240, 320, 240},
      {"system/handicon.bmp", 12, 12, 24, 24},
      {"system/idcard.png", 42, 8, 42, 8},
      {"img/bustupall.png", 800, 544, 800, 544},
      {"img/ci/catch.png", 320, 240, 320, 240},
      {"img/copyright.png", 64, 32, 64, 32},
      {"img/ci/sc0.png", 320, 240, 320, 240},
      {"img/ci/sc9.png", 320, 240, 320, 240},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Pixmap p = Load(c.name);
    EXPECT_GE(p.width, c.minW);
    EXPECT_GE(p.height, c.minH);
    EXPECT_LE(p.width, c.maxW);
    EXPECT_LE(p.height, c.maxH);
  }
}

TEST_F(DemoImagesTest, OpaquePicturesHaveNoTransparentBlack) {
  for (const char* name : {"system/wna.bmp", "system/wac.bmp", "img/ci/catch.png",
                           "system/wakuyoko.bmp", "system/wakutate.bmp", "system/idcard.png"}) {
    SCOPED_TRACE(name);
    const Pixmap p = Load(name);
    int black = 0;
    // Here a pixel whose colour is black counts as transparent, so any such pixel would leave a
    // hole in these pictures.
    for (const uint32_t px : p.pixels) black += Rgb(px) == 0;
    EXPECT_EQ(black, 0);
  }
  // The blink state must differ from the normal window.
  EXPECT_NE(Load("system/wna.bmp").pixels, Load("system/wac.bmp").pixels);
}

// A black pixel counts as revealed. Mask k's revealed set must lie inside mask k - 1's, so the
// revealed area only grows from sc9 down to sc0.
TEST_F(DemoImagesTest, WipeMasksGrowFromSc9ToSc0) {
  std::vector<Pixmap> masks;
  for (int k = 0; k < 10; ++k) masks.push_back(Load("img/ci/sc" + std::to_string(k) + ".png"));
  std::vector<int> clear(10, 0);
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(masks[k].width, 320);
    ASSERT_EQ(masks[k].height, 240);
    for (size_t i = 0; i < masks[k].pixels.size(); ++i) {
      const uint32_t px = Rgb(masks[k].pixels[i]);
      // Two colours only, so no pixel is half revealed.
      ASSERT_TRUE(px == 0 || px == 0xFFFFFF) << "pixel " << i;
      if (px != 0) continue;
      ++clear[k];
      // A pixel revealed at step k stays revealed by the later step k - 1.
      if (k > 0) {
        ASSERT_EQ(Rgb(masks[k - 1].pixels[i]), 0u) << "pixel " << i;
      }
    }
  }
  // With 76800 pixels, sc9 reveals fewer than 7680 and sc0 more than 69120.
  const int all = 320 * 240;
  EXPECT_GT(clear[9], 0);
  EXPECT_LT(clear[9], all / 10);
  EXPECT_GT(clear[0], all * 9 / 10);
  // Strictly fewer revealed at each higher k, so no two steps of the wipe look the same.
  for (int k = 1; k < 10; ++k) EXPECT_LT(clear[k], clear[k - 1]) << "step " << k;
}

TEST_F(DemoImagesTest, GlyphCodesLandInTheirCells) {
  const Pixmap bmp = Load("system/letter.bmp");
  const Pixmap png = Load("system/font_01.png");
  ASSERT_EQ(bmp.width, 208);
  ASSERT_EQ(bmp.height, 64);
  ASSERT_EQ(png.width, 208);
  ASSERT_EQ(png.height, 64);
  // The two sheets must carry the same colours pixel for pixel, whichever file is loaded.
  for (size_t i = 0; i < bmp.pixels.size(); ++i)
    ASSERT_EQ(Rgb(bmp.pixels[i]), Rgb(png.pixels[i])) << "pixel " << i;

  // Glyph numbers written out rather than computed, since the code-to-glyph step skips 181.
  const struct {
    const char* what;
    int glyph;
  } kInked[] = {
      {"0", 0},   {"1", 1},   {"7", 7},   {"A", 26},  {"B", 27},  {"Z", 51},
      {"あ", 52}, {"の", 76}, {"は", 78}, {"剣", 99}, {"ア", 130}, {"ヲ", 180},
      {"ン", 182}, {"体", 193}, {"賽", 194},
  };
  // Cells seen so far; two glyphs drawn alike would fail the insert.
  std::set<std::vector<bool>> seen;
  for (const auto& c : kInked) {
    SCOPED_TRACE(c.what);
    const std::vector<bool> cell = Cell(bmp, c.glyph);
    // At least 6 lit pixels, so the glyph is more than a speck.
    EXPECT_GE(Ink(cell), 6);
    EXPECT_TRUE(seen.insert(cell).second) << "same pixels as another glyph";
  }
  // Space (code 125), the never-drawn glyph 181 and the unused code 244.
  for (const int blank : {77, 181, 197}) EXPECT_EQ(Ink(Cell(bmp, blank)), 0) << blank;
}

TEST_F(DemoImagesTest, MarksDrawnAboveTheNextGlyphSitAtTheCellBottom) {
  // Codes 58, 59 (voicing marks) and 242, 243 (over-marks): drawn 8 pixels higher than the
  // glyph they mark, so ink in their upper rows would float well above it.
  const Pixmap sheet = Load("system/letter.bmp");
  for (const int glyph : {10, 11, 195, 196}) {
    SCOPED_TRACE(glyph);
    const std::vector<bool> cell = Cell(sheet, glyph);
    EXPECT_GT(Ink(cell), 0);
    // The first five rows are bits 0..39 and must be empty.
    for (int i = 0; i < 5 * 8; ++i) EXPECT_FALSE(cell[i]) << "row " << i / 8;
    bool lastRow = false;
    // Bits 56..63 are the bottom row, which must have some ink.
    for (int i = 7 * 8; i < 64; ++i) lastRow = lastRow || cell[i];
    EXPECT_TRUE(lastRow);
  }
}

TEST_F(DemoImagesTest, FrameCornersContinueTheEdges) {
  const Pixmap corners = Load("system/wakuwaku7.bmp");
  const Pixmap across = Load("system/wakuyoko.bmp");
  const Pixmap down = Load("system/wakutate.bmp");
  // Rows d 0..4 give the edge's five-pixel thickness. The colour found at the horizontal edge's
  // left end must also be at its far end, along the vertical edge, and in each 16 x 16 corner's
  // column or row next to where an edge joins.
  for (int d = 0; d < 5; ++d) {
    SCOPED_TRACE(d);
    const uint32_t line = Rgb(across.At(0, d));
    EXPECT_NE(line, 0u);
    EXPECT_EQ(Rgb(down.At(d, 0)), line);
    EXPECT_EQ(Rgb(across.At(300, d)), line);
    EXPECT_EQ(Rgb(down.At(d, 230)), line);
    // Inner column or row of each corner, next to where the edges start.
    EXPECT_EQ(Rgb(corners.At(7, d)), line);        // top-left, towards the top edge
    EXPECT_EQ(Rgb(corners.At(d, 7)), line);        // top-left, towards the left edge
    EXPECT_EQ(Rgb(corners.At(8, d)), line);        // top-right
    EXPECT_EQ(Rgb(corners.At(15 - d, 7)), line);   // top-right, right edge
    EXPECT_EQ(Rgb(corners.At(7, 15 - d)), line);   // bottom-left, bottom edge
    EXPECT_EQ(Rgb(corners.At(15 - d, 8)), line);   // bottom-right, right edge
  }
  // Rounded: the outermost pixel of each corner is transparent.
  for (const auto& [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}})
    EXPECT_EQ(Rgb(corners.At(x, y)), 0u) << x << "," << y;
}

// The sheet is four 200-wide cells over two rows of 272. Each lower cell must equal the one above
// flipped left to right, with x matching 199 - x.
TEST_F(DemoImagesTest, LeftSlotPortraitsMirrorTheRightSlotOnes) {
  const Pixmap sheet = Load("img/bustupall.png");
  ASSERT_EQ(sheet.width, 800);
  ASSERT_EQ(sheet.height, 544);
  std::set<std::vector<uint32_t>> seen;
  for (int cell = 0; cell < 4; ++cell) {
    SCOPED_TRACE(cell);
    std::vector<uint32_t> upper;
    int figure = 0, mismatches = 0;
    for (int y = 0; y < 272; ++y)
      for (int x = 0; x < 200; ++x) {
        const uint32_t px = Rgb(sheet.At(cell * 200 + x, y));
        upper.push_back(px);
        figure += px != 0;
        mismatches += px != Rgb(sheet.At(cell * 200 + 199 - x, 272 + y));
      }
    EXPECT_EQ(mismatches, 0);
    // A figure on a transparent ground: neither empty nor a filled box.
    EXPECT_GT(figure, 200 * 272 / 5);
    EXPECT_LT(figure, 200 * 272 * 4 / 5);
    // The cell's top-left pixel is background.
    EXPECT_EQ(Rgb(sheet.At(cell * 200, 0)), 0u);
    EXPECT_TRUE(seen.insert(upper).second) << "same as another portrait";
  }
}

TEST(DemoFontTest, MissingFontIsReportedByName) {
  Pixmap sheet;
  std::string error;
  const fs::path missing = "/nonexistent/pelto/no-such-font.ttf";
  EXPECT_FALSE(demo::RenderFontSheet(missing, sheet, error));
  // The error text has to contain the full path that was asked for.
  EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
}

}  // namespace
