/*
 * Tests the window frame, hand cursor and bust-up portraits by drawing them while a log records
 * each call with its blend state, then comparing that log or the 320x240 screen's pixels against
 * expected values. The window frame is checked for its drawing order, its inclusive bounds and
 * boxes that are too small or reversed. The hand cursor is checked for its bob offsets, for
 * standing still and for fading. The portraits are checked for fading in, for clearing by number
 * and for ignoring bad slots.
 */
#include "ScreensFixture.h"

namespace {

std::string Str(int v) { return std::to_string(v); }

TEST_F(ScreensTest, WindowFrameDrawsBackgroundInTheCallersBlendThenEdgesAndCorners) {
  ASSERT_EQ(StartUp(), 0);
  const WindowFrame& f = windowFrame;
  SetBlendMode(kBlendAlpha, 128);
  StartLogging();
  // The background is inset by 4 on each side, making it 100-8=92 by 50-8=42 and drawn in the
  // caller's blend; the edges and corners that follow are all drawn with blending off.
  windowFrame.Draw(0, 0, 100, 50, 0);
  const std::vector<std::string> expected = {
      "DrawImagePart 4 4 0 0 92 42 " + Str(f.backgrounds[0]) + " 0 | blend 1 128 mod 255 255 255",
      "DrawImagePart 8 0 0 0 85 5 " + Str(f.horizontalEdge) + " 0 | blend 0 0 mod 255 255 255",
      "DrawImagePart 8 46 0 0 85 5 " + Str(f.horizontalEdge) + " 0 | blend 0 0 mod 255 255 255",
      "DrawImagePart 0 8 0 0 5 35 " + Str(f.verticalEdge) + " 0 | blend 0 0 mod 255 255 255",
      "DrawImagePart 96 8 0 0 5 35 " + Str(f.verticalEdge) + " 0 | blend 0 0 mod 255 255 255",
      "DrawGraph 0 0 " + Str(f.corners[0]) + " 1 | blend 0 0 mod 255 255 255",
      "DrawGraph 93 0 " + Str(f.corners[1]) + " 1 | blend 0 0 mod 255 255 255",
      "DrawGraph 0 43 " + Str(f.corners[2]) + " 1 | blend 0 0 mod 255 255 255",
      "DrawGraph 93 43 " + Str(f.corners[3]) + " 1 | blend 0 0 mod 255 255 255",
  };
  EXPECT_EQ(std::vector<std::string>(All().begin(), All().end()), expected);
  EXPECT_EQ(kit::State().draw.blendMode, kBlendNone) << "blending is off afterwards";

  // The frame covers x 0-100 and y 0-50 inclusive.
  ClearDrawTarget();
  windowFrame.Draw(0, 0, 100, 50, 1);
  const uint32_t* screen = kit::ScreenPixels();
  // Pixels are indexed as y*320+x; (100,50) is lit while (101,50) and (100,51) stay dark, so both
  // end coordinates are inclusive.
  EXPECT_NE(screen[50 * 320 + 100] & 0xFFFFFF, 0u);
  EXPECT_EQ(screen[50 * 320 + 101] & 0xFFFFFF, 0u);
  EXPECT_EQ(screen[51 * 320 + 100] & 0xFFFFFF, 0u);
  EXPECT_EQ(screen[25 * 320 + 50] & 0xFFFFFF, 0x204080u) << "style 1 background";
}

TEST_F(ScreensTest, WindowFrameTooSmallOrReversedDrawsNothingWrong) {
  ASSERT_EQ(StartUp(), 0);
  // Reversed and zero-size boxes may change nothing; 5*21 and 81 are the pixel counts of the
  // inclusive boxes 14-10+1 by 30-10+1 and 9 by 9.
  struct Case {
    int x1, y1, x2, y2;
    int maxPixels;  // at most this many pixels may change
  } cases[] = {{50, 50, 40, 40, 0}, {50, 50, 50, 50, 0}, {10, 10, 14, 30, 5 * 21}, {0, 0, 8, 8, 81}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    ClearDrawTarget();
    windowFrame.Draw(c.x1, c.y1, c.x2, c.y2, 0);
    int changed = 0;
    for (int i = 0; i < 320 * 240; ++i) changed += (kit::ScreenPixels()[i] & 0xFFFFFF) != 0;
    EXPECT_LE(changed, c.maxPixels);
    // Every lit pixel must lie inside the box, whichever corner is given first.
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (kit::ScreenPixels()[y * 320 + x] & 0xFFFFFF) {
          ASSERT_GE(x, std::min(c.x1, c.x2));
          ASSERT_LE(x, std::max(c.x1, c.x2));
          ASSERT_GE(y, std::min(c.y1, c.y2));
          ASSERT_LE(y, std::max(c.y1, c.y2));
        }
  }
}

TEST_F(ScreensTest, HandCursorBobsStandsStillAndFades) {
  ASSERT_EQ(StartUp(), 0);
  const int hand = handCursor.image;
  StartLogging();
  for (int i = 0; i < 18; ++i) handCursor.Draw(100, 50, false, false);
  const int offsets[18] = {-1, -2, -3, -3, -3, -3, -2, -1, 0, 0, -1, -2, -2, -2, -2, -1, 0, 0};
  std::vector<std::string> expected;
  // The expected x is 100 minus the offset minus 24, so an offset of -3 gives 79; the expected y
  // is 50-2=48.
  for (int o : offsets) expected.push_back("DrawGraph " + Str(100 - o - 24) + " 48 " + Str(hand) + " 1");
  EXPECT_EQ(Calls("DrawGraph"), expected);

  const int32_t position = handCursor.bobPosition, speed = handCursor.bobSpeed;
  kit::ClearDrawLog();
  // With the third argument true the hand stays at x 76, which is offset 0, and the bob position
  // and speed do not advance.
  for (int i = 0; i < 3; ++i) handCursor.Draw(100, 50, true, false);
  EXPECT_EQ(Calls("DrawGraph"), std::vector<std::string>(3, "DrawGraph 76 48 " + Str(hand) + " 1"));
  EXPECT_EQ(handCursor.bobPosition, position);
  EXPECT_EQ(handCursor.bobSpeed, speed);

  handCursor.counter = 0;
  kit::ClearDrawLog();
  for (int i = 0; i < 12; ++i) handCursor.Draw(100, 50, true, true);
  std::vector<std::string> fades;
  for (const std::string& line : All())
    if (line.rfind("DrawGraph", 0) == 0) fades.push_back(line);
  ASSERT_EQ(fades.size(), 12u);
  // Alpha falls by 24 each frame from 244 down to 28, then the eleventh frame starts over at 255.
  const int alphas[12] = {244, 220, 196, 172, 148, 124, 100, 76, 52, 28, 255, 244};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(fades[i], "DrawGraph 84 50 " + Str(hand) + " 1 | blend 1 " + Str(alphas[i]) + " mod 255 255 255");
  EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);
}

TEST_F(ScreensTest, PortraitsFadeInOnceAndEmptyByNumber) {
  ASSERT_EQ(StartUp(), 0);
  BustupPortraits& p = bustupPortraits;
  StartLogging();
  p.Show(2, 0);
  p.Draw();
  p.Show(2, 0);  // the same portrait again: no new fade
  for (int i = 0; i < 5; ++i) p.Draw();
  std::vector<std::string> draws;
  for (const std::string& line : All())
    if (line.rfind("DrawGraph", 0) == 0) draws.push_back(line);
  const std::string left = "DrawGraph -10 0 " + Str(p.cells[6]) + " 1 | blend ";
  // The fade rises 110, then 190, then caps at 255; the fourth draw still blends at 255 and later
  // draws are unblended.
  EXPECT_EQ(draws, (std::vector<std::string>{left + "1 110 mod 255 255 255", left + "1 190 mod 255 255 255",
                                              left + "1 255 mod 255 255 255", left + "1 255 mod 255 255 255",
                                              left + "0 0 mod 255 255 255", left + "0 0 mod 255 255 255"}));
  p.Show(3, 0);
  EXPECT_EQ(p.fade[0], 1) << "another portrait fades in anew";

  // Hide(3) empties every slot that shows portrait 3.
  p.Show(3, 1);
  p.Hide(3);
  EXPECT_EQ(p.shown[0], -1);
  EXPECT_EQ(p.shown[1], -1);

  // Numbers come from scripts: a slot outside 0-1 is ignored, a number without a picture
  // is kept and draws nothing.
  p.Show(1, 2);
  p.Show(1, -1);
  EXPECT_EQ(p.shown[0], -1);
  EXPECT_EQ(p.shown[1], -1);
  p.Show(7, 1);
  p.Show(-5, 0);
  EXPECT_EQ(p.shown[1], 7);
  kit::ClearDrawLog();
  // Portrait 7 stays in slot 1 but has no picture, so nothing is drawn.
  p.Draw();
  EXPECT_TRUE(Calls("DrawGraph").empty());
  p.Reset();
  EXPECT_EQ(p.shown[1], -1);
  EXPECT_EQ(p.fade[1], 0);
}

}  // namespace
