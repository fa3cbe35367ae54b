/*
 * Draws the menu hand from shared counters, so every cursor drawn in a frame advances the same bob
 * and fade.
 */
#include "frame/HandCursor.h"

#include "platform/Kit.h"

HandCursor::~HandCursor() = default;

void HandCursor::Load() {
  image = LoadImageFile("system\\handicon.bmp");
  bobPosition = 0;
  bobSpeed = -8;
  counter = 0;
}

void HandCursor::Draw(int x, int y, bool still, bool faded) {
  ++counter;
  int32_t offset = 0;
  if (!still) {
    // From the start, the position runs -8, -14, -18, -20, -20, -18, -14, -8, then resets to 0, so
    // the hand shifts right by up to 3 pixels.
    bobPosition += bobSpeed;
    if (bobPosition > 0) {
      bobPosition = 0;
      bobSpeed = -8;
    }
    bobSpeed += 2;
    offset = bobPosition >> 3;  // rounds down, so the swing is uneven on purpose
  }
  if (counter > 10) counter = 0;
  if (!faded) {
    DrawGraph(x - offset - 24, y - 2, image, 1);
    return;
  }
  SetBlendMode(kBlendAlpha, 268 - 24 * counter);
  DrawGraph(x - 16, y, image, 1);
  SetBlendMode(kBlendNone, 0);
}
