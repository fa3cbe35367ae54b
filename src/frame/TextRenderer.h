// Draws glyph-code text with the bitmap font.
#pragma once

#include <cstdint>

class TextRenderer {
 public:
  virtual ~TextRenderer();
  int LoadFont(int index);
  void DrawText(int x, int y, const char* text);

  int fontIndex = 0;
};
