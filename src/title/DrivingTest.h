// The driving-test minigame (scene 5): a car seen from behind driven over an ordinary field
// map drawn in pseudo-3D. DrivingTest.cpp holds the start, the images and the frame;
// DrivingTest_Physics.cpp the car model, the pause menu and the landing; DrivingTest_Draw.cpp
// the ground, the car, the sand and the gauges.
#pragma once

#include <cstdint>

// a - b brought into (-180, 180] by the first of -720, -360, 0, 360, 720 that lifts it above
// -180 (+720 when none does).
double AngleDifference(double a, double b);
// The camera's turn towards the heading this frame: sign(f) × (farStep when |f| ≥ farAngle,
// else the smaller of |f| and normalStep), f = AngleDifference(heading, camera).
void CameraTurnStep(double heading, double camera, double& out, double normalStep,
                    double farAngle, double farStep);

struct SandParticle {
  int32_t inUse = 0;
  double screenX = 0, screenY = 0;
  double speedX = 0, speedY = 0;
  int32_t imagePair = 0;
  int32_t frameToggle = 0;
  int32_t age = 0;
  int32_t lifeFrames = 0;
  int32_t opacity = 0;
};

inline constexpr int kSandParticles = 312;
inline constexpr int kPerspectiveEntries = 42;
inline constexpr int kGroundStrips = 30;
// The timed drive's running state: the value the game stores, not a count.
inline constexpr int32_t kTimedDriveRunning = 4742;

// Module data that lives across drives: the particle pool and the wheel counter (a start frees
// the particles but keeps the counter).
extern int32_t perspectiveTable[kPerspectiveEntries];
extern int32_t wheelCounter;
extern SandParticle sandParticles[kSandParticles];

void ClearSandParticles();
void SpawnSandParticles(int type, int view, double speed);
void UpdateSandParticles();

class DrivingTest {
 public:
  static constexpr int kScreenW = 320, kScreenH = 240;
  // The ground is cut into strips of this height.
  static constexpr int kStripH = 8;
  // The degree-to-radian factor as the game stored it, in single precision: the car's path and
  // the turned ground both use it, so a heading of 270 is not exactly east.
  static constexpr double kDegreesToRadians = 0.017453293005625408;

  DrivingTest() = default;
  virtual ~DrivingTest();
  void Init();
  void Start(int map, int x, int y, int timed);
  void Frame();

  // ---- the car model (DrivingTest_Physics.cpp) ----
  void UpdatePhysics();
  void UpdatePauseMenu();
  void Land();

  // ---- the view (DrivingTest_Draw.cpp) ----
  void DrawGround();
  void DrawCar();
  void DrawSpeedometer();
  void DrawPauseMenu();
  void DrawTimer();

  double carX = 0, carY = 0;
  double speed = 0;
  double acceleration = 0;
  double heading = 0;
  double turnRate = 0;
  double cameraAngle = 0;
  double cameraStep = 0;
  int32_t nextCellX = 0, nextCellY = 0;
  int32_t cellX = 0, cellY = 0;
  int32_t pauseCursor = 0;
  int32_t navigationOn = 0;
  int32_t speedometerHidden = 0;
  int32_t automaticGear = 0;
  int32_t paused = 0;
  int32_t gear = 0;
  int32_t timedState = 0;
  int32_t timerFrames = 0;

  int carImages[28] = {};
  int stripImages[kGroundStrips] = {};
  int skyImage = -1, hazeImage = -1;
  int gearPlateImages[2] = {};
  int digitImages[22] = {};
  int transmissionImages[2] = {};
  int sandImages[6] = {};
  int workImage = -1;
  int32_t lastGear = 0;
  int32_t plateTimer = 0;
  int32_t plateGear = 0;
};
