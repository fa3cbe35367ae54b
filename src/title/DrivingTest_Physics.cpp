// The car model: the start, the physics step, the pause menu and the landing.
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "title/DrivingTest.h"

// -- car model here --
double AngleDifference(double a, double b) { return a - b; }

void CameraTurnStep(double, double, double& out, double, double, double) { out = 0; }

void DrivingTest::Start(int map, int x, int y, int timed) {
  (void)map;
  (void)x;
  (void)y;
  timedState = timed;
  SceneId = kSceneDrivingTest;
}

void DrivingTest::UpdatePhysics() {}
void DrivingTest::UpdatePauseMenu() {}
void DrivingTest::Land() {}
