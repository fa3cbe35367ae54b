// Drawing the field: the two tile layers, the actors, the ring effect, the field effects, the
// tint, the side borders, the radar and the camera-mode indicator.
#include <algorithm>
#include <cmath>

#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

namespace {

constexpr int kDrivingTestScene = 5;

// The view: columns camX-8 .. camX+8 and rows camY-8 .. camY+9.
constexpr int kViewLeft = 8, kViewColumns = 17;
constexpr int kViewTop = 8, kViewRows = 18;
constexpr int kCellSide = 16;

constexpr int kRingBase = 600, kRingRising = 601;
constexpr double kRingIdle = -32768.0;

// Two groups per cell, drawn in this order, and two actors per group.
enum Group : int { kObjectGroup = 0, kCharacterGroup = 1, kGroups = 2 };
constexpr int kPerGroup = 2;

enum Effect : int { kLightCircle = 0, kBreak = 1, kTelepathy = 2, kRedFlash = 3 };
constexpr int kBreakFrames = 8, kTelepathyFrames = 4;

constexpr int kRadarTop = 160;

bool DrivingTestRuns() { return SceneId == kDrivingTestScene; }

// Radar points of the driving test's car: far outside any screen for a position no drive
// reaches, so the conversion to int stays defined.
int RadarPoint(double v) {
  constexpr int kFar = 1000000;
  if (v >= -kFar && v <= kFar) return static_cast<int>(v);
  return v > 0 ? kFar : -kFar;
}

// The car on the radar: a plus, and three dots spaced out along its heading at the pulse
// radius, 1.5 and 2 times it. White in a timed drive. The angle constant differs from the car
// model's in its last digits; kept as the game has it.
void DrawCarMark(int base, int r) {
  const DrivingTest& car = drivingTest;
  const uint32_t colour =
      car.timedState != 0 ? MakeScreenColor(255, 255, 255) : MakeScreenColor(196, 16, 16);
  const int cx = base + 8 + RadarPoint((car.carX - 0.5) / 4);
  const int cy = 168 + RadarPoint((car.carY - 0.5) / 4);
  for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
    DrawPixel(cx + dx, cy + dy, colour);
  const double a = (car.heading + 90) * 0.01745327777777778;
  const double ca = std::cos(a), sa = std::sin(a);
  for (const double distance : {1.0 * r, 1.5 * r, 2.0 * r})
    DrawPixel(RadarPoint(cx + distance * ca), RadarPoint(cy - distance * sa), colour);
}

// The chip image a tile definition shows now, or -1 when the data names none that exists.
int TileImage(const TileDef* defs, const int* chipImages, int t) {
  if (t < 0 || t >= kTileDefs) return -1;
  const TileDef& d = defs[t];
  const int chip = d.chips[std::clamp<int>(d.currentFrame, 0, TileDef::kFrames - 1)];
  return chip >= 0 && chip < kTileChips ? chipImages[chip] : -1;
}

}  // namespace

void FieldMap::Draw(int skipActors) {
  const int left = cameraCellX - kViewLeft, top = cameraCellY - kViewTop;
  const int originX = 16 * (left - cameraCellX) + 152 - scrollX;
  const int originY = 16 * (top - cameraCellY) + 112 - scrollY;
  // The view cells inside the map.
  const int c0 = std::max(0, -left), c1 = std::min(kViewColumns, kMapSide - left);
  const int r0 = std::max(0, -top), r1 = std::min(kViewRows, kMapSide - top);

  SetBlendMode(kBlendNone, 0);
  for (int r = r0; r < r1; ++r) {
    const int16_t* row = layers[0] + (top + r) * kMapSide;
    for (int c = c0; c < c1; ++c) {
      const int t = row[left + c];
      // A number outside the definitions shows as tile 0, as it walls as tile 0.
      const int image = t > 0 && t < kTileDefs ? TileImage(tileDefs, chipImages, t) : system0Image;
      if (image != -1) DrawGraph(originX + kCellSide * c, originY + kCellSide * r, image, 1);
    }
  }

  // Blinking follows the calls, not the frames: a field drawn twice in a frame shows a blinking
  // actor in one of the two pictures. Kept as the game has it.
  blinkPhase = -blinkPhase;

  // Per view cell and group: the highest index found, then the lowest below it.
  int slots[kViewRows][kGroups][kViewColumns][kPerGroup];
  std::fill_n(&slots[0][0][0][0], sizeof(slots) / sizeof(int), -1);
  if (!skipActors) {
    const int count = std::clamp(eventCount, 0, kActors);
    for (int i = count - 1; i >= 0; --i) {
      const FieldActor& a = actors[i];
      if (!a.active || a.hidden || a.sprite == 0) continue;
      const int c = a.cellX - left, r = a.cellY - top;
      if (c < 0 || c >= kViewColumns || r < 0 || r >= kViewRows) continue;
      if (a.blinking && blinkPhase != 1) continue;
      // Kinds beyond 1 are drawn as objects.
      const int group = (a.kind != 0 && a.sprite != kRingBase) ? kObjectGroup : kCharacterGroup;
      int* slot = slots[r][group][c];
      slot[slot[0] == -1 ? 0 : 1] = i;
    }
  }

  bool playerDrawn = false;
  int playerX = 0, playerY = 0;
  for (int r = 0; r < kViewRows && !skipActors; ++r)
    for (int group = 0; group < kGroups; ++group)
      for (int c = 0; c < kViewColumns; ++c)
        for (int k = 0; k < kPerGroup; ++k) {
          const int i = slots[r][group][c][k];
          if (i == -1) continue;
          const FieldActor& a = actors[i];
          const int blend = a.transparency == 0 ? kBlendNone : kBlendAlpha;
          const int alpha = a.transparency == 0 ? 0 : 255 - a.transparency;
          SetBlendMode(blend, alpha);
          const int x = originX + kCellSide * c + a.offsetX;
          int y = originY + kCellSide * r + a.offsetY - 16;
          if (i == 0) {
            if (jumpDistance > 0) y = static_cast<int>(y + jumpHeight);
            playerDrawn = true;
            playerX = x;
            playerY = y;
          }
          if (a.sprite == kRingBase) {
            DrawRings(x, y, 0);
            SetBlendMode(blend, alpha);
          }
          if (a.kind == 0) {
            const int sprite = a.sprite, d = a.direction, f = a.walkFrame;
            if (sprite >= 0 && sprite < kCharacters && d >= 0 && d < 4 && f < 4)
              DrawGraph(x, y, chipImages[kTileChips + sprite * 16 + d * 4 + f], 1);
          } else if (a.sprite < kRingBase) {
            // Ring objects and tile numbers beyond the definitions draw nothing themselves.
            const int image = TileImage(tileDefs, chipImages, a.sprite);
            if (image != -1) DrawGraph(x, y + 16, image, 1);
          }
          if (a.sprite == kRingRising) DrawRings(x, y - 16, 1);
        }

  SetBlendMode(kBlendNone, 0);
  for (int r = r0; r < r1; ++r) {
    const int16_t* row = layers[1] + (top + r) * kMapSide;
    for (int c = c0; c < c1; ++c) {
      const int16_t t = row[left + c];
      const int image = t != 0 ? TileImage(tileDefs, chipImages, t) : -1;
      if (image != -1) DrawGraph(originX + kCellSide * c, originY + kCellSide * r, image, 1);
    }
  }

  SetColorModulation(255, 255, 255);
  const auto effectX = [&](int n, int at) {
    return 16 * (effectCells[n][0] - cameraCellX) + at - scrollX;
  };
  const auto effectY = [&](int n, int at) {
    return 16 * (effectCells[n][1] - cameraCellY) + at - scrollY;
  };

  if (int16_t& t = effectTimers[kLightCircle]; t > 0) {
    // The circle grows from nothing as it fades.
    SetBlendMode(kBlendAlpha, 12 * t + 16);
    DrawCircle(effectX(kLightCircle, 160), effectY(kLightCircle, 120), 21 * (20 - t),
               MakeScreenColor(89, 209, 251), 1);
    SetBlendMode(kBlendNone, 0);
    --t;
  }
  if (int16_t& t = effectTimers[kBreak]; t > 0) {
    SetBlendMode(kBlendAdd, 255);
    const int frame = (16 - t) / 2;
    if (frame >= 0 && frame < kBreakFrames)
      DrawGraph(effectX(kBreak, 112), effectY(kBreak, 72), breakImages[frame], 1);
    SetBlendMode(kBlendNone, 0);
    --t;
  }
  if (int16_t& t = effectTimers[kRedFlash]; t > 0) {
    if (t % 2 == 0) {
      SetBlendMode(kBlendNone, 0);
      DrawRect(0, 0, 320, 240, MakeScreenColor(128, 0, 0), 1);
    }
    --t;
  }
  if (tintAlpha > 0) {
    SetBlendMode(kBlendAlpha, tintAlpha);
    DrawRect(0, 0, 320, 240, MakeScreenColor(tintR, tintG, tintB), 1);
    SetBlendMode(kBlendNone, 0);
  }
  if (int16_t& t = effectTimers[kTelepathy]; t > 0) {
    const int frame = (t - 1) / 2;
    if (playerDrawn && frame < kTelepathyFrames)
      DrawGraph(playerX, playerY - 16, telepathyImages[frame], 1);
    // The indicator cycles on whether or not the player was drawn; a timer beyond the cycle,
    // which only a script could set, rejoins it.
    t = static_cast<int16_t>(t + 1 >= 9 ? 1 : t + 1);
  }

  if (!skipActors) {
    DrawGraph(0, 0, edgeLeftImage, 0);
    DrawGraph(280, 0, edgeRightImage, 0);
  }
}

void FieldMap::DrawRings(int x, int y, int which) {
  which = which != 0 ? 1 : 0;
  SetBlendMode(kBlendAdd, 64);
  DrawGraph(x - 16, y + 12, ringImages[0], 1);
  DrawGraph(x - 16, y + 28, ringImages[1], 1);
  // The rings are shared by every ring object and advance once per call, so several ring
  // objects in view make them rise faster. Kept as the game has it.
  for (int i = 0; i < kRings; ++i) {
    double& p = ringPosition[i];
    double& v = ringSpeed[i];
    if (p == kRingIdle) {
      p = 31;
      v = -1 - 0.2 * i;
      if (RandomUpTo(32) == 0) v = -2.3;
    }
    v += 0.025;
    p += v;
    if (v > -0.1) {
      p = kRingIdle;
      continue;
    }
    const int rise = static_cast<int>(p);
    SetBlendMode(kBlendAdd, 4 * rise + 70);
    DrawGraph(x - 16, y + 16 * which + rise - 20, ringImages[which], 1);
  }
  SetBlendMode(kBlendNone, 0);
}

void FieldMap::DrawRadar() {
  const bool driving = DrivingTestRuns();
  if (radarMode <= 0 && !driving) return;
  const int base = driving ? 240 : 200;
  SetBlendMode(kBlendAlpha, 128);
  DrawGraph(base, kRadarTop, radarImages[0], 1);
  SetBlendMode(kBlendNone, 0);
  if (radarMode == 1 || driving) DrawGraph(base, kRadarTop, radarImages[1], 1);

  const int c = radarBlink;
  const uint32_t red = MakeScreenColor(196, 16, 16);
  const uint32_t grey = MakeScreenColor(12 * c + 64, 12 * c + 64, 12 * c + 64);
  const uint32_t green = MakeScreenColor(64, 10 * c + 64, 64);

  const int r = radarPulse;
  if (driving) {
    DrawCarMark(base, r);
  } else {
    const FieldActor& player = actors[0];
    const int px = base + (player.cellX >> 2) + 8, py = 168 + (player.cellY >> 2);
    for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-r, 0},
                                 {r, 0}, {0, -r}, {0, r}})
      DrawPixel(px + dx, py + dy, red);
  }

  for (const RadarEntry& e : radarList) {
    if (e.x == -1) break;
    if (e.kind == 0 || e.kind == 1)
      DrawPixel(base + e.x + 8, 168 + e.y, e.kind == 0 ? grey : green);
  }

  radarBlink = radarBlink >= 15 ? 0 : radarBlink + 1;
  if (++radarPulseParity >= 2) {
    radarPulseParity = 0;
    radarPulse = radarPulse >= 8 ? 2 : radarPulse + 1;
  }
}

void FieldMap::DrawCameraIndicator() {
  if (indicatorCounter <= 0) return;
  --indicatorCounter;
  const int image = cameraImages[shownCameraMode == 1 ? 0 : 1];
  if (indicatorCounter < 5)
    SetBlendMode(kBlendAlpha, 40 * (indicatorCounter + 1));
  else
    SetBlendMode(kBlendNone, 0);
  DrawGraph(216, 224, image, 1);
  SetBlendMode(kBlendNone, 0);
}
