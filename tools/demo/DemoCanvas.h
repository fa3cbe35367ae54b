// Small raster helpers for the demo pictures: flat shapes on a Pixmap, sampled at pixel
// centres so every picture comes out the same on every machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/Pixmap.h"

namespace demo {

// Opaque 0xFFRRGGBB from a 0xRRGGBB colour.
constexpr uint32_t Rgb(uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }

// Linear mix of two 0xRRGGBB colours, t in 0..1, as an opaque pixel.
uint32_t Mix(uint32_t a, uint32_t b, double t);

// A w x h picture filled with one 0xRRGGBB colour (opaque, no alpha channel).
Pixmap Blank(int w, int h, uint32_t rgb = 0);

void FillRect(Pixmap& p, int x, int y, int w, int h, uint32_t rgb);
void FillEllipse(Pixmap& p, double cx, double cy, double rx, double ry, uint32_t rgb);
// Any simple polygon, even-odd rule.
void FillPolygon(Pixmap& p, std::initializer_list<std::pair<double, double>> points,
                 uint32_t rgb);
// A stroke of the given width between two points, round ends.
void DrawLine(Pixmap& p, double x1, double y1, double x2, double y2, double width,
              uint32_t rgb);

// Pixel art: one string per row; each character is looked up in the palette (pairs of
// character and 0xRRGGBB colour); characters not in it leave the pixel alone.
void DrawArt(Pixmap& p, int x, int y, const std::vector<std::string>& rows,
             const std::vector<std::pair<char, uint32_t>>& palette);

// Copies src into dst with its top-left at (x, y), mirrored left to right when asked.
void Blit(Pixmap& dst, const Pixmap& src, int x, int y, bool mirror = false);

// Writes bytes to a file, creating its folder; false with a message on failure.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string& error);

}  // namespace demo
