/*
 * Tests the frame's pacing, start-up, main loop, global keys and screenshots against the headless
 * kit. PlanPacing is checked on its own, then through a simulated clock, and then inside GameMain,
 * where the backend's scripted clock, sleep lateness and pump advance stand in for real time. Most
 * cases call Restart, which rebuilds the kit, backend, script and settings so that one table row
 * cannot leak into the next. The backend counts shown frames, pumps and closes, and most checks
 * rest on those counts. Every run begins with five boot frames, so loop frames start at index 5.
 */
#include <climits>

#include "GameFixture.h"
#include "encoders/PngWriter.h"
#include "platform/ImageCodec.h"

namespace {

// Every row fits one rule: the wait is due − now clamped to between 0 and one period, and nextDue
// is now + wait + period. For example, 200000 due at 10000 gives a wait of 35000 (not 190000) and
// a next due time of 10000 + 35000 + 35000 = 80000.
TEST(Pacing, EachStepWaitsForTheDueTimeOrStartsTheScheduleAgain) {
  struct Case {
    const char* what;
    uint64_t due, now;
    uint64_t wait, nextDue;
  } cases[] = {
      {"early: wait for the due time", 35000, 10000, 25000, 70000},
      {"a microsecond early", 35000, 34999, 1, 70000},
      {"exactly due: no wait, one period on", 35000, 35000, 0, 70000},
      {"late: at once, the schedule from now", 35000, 50000, 0, 85000},
      {"more than a period ahead: one period at most", 200000, 10000, 35000, 80000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PacingStep step = PlanPacing(c.due, c.now, 35000);
    EXPECT_EQ(step.waitMicros, c.wait);
    EXPECT_EQ(step.nextDue, c.nextDue);
  }
}

// Frames played on a scripted clock: each frame's work takes some time, each sleep wakes
// some time late, and the start of every frame is recorded.
std::vector<uint64_t> FrameStarts(const std::vector<uint64_t>& work, uint64_t lateness) {
  // The first frame is due one period after time zero, as in the game's schedule.
  constexpr uint64_t kPeriod = 35000;
  uint64_t now = 0, due = kPeriod;
  std::vector<uint64_t> starts;
  for (const uint64_t w : work) {
    starts.push_back(now);
    now += w;
    const PacingStep step = PlanPacing(due, now, kPeriod);
    due = step.nextDue;
    // Lateness is added only when the step actually sleeps; a late frame that does not wait starts
    // the next frame without any extra delay.
    if (step.waitMicros > 0) now += step.waitMicros + lateness;
  }
  return starts;
}

TEST(Pacing, LateWakeUpsDoNotAddUpAndASlowFrameIsFollowedAtOnce) {
  // On time: frames start one period apart, each as late as one wake-up, never later.
  const std::vector<uint64_t> steady = FrameStarts(std::vector<uint64_t>(200, 3000), 1200);
  // Tracing frame 1: it starts at 36200, works until 39200 and waits 30800, which puts nextDue at
  // 105000 (due + period, not affected by the 1200 of lateness). It then wakes at 71200 = 35000·2
  // + 1200, so lateness never compounds.
  for (size_t k = 1; k < steady.size(); ++k) EXPECT_EQ(steady[k], 35000 * k + 1200) << k;
  // A slow frame (50 ms of work at frame 3) is followed at once; the frames after it keep
  // the period from there, and none is squeezed to catch up.
  const std::vector<uint64_t> slow = FrameStarts({3000, 3000, 3000, 50000, 3000, 3000}, 0);
  // Frame 3 starts at 105000 and ends at 155000, past its due time of 140000. So it waits 0 and
  // moves the due time to 190000, and frame 4 starts at 155000.
  EXPECT_EQ(slow, (std::vector<uint64_t>{0, 35000, 70000, 105000, 155000, 190000}));
}

// settings is the number line that WriteSettings writes into peconfig.inf; the other fields are
// the values StartUp is expected to leave behind.
struct StartUpCase {
  const char* name;
  const char* settings;  // nullptr: no settings file
  bool windowed;
  int width;
  uint8_t doubleSize, screenshots, busyWait, alwaysRun, scrollLockDisabled;
  bool screenSaverAllowed;
  int fontIndex;
  int32_t tint[3];
};

TEST_F(GameTest, StartUpAppliesTheSettings) {
  const StartUpCase cases[] = {
      {"no settings file", nullptr, false, 320, 0, 1, 0, 0, 1, false, 0, {36, 36, 147}},
      {"windowed 32-bit", "1 1", true, 320, 0, 1, 0, 0, 1, false, 0, {36, 36, 147}},
      {"double size", "1 1 1 1 1", true, 640, 1, 1, 0, 0, 1, false, 0, {36, 36, 147}},
      {"every switch", "0 0 0 0 0 1 1 1 3 1 1 1 1", false, 320, 0, 0, 1, 1, 1, true, 3, {0, 255, 255}},
      {"font sheet out of range", "1 1 0 0 0 0 0 0 12", true, 320, 0, 1, 0, 0, 1, false, 0, {36, 36, 147}},
  };
  for (const StartUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The kit is reset by hand rather than through Restart, so the same backend sees every case
    // and framesBefore is needed to count only this case's frames.
    kit::ResetKitForTests();
    SetDataRoot(root_.c_str());
    scrollLockFlasher.disabled = 1;
    std::filesystem::remove(HostPath("system/peconfig.inf"));
    if (c.settings) WriteSettings(c.settings);
    // These -1 sentinels let the checks below tell whether StartUp created the work screen, the
    // capture surface and the staging surface.
    WorkScreen = ScreenshotCapture = DoubleSizeStaging = -1;
    const int framesBefore = backend_.FrameCount();
    ASSERT_EQ(StartUp(), 0);
    EXPECT_EQ(backend_.Config().windowed, c.windowed);
    EXPECT_EQ(backend_.Config().width, c.width);
    EXPECT_EQ(backend_.Config().height, c.width * 3 / 4);
    EXPECT_EQ(DoubleSize, c.doubleSize);
    EXPECT_EQ(DoubleSizeStaging != -1, c.doubleSize != 0);
    EXPECT_EQ(ScreenshotsEnabled, c.screenshots);
    EXPECT_EQ(ScreenshotCapture != -1, c.screenshots != 0);
    EXPECT_EQ(BusyWaitPacing, c.busyWait);
    EXPECT_EQ(fieldMap.alwaysRun, c.alwaysRun);
    EXPECT_EQ(scrollLockFlasher.disabled, c.scrollLockDisabled);
    EXPECT_EQ(backend_.Config().screenSaverAllowed, c.screenSaverAllowed);
    EXPECT_EQ(PowerSettingsChanged, c.screenSaverAllowed ? 0 : 1);
    EXPECT_EQ(textRenderer.fontIndex, c.fontIndex);
    EXPECT_EQ(UsesLeftTint[0], c.tint[0]);
    EXPECT_EQ(UsesLeftTint[1], c.tint[1]);
    EXPECT_EQ(UsesLeftTint[2], c.tint[2]);
    EXPECT_NE(WorkScreen, -1);
    EXPECT_EQ(FramePeriodMs, 35);
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_EQ(backend_.FrameCount() - framesBefore, 5) << "five boot steps are shown";
    // Ending the kit here lets the next case's StartUp open it again from a closed state.
    KitEnd();
  }
}

// When the backend refuses to open, GameMain returns 1 before any frame or close, and the settings
// file written above is the only file in the folder.
TEST_F(GameTest, FailedKitStartEndsBeforeAnythingLoadsOrShutsDown) {
  WriteSettings("1 1 0 0 0 0 0 1");
  backend_.SetFailOpen("no display");
  EXPECT_EQ(GameMain(), 1);
  EXPECT_EQ(backend_.FrameCount(), 0);
  EXPECT_EQ(backend_.CloseCount(), 0) << "no shutdown step runs";
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{"system/peconfig.inf"});
}

struct LoopCase {
  const char* name;
  const char* script;
  // pumps is the number of script steps consumed, which is one per poll.
  int presented;  // frames shown by the main loop, after the five boot frames
  int pumps;
};

// In "3\nesc\n5", three plain steps are shown and the fourth poll reads Escape, so that frame is
// not presented. That gives 3 frames and 4 pumps, and the trailing 5 is never read.
TEST_F(GameTest, EscapeOrClosingEndsTheLoopWithoutShowingThatFrame) {
  const LoopCase cases[] = {
      {"Escape at the fourth poll", "3\nesc\n5", 3, 4},
      {"Escape at the first poll", "esc\n5", 0, 1},
      {"window closed at the third poll", "2\nclose\n5", 2, 3},
      {"script runs out", "6", 6, 6},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(c.script);
    EXPECT_EQ(GameMain(), 0);
    EXPECT_EQ(backend_.FrameCount(), 5 + c.presented);
    EXPECT_EQ(static_cast<int>(backend_.StepsUsed()), c.pumps);
    EXPECT_EQ(backend_.CloseCount(), 1) << "exactly one shutdown";
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(SceneId, kSceneTitle);
  }
}

TEST_F(GameTest, FramesArePacedToTheFramePeriodHoweverLateTheSleepsWake) {
  for (const uint32_t lateness : {0u, 1200u, 4000u}) {
    SCOPED_TRACE(lateness);
    Restart("10\nesc", "1 1 0 0 0 0 0 1");
    // The start is 256 ms before the 32-bit millisecond clock wraps. The unsigned subtraction
    // below still gives 35 across the wrap.
    backend_.SetClock(0xFFFFFF00u);  // the millisecond clock wraps during the run
    backend_.SetSleepLateness(lateness);
    ASSERT_EQ(GameMain(), 0);
    ASSERT_EQ(backend_.FrameCount(), 15);
    // This starts at 6 so that each pair compares two loop frames; frame 5 is the first loop
    // frame.
    for (int i = 6; i < 15; ++i) {
      ASSERT_NE(backend_.Frame(i), nullptr);
      EXPECT_EQ(static_cast<uint32_t>(backend_.Frame(i)->clock - backend_.Frame(i - 1)->clock),
                35u);
    }
  }
}

TEST_F(GameTest, BusyWaitPacingPumpsUntilTheFrameIsDue) {
  // The pumps of a frame after its first move the clock by the pump advance, at least 1 ms;
  // a frame ends with the first pump at or after its due time, and frames are due a period
  // apart, so pumps of 10 ms give periods of 40 and 30 ms in turn. Pumps longer than the
  // period make every frame a slow one, followed at once.
  const struct {
    uint32_t pumpAdvance;
    std::vector<uint32_t> periods;
  } cases[] = {{0, {35}}, {5, {35}}, {10, {40, 30}}, {50, {50}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pumpAdvance);
    // With this settings line, BusyWaitPacing ends up as 1, which is checked below.
    Restart("10\nesc\n20", "1 1 0 0 0 0 0 1 0 0 1");
    backend_.SetPumpAdvance(c.pumpAdvance);
    ASSERT_EQ(GameMain(), 0);
    EXPECT_EQ(BusyWaitPacing, 1);
    // One script step per frame however often a frame pumps: ten frames, then Escape.
    EXPECT_EQ(backend_.StepsUsed(), 11u);
    ASSERT_EQ(backend_.FrameCount(), 5 + 10);
    std::vector<uint32_t> periods;
    // The first interval of the loop, from frame 6 back to frame 5, is skipped, so the pattern
    // starts at a settled frame.
    for (int i = 7; i < 15; ++i)
      periods.push_back(backend_.Frame(i)->clock - backend_.Frame(i - 1)->clock);
    for (size_t k = 0; k < periods.size(); ++k)
      EXPECT_EQ(periods[k], c.periods[k % c.periods.size()]) << k;
  }
}

TEST_F(GameTest, TheGlobalKeysStartTheDrivingTestFromAnyScene) {
  struct Case {
    const char* keys;
    int32_t scene;
    int32_t timed;
  } cases[] = {{"", kSceneTitle, -1}, {"o", kSceneDrivingTest, 0}, {"i", kSceneDrivingTest, 1},
               {"o i", kSceneDrivingTest, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Restart(std::string("2\n") + c.keys + "\n2\nesc");
    // The -1 sentinel shows that the title-screen case leaves timedState alone.
    drivingTest.timedState = -1;
    GameMain();
    EXPECT_EQ(SceneId, c.scene);
    EXPECT_EQ(drivingTest.timedState, c.timed);
  }
}

TEST_F(GameTest, UnknownScenesShowBlackFramesWhileTheFrameGoesOn) {
  WriteEmptyTables();
  // kSceneNone, 6 and -1 all fall outside the scenes the loop dispatches.
  for (int32_t scene : {int32_t{kSceneNone}, 6, -1}) {
    SCOPED_TRACE(scene);
    Restart("2\no\nesc");
    ASSERT_EQ(StartUp(), 0);
    playTimeClock.Start(0);
    SceneId = scene;
    // The white fill makes sure the black frames come from the loop clearing the screen, not from
    // an empty screen.
    DrawRect(0, 0, 320, 240, 0xFFFFFF, 1);  // left over from before
    RunMainLoop();
    ASSERT_EQ(backend_.FrameCount(), 5 + 3);
    for (int i = 5; i < 8; ++i)
      for (uint32_t p : backend_.Frame(i)->pixels) ASSERT_EQ(p, 0u) << "frame " << i;
    EXPECT_EQ(playTimeClock.elapsedSeconds, 0);
    // The play clock counts no seconds, but its start tick lies exactly four periods behind: one
    // for each of the four script steps.
    EXPECT_EQ(static_cast<uint32_t>(GetMillis(0) - playTimeClock.startTick), 4u * 35);
    EXPECT_EQ(SceneId, kSceneDrivingTest) << "O works in every scene";
    ShutDown();
  }
}

TEST(ScreenshotNamer, NamesFollowTheCalendarTime) {
  struct Case {
    int64_t ms;
    const char* name;
  } cases[] = {
      {0, "shot\\BRIGHTOWL0400.bmp"},
      {35999, "shot\\BRIGHTOWLz7e7.bmp"},
      {1700000000005LL, "shot\\BRIGHTOWLs44we8405.bmp"},
      {4294967295000LL, "shot\\BRIGHTOWL1z141z3400.bmp"},
      {4294967296000LL + 36000, "shot\\BRIGHTOWL10400.bmp"},
  };
  // This is a plain TEST with no fixture, so it installs its own backend and removes it at the
  // end.
  kit::HeadlessBackend backend;
  kit::SetBackend(&backend);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend.SetCalendarStart(c.ms);
    char name[256];
    ScreenshotNamer().MakeFileName("shot\\", name, sizeof(name));
    EXPECT_STREQ(name, c.name);
  }
  // An eight-byte buffer holds seven characters and the terminator, so the name is cut off after
  // "shot\BR".
  char tiny[8];
  ScreenshotNamer().MakeFileName("shot\\", tiny, sizeof(tiny));
  EXPECT_STREQ(tiny, "shot\\BR");
  kit::SetBackend(nullptr);
}

TEST_F(GameTest, EndSavesTheFrameWithTheBadgeAndLeavesTheScreenWithout) {
  // The second settings line differs in its fifth number, which turns on double size.
  for (const char* settings : {"1 1 0 0 0 0 0 1", "1 1 0 0 1 0 0 1"}) {
    SCOPED_TRACE(settings);
    kit::ResetKitForTests();
    SetDataRoot(root_.c_str());
    std::filesystem::remove_all(HostPath("shot"));
    std::filesystem::create_directories(HostPath("shot"));
    WriteSettings(settings);
    Pixmap badge;
    badge.Resize(8, 4);
    for (uint32_t& p : badge.pixels) p = 0xFF00FF00u;
    // The badge is 8x4 green with one black pixel. It is drawn at (256, 208), so (256, 208) shows
    // the background, (257, 208) through (263, 211) are green, and (264, 208) lies just outside.
    badge.At(0, 0) = 0xFF000000u;  // transparent corner
    {
      std::vector<uint8_t> png = encoders::EncodePng(badge, {});
      WriteFile("img/copyright.png", std::string(png.begin(), png.end()));
    }
    Script("end\n2");
    ASSERT_EQ(StartUp(), 0);
    // The first EndFrame only reads the End key; the second, after a drawn frame, writes the file.
    ASSERT_EQ(EndFrame(), 0);  // polls End
    PresentFrame();
    DrawRect(0, 0, 320, 240, 0x336699, 1);
    ASSERT_EQ(EndFrame(), 0);  // saves the screenshot
    const uint32_t* screen = kit::ScreenPixels();
    // The badge goes only into the saved file, so the live screen keeps the background under it.
    EXPECT_EQ(screen[208 * GetScreenWidth() + 257] & 0xFFFFFF, 0x336699u) << "no badge on the screen";
    std::vector<std::string> shots;
    for (const auto& e : std::filesystem::directory_iterator(HostPath("shot")))
      shots.push_back(e.path().filename().string());
    ASSERT_EQ(shots.size(), 1u) << "the screenshot was written";
    // substr(5) strips the five characters of "shot\".
    EXPECT_EQ(shots[0], std::string(ScreenshotName).substr(5));
    std::ifstream in(HostPath("shot/" + shots[0]), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 230454 = 54 header bytes + 320·240·3 pixel bytes, which is a 24-bit BMP. The size is the
    // same with double size on.
    EXPECT_EQ(bytes.size(), 230454u) << "always the 320x240 frame";
    Pixmap shot;
    ASSERT_TRUE(kit::DecodeBmp(bytes.data(), bytes.size(), shot));
    EXPECT_EQ(shot.At(256, 208) & 0xFFFFFF, 0x336699u) << "black badge pixels are transparent";
    EXPECT_EQ(shot.At(257, 208) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(shot.At(263, 211) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(shot.At(264, 208) & 0xFFFFFF, 0x336699u);
    EXPECT_EQ(shot.At(10, 10) & 0xFFFFFF, 0x336699u);
    if (DoubleSize) {
      // The stretched picture fills the whole 640x480 screen.
      EXPECT_EQ(screen[479 * 640 + 639] & 0xFFFFFF, 0x336699u);
    }
    ShutDown();
  }
}

TEST_F(GameTest, NoShotFolderMeansNoFileAndNoComplaint) {
  WriteSettings("1 1 0 0 0 0 0 1");
  Script("end\n2");
  ASSERT_EQ(StartUp(), 0);
  ASSERT_EQ(EndFrame(), 0);
  ASSERT_EQ(EndFrame(), 0);
  ShutDown();
  // Shutdown keeps the load screen's slot cursor for the next run.
  EXPECT_EQ(FilesWritten(), (std::vector<std::string>{"system/filecursor.sav", "system/peconfig.inf"}));
}

TEST_F(GameTest, ScreenshotsOffIgnoresEnd) {
  // With this settings line, End presses must leave the existing shot folder empty.
  WriteSettings("1 1 0 0 0 0 0 1 0 1");
  std::filesystem::create_directories(HostPath("shot"));
  Script("end\n2");
  ASSERT_EQ(StartUp(), 0);
  EndFrame();
  EndFrame();
  ShutDown();
  EXPECT_TRUE(std::filesystem::is_empty(HostPath("shot")));
}

TEST_F(GameTest, DoubleSizeStretchIgnoresTheScreenMask) {
  WriteSettings("1 1 0 0 1 0 0 1");
  Script("3");
  ASSERT_EQ(StartUp(), 0);
  // The mask is created, filled and enabled before EndFrame so that the stretch runs while it is
  // active. The bottom-right screen pixel must still carry the drawn colour, and the mask must be
  // enabled again afterwards.
  CreateScreenMask();
  DrawRect(0, 0, 320, 240, 0xABCDEF, 1);
  EnableScreenMask(1);
  FillScreenMask(1);
  ASSERT_EQ(EndFrame(), 0);
  const uint32_t* screen = kit::ScreenPixels();
  EXPECT_EQ(screen[479 * 640 + 639] & 0xFFFFFF, 0xABCDEFu);
  EXPECT_EQ(IsScreenMaskEnabled(), 1) << "the mask is on again afterwards";
  ShutDown();
}

}  // namespace
