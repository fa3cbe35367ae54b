#include "demo/DemoImages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "demo/DemoCanvas.h"
#include "demo/DemoFont.h"
#include "demo/DemoPictures.h"
#include "encoders/BmpWriter.h"
#include "encoders/PngWriter.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// The frame's cross-section from the outside in; symmetric, because one strip serves both
// the top and the bottom edge (and one the left and the right).
constexpr uint32_t kFrameLines[5] = {0x202038, 0xE8ECF8, 0x8090C8, 0xE8ECF8, 0x202038};
constexpr int kFrameThickness = 5;
constexpr int kCornerRadius = 6;

// Depth of a pixel of the top-left corner below the frame's outer edge: -1 outside the
// rounded corner, 0-4 on the frame's lines, 5 or more inside (left to the background).
int CornerDepth(int x, int y) {
  if (x >= kCornerRadius || y >= kCornerRadius) return std::min(x, y);
  const double d =
      kCornerRadius - std::hypot(x + 0.5 - kCornerRadius, y + 0.5 - kCornerRadius);
  return d < 0 ? -1 : static_cast<int>(d);
}

bool WriteBmp(const fs::path& path, const Pixmap& p, std::string& error) {
  return WriteBytes(path, encoders::EncodeBmp(p, 24, false), error);
}

bool WritePng(const fs::path& path, const Pixmap& p, std::string& error) {
  encoders::PngOptions options;
  options.color = p.hasAlpha ? encoders::PngColor::kRgba : encoders::PngColor::kRgb;
  return WriteBytes(path, encoders::EncodePng(p, options), error);
}

}  // namespace

Pixmap FrameCorners() {
  Pixmap p = Blank(16, 16);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int d = CornerDepth(x, y);
      if (d < 0 || d >= kFrameThickness) continue;
      const uint32_t c = Rgb(kFrameLines[d]);
      p.At(x, y) = c;
      p.At(15 - x, y) = c;
      p.At(x, 15 - y) = c;
      p.At(15 - x, 15 - y) = c;
    }
  return p;
}

Pixmap FrameEdge(bool horizontal) {
  Pixmap p = horizontal ? Blank(320, kFrameThickness) : Blank(kFrameThickness, 240);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.At(x, y) = Rgb(kFrameLines[horizontal ? y : x]);
  return p;
}

Pixmap FrameBackground(int style) {
  // The boxes show only the picture's top-left part, so the gradient is kept short enough
  // to be seen in a two-line notice.
  const uint32_t top = style == 0 ? 0x2A3C98 : 0x4660C8;
  const uint32_t bottom = style == 0 ? 0x0C1450 : 0x1C2C80;
  Pixmap p = Blank(320, 240);
  for (int y = 0; y < p.height; ++y) {
    const uint32_t row = Mix(top, bottom, y / 80.0);
    for (int x = 0; x < p.width; ++x) p.At(x, y) = row;
  }
  return p;
}

Pixmap HandIcon() {
  Pixmap p = Blank(16, 16);
  DrawArt(p, 0, 0,
          {
              "................",
              "................",
              "................",
              "....######......",
              "...#wwwwww#####.",
              "###wwwwwwwwwwww#",
              "#ccwwwwwwwwwwww#",
              "#ccwwwwww######.",
              "#ccwwwwwww#.....",
              "#ccwwwww###.....",
              "#ccwwwwwww#.....",
              "#ccwwwww###.....",
              "#ccwwwwww#......",
              "###ssssss#......",
              "...#######......",
              "................",
          },
          {{'#', 0x282838}, {'w', 0xF8F8F0}, {'s', 0xB8B8D0}, {'c', 0x3C64D0}});
  return p;
}

Pixmap WipeMask(int k) {
  // Diamonds on a 16-pixel grid that grow from one step to the next, a little ahead in the
  // top-left corner so the wipe also sweeps across the screen. The size grows as k falls
  // for every pixel alike, which keeps each mask's clear area inside the next one's.
  constexpr int kCell = 16;
  Pixmap p = Blank(320, 240);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double dx = std::abs(x % kCell + 0.5 - kCell / 2.0);
      const double dy = std::abs(y % kCell + 0.5 - kCell / 2.0);
      const double sweep = 1.0 - (x / 319.0 + y / 239.0) / 2.0;
      const double size = 1.6 * (10 - k) + 2.0 * sweep - 1.0;
      p.At(x, y) = dx + dy < size ? Rgb(0x000000) : Rgb(0xFFFFFF);
    }
  return p;
}

Pixmap Badge() {
  // A dark plate with a light rim and stripes; its black corners stay transparent.
  Pixmap p = Blank(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool corner = (x < 2 || x > 61) && (y < 2 || y > 29);
      const bool edge = x == 0 || y == 0 || x == 63 || y == 31;
      const bool stripe = (x + y) % 8 < 2 && y > 4 && y < 27 && x > 4 && x < 59;
      uint32_t c = 0x202840;
      if (edge) c = 0xC0C8E0;
      if (stripe) c = 0x6070A0;
      if (corner) c = 0;
      p.At(x, y) = Rgb(c);
    }
  return p;
}

Pixmap IdCards() {
  // Seven cards of 6 x 8 side by side: a light rim round a colour of each card's own.
  static constexpr uint32_t kCardColours[7] = {0xD04040, 0xE09030, 0xD0D040, 0x40B050,
                                               0x4080D0, 0x6050C0, 0xC060C0};
  Pixmap p = Blank(42, 8);
  for (int card = 0; card < 7; ++card)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool rim = x == 0 || y == 0 || x == 5 || y == 7;
        p.At(6 * card + x, y) = Rgb(rim ? 0xE0E0E0 : kCardColours[card]);
      }
  return p;
}

bool WriteDemoImages(const fs::path& dataDir, std::string& error) {
  Pixmap font;
  if (!RenderFontSheet(kDefaultFontFile, font, error)) return false;

  const fs::path system = dataDir / "system";
  const fs::path img = dataDir / "img";
  const fs::path ci = img / "ci";
  bool ok = WriteBmp(system / "letter.bmp", font, error) &&
            WritePng(system / "font_01.png", font, error) &&
            WriteBmp(system / "wakuwaku7.bmp", FrameCorners(), error) &&
            WriteBmp(system / "wakuyoko.bmp", FrameEdge(true), error) &&
            WriteBmp(system / "wakutate.bmp", FrameEdge(false), error) &&
            WriteBmp(system / "wna.bmp", FrameBackground(0), error) &&
            WriteBmp(system / "wac.bmp", FrameBackground(1), error) &&
            WriteBmp(system / "handicon.bmp", HandIcon(), error) &&
            WritePng(system / "idcard.png", IdCards(), error) &&
            WritePng(img / "bustupall.png", Portraits(), error) &&
            WritePng(ci / "catch.png", CatchPicture(font), error) &&
            WritePng(img / "copyright.png", Badge(), error);
  for (int k = 0; ok && k < 10; ++k)
    ok = WritePng(ci / ("sc" + std::to_string(k) + ".png"), WipeMask(k), error);
  return ok;
}

}  // namespace demo
