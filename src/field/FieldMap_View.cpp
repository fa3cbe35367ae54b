// The view's state: the camera, the field effects, the tint and the radar list. Drawing is in
// FieldMap_Draw.cpp.
#include <algorithm>
#include <cmath>

#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"

namespace {

constexpr int kDrivingTestScene = 5;
constexpr int kIndicatorFrames = 78;
constexpr double kMaxLookAhead = 2.8;
constexpr double kSnapSpeed = 0.12;
constexpr double kSpeedStep = 0.0075;
// Without an approach direction the camera gathers speed faster.
constexpr double kUndirectedSpeedStep = 0.01;
constexpr double kModeOneSpeedLimit = 20;
constexpr double kMinStep = 0.3;
constexpr double kSettled = 2.5e-8;
// A marker holds a point in units of 4 x 4 cells.
constexpr int kRadarSide = kMapSide / 4;

enum Effect : int { kLightCircle = 0, kBreak = 1, kTelepathy = 2, kRedFlash = 3 };

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Moves from toward to by at most step.
double Approach(double from, double to, double step) {
  return from < to ? std::min(from + step, to) : std::max(from - step, to);
}

}  // namespace

void FieldMap::SnapCamera() {
  const FieldActor& player = actors[0];
  cameraCentreX = player.cellX + 0.5;
  cameraCentreY = player.cellY + 0.5;
  cameraCellX = player.cellX;
  cameraCellY = player.cellY;
  scrollX = scrollY = 0;
  cameraSpeed = kSnapSpeed;
  lookAhead = lookAheadSpeed = 0;
  approachDirection = -1;
  lastWalkDirection = -1;
  cameraHold = 0;
}

void FieldMap::UpdateCamera() {
  if (cameraHold == 1) return;
  const bool driving = SceneId == kDrivingTestScene;
  const FieldActor& player = actors[0];
  // The driving test's camera sits on its car; the easing below still runs but is overruled.
  double tx = driving ? drivingTest.carX - 0.5 : player.cellX + (player.offsetX + 8) / 16.0;
  double ty = driving ? drivingTest.carY - 0.5 : player.cellY + (player.offsetY + 8) / 16.0;

  lookAhead += lookAheadSpeed;
  if (mapHeader.words[0] == 1) {
    if (lookAhead > 0) lookAhead = 0;
  } else {
    if (lookAhead > kMaxLookAhead) lookAhead = kMaxLookAhead;
    if (cameraMode != shownCameraMode) {
      shownCameraMode = cameraMode;
      indicatorCounter = kIndicatorFrames;
    }
  }

  const int d = approachDirection;
  if (cameraMode == 1) {
    if (cameraSpeed < kModeOneSpeedLimit) cameraSpeed += kSpeedStep;
  } else if (cameraMode == 0) {
    if (Between(d, 1, 11)) ty -= lookAhead;
    if (Between(d, 13, 23)) ty += lookAhead;
    if (Between(d, 7, 17)) tx -= lookAhead;
    if (Between(d, 0, 5) || Between(d, 19, 23)) tx += lookAhead;
  }

  const double dx = tx - cameraCentreX, dy = ty - cameraCentreY;
  const double s = cameraSpeed;
  const bool diagonalApproach = Between(d, 0, 23) && d != 3 && d != 9 && d != 15 && d != 21;
  const double limit = diagonalApproach ? s * s * 0.25 : s * s;
  const double step = std::max(s, kMinStep);

  if (dx * dx + dy * dy <= limit) {
    cameraSpeed = kSnapSpeed;
    cameraCentreX = tx;
    cameraCentreY = ty;
  } else {
    cameraSpeed += kSpeedStep;
    if (d == -1) cameraSpeed += kUndirectedSpeedStep;
    if (std::fabs(dx) < kSettled) {
      cameraCentreX = tx;
      if (std::fabs(dy) > kSettled) cameraCentreY = Approach(cameraCentreY, ty, step);
    } else if (std::fabs(dy) < kSettled) {
      cameraCentreY = ty;
      cameraCentreX = Approach(cameraCentreX, tx, step);
    } else {
      const double distance = std::sqrt(dx * dx + dy * dy);
      double mx = cameraSpeed * dx / distance, my = cameraSpeed * dy / distance;
      // Walking mostly along one axis, the camera drifts slowly on the other.
      if (Between(d, 0, 2) || Between(d, 10, 14) || Between(d, 22, 23)) my *= 0.25;
      if (Between(d, 4, 8) || Between(d, 16, 20)) mx *= 0.25;
      cameraCentreX += mx;
      cameraCentreY += my;
    }
  }
  if (driving) {
    cameraCentreX = tx;
    cameraCentreY = ty;
  }

  cameraCellX = static_cast<int>(cameraCentreX);
  cameraCellY = static_cast<int>(cameraCentreY);
  scrollX = static_cast<int>(16 * (cameraCentreX - cameraCellX)) - 8;
  scrollY = static_cast<int>(16 * (cameraCentreY - cameraCellY)) - 8;
}

void FieldMap::StartEffect(int n, int value) {
  if (n < 0 || n >= kEffects) return;
  const FieldActor& player = actors[0];
  int16_t* cell = effectCells[n];
  cell[0] = player.cellX;
  cell[1] = player.cellY;
  int16_t& timer = effectTimers[n];
  timer = 1;
  switch (n) {
    case kLightCircle:
      timer = 20;
      break;
    case kBreak: {
      const int d = std::clamp<int>(player.direction, 0, 3);
      timer = 16;
      cell[0] = static_cast<int16_t>(cell[0] + kStepX[d]);
      cell[1] = static_cast<int16_t>(cell[1] + kStepY[d]);
      break;
    }
    case kTelepathy:
    case kRedFlash:
      // Scripts supply the value; past the timer's range it stops at the end.
      timer = static_cast<int16_t>(std::clamp(value, -32768, 32767));
      break;
    default:
      break;
  }
}

void FieldMap::ClearEffects() {
  for (int16_t& t : effectTimers) t = 0;
}

void FieldMap::SetTint(int r, int g, int b, int alpha) {
  tintR = r;
  tintG = g;
  tintB = b;
  tintAlpha = alpha;
}

void FieldMap::ClearTint() { SetTint(0, 0, 0, 0); }

void FieldMap::BuildRadarList() {
  const int map = gameData.currentMap();
  int n = 0;
  for (const MapMarker& m : gameData.markers) {
    if (n == kRadarEntries) break;
    // Free entries carry map -1, which no current map has.
    if (map < 0 || m.map != map) continue;
    // A point off the map (only a save can hold one) has no place on the radar, and an x of
    // -1 would end the list early.
    if (m.x < 0 || m.x >= kRadarSide || m.y < 0 || m.y >= kRadarSide) continue;
    radarList[n++] = RadarEntry{m.x, m.y, m.kind};
  }
  for (; n < kRadarEntries; ++n) radarList[n] = RadarEntry{};
}
