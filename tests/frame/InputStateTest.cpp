/*
 * Tests InputState, which polls the kit into per-button and per-key states. A button can be held,
 * pressed (only on the poll it went down) or repeated (pulses while held). Button-to-mask settings
 * come from a keycast file, which an interactive keycast screen can rewrite. PlayTimeClock's split
 * of play time into hours, minutes and seconds is tested too. Scripts drive a headless kit one
 * step per line; a leading count repeats a line that many steps.
 */
#include "GameFixture.h"

namespace {

// Polls the kit once per script step, a frame each.
void PollSteps(InputState& in, int n) {
  // Messages are pumped before Poll samples them, and PresentFrame ends the step so the next poll
  // sees the next script line.
  for (int i = 0; i < n; ++i) {
    PumpMessages();
    in.Poll();
    PresentFrame();
  }
}

class InputTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    // The kit must be initialised before any polling.
    ASSERT_EQ(KitInit(), 0);
  }
};

TEST_F(InputTest, HeldButtonRepeatsAtPressThenThirteenFourteenAndEverySecondPoll) {
  Script("2\n20 x\n3");
  InputState in;
  std::vector<int> pulses, presses;
  for (int poll = 0; poll < 25; ++poll) {
    PollSteps(in, 1);
    // Subtracting 2 makes the numbers relative to the press at poll 2. The button is held for
    // relative polls 0..19: a pulse at 0, then 13 and 14, then every second poll (16, 18); 20 is
    // already released.
    if (in.IsRepeated(4)) pulses.push_back(poll - 2);
    if (in.IsPressed(4)) presses.push_back(poll - 2);
    EXPECT_EQ(in.IsHeld(4), poll >= 2 && poll < 22) << poll;
  }
  EXPECT_EQ(pulses, (std::vector<int>{0, 13, 14, 16, 18}));
  EXPECT_EQ(presses, std::vector<int>{0});
}

TEST_F(InputTest, CancelRepeatSilencesAHeldButtonUntilItIsPressedAgain) {
  Script("5 x\n1\n30 x");
  InputState in;
  PollSteps(in, 3);
  in.CancelRepeat();
  bool pulsed = false;
  for (int i = 0; i < 2; ++i) {
    PollSteps(in, 1);
    pulsed = pulsed || in.IsRepeated(4);
    EXPECT_TRUE(in.IsHeld(4));
  }
  EXPECT_FALSE(pulsed);
  // The sixth step is the single empty line; the seventh starts the 30-step hold, a fresh press.
  PollSteps(in, 1);  // released
  EXPECT_FALSE(in.IsHeld(4));
  PollSteps(in, 1);  // pressed again
  EXPECT_TRUE(in.IsRepeated(4));
  EXPECT_TRUE(in.IsPressed(4));
}

TEST_F(InputTest, KeysArePressedOnlyAtThePollTheyWentDown) {
  // Steps: Z and Escape down; both still down with End added; everything up; End alone again.
  Script("z esc\nz esc end\n\nend");
  InputState in;
  PollSteps(in, 1);
  EXPECT_TRUE(in.IsKeyPressed(kKeyEscape));
  EXPECT_TRUE(in.IsKeyHeld(kKeyZ));
  PollSteps(in, 1);
  EXPECT_FALSE(in.IsKeyPressed(kKeyEscape));
  EXPECT_TRUE(in.IsKeyHeld(kKeyEscape));
  EXPECT_TRUE(in.IsKeyPressed(kKeyEnd));
  PollSteps(in, 1);
  EXPECT_FALSE(in.IsKeyHeld(kKeyEscape));
  PollSteps(in, 1);
  EXPECT_TRUE(in.IsKeyPressed(kKeyEnd));
}

TEST_F(InputTest, ATapBetweenTwoPollsIsOnePressAtTheNextPoll) {
  // △ on the keyboard (Z) and ○ on the pad go down and up between two polls.
  Script("z pad:0x20\n\n\n");
  InputState in;
  // Both steps' messages are pumped before the only Poll, so the keys went down and up unseen.
  // Poll must still report one press with its pulse.
  PumpMessages();
  backend_.EndStep();
  PumpMessages();
  in.Poll();
  for (const int button : {4, 7}) {
    SCOPED_TRACE(button);
    EXPECT_TRUE(in.IsHeld(button));
    EXPECT_TRUE(in.IsPressed(button));
    EXPECT_TRUE(in.IsRepeated(button));
  }
  EXPECT_TRUE(in.IsKeyPressed(kKeyZ));
  PresentFrame();
  // The next poll no longer carries the tap.
  PollSteps(in, 1);
  for (const int button : {4, 7}) {
    SCOPED_TRACE(button);
    EXPECT_FALSE(in.IsHeld(button));
    EXPECT_FALSE(in.IsPressed(button));
  }
  EXPECT_FALSE(in.IsKeyHeld(kKeyZ));
}

TEST_F(InputTest, QueriesOutsideTheirRangeAnswerNotPressed) {
  Script("z x c a s d q w up down left right esc");
  InputState in;
  // All bits set in every mask, so any key held makes every in-range button held; the out-of-range
  // queries must still answer false.
  for (int k = 0; k < 16; ++k) in.buttonMasks[k] = -1;
  PollSteps(in, 1);
  // Indices 10 and 15 are within the 16-entry mask array but outside the buttons queried, which
  // run 0..9.
  for (int b : {-1, 10, 15, 16, 1000, -2147483647 - 1}) {
    SCOPED_TRACE(b);
    EXPECT_FALSE(in.IsHeld(b));
    EXPECT_FALSE(in.IsPressed(b));
    EXPECT_FALSE(in.IsRepeated(b));
  }
  for (int k : {-1, 256, 100000}) {
    EXPECT_FALSE(in.IsKeyHeld(k));
    EXPECT_FALSE(in.IsKeyPressed(k));
  }
  // Button 9 shows the all-bits masks took effect.
  EXPECT_TRUE(in.IsHeld(9));
}

std::string Masks(std::initializer_list<uint32_t> masks) {
  std::string bytes;
  for (uint32_t m : masks)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((m >> (8 * i)) & 0xFF);
  return bytes;
}

TEST_F(InputTest, KeyCastFileSetsTheActionButtonsOnly) {
  // Sixteen masks make 64 bytes, and 72 text bytes follow: 136 in all.
  const std::string all = Masks({0x100, 0x100, 0x100, 0x100, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200,
                                 0, 0, 0, 0, 0, 0}) + std::string(72, 'n');
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    int32_t expected[10];
  } cases[] = {
      {"no file", "", {0x8, 0x1, 0x4, 0x2, 0x20, 0x40, 0x80, 0x10, 0x800, 0x400}},
      {"whole file", all, {0x8, 0x1, 0x4, 0x2, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200}},
      {"only the masks", all.substr(0, 64), {0x8, 0x1, 0x4, 0x2, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200}},
      {"cut inside button 5", all.substr(0, 22), {0x8, 0x1, 0x4, 0x2, 0x10, 0x40, 0x80, 0x10, 0x800, 0x400}},
      {"three bytes", all.substr(0, 3), {0x8, 0x1, 0x4, 0x2, 0x20, 0x40, 0x80, 0x10, 0x800, 0x400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // InputState reads the file when constructed, so each case first removes the previous case's
    // file.
    std::filesystem::remove(HostPath("keycast.ini"));
    if (!c.bytes.empty()) WriteFile("keycast.ini", c.bytes);
    InputState in;
    for (int b = 0; b < 10; ++b) EXPECT_EQ(in.buttonMasks[b], c.expected[b]) << "button " << b;
  }
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(InputTest, KeyCastScreenChoosesSixButtonsAndWritesTheFile) {
  // Z for ○; Z again for × is refused while held and after; Z with X together picks Z, which
  // is taken, so × waits for X alone; then C, A, D, W; Tab leaves.
  Script("z\nz\n\nz x\nx\nc\na\nd\nw\n\ntab");
  InputState in;
  in.RunKeyCastScreen();
  const int32_t expected[10] = {0x8, 0x1, 0x4, 0x2, 0x10, 0x20, 0x40, 0x80, 0x200, 0x800};
  for (int b = 0; b < 10; ++b) EXPECT_EQ(in.buttonMasks[b], expected[b]) << "button " << b;
  const std::string file = ReadHostFile(HostPath("keycast.ini"));
  ASSERT_EQ(file.size(), 136u);
  // The six chosen masks sit at bytes 16..39, after the four masks the screen does not set.
  EXPECT_EQ(file.substr(16, 24), Masks({0x10, 0x20, 0x40, 0x80, 0x200, 0x800}));
  // The trailing 72 bytes are a fixed newline-led text written after the masks.
  EXPECT_EQ(file.substr(64), std::string("\nこのファイルを消去しますと、キーキャストの設定がデフォルトに戻ります。", 72));
  // The screen showed a prompt, then the button taken, for each of the six buttons, and
  // waited 700 ms after each before the next prompt (or the closing text).
  ASSERT_EQ(backend_.FrameCount(), 13);
  for (int b = 0; b < 6; ++b)
    EXPECT_EQ(backend_.Frame(2 * b + 2)->clock - backend_.Frame(2 * b + 1)->clock, 700u) << b;
  EXPECT_EQ(kit::ScreenLogText(), "");
  bool sawDone = false;
  for (const std::string& s : kit::ScreenPrintHistory()) sawDone = sawDone || s.find("[TAB]") != std::string::npos;
  EXPECT_TRUE(sawDone);
  EXPECT_EQ(kit::ScreenPrintHistory()[2], "1(Z)\n\nOK.\n\n");

  // A fresh InputState reads the written file back, so the masks round-trip.
  InputState reread;
  for (int b = 0; b < 10; ++b) EXPECT_EQ(reread.buttonMasks[b], expected[b]) << "button " << b;
}

TEST_F(InputTest, TheKeyCastScreenSleepsUntilAnEventBetweenItsLooksAtTheDevices) {
  // Three looks find nothing before Z, one before X; the Tab wait sleeps before each of its
  // looks, and finds Tab at its third.
  Script("\n\n\nz\n\nx\nc\na\nd\nw\n\n\ntab");
  InputState in;
  in.RunKeyCastScreen();
  EXPECT_EQ(in.buttonMasks[4], 0x10);
  EXPECT_EQ(in.buttonMasks[5], 0x20);
  EXPECT_EQ(in.buttonMasks[9], 0x800);
  EXPECT_EQ(backend_.EventWaits(), 3 + 1 + 3);
  EXPECT_GT(backend_.LongestEventWaitMs(), 0u);
  // The waits must really sleep, yet a missed wake-up may cost only a few milliseconds.
  EXPECT_LE(backend_.LongestEventWaitMs(), 10u) << "a lost wake-up costs a few milliseconds at most";
}

TEST_F(InputTest, ClosingTheWindowOnTheKeyCastScreenKeepsTheRestAndStillWrites) {
  Script("q\nclose");
  InputState in;
  in.RunKeyCastScreen();
  // Q became button 4's mask 0x400 before the window closed; the other buttons keep their
  // defaults.
  const int32_t expected[10] = {0x8, 0x1, 0x4, 0x2, 0x400, 0x40, 0x80, 0x10, 0x800, 0x400};
  for (int b = 0; b < 10; ++b) EXPECT_EQ(in.buttonMasks[b], expected[b]) << "button " << b;
  EXPECT_EQ(ReadHostFile(HostPath("keycast.ini")).size(), 136u);
  EXPECT_EQ(kit::ScreenPrintHistory()[4], "\n\nOK.\n\n") << "an empty name once closed";
}

TEST(PlayTimeClock, PartsOfTheTotal) {
  struct Case {
    int32_t base, elapsed;
    int32_t hours, minutes, seconds;
  } cases[] = {
      {0, 0, 0, 0, 0},           {59, 0, 0, 0, 59},       {0, 60, 0, 1, 0},
      {3599, 1, 1, 0, 0},        {360000, 7, 100, 0, 7},  {2147483647, 1, 596523, 14, 8},
  };
  for (const auto& c : cases) {
    PlayTimeClock clock;
    clock.baseSeconds = c.base;
    clock.elapsedSeconds = c.elapsed;
    EXPECT_EQ(clock.GetPart(0), c.hours);
    EXPECT_EQ(clock.GetPart(1), c.minutes);
    EXPECT_EQ(clock.GetPart(2), c.seconds);
    EXPECT_EQ(clock.GetPart(3), 0);
    EXPECT_EQ(clock.GetPart(-1), 0);
  }
}

TEST(PlayTimeClock, TicksWholeSecondsAcrossTheClockWrap) {
  kit::HeadlessBackend backend;
  kit::SetBackend(&backend);
  backend.SetClock(0xFFFFF000u);
  PlayTimeClock clock;
  clock.Start(100);
  clock.elapsedSeconds = 9;
  EXPECT_EQ(clock.elapsedSeconds, 9) << "start leaves the elapsed seconds until the next tick";
  // Starting 4096 below 2^32, 5.999 s of sleep carries the kit clock past its wrap; Tick still
  // counts 5 whole seconds, and 100 + 5 gives 45 as the seconds part.
  backend.SleepMicros(5999 * 1000);
  clock.Tick();
  EXPECT_EQ(clock.elapsedSeconds, 5);
  EXPECT_EQ(clock.GetPart(2), 45);
  // The backend is a local, so the kit must not keep pointing at it.
  kit::SetBackend(nullptr);
}

}  // namespace
