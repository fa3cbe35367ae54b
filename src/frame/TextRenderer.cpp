/*
 * Draws and builds all game text in glyph codes. Shift-JIS input is first cut at a character
 * boundary and converted into a local buffer. It is then either drawn by DrawGlyphCodes, which
 * handles wrapping, voicing marks and indentation, or appended to the compose buffer. Numbers skip
 * conversion because their ASCII digits already equal the digit glyph codes 48-57. Every append
 * keeps compose ended by code 0, which strlen relies on.
 */
#include "frame/TextRenderer.h"

#include <cstdio>
#include <cstring>

#include "platform/Kit.h"

namespace {

// Cuts a Shift-JIS text to at most kTextBytes bytes without splitting a character.
size_t CutAtCharacter(const char* sjis, size_t limit) {
  size_t i = 0;
  while (sjis[i] != '\0') {
    const auto c = static_cast<unsigned char>(sjis[i]);
    // A lead byte directly before the end mark counts as one byte. With limit 255, 254 ASCII bytes
    // and then a two-byte character give 254.
    const size_t len = (c >= 0x80 && sjis[i + 1] != '\0') ? 2 : 1;
    if (i + len > limit) break;
    i += len;
  }
  return i;
}

// Whether a code may hang one glyph past the line width.
bool Hangs(GlyphCode c) { return c == 60 || c == 61 || c == 69 || c == 70; }

}  // namespace

TextRenderer::~TextRenderer() = default;

int32_t TextRenderer::LoadFont(int index) {
  // The settings may name any number; only sheets 0-9 exist.
  if (index < 0 || index > 9) index = 0;
  fontIndex = index;
  char path[32];
  if (index == 0) std::snprintf(path, sizeof(path), "system\\letter.bmp");
  else std::snprintf(path, sizeof(path), "system\\font_%02d.png", index);
  int32_t result = LoadImageTilesSoftware(path, 208, 26, 8, 8, 8, glyphHandles, 1);
  if (result == -1 && index > 0)
    result = LoadImageTilesSoftware("system\\letter.bmp", 208, 26, 8, 8, 8, glyphHandles, 1);
  // Only 208 glyphs are loaded, so handles 208-255 are marked unusable.
  for (int g = 208; g < 256; ++g) glyphHandles[g] = -1;
  return result;
}

void TextRenderer::DrawGlyphCodes(int x, int y, int lineWidth, int maxLines, const GlyphCode* codes) {
  if (!codes) return;
  const int startX = x;
  int n = 0, lines = 0;
  int indent = 0;
  for (size_t i = 0; codes[i] != 0; ++i) {
    const GlyphCode c = codes[i];
    if (c < 48) {
      // Code 5 pushes n past any hanging allowance, so the check below always breaks the line.
      if (c == 5) {
        n = lineWidth + 5;
      } else if (c == 1 && n != 0 && !(n == 1 && indent)) {
        x += 8;
        ++n;
      }
    } else {
      // Codes above 228 shift down one more, so slot 181 is never used: 228 takes 180 and 229
      // takes 182.
      const int handle = glyphHandles[c <= 228 ? c - 48 : c - 47];
      // Marks 58 and 59 precede their kana, and codes 242 and 243 likewise don't advance x, so
      // they land above the following glyph.
      if (c == 58 || c == 59) {
        DrawGraph(x + 2, y - 8, handle, 1);
      } else if (c == 242 || c == 243) {
        DrawGraph(x, y - 8, handle, 1);
      } else {
        DrawGraph(x, y, handle, 1);
        x += 8;
        ++n;
        if (c == 66) indent = 1;
      }
    }
    // With width 50, the 51st glyph makes n 51. If the next code is a comma or stop, the break
    // waits one glyph.
    if (n > lineWidth && !(Hangs(codes[i + 1]) && n <= lineWidth + 1)) {
      y += 16;
      n = indent;
      x = startX + 8 * indent;
      if (++lines >= maxLines) return;
    }
  }
}

void TextRenderer::DrawText(int x, int y, const char* sjis) {
  GlyphCode buffer[256];
  char source[kTextBytes + 1];
  const size_t len = sjis ? CutAtCharacter(sjis, kTextBytes) : 0;
  if (len) std::memcpy(source, sjis, len);
  source[len] = '\0';
  ConvertToGlyphCodes(source, buffer, sizeof(buffer));
  DrawGlyphCodes(x, y, 50, 999, buffer);
}

int32_t TextRenderer::DrawNumber(int x, int y, int32_t n) {
  char text[16];
  std::snprintf(text, sizeof(text), "%d", n);
  DrawText(x, y, text);
  if (n < 0) return x + 8;
  int digits = 1;
  for (int32_t v = n; v >= 10; v /= 10) ++digits;
  return x + 8 * digits;
}

void TextRenderer::DrawNumberClamped(int x, int y, int32_t value, int32_t width, int32_t max,
                                     int32_t min, bool zeroFill) {
  int32_t shown = value;
  // Min is tested first, so it wins when min exceeds max.
  if (value < min) shown = min;
  else if (max > 0 && value > max) shown = max;
  char digits[16];
  // Digits start at index 1, leaving index 0 for the optional leading zero.
  int length = std::snprintf(digits + 1, sizeof(digits) - 1, "%d", shown);
  const char* text = digits + 1;
  int start = x;
  if (width > 0) {
    int64_t room = int64_t{width} - length;
    if (room > 0 && zeroFill) {
      digits[0] = '0';
      text = digits;
      --room;
    }
    // Width 3, value 7, zeroFill gives "07", room 1, start x + 8. A number wider than width starts
    // left of x.
    start = static_cast<int>(int64_t{x} + 8 * room);
  }
  // A minus sign (45) is below 48 and is not drawn.
  DrawGlyphCodes(start, y, 50, 1, reinterpret_cast<const GlyphCode*>(text));
}

void TextRenderer::ClearCompose() { std::memset(compose, 0, sizeof(compose)); }

void TextRenderer::AppendCodes(const GlyphCode* codes, size_t n) {
  size_t at = std::strlen(reinterpret_cast<const char*>(compose));
  // Appends stop at the buffer's capacity instead of running past it.
  for (size_t i = 0; i < n && codes[i] != 0 && at < kComposeSize - 1; ++i) compose[at++] = codes[i];
  compose[at] = 0;
}

void TextRenderer::AppendText(const char* sjis) {
  GlyphCode buffer[256];
  char source[kTextBytes + 1];
  const size_t len = sjis ? CutAtCharacter(sjis, kTextBytes) : 0;
  if (len) std::memcpy(source, sjis, len);
  source[len] = '\0';
  // Converting into no more than the room left keeps a voiced kana from losing its code.
  const size_t room = kComposeSize - 1 - std::strlen(reinterpret_cast<const char*>(compose));
  const size_t n = ConvertToGlyphCodes(source, buffer, room + 1 < sizeof(buffer) ? room + 1 : sizeof(buffer));
  AppendCodes(buffer, n);
}

void TextRenderer::AppendGlyphCodes(const GlyphCode* codes) {
  if (codes) AppendCodes(codes, kComposeSize);
}

void TextRenderer::AppendNumber(int32_t n) {
  char text[16];
  const int len = std::snprintf(text, sizeof(text), "%d", n);
  AppendCodes(reinterpret_cast<const GlyphCode*>(text), static_cast<size_t>(len));
}

int32_t TextRenderer::CopyComposed(GlyphCode* out, size_t outSize) const {
  if (!out || outSize == 0) return 0;
  size_t n = 0;
  while (n + 1 < outSize && n < kComposeSize - 1 && compose[n] != 0) {
    out[n] = compose[n];
    ++n;
  }
  out[n] = 0;
  // The count includes the end mark, so an empty buffer returns 1.
  return static_cast<int32_t>(n + 1);
}
