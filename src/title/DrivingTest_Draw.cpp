// The driving test's view: the ground plane, the car, the sand and the gauges.
#include <cstdint>

#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "title/DrivingTest.h"

namespace {

constexpr int kHorizonY = 91;
// The ground picture is turned about a point low on the screen, near the car.
constexpr int kTurnX = 160, kTurnY = 200;
constexpr int kHazeAlpha = 64;
constexpr int kHazeRows[] = {89, 90, 91, 91, 92, 94};

constexpr int kCarX = 120, kCarY = 150;
constexpr int kViews = 7;
constexpr int kCarColumns = 7;
constexpr int kBrakeLightRow = 3;
constexpr int kWheelPhases = 3;
constexpr int kWheelCounterWrap = 15;


constexpr int kNoTerrain = -1;
constexpr int kTerrainTypes = 3;

// Wheel points of the car picture by view column (views 0-3; 4-6 mirror 2-0) and wheel. Seen
// straight from behind only the two rear wheels show.
constexpr int kWheelCount[4] = {3, 3, 3, 2};
constexpr int kWheelX[4][3] = {{13, 51, 67}, {16, 41, 65}, {20, 32, 60}, {26, 55, 0}};
constexpr int kWheelY[4][3] = {{25, 29, 27}, {24, 31, 28}, {23, 31, 28}, {30, 30, 0}};
constexpr int kCarWidth = 80;
constexpr double kSideDrift[kViews] = {4.0, 3.2, 2.0, 0.0, -2.0, -3.2, -4.0};
constexpr int kSandOffsetX = 117, kSandOffsetY = 151;

constexpr int kReadingScale = 380;
constexpr int kBlankDigit = 10;
constexpr int kOverRevDigits = 11;
constexpr int kLowGearRedline = 68, kHighGearRedline = 136;
constexpr int kPlateFrames = 25;
constexpr int kPlateGhosts = 5;
constexpr int kPlateX = 0, kPlateY = 156, kTransmissionOffset = 32;
constexpr int kDigitsY = 172;

constexpr const char* kPauseLines =
    "ランディング\nナビゲーション\nスピードメーター\nトランスミッション\nキャンセル";
// While the car rolls the landing is refused; the first line says so.
constexpr const char* kPauseLinesRolling =
    "ランディング_×\nナビゲーション\nスピードメーター\nトランスミッション\nキャンセル";
constexpr int kPauseTextX = 210, kPauseTextY = 60, kPauseLineH = 16;

constexpr int kTimerX = 124, kTimerY = 31;
constexpr int kShadowAlpha = 190, kShadowGrey = 16;
constexpr int kShadowOffsets[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

// A position truncated to an int; values no drive reaches (or not numbers) are pinned far off
// the screen and the map instead of overflowing the conversion.
int Truncate(double v) {
  constexpr double kFar = 1e9;
  if (v >= -kFar && v <= kFar) return static_cast<int>(v);
  return v > 0 ? static_cast<int>(kFar) : -static_cast<int>(kFar);
}

// The terrain that throws up particles, by the lower layer's tile-definition number.
int TerrainOf(int tile) {
  switch (tile) {
    case 25:
      return 0;
    case 18:
    case 21:
    case 22:
      return 1;
    case 178:
      return 2;
    default:
      return kNoTerrain;
  }
}

SandParticle* FirstFreeParticle() {
  for (SandParticle& p : sandParticles)
    if (!p.inUse) return &p;
  return nullptr;
}

}  // namespace

void ClearSandParticles() {
  for (SandParticle& p : sandParticles) p.inUse = 0;
}

void SpawnSandParticles(int type, int view, double speed) {
  if (speed == 0) return;
  if (type < 0 || type >= kTerrainTypes || view < 0 || view >= kViews) return;
  int n = RandomUpTo(16) + 5;
  if (type == 1 && speed < 0.2) n -= 7;
  if (type == 0 && speed > 0.4) {
    n += 7;
    if (speed > 0.5) n += 7;
  }
  if (n <= 0) return;

  const int column = view <= 3 ? view : 6 - view;
  const bool mirrored = view > 3;
  for (int i = 0; i < n; ++i) {
    int wheel;
    if (view == 3) {
      wheel = RandomUpTo(1);
    } else {
      wheel = RandomUpTo(2);
      // The second draw happens only for wheel 0, which then goes to wheel 1 half the time:
      // the middle wheel throws half the grains, the first a sixth.
      if (wheel == 0 && RandomUpTo(99) < 50) wheel = 1;
    }
    if (wheel < 0 || wheel >= kWheelCount[column]) wheel = 0;
    SandParticle* p = FirstFreeParticle();
    if (!p) return;

    p->inUse = 1;
    p->age = 0;
    const int spreadX = RandomUpTo(400) / 100;
    p->speedX = spreadX - 2 + kSideDrift[view];
    if (RandomUpTo(99) < 50) p->speedX /= 4;
    const int spreadY = RandomUpTo(350) / 100;
    p->speedY = spreadY - 3.2;
    const int wheelX = mirrored ? kCarWidth - kWheelX[column][wheel] : kWheelX[column][wheel];
    p->screenX = RandomUpTo(6) + wheelX + kSandOffsetX;
    const int dropA = RandomUpTo(3);
    const int dropB = RandomUpTo(1);
    p->screenY = kWheelY[column][wheel] + kSandOffsetY - dropA - dropB;
    p->imagePair = 2 * type;
    p->frameToggle = 0;
    p->opacity = RandomUpTo(128) + 158;
    p->lifeFrames = RandomUpTo(8) + 4;
    p->speedX *= 2 * speed;
    p->speedY *= 2 * speed;

    // A few grains stay on the wheel for a moment; a deep sand burst also drops a few.
    if (i < 3) {
      p->speedX = p->speedY = 0;
      p->lifeFrames = 3;
    } else if (i < 6 && type == 0 && n > 22) {
      p->speedX = 0;
      p->speedY += 1.0;
      p->lifeFrames = 3;
    }

    if (type == 1) {
      if (!(RandomUpTo(99) >= 97)) {
        p->speedX *= 2.0 / 3.0;
        p->speedY = (p->speedY + 2.5) * 0.25;
        p->lifeFrames = RandomUpTo(2) + 3;
      }
    } else if (type == 2) {
      p->lifeFrames += 5;
      if (!(RandomUpTo(99) >= 37)) {
        p->speedX *= 1.0 / 3.0;
        const int sink = RandomUpTo(150) / 100;
        p->speedY = p->speedY * 0.25 - sink;
        p->lifeFrames = RandomUpTo(6) + 3;
        p->opacity += 70;
      }
    }
  }
}

void UpdateSandParticles() {
  const int* images = drivingTest.sandImages;
  for (SandParticle& p : sandParticles) {
    if (!p.inUse) continue;
    SetBlendMode(kBlendAlpha, p.opacity);
    p.speedY += 0.05;
    p.screenY += p.speedY;
    p.screenX += p.speedX;
    p.frameToggle = p.frameToggle ? 0 : 1;
    // Freed at the end of its life but still drawn this frame.
    if (++p.age >= p.lifeFrames) p.inUse = 0;
    p.opacity = p.opacity > 16 ? p.opacity - 16 : 0;
    if (RandomUpTo(99) < 93) {
      const int cell = p.imagePair + p.frameToggle;
      if (cell >= 0 && cell < 6)
        DrawGraph(Truncate(p.screenX), Truncate(p.screenY), images[cell], 1);
    }
  }
  SetBlendMode(kBlendNone, 0);
}

void DrivingTest::DrawGround() {
  fieldMap.Draw(1);
  CopyScreenToImage(0, 0, kScreenW, kScreenH, workImage, 0);
  SetBlendMode(kBlendNone, 0);
  DrawRotaGraph(kTurnX, kTurnY, 2.0, cameraAngle * kDegreesToRadians, workImage, 1, 0);
  for (int k = 0; k < kGroundStrips; ++k)
    CopyScreenToImage(0, kStripH * k, kScreenW, kStripH * (k + 1), stripImages[k], 0);
  ClearDrawTarget();

  // The panorama is 640 pixels for the full turn and drawn twice side by side, so it wraps.
  const int sky = Truncate(cameraAngle) % 360 * 64 / 36;
  DrawGraph(sky - 960, 30, skyImage, 1);
  DrawGraph(sky - 320, 30, skyImage, 1);

  for (int k = 0; k < kGroundStrips; ++k) {
    const int near = perspectiveTable[k], far = perspectiveTable[k + 1];
    DrawExtendGraph(-near, kHorizonY + near, kScreenW + near, kHorizonY + far, stripImages[k], 1);
  }

  SetBlendMode(kBlendAlpha, kHazeAlpha);
  for (int y : kHazeRows) DrawGraph(0, y, hazeImage, 1);
  SetBlendMode(kBlendNone, 0);
}

void DrivingTest::DrawCar() {
  const double f = AngleDifference(heading, cameraAngle);
  const int band = f < -28 ? 0 : f < -18 ? 1 : f < -3 ? 2 : f < 3 ? 3 : f < 18 ? 4 : f < 28 ? 5 : 6;
  const int view = 6 - band;

  // The row is chosen before the counter moves on, so a start from rest shows row 0 first.
  int row = wheelCounter / 5;
  if (row < 0 || row >= kWheelPhases) row = 0;
  const int cell = kCarColumns * row + view;
  const bool braking = inputState.IsHeld(buttons::kCross);
  if (!braking) {
    if (speed > 0.15) wheelCounter += 5;
    else if (speed > 0.1) wheelCounter += 4;
    else if (speed > 0.05) wheelCounter += 3;
    else if (speed > 0.02) wheelCounter += 2;
    else if (speed > 0) wheelCounter += 1;
    if (wheelCounter >= kWheelCounterWrap) wheelCounter -= kWheelCounterWrap;
  }

  SetBlendMode(kBlendNone, 0);
  DrawGraph(kCarX, kCarY, carImages[cell], 1);
  if (braking) DrawGraph(kCarX, kCarY, carImages[kCarColumns * kBrakeLightRow + view], 1);

  if (timedState != 0) {
    const int x = Truncate(carX - 0.5), y = Truncate(carY - 0.5);
    // Off the map there is no tile to read, and so no terrain.
    const int terrain =
        FieldMap::InsideMap(x, y) ? TerrainOf(fieldMap.layers[0][y * kMapSide + x]) : kNoTerrain;
    if (terrain != kNoTerrain) SpawnSandParticles(terrain, view, speed);
  }
  UpdateSandParticles();
}

void DrivingTest::DrawSpeedometer() {
  if (gear != lastGear) {
    plateTimer = kPlateFrames;
    plateGear = gear;
  }
  lastGear = gear;

  int reading = Truncate(speed * kReadingScale);
  if (reading < 0) reading = 0;
  if (reading > 999) reading = 999;
  const int ones = reading % 10;
  int tens = reading / 10 % 10;
  int hundreds = reading / 100;
  if (hundreds == 0) {
    hundreds = kBlankDigit;
    if (tens == 0) tens = kBlankDigit;
  }
  const bool highGear = gear != 0;
  const bool overRev = reading > (highGear ? kHighGearRedline : kLowGearRedline);

  // Hidden, the plate does not even count its animation down: it resumes when shown again.
  if (speedometerHidden) return;

  const int plate = gearPlateImages[highGear ? 1 : 0];
  const int transmission = transmissionImages[highGear ? 1 : 0];
  if (plateTimer > 0) {
    const int p = kPlateFrames - plateTimer;
    const int d = 3 * p / 2;
    const bool intoHigh = plateGear != 0;
    const int direction = intoHigh ? -1 : 1;
    for (int j = 0; j < kPlateGhosts; ++j) {
      const int alpha = 160 - 32 * j - d;
      if (alpha <= 0) continue;
      SetBlendMode(kBlendAdd, alpha);
      const int o = (p + 3) * j * direction / 4;
      // Into low gear the ghosts trail sideways, into high gear vertically.
      const int x = intoHigh ? kPlateX : kPlateX + o;
      const int y = intoHigh ? kPlateY + o : kPlateY;
      DrawGraph(x, y, plate, 1);
      if (automaticGear) DrawGraph(x + kTransmissionOffset, y, transmission, 1);
    }
    --plateTimer;
    SetBlendMode(kBlendNone, 0);
  }

  // The frame of the change flashes the plate by drawing it twice more additively.
  const int passes = plateTimer > kPlateFrames - 2 ? 3 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    SetBlendMode(pass == 0 ? kBlendNone : kBlendAdd, pass == 0 ? 0 : 255);
    DrawGraph(kPlateX, kPlateY, plate, 1);
    if (automaticGear) DrawGraph(kPlateX + kTransmissionOffset, kPlateY, transmission, 1);
  }
  SetBlendMode(kBlendNone, 0);

  const int colour = overRev ? kOverRevDigits : 0;
  DrawGraph(30, kDigitsY, digitImages[ones + colour], 1);
  DrawGraph(23, kDigitsY, digitImages[tens + colour], 1);
  DrawGraph(16, kDigitsY, digitImages[hundreds + colour], 1);
}

void DrivingTest::DrawPauseMenu() {
  SetBlendMode(kBlendNone, 0);
  windowFrame.Draw(200, 51, 296, 140, 1);
  textRenderer.DrawText(kPauseTextX, kPauseTextY, speed > 0 ? kPauseLinesRolling : kPauseLines);
  handCursor.Draw(kPauseTextX, kPauseTextY + kPauseLineH * pauseCursor, false, false);
}

void DrivingTest::DrawTimer() {
  if (timedState == 0) return;
  // Worked out wide: a long drive's milliseconds pass the 32-bit range long before its frames.
  const int64_t ms = int64_t{timerFrames} * FramePeriodMs;
  const auto cap = [](int64_t v) { return static_cast<int32_t>(v > 99 ? 99 : v < 0 ? 0 : v); };
  const int32_t minutes = cap(ms / 1000 / 60);
  const int32_t seconds = cap(ms / 1000 % 60);
  const int32_t hundredths = cap(ms % 1000 / 10);

  const auto pass = [&](int dx, int dy) {
    const int x = kTimerX + dx, y = kTimerY + dy;
    textRenderer.DrawNumberClamped(x, y, minutes, 2, 99, 0, false);
    textRenderer.DrawNumberClamped(x + 24, y, seconds, 2, 99, 0, true);
    textRenderer.DrawNumberClamped(x + 48, y, hundredths, 2, 99, 0, true);
    textRenderer.DrawText(x, y, "  :  :");
  };
  SetColorModulation(kShadowGrey, kShadowGrey, kShadowGrey);
  SetBlendMode(kBlendAlpha, kShadowAlpha);
  for (const auto& [dx, dy] : kShadowOffsets) pass(dx, dy);
  SetColorModulation(255, 255, 255);
  SetBlendMode(kBlendNone, 0);
  pass(0, 0);
}
