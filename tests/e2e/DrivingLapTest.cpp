// A timed lap of the test track, from the title to the field: the headless runner presses I,
// drives the lap of driving-lap.txt (throttle, steering, high gear), brakes to a standstill,
// pauses with triangle and lands with circle on the pause menu's first entry. The report must
// show the field of the track's map with the player on the start straight and a timer that
// counted exactly the frames from the first throttle frame to the pause, worked out from the
// script itself; the start, a bend, the pause menu and the field after the landing are
// compared pixel for pixel with the goldens under golden/driving/. A frame that differs is
// written beside its golden as NAME.actual.png, to be looked at.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the frames are written over the goldens
// instead of being compared; scripts/regenerate-goldens.sh driving does that.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "GoldenFrames.h"
#include "RunnerHarness.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLap = fs::path(PELTO_DEMO_ROUTE).parent_path() / "driving-lap.txt";

// The whole script: the field has opened after the landing.
constexpr int kFrames = 817;
// The frame that sees script line k (counted from 0) is presented as frame k + 6: the five
// start-up screens and the loop's first frame come before the first line is read.
constexpr int kPresentedAhead = 6;

constexpr long kFieldScene = 0;
constexpr long kTimedDriveRunning = 4742;

// The test track as the demo data lays it out: the timed drive starts on the left straight,
// which runs between the outer wall and the infield's wall, just above the start line.
constexpr long kTrackMap = 59;
constexpr long kStartY = 132, kStartLineY = 133;
constexpr long kOuterWallX = 8, kInfieldWallX = 22;
// The lap's last keys bring the car back up over the start line, and the hard brake holds it
// to a few cells beyond.
constexpr long kBrakingCells = 4;

// A golden frame: the script line whose frame it is, and what it shows.
struct Golden {
  int line;
  const char* file;
  const char* shows;
};
constexpr Golden kGoldens[] = {
    {43, "start.png", "the left straight in low gear after the opening, dust at the wheels"},
    {395, "bend.png", "the top right bend: the car turned right in high gear, dust flying"},
    {757, "pause-menu.png", "the pause menu over the stopped car, its hand on the landing"},
    {815, "landed.png", "the field after the landing, the player above the start line"},
};

// The goldens as the runner numbers their frames.
std::vector<GoldenFrame> SavedGoldens() {
  std::vector<GoldenFrame> saved;
  for (const Golden& g : kGoldens) saved.push_back({g.line + kPresentedAhead, g.file, g.shows});
  return saved;
}

// Where the script does what, in lines counted from 0 (one a frame): I starts the drive, the
// first line after it that holds the throttle (up or circle) or steers starts the timer,
// triangle pauses, and circle after that chooses the menu's first entry.
struct Landmarks {
  int start = -1, drive = -1, pause = -1, land = -1;
};

bool Holds(const kit::InputStep& step, const char* key) {
  return std::find(step.keys.begin(), step.keys.end(), kit::KeyCodeFromName(key)) !=
         step.keys.end();
}

bool Pressed(const std::vector<kit::InputStep>& steps, size_t k, const char* key) {
  return Holds(steps[k], key) && (k == 0 || !Holds(steps[k - 1], key));
}

Landmarks FindLandmarks(const std::vector<kit::InputStep>& steps) {
  Landmarks m;
  for (size_t k = 0; k < steps.size(); ++k) {
    const int line = static_cast<int>(k);
    if (m.start < 0) {
      if (Pressed(steps, k, "i")) m.start = line;
    } else if (m.drive < 0) {
      // I is acted on after its frame's drive step, so its own line drives nothing.
      for (const char* key : {"up", "x", "left", "right"})
        if (Holds(steps[k], key)) m.drive = line;
    } else if (m.pause < 0) {
      if (Pressed(steps, k, "z")) m.pause = line;
    } else if (m.land < 0) {
      if (Pressed(steps, k, "x")) m.land = line;
    }
  }
  return m;
}

class DrivingLapTest : public RunnerFolderTest {
 protected:
  DrivingLapTest() : RunnerFolderTest("pelto-driving-lap", Data::kDemo) {}
};

// One run of the runner serves every check: under the sanitizers a lap takes a while.
TEST_F(DrivingLapTest, ATimedLapLandsOnTheStartStraightAndDrawsItsGoldenFrames) {
  std::vector<kit::InputStep> steps;
  {
    const std::string text = ReadText(kLap);
    ASSERT_FALSE(text.empty()) << kLap;
    std::string error;
    ASSERT_TRUE(kit::ParseInputScript(text, steps, error)) << error;
  }
  ASSERT_EQ(static_cast<int>(steps.size()), kFrames) << "the script and kFrames disagree";
  const Landmarks m = FindLandmarks(steps);
  ASSERT_GE(m.start, 0) << "the script never presses I";
  ASSERT_GT(m.drive, m.start) << "nothing is driven after I";
  ASSERT_GT(m.pause, m.drive) << "triangle never pauses the drive";
  ASSERT_GT(m.land, m.pause) << "circle never chooses the landing";

  // The whole lap driven once, saving every golden's frame.
  std::map<std::string, long> report = PlayRoute(kLap, kFrames, SaveList(SavedGoldens()));

  // The landing took: the field of the track's map, the player where the car stopped. Had the
  // car moved while the menu was open (the script holds the throttle there), the landing
  // would have been refused and the drive would still run.
  EXPECT_EQ(report["scene"], kFieldScene);
  EXPECT_EQ(report["map"], kTrackMap);
  EXPECT_GT(report["playerX"], kOuterWallX);
  EXPECT_LT(report["playerX"], kInfieldWallX);
  EXPECT_GE(report["playerY"], kStartY - kBrakingCells);
  EXPECT_LE(report["playerY"], kStartLineY);

  // The timer counts every frame of the running drive from the first throttle frame on, and
  // stops at the pause frame, which draws the menu instead: nothing counts from there on.
  EXPECT_EQ(report["drivingTimedState"], kTimedDriveRunning);
  EXPECT_EQ(report["drivingTimerFrames"], m.pause - m.drive)
      << "the drive starts on line " << m.drive << ", the pause on line " << m.pause;

  CheckGoldens(dir_ / "out", "driving", SavedGoldens());
}

}  // namespace
