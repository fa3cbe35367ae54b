/*
 * Checks the kit's system services on the headless backend through the KitTest fixture: the
 * RandomUpTo generator with its seeding, test queue and call count, the KitRand generator,
 * keyboard and pad input read from a scripted backend, the virtual clock and calendar, presented
 * frames with the text log drawn over them, the screen log's bounds, settings made before KitInit,
 * start-up errors, the app log, message boxes and the draw call log. Each test drives the backend
 * (its script, clock, pump advance or failure) and then reads the result back through the kit's
 * calls, restarting the kit with KitEnd and KitInit where a test needs settings made while it is
 * down.
 */
#include "KitFixture.h"

namespace {

TEST_F(KitTest, RandomUpToFollowsMersenneTwister) {
  SeedRandomUpTo(5489);
  // The first five draws for a bound of 100 after this seed; 82 and 13 are reused by the tests
  // below.
  const int expected[] = {82, 13, 91, 84, 12};
  for (int e : expected) EXPECT_EQ(RandomUpTo(100), e);
  // The top 32 bits of r * (n + 1): 0 only gives 0 and the range is inclusive.
  SeedRandomUpTo(1);
  int seen[4] = {};
  for (int i = 0; i < 4000; ++i) {
    int v = RandomUpTo(3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    ++seen[v];
    // With a bound of 0 the product is r × 1, whose top 32 bits are always 0; each pass draws
    // twice.
    ASSERT_EQ(RandomUpTo(0), 0);
  }
  // 4000 draws over 4 values average 1000 each; 800 is a loose lower bound.
  for (int n : seen) EXPECT_GT(n, 800);
  for (int n : {-1, -100, -2147483647 - 1}) EXPECT_EQ(RandomUpTo(n), 0);
  // The product is r × 2^31, whose top 32 bits are r >> 1, at most 2147483647, so the result never
  // turns negative.
  for (int i = 0; i < 100; ++i) ASSERT_LE(static_cast<unsigned>(RandomUpTo(2147483647)), 2147483647u);
}

// A negative bound still takes its number, so what follows stays in step with a run that
// asked for that draw with any other bound.
TEST_F(KitTest, RandomUpToDrawsForEveryBound) {
  for (int n : {-1, -2, -100, -2147483647 - 1, 0, 5}) {
    SCOPED_TRACE(n);
    SeedRandomUpTo(5489);
    // Whatever the bound, this call must take exactly one number from the generator.
    const int value = RandomUpTo(n);
    if (n < 0) {
      EXPECT_EQ(value, 0);
    }
    // 13 is the second value at the top of the first test, so the first call consumed one number.
    EXPECT_EQ(RandomUpTo(100), 13) << "the second number of the sequence";
  }
}

TEST_F(KitTest, QueuedRandomUpToValuesComeFirstAndAreCounted) {
  SeedRandomUpTo(5489);
  const uint64_t before = kit::RandomUpToCalls();
  // Queued values are handed out first in order, across separate QueueRandomUpTo calls.
  kit::QueueRandomUpTo({7, -3});
  kit::QueueRandomUpTo({1000});
  EXPECT_EQ(RandomUpTo(3), 7) << "as queued, whatever the bound";
  EXPECT_EQ(RandomUpTo(100), -3);
  // Even a negative bound returns the queued value unchanged.
  EXPECT_EQ(RandomUpTo(-5), 1000);
  EXPECT_EQ(RandomUpTo(100), 82) << "the queue took no number from the generator";
  // A negative bound gives 0 but still consumes 13, so the next draw is the third value, 91.
  EXPECT_EQ(RandomUpTo(-1), 0);
  EXPECT_EQ(RandomUpTo(100), 91);
  // Six calls, queued ones included, are counted.
  EXPECT_EQ(kit::RandomUpToCalls() - before, 6u);
  kit::QueueRandomUpTo({4});
  // The reset zeroes the count, empties the queue and restarts the sequence that began with 82.
  kit::ResetKitForTests();
  EXPECT_EQ(kit::RandomUpToCalls(), 0u);
  EXPECT_EQ(RandomUpTo(100), 82) << "the reset empties the queue and reseeds";
}

TEST_F(KitTest, CRandIsTheFifteenBitGenerator) {
  KitSrand(1);
  // Each value is below 32768; reseeding with 1 restarts the same sequence.
  for (int e : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(KitRand(), e);
  KitSrand(1);
  EXPECT_EQ(KitRand(), 41);
}

TEST_F(KitTest, KitInitSeedsRandomUpToFromTheClock) {
  KitEnd();
  backend_.SetClock(5489);
  ASSERT_EQ(KitInit(), 0);
  // 82 is the first draw after SeedRandomUpTo(5489), so KitInit seeded with the clock's 5489.
  EXPECT_EQ(RandomUpTo(100), 82);
}

TEST_F(KitTest, KeyboardAndPadCombineIntoInputBits) {
  struct Case {
    std::vector<int> keys;
    uint32_t pad;
    int devices;
    int bits;
  } cases[] = {
      {{kKeyDown}, 0, 0x1001, 0x1},           {{kKeyLeft}, 0, 0x1001, 0x2},
      {{kKeyRight}, 0, 0x1001, 0x4},          {{kKeyUp}, 0, 0x1001, 0x8},
      {{kKeyZ}, 0, 0x1001, 0x10},             {{kKeyX}, 0, 0x1001, 0x20},
      {{kKeyC}, 0, 0x1001, 0x40},             {{kKeyA}, 0, 0x1001, 0x80},
      {{kKeyS}, 0, 0x1001, 0x100},            {{kKeyD}, 0, 0x1001, 0x200},
      {{kKeyQ}, 0, 0x1001, 0x400},            {{kKeyW}, 0, 0x1001, 0x800},
      {{kKeyEscape}, 0, 0x1001, 0x1000},      {{kKeySpace}, 0, 0x1001, 0x2000},
      {{kKeyZ, kKeyUp}, 0x220, 0x1001, 0x238}, {{kKeyZ}, 0x220, 0x1, 0x220},
      {{kKeyZ}, 0x220, 0x1000, 0x10},         {{kKeyO, kKeyEnd}, 0, 0x1001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bits " << c.bits);
    kit::InputStep step;
    step.keys = c.keys;
    step.pad = c.pad;
    backend_.SetScript({step});
    ASSERT_EQ(PumpMessages(), 0);
    EXPECT_EQ(ReadInputBits(c.devices), c.bits);
    char keys[256];
    // One entry per key code, 1 while held; the sum checks no other key is reported.
    ReadAllKeys(keys);
    for (int k : c.keys) EXPECT_EQ(keys[k], 1);
    int held = 0;
    for (char k : keys) held += k;
    EXPECT_EQ(held, static_cast<int>(c.keys.size()));
  }
  // Key codes outside 0 to 255 read as not held.
  EXPECT_EQ(IsKeyDown(-1), 0);
  EXPECT_EQ(IsKeyDown(256), 0);
}

TEST_F(KitTest, PumpEndsWhenTheScriptRunsOutOrTheWindowCloses) {
  std::vector<kit::InputStep> steps;
  std::string error;
  // "2 z" gives two steps holding Z; with the remaining lines the script makes five steps, the
  // last closing the window.
  ASSERT_TRUE(kit::ParseInputScript("2 z\n\n# nothing\nesc pad:0x10\nclose\n", steps, error)) << error;
  ASSERT_EQ(steps.size(), 5u);
  backend_.SetScript(steps);
  // A step per frame: each pump below is the first after a presented frame.
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(kKeyZ), 1);
  PresentFrame();
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(kKeyZ), 1);
  PresentFrame();
  EXPECT_EQ(PumpMessages(), 0);
  // The third step holds no key.
  EXPECT_EQ(IsKeyDown(kKeyZ), 0);
  PresentFrame();
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(kKeyEscape), 1);
  EXPECT_EQ(ReadInputBits(kInputPad1), 0x10);
  PresentFrame();
  // The close step makes the pump report the window closed.
  EXPECT_EQ(PumpMessages(), -1);
  EXPECT_EQ(PumpMessages(), -1) << "a closed window stays closed";

  KitEnd();
  ASSERT_EQ(KitInit(), 0);
  backend_.SetScript({});
  EXPECT_EQ(PumpMessages(), -1) << "an empty script is a closed window";
}

TEST(InputScript, ParsesKeysCountsAndRefusesUnknownTokens) {
  struct Case {
    const char* text;
    bool ok;
    size_t steps;
  } cases[] = {
      {"", true, 0},          {"3", true, 3},           {"0 z", true, 0},
      {"key:207 F12 0", true, 1}, {"left right UP down", true, 1}, {"bogus", false, 0},
      {"key:256", false, 0},  {"pad:zz", false, 0},     {"-1 z", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<kit::InputStep> steps;
    std::string error;
    EXPECT_EQ(kit::ParseInputScript(c.text, steps, error), c.ok);
    if (c.ok) EXPECT_EQ(steps.size(), c.steps);
    else EXPECT_NE(error.find("line 1"), std::string::npos);
  }
  EXPECT_EQ(kit::KeyCodeFromName("esc"), kKeyEscape);
  EXPECT_EQ(kit::KeyCodeFromName("O"), kKeyO);
  // Names are matched without regard to case.
  EXPECT_EQ(kit::KeyCodeFromName("i"), kKeyI);
  EXPECT_EQ(kit::KeyCodeFromName("M"), 0x32);
  EXPECT_EQ(kit::KeyCodeFromName("0"), 0x0B);
  EXPECT_EQ(kit::KeyCodeFromName("F11"), 0x57);
}

TEST_F(KitTest, TheVirtualClockMovesOnlyWhenTheGameWaits) {
  backend_.SetClock(0xFFFFFFF0u);
  EXPECT_EQ(GetMillis(0), 0xFFFFFFF0u);
  WaitMillis(20);
  // 0xFFFFFFF0 + 20 wraps past 2^32 to 4.
  EXPECT_EQ(GetMillis(0), 4u) << "the clock wraps";
  WaitMillis(0);
  // Zero and negative waits leave the clock alone.
  WaitMillis(-5);
  EXPECT_EQ(GetMillis(0), 4u);
  backend_.SetScript({kit::InputStep{}, kit::InputStep{}});
  PumpMessages();
  // A pump moves the clock only when a pump advance is set, here 3 ms.
  EXPECT_EQ(GetMillis(0), 4u);
  backend_.SetPumpAdvance(3);
  PumpMessages();
  EXPECT_EQ(GetMillis(0), 7u);
}

TEST_F(KitTest, PresentedFramesAreKeptWithTheTextLogOnTop) {
  Fill(0x203040);
  ASSERT_EQ(PresentFrame(), 0);
  ASSERT_EQ(ScreenPrintf("%s", "OK."), 0);
  ASSERT_EQ(PresentFrame(), 0);
  ASSERT_EQ(backend_.FrameCount(), 2);
  const kit::HeadlessFrame* first = backend_.Frame(0);
  const kit::HeadlessFrame* second = backend_.Frame(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->width, 320);
  EXPECT_EQ(first->pixels[0], 0x203040u);
  int changed = 0;
  for (size_t i = 0; i < second->pixels.size(); ++i) changed += second->pixels[i] != 0x203040u;
  // The text can only change pixels when this font file is present.
  if (std::filesystem::exists("/usr/share/unifont/unifont.hex")) {
    EXPECT_GT(changed, 20) << "the text is drawn over the frame";
  }
  EXPECT_EQ(Pixel(0, 0), 0x203040u) << "but not into the screen itself";
  ClearScreenPrint();
  PresentFrame();
  // After clearing the log, the presented frame carries no text and equals the first.
  EXPECT_EQ(backend_.LastFrame()->pixels, first->pixels);
}

TEST_F(KitTest, ScreenPrintfKeepsDataLiteralAndItsLogBounded) {
  const char* data = "100%d %s %n";
  // Passed as an argument, the % sequences are printed as they stand.
  ScreenPrintf("%s", data);
  EXPECT_EQ(kit::ScreenLogText(), data);
  for (int i = 0; i < 10000; ++i) ScreenPrintf("line %d\n", i);
  // The log keeps at most 8192 bytes, dropping the oldest text while keeping the newest line.
  EXPECT_LE(kit::ScreenLogText().size(), 8192u);
  EXPECT_NE(kit::ScreenLogText().find("line 9999\n"), std::string::npos);
  EXPECT_EQ(kit::ScreenLogText().rfind("line ", 0), 0u) << "trimmed at a line start";
  // The history is capped at 1000 entries.
  EXPECT_LE(kit::ScreenPrintHistory().size(), 1000u);
  ClearScreenPrint();
  EXPECT_EQ(kit::ScreenLogText(), "");
}

TEST_F(KitTest, SettingsBeforeInitAreRecordedAndUsedByInit) {
  KitEnd();
  // With the kit ended, presenting and pumping report -1.
  EXPECT_EQ(PresentFrame(), -1);
  EXPECT_EQ(PumpMessages(), -1);
  ChangeWindowMode(0);
  SetScreenMode(640, 480, 16, -1);
  SetWindowTitle("ＰＥＬＴＯ");
  SetScreenSaverAllowed(0);
  // Accepted before init as well.
  EXPECT_EQ(SetDrawTarget(kDrawTargetBack), 0);
  ASSERT_EQ(KitInit(), 0);
  EXPECT_FALSE(backend_.Config().windowed);
  EXPECT_EQ(backend_.Config().width, 640);
  EXPECT_EQ(backend_.Config().height, 480);
  EXPECT_FALSE(backend_.Config().screenSaverAllowed);
  EXPECT_EQ(backend_.Config().titleUtf8, "\xEF\xBC\xB0\xEF\xBC\xA5\xEF\xBC\xAC\xEF\xBC\xB4\xEF\xBC\xAF");
  Fill(0x010203);
  PresentFrame();
  EXPECT_EQ(backend_.LastFrame()->width, 640);
  EXPECT_EQ(Pixel(639, 479), 0x010203u);
}

TEST_F(KitTest, FailedStartIsReportedWithAReason) {
  KitEnd();
  backend_.SetFailOpen("cannot open a window: no display");
  EXPECT_EQ(KitInit(), -1);
  // The backend's reason is passed on as the error text.
  EXPECT_STREQ(KitErrorText(), "cannot open a window: no display");
  kit::SetBackend(nullptr);
  // With no backend, init still fails and gives some reason.
  EXPECT_EQ(KitInit(), -1);
  EXPECT_NE(std::string(KitErrorText()), "");
}

TEST_F(KitTest, AppLogIsWrittenOnlyWhenEnabled) {
  KitEnd();
  SetLogEnabled(1);
  ASSERT_EQ(KitInit(), 0);
  EXPECT_TRUE(std::filesystem::exists(HostPath("AppLog.txt")));
  KitEnd();
  // Removed so the second run is judged on a fresh folder.
  std::filesystem::remove(HostPath("AppLog.txt"));
  SetLogEnabled(0);
  ASSERT_EQ(KitInit(), 0);
  KitEnd();
  EXPECT_FALSE(std::filesystem::exists(HostPath("AppLog.txt")));
}

TEST_F(KitTest, MessageBoxesReachTheBackendConverted) {
  ShowMessageBox("ファイルが＿ありませぬ。", "Error (Load)");
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  // The title reaches the backend unchanged; the text arrives converted to the bytes checked
  // below.
  EXPECT_EQ(backend_.MessageBoxes()[0].first, "Error (Load)");
  EXPECT_EQ(backend_.MessageBoxes()[0].second,
            "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xEF\xBC\xBF\xE3\x81\x82"
            "\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x81\xAC\xE3\x80\x82");
}

TEST_F(KitTest, DrawCallLogRecordsCallsWithTheirState) {
  kit::SetDrawLogEnabled(true);
  // The log records 255 for the 300 given, so the blend parameter is clamped.
  SetBlendMode(kBlendAlpha, 300);
  DrawGraph(3, 4, -1, 1);
  DrawRect(1, 2, 3, 4, 0x10, 1);
  kit::SetDrawLogEnabled(false);
  // Drawn after logging is turned off, so it is not recorded.
  DrawPixel(0, 0, 0);
  ASSERT_EQ(kit::DrawLog().size(), 2u);
  EXPECT_EQ(kit::DrawLog()[0], "DrawGraph 3 4 -1 1 | blend 1 255 mod 255 255 255");
  EXPECT_EQ(kit::DrawLog()[1], "DrawRect 1 2 3 4 16 1 | blend 1 255 mod 255 255 255");
}

}  // namespace

namespace {

TEST_F(KitTest, CalendarFollowsTheVirtualClock) {
  // 1700000000999 ms from the calendar start, read back as seconds and milliseconds.
  backend_.SetCalendarStart(1700000000999LL);
  backend_.SetClock(0);
  int64_t seconds = 0;
  int millis = 0;
  GetCalendarTime(&seconds, &millis);
  EXPECT_EQ(seconds, 1700000000);
  EXPECT_EQ(millis, 999);
  WaitMillis(2);
  GetCalendarTime(&seconds, &millis);
  // 2 ms later the total is 1700000001001 ms: 1700000001 s and 1 ms.
  EXPECT_EQ(seconds, 1700000001);
  EXPECT_EQ(millis, 1);
  backend_.SetFreeMemory(12345);
  // The free memory figure is the backend's value, passed through.
  EXPECT_EQ(GetFreeMemoryBytes(), 12345);
}

}  // namespace
