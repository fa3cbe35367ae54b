// The driving test's car model, driven frame by frame through the input state with scripted keys
// (○ X, × C, □ A, △ Z, R W, L Q, the arrows) over a wall map the test fills: the angle helpers,
// the throttle curves, friction and brakes, the gears, steering with its lagging camera, the
// bounce off walls and off the map's edge, the pause menu, and the start and landing through
// map files made by our own writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "encoders/MapWriter.h"
#include "encoders/TileDefWriter.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "frame/XorCopyFile.h"
#include "platform/Kit.h"
#include "title/DrivingTest.h"

namespace {

constexpr int kBackSound = 1, kChoiceSound = 3;
constexpr int kLow = 0, kHigh = 1;
constexpr int32_t kRunning = 4742;

// Hand-worked trigonometry for the tables (degrees).
constexpr double kCos10 = 0.98480775, kSin10 = 0.17364818, kCos45 = 0.70710678;

class DrivingPhysicsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
    PinLongSounds({kBackSound, kChoiceSound});
    fieldMap = *std::make_unique<FieldMap>();
    Fresh();
  }

  // An open map, the car standing in its middle, the scene running, no keys.
  void Fresh() {
    std::fill(std::begin(fieldMap.wallMap), std::end(fieldMap.wallMap), uint8_t{0});
    drivingTest = DrivingTest();
    Place(128.0, 128.0, 0, 0, kLow);
    SceneId = kSceneDrivingTest;
    inputState = InputState();
    sounds_.clear();
    for (int s : {kBackSound, kChoiceSound}) StopEffect(s);
  }

  // The car at (x, y), heading and moving as given, with the camera right behind it. The tests'
  // positions lie on the map, where a cell is the truncated position less half a tile.
  static void Place(double x, double y, double heading, double speed, int gear) {
    DrivingTest& d = drivingTest;
    d.carX = x;
    d.carY = y;
    d.cellX = d.nextCellX = static_cast<int32_t>(x - 0.5);
    d.cellY = d.nextCellY = static_cast<int32_t>(y - 0.5);
    d.heading = d.cameraAngle = heading;
    d.turnRate = d.cameraStep = 0;
    d.speed = speed;
    d.gear = gear;
  }

  static void Wall(int x, int y, uint8_t value = 1) { fieldMap.wallMap[y * kMapSide + x] = value; }

  // Each line one frame; blank frames follow.
  void Keys(const std::string& script) { Script(script + "\n300\n"); }

  // One frame of the drive as its frame runs it: the poll, the car step, then the pause menu
  // while paused. The sounds started meanwhile are counted and stopped.
  void RunFrame() {
    PumpMessages();
    inputState.Poll();
    if (SceneId == kSceneDrivingTest) {
      drivingTest.UpdatePhysics();
      if (drivingTest.paused) drivingTest.UpdatePauseMenu();
    }
    PresentFrame();
    for (int s : {kBackSound, kChoiceSound})
      if (Playing(s)) {
        ++sounds_[s];
        StopEffect(s);
      }
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  // The car's speed after one frame from (speed, gear) with the keys held.
  double OneFrame(double speed, int gear, const std::string& keys) {
    Fresh();
    Place(128.0, 128.0, 0, speed, gear);
    Keys(keys);
    RunFrame();
    return drivingTest.speed;
  }
  int Sounds(int effect) const {
    auto it = sounds_.find(effect);
    return it == sounds_.end() ? 0 : it->second;
  }

  std::map<int, int> sounds_;
};

// ---- the angle helpers ------------------------------------------------------------------------

TEST(DrivingAngles, AngleDifferenceBringsTheDifferenceIntoTheHalfOpenCircle) {
  struct Case {
    double a, b, expected;
  } cases[] = {
      {0, 0, 0},        {10, 350, 20},     {350, 10, -20},    {180, 0, 180},
      {0, 180, 180},    {200, 0, -160},    {0, 200, 160},     {179.5, 0, 179.5},
      {-179.5, 0, -179.5}, {540, 0, 180},  {-540, 0, 180},    {900, 0, 180},
      // Far outside one turn the first offset that lifts it above -180 is taken as it is.
      {1000, 0, 280},   {-1000, 0, -280},  {600, -300, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
    EXPECT_DOUBLE_EQ(AngleDifference(c.a, c.b), c.expected);
  }
}

TEST(DrivingAngles, CameraTurnStepIsCappedAndJumpsWhenFarBehind) {
  struct Case {
    double heading, camera, normal, farAngle, farStep, expected;
  } cases[] = {
      {0, 0, 2.4, 40, 3.4, 0},         {1, 0, 2.4, 40, 3.4, 1},
      {10, 0, 2.4, 40, 3.4, 2.4},      {350, 0, 2.4, 40, 3.4, -2.4},
      {0, 10, 2.4, 40, 3.4, -2.4},     {39.5, 0, 2.4, 40, 3.4, 2.4},
      {40, 0, 2.4, 40, 3.4, 3.4},      {320, 0, 2.4, 40, 3.4, -3.4},
      {180, 0, 2.4, 40, 3.4, 3.4},     {181, 0, 2.4, 40, 3.4, -3.4},
      {5, 355, 2.4, 40, 3.4, 2.4},     {359, 1, 2.4, 40, 3.4, -2},
      {30, 0, 5.5, 40, 5.5, 5.5},      {3, 0, 5.5, 40, 5.5, 3},
      {50, 0, 5.5, 40, 5.5, 5.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading << " behind " << c.camera);
    double out = -99;
    CameraTurnStep(c.heading, c.camera, out, c.normal, c.farAngle, c.farStep);
    EXPECT_DOUBLE_EQ(out, c.expected);
  }
}

// ---- throttle, friction, brakes and gears -----------------------------------------------------

TEST_F(DrivingPhysicsTest, OneFrameFromRestWithTheThrottle) {
  for (const char* keys : {"up", "x"}) {
    SCOPED_TRACE(keys);
    EXPECT_NEAR(OneFrame(0, kLow, keys), 0.015, 1e-9);
    EXPECT_EQ(drivingTest.gear, kLow);
    EXPECT_NEAR(drivingTest.carY, 128.0 - 0.015, 1e-9) << "heading 0 drives north";
    EXPECT_NEAR(drivingTest.carX, 128.0, 1e-9);
  }
}

TEST_F(DrivingPhysicsTest, TheThrottleCurveOfEachGear) {
  // Speed after one frame: the speed × friction (0.992 low, 0.995 high) plus the curve's row.
  struct Case {
    int gear;
    double speed, expected;
  } cases[] = {
      {kLow, 0.005, 0.015},                  // stopped first, then the first row
      {kLow, 0.02, 0.01984 + 0.015},         {kLow, 0.03, 0.02976 + 0.015},
      {kLow, 0.05, 0.0496 + 0.008},          {kLow, 0.07, 0.06944 + 0.008},
      {kLow, 0.1, 0.0992 + 0.0065},          {kLow, 0.15, 0.1488 + 0.0032},
      {kLow, 0.199, 0.197408 + 0.0032},      {kLow, 0.2, 0.1984 + 0.002},
      {kLow, 0.25, 0.248 + 0.002},           {kLow, 0.26, 0.25792 + 0.0025},
      {kLow, 0.28, 0.27776 + 0.0025},        {kLow, 0.3, 0.2976 + 0.0028},
      {kLow, 0.5, 0.496 + 0.0028},
      {kHigh, 0.05, 0.04975 + 0.002},        {kHigh, 0.09, 0.08955 + 0.002},
      {kHigh, 0.12, 0.1194 + 0.0026},        {kHigh, 0.15, 0.14925 + 0.0032},
      {kHigh, 0.16, 0.1592 + 0.008},         {kHigh, 0.18, 0.1791 + 0.012},
      {kHigh, 0.195, 0.194025 + 0.015},      {kHigh, 0.2, 0.199 + 0.015},
      {kHigh, 0.22, 0.2189 + 0.016},         {kHigh, 0.26, 0.2587 + 0.011},
      {kHigh, 0.28, 0.2786 + 0.009},         {kHigh, 0.32, 0.3184 + 0.008},
      {kHigh, 0.38, 0.3781 + 0.005},         {kHigh, 0.42, 0.4179 + 0.0032},
      {kHigh, 0.45, 0.44775 + 0.0035},       {kHigh, 0.5, 0.4975 + 0.004},
      {kHigh, 0.549, 0.546255 + 0.004},
      // From 0.55 the throttle adds nothing and high gear coasts.
      {kHigh, 0.55, 0.54725 - 0.0002},       {kHigh, 0.7, 0.6965 - 0.0002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gear " << c.gear << " speed " << c.speed);
    EXPECT_NEAR(OneFrame(c.speed, c.gear, "up"), c.expected, 1e-12);
    EXPECT_EQ(drivingTest.gear, c.gear);
  }
}

TEST_F(DrivingPhysicsTest, CoastingBrakingAndStopping) {
  struct Case {
    const char* what;
    int gear;
    double speed;
    const char* keys;
    double expected;
    int gearAfter;
  } cases[] = {
      {"low coast", kLow, 0.3, "", 0.2976 - 0.001, kLow},
      {"low coast fast", kLow, 0.9, "", 0.8928 - 0.001, kLow},
      {"high coast", kHigh, 0.3, "", 0.2985 - 0.0002, kHigh},
      {"high coast at 0.78", kHigh, 0.78, "", 0.7761 - 0.0002, kHigh},
      {"high coast loses a fifth above 0.78", kHigh, 0.9, "", 0.876 * 0.995 - 0.0002, kHigh},
      {"low ×", kLow, 0.3, "c", 0.2976 - 0.01, kLow},
      {"low □", kLow, 0.3, "a", 0.2976 - 0.04, kLow},
      {"low × and □", kLow, 0.3, "c a", 0.2976 - 0.04, kLow},
      {"high × is no coast", kHigh, 0.3, "c", 0.2985 - 0.01, kHigh},
      {"high □", kHigh, 0.3, "a", 0.2985 - 0.04, kHigh},
      {"× over the throttle", kLow, 0.3, "up c", 0.2976 - 0.01, kLow},
      {"□ over the throttle", kHigh, 0.3, "x a", 0.2985 - 0.04, kHigh},
      {"brake to a standstill", kLow, 0.03, "a", 0, kLow},
      {"high brake to 0 keeps the gear", kHigh, 0.04, "a", 0, kHigh},
      {"low coast just above the stop", kLow, 0.011, "", 0.010912 - 0.001, kLow},
      {"low stop", kLow, 0.01, "", 0, kLow},
      {"high just above the stop", kHigh, 0.0101, "", 0.0100495 - 0.0002, kHigh},
      {"high stop drops to low gear", kHigh, 0.01, "", 0, kLow},
      {"high stop then the high curve", kHigh, 0.009, "up", 0.002, kLow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(OneFrame(c.speed, c.gear, c.keys), c.expected, 1e-12);
    EXPECT_EQ(drivingTest.gear, c.gearAfter);
  }
}

TEST_F(DrivingPhysicsTest, LAndRChooseTheGear) {
  struct Case {
    int gear;
    const char* keys;
    int expected;
  } cases[] = {
      {kLow, "w", kHigh}, {kHigh, "q", kLow}, {kLow, "q w", kHigh}, {kHigh, "", kHigh},
      {kLow, "", kLow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const double speed = OneFrame(0.3, c.gear, c.keys);
    EXPECT_EQ(drivingTest.gear, c.expected);
    // The friction of the gear chosen in this frame.
    EXPECT_NEAR(speed, c.expected == kHigh ? 0.2985 - 0.0002 : 0.2976 - 0.001, 1e-12);
  }
}

TEST_F(DrivingPhysicsTest, TheAutomaticGearShiftsAt019WithTheThrottle) {
  struct Case {
    int gear;
    double speed;
    const char* keys;
    double expected;
    int gearAfter;
  } cases[] = {
      // Down to low gear before the high curve: the high curve's value, low gear's friction.
      {kHigh, 0.15, "up", 0.1488 + 0.0032, kLow},
      {kHigh, 0.12, "up", 0.11904 + 0.0026, kLow},
      {kHigh, 0.19, "up", 0.18905 + 0.012, kHigh},
      {kHigh, 0.6, "up", 0.597 - 0.0002, kHigh},
      {kHigh, 0.15, "", 0.14925 - 0.0002, kHigh},
      // Up to high gear after the low curve: the low curve's value, high gear's friction.
      {kLow, 0.195, "up", 0.194025 + 0.0032, kHigh},
      {kLow, 0.19, "up", 0.18848 + 0.0032, kLow},
      {kLow, 0.3, "", 0.2976 - 0.001, kLow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gear " << c.gear << " speed " << c.speed << " " << c.keys);
    Fresh();
    Place(128.0, 128.0, 0, c.speed, c.gear);
    drivingTest.automaticGear = 1;
    Keys(c.keys);
    RunFrame();
    EXPECT_NEAR(drivingTest.speed, c.expected, 1e-12);
    EXPECT_EQ(drivingTest.gear, c.gearAfter);
  }
}

// The car is brought back to the middle of the map every frame, so that the long runs never
// meet the edge. Low gear's throttle settles where a row balances the 0.992 friction: 0.0028 at
// 0.35 once the car runs above 0.28, but from rest the 0.002 row balances first, at 0.25, and
// the car never passes it to reach the faster rows.
TEST_F(DrivingPhysicsTest, LowGearSettlesWhereARowBalancesTheFriction) {
  struct Case {
    double start, settled;
  } cases[] = {{0, 0.25}, {0.3, 0.35}, {0.6, 0.35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Fresh();
    Place(128.0, 128.0, 0, c.start, kLow);
    Keys("3000 up");
    double low = 1, high = 0;
    for (int frame = 0; frame < 3000; ++frame) {
      RunFrame();
      low = std::min(low, drivingTest.speed);
      high = std::max(high, drivingTest.speed);
      Place(128.0, 128.0, 0, drivingTest.speed, drivingTest.gear);
    }
    EXPECT_EQ(drivingTest.gear, kLow);
    EXPECT_NEAR(drivingTest.speed, c.settled, 1e-6);
    // Approached from one side, never passed.
    if (c.start < c.settled)
      EXPECT_LE(high, c.settled + 1e-12);
    else
      EXPECT_GE(low, c.settled - 1e-12);
  }
}

TEST_F(DrivingPhysicsTest, HighGearThrottleStopsAt055) {
  Place(128.0, 128.0, 0, 0.3, kHigh);
  Keys("1000 up");
  double top = 0;
  for (int frame = 0; frame < 1000; ++frame) {
    RunFrame();
    if (frame >= 200) {
      // Without the cut-off the last row (0.004 against 0.995) would carry the car to 0.8.
      top = std::max(top, drivingTest.speed);
      EXPECT_GT(drivingTest.speed, 0.54) << frame;
    }
    Place(128.0, 128.0, 0, drivingTest.speed, drivingTest.gear);
  }
  EXPECT_EQ(drivingTest.gear, kHigh);
  EXPECT_GE(top, 0.55);
  EXPECT_LE(top, 0.55 * 0.995 + 0.004 + 1e-12);
}

// ---- steering and the camera ------------------------------------------------------------------

TEST_F(DrivingPhysicsTest, SteeringTheGateAndTheCamera) {
  struct Case {
    const char* what;
    double heading, camera, turnRate;
    int gear;
    const char* keys;
    double turnAfter, headingAfter, cameraStep, cameraAfter;
  } cases[] = {
      {"left", 0, 0, 0, kLow, "left", 1.625, 1.625, 1.625, 1.625},
      {"right", 0, 0, 0, kLow, "right", -1.625, 358.375, -1.625, 358.375},
      {"left at lag 25 is whole", 25, 0, 0, kLow, "left", 1.625, 26.625, 2.4, 2.4},
      {"left at lag 30 is half", 30, 0, 0, kLow, "left", 0.8125, 30.8125, 2.4, 2.4},
      {"left at lag 45 is half", 45, 0, 0, kLow, "left", 0.8125, 45.8125, 3.4, 3.4},
      {"left at lag 50 is none", 50, 0, 0, kLow, "left", 0, 50, 3.4, 3.4},
      {"right at lag -30 is half", 330, 0, 0, kLow, "right", -0.8125, 329.1875, -2.4, 357.6},
      {"right at lag -50 is none", 310, 0, 0, kLow, "right", 0, 310, -3.4, 356.6},
      {"left and right", 0, 0, 0, kLow, "left right", 0, 0, 0, 0},
      {"down sharpens low gear", 0, 0, 0, kLow, "left down", 1.95, 1.95, 1.95, 1.95},
      {"down speeds the camera", 30, 0, 0, kLow, "down", 0, 30, 5.5, 5.5},
      {"down far behind", 50, 0, 0, kLow, "down", 0, 50, 5.5, 5.5},
      {"down in high gear does nothing", 30, 0, 0, kHigh, "left down", 0.8125, 30.8125, 2.4, 2.4},
      {"the turn dies away", 0, 0, 2, kLow, "", 1.3, 1.3, 1.3, 1.3},
      {"a tiny turn stops", 10, 10, 0.0015, kLow, "", 0, 10, 0, 10},
      {"a tiny right turn stops", 10, 10, -0.0015, kLow, "", 0, 10, 0, 10},
      {"a small turn goes on", 10, 10, 0.0016, kLow, "", 0.00104, 10.00104, 0.00104, 10.00104},
      {"over north", 359, 359, 0, kLow, "left", 1.625, 0.625, 1.625, 0.625},
      {"camera over north", 5, 355, 0, kLow, "", 0, 5, 2.4, 357.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Place(128.0, 128.0, c.heading, 0.3, c.gear);
    drivingTest.cameraAngle = c.camera;
    drivingTest.turnRate = c.turnRate;
    Keys(c.keys);
    RunFrame();
    EXPECT_NEAR(drivingTest.turnRate, c.turnAfter, 1e-12);
    EXPECT_NEAR(drivingTest.heading, c.headingAfter, 1e-9);
    EXPECT_NEAR(drivingTest.cameraStep, c.cameraStep, 1e-9);
    EXPECT_NEAR(drivingTest.cameraAngle, c.cameraAfter, 1e-9);
  }
}

TEST_F(DrivingPhysicsTest, EachSteeringKeySlowsTheCar) {
  struct Case {
    const char* keys;
    double expected;
  } cases[] = {
      {"left", 0.3 * 0.98 * 0.992 - 0.001},
      {"right", 0.3 * 0.98 * 0.992 - 0.001},
      {"left right", 0.3 * 0.98 * 0.98 * 0.992 - 0.001},
      {"down", 0.3 * 0.992 - 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_NEAR(OneFrame(0.3, kLow, c.keys), c.expected, 1e-12);
  }
}

// ---- walls and the map's edge -----------------------------------------------------------------

TEST_F(DrivingPhysicsTest, TheCarBouncesOffTheCellItWouldEnter) {
  // Coasting in low gear: the car would move s = 0.2966 this frame; the moved vector is
  // s × (fx, fy).
  constexpr double s = 0.2966;
  struct Case {
    const char* what;
    double x, y, heading;
    int wallX, wallY;
    uint8_t wall;
    double headingAfter, fx, fy;
  } cases[] = {
      {"right at 270: on the pivot", 101.4, 101.0, 270, 101, 100, 1, 270, -0.5, 0},
      {"right at 280", 101.4, 101.0, 280, 101, 100, 1, 285, -0.5 * kCos10, -kSin10},
      {"right at 260", 101.4, 101.0, 260, 101, 100, 1, 255, -0.5 * kCos10, kSin10},
      {"left at 100", 100.6, 101.0, 100, 99, 100, 1, 105, 0.5 * kCos10, kSin10},
      {"left at 80", 100.6, 101.0, 80, 99, 100, 1, 75, 0.5 * kCos10, -kSin10},
      {"up at 10", 101.0, 100.6, 10, 100, 99, 1, 15, -kSin10, 0.5 * kCos10},
      {"up at 350", 101.0, 100.6, 350, 100, 99, 1, 345, kSin10, 0.5 * kCos10},
      {"up at 0: on the pivot", 101.0, 100.6, 0, 100, 99, 1, 0, 0, 0.5},
      {"down at 170", 101.0, 101.4, 170, 100, 101, 1, 165, -kSin10, -0.5 * kCos10},
      {"down at 190", 101.0, 101.4, 190, 100, 101, 1, 195, kSin10, -0.5 * kCos10},
      // Both sides reverse, only the first turns.
      {"corner of a high wall", 101.4, 101.4, 225, 101, 101, 3, 220, -0.5 * kCos45,
       -0.5 * kCos45},
      // Only the cell entered counts: a wall beside the path or beside a diagonal is passed.
      {"wall beside the path", 101.4, 101.0, 270, 101, 101, 1, 270, 1, 0},
      {"between two corners", 101.4, 101.4, 225, 101, 100, 1, 225, kCos45, kCos45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Wall(c.wallX, c.wallY, c.wall);
    Place(c.x, c.y, c.heading, 0.3, kLow);
    Keys("");
    RunFrame();
    const DrivingTest& d = drivingTest;
    EXPECT_NEAR(d.heading, c.headingAfter, 1e-9);
    EXPECT_NEAR(d.carX - c.x, s * c.fx, 1e-6);
    EXPECT_NEAR(d.carY - c.y, s * c.fy, 1e-6);
    EXPECT_NEAR(d.speed, s * std::hypot(c.fx, c.fy), 1e-6) << "the speed of the moved vector";
    EXPECT_EQ(d.cellX, static_cast<int32_t>(d.carX - 0.5));
    EXPECT_EQ(d.cellY, static_cast<int32_t>(d.carY - 0.5));
  }
}

TEST_F(DrivingPhysicsTest, StraightIntoAWallOnTheRightHalvesTheSpeed) {
  Wall(101, 100);
  Place(101.4, 101.0, 270, 0.3, kLow);
  Keys("");
  RunFrame();
  const DrivingTest& d = drivingTest;
  EXPECT_EQ(d.heading, 270);
  EXPECT_NEAR(d.carX, 101.4 - 0.1483, 1e-9);
  EXPECT_NEAR(d.speed, 0.1483, 1e-9);
  EXPECT_EQ(d.nextCellX, 101);
  EXPECT_EQ(d.cellX, 100);
}

// A cell beyond the map is a wall: the car stays on the map and nothing is read outside the wall
// map (the cell past the right edge would otherwise be read as the free first cell of the next
// row).
TEST_F(DrivingPhysicsTest, TheMapsEdgeIsAWall) {
  struct Case {
    const char* what;
    double x, y, heading, speed, dx, dy;
  } cases[] = {
      {"right", 255.9, 101.0, 270, 0.7, -0.3467, 0},
      {"bottom", 101.0, 255.9, 180, 0.7, 0, -0.3467},
      {"left", 0.6, 101.0, 90, 1.2, 0.5947, 0},
      {"top", 101.0, 0.6, 0, 1.2, 0, 0.5947},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Place(c.x, c.y, c.heading, c.speed, kLow);
    Keys("");
    RunFrame();
    const DrivingTest& d = drivingTest;
    EXPECT_NEAR(d.carX - c.x, c.dx, 1e-6);
    EXPECT_NEAR(d.carY - c.y, c.dy, 1e-6);
    EXPECT_EQ(d.heading, c.heading);
    EXPECT_TRUE(FieldMap::InsideMap(d.cellX, d.cellY)) << d.cellX << "," << d.cellY;
  }
}

// ---- the timed drive and the pause ------------------------------------------------------------

TEST_F(DrivingPhysicsTest, TheTimedDriveStartsOnSteeringOrThrottleOnly) {
  struct Case {
    const char* keys;
    int32_t before, after;
  } cases[] = {
      {"left", 1, kRunning}, {"right", 1, kRunning}, {"up", 1, kRunning}, {"x", 1, kRunning},
      {"down", 1, 1},        {"c", 1, 1},            {"a", 1, 1},         {"z", 1, 1},
      {"w", 1, 1},           {"q", 1, 1},            {"", 1, 1},          {"left up", 0, 0},
      {"up", kRunning, kRunning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " from " << c.before);
    Fresh();
    Place(128.0, 128.0, 0, 0.3, kLow);
    drivingTest.timedState = c.before;
    Keys(c.keys);
    RunFrame();
    EXPECT_EQ(drivingTest.timedState, c.after);
  }
}

TEST_F(DrivingPhysicsTest, TrianglePausesAfterTheStepAndThePauseHoldsTheCar) {
  Place(128.0, 128.0, 0, 0.3, kLow);
  drivingTest.timedState = 1;
  Keys("z\nleft right w a\n5 up");
  RunFrame();
  DrivingTest& d = drivingTest;
  EXPECT_EQ(d.paused, 1);
  EXPECT_NEAR(d.speed, 0.2966, 1e-12) << "the step completed";
  EXPECT_NEAR(d.carY, 128.0 - 0.2966, 1e-9) << "the car moved in the frame of the pause";

  const DrivingTest held = d;
  RunFrames(6);
  EXPECT_EQ(d.paused, 1);
  EXPECT_EQ(d.carX, held.carX);
  EXPECT_EQ(d.carY, held.carY);
  EXPECT_EQ(d.speed, held.speed);
  EXPECT_EQ(d.heading, held.heading);
  EXPECT_EQ(d.turnRate, held.turnRate);
  EXPECT_EQ(d.gear, kLow);
  EXPECT_EQ(d.timedState, 1) << "no key starts the clock while paused";
}

TEST_F(DrivingPhysicsTest, ThePauseMenu) {
  struct Case {
    const char* what;
    int32_t cursor, navigation, hidden, automatic;
    const char* keys;
    int32_t cursorAfter, pausedAfter, navigationAfter, hiddenAfter, automaticAfter;
    int back, choice;
  } cases[] = {
      {"up wraps", 0, 0, 0, 0, "up", 4, 1, 0, 0, 0, 0, 0},
      {"down wraps", 4, 0, 0, 0, "down", 0, 1, 0, 0, 0, 0, 0},
      {"up", 2, 0, 0, 0, "up", 1, 1, 0, 0, 0, 0, 0},
      {"down", 2, 0, 0, 0, "down", 3, 1, 0, 0, 0, 0, 0},
      {"down repeats when held", 0, 0, 0, 0, "14 down", 2, 1, 0, 0, 0, 0, 0},
      {"× resumes", 3, 0, 0, 0, "c", 3, 0, 0, 0, 0, 1, 0},
      {"navigation on", 1, 0, 0, 0, "x", 1, 1, 1, 0, 0, 0, 1},
      {"navigation off", 1, 1, 1, 1, "x", 1, 1, 0, 1, 1, 0, 1},
      {"speedometer hidden", 2, 0, 0, 0, "x", 2, 1, 0, 1, 0, 0, 1},
      {"speedometer shown", 2, 1, 1, 1, "x", 2, 1, 1, 0, 1, 0, 1},
      {"automatic on", 3, 0, 0, 0, "x", 3, 1, 0, 0, 1, 0, 1},
      {"automatic off", 3, 1, 1, 1, "x", 3, 1, 1, 1, 0, 0, 1},
      {"cancel resumes", 4, 0, 0, 0, "x", 4, 0, 0, 0, 0, 0, 1},
      {"landing refused while rolling", 0, 0, 0, 0, "x", 0, 1, 0, 0, 0, 0, 1},
      {"× before ○", 2, 0, 0, 0, "x c", 2, 0, 0, 0, 0, 1, 0},
      {"the cursor moves before ○", 3, 0, 0, 0, "down x", 4, 0, 0, 0, 0, 0, 1},
      {"the cursor moves before ×", 4, 0, 0, 0, "down c", 0, 0, 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Place(128.0, 128.0, 0, 0.2, kLow);
    DrivingTest& d = drivingTest;
    d.paused = 1;
    d.pauseCursor = c.cursor;
    d.navigationOn = c.navigation;
    d.speedometerHidden = c.hidden;
    d.automaticGear = c.automatic;
    Keys(c.keys);
    const int frames = std::string(c.keys).rfind("14 ", 0) == 0 ? 14 : 1;
    RunFrames(frames);
    EXPECT_EQ(d.pauseCursor, c.cursorAfter);
    EXPECT_EQ(d.paused, c.pausedAfter);
    EXPECT_EQ(d.navigationOn, c.navigationAfter);
    EXPECT_EQ(d.speedometerHidden, c.hiddenAfter);
    EXPECT_EQ(d.automaticGear, c.automaticAfter);
    EXPECT_EQ(Sounds(kBackSound), c.back);
    EXPECT_EQ(Sounds(kChoiceSound), c.choice);
    EXPECT_EQ(SceneId, kSceneDrivingTest);
    EXPECT_EQ(d.speed, 0.2) << "the car stood still behind the menu";
  }
}

// ---- the start and the landing, through map files ---------------------------------------------

constexpr int kFreeDriveMap = 33, kTimedDriveMap = 59;
constexpr int kFloor = 1, kWallTile = 2;

class DrivingMapTest : public DrivingPhysicsTest {
 protected:
  void SetUp() override {
    DrivingPhysicsTest::SetUp();
    FreshGameState();
    encoders::MapFileContents m;
    std::fill(m.layers[0].begin(), m.layers[0].end(), int16_t{kFloor});
    m.Tile(0, 121, 132) = kWallTile;
    m.tileDefFile = "drive.tdf";
    m.scriptFile = "drive.scr";
    const std::vector<uint8_t> map = encoders::EncodeMapFile(m);
    WriteFile("map/drive.map", std::string(map.begin(), map.end()));
    std::vector<TileDef> rows(3, TileDef{});
    rows[kWallTile].attributes[TileDef::kWall] = 1;
    const std::vector<uint8_t> tiles = encoders::TileDefFileBytes("none.png", rows);
    WriteFile("map/drive.tdf", std::string(tiles.begin(), tiles.end()));
    std::string script = "*0\n";
    XorBytes(reinterpret_cast<uint8_t*>(script.data()), script.size());
    WriteFile("map/drive.scr", script);
    for (int row : {kFreeDriveMap, kTimedDriveMap})
      std::snprintf(gameData.mapFileNames[row], GameData::kMapNameBytes, "drive.map");
    gameData.currentMap() = 0;
    SceneId = kSceneField;
  }
};

TEST_F(DrivingMapTest, StartWarpsAndPutsTheCarOnThePlayersTile) {
  struct Case {
    int map, x, y, timed;
    int tileX, tileY;  // where the warp puts the player
  } cases[] = {
      {kFreeDriveMap, 115, 132, 0, 115, 132},
      {kTimedDriveMap, 300, -4, 1, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    fieldMap = *std::make_unique<FieldMap>();
    SceneId = kSceneField;
    // What the last drive left behind.
    DrivingTest& d = drivingTest;
    d.pauseCursor = 3;
    d.navigationOn = d.speedometerHidden = d.automaticGear = d.paused = d.gear = 1;
    d.carX = d.carY = 7;
    d.speed = 0.4;
    d.acceleration = 0.01;
    d.heading = 100;
    d.turnRate = 2;
    d.cameraAngle = 90;
    d.cameraStep = 2.4;
    d.lastGear = d.plateGear = 1;
    d.plateTimer = 12;
    d.timerFrames = 77;
    d.timedState = kRunning;
    wheelCounter = 11;
    sandParticles[0].inUse = sandParticles[kSandParticles - 1].inUse = 1;

    d.Start(c.map, c.x, c.y, c.timed);

    EXPECT_EQ(gameData.currentMap(), c.map);
    EXPECT_EQ(fieldMap.wallMap[132 * kMapSide + 121], 1) << "the drive's map was read";
    EXPECT_EQ(SceneId, kSceneDrivingTest);
    EXPECT_EQ(fieldMap.actors[0].cellX, c.tileX);
    EXPECT_EQ(fieldMap.actors[0].cellY, c.tileY);
    EXPECT_EQ(d.carX, c.tileX + 0.5);
    EXPECT_EQ(d.carY, c.tileY + 0.5);
    EXPECT_EQ(d.cellX, c.tileX);
    EXPECT_EQ(d.nextCellX, c.tileX);
    EXPECT_EQ(d.cellY, c.tileY);
    EXPECT_EQ(d.nextCellY, c.tileY);
    for (double v : {d.speed, d.acceleration, d.heading, d.turnRate, d.cameraAngle, d.cameraStep})
      EXPECT_EQ(v, 0);
    for (int32_t v : {d.pauseCursor, d.navigationOn, d.speedometerHidden, d.automaticGear,
                      d.paused, d.gear, d.timerFrames, d.lastGear, d.plateTimer, d.plateGear})
      EXPECT_EQ(v, 0);
    EXPECT_EQ(d.timedState, c.timed);
    EXPECT_EQ(wheelCounter, 11) << "the wheels keep turning from the last drive";
    EXPECT_TRUE(std::none_of(std::begin(sandParticles), std::end(sandParticles),
                             [](const SandParticle& p) { return p.inUse != 0; }));
  }
}

TEST_F(DrivingMapTest, LandingOnlyAtAStandstillAndNeverOffTheMap) {
  struct Case {
    const char* what;
    double speed, x, y;
    int32_t scene;
    int cellX, cellY;
  } cases[] = {
      {"standing", 0, 120.7, 90.2, kSceneField, 120, 89},
      {"rolling", 0.05, 120.7, 90.2, kSceneDrivingTest, 115, 132},
      {"far right and above", 0, 1e12, -7.3, kSceneField, 255, 0},
      {"left and below", 0, 0.2, 300.6, kSceneField, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrivingTest& d = drivingTest;
    d.Start(kTimedDriveMap, 115, 132, 1);
    d.paused = 1;
    d.speed = c.speed;
    d.carX = c.x;
    d.carY = c.y;
    d.Land();
    EXPECT_EQ(SceneId, c.scene);
    EXPECT_EQ(gameData.currentMap(), kTimedDriveMap);
    EXPECT_EQ(fieldMap.actors[0].cellX, c.cellX);
    EXPECT_EQ(fieldMap.actors[0].cellY, c.cellY);
    EXPECT_EQ(d.paused, 1) << "the pause stays until the next start";
  }
}

// A whole drive: off, a pause while rolling where landing is refused, a stop, and the landing on
// the drive's map at the car's cell.
TEST_F(DrivingMapTest, ADriveEndsWithALandingAtTheCarsCell) {
  drivingTest.Start(kFreeDriveMap, 115, 132, 0);
  Keys("20 up\nz\nx\nc\n60 a\nz\nx");
  RunFrames(22);
  DrivingTest& d = drivingTest;
  EXPECT_EQ(d.paused, 1);
  EXPECT_GT(d.speed, 0);
  EXPECT_EQ(SceneId, kSceneDrivingTest) << "no landing while rolling";
  EXPECT_EQ(Sounds(kChoiceSound), 1);

  RunFrames(61);
  EXPECT_EQ(d.paused, 0);
  EXPECT_EQ(d.speed, 0);
  EXPECT_EQ(Sounds(kBackSound), 1);
  const double x = d.carX, y = d.carY;
  EXPECT_NEAR(x, 115.5, 1e-6);
  EXPECT_LT(y, 131.0) << "the car drove north";

  RunFrames(2);
  EXPECT_EQ(SceneId, kSceneField);
  EXPECT_EQ(Sounds(kChoiceSound), 2);
  EXPECT_EQ(d.paused, 1);
  EXPECT_EQ(gameData.currentMap(), kFreeDriveMap);
  // The centre of a tile lies on the edge of two cells, so the car's cell is wherever the
  // single-precision angle nudged it.
  EXPECT_EQ(fieldMap.actors[0].cellX, static_cast<int>(x - 0.5));
  EXPECT_EQ(fieldMap.actors[0].cellY, static_cast<int>(y - 0.5));
}

}  // namespace
