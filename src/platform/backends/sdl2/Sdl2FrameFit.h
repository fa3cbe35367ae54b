// Where the game's frame goes inside the window's drawable area.
#pragma once

namespace kit {

struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const FrameRect&) const = default;
};

// The frame at the largest whole-number scale that fits the area, centred, so that every
// pixel of the game becomes a square of one size; the rest of the area stays black. Only
// when even scale 1 does not fit is the frame shrunk, keeping its shape. Empty for an empty
// frame or area.
FrameRect FitFrame(int frameW, int frameH, int areaW, int areaH);

}  // namespace kit
