/*
 * Checks ScreenFont's reading of a hex font file in which each line holds a code point, a colon,
 * and 32 or 64 hex digits for a 16-row glyph that is 8 or 16 pixels wide. Each test writes its
 * files into its own temporary directory; Load fills the font, Find looks up a code point, and
 * Size counts glyphs. The tests cover both widths, which malformed lines are skipped, how a failed
 * load keeps what an earlier load read, and the system's default font file when one is installed.
 */
#include "platform/ScreenFont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kit::ScreenFont;

// Rows are 16-bit with column 0 in the top bit, so an 8-wide glyph's byte sits in the high half.
// For y 1 the row is 0x1100, which lights x 3 and x 7.
bool Pixel(const ScreenFont::Glyph& g, int x, int y) { return (g.rows[y] >> (15 - x)) & 1; }

class ScreenFontTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "screenfont-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& contents) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before Load reads it.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  std::string dir_;
};

// 'A': row y is the byte y * 0x11. U+3042: an X across 16 columns.
const char kGoodLines[] =
    "0041:00112233445566778899aabbccddeeff\n"
    "3042:8001400220041008081004200240018001800240042008101008200440028001\n";

TEST_F(ScreenFontTest, ReadsBothWidths) {
  ScreenFont font;
  ASSERT_TRUE(font.Load(Write("font.hex", kGoodLines)));
  EXPECT_EQ(font.Size(), 2u);

  const ScreenFont::Glyph* narrow = font.Find(U'A');
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->width, 8);
  for (int y = 0; y < 16; ++y) {
    SCOPED_TRACE(y);
    // Each narrow row is its byte shifted into the high half, which is the layout Pixel reads.
    EXPECT_EQ(narrow->rows[y], (y * 0x11) << 8);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(*narrow, x, y), x < 8 && ((y * 0x11) >> (7 - x)) & 1);
  }

  const ScreenFont::Glyph* wide = font.Find(U'\u3042');
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->width, 16);
  for (int y = 0; y < 16; ++y) {
    SCOPED_TRACE(y);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(*wide, x, y), x == y || x == 15 - y) << x;
  }

  EXPECT_EQ(font.Find(U'B'), nullptr);
  // Code point 0 and the top of Unicode are absent too, so Find returns null at both ends of the
  // range.
  EXPECT_EQ(font.Find(0), nullptr);
  EXPECT_EQ(font.Find(0x10FFFF), nullptr);
}

TEST_F(ScreenFontTest, SkipsMalformedLines) {
  const std::string zeros32(32, '0');
  const std::string zeros64(64, '0');
  // Code points of up to six digits are read, a trailing carriage return is allowed, and a last
  // line without a newline still counts, as 0045 shows.
  const std::string contents =
      "# comment\n"
      "\n"
      "0042:00\n"                                  // too few digits
      "0043:" + zeros32 + "0\n" +                  // 33 digits
      "0044:" + zeros32.substr(1) + "G\n" +        // not a hex digit
      "00X5:" + zeros32 + "\n" +                   // bad code point
      "046:" + zeros32 + "\n" +                    // code point too short
      "0000047:" + zeros32 + "\n" +                // code point too long
      "110000:" + zeros32 + "\n" +                 // beyond Unicode
      " 0048:" + zeros32 + "\n" +                  // leading blank
      "0049;" + zeros32 + "\n" +                   // no colon
      "004A:" + zeros64 + zeros64 + "\n" +         // 128 digits
      std::string(100000, 'F') + "\n" +            // one very long line
      "1F600:" + zeros64 + "\r\n" +                // five digits, CRLF
      "10FFFD:" + std::string(32, 'F') + "\n" +    // six digits
      "0041:" + std::string(32, 'f') + "\n" +      // duplicate: the first one stays
      kGoodLines +
      "0045:" + zeros32;                           // no final newline
  ScreenFont font;
  ASSERT_TRUE(font.Load(Write("font.hex", contents)));

  // Each letter is the code point that one malformed line would have given had it been accepted.
  for (char32_t absent : {U'B', U'C', U'D', U'F', U'G', U'H', U'I', U'J'}) {
    EXPECT_EQ(font.Find(absent), nullptr) << static_cast<uint32_t>(absent);
  }
  struct Present {
    char32_t cp;
    int width;
    uint16_t row0;
  } const present[] = {
      {0x1F600, 16, 0x0000}, {0x10FFFD, 8, 0xFF00}, {U'A', 8, 0xFF00}, {0x3042, 16, 0x8001}, {U'E', 8, 0},
  };
  // An exact count shows that no malformed line slipped in under some other code point.
  EXPECT_EQ(font.Size(), std::size(present));
  for (const Present& p : present) {
    SCOPED_TRACE(static_cast<uint32_t>(p.cp));
    const ScreenFont::Glyph* g = font.Find(p.cp);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, p.width);
    EXPECT_EQ(g->rows[0], p.row0);
  }
}

// A missing file, a directory, an empty file, and a file with no usable line each make Load return
// false while the earlier glyphs stay in place.
TEST_F(ScreenFontTest, FailedLoadKeepsGlyphs) {
  ScreenFont font;
  ASSERT_TRUE(font.Load(Write("good.hex", kGoodLines)));
  EXPECT_FALSE(font.Load(dir_ + "/missing.hex"));
  EXPECT_FALSE(font.Load(dir_));
  EXPECT_FALSE(font.Load(Write("empty.hex", "")));
  EXPECT_FALSE(font.Load(Write("junk.hex", std::string("\0\xFF\n:\n", 5))));
  EXPECT_NE(font.Find(U'A'), nullptr);
  EXPECT_EQ(font.Size(), 2u);

  ScreenFont empty;
  EXPECT_FALSE(empty.Load(dir_ + "/missing.hex"));
  EXPECT_EQ(empty.Find(U'A'), nullptr);
}

TEST(ScreenFontSystemTest, LoadsInstalledUnifont) {
  // The test is skipped rather than failed on machines without the default font file.
  if (!std::filesystem::exists(ScreenFont::DefaultPath())) GTEST_SKIP() << "unifont not installed";
  ScreenFont font;
  ASSERT_TRUE(font.Load(ScreenFont::DefaultPath()));
  EXPECT_GT(font.Size(), 50000u);
  ASSERT_NE(font.Find(U'A'), nullptr);
  EXPECT_EQ(font.Find(U'A')->width, 8);
  ASSERT_NE(font.Find(U'\u3042'), nullptr);
  EXPECT_EQ(font.Find(U'\u3042')->width, 16);
  ASSERT_NE(font.Find(U'\uFFFD'), nullptr);
}

}  // namespace
