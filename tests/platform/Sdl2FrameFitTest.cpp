/*
 * Checks FitFrame, which places a frame in an area. It picks the largest whole-number scale that
 * fits and centres the frame, rounding each margin half down. Only when even scale 1 does not fit
 * does it shrink the frame, keeping its aspect, to the binding side, and it never goes below one
 * pixel per side.
 */
#include "platform/backends/sdl2/Sdl2FrameFit.h"

#include <gtest/gtest.h>

namespace {

using kit::FitFrame;
using kit::FrameRect;

// For 1024x768 the scale is min(1024/320, 768/240) = 3, giving 960x720 with margins 32 and 24. For
// an area of 1x100, the frame shrinks to width 1, its height 240/320 rounds to 0 and is kept at 1,
// and y is (100-1)/2 = 49.
TEST(Sdl2FrameFitTest, WholeScaleCentredAndShrunkOnlyWhenScaleOneDoesNotFit) {
  struct Case {
    const char* what;
    int frameW, frameH, areaW, areaH;
    FrameRect expected;
  } const cases[] = {
      {"a 1920x1080 desktop: scale 4, not 4.5", 320, 240, 1920, 1080, {320, 60, 1280, 960}},
      {"a 1024x768 desktop: scale 3, not 3.2", 320, 240, 1024, 768, {32, 24, 960, 720}},
      {"the doubled frame at 1920x1080", 640, 480, 1920, 1080, {320, 60, 1280, 960}},
      {"a window of the frame's own size", 320, 240, 320, 240, {0, 0, 320, 240}},
      {"one pixel short of scale 2", 320, 240, 639, 479, {159, 119, 320, 240}},
      {"a portrait screen: the width binds", 320, 240, 1080, 1920, {60, 600, 960, 720}},
      {"an odd margin rounds down", 320, 240, 963, 240, {321, 0, 320, 240}},
      {"narrower than the frame: shrunk to the width", 320, 240, 160, 400, {0, 140, 160, 120}},
      {"lower than the frame: shrunk to the height", 320, 240, 400, 120, {120, 0, 160, 120}},
      {"too narrow for a row of its own: one row kept", 320, 240, 1, 100, {0, 49, 1, 1}},
      {"no area", 320, 240, 0, 1080, {0, 0, 0, 0}},
      {"no frame", 0, 240, 1920, 1080, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FrameRect r = FitFrame(c.frameW, c.frameH, c.areaW, c.areaH);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);
  }
}

}  // namespace
