#include "demo/DemoDriving.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "demo/DemoCanvas.h"
#include "demo/DemoField.h"
#include "demo/DemoScripts.h"
#include "encoders/PngWriter.h"
#include "platform/TextConv.h"

namespace demo {

namespace {

namespace fs = std::filesystem;
using encoders::MapFileContents;

constexpr double kPi = 3.14159265358979323846;

// ---- the car -------------------------------------------------------------------------------
//
// The car is a few boxes and four wheels in its own space (x right, y forward, z up, about a
// metre a unit), turned about z and cast by rays from a camera behind it that looks slightly
// down. The turns of the views and the scale put the wheels where the game throws the sand
// from: 17 pixels a unit, the wheels 1.7 apart across and 2.8 along.

struct Vec {
  double x, y, z;
};

constexpr double kScale = 17.0;
constexpr double kCentreX = 40.0, kCentreY = 26.4;
constexpr double kPitch = 10.0 * kPi / 180.0;
// Views 0-3 by how far the nose is turned left (view 3 straight from behind); 4-6 mirror
// 2-0.
constexpr double kViewTurn[4] = {55.0, 32.0, 15.0, 0.0};

enum Part { kBody, kCabin, kBumper, kTread, kWheelFace };

struct Box {
  Vec lo, hi;
  Part part;
};
constexpr Box kBoxes[] = {
    {{-0.9, -2.1, 0.4}, {0.9, 2.1, 0.9}, kBody},
    {{-0.76, -1.1, 0.9}, {0.76, 0.7, 1.38}, kCabin},
    {{-0.93, -2.2, 0.36}, {0.93, -2.05, 0.5}, kBumper},
};

constexpr double kWheelRadius = 0.36;
struct Wheel {
  double x0, x1, y;
};
constexpr Wheel kWheels[] = {
    {-1.04, -0.68, 1.4}, {0.68, 1.04, 1.4}, {-1.04, -0.68, -1.4}, {0.68, 1.04, -1.4}};

struct Hit {
  double t = 1e30;
  Part part = kBody;
  Vec n{}, p{};
  double wheelY = 0;  // the axle of a wheel hit
  bool any = false;
};

void HitBox(const Box& b, const Vec& o, const Vec& d, Hit& hit) {
  const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
  const double lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
  double tNear = -1e30, tFar = 1e30, sign = 0;
  int axis = -1;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(ds[a]) < 1e-12) {
      if (os[a] < lo[a] || os[a] > hi[a]) return;
      continue;
    }
    double t1 = (lo[a] - os[a]) / ds[a], t2 = (hi[a] - os[a]) / ds[a];
    double s = -1;  // entering through the low face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tNear) {
      tNear = t1;
      axis = a;
      sign = s;
    }
    tFar = std::min(tFar, t2);
  }
  if (axis < 0 || tNear > tFar || tNear < 0 || tNear >= hit.t) return;
  hit.t = tNear;
  hit.part = b.part;
  hit.n = {axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
  hit.p = {o.x + d.x * tNear, o.y + d.y * tNear, o.z + d.z * tNear};
  hit.any = true;
}

void HitWheel(const Wheel& w, const Vec& o, const Vec& d, Hit& hit) {
  const double oy = o.y - w.y, oz = o.z - kWheelRadius;
  // The tread: the cylinder about the axle.
  const double a = d.y * d.y + d.z * d.z, b = 2 * (oy * d.y + oz * d.z),
               c = oy * oy + oz * oz - kWheelRadius * kWheelRadius;
  const double disc = b * b - 4 * a * c;
  if (a > 1e-12 && disc >= 0) {
    const double t = (-b - std::sqrt(disc)) / (2 * a);
    const double x = o.x + d.x * t;
    if (t >= 0 && t < hit.t && x >= w.x0 && x <= w.x1) {
      hit.t = t;
      hit.part = kTread;
      hit.p = {x, o.y + d.y * t, o.z + d.z * t};
      hit.n = {0, (oy + d.y * t) / kWheelRadius, (oz + d.z * t) / kWheelRadius};
      hit.wheelY = w.y;
      hit.any = true;
    }
  }
  // The two faces.
  if (std::abs(d.x) < 1e-12) return;
  for (const double face : {w.x0, w.x1}) {
    const double t = (face - o.x) / d.x;
    if (t < 0 || t >= hit.t) continue;
    const double y = oy + d.y * t, z = oz + d.z * t;
    if (y * y + z * z > kWheelRadius * kWheelRadius) continue;
    hit.t = t;
    hit.part = kWheelFace;
    hit.p = {face, o.y + d.y * t, o.z + d.z * t};
    hit.n = {face == w.x0 ? -1.0 : 1.0, 0, 0};
    hit.wheelY = w.y;
    hit.any = true;
  }
}

uint32_t Scaled(uint32_t rgb, double k) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double v = ((rgb >> shift) & 0xFF) * k;
    out |= static_cast<uint32_t>(std::clamp(std::lround(v), 1L, 255L)) << shift;
  }
  return out;
}

constexpr uint32_t kPaint = 0xC83228, kGlass = 0x34486C, kTrim = 0x6C6C74, kPlate = 0xE0E0D0;
constexpr uint32_t kTyre = 0x262626, kTreadBlock = 0x3A3A3A, kRim = 0xA8A8B0, kSpoke = 0x505058;
constexpr uint32_t kLampOff = 0x8A1C16, kLampOn = 0xFF3A24, kLampCore = 0xFFC8A8;

// The tail lamps on the body's back, in its x and z.
bool OnTailLamp(const Hit& h) {
  const double ax = std::abs(h.p.x);
  return h.part == kBody && h.n.y < -0.5 && ax >= 0.5 && ax <= 0.86 && h.p.z >= 0.66 &&
         h.p.z <= 0.82;
}

// The colour of a hit before lighting; each phase (0-2) turns the wheels on by a third of a
// pair of tread blocks.
uint32_t Material(const Hit& h, int phase) {
  switch (h.part) {
    case kBody:
      if (OnTailLamp(h)) return kLampOff;
      if (h.n.y < -0.5 && std::abs(h.p.x) < 0.25 && h.p.z >= 0.52 && h.p.z <= 0.64) return kPlate;
      return kPaint;
    case kCabin: {
      if (h.n.z > 0.5) return kPaint;  // the roof
      const bool side = std::abs(h.n.x) > 0.5;
      const double across = side ? h.p.y : std::abs(h.p.x);
      const bool pane = h.p.z >= 0.96 && h.p.z <= 1.32 &&
                        (side ? across >= -1.02 && across <= 0.62 && std::abs(across + 0.2) > 0.06
                              : across <= 0.66);
      return pane ? kGlass : kPaint;
    }
    case kBumper:
      return kTrim;
    case kTread: {
      // Rolling forward the back of the tyre moves up: the pattern at angle a shows what
      // stood at a + phase steps.
      const double a = std::atan2(h.p.z - kWheelRadius, h.p.y - h.wheelY);
      const double blocks = (a + phase * (2 * kPi / 16) * 2 / 3) / (2 * kPi) * 16;
      return static_cast<int>(std::floor(blocks)) % 2 ? kTreadBlock : kTyre;
    }
    case kWheelFace: {
      const double dy = h.p.y - h.wheelY, dz = h.p.z - kWheelRadius;
      const double r = std::sqrt(dy * dy + dz * dz);
      if (h.n.x * h.p.x < 0 || r > 0.23) return kTyre;  // the inner face, the sidewall
      const double a = std::atan2(dz, dy) + phase * (2 * kPi / 9);
      const bool gap = r > 0.07 && static_cast<int>(std::floor(a / (2 * kPi) * 6 + 6)) % 2;
      return gap ? kSpoke : kRim;
    }
  }
  return kPaint;
}

// One view's cell: wheel phase 0-2, or the brake lights alone (phase 3).
void DrawCarCell(Pixmap& sheet, int view, int row) {
  const double turn = kViewTurn[view] * kPi / 180.0;
  const double c = std::cos(turn), s = std::sin(turn);
  const Vec forward = {0, std::cos(kPitch), -std::sin(kPitch)};
  const Vec up = {0, std::sin(kPitch), std::cos(kPitch)};
  // Light from above, behind and to the left of the camera.
  const Vec light = {-0.35, -0.75, 0.56};
  for (int py = 0; py < kCarCellH; ++py)
    for (int px = 0; px < kCarCellW; ++px) {
      const double right = (px + 0.5 - kCentreX) / kScale, high = (kCentreY - py - 0.5) / kScale;
      // In the camera's space, then turned back into the car's.
      const Vec ov = {right, up.y * high - forward.y * 20, up.z * high - forward.z * 20};
      const Vec o = {ov.x * c + ov.y * s, -ov.x * s + ov.y * c, ov.z};
      const Vec d = {forward.y * s, forward.y * c, forward.z};
      Hit hit;
      for (const Box& b : kBoxes) HitBox(b, o, d, hit);
      for (const Wheel& w : kWheels) HitWheel(w, o, d, hit);
      if (!hit.any) continue;
      uint32_t rgb;
      if (row == 3) {
        if (!OnTailLamp(hit)) continue;
        const bool core =
            std::abs(std::abs(hit.p.x) - 0.68) < 0.1 && std::abs(hit.p.z - 0.74) < 0.04;
        rgb = core ? kLampCore : kLampOn;
      } else {
        const Vec n = {hit.n.x * c - hit.n.y * s, hit.n.x * s + hit.n.y * c, hit.n.z};
        const double lit = n.x * light.x + n.y * light.y + n.z * light.z;
        rgb = Scaled(Material(hit, row), 0.5 + 0.5 * std::max(0.0, lit));
      }
      sheet.At(view * kCarCellW + px, row * kCarCellH + py) = Rgb(rgb);
    }
}

// ---- lettering -----------------------------------------------------------------------------

using Glyph = std::vector<std::string>;

const Glyph& BigLetter(char ch) {
  static const std::array<std::pair<char, Glyph>, 8> kLetters = {{
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
      {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
      {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
  }};
  for (const auto& [c, g] : kLetters)
    if (c == ch) return g;
  return kLetters[0].second;
}

// Big letters with one column between them.
void Letter(Pixmap& p, int x, int y, const std::string& word, uint32_t rgb) {
  for (const char ch : word) {
    const Glyph& g = BigLetter(ch);
    DrawArt(p, x, y, g, {{'#', rgb}});
    x += static_cast<int>(g[0].size()) + 1;
  }
}

// "km/h" in glyphs of five rows.
void SmallText(Pixmap& p, int x, int y, uint32_t rgb) {
  const Glyph kGlyphs[4] = {
      {"#..", "#.#", "##.", "#.#", "#.#"},
      {".....", "##.#.", "#.#.#", "#.#.#", "#.#.#"},
      {"..#", "..#", ".#.", "#..", "#.."},
      {"#..", "#..", "##.", "#.#", "#.#"},
  };
  for (const Glyph& g : kGlyphs) {
    DrawArt(p, x, y, g, {{'#', rgb}});
    x += static_cast<int>(g[0].size()) + 1;
  }
}

// ---- the track -----------------------------------------------------------------------------

constexpr int kOuterChamfer = 8;   // cells cut off each outer corner
constexpr int kInnerChamfer = 5;   // and off each corner of the infield
constexpr int kGravelReach = 8;    // the gravel traps' depth beyond an outer corner's cut
constexpr int kScenery = 6;        // trees and grass around the outer wall

int CornerDistance(int x, int y, int cx, int cy) { return std::abs(x - cx) + std::abs(y - cy); }

// Within the given chamfer of one of the rectangle's corners.
bool NearCorner(int x, int y, int x0, int y0, int x1, int y1, int reach) {
  return CornerDistance(x, y, x0, y0) < reach || CornerDistance(x, y, x1, y0) < reach ||
         CornerDistance(x, y, x0, y1) < reach || CornerDistance(x, y, x1, y1) < reach;
}

bool InInfield(int x, int y) {
  const TrackOutline& t = kDemoTrack;
  return x >= t.infieldX0 && x <= t.infieldX1 && y >= t.infieldY0 && y <= t.infieldY1 &&
         !NearCorner(x, y, t.infieldX0, t.infieldY0, t.infieldX1, t.infieldY1, kInnerChamfer);
}

bool OuterWall(int x, int y) {
  const TrackOutline& t = kDemoTrack;
  return x == t.outerX0 || x == t.outerX1 || y == t.outerY0 || y == t.outerY1 ||
         NearCorner(x, y, t.outerX0, t.outerY0, t.outerX1, t.outerY1, kOuterChamfer);
}

// ---- tile chips ----------------------------------------------------------------------------

// A small hash for speckles that look random and come out the same every time.
uint32_t Speckle(int x, int y, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(salt) * 83492791u;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// Scenery that never changes from one build to the next: a tree on about one cell in six.
bool TreeAt(int x, int y) { return Speckle(x, y, 1) % 6 == 0; }

void SpeckledChip(Pixmap& p, int chip, uint32_t base, uint32_t dark, uint32_t light, int every) {
  int x0 = 0, y0 = 0;
  ChipOrigin(chip, x0, y0);
  for (int y = 0; y < kChip; ++y)
    for (int x = 0; x < kChip; ++x) {
      const uint32_t h = Speckle(x, y, chip) % static_cast<uint32_t>(every);
      p.At(x0 + x, y0 + y) = Rgb(h == 0 ? dark : h == 1 ? light : base);
    }
}

void WritePng(const fs::path& path, const Pixmap& p, std::string& error, bool& ok) {
  if (ok) ok = WriteBytes(path, encoders::EncodePng(p), error);
}

// The timed drive's map: nothing happens on it but the drive, so its entry event is empty.
constexpr const char kTrackScript[] = R"(# The test track: the timed drive's map.
*0 entry, after every warp
)";

}  // namespace

// ---- pictures --------------------------------------------------------------------------------

Pixmap CarSheet() {
  Pixmap p = Blank(kCarCellW * kCarViews, kCarCellH * kCarRows);
  for (int row = 0; row < kCarRows; ++row) {
    for (int view = 0; view < 4; ++view) DrawCarCell(p, view, row);
    // Turned right is the mirror of turned left.
    for (int view = 4; view < kCarViews; ++view)
      for (int y = 0; y < kCarCellH; ++y)
        for (int x = 0; x < kCarCellW; ++x)
          p.At(view * kCarCellW + x, row * kCarCellH + y) =
              p.At((6 - view) * kCarCellW + kCarCellW - 1 - x, row * kCarCellH + y);
  }
  return p;
}

Pixmap SkyPanorama() {
  constexpr int kW = 640, kH = 64, kHorizon = 61;
  Pixmap p = Blank(kW, kH);
  for (int y = 0; y < kH; ++y) {
    const uint32_t c = Mix(0x2458B8, 0xB8D4EC, std::min(1.0, y / double(kHorizon)));
    for (int x = 0; x < kW; ++x) p.At(x, y) = c;
  }
  // Clouds, each drawn a panorama's width to either side too, so the two ends meet.
  const struct {
    double x, y, w, h;
  } kClouds[] = {{40, 14, 26, 5},  {96, 24, 18, 4},  {180, 10, 30, 6}, {265, 20, 22, 4},
                 {350, 12, 28, 5}, {430, 26, 16, 3}, {505, 16, 24, 5}, {600, 8, 20, 4}};
  for (const auto& cl : kClouds)
    for (const double shift : {-double(kW), 0.0, double(kW)}) {
      FillEllipse(p, cl.x + shift, cl.y + 1, cl.w, cl.h, 0xD4DCEA);
      FillEllipse(p, cl.x + shift - cl.w * 0.3, cl.y - 1, cl.w * 0.55, cl.h * 0.9, 0xF4F8FF);
      FillEllipse(p, cl.x + shift + cl.w * 0.25, cl.y - 0.5, cl.w * 0.6, cl.h * 0.8, 0xF4F8FF);
    }
  // Far mountains and near hills: sums of waves whose periods divide the width.
  for (int x = 0; x < kW; ++x) {
    const double t = 2 * kPi * x / kW;
    const double far =
        10 + 5 * std::sin(3 * t) + 3 * std::sin(7 * t + 1.3) + 1.5 * std::sin(13 * t + 0.4);
    const double nearHill = 4 + 2.5 * std::sin(5 * t + 2.1) + 1.5 * std::sin(11 * t + 0.7);
    for (int y = 0; y < kH; ++y) {
      if (y >= kHorizon - far) p.At(x, y) = Rgb(y >= kHorizon - far + 2 ? 0x6A82A4 : 0x8CA2C0);
      if (y >= kHorizon - nearHill) p.At(x, y) = Rgb(0x4A7A52);
    }
  }
  return p;
}

Pixmap HazeBand() { return Blank(320, 8, 0xE8F0F8); }

Pixmap GearPlates() {
  Pixmap p = Blank(128, 48);
  const struct {
    const char* word;
    uint32_t colour;
  } kGears[2] = {{"LOW", 0x60F0A0}, {"HIGH", 0xFFA040}};
  for (int g = 0; g < 2; ++g) {
    const int x0 = 64 * g;
    FillRect(p, x0, 0, 64, 48, 0x8090A0);
    FillRect(p, x0 + 1, 1, 62, 46, 0x202830);
    Letter(p, x0 + 4, 4, kGears[g].word, kGears[g].colour);
    // The window the speed digits are drawn into, and its unit.
    FillRect(p, x0 + 14, 14, 26, 20, 0x0C1014);
    SmallText(p, x0 + 43, 27, 0xA0A8B0);
    // A stripe in the gear's colour along the foot.
    FillRect(p, x0 + 4, 40, 56, 3, kGears[g].colour);
  }
  return p;
}

Pixmap SpeedDigits() {
  // Segments a-g as rectangles in the 7 left columns of a cell: the tens and ones are drawn
  // 7 pixels apart, so the eighth column stays empty.
  const struct {
    int x, y, w, h;
  } kSegments[7] = {{2, 1, 3, 2}, {5, 3, 2, 4}, {5, 9, 2, 4}, {2, 13, 3, 2},
                    {0, 9, 2, 4}, {0, 3, 2, 4}, {2, 7, 3, 2}};
  // Which segments each digit lights, a = bit 0.
  const uint8_t kLit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const struct {
    uint32_t on, off;
  } kColours[2] = {{0x80FFB0, 0x1C3024}, {0xFF5040, 0x3A1410}};
  Pixmap p = Blank(88, 32);
  for (int row = 0; row < 2; ++row)
    for (int cell = 0; cell < 11; ++cell) {
      const uint8_t lit = cell < 10 ? kLit[cell] : 0;  // cell 10: the blank, every segment off
      for (int s = 0; s < 7; ++s) {
        const auto& seg = kSegments[s];
        FillRect(p, cell * 8 + seg.x, row * 16 + seg.y, seg.w, seg.h,
                 (lit >> s) & 1 ? kColours[row].on : kColours[row].off);
      }
    }
  return p;
}

Pixmap TransmissionBadges() {
  Pixmap p = Blank(64, 16);
  const uint32_t kColours[2] = {0x60F0A0, 0xFFA040};
  for (int g = 0; g < 2; ++g) {
    const int x0 = 32 * g;
    FillRect(p, x0 + 3, 2, 26, 12, kColours[g]);
    FillRect(p, x0 + 4, 3, 24, 10, 0x202830);
    Letter(p, x0 + 10, 4, "AT", kColours[g]);
  }
  return p;
}

Pixmap SandGrains() {
  // Two frames a terrain: a full grain, then a sparkle of two pixels.
  const uint32_t kColours[3][2] = {
      {0xE0C488, 0xC8A464}, {0x68B848, 0x4C9030}, {0xC4C2BA, 0x94928A}};
  Pixmap p = Blank(12, 2);
  for (int type = 0; type < 3; ++type) {
    FillRect(p, type * 4, 0, 2, 2, kColours[type][0]);
    p.At(type * 4 + 2, 0) = Rgb(kColours[type][1]);
    p.At(type * 4 + 3, 1) = Rgb(kColours[type][1]);
  }
  return p;
}

// ---- the track -------------------------------------------------------------------------------

void AddTrackTileDefs(std::vector<TileDef>& rows) {
  for (const int16_t t : {kTileVerge, kTileDirt, kTileStartLine, kTileGravel}) {
    TileDef& d = rows.at(static_cast<size_t>(t));
    d = TileDef{};
    d.frameCount = 1;
    for (int16_t& c : d.chips) c = t;
  }
}

void DrawTrackChips(Pixmap& tileset) {
  SpeckledChip(tileset, kTileDirt, 0xC8A060, 0xA88044, 0xDCB878, 5);
  SpeckledChip(tileset, kTileVerge, 0x58A848, 0x3E8A34, 0x74C05E, 4);
  SpeckledChip(tileset, kTileGravel, 0xA4A29A, 0x7C7A74, 0xCCCAC2, 3);
  int x0 = 0, y0 = 0;
  ChipOrigin(kTileStartLine, x0, y0);
  for (int y = 0; y < kChip; ++y)
    for (int x = 0; x < kChip; ++x)
      tileset.At(x0 + x, y0 + y) = Rgb((x / 4 + y / 4) % 2 ? 0xF0F0F0 : 0x202020);
}

MapFileContents DemoTrack() {
  MapFileContents m;
  const TrackOutline& t = kDemoTrack;
  // Scenery round the outside, walls, then the infield: walled round by every cell that
  // touches the road, even at a corner, so that a car moving diagonally cannot slip in.
  for (int y = t.outerY0 - kScenery; y <= t.outerY1 + kScenery; ++y)
    for (int x = t.outerX0 - kScenery; x <= t.outerX1 + kScenery; ++x) {
      const bool withinWall = x >= t.outerX0 && x <= t.outerX1 && y >= t.outerY0 && y <= t.outerY1;
      if (!withinWall)
        m.Tile(0, x, y) = TreeAt(x, y) ? kTileTree : kTileGrass;
      else if (OuterWall(x, y))
        m.Tile(0, x, y) = kTileWall;
    }
  for (int y = t.infieldY0; y <= t.infieldY1; ++y)
    for (int x = t.infieldX0; x <= t.infieldX1; ++x) {
      if (!InInfield(x, y)) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) edge = edge || !InInfield(x + dx, y + dy);
      m.Tile(0, x, y) = edge ? kTileWall : TreeAt(x, y) ? kTileTree : kTileGrass;
    }
  // The road: dirt, a verge of grass two cells wide along every wall, gravel traps in the
  // outer corners and the start line across the left straight.
  for (int y = t.outerY0 + 1; y < t.outerY1; ++y)
    for (int x = t.outerX0 + 1; x < t.outerX1; ++x) {
      if (OuterWall(x, y) || InInfield(x, y)) continue;
      int16_t tile = kTileDirt;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (OuterWall(x + dx, y + dy) || InInfield(x + dx, y + dy)) tile = kTileVerge;
      if (NearCorner(x, y, t.outerX0, t.outerY0, t.outerX1, t.outerY1,
                     kOuterChamfer + kGravelReach))
        tile = kTileGravel;
      if (y == t.startLineY && x < t.infieldX0) tile = kTileStartLine;
      m.Tile(0, x, y) = tile;
    }

  m.PlaceEvent(0, kDemoTrackStartX, kDemoTrackStartY);
  m.tileDefFile = "demo.tdf";
  m.areaName = kit::Utf8ToCp932("テストコース");
  m.scriptFile = "demo59.scr";
  return m;
}

const char* DemoTrackScriptSource() { return kTrackScript; }

bool WriteDemoDriving(const fs::path& dataDir, std::string& error) {
  const fs::path car = dataDir / "img" / "car", map = dataDir / "map";
  bool ok = true;
  WritePng(car / "z2.png", CarSheet(), error, ok);
  WritePng(car / "sora2.png", SkyPanorama(), error, ok);
  WritePng(car / "siro.png", HazeBand(), error, ok);
  WritePng(car / "hi-low2.png", GearPlates(), error, ok);
  WritePng(car / "digi_num.png", SpeedDigits(), error, ok);
  WritePng(car / "atmt.png", TransmissionBadges(), error, ok);
  WritePng(car / "sand.png", SandGrains(), error, ok);
  if (!ok) return false;
  return WriteBytes(map / kDemoTrackFile, encoders::EncodeMapFile(DemoTrack()), error) &&
         WriteDemoScript(map / "demo59.scr", kTrackScript, error);
}

}  // namespace demo
