/*
 * Tests NoticeBox, the message window, and ScreenTransition through the kit's recorded draw calls
 * and the headless backend's presented frames. The message slides in, blinks its prompt, and
 * closes on a new confirm or cancel press or when the program ends. The notice variant blinks its
 * window background. NoticeTest::Start scripts the input, starts the game, notes the frame count
 * and sets a three-glyph text. Presented and TextRows then measure only what the box drew.
 * WipeTest covers the ten-mask wipe and the opening slide of four quarter pictures.
 */
#include "ScreensFixture.h"

namespace {

std::string Str(int v) { return std::to_string(v); }

class NoticeTest : public ScreensTest {
 protected:
  void Start(const std::string& script) {
    Script(script);
    ASSERT_EQ(StartUp(), 0);
    // Frames from StartUp are excluded so Presented counts only the box's own frames.
    framesBefore_ = backend_.FrameCount();
    const GlyphCode text[] = {100, 101, 102, 0};
    noticeBox.SetText(text);
    StartLogging();
  }
  int Presented() const { return backend_.FrameCount() - framesBefore_; }
  // The y of every drawing of the message's first glyph (あ at x 54).
  std::vector<int> TextRows() const {
    std::vector<int> rows;
    const std::string prefix = "DrawGraph 54 ";
    for (const std::string& call : Calls("DrawGraph"))
      if (call.rfind(prefix, 0) == 0) rows.push_back(std::stoi(call.substr(prefix.size())));
    return rows;
  }
  int framesBefore_ = 0;
};

TEST_F(NoticeTest, MessageSlidesInThenClosesOnConfirmOrCancel) {
  for (const char* key : {"x", "c"}) {  // ○ and × by default
    SCOPED_TRACE(key);
    Restart("");
    Start(std::string("5\n") + key + "\n3");
    noticeBox.Show(false);
    // Three slide frames, then the message waits: closed by the press at the sixth poll.
    EXPECT_EQ(Presented(), 6);
    std::vector<int> rows = TextRows();
    ASSERT_GE(rows.size(), 4u);
    // The first four rows trace the slide from 174 up to the resting row 170.
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 4), (std::vector<int>{174, 173, 171, 170}));
    EXPECT_EQ(QuitRequested, 0);
    // Exactly six steps are consumed; the three idle steps after the press are left over.
    EXPECT_EQ(backend_.StepsUsed(), 6u);
  }
}

TEST_F(NoticeTest, ConfirmHeldFromBeforeDoesNotCloseTheMessage) {
  // ○ is pressed before the message opens and held through it; only a new press closes it.
  Start("x\n10 x\n\nx\n3");
  inputState.Poll();
  PumpMessages();
  // Two polls mark ○ held before Show. Then ○ is held for 11 steps in all, released for one and
  // pressed at step 13, so only that new press closes the box.
  inputState.Poll();
  ASSERT_TRUE(inputState.IsHeld(4));
  noticeBox.Show(false);
  EXPECT_EQ(backend_.StepsUsed(), 13u);
}

TEST_F(NoticeTest, PromptBlinksEveryEightFrames) {
  Start("40\nx");
  noticeBox.Show(false);
  const int a = textRenderer.glyphHandles[173 - 48], b = textRenderer.glyphHandles[174 - 48];
  std::vector<int> prompts;
  for (const std::string& call : Calls("DrawGraph"))
    if (call.rfind("DrawGraph 258 220 ", 0) == 0) prompts.push_back(std::stoi(call.substr(18)));
  ASSERT_GE(prompts.size(), 33u);
  // Frames 0..7 show the first prompt glyph, 8..15 the second, and so on.
  for (size_t i = 0; i < 33; ++i) EXPECT_EQ(prompts[i], (i / 8) % 2 ? b : a) << "frame " << i;
}

TEST_F(NoticeTest, EndingTheProgramLeavesTheMessageAtOnce) {
  for (const char* script : {"4\nesc", "4"}) {  // Escape, then the window closing
    SCOPED_TRACE(script);
    Restart("");
    Start(script);
    noticeBox.Show(false);
    EXPECT_EQ(QuitRequested, 1);
    // With Escape at the fifth step, or the script running out there, four frames are shown and
    // the fifth is not.
    EXPECT_EQ(Presented(), 4) << "the quitting frame is not shown";
  }
}

TEST_F(NoticeTest, DrawOnlyShowsTheWindowOnceWithoutPortraits) {
  Start("");
  bustupPortraits.Show(1, 0);
  noticeBox.Show(true);
  EXPECT_EQ(Presented(), 0);
  EXPECT_EQ(TextRows(), std::vector<int>{170});
  for (const std::string& call : Calls("DrawGraph"))
    EXPECT_EQ(call.find(" " + Str(bustupPortraits.cells[5]) + " "), std::string::npos);
  // The portraits stay shown after this test unless reset.
  bustupPortraits.Reset();
}

TEST_F(NoticeTest, TextKeepsAtMost159Codes) {
  std::vector<GlyphCode> longText(300, 100);
  longText.push_back(0);
  noticeBox.SetText(longText.data());
  // The text is read back as a zero-terminated byte string, so its length is the number of codes
  // kept.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(noticeBox.text)).size(), 159u);
  const GlyphCode shortText[] = {48, 49, 0};
  noticeBox.SetText(shortText);
  // The shorter text fully replaces the longer one, terminator included.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(noticeBox.text)), "01");
}

TEST_F(NoticeTest, NoticeBlinksWithASeventeenFramePeriodAndClosesOnEitherButton) {
  for (const char* key : {"x", "c"}) {
    SCOPED_TRACE(key);
    Restart("");
    Start(std::string("39\n") + key + "\n5");
    noticeBox.ShowNotice("テスト");
    EXPECT_EQ(Presented(), 40);
    std::vector<int> styles;
    const std::string bg0 = Str(windowFrame.backgrounds[0]), bg1 = Str(windowFrame.backgrounds[1]);
    for (const std::string& call : Calls("DrawImagePart"))
      if (call.rfind("DrawImagePart 42 104 ", 0) == 0) styles.push_back(call.find(" " + bg1 + " ") != std::string::npos);
    ASSERT_EQ(styles.size(), 40u);
    // The second background shows on frames 9..16 of each 17, e.g. frames 9 and 26, while frame 17
    // is back to the first.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(styles[i], (i % 17) > 8) << "frame " << i;
    // The frame as it was before the notice is left in the back buffer.
    const std::vector<std::string> draws = Calls("DrawGraph");
    EXPECT_EQ(draws.back(), "DrawGraph 0 0 " + Str(WorkScreen) + " 0");
  }
}

class WipeTest : public ScreensTest {};

TEST_F(WipeTest, WipeUsesTheMasksNineToZeroAndAlwaysTakesElevenFrames) {
  for (const char* script : {"20", "3"}) {  // the second runs out of input in the middle
    SCOPED_TRACE(script);
    kit::ResetKitForTests();
    SetDataRoot(root_.c_str());
    Script(script);
    ASSERT_EQ(StartUp(), 0);
    const int before = backend_.FrameCount();
    StartLogging();
    // Eleven frames are expected even when the script gives out after three steps.
    screenTransition.RunWipe();
    EXPECT_EQ(backend_.FrameCount() - before, 11);
    std::vector<std::string> expected;
    for (int m = 9; m >= 0; --m) expected.push_back("DrawMaskImage 0 0 " + Str(screenTransition.masks[m]) + " 2");
    EXPECT_EQ(Calls("DrawMaskImage"), expected);
    EXPECT_EQ(IsScreenMaskEnabled(), 0);
    // The last frame shows the whole picture.
    for (uint32_t p : backend_.LastFrame()->pixels) ASSERT_EQ(p, 0xCC8844u);
    ShutDown();
  }
}

TEST_F(WipeTest, EachStepAddsThePictureWhereItsMaskIsClear) {
  // Mask k lets the picture through above row 24 * (10 - k): sc9 opens the top band of 24
  // rows, each later step one band more.
  for (int m = 0; m < 10; ++m) {
    std::vector<uint32_t> pixels(320 * 240);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = y < 24 * (10 - m) ? 0xFF000000u : 0xFFFFFFFFu;
    std::vector<uint8_t> bmp = kit::EncodeBmp24(pixels.data(), 320, 240, 320);
    WriteFile("img/ci/sc" + Str(m) + ".png", std::string(bmp.begin(), bmp.end()));
  }
  // Each settings line is one full run; the frame rows are checked at the scale DoubleSize gives.
  for (const char* settings : {"1 1 0 0 0 0 0 1", "1 1 0 0 1 0 0 1"}) {
    SCOPED_TRACE(settings);
    kit::ResetKitForTests();
    SetDataRoot(root_.c_str());
    WriteSettings(settings);
    Script("20");
    ASSERT_EQ(StartUp(), 0);
    const int before = backend_.FrameCount();
    ClearDrawTarget();
    DrawRect(0, 0, 320, 240, 0x112233, 1);  // the frame being covered
    screenTransition.RunWipe();
    const int scale = DoubleSize ? 2 : 1;
    for (int step = 0; step < 10; ++step) {
      const kit::HeadlessFrame* f = backend_.Frame(before + step);
      ASSERT_NE(f, nullptr);
      // Step s shows mask 9 - s, which uncovers the top 24 × (s + 1) rows; at step 9 all 240 are
      // covered and row 240 is skipped.
      const int covered = 24 * (step + 1);
      for (int y : {0, covered - 1, covered, 239}) {
        if (y >= 240) continue;
        const uint32_t want = y < covered ? 0xCC8844u : 0x112233u;
        // Row y lands at frame row y × scale; the second check takes the last pixel row of that
        // scaled row at the right edge.
        EXPECT_EQ(f->pixels[static_cast<size_t>(y * scale) * f->width + 5], want)
            << "step " << step << " row " << y;
        EXPECT_EQ(f->pixels[static_cast<size_t>(y * scale + scale - 1) * f->width + f->width - 1], want)
            << "step " << step << " row " << y << " right edge";
      }
    }
    ShutDown();
  }
}

TEST_F(WipeTest, OpeningSlidesTheQuartersOutOverThirtyThreeFrames) {
  Script("50");
  ASSERT_EQ(StartUp(), 0);
  screenTransition.StartOpening();
  StartLogging();
  for (int i = 0; i < 40; ++i) screenTransition.DrawOpening();
  const std::string q0 = Str(screenTransition.quarters[0]);
  std::vector<std::string> topLeft;
  for (const std::string& call : Calls("DrawGraph"))
    if (call.size() > q0.size() + 2 && call.compare(call.size() - q0.size() - 2, q0.size(), q0) == 0)
      topLeft.push_back(call);
  ASSERT_EQ(topLeft.size(), 33u) << "33 draws, then nothing";
  EXPECT_EQ(topLeft[0], "DrawGraph 0 0 " + q0 + " 0");
  EXPECT_EQ(topLeft[2], "DrawGraph 0 0 " + q0 + " 0");
  EXPECT_EQ(topLeft[3], "DrawGraph 0 0 " + q0 + " 0") << "counter 30: t is 1";
  // In double precision counter 15 would give -119 and -89.
  EXPECT_EQ(topLeft[18], "DrawGraph -120 -90 " + q0 + " 0") << "counter 15, in single precision";
  EXPECT_EQ(topLeft[32], "DrawGraph -159 -119 " + q0 + " 0") << "counter 1";
  EXPECT_EQ(screenTransition.openingCounter, 0);
}

}  // namespace
