#include "demo/DemoFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <vector>

namespace demo {

namespace {

constexpr int kFirstCode = 48;
constexpr uint32_t kInk = 0xFFFFFFFFu;

// The character of every glyph code from 48 on, one per code. Full-width forms keep the
// letters and digits on the 8-pixel grid the game advances by. An ASCII space is a blank
// glyph; '~' is a mark drawn by hand below, since the game places those cells above or
// beside the next glyph rather than on the line.
constexpr const char kCharacters[] =
    "０１２３４５６７８９"                    // 48-57
    "~~"                                      // 58-59 voicing marks
    "、。！？著終「：；，．＜＞／"            // 60-73
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"  // 74-99
    "あいうえおかきくけこさしすせそたちつてとなにぬねの"    // 100-124
    " "                                       // 125 space
    "はひふへほまみむめも"                    // 126-135
    "や○ゆ×よらりるれろ"                    // 136-145
    "わ剣盾靴を魔んっゃゅょー"                // 146-157
    "ぁぃぅぇぉ"                              // 158-162
    "＋－＂＊＝＃＆Ⅲ［］離押～・ "            // 163-177
    "アイウエオカキクケコサシスセソタチツテトナニヌネノ"    // 178-202
    " "                                       // 203
    "ハヒフヘホマミムメモヤ□ユ△ヨラリルレロ"  // 204-223
    "ワ   ヲ"                                 // 224-228
    "ンッャュョ…ァィゥェォ体賽"              // 229-241
    "~~";                                     // 242-243 over-marks

using Art = std::array<const char*, kGlyphSide>;

// Cells drawn 8 pixels above the next glyph, so their ink sits in the lowest rows to touch
// that glyph's top. The voicing marks are also shifted 2 pixels right by the game, which
// puts these columns over the kana's upper right corner.
struct HandGlyph {
  int code;
  Art rows;
};
constexpr HandGlyph kHandGlyphs[] = {
    {58, {"........", "........", "........", "........", "........", "........",
          "..#.#...", "...#.#.."}},
    {59, {"........", "........", "........", "........", "........", "...#....",
          "..#.#...", "...#...."}},
    {242, {"........", "........", "........", "........", "........", "........",
           "........", ".#####.."}},
    {243, {"........", "........", "........", "........", "........", "........",
           "...##...", "...##..."}},
};

int GlyphOfCode(int code) { return code <= 228 ? code - 48 : code - 47; }

std::vector<uint32_t> CodePoints(const char* s) {
  std::vector<uint32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    uint32_t cp = *p;
    int more = 0;
    if (cp >= 0xF0) cp &= 0x07, more = 3;
    else if (cp >= 0xE0) cp &= 0x0F, more = 2;
    else if (cp >= 0xC0) cp &= 0x1F, more = 1;
    ++p;
    for (; more > 0 && *p; --more, ++p) cp = cp << 6 | (*p & 0x3F);
    out.push_back(cp);
  }
  return out;
}

void PutInk(Pixmap& sheet, int glyph, int x, int y) {
  if (x < 0 || y < 0 || x >= kGlyphSide || y >= kGlyphSide) return;
  sheet.At(glyph % kSheetColumns * kGlyphSide + x, glyph / kSheetColumns * kGlyphSide + y) = kInk;
}

struct FtLibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FtFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

std::string Hex(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

bool RenderFontSheet(const std::filesystem::path& fontFile, Pixmap& sheet, std::string& error) {
  sheet.Resize(kSheetColumns * kGlyphSide, kSheetRows * kGlyphSide);
  sheet.hasAlpha = false;

  const std::vector<uint32_t> chars = CodePoints(kCharacters);
  if (chars.size() != 244 - kFirstCode) {
    error = "font table holds " + std::to_string(chars.size()) + " characters";
    return false;
  }

  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) {
    error = "cannot start FreeType";
    return false;
  }
  std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter> lib(rawLib);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(lib.get(), fontFile.c_str(), 0, &rawFace) != 0) {
    error = "cannot open the font " + fontFile.string() +
            " (install Debian's fonts-misaki package)";
    return false;
  }
  std::unique_ptr<FT_FaceRec_, FtFaceDeleter> face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, kGlyphSide) != 0) {
    error = "the font " + fontFile.string() + " has no 8-pixel size";
    return false;
  }
  const int baseline = static_cast<int>(face->size->metrics.ascender >> 6);

  for (size_t i = 0; i < chars.size(); ++i) {
    const uint32_t cp = chars[i];
    if (cp == ' ' || cp == '~') continue;
    const FT_UInt index = FT_Get_Char_Index(face.get(), cp);
    if (index == 0 || FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) {
      error = "the font " + fontFile.string() + " has no glyph for " + Hex(cp);
      return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO) {
      error = "the font " + fontFile.string() + " gave no monochrome bitmap for " + Hex(cp);
      return false;
    }
    const int glyph = GlyphOfCode(kFirstCode + static_cast<int>(i));
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col) {
        const uint8_t byte = bm.buffer[static_cast<int>(row) * bm.pitch + col / 8];
        if ((byte >> (7 - col % 8)) & 1)
          PutInk(sheet, glyph, slot->bitmap_left + static_cast<int>(col),
                 baseline - slot->bitmap_top + static_cast<int>(row));
      }
  }

  for (const HandGlyph& hand : kHandGlyphs)
    for (int y = 0; y < kGlyphSide; ++y)
      for (int x = 0; x < kGlyphSide; ++x)
        if (hand.rows[y][x] == '#') PutInk(sheet, GlyphOfCode(hand.code), x, y);
  return true;
}

}  // namespace demo
