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

enum class Style { kBurst, kGlow, kSwirl, kSlash, kRise, kSparkle, kFlash };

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
