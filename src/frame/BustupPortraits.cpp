/*
 * Keeps one portrait number and one fade step for each of two slots; Show restarts the fade only
 * when a slot's number changes, and each Draw advances the fade until it draws without blending.
 */
#include "frame/BustupPortraits.h"

#include "platform/Kit.h"

BustupPortraits::~BustupPortraits() = default;

void BustupPortraits::Load() {
  LoadImageTiles("img\\bustupall.png", 8, 4, 2, 200, 272, cells);
  Reset();
}

void BustupPortraits::Reset() {
  for (int s = 0; s < 2; ++s) {
    shown[s] = -1;
    fade[s] = 0;
  }
}

void BustupPortraits::Show(int32_t number, int32_t slot) {
  if (slot < 0 || slot > 1) return;
  if (shown[slot] != number) fade[slot] = 1;
  shown[slot] = number;
}

void BustupPortraits::Hide(int32_t number) {
  for (int s = 0; s < 2; ++s)
    if (shown[s] == number) {
      shown[s] = -1;
      fade[s] = 0;
    }
}

void BustupPortraits::Draw() {
  // The left slot first; the lower row of the sheet holds the portraits facing right.
  static constexpr int kX[2] = {-10, 130};
  static constexpr int kCellOffset[2] = {4, 0};
  for (int s = 0; s < 2; ++s) {
    if (shown[s] == -1) continue;
    // Fade starts at 1 from Show, giving alpha 110, 190, 270 and 350 on four draws.
    if (fade[s] < 5) {
      SetBlendMode(kBlendAlpha, 30 + 80 * fade[s]);
      ++fade[s];
    } else {
      SetBlendMode(kBlendNone, 0);
    }
    // Other numbers still fade.
    if (shown[s] >= 0 && shown[s] <= 3) DrawGraph(kX[s], 0, cells[shown[s] + kCellOffset[s]], 1);
  }
}
