// What a menu frame drew, read back from the kit's draw log: every glyph, the hand, the
// windows and the icons get pictures of their own, so each call names what it drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MenuFixture.h"

// Stand-in picture handles; glyph slot g of the text renderer is picture kGlyph + g.
constexpr int kGlyph = 0x7000, kHand = 0x6000, kWindow = 0x6100, kIcon = 0x6200;

inline std::vector<GlyphCode> Codes(const char* sjis) {
  GlyphCode buffer[256];
  const size_t n = TextRenderer::ConvertToGlyphCodes(sjis, buffer, sizeof buffer);
  return std::vector<GlyphCode>(buffer, buffer + n);
}

// The picture a glyph code is drawn with, by the renderer's own code-to-slot rule.
inline int GlyphPicture(GlyphCode c) { return kGlyph + (c <= 228 ? c - 48 : c - 47); }
// The picture of the first glyph of a text.
inline int GlyphOf(const char* sjis) { return GlyphPicture(Codes(sjis).at(0)); }
inline bool IsGlyph(int handle) { return handle >= kGlyph && handle < kGlyph + 256; }

// Whether a stored line holds exactly the text, end mark included.
inline bool LineIs(const GlyphCode* line, const char* sjis) {
  std::vector<GlyphCode> expected = Codes(sjis);
  expected.push_back(0);
  return std::vector<GlyphCode>(line, line + expected.size()) == expected;
}

// One DrawGraph of the log with the blend and colour modulation it was drawn in.
struct Drawn {
  int x, y, handle, trans, blend, r, g, b;
};

inline std::vector<Drawn> DrawnGraphs() {
  std::vector<Drawn> out;
  for (const std::string& line : kit::DrawLog()) {
    if (line.rfind("DrawGraph ", 0) != 0) continue;
    Drawn d{};
    int param = 0;
    std::sscanf(line.c_str(), "DrawGraph %d %d %d %d | blend %d %d mod %d %d %d", &d.x, &d.y,
                &d.handle, &d.trans, &d.blend, &param, &d.r, &d.g, &d.b);
    out.push_back(d);
  }
  return out;
}

inline bool DrawnAt(int x, int y, int handle) {
  for (const Drawn& d : DrawnGraphs())
    if (d.x == x && d.y == y && d.handle == handle) return true;
  return false;
}

inline bool AnyDrawAt(int x, int y) {
  for (const Drawn& d : DrawnGraphs())
    if (d.x == x && d.y == y) return true;
  return false;
}

inline int CountDrawn(int handle) {
  int n = 0;
  for (const Drawn& d : DrawnGraphs()) n += d.handle == handle;
  return n;
}

// Whether the text was drawn from (x, y) glyph by glyph, each in the modulation (r, g, b): a
// voicing mark 2 right of and 8 above its kana, a soft space an empty cell.
inline bool DrawnText(int x, int y, const char* sjis, int r = 255, int g = 255, int b = 255) {
  const std::vector<Drawn> all = DrawnGraphs();
  auto has = [&](int px, int py, int handle) {
    for (const Drawn& d : all)
      if (d.x == px && d.y == py && d.handle == handle && d.r == r && d.g == g && d.b == b) return true;
    return false;
  };
  for (GlyphCode c : Codes(sjis)) {
    if (c == 1) {
      x += 8;
    } else if (c == 58 || c == 59) {
      if (!has(x + 2, y - 8, GlyphPicture(c))) return false;
    } else {
      if (!has(x, y, GlyphPicture(c))) return false;
      x += 8;
    }
  }
  return true;
}

// Whether a window from (x1, y1) to (x2, y2) was drawn with its background in style.
inline bool WindowDrawn(int x1, int y1, int x2, int y2, int style) {
  const std::string line = "DrawImagePart " + std::to_string(x1 + 4) + " " + std::to_string(y1 + 4) +
                           " 0 0 " + std::to_string(x2 - x1 - 8) + " " + std::to_string(y2 - y1 - 8) +
                           " " + std::to_string(kWindow + style) + " 0 ";
  for (const std::string& l : kit::DrawLog())
    if (l.rfind(line, 0) == 0) return true;
  return false;
}

// A hand of this frame pointing at (x, y): still, or moving from rest; and a faded one.
inline bool HandAt(int x, int y) { return DrawnAt(x - 24, y - 2, kHand); }
inline bool FadedHandAt(int x, int y) {
  for (const Drawn& d : DrawnGraphs())
    if (d.x == x - 16 && d.y == y && d.handle == kHand && d.blend == kBlendAlpha) return true;
  return false;
}
inline int HandsDrawn() { return CountDrawn(kHand); }

// The menu with the pictures above in place of the loaded ones, and the frame's draw calls
// kept in the log when asked.
class MenuDrawTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    savedFrame_ = windowFrame;
    savedHand_ = handCursor;
    windowFrame.backgrounds[0] = kWindow;
    windowFrame.backgrounds[1] = kWindow + 1;
    handCursor.image = kHand;
    for (int g = 0; g < 256; ++g) textRenderer.glyphHandles[g] = kGlyph + g;
  }
  void TearDown() override {
    kit::SetDrawLogEnabled(false);
    windowFrame = savedFrame_;
    handCursor = savedHand_;
    MenuTest::TearDown();
  }

  // One frame with its draw calls kept in the log.
  void LoggedFrame() {
    kit::ClearDrawLog();
    kit::SetDrawLogEnabled(true);
    RunFrame();
    kit::SetDrawLogEnabled(false);
  }
  // Runs the keys, one line a frame, with the draw calls of the last frame kept in the log.
  void PlayLogged(const std::string& keys) {
    Keys(keys);
    RunFrames(LineCount(keys) - 1);
    LoggedFrame();
  }
  // The bob and the fade start from rest, so a moving hand of this frame draws where a still
  // one would.
  static void HandAtRest() {
    handCursor.bobPosition = 0;
    handCursor.bobSpeed = 0;
    handCursor.counter = 0;
  }

  WindowFrame savedFrame_;
  HandCursor savedHand_;
};
