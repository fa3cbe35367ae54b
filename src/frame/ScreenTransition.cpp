#include "frame/ScreenTransition.h"

#include <cstdio>

#include "frame/FrameGlobals.h"
#include "frame/GameMain.h"
#include "platform/Kit.h"

ScreenTransition::~ScreenTransition() = default;

void ScreenTransition::Load() {
  CreateScreenMask();
  for (int m = 9; m >= 0; --m) {
    char path[32];
    std::snprintf(path, sizeof(path), "img\\ci\\sc%d.png", m);
    masks[m] = LoadMaskImage(path);
  }
  LoadImageTiles("img\\ci\\catch.png", 4, 2, 2, 160, 120, quarters);
  openingCounter = 0;
  EnableScreenMask(0);
}

void ScreenTransition::DrawQuarters(int left, int top, int right, int bottom) {
  DrawGraph(left, top, quarters[0], 0);
  DrawGraph(right, top, quarters[1], 0);
  DrawGraph(left, bottom, quarters[2], 0);
  DrawGraph(right, bottom, quarters[3], 0);
}

void ScreenTransition::RunWipe() {
  EnableScreenMask(1);
  SetBlendMode(kBlendNone, 0);
  CopyScreenToImage(0, 0, 320, 240, WorkScreen, 1);
  for (int m = 9; m >= 0; --m) {
    if (DoubleSize && m != 9) {
      // The stretch of the last frame covered the picture built so far; its copy is put
      // back so that each step still adds to what the earlier ones left.
      EnableScreenMask(0);
      DrawGraph(0, 0, DoubleSizeStaging, 0);
      EnableScreenMask(1);
    }
    DrawGraph(0, 0, WorkScreen, 0);
    DrawMaskImage(0, 0, masks[m], kMaskCopy);
    DrawQuarters(0, 0, 160, 120);
    FillScreenMask(1);
    EndFrame();
    PresentFrame();
  }
  FillScreenMask(0);
  EnableScreenMask(0);
  DrawQuarters(0, 0, 160, 120);
  EndFrame();
  PresentFrame();
}

void ScreenTransition::DrawOpening() {
  if (openingCounter <= 0) return;
  SetBlendMode(kBlendNone, 0);
  int a = 0, b = 0;
  if (openingCounter <= 30) {
    // Single precision on purpose: at some counters double precision lands a pixel apart.
    const float t = static_cast<float>(openingCounter) * 0.033333335f;
    const float t2 = t * t;
    b = static_cast<int>(160.0f * t2 - 160.0f);
    a = static_cast<int>(120.0f * t2 - 120.0f);
  }
  DrawQuarters(b, a, 160 - b, 120 - a);
  --openingCounter;
}
