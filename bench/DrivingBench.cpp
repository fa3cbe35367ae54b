// One timed-drive frame on the demo's test track, through DrivingTest::Frame: the field drawn,
// turned and cut into the pseudo-3D ground, the sky and the haze, the car at speed on dirt
// throwing dust, the speedometer with its gear plate, the radar and the timer. The car is put
// back at the start of the straight before it reaches the corner, so every frame is as busy.
// The target is a tenth of the 35 ms frame: "us_per_frame" and "ratio_to_35ms_frame" say where
// it stands; "sand_alive" is how many grains were in flight after the last frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "DemoBench.h"
#include "FrameTiming.h"
#include "demo/DemoDriving.h"
#include "demo/DemoField.h"
#include "demo/DemoImages.h"
#include "demo/DemoTables.h"
#include "frame/FrameGlobals.h"

namespace {

// Fast enough for the most dust dirt throws, in high gear so the reading is not over-revved.
constexpr double kSpeed = 0.45;
// The camera a few degrees off the heading, so the ground is turned as it is in a bend.
constexpr double kCameraLag = 6.0;
// Where the car is put back: short of the top corner of the start straight.
constexpr double kTurnBackY = 60.0;

class DrivingSetup : public DemoBenchSetup {
 public:
  DrivingSetup()
      : DemoBenchSetup("pelto-driving-bench", {demo::WriteDemoImages, demo::WriteDemoTables,
                                               demo::WriteDemoField, demo::WriteDemoDriving}) {
    if (!Started()) return;
    handCursor.Load();
    fieldMap = *std::make_unique<FieldMap>();
    gameData = *std::make_unique<GameData>();
    gameData.LoadDatabase();
    fieldMap.LoadAssets();
    drivingTest = DrivingTest();
    drivingTest.Init();
    drivingTest.Start(demo::kDemoTrackMap, demo::kDemoTrackStartX, demo::kDemoTrackStartY, 1);
    if (gameData.currentMap() != demo::kDemoTrackMap) {
      Fail("the test track did not load");
      return;
    }
    DrivingTest& d = drivingTest;
    d.timedState = kTimedDriveRunning;
    d.navigationOn = 1;
    d.gear = d.lastGear = 1;
    // Until the grains thrown up live and die at the rate they are thrown.
    for (int i = 0; i < 60; ++i) Step();
    MarkReady();
  }
  ~DrivingSetup() {
    drivingTest = DrivingTest();
    fieldMap = *std::make_unique<FieldMap>();
  }

  // Up the start straight at speed with the camera lagging; back to the start near the end.
  static void Step() {
    DrivingTest& d = drivingTest;
    if (d.carY < kTurnBackY) {
      d.carY = demo::kDemoTrackStartY + 0.5;
      d.cellY = d.nextCellY = demo::kDemoTrackStartY;
    }
    d.speed = kSpeed;
    d.heading = 0;
    d.cameraAngle = kCameraLag;
    drivingTest.Frame();
  }
};

void BM_TimedDriveFrame(benchmark::State& state) {
  DrivingSetup setup;
  if (!setup.Ready(state)) return;
  RunFrames(state, [] { DrivingSetup::Step(); });
  int alive = 0;
  for (const SandParticle& p : sandParticles) alive += p.inUse;
  state.counters["sand_alive"] = alive;
}

BENCHMARK(BM_TimedDriveFrame);

}  // namespace

BENCHMARK_MAIN();
