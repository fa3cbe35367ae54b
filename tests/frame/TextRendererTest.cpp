/*
 * Tests TextRenderer: converting Shift-JIS text into one-byte glyph codes, laying out and drawing
 * those codes from a font sheet, loading the sheet, and the compose buffer that collects text, raw
 * codes and numbers. Drawing is checked with synthetic sheets in which each 8x8 cell has its own
 * colour. The screen pixels show which cell landed where, and the kit's draw log shows which glyph
 * handle was drawn at which position. Capture maps each logged handle back to its code, so layout
 * cases are written as lists of codes and positions. Conversion and compose checks fill output
 * buffers with 0xEE past their given room, to catch writes beyond it.
 */
#include "frame/TextRenderer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "encoders/BmpWriter.h"
#include "encoders/PngWriter.h"

namespace {

using Codes = std::vector<int>;

Codes Repeat(int code, int count) { return Codes(static_cast<size_t>(count), code); }
// Span(48, 10) gives the consecutive codes 48 to 57.
Codes Span(int first, int count) {
  Codes c;
  for (int i = 0; i < count; ++i) c.push_back(first + i);
  return c;
}
Codes operator+(Codes a, const Codes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Appends the 0 end mark that the drawing calls stop at.
std::vector<GlyphCode> Text(const Codes& codes) {
  std::vector<GlyphCode> t(codes.begin(), codes.end());
  t.push_back(0);
  return t;
}

// The room given is exactly strlen + 1, as the caller must give, and the 16 extra 0xEE codes
// detect writes beyond it. The codes are measured as bytes with strnlen, so only the codes before
// the first 0 are returned, and returned receives the converter's own count for comparison.
Codes Convert(const char* sjis, size_t* returned = nullptr) {
  const size_t size = std::strlen(sjis) + 1;  // the room the caller is asked to give
  std::vector<GlyphCode> out(size + 16, 0xEE);
  const size_t n = TextRenderer::ConvertToGlyphCodes(sjis, out.data(), size);
  if (returned) *returned = n;
  for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past out at " << i;
  const size_t len = ::strnlen(reinterpret_cast<const char*>(out.data()), size);
  EXPECT_LT(len, size) << "no end mark";
  return Codes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(len));
}

// ---- conversion ---------------------------------------------------------------------------

struct ConvertCase {
  const char* name;
  const char* sjis;
  Codes codes;
};

TEST(TextConvert, GivesTheCodesOfTheTables) {
  // Digits map to 48 on and letters of either case to 74 on. Many ASCII bytes become the soft
  // space 1 and the line feed becomes 5. A voiced kana becomes the mark 58 followed by its base
  // kana, and a half-voiced kana becomes 59 followed by its base kana, so "ガ" is {58, 183}. Some
  // characters end the whole conversion, while others outside the tables add nothing. Any byte of
  // 0x80 or above takes the next byte with it.
  const ConvertCase cases[] = {
      {"empty", "", {}},
      {"ascii giving the soft space", "$%'()\\^_~|`", Repeat(1, 11)},
      {"control bytes and delete", "\x01\x02\t\r\x1b\x1f\x7f", Repeat(1, 7)},
      {"line feed", "A\nB", {74, 5, 75}},
      {"punctuation", " !\"#&*+,-./", {125, 62, 165, 168, 169, 166, 163, 69, 164, 70, 73}},
      {"digits", "0123456789", Span(48, 10)},
      {"more punctuation", ":;<=>?@", {67, 68, 71, 167, 72, 63, 64}},
      {"brackets", "[]{}", {171, 172, 171, 172}},
      {"capitals", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", Span(74, 26)},
      {"small letters as capitals", "abcdefghijklmnopqrstuvwxyz", Span(74, 26)},

      {"hiragana a row with small ones", "ぁあぃいぅうぇえぉお",
       {158, 100, 159, 101, 160, 102, 161, 103, 162, 104}},
      {"hiragana ka row voiced", "かがきぎくぐけげこご",
       {105, 58, 105, 106, 58, 106, 107, 58, 107, 108, 58, 108, 109, 58, 109}},
      {"hiragana sa row voiced", "さざしじすずせぜそぞ",
       {110, 58, 110, 111, 58, 111, 112, 58, 112, 113, 58, 113, 114, 58, 114}},
      {"hiragana ta row voiced, small tsu", "ただちぢっつづてでとど",
       {115, 58, 115, 116, 58, 116, 153, 117, 58, 117, 118, 58, 118, 119, 58, 119}},
      {"hiragana na row", "なにぬねの", Span(120, 5)},
      {"hiragana ha row voiced and half-voiced", "はばぱひびぴふぶぷへべぺほぼぽ",
       {126, 58, 126, 59, 126, 127, 58, 127, 59, 127, 128, 58, 128, 59, 128,
        129, 58, 129, 59, 129, 130, 58, 130, 59, 130}},
      {"hiragana ma row", "まみむめも", Span(131, 5)},
      {"hiragana ya row with small ones", "ゃやゅゆょよ", {154, 136, 155, 138, 156, 140}},
      {"hiragana ra row", "らりるれろ", Span(141, 5)},
      {"hiragana wa wo n", "わをん", {146, 150, 152}},

      {"katakana a row with small ones", "ァアィイゥウェエォオ",
       {235, 178, 236, 179, 237, 180, 238, 181, 239, 182}},
      {"katakana ka row voiced", "カガキギクグケゲコゴ",
       {183, 58, 183, 184, 58, 184, 185, 58, 185, 186, 58, 186, 187, 58, 187}},
      {"katakana sa row voiced", "サザシジスズセゼソゾ",
       {188, 58, 188, 189, 58, 189, 190, 58, 190, 191, 58, 191, 192, 58, 192}},
      {"katakana ta row voiced, small tsu", "タダチヂッツヅテデトド",
       {193, 58, 193, 194, 58, 194, 230, 195, 58, 195, 196, 58, 196, 197, 58, 197}},
      {"katakana na row", "ナニヌネノ", Span(198, 5)},
      {"katakana ha row voiced and half-voiced", "ハバパヒビピフブプヘベペホボポ",
       {204, 58, 204, 59, 204, 205, 58, 205, 59, 205, 206, 58, 206, 59, 206,
        207, 58, 207, 59, 207, 208, 58, 208, 59, 208}},
      // ミ and ム sit on either side of the unassigned 0x837F.
      {"katakana ma row", "マミムメモ", Span(209, 5)},
      {"katakana ya row with small ones", "ャヤュユョヨ", {231, 214, 232, 216, 233, 218}},
      {"katakana ra row", "ラリルレロ", Span(219, 5)},
      {"katakana wa wo n", "ワヲン", {224, 228, 229}},
      {"vu and the small ka and ke", "ヴヵヶ", {58, 180, 183, 186}},

      {"small wa ends the text", "あゎい", {100}},
      {"wi ends the text", "あゐい", {100}},
      {"we ends the text", "あゑい", {100}},
      {"small katakana wa ends the text", "アヮイ", {178}},
      {"katakana wi ends the text", "アヰイ", {178}},
      {"katakana we ends the text", "アヱイ", {178}},
      {"unassigned 0x82F2 ends the text", "A\x82\xf2" "B", {74}},
      {"unassigned 0x82FF ends the text", "A\x82\xff" "B", {74}},
      {"unassigned 0x837F ends the text", "A\x83\x7f" "B", {74}},
      {"unassigned 0x8397 ends the text", "A\x83\x97" "B", {74}},
      {"unassigned 0x839E ends the text", "A\x83\x9e" "B", {74}},
      {"0x829E is before the hiragana: nothing", "A\x82\x9e" "B", {74, 75}},
      {"0x839F is after the katakana: nothing", "A\x83\x9f" "B", {74, 75}},

      {"full-width digits", "０１２３４５６７８９", Span(48, 10)},
      {"full-width capitals", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ", Span(74, 26)},
      {"unassigned places around them give nothing", "\x82\x4e\x82\x59\x82\x5f\x82\x7a" "A", {74}},

      {"double-byte special characters", "　＿￥、。「！？・ー…～○×□△Ⅲ著終剣盾靴魔離押体賽膿渥",
       {125, 1, 5, 60, 61, 66, 62, 63, 176, 157, 234, 175, 137, 139, 215, 217, 170,
        64, 65, 147, 148, 149, 151, 173, 174, 240, 241, 242, 243}},
      // The bytes the game's data holds, for the characters with several Unicode look-alikes.
      {"special characters by their bytes", "\x81\x60\x81\x5b\x81\x8f\x81\x63\x87\x56\x81\x7e\x81\x45",
       {175, 157, 5, 234, 170, 139, 176}},
      {"closing bracket and unlisted characters give nothing", "A」B漢CａD", {74, 75, 76, 77}},

      {"lone lead byte at the end ends the text", "AB\x82", {74, 75}},
      {"lone lead byte after a kana", "ガ\x83", {58, 183}},
      {"half-width katakana takes the next byte with it", "\xb1" "AB", {75}},
      {"half-width katakana at both ends of the range", "\xa1" "A" "\xdf" "BC", {76}},
      {"other high bytes are lead bytes too", "\x80" "A" "\xa0" "A" "\xfd" "A" "\xff" "AZ", {99}},
  };
  // The converter's return value must equal the number of codes before the end mark.
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    size_t returned = 0;
    const Codes got = Convert(c.sjis, &returned);
    EXPECT_EQ(got, c.codes);
    EXPECT_EQ(returned, got.size());
  }
}

// outSize counts the end mark, so at most outSize - 1 codes are written. A kana needing two codes
// is dropped whole, and conversion stops there. For example, "あガ" with room 3 keeps あ, but ガ would
// need 2 more codes plus the end mark, 4 in all.
TEST(TextConvert, StopsAtTheOutputRoomWithoutSplittingAVoicedKana) {
  struct Case {
    const char* name;
    const char* sjis;
    size_t outSize;
    Codes codes;
  } cases[] = {
      {"room for the end mark only", "ABC", 1, {}},
      {"letters cut", "ABCDEF", 4, {74, 75, 76}},
      {"voiced kana that does not fit whole", "あガ", 3, {100}},
      {"voiced kana with no room for its code", "ガ", 2, {}},
      {"half-voiced kana that does not fit whole", "ABぱ", 4, {74, 75}},
      {"voiced kana that just fits", "あガ", 4, {100, 58, 183}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GlyphCode> out(c.outSize + 8, 0xEE);
    const size_t n = TextRenderer::ConvertToGlyphCodes(c.sjis, out.data(), c.outSize);
    EXPECT_EQ(n, c.codes.size());
    EXPECT_EQ(Codes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.codes.size())), c.codes);
    EXPECT_EQ(out[c.codes.size()], 0) << "end mark";
    // Nothing may be written at or past outSize, even when the text is longer.
    for (size_t i = c.outSize; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past out at " << i;
  }
  // With no room at all, not even the end mark is written and the result is 0.
  GlyphCode untouched = 0xEE;
  EXPECT_EQ(TextRenderer::ConvertToGlyphCodes("AB", &untouched, 0), 0u);
  EXPECT_EQ(untouched, 0xEE);
}

// ---- drawing ------------------------------------------------------------------------------

// Every glyph cell of a test sheet is filled with its own colour: red = glyph + 1, green tells
// the sheets apart. The bottom-right pixel of each cell is black, to see transparency.
uint32_t GlyphColour(int glyph, int sheet) {
  // Red is glyph + 1, so no glyph is black, and green is 0x40 for sheet 0 and 0xC0 for any other.
  // Blue is fixed at 0x80. For example, glyph 26 on sheet 0 gives 0x1B4080.
  return (static_cast<uint32_t>(glyph + 1) << 16) | (sheet == 0 ? 0x4000u : 0xC000u) | 0x80u;
}
// The glyph whose colour c is, or -1.
int GlyphOfColour(uint32_t c) {
  // Alpha is dropped first. Black, a red channel above 208, or a blue other than 0x80 gives -1, so
  // the background never counts as a glyph.
  c &= 0xFFFFFF;
  const int g = static_cast<int>(c >> 16) - 1;
  return g < 0 || g > 207 || (c & 0xFF) != 0x80 ? -1 : g;
}
Pixmap FontSheet(int w, int h, int sheet) {
  Pixmap pix;
  pix.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Cells are 8x8 in rows of 26, so a 208x64 sheet holds glyphs 0 to 207. For example, pixel
      // (17, 9) is in row 1, column 2, which is glyph 28.
      const int g = (y / 8) * 26 + x / 8;
      const bool corner = x % 8 == 7 && y % 8 == 7;
      // The corner is opaque black, which the renderer must treat as transparent.
      pix.At(x, y) = corner ? 0xFF000000u : 0xFF000000u | GlyphColour(g, sheet);
    }
  return pix;
}

// A glyph as drawn, named by its glyph code (every cell has one code).
struct Draw {
  int x, y, code;
  bool operator==(const Draw& o) const { return x == o.x && y == o.y && code == o.code; }
};
// Lets gtest print a Draw readably when a comparison fails.
void PrintTo(const Draw& d, std::ostream* os) { *os << "(" << d.x << "," << d.y << " code " << d.code << ")"; }

// Gives count draws of one code, 8 pixels apart on one row. For example, Line(40, 100, 100, 3)
// gives x = 40, 48 and 56.
std::vector<Draw> Line(int x, int y, int code, int count) {
  std::vector<Draw> d;
  for (int i = 0; i < count; ++i) d.push_back({x + 8 * i, y, code});
  return d;
}
std::vector<Draw> operator+(std::vector<Draw> a, const std::vector<Draw>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class TextDrawTest : public GameTest {
 protected:
  // Every test starts with a valid sheet-0 letter.bmp of the full 208x64 size, so LoadFont(0)
  // succeeds unless a test replaces it.
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
    WriteSheet("system/letter.bmp", 208, 64, 0);
  }
  void WriteSheet(const std::string& relative, int w, int h, int sheet) {
    const Pixmap pix = FontSheet(w, h, sheet);
    // The extension picks the encoder; anything but .png is written as an uncompressed 24-bit BMP.
    std::vector<uint8_t> bytes = relative.ends_with(".png") ? encoders::EncodePng(pix)
                                                            : encoders::EncodeBmp(pix, 24, false);
    ASSERT_FALSE(bytes.empty());
    WriteFile(relative, std::string(bytes.begin(), bytes.end()));
  }
  void LoadFont() { ASSERT_EQ(tr.LoadFont(0), 0); }

  // The glyphs drawn by f, in order. A call with a handle that holds no picture draws nothing
  // (the kit accepts it), so it is left out.
  std::vector<Draw> Capture(const std::function<void()>& f) {
    // The log is cleared and enabled only around f, so only f's draw calls are parsed.
    kit::ClearDrawLog();
    kit::SetDrawLogEnabled(true);
    f();
    kit::SetDrawLogEnabled(false);
    std::vector<Draw> draws;
    for (const std::string& line : kit::DrawLog()) {
      int x, y, handle, trans;
      if (std::sscanf(line.c_str(), "DrawGraph %d %d %d %d", &x, &y, &handle, &trans) != 4) {
        ADD_FAILURE() << "unexpected draw call: " << line;
        continue;
      }
      EXPECT_EQ(trans, 1) << "black must be transparent";
      // The handle is looked up in glyphHandles to find the glyph. Glyphs 0 to 180 belong to codes
      // 48 to 228, and glyphs 182 to 207 to codes 229 to 254. Glyph 181 gets -1 because no code
      // draws it.
      for (int g = 0; g < 208; ++g)
        if (handle == tr.glyphHandles[g] && handle != -1) draws.push_back({x, y, g <= 180 ? g + 48 : g == 181 ? -1 : g + 47});
    }
    return draws;
  }
  // The default origin (40, 100) is the one the layout cases assume.
  std::vector<Draw> DrawCodes(int lineWidth, int maxLines, const Codes& codes, int x = 40, int y = 100) {
    const std::vector<GlyphCode> text = Text(codes);
    return Capture([&] { tr.DrawGlyphCodes(x, y, lineWidth, maxLines, text.data()); });
  }
  bool ScreenIsBlack() const {
    const uint32_t* p = kit::ScreenPixels();
    // Only colour is compared; the alpha byte is ignored.
    for (int i = 0; i < GetScreenWidth() * GetScreenHeight(); ++i)
      if ((p[i] & 0xFFFFFF) != 0) return false;
    return true;
  }
  uint32_t Pixel(int x, int y) const { return kit::ScreenPixels()[y * GetScreenWidth() + x] & 0xFFFFFF; }

  TextRenderer tr;
};

TEST_F(TextDrawTest, EachCodeDrawsItsOwnCellWhereItBelongs) {
  LoadFont();
  struct Seen {
    int glyph = -1, x = 0, y = 0;
  };
  // Draws one code alone on a black screen and finds the 8x8 cell it left.
  auto drawAlone = [&](int code) {
    // Clearing first makes every non-black pixel belong to this one draw.
    ClearDrawTarget();
    const std::vector<GlyphCode> text = Text({code});
    tr.DrawGlyphCodes(40, 40, 50, 1, text.data());
    Seen s;
    int x1 = INT_MAX, y1 = INT_MAX, x2 = -1, y2 = -1;
    for (int y = 0; y < GetScreenHeight(); ++y)
      for (int x = 0; x < GetScreenWidth(); ++x) {
        const uint32_t p = Pixel(x, y);
        if (p == 0) continue;
        const int g = GlyphOfColour(p);
        EXPECT_TRUE(s.glyph == -1 || g == s.glyph) << "two glyphs for code " << code;
        s.glyph = g;
        // The bounding box of the coloured pixels finds the cell. Its extent of 7 shows one whole
        // 8x8 cell; the black corner does not shrink it, because the pixels beside it are
        // coloured.
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
      }
    if (s.glyph != -1) {
      EXPECT_EQ(x2 - x1, 7) << "code " << code;
      EXPECT_EQ(y2 - y1, 7) << "code " << code;
      s.x = x1, s.y = y1;
    }
    return s;
  };

  const struct {
    int code, glyph, x, y;
  } table[] = {
      {48, 0, 40, 40},    {57, 9, 40, 40},    {58, 10, 42, 32},   {59, 11, 42, 32},
      {61, 13, 40, 40},   {66, 18, 40, 40},   {100, 52, 40, 40},  {183, 135, 40, 40},
      {228, 180, 40, 40}, {229, 182, 40, 40}, {230, 183, 40, 40}, {242, 195, 40, 32},
      {243, 196, 40, 32}, {254, 207, 40, 40},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(testing::Message() << "code " << t.code);
    const Seen s = drawAlone(t.code);
    EXPECT_EQ(s.glyph, t.glyph);
    EXPECT_EQ(s.x, t.x);
    EXPECT_EQ(s.y, t.y);
  }

  std::vector<int> timesDrawn(208, 0);
  // Each code from 48 to 254 must draw a glyph, and together they must draw every glyph exactly
  // once except glyph 181.
  for (int code = 48; code <= 254; ++code) {
    const Seen s = drawAlone(code);
    ASSERT_NE(s.glyph, -1) << "code " << code << " drew nothing";
    ++timesDrawn[s.glyph];
  }
  for (int g = 0; g < 208; ++g) EXPECT_EQ(timesDrawn[g], g == 181 ? 0 : 1) << "glyph " << g;

  // Code 255 draws nothing, so the screen stays black after the clear.
  EXPECT_EQ(drawAlone(255).glyph, -1) << "code 255 names a glyph the sheet lacks";
  EXPECT_TRUE(ScreenIsBlack());
}

TEST_F(TextDrawTest, BlackIsTransparentAndTheCallersBlendIsKept) {
  LoadFont();
  // A grey background lets transparency show: the black corner pixel at (47, 47) must keep the
  // grey.
  DrawRect(0, 0, 320, 240, MakeScreenColor(0x30, 0x30, 0x30), 1);
  const std::vector<GlyphCode> text = Text({74});
  tr.DrawGlyphCodes(40, 40, 50, 1, text.data());
  EXPECT_EQ(Pixel(40, 40), GlyphColour(26, 0));
  EXPECT_EQ(Pixel(47, 47), 0x303030u);

  // The renderer must pass the caller's blend mode and colour modulation through to every glyph
  // draw, not reset them.
  SetBlendMode(kBlendAdd, 100);
  SetColorModulation(10, 20, 30);
  kit::ClearDrawLog();
  kit::SetDrawLogEnabled(true);
  tr.DrawText(40, 40, "AB");
  kit::SetDrawLogEnabled(false);
  ASSERT_EQ(kit::DrawLog().size(), 2u);
  for (const std::string& line : kit::DrawLog())
    EXPECT_NE(line.find("| blend 2 100 mod 10 20 30"), std::string::npos) << line;
}

struct LayoutCase {
  std::string name;
  int lineWidth, maxLines;
  Codes codes;
  std::vector<Draw> expected;
};

TEST_F(TextDrawTest, LaysOutGlyphCodes) {
  LoadFont();
  std::vector<LayoutCase> cases = {
      {"27 glyphs ending in 。 stay on one line", 25, 999, Repeat(100, 26) + Codes{61},
       Line(40, 100, 100, 26) + std::vector<Draw>{{248, 100, 61}}},
      {"27 ordinary glyphs wrap after the 26th", 25, 999, Repeat(100, 27),
       Line(40, 100, 100, 26) + std::vector<Draw>{{40, 116, 100}}},
      {"only one glyph hangs", 25, 999, Repeat(100, 26) + Codes{61, 61},
       Line(40, 100, 100, 26) + std::vector<Draw>{{248, 100, 61}, {40, 116, 61}}},
      {"！ does not hang", 25, 999, Repeat(100, 26) + Codes{62},
       Line(40, 100, 100, 26) + std::vector<Draw>{{40, 116, 62}}},
      {"a shorter line width", 3, 999, Repeat(100, 5),
       Line(40, 100, 100, 4) + std::vector<Draw>{{40, 116, 100}}},

      {"a leading line feed leaves the first line empty", 25, 999, {5, 100, 101},
       {{40, 116, 100}, {48, 116, 101}}},
      {"two line feeds leave an empty line", 25, 999, {100, 5, 5, 101}, {{40, 100, 100}, {40, 132, 101}}},
      {"punctuation after a line feed does not hang", 25, 999, {100, 5, 61}, {{40, 100, 100}, {40, 116, 61}}},

      {"soft spaces at the start of a line are dropped", 25, 999, {1, 1, 100}, {{40, 100, 100}}},
      {"soft spaces inside a line advance", 25, 999, {100, 1, 1, 101}, {{40, 100, 100}, {64, 100, 101}}},
      {"a soft space counts toward the width", 2, 999, {100, 100, 1, 101},
       {{40, 100, 100}, {48, 100, 100}, {40, 116, 101}}},
      {"a soft space opening a wrapped line is dropped", 2, 999, {100, 100, 100, 1, 101},
       Line(40, 100, 100, 3) + std::vector<Draw>{{40, 116, 101}}},

      {"wrapped lines after 「 start one glyph in", 3, 999, {66, 100, 100, 100, 101, 102, 103, 104},
       std::vector<Draw>{{40, 100, 66}} + Line(48, 100, 100, 3) +
           std::vector<Draw>{{48, 116, 101}, {56, 116, 102}, {64, 116, 103}, {48, 132, 104}}},
      {"soft spaces right after the indent are dropped", 3, 999, {66, 100, 100, 100, 1, 1, 101},
       std::vector<Draw>{{40, 100, 66}} + Line(48, 100, 100, 3) + std::vector<Draw>{{48, 116, 101}}},
      {"a soft space later on an indented line advances", 3, 999, {66, 100, 100, 100, 101, 1, 102},
       std::vector<Draw>{{40, 100, 66}} + Line(48, 100, 100, 3) +
           std::vector<Draw>{{48, 116, 101}, {64, 116, 102}}},
      {"a soft space right after 「 itself is dropped", 25, 999, {66, 1, 100}, {{40, 100, 66}, {48, 100, 100}}},
      {"the indent holds after a line feed", 25, 999, {66, 100, 5, 101},
       {{40, 100, 66}, {48, 100, 100}, {48, 116, 101}}},

      {"voicing marks sit above and right without advancing", 25, 999, {58, 183, 59, 204},
       {{42, 92, 58}, {40, 100, 183}, {50, 92, 59}, {48, 100, 204}}},
      {"over-marks sit above without advancing", 25, 999, {242, 100, 243, 101},
       {{40, 92, 242}, {40, 100, 100}, {48, 92, 243}, {48, 100, 101}}},
      {"marks do not count toward the width", 1, 999, {58, 183, 58, 183, 100},
       {{42, 92, 58}, {40, 100, 183}, {50, 92, 58}, {48, 100, 183}, {40, 116, 100}}},
      {"a mark after a wrap goes with its kana", 25, 999, Repeat(100, 26) + Codes{58, 183},
       Line(40, 100, 100, 26) + std::vector<Draw>{{42, 108, 58}, {40, 116, 183}}},

      {"code 255 advances without drawing", 25, 999, {100, 255, 101}, {{40, 100, 100}, {56, 100, 101}}},
      {"codes 2-4 and 6-47 do nothing", 1, 999, Codes{100, 2, 3, 4} + Span(6, 42) + Codes{101},
       {{40, 100, 100}, {48, 100, 101}}},

      {"drawing stops after maxLines lines", 1, 2, Span(100, 6),
       {{40, 100, 100}, {48, 100, 101}, {40, 116, 102}, {48, 116, 103}}},
      {"a line feed counts as a line", 25, 1, {100, 5, 101}, {{40, 100, 100}}},
  };
  // Each hanging code is also followed by an ordinary glyph, which must then wrap.
  for (int hanging : {60, 61, 69, 70})
    cases.push_back({"hanging " + std::to_string(hanging), 25, 999, Repeat(100, 26) + Codes{hanging, 101},
                     Line(40, 100, 100, 26) + std::vector<Draw>{{248, 100, hanging}, {40, 116, 101}}});

  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawCodes(c.lineWidth, c.maxLines, c.codes), c.expected);
  }
}

TEST_F(TextDrawTest, DrawTextConvertsAndWrapsAtFifty) {
  LoadFont();
  // DrawText converts first, so "ガ" draws its mark above and right of the kana.
  EXPECT_EQ(Capture([&] { tr.DrawText(40, 100, "ガ"); }),
            (std::vector<Draw>{{42, 92, 58}, {40, 100, 183}}));
  EXPECT_EQ(Capture([&] { tr.DrawText(40, 100, "\nA"); }), (std::vector<Draw>{{40, 116, 74}}));
  // The line width is 50, so 51 glyphs fit on a line and the 52nd opens the next, 16 pixels lower.
  const std::string letters(52, 'A');
  EXPECT_EQ(Capture([&] { tr.DrawText(0, 20, letters.c_str()); }),
            (Line(0, 20, 74, 51) + std::vector<Draw>{{0, 36, 74}}));
}

TEST_F(TextDrawTest, DrawTextTakesAtMost255BytesAndNoHalfCharacter) {
  LoadFont();
  struct Case {
    const char* name;
    std::string sjis;
    Codes codes;
  } cases[] = {
      {"254 bytes then a kana: the kana is dropped", std::string(254, 'A') + "あ", Repeat(74, 254)},
      {"253 bytes then a kana: it fits", std::string(253, 'A') + "あ", Repeat(74, 253) + Codes{100}},
      {"253 bytes then a voiced kana: it fits", std::string(253, 'A') + "ガ", Repeat(74, 253) + Codes{58, 183}},
      {"300 bytes", std::string(300, 'A'), Repeat(74, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Codes drawn;
    for (const Draw& d : Capture([&] { tr.DrawText(0, 0, c.sjis.c_str()); })) drawn.push_back(d.code);
    EXPECT_EQ(drawn, c.codes);
  }
}

TEST_F(TextDrawTest, DrawNumberDrawsSignedDecimalAndReturnsTheEnd) {
  LoadFont();
  const struct {
    int32_t n;
    int32_t end;
    Codes codes;
  } cases[] = {
      {0, 48, {48}},
      {7, 48, {55}},
      {10, 56, {49, 48}},
      {999999999, 112, Repeat(57, 9)},
      {-5, 48, {164, 53}},
      {-123, 48, {164, 49, 50, 51}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    int32_t end = 0;
    const std::vector<Draw> draws = Capture([&] { end = tr.DrawNumber(40, 60, c.n); });
    EXPECT_EQ(end, c.end);
    std::vector<Draw> expected;
    for (size_t i = 0; i < c.codes.size(); ++i) expected.push_back({40 + 8 * static_cast<int>(i), 60, c.codes[i]});
    EXPECT_EQ(draws, expected);
  }
}

TEST_F(TextDrawTest, DrawNumberClampedAlignsOnOneLine) {
  LoadFont();
  const struct {
    const char* name;
    int32_t value, width, max, min;
    bool zeroFill;
    int startX;
    Codes codes;
  } cases[] = {
      {"one zero filled in", 5, 2, 99, 0, true, 100, {48, 53}},
      {"one zero only, the rest is room", 5, 3, 99, 0, true, 108, {48, 53}},
      {"one zero only, wide", 5, 4, 99, 0, true, 116, {48, 53}},
      {"no room, no zero", 5, 1, 99, 0, true, 100, {53}},
      {"right-aligned without zero", 5, 3, 99, 0, false, 116, {53}},
      {"above max", 150, 2, 99, 0, false, 100, {57, 57}},
      {"longer than the width starts left of x", 12345, 2, 9999, 0, false, 84, {57, 57, 57, 57}},
      {"max 0 is no limit", 150, 3, 0, 0, false, 100, {49, 53, 48}},
      {"below min", -3, 2, 99, 0, false, 108, {48}},
      {"min is tested before max", 5, 2, 3, 10, false, 100, {49, 48}},
      {"a negative min: the minus draws nothing and takes no room", -10, 3, 99, -5, false, 108, {53}},
      {"width 0 starts at x", 7, 0, 99, 0, true, 100, {55}},
      {"width 0, long number", 12345, 0, 0, 0, false, 100, {49, 50, 51, 52, 53}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Draw> expected;
    for (size_t i = 0; i < c.codes.size(); ++i) expected.push_back({c.startX + 8 * static_cast<int>(i), 50, c.codes[i]});
    EXPECT_EQ(Capture([&] { tr.DrawNumberClamped(100, 50, c.value, c.width, c.max, c.min, c.zeroFill); }), expected);
  }
}

// ---- font sheets --------------------------------------------------------------------------

TEST_F(TextDrawTest, LoadFontChoosesTheSheetAndFallsBack) {
  struct Case {
    const char* name;
    int letterW, letterH;  // 0: no letter.bmp
    const char* sheetFile;  // a second sheet written with its own colours, or nullptr
    int sheetW;
    int index;
    int32_t result;
    // Indexes 1 to 9 use system/font_0N.png when it exists and is at least 208x64, otherwise
    // letter.bmp; other indexes use letter.bmp. The result is -1 when the chosen file is missing
    // or too small. Second sheets use the sheet-3 colours, so the pixel check tells which sheet
    // was loaded.
    int sheetDrawn;  // -1: nothing drawn
  } cases[] = {
      {"sheet 0", 208, 64, nullptr, 0, 0, 0, 0},
      {"sheet 3", 208, 64, "system/font_03.png", 208, 3, 0, 3},
      {"sheet 3 without letter.bmp", 0, 0, "system/font_03.png", 208, 3, 0, 3},
      {"missing sheet 1 falls back", 208, 64, nullptr, 0, 1, 0, 0},
      {"sheet 9 too small falls back", 208, 64, "system/font_09.png", 200, 9, 0, 0},
      {"index 10 is sheet 0", 208, 64, "system/font_10.png", 208, 10, 0, 0},
      {"index 12 is sheet 0", 208, 64, "system/font_12.png", 208, 12, 0, 0},
      {"index -1 is sheet 0", 208, 64, nullptr, 0, -1, 0, 0},
      {"no letter.bmp", 0, 0, nullptr, 0, 0, -1, -1},
      {"no letter.bmp and no sheet 5", 0, 0, nullptr, 0, 5, -1, -1},
      {"letter.bmp too narrow", 200, 64, nullptr, 0, 0, -1, -1},
      {"letter.bmp too short", 208, 56, nullptr, 0, 0, -1, -1},
      {"sheet 4 too small and letter.bmp too small", 200, 64, "system/font_04.png", 200, 4, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so files from earlier cases cannot satisfy it.
    std::filesystem::remove_all(HostPath("system"));
    if (c.letterW) WriteSheet("system/letter.bmp", c.letterW, c.letterH, 0);
    if (c.sheetFile) WriteSheet(c.sheetFile, c.sheetW, 64, 3);

    TextRenderer font;
    EXPECT_EQ(font.LoadFont(c.index), c.result);
    // GetImageSize returning -1 means the handle holds no picture: handles 208 to 255 never do,
    // and after a failure none of 0 to 207 do.
    for (int g = 208; g < 256; ++g) EXPECT_EQ(GetImageSize(font.glyphHandles[g], nullptr, nullptr), -1) << g;
    if (c.sheetDrawn == -1) {
      for (int g = 0; g < 208; ++g) EXPECT_EQ(GetImageSize(font.glyphHandles[g], nullptr, nullptr), -1) << g;
    }

    ClearDrawTarget();
    font.DrawText(40, 40, "A");  // glyph 26
    if (c.sheetDrawn == -1) {
      EXPECT_TRUE(ScreenIsBlack());
    } else {
      EXPECT_EQ(Pixel(40, 40), GlyphColour(26, c.sheetDrawn));
      // (46, 46) is inside the cell but off its black corner, so it shows the glyph's colour.
      EXPECT_EQ(Pixel(46, 46), GlyphColour(26, c.sheetDrawn));
    }
  }
}

// ---- compose buffer -----------------------------------------------------------------------

Codes Composed(const TextRenderer& tr, int32_t* returned = nullptr) {
  // CopyComposed is given exactly kComposeSize room, and the 0xEE codes past it must stay
  // untouched.
  std::vector<GlyphCode> out(TextRenderer::kComposeSize + 8, 0xEE);
  const int32_t r = tr.CopyComposed(out.data(), TextRenderer::kComposeSize);
  if (returned) *returned = r;
  for (size_t i = TextRenderer::kComposeSize; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
  const size_t len = ::strnlen(reinterpret_cast<const char*>(out.data()), TextRenderer::kComposeSize);
  EXPECT_LT(len, TextRenderer::kComposeSize) << "no end mark";
  return Codes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(len));
}

TEST(TextCompose, ClearLeavesTheEmptyText) {
  TextRenderer tr;
  tr.AppendText("ABC");
  tr.ClearCompose();
  // Clearing zeroes every entry of the buffer, not just the first.
  for (size_t i = 0; i < TextRenderer::kComposeSize; ++i) ASSERT_EQ(tr.compose[i], 0) << i;
  int32_t r = 0;
  EXPECT_EQ(Composed(tr, &r), Codes{});
  // The empty text still copies its end mark, so the result counts that mark: 1.
  EXPECT_EQ(r, 1);
}

TEST(TextCompose, AppendsConvertedTextGlyphCodesAndNumbers) {
  TextRenderer tr;
  tr.ClearCompose();
  tr.AppendText("ガA");
  // Glyph code goes in unchanged: 74 would become 83 if taken as ASCII, 0x82 would start a pair.
  const GlyphCode raw[] = {74, 0x82, 0xA0, 1, 0};
  tr.AppendGlyphCodes(raw);
  tr.AppendNumber(-42);
  tr.AppendNumber(0);
  tr.AppendNumber(INT_MIN);
  tr.AppendText("\n");
  int32_t r = 0;
  // AppendNumber writes ASCII: the digits 48 to 57 coincide with glyph digits, and the minus is
  // 45. INT_MIN is written whole, as -2147483648. The result 24 is the 23 codes plus the end mark.
  EXPECT_EQ(Composed(tr, &r), (Codes{58, 183, 74, 74, 0x82, 0xA0, 1, 45, 52, 50, 48,
                                     45, 50, 49, 52, 55, 52, 56, 51, 54, 52, 56, 5}));
  EXPECT_EQ(r, 24);
}

TEST_F(TextDrawTest, TheMinusOfAnAppendedNumberDrawsNothing) {
  LoadFont();
  tr.ClearCompose();
  tr.AppendNumber(-42);
  // 45 falls in the codes that do nothing, so -42 draws 4 and 2 at 40 and 48, with no gap left for
  // the minus.
  EXPECT_EQ(Capture([&] { tr.DrawGlyphCodes(40, 100, 25, 1, tr.compose); }),
            (std::vector<Draw>{{40, 100, 52}, {48, 100, 50}}));
}

TEST(TextCompose, AppendsStopAt811Codes) {
  // The buffers on either side of the renderer and the fontIndex value detect any write outside
  // the compose buffer.
  struct Guarded {
    uint8_t before[64];
    TextRenderer tr;
    uint8_t after[64];
  };
  auto g = std::make_unique<Guarded>();
  std::memset(g->before, 0xA5, sizeof(g->before));
  std::memset(g->after, 0x5A, sizeof(g->after));
  g->tr.fontIndex = 0x11223344;
  TextRenderer& tr = g->tr;

  tr.ClearCompose();
  const std::string block(200, 'A');
  for (int i = 0; i < 4; ++i) tr.AppendText(block.c_str());
  // The four blocks give 800 codes; 11 more kana reach 811, and every later append adds nothing.
  tr.AppendText("あいうえおかきくけこさしすせそ");  // 11 of these 15 fit
  const GlyphCode more[] = {100, 101, 0};
  tr.AppendGlyphCodes(more);
  tr.AppendNumber(12345);
  tr.AppendText("ABC");

  int32_t r = 0;
  EXPECT_EQ(Composed(tr, &r), Repeat(74, 800) + Span(100, 5) + Span(105, 5) + Codes{110});
  // 811 codes plus the end mark, which sits at compose[811].
  EXPECT_EQ(r, 812);
  EXPECT_EQ(tr.compose[811], 0);
  EXPECT_EQ(tr.fontIndex, 0x11223344);
  for (uint8_t b : g->before) ASSERT_EQ(b, 0xA5);
  for (uint8_t b : g->after) ASSERT_EQ(b, 0x5A);

  // Appending to a full buffer from glyph codes alone must also stop.
  tr.ClearCompose();
  std::vector<GlyphCode> big(1000, 80);
  big.push_back(0);
  tr.AppendGlyphCodes(big.data());
  tr.AppendGlyphCodes(big.data());
  EXPECT_EQ(Composed(tr), Repeat(80, 811));
  EXPECT_EQ(tr.fontIndex, 0x11223344);

  // With room for one code a voiced kana, two codes, is left out whole.
  tr.ClearCompose();
  // 810 codes leave room for one. A kana needing two codes is skipped whole, while a plain kana
  // still fits afterwards.
  big.resize(810, 80);
  big.push_back(0);
  tr.AppendGlyphCodes(big.data());
  tr.AppendText("ガ");
  EXPECT_EQ(Composed(tr), Repeat(80, 810));
  tr.AppendText("カ");
  EXPECT_EQ(Composed(tr), Repeat(80, 810) + Codes{183});
}

TEST(TextCompose, AppendTextTakesAtMost255BytesAndNoHalfCharacter) {
  struct Case {
    const char* name;
    std::string sjis;
    Codes codes;
  } cases[] = {
      {"254 bytes then a kana: the kana is dropped", std::string(254, 'A') + "あ", Repeat(74, 254)},
      {"253 bytes then a kana: it fits", std::string(253, 'A') + "あ", Repeat(74, 253) + Codes{100}},
      {"300 bytes", std::string(300, 'A'), Repeat(74, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRenderer tr;
    tr.ClearCompose();
    tr.AppendText(c.sjis.c_str());
    tr.AppendText("B");
    EXPECT_EQ(Composed(tr), c.codes + Codes{75});
  }
}

TEST(TextCompose, CopyComposedHonoursTheOutSize) {
  TextRenderer tr;
  tr.ClearCompose();
  tr.AppendText("ABCDE");
  const struct {
    size_t outSize;
    int32_t result;
    Codes copied;
  } cases[] = {{3, 3, {74, 75}}, {1, 1, {}}, {6, 6, {74, 75, 76, 77, 78}}, {100, 6, {74, 75, 76, 77, 78}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outSize);
    std::vector<GlyphCode> out(c.outSize + 8, 0xEE);
    EXPECT_EQ(tr.CopyComposed(out.data(), c.outSize), c.result);
    EXPECT_EQ(Codes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.copied.size())), c.copied);
    EXPECT_EQ(out[c.copied.size()], 0);
    // Nothing past the end mark or past outSize may change.
    for (size_t i = std::min(c.outSize, c.copied.size() + 1); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << i;
  }
  GlyphCode untouched = 0xEE;
  // With room 0 nothing is written, not even the end mark.
  tr.CopyComposed(&untouched, 0);
  EXPECT_EQ(untouched, 0xEE);
}

}  // namespace

namespace {

// The log's decoder: whatever code has a character converts back to the same codes.
TEST(TextConvert, GlyphCodesToTextConvertsBackToTheSameCodes) {
  // Codes go to text through GlyphCodesToText and back through the converter, with ample room so
  // that conversion is never cut.
  auto roundTrip = [](const std::vector<GlyphCode>& codes) {
    std::vector<GlyphCode> terminated(codes);
    terminated.push_back(0);
    const std::string text = TextRenderer::GlyphCodesToText(terminated.data());
    std::vector<GlyphCode> back(terminated.size() + 8, 0);
    const size_t n = TextRenderer::ConvertToGlyphCodes(text.c_str(), back.data(), back.size());
    back.resize(n);
    return std::make_pair(text, back);
  };
  int withCharacter = 0;
  for (int c = 1; c < 256; ++c) {
    SCOPED_TRACE(c);
    const auto [text, back] = roundTrip({static_cast<GlyphCode>(c)});
    // Codes with no character come back as "〓" and are skipped; more than 180 of the 255 codes
    // must have a character.
    if (text == "〓") continue;
    ++withCharacter;
    EXPECT_EQ(back, std::vector<GlyphCode>{static_cast<GlyphCode>(c)}) << text;
  }
  EXPECT_GT(withCharacter, 180);
  const std::vector<GlyphCode> words[] = {
      {58, 105, 58, 183, 59, 126, 59, 204, 58, 180},  // がガぱパヴ
      {74, 99, 48, 57, 1, 5, 125, 61},
  };
  for (const auto& w : words) {
    const auto [text, back] = roundTrip(w);
    EXPECT_EQ(back, w) << text;
  }
}

}  // namespace
