// The car model: the start, the physics step, the pause menu and the landing. Distances are in
// tiles, speeds in tiles per frame and angles in degrees, counter-clockwise from north.
#include <algorithm>
#include <cmath>

#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "title/DrivingTest.h"

namespace {

using namespace buttons;

enum Gear : int32_t { kLowGear = 0, kHighGear = 1 };

enum PauseEntry : int32_t {
  kLandEntry = 0, kNavigationEntry = 1, kSpeedometerEntry = 2, kTransmissionEntry = 3,
  kResumeEntry = 4,
};
constexpr int32_t kLastPauseEntry = kResumeEntry;

constexpr int kBackSound = 1, kChoiceSound = 3;


constexpr double kSteer = 2.5;
constexpr double kSteerSlowdown = 0.98;
constexpr double kLowGearSharpTurn = 1.2;
constexpr double kCameraNormalStep = 2.4, kCameraFarStep = 3.4, kCameraSharpStep = 5.5;
constexpr double kCameraFarAngle = 40;
constexpr double kHalfSteerLag = 25, kNoSteerLag = 45;
constexpr double kTurnDamping = 0.65, kTurnFloor = 0.001;
constexpr double kRolling = -0.001;
constexpr double kAutomaticShift = 0.19;
constexpr double kHighGearTopSpeed = 0.55;
constexpr double kFootBrake = -0.01, kHardBrake = -0.04;
constexpr double kHighGearCoast = -0.0002;
constexpr double kOverSpeed = 0.78, kOverSpeedLoss = 0.2;
constexpr double kHighGearFriction = 0.995, kLowGearFriction = 0.992;
constexpr double kStopSpeed = 0.01;
constexpr double kBounceTurn = 5, kBounceFactor = -0.5;

// A throttle row: the acceleration once the speed is above the threshold. Within a curve the
// last row that the speed passes wins.
struct ThrottleRow {
  double above;
  double acceleration;
};

constexpr ThrottleRow kHighGearRows[] = {
    {0.15, 0.008},  {0.17, 0.012},  {0.19, 0.015}, {0.2, 0.016},  {0.25, 0.011}, {0.27, 0.009},
    {0.3, 0.008},   {0.35, 0.005},  {0.4, 0.0032}, {0.43, 0.0035}, {0.46, 0.004},
};
constexpr ThrottleRow kLowGearSlowRows[] = {{0.03, 0.008}, {0.07, 0.0065}, {0.13, 0.0032}};
constexpr ThrottleRow kLowGearFastRows[] = {{0.25, 0.0025}, {0.28, 0.0028}};
constexpr double kLowGearSlowLimit = 0.2;

template <size_t N>
double Curve(double speed, double base, const ThrottleRow (&rows)[N]) {
  double a = base;
  for (const ThrottleRow& row : rows)
    if (speed > row.above) a = row.acceleration;
  return a;
}

double HighGearThrottle(double speed) {
  // The first row is a ramp rather than a step.
  const double base = speed > 0.09 ? (speed - 0.09) * 0.02 + 0.002 : 0.002;
  return Curve(speed, base, kHighGearRows);
}

double LowGearThrottle(double speed) {
  if (speed < kLowGearSlowLimit) return Curve(speed, 0.015, kLowGearSlowRows);
  return Curve(speed, 0.002, kLowGearFastRows);
}

// The cell of a coordinate: positions sit half a tile off the cells, so the centre of tile t
// lies on the edge of cells t - 1 and t. A position pushed far off the map (or broken) is held
// where truncation stays defined; any such cell is off the map and blocked.
int32_t CellOf(double v) {
  constexpr double kFar = 1e9;
  const double c = v - 0.5;
  if (!(c > -kFar)) return -static_cast<int32_t>(kFar);
  if (c > kFar) return static_cast<int32_t>(kFar);
  return static_cast<int32_t>(c);
}

// Off the map counts as a wall, so the car never leaves it and nothing is read outside the
// wall map.
bool Blocked(int32_t x, int32_t y) {
  if (!FieldMap::InsideMap(x, y)) return true;
  return fieldMap.wallMap[y * kMapSide + x] > 0;
}

double Wrapped(double angle) {
  if (angle < 0) return angle + 360;
  if (angle >= 360) return angle - 360;
  return angle;
}

bool Held(int button) { return inputState.IsHeld(button); }

}  // namespace

double AngleDifference(double a, double b) {
  const double d = a - b;
  for (const double k : {-720.0, -360.0, 0.0, 360.0}) {
    const double v = d + k;
    if (v > -180) return v;
  }
  return d + 720;
}

void CameraTurnStep(double heading, double camera, double& out, double normalStep,
                    double farAngle, double farStep) {
  const double f = AngleDifference(heading, camera);
  const double size = std::fabs(f);
  const double step = size >= farAngle ? farStep : std::min(size, normalStep);
  out = f > 0 ? step : f < 0 ? -step : 0;
}

void DrivingTest::Start(int map, int x, int y, int timed) {
  pauseCursor = 0;
  navigationOn = 0;
  speedometerHidden = 0;
  automaticGear = 0;

  fieldMap.Warp(map, x, y, 0, 0);
  SceneId = kSceneDrivingTest;

  // The warp keeps the player on the map, so the car starts on a tile that exists; a map that
  // cannot be read leaves the player, and so the car, where they were.
  const FieldActor& player = fieldMap.actors[0];
  carX = player.cellX + 0.5;
  carY = player.cellY + 0.5;
  cellX = nextCellX = player.cellX;
  cellY = nextCellY = player.cellY;

  speed = acceleration = heading = turnRate = cameraAngle = cameraStep = 0;
  gear = kLowGear;
  paused = 0;
  // The plate shows the gear the drive starts in, so no shift animation plays at the start.
  lastGear = gear;
  plateTimer = 0;
  plateGear = 0;
  ClearSandParticles();
  timedState = timed;
  timerFrames = 0;
}

void DrivingTest::UpdatePhysics() {
  if (paused) return;
  const auto startTimedDrive = [this] {
    if (timedState == 1) timedState = kTimedDriveRunning;
  };

  if (Held(kL)) gear = kLowGear;
  if (Held(kR)) gear = kHighGear;

  double steer = 0;
  double normalStep = kCameraNormalStep, farStep = kCameraFarStep;
  if (Held(kLeft)) {
    steer = kSteer;
    speed *= kSteerSlowdown;
    startTimedDrive();
  }
  if (Held(kRight)) {
    steer -= kSteer;
    speed *= kSteerSlowdown;
    startTimedDrive();
  }
  if (Held(kDown) && gear == kLowGear) {
    steer *= kLowGearSharpTurn;
    normalStep = farStep = kCameraSharpStep;
  }

  // While the camera lags far behind, the wheel turns less and then not at all, so the view
  // catches up before the car turns further.
  const double lag = AngleDifference(heading, cameraAngle);
  if (lag < -kHalfSteerLag || lag > kHalfSteerLag) steer *= 0.5;
  if (lag < -kNoSteerLag || lag > kNoSteerLag) steer = 0;

  turnRate = (steer + turnRate) * kTurnDamping;
  if (turnRate != 0 && std::fabs(turnRate) < kTurnFloor) turnRate = 0;
  heading += turnRate;

  CameraTurnStep(heading, cameraAngle, cameraStep, normalStep, kCameraFarAngle, farStep);
  cameraAngle += cameraStep;
  heading = Wrapped(heading);
  cameraAngle = Wrapped(cameraAngle);

  acceleration = kRolling;
  if (Held(kUp) || Held(kCircle)) {
    startTimedDrive();
    if (gear == kHighGear) {
      if (speed < kHighGearTopSpeed) {
        // The shift down takes effect for friction in this frame, the curve does not.
        if (automaticGear && speed < kAutomaticShift) gear = kLowGear;
        acceleration = HighGearThrottle(speed);
      }
    } else {
      acceleration = LowGearThrottle(speed);
      if (automaticGear && speed > kAutomaticShift) gear = kHighGear;
    }
  }

  if (Held(kCross)) acceleration = kFootBrake;
  if (Held(kSquare)) acceleration = kHardBrake;

  if (inputState.IsPressed(kTriangle)) paused = 1;

  if (gear == kHighGear) {
    if (acceleration > kFootBrake && acceleration < 0) acceleration = kHighGearCoast;
    if (speed > kOverSpeed) speed -= (speed - kOverSpeed) * kOverSpeedLoss;
    speed *= kHighGearFriction;
  } else {
    speed *= kLowGearFriction;
  }

  if (speed < kStopSpeed) {
    speed = 0;
    gear = kLowGear;
  }
  speed += acceleration;
  if (speed < 0) speed = 0;

  const double a = (heading + 90) * kDegreesToRadians;
  double vx = speed * std::cos(a);
  double vy = -speed * std::sin(a);
  nextCellX = CellOf(carX + vx);
  nextCellY = CellOf(carY + vy);

  if (Blocked(nextCellX, nextCellY)) {
    // Every side hit reverses its part of the motion, but only the first one turns the car.
    double turn = kBounceTurn;
    if (nextCellX > cellX) {
      vx *= kBounceFactor;
      if (heading > 270) heading += turn;
      else if (heading < 270) heading -= turn;
      turn = 0;
    }
    if (nextCellX < cellX) {
      vx *= kBounceFactor;
      if (heading > 90) heading += turn;
      else if (heading < 90) heading -= turn;
      turn = 0;
    }
    if (nextCellY < cellY) {
      vy *= kBounceFactor;
      if (heading > 0 && heading < 180) heading += turn;
      else if (heading > 180 && heading < 360) heading -= turn;
      turn = 0;
    }
    if (nextCellY > cellY) {
      vy *= kBounceFactor;
      if (heading > 180) heading += turn;
      else if (heading < 180) heading -= turn;
    }
  }

  carX += vx;
  carY += vy;
  speed = std::sqrt(vx * vx + vy * vy);
  cellX = CellOf(carX);
  cellY = CellOf(carY);
}

void DrivingTest::UpdatePauseMenu() {
  if (inputState.IsRepeated(kUp) && --pauseCursor < 0) pauseCursor = kLastPauseEntry;
  if (inputState.IsRepeated(kDown) && ++pauseCursor > kLastPauseEntry) pauseCursor = 0;

  if (inputState.IsPressed(kCross)) {
    paused = 0;
    soundEffectBank.Play(kBackSound);
    return;
  }
  if (!inputState.IsPressed(kCircle)) return;
  soundEffectBank.Play(kChoiceSound);
  switch (pauseCursor) {
    case kLandEntry: Land(); break;
    case kNavigationEntry: navigationOn = !navigationOn; break;
    case kSpeedometerEntry: speedometerHidden = !speedometerHidden; break;
    case kTransmissionEntry: automaticGear = !automaticGear; break;
    case kResumeEntry:
      soundEffectBank.Play(kChoiceSound);
      paused = 0;
      break;
    default: break;
  }
}

void DrivingTest::Land() {
  if (speed != 0) return;
  // The car cannot leave the map by driving, but a position from elsewhere is still put on the
  // nearest cell of the map rather than off it.
  const int x = std::clamp<int32_t>(CellOf(carX), 0, kMapSide - 1);
  const int y = std::clamp<int32_t>(CellOf(carY), 0, kMapSide - 1);
  fieldMap.Warp(gameData.currentMap(), x, y, 0, 0);
  SceneId = kSceneField;
}
