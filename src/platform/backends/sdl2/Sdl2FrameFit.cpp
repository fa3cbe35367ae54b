/*
 * Places the game frame in the window's drawable area: FitFrame picks a whole-number scale, or a
 * shrink that keeps the frame's shape when none fits, and then centres the result.
 */
#include "platform/backends/sdl2/Sdl2FrameFit.h"

#include <algorithm>
#include <cstdint>

namespace kit {

FrameRect FitFrame(int frameW, int frameH, int areaW, int areaH) {
  if (frameW <= 0 || frameH <= 0 || areaW <= 0 || areaH <= 0) return {};
  // For example, a 320x240 frame in a 1000x700 area gives min(3, 2) = 2, so the frame is 640x480
  // at (180, 110).
  const int scale = std::min(areaW / frameW, areaH / frameH);
  int w, h;
  if (scale >= 1) {
    w = frameW * scale;
    h = frameH * scale;
  } else if (int64_t{areaW} * frameH <= int64_t{areaH} * frameW) {
    // The width binds.
    w = areaW;
    h = std::max<int>(1, static_cast<int>(int64_t{areaW} * frameH / frameW));
  } else {
    h = areaH;
    w = std::max<int>(1, static_cast<int>(int64_t{areaH} * frameW / frameH));
  }
  return {(areaW - w) / 2, (areaH - h) / 2, w, h};
}

}  // namespace kit
