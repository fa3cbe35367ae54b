#include "frame/TextRenderer.h"

TextRenderer::~TextRenderer() = default;

void TextRenderer::DrawText(int x, int y, const char* text) {
  (void)x;
  (void)y;
  (void)text;
}

int TextRenderer::LoadFont(int index) {
  // The settings may name any number; only sheets 0-9 exist.
  if (index < 0 || index > 9) index = 0;
  fontIndex = index;
  return 0;
}
