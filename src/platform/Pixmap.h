// A picture in memory: 32-bit pixels 0xAARRGGBB, rows top to bottom, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Pixmap {
  int width = 0;
  int height = 0;
  // Whether the alpha bytes carry transparency; without it every pixel counts as opaque.
  bool hasAlpha = false;
  std::vector<uint32_t> pixels;

  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u);
  }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
