#include "title/DrivingTest.h"

#include <limits>

#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

int32_t perspectiveTable[kPerspectiveEntries] = {};
int32_t wheelCounter = 0;
SandParticle sandParticles[kSandParticles] = {};

namespace {

// How far strip row i lies below the horizon: one pixel a row for the first three rows, then
// rows that grow quadratically, so the near ground spreads out.
int32_t PerspectiveOffset(int i) { return i < 3 ? i : i * (i + 1) / 8 + 3; }

}  // namespace

DrivingTest::~DrivingTest() = default;

void DrivingTest::Init() {
  for (int& strip : stripImages) strip = CreateBlankImage(kScreenW, kStripH);
  skyImage = LoadImageFile("img\\car\\sora2.png");
  hazeImage = LoadImageFile("img\\car\\siro.png");
  LoadImageTiles("img\\car\\z2.png", 28, 7, 4, 80, 32, carImages);
  LoadImageTiles("img\\car\\hi-low2.png", 2, 2, 1, 64, 48, gearPlateImages);
  LoadImageTiles("img\\car\\digi_num.png", 22, 11, 2, 8, 16, digitImages);
  LoadImageTiles("img\\car\\atmt.png", 2, 2, 1, 32, 16, transmissionImages);
  LoadImageTiles("img\\car\\sand.png", 6, 6, 1, 2, 2, sandImages);
  for (int i = 0; i < kPerspectiveEntries; ++i) perspectiveTable[i] = PerspectiveOffset(i);
  workImage = CreateBlankImage(kScreenW, kScreenH);
}

void DrivingTest::Frame() {
  fieldMap.TickTileAnimation();
  UpdatePhysics();
  if (paused) UpdatePauseMenu();
  fieldMap.UpdateCamera();
  DrawGround();
  DrawCar();
  DrawSpeedometer();
  if (paused) {
    DrawPauseMenu();
  } else if (timedState == kTimedDriveRunning) {
    // Years of driving would be needed to get here; the count then stays where it is.
    if (timerFrames < std::numeric_limits<int32_t>::max()) ++timerFrames;
  }
  if (navigationOn) fieldMap.DrawRadar();
  DrawTimer();
}
