#include "title/DrivingTest.h"

#include "frame/FrameGlobals.h"

DrivingTest::~DrivingTest() = default;

void DrivingTest::Init() {}

void DrivingTest::Frame() {}

void DrivingTest::Start(int map, int x, int y, int timed) {
  (void)map;
  (void)x;
  (void)y;
  timedState = timed;
  SceneId = 5;
}
