// All text of the game: a bitmap font of 208 glyphs of 8x8 pixels, addressed by GlyphCode, a
// one-byte code of the font's own. Shift-JIS texts are converted into it; the database holds
// its names in it already. The compose buffer is where every message is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using GlyphCode = uint8_t;

// A fixed-size text field with an end mark after its last byte: names and words from tables
// and saves may fill their field without one of their own.
template <class T, size_t N>
struct Terminated {
  T text[N + 1] = {};
  explicit Terminated(const T (&field)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = field[i];
  }
};

class TextRenderer {
 public:
  static constexpr size_t kComposeSize = 812;  // 811 codes and the end mark
  static constexpr size_t kTextBytes = 255;    // longest Shift-JIS text drawn or appended

  virtual ~TextRenderer();

  // Loads font sheet index (0-9; other numbers mean 0); falls back to sheet 0. The last
  // load's result.
  int32_t LoadFont(int index);

  // Converts Shift-JIS into glyph code; out receives at most outSize - 1 codes and the end
  // mark. The number of codes written, end mark excluded.
  static size_t ConvertToGlyphCodes(const char* sjis, GlyphCode* out, size_t outSize);
  // Back to Shift-JIS, for logs: a text that converts to the same codes; line breaks stay
  // the full-width yen sign, so a text is one line.
  static std::string GlyphCodesToText(const GlyphCode* codes);
  // Glyph-code text from (x, y): a line holds lineWidth + 1 glyphs, one more when it ends in
  // hanging punctuation; drawing stops after maxLines lines.
  void DrawGlyphCodes(int x, int y, int lineWidth, int maxLines, const GlyphCode* codes);
  void DrawText(int x, int y, const char* sjis);
  // n in signed decimal; x + 8 per digit of n (one for a negative n).
  int32_t DrawNumber(int x, int y, int32_t n);
  // One number limited to min..max (no upper limit when max <= 0), right-aligned in width
  // glyphs when width > 0, with one leading zero when zeroFill and there is room.
  void DrawNumberClamped(int x, int y, int32_t value, int32_t width, int32_t max, int32_t min,
                         bool zeroFill);

  void ClearCompose();
  void AppendText(const char* sjis);
  void AppendGlyphCodes(const GlyphCode* codes);
  void AppendNumber(int32_t n);
  // Copies the composed text with its end mark into out (at most outSize bytes); returns the
  // copied length + 1.
  int32_t CopyComposed(GlyphCode* out, size_t outSize = kComposeSize) const;

  int glyphHandles[256] = {};
  GlyphCode compose[kComposeSize] = {};
  int fontIndex = 0;

 private:
  void AppendCodes(const GlyphCode* codes, size_t n);
};
