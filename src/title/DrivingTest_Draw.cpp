// The driving test's view: the ground plane, the car, the sand and the gauges.
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "title/DrivingTest.h"

// -- view here --
void ClearSandParticles() {}
void SpawnSandParticles(int, int, double) {}
void UpdateSandParticles() {}
void DrivingTest::DrawGround() {}
void DrivingTest::DrawCar() {}
void DrivingTest::DrawSpeedometer() {}
void DrivingTest::DrawPauseMenu() {}
void DrivingTest::DrawTimer() {}
