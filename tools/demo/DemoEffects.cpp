#include "demo/DemoEffects.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "demo/DemoCanvas.h"
#include "demo/DemoTables.h"
#include "encoders/DefinitionListWriter.h"
#include "encoders/PngWriter.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr int kAnimationInt = 20;  // the item row's slot animation
constexpr int32_t kEffects = 512;

// Animations whose sheets are not the one of their own number.
struct AnimationSheetList {
  int32_t animation;
  std::vector<int32_t> sheets;
};
const std::vector<AnimationSheetList>& SheetExceptions() {
  static const std::vector<AnimationSheetList> kList = {
      {0, {}},          {4, {2, 4}},      {26, {24}},       {27, {26, 27}},
      {30, {30, 31}},   {31, {22}},       {35, {35, 36}},   {36, {}},
      {38, {}},         {48, {47}},       {50, {11, 50}},   {52, {52, 53}},
      {53, {52, 53}},   {56, {56, 57}},   {57, {}},         {61, {11}},
      {63, {61, 63}},
  };
  return kList;
}

// Animations the battle starts itself: the absorbing (10), the extra hit's burst (11), the
// burst of returned damage (12) and the draining (47); and the sheets it draws outside any
// animation: the charge glow (13) and the screen flash (50).
constexpr int32_t kBattleAnimations[] = {10, 11, 12, 47};
constexpr int32_t kBattleSheets[] = {13, 50};

// Frames the scripts reach on a sheet; 8 for the rest.
int FramesOf(int32_t effect) {
  switch (effect) {
    case 17: case 52: case 53: return 16;
    case 56: case 57: return 10;
    case 35: return 6;
    case 30: return 4;
    case 58: return 2;
    case 50: case 59: return 1;
    default: return 8;
  }
}

// Frames in rows of at most four, so the game's cutting by rows is used as it is meant.
int RowsOf(int frames) {
  if (frames <= 4) return 1;
  return frames % 4 == 0 ? frames / 4 : 2;
}

enum class Style {
  kBurst, kGlow, kSwirl, kSlash, kRise, kSparkle, kFlash,
  kMote, kShard, kEmber, kStarSpark, kBubble, kDust, kRock, kBall, kGust, kCloud, kWave,
};

struct Look {
  int32_t effect;
  Style style;
  uint32_t colour;
  int size;  // cell width and height
  const char* word;
};
// The demo's own effects; any other number an item row may name is drawn in a style chosen
// by its number.
constexpr Look kLooks[] = {
    {10, Style::kSwirl, 0xFFE0E0, 48, "absorb"},
    {11, Style::kBurst, 0xFFF0C0, 40, "burst"},
    {12, Style::kBurst, 0xC8E0FF, 40, "return"},
    {13, Style::kGlow, 0xFFE8A0, 64, "charge"},
    {18, Style::kGlow, 0xD0FFE0, 48, "heal"},
    {21, Style::kRise, 0xC8FFC8, 48, "rise"},
    {22, Style::kRise, 0xE0E8FF, 48, "flight"},
    {28, Style::kSparkle, 0xF0E0FF, 48, "sense"},
    {41, Style::kSlash, 0xFFFFFF, 48, "strike"},
    {47, Style::kSwirl, 0xE040A0, 48, "drain"},
    {50, Style::kFlash, 0xFFFFFF, 0, "flash"},
    // The arena's: the swirl's motes, the pieces of the yellow flashes, the two sparks of the
    // sweep and the shape, the blue drops, the dust and chips of the rising sparks, the
    // falling rock, the ball, the storm's gusts and thunderclouds, and the wave.
    {23, Style::kMote, 0xE0C0FF, 24, "mote"},
    {24, Style::kShard, 0xFFF060, 32, "shard"},
    {52, Style::kEmber, 0xFFA040, 16, "ember"},
    {53, Style::kStarSpark, 0xFFE890, 16, "spark"},
    {55, Style::kBubble, 0x80C8FF, 16, "drop"},
    {56, Style::kDust, 0xC8A070, 16, "dust"},
    {57, Style::kDust, 0x8C7058, 24, "chip"},
    {58, Style::kRock, 0xB08060, 48, "rock"},
    {59, Style::kBall, 0xF04848, 24, "ball"},
    {61, Style::kGust, 0xE8FFF0, 56, "gust"},
    {63, Style::kCloud, 0xD8E4F0, 56, "cloud"},
    {66, Style::kWave, 0x70B0FF, 64, "wave"},
};

Look LookOf(int32_t effect) {
  for (const Look& l : kLooks)
    if (l.effect == effect) return l;
  static constexpr Style kStyles[] = {Style::kBurst, Style::kSparkle, Style::kSwirl,
                                      Style::kSlash};
  static constexpr uint32_t kColours[] = {0xFFFFFF, 0xFFE0C0, 0xC0E0FF, 0xE0FFC0, 0xFFC0F0};
  return {effect, kStyles[effect % 4], kColours[effect % 5], 48, "effect"};
}

// Colour at strength t (0..1): from the look's colour dimmed towards black up to white.
uint32_t Shade(uint32_t colour, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t < 0.7 ? Mix(0x000000, colour, 0.15 + t / 0.7 * 0.85) & 0xFFFFFF
                 : Mix(colour, 0xFFFFFF, (t - 0.7) / 0.3) & 0xFFFFFF;
}

// Each style draws frame f of n into a square cell, centred.

// An expanding ring with rays and a shrinking core.
void Burst(Pixmap& c, int f, int n, uint32_t colour) {
  const double t = n > 1 ? static_cast<double>(f) / (n - 1) : 0.0;
  const double cx = c.width / 2.0, cy = c.height / 2.0, big = c.width / 2.0 - 1;
  const double r = big * (0.25 + 0.75 * t);
  const double thick = 1.5 + 2.5 * (1 - t);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (std::abs(d - r) < thick) c.At(x, y) = Rgb(Shade(colour, 0.9 - 0.6 * t));
    }
  if (t < 0.75)
    for (int k = 0; k < 8; ++k) {
      const double a = kPi / 4 * k + (f % 2) * kPi / 8;
      DrawLine(c, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45,
               cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9, 1.5,
               Shade(colour, 0.8 - 0.5 * t));
    }
  const double core = big * 0.4 * (1 - t);
  if (core > 0.5) FillEllipse(c, cx, cy, core, core, Shade(colour, 1.0));
}

// An orb that swells and shrinks once over the frames, with four sparks turning round it.
void Glow(Pixmap& c, int f, int n, uint32_t colour) {
  const double cx = c.width / 2.0, cy = c.height / 2.0, big = c.width / 2.0 - 1;
  const double radius = big * (0.5 + 0.25 * std::sin(2 * kPi * f / n));
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d < radius) c.At(x, y) = Rgb(Shade(colour, std::pow(1 - d / radius, 0.8)));
    }
  for (int k = 0; k < 4; ++k) {
    const double a = kPi / 2 * k + kPi / 8 * f;
    const double sx = cx + std::cos(a) * big * 0.85, sy = cy + std::sin(a) * big * 0.85;
    DrawLine(c, sx - 3, sy, sx + 3, sy, 1, 0xFFFFFF);
    DrawLine(c, sx, sy - 3, sx, sy + 3, 1, 0xFFFFFF);
  }
}

// Three arms of dots spiralling in, and a glow gathering in the middle.
void Swirl(Pixmap& c, int f, int n, uint32_t colour) {
  const double cx = c.width / 2.0, cy = c.height / 2.0, big = c.width / 2.0 - 3;
  const double t = static_cast<double>(f) / n;
  for (int arm = 0; arm < 3; ++arm)
    for (int j = 0; j < 6; ++j) {
      const double inward = std::fmod(t + j / 6.0, 1.0);
      const double r = big * (1 - 0.85 * inward);
      const double a = 2 * kPi / 3 * arm + 2.5 * inward;
      const double size = 1.2 + 1.8 * (1 - inward);
      FillEllipse(c, cx + std::cos(a) * r, cy + std::sin(a) * r, size, size,
                  Shade(colour, 0.4 + 0.6 * inward));
    }
  const double core = 2 + big * 0.3 * t;
  FillEllipse(c, cx, cy, core, core, Shade(colour, 0.9));
}

// Three claw marks torn across the cell from the top right, then fading.
void Slash(Pixmap& c, int f, int n, uint32_t colour) {
  const double grown = std::min(1.0, (f + 1) / 4.0);
  const double fade = f < 4 ? 1.0 : 1.0 - static_cast<double>(f - 3) / (n - 2);
  const double w = c.width, h = c.height;
  for (int k = -1; k <= 1; ++k) {
    const double x1 = w * 0.8 + 7 * k, y1 = h * 0.15 + 4 * k;
    const double x2 = x1 - (w * 0.6) * grown, y2 = y1 + (h * 0.7) * grown;
    DrawLine(c, x1, y1, x2, y2, 3.5, Shade(colour, 0.55 * fade));
    DrawLine(c, x1, y1, x2, y2, 1.2, Shade(colour, fade));
  }
}

// Chevrons and streaks of light rising through the cell.
void Rise(Pixmap& c, int f, int n, uint32_t colour) {
  const double w = c.width, h = c.height;
  for (int k = 0; k < 3; ++k) {
    const double y = h - std::fmod(f * h / n + k * h / 3.0, h);
    const double strength = 0.4 + 0.6 * (y / h);
    DrawLine(c, w / 2 - 10, y + 6, w / 2, y, 2.5, Shade(colour, strength));
    DrawLine(c, w / 2, y, w / 2 + 10, y + 6, 2.5, Shade(colour, strength));
  }
  for (int k = 0; k < 4; ++k) {
    const double x = w * (0.15 + 0.23 * k);
    const double top = std::fmod(f * 5.0 + k * 13.0, h);
    DrawLine(c, x, top, x, std::min(h - 1, top + 8), 1, Shade(colour, 0.6));
  }
}

// Four-pointed stars blinking in turn at fixed places.
void Sparkle(Pixmap& c, int f, int n, uint32_t colour) {
  static constexpr double kPlaces[6][2] = {{0.3, 0.3},  {0.7, 0.25}, {0.5, 0.55},
                                           {0.2, 0.7},  {0.8, 0.7},  {0.5, 0.15}};
  for (int k = 0; k < 6; ++k) {
    const double s = std::sin(kPi * std::fmod((f + k * 1.3) / n, 1.0));
    const double size = 1 + 6 * s;
    const double x = kPlaces[k][0] * c.width, y = kPlaces[k][1] * c.height;
    DrawLine(c, x - size, y, x + size, y, 1.2, Shade(colour, 0.5 + 0.5 * s));
    DrawLine(c, x, y - size, x, y + size, 1.2, Shade(colour, 0.5 + 0.5 * s));
    FillEllipse(c, x, y, 1 + s, 1 + s, Shade(colour, 1.0));
  }
}

// A mote of the swirl: a dot that swells and sharpens into a four-pointed glint.
void Mote(Pixmap& c, int f, int n, uint32_t colour) {
  const double t = static_cast<double>(f) / (n - 1);
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  const double arm = 3 + 8 * t;
  DrawLine(c, cx - arm, cy, cx + arm, cy, 1.5, Shade(colour, 0.5 + 0.5 * t));
  DrawLine(c, cx, cy - arm, cx, cy + arm, 1.5, Shade(colour, 0.5 + 0.5 * t));
  FillEllipse(c, cx, cy, 2 + 1.5 * t, 2 + 1.5 * t, Shade(colour, 1.0));
}

// A piece of lightning: each frame is another jagged shard, so scattered pieces differ.
void Shard(Pixmap& c, int f, int, uint32_t colour) {
  const double w = c.width, h = c.height;
  const double a = 0.8 * f;
  const double dx = std::cos(a), dy = std::sin(a);
  double x = w / 2 - dx * w * 0.4, y = h / 2 - dy * h * 0.4;
  for (int k = 1; k <= 4; ++k) {
    const double side = (k % 2 ? 1 : -1) * (3 + f % 3);
    const double nx = w / 2 + dx * w * (k / 5.0 - 0.4) - dy * side;
    const double ny = h / 2 + dy * h * (k / 5.0 - 0.4) + dx * side;
    DrawLine(c, x, y, nx, ny, 3, Shade(colour, 0.6));
    DrawLine(c, x, y, nx, ny, 1.2, 0xFFFFFF);
    x = nx;
    y = ny;
  }
}

// An ember that flares and burns down to a dim spark with a tail above it.
void Ember(Pixmap& c, int f, int n, uint32_t colour) {
  const double t = static_cast<double>(f) / (n - 1);
  const double cx = c.width / 2.0, cy = c.height / 2.0 + 2;
  const double r = 2 + 3.5 * std::sin(kPi * std::min(1.0, t * 1.6));
  DrawLine(c, cx, cy - 2 - 5 * (1 - t), cx, cy, 1.5, Shade(colour, 0.6 - 0.3 * t));
  FillEllipse(c, cx, cy, r, r, Shade(colour, 0.95 - 0.5 * t));
  FillEllipse(c, cx, cy, r / 2, r / 2, Shade(colour, 1.0 - 0.4 * t));
}

// A star-shaped spark that turns as it shrinks.
void StarSpark(Pixmap& c, int f, int n, uint32_t colour) {
  const double t = static_cast<double>(f) / (n - 1);
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  const double arm = 6.5 - 4 * t, a = 0.35 * f;
  for (int k = 0; k < 2; ++k) {
    const double b = a + k * kPi / 2;
    DrawLine(c, cx - std::cos(b) * arm, cy - std::sin(b) * arm, cx + std::cos(b) * arm,
             cy + std::sin(b) * arm, 1.2, Shade(colour, 0.9 - 0.4 * t));
  }
  FillEllipse(c, cx, cy, 1.5, 1.5, Shade(colour, 1.0 - 0.3 * t));
}

// A drop that rises, stretches and thins out.
void Bubble(Pixmap& c, int f, int n, uint32_t colour) {
  const double t = static_cast<double>(f) / (n - 1);
  const double cx = c.width / 2.0, cy = c.height - 4 - 7 * t;
  FillEllipse(c, cx, cy, 3.5 - 1.5 * t, 3.5 + 2 * t, Shade(colour, 0.9 - 0.3 * t));
  FillEllipse(c, cx - 1, cy - 1.5, 1, 1.2, 0xFFFFFF);
}

// Dust or a chip flung up: a clump that spreads and thins as it rises.
void Dust(Pixmap& c, int f, int n, uint32_t colour) {
  const double t = static_cast<double>(f) / (n - 1);
  const double cx = c.width / 2.0, cy = c.height * (0.75 - 0.4 * t);
  const double spread = c.width * (0.08 + 0.2 * t);
  for (int k = 0; k < 5; ++k) {
    const double a = 2 * kPi * k / 5 + f;
    const double r = c.width * 0.1 * (1.2 - 0.5 * t);
    FillEllipse(c, cx + std::cos(a) * spread, cy + std::sin(a) * spread * 0.6, r, r,
                Shade(colour, 0.85 - 0.35 * t));
  }
}

// The falling rock: frame 0 in flight with its trail of fire, frame 1 cracked on the ground
// in a cloud of dust.
void Rock(Pixmap& c, int f, int, uint32_t colour) {
  const double w = c.width, h = c.height;
  if (f == 0) {
    FillPolygon(c, {{w * 0.3, h * 0.45}, {w * 0.7, h * 0.45}, {w * 0.56, 0}, {w * 0.44, 0}},
                0xF08020);
    FillPolygon(c, {{w * 0.38, h * 0.5}, {w * 0.62, h * 0.5}, {w * 0.52, h * 0.1},
                    {w * 0.48, h * 0.1}}, 0xFFE060);
  } else {
    FillEllipse(c, w / 2, h * 0.82, w * 0.48, h * 0.16, 0xB8A890);
  }
  FillPolygon(c, {{w * 0.28, h * 0.62}, {w * 0.4, h * 0.44}, {w * 0.62, h * 0.42},
                  {w * 0.74, h * 0.6}, {w * 0.66, h * 0.82}, {w * 0.36, h * 0.84}},
              colour);
  FillEllipse(c, w * 0.44, h * 0.56, w * 0.06, h * 0.05, Shade(colour, 1.0));
  if (f == 1) {
    DrawLine(c, w * 0.5, h * 0.44, w * 0.46, h * 0.62, 1.2, 0x3A2A20);
    DrawLine(c, w * 0.46, h * 0.62, w * 0.56, h * 0.78, 1.2, 0x3A2A20);
  }
}

// A beach ball: white with coloured bands and a shine.
void Ball(Pixmap& c, int, int, uint32_t colour) {
  const double cx = c.width / 2.0, cy = c.height / 2.0, r = c.width / 2.0 - 1.5;
  FillEllipse(c, cx, cy, r, r, 0xF8F8F0);
  FillEllipse(c, cx, cy, r * 0.45, r, colour);
  FillEllipse(c, cx, cy, r * 0.15, r, 0x3060E0);
  FillEllipse(c, cx - r * 0.45, cy - r * 0.45, 2, 1.5, 0xFFFFFF);
}

// A gust: three curved streaks sweeping round the middle.
void Gust(Pixmap& c, int f, int n, uint32_t colour) {
  const double cx = c.width / 2.0, cy = c.height / 2.0, big = c.width / 2.0 - 3;
  const double t = static_cast<double>(f) / n;
  for (int k = 0; k < 3; ++k) {
    const double r = big * (0.45 + 0.25 * k);
    const double start = 2 * kPi * (t + k / 3.0);
    for (int s = 0; s < 6; ++s) {
      const double a1 = start + s * 0.22, a2 = a1 + 0.22;
      DrawLine(c, cx + std::cos(a1) * r, cy + std::sin(a1) * r * 0.6, cx + std::cos(a2) * r,
               cy + std::sin(a2) * r * 0.6, 4 - 0.5 * s, Shade(colour, 1.0 - 0.1 * s));
    }
  }
}

// A storm cloud that swells and throws a bolt from its belly every other frame.
void Cloud(Pixmap& c, int f, int n, uint32_t colour) {
  const double w = c.width, h = c.height;
  const double grow = 0.7 + 0.3 * std::sin(kPi * f / n);
  static constexpr double kPuffs[5][3] = {
      {0.3, 0.45, 0.2}, {0.5, 0.35, 0.25}, {0.7, 0.45, 0.2}, {0.42, 0.55, 0.2}, {0.6, 0.55, 0.2}};
  for (const auto& puff : kPuffs)
    FillEllipse(c, w * puff[0], h * puff[1], w * puff[2] * grow, h * puff[2] * grow * 0.8,
                Shade(colour, 0.55 + 0.1 * puff[1]));
  FillEllipse(c, w * 0.45, h * 0.38, w * 0.1 * grow, h * 0.06 * grow, Shade(colour, 1.0));
  if (f % 2 == 1) {
    DrawLine(c, w * 0.5, h * 0.6, w * 0.42, h * 0.78, 2, 0xFFF8A0);
    DrawLine(c, w * 0.42, h * 0.78, w * 0.54, h * 0.8, 2, 0xFFF8A0);
    DrawLine(c, w * 0.54, h * 0.8, w * 0.46, h * 0.98, 2, 0xFFF8A0);
  }
}

// One crest of a wave, its peak rocking back and forth from frame to frame, with foam on its
// lip; the water darkens to nothing below it, so the copies the wave draws side by side blend
// into one sea.
void Wave(Pixmap& c, int f, int n, uint32_t colour) {
  const double w = c.width, h = c.height;
  const double peak = 0.5 + 0.15 * std::sin(2 * kPi * f / n);
  for (int x = 0; x < c.width; ++x) {
    const double u = static_cast<double>(x) / w - peak;
    const double top = h * (0.15 + 1.2 * u * u);
    for (int y = static_cast<int>(top); y < c.height; ++y)
      c.At(x, y) = Mix(0x000000, colour, 1.0 - (y - top) / (h - top));
    FillEllipse(c, x, top, 1.5, 1.5, 0xF0F8FF);
  }
}

// The screen flash: drawn over the whole screen at falling alpha, so every pixel is lit:
// white in the middle, pale blue at the edges, with faint rays.
Pixmap Flash() {
  Pixmap p = Blank(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const double dx = x + 0.5 - 160, dy = y + 0.5 - 120;
      const double d = std::hypot(dx, dy) / 200.0;
      const double ray = 0.08 * std::cos(12 * std::atan2(dy, dx));
      p.At(x, y) = Mix(0xFFFFFF, 0x98B4F0, std::clamp(d + ray * d, 0.0, 1.0));
    }
  return p;
}

void DrawFrame(Pixmap& cell, Style style, int f, int n, uint32_t colour) {
  switch (style) {
    case Style::kBurst: Burst(cell, f, n, colour); break;
    case Style::kGlow: Glow(cell, f, n, colour); break;
    case Style::kSwirl: Swirl(cell, f, n, colour); break;
    case Style::kSlash: Slash(cell, f, n, colour); break;
    case Style::kRise: Rise(cell, f, n, colour); break;
    case Style::kSparkle: Sparkle(cell, f, n, colour); break;
    case Style::kFlash: break;
    case Style::kMote: Mote(cell, f, n, colour); break;
    case Style::kShard: Shard(cell, f, n, colour); break;
    case Style::kEmber: Ember(cell, f, n, colour); break;
    case Style::kStarSpark: StarSpark(cell, f, n, colour); break;
    case Style::kBubble: Bubble(cell, f, n, colour); break;
    case Style::kDust: Dust(cell, f, n, colour); break;
    case Style::kRock: Rock(cell, f, n, colour); break;
    case Style::kBall: Ball(cell, f, n, colour); break;
    case Style::kGust: Gust(cell, f, n, colour); break;
    case Style::kCloud: Cloud(cell, f, n, colour); break;
    case Style::kWave: Wave(cell, f, n, colour); break;
  }
}

std::string FileName(int32_t effect) {
  std::string digits = std::to_string(effect);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return "fx" + digits + ".png";
}

}  // namespace

std::vector<int32_t> AnimationSheets(int32_t animation) {
  for (const AnimationSheetList& e : SheetExceptions())
    if (e.animation == animation) return e.sheets;
  if (animation < 0 || animation >= kEffects) return {};
  return {animation};
}

std::vector<int32_t> DemoEffectNumbers() {
  std::set<int32_t> effects(std::begin(kBattleSheets), std::end(kBattleSheets));
  std::vector<int32_t> animations(std::begin(kBattleAnimations), std::end(kBattleAnimations));
  for (const encoders::ItemTableRow& row : DemoItems()) animations.push_back(row.ints[kAnimationInt]);
  for (int32_t a : animations)
    for (int32_t sheet : AnimationSheets(a)) effects.insert(sheet);
  return {effects.begin(), effects.end()};
}

std::vector<DemoEffectSheet> DemoEffectSheets() {
  std::vector<DemoEffectSheet> sheets;
  for (int32_t effect : DemoEffectNumbers()) {
    const Look look = LookOf(effect);
    const int frames = FramesOf(effect);
    if (look.style == Style::kFlash) {
      sheets.push_back({effect, frames, 1, 320, 240, FileName(effect), look.word});
    } else {
      sheets.push_back(
          {effect, frames, RowsOf(frames), look.size, look.size, FileName(effect), look.word});
    }
  }
  return sheets;
}

Pixmap DemoEffectSheetPicture(int32_t effect) {
  for (const DemoEffectSheet& s : DemoEffectSheets()) {
    if (s.effect != effect) continue;
    const Look look = LookOf(effect);
    if (look.style == Style::kFlash) return Flash();
    const int columns = s.frames / s.rows;
    Pixmap sheet = Blank(columns * s.cellWidth, s.rows * s.cellHeight);
    for (int f = 0; f < s.frames; ++f) {
      Pixmap cell = Blank(s.cellWidth, s.cellHeight);
      DrawFrame(cell, look.style, f, s.frames, look.colour);
      Blit(sheet, cell, f % columns * s.cellWidth, f / columns * s.cellHeight);
    }
    return sheet;
  }
  return Pixmap();
}

std::string DemoEffectListText() {
  std::vector<encoders::EffectListRow> rows;
  for (const DemoEffectSheet& s : DemoEffectSheets())
    rows.push_back({s.effect, s.frames, s.rows, s.cellWidth, s.cellHeight, s.name, s.word});
  std::string text;
  if (!encoders::EffectListText(
          rows, "こうか: ばんごう コマすう だんすう はば たかさ ファイル メモ", text))
    return {};
  return text;
}

bool WriteDemoEffects(const fs::path& dataDir, std::string& error) {
  const std::string text = DemoEffectListText();
  if (text.empty()) {
    error = "the effect list cannot be read back as written";
    return false;
  }
  for (const DemoEffectSheet& s : DemoEffectSheets())
    if (!WriteBytes(dataDir / "img" / "effect" / s.name,
                    encoders::EncodePng(DemoEffectSheetPicture(s.effect)), error))
      return false;
  return WriteBytes(dataDir / "system" / "effect.txt", encoders::EncodeDefinitionList(text),
                    error);
}

}  // namespace demo
