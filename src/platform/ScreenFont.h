// The bitmap font of the kit's on-screen text log: GNU Unifont's ".hex" format, 8x16 and
// 16x16 glyphs keyed by Unicode code point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class ScreenFont {
 public:
  struct Glyph {
    uint8_t width;  // 8 or 16
    // Bit 15 is the leftmost pixel for both widths: pixel (x, y) is (rows[y] >> (15 - x)) & 1.
    uint16_t rows[16];
  };

  static const char* DefaultPath() { return "/usr/share/unifont/unifont.hex"; }

  // Replaces the glyphs with those of the file. Lines that are not a glyph are skipped; when
  // a code point appears twice the first line wins. False, keeping the glyphs held so far,
  // when the file cannot be read or holds no glyph at all.
  bool Load(const std::string& hostPath);

  const Glyph* Find(char32_t cp) const;
  std::size_t Size() const { return codes_.size(); }

 private:
  // Parallel and sorted by code point: a full Unifont is some 57,000 glyphs, and keeping
  // the keys apart keeps the binary search within a small array.
  std::vector<char32_t> codes_;
  std::vector<Glyph> glyphs_;
};

}  // namespace kit
