#include "frame/WindowFrame.h"

#include "platform/Kit.h"

WindowFrame::~WindowFrame() = default;

void WindowFrame::Load() {
  LoadImageTilesSoftware("system\\wakuwaku7.bmp", 4, 2, 2, 8, 8, corners, 1);
  horizontalEdge = LoadImageFile("system\\wakuyoko.bmp");
  verticalEdge = LoadImageFile("system\\wakutate.bmp");
  backgrounds[0] = LoadImageFile("system\\wna.bmp");
  backgrounds[1] = LoadImageFile("system\\wac.bmp");
}

void WindowFrame::Draw(int x1, int y1, int x2, int y2, int style) {
  const int w = x2 - x1, h = y2 - y1;
  // A box too small for a part leaves that part out; the kit draws nothing of zero size.
  if (style == 0 || style == 1) DrawImagePart(x1 + 4, y1 + 4, 0, 0, w - 8, h - 8, backgrounds[style], 0);
  SetBlendMode(kBlendNone, 0);
  DrawImagePart(x1 + 8, y1, 0, 0, w - 15, 5, horizontalEdge, 0);
  DrawImagePart(x1 + 8, y2 - 4, 0, 0, w - 15, 5, horizontalEdge, 0);
  DrawImagePart(x1, y1 + 8, 0, 0, 5, h - 15, verticalEdge, 0);
  DrawImagePart(x2 - 4, y1 + 8, 0, 0, 5, h - 15, verticalEdge, 0);
  // Corners are 8x8 whatever the box: in a box smaller than that they would stick out.
  if (w < 7 || h < 7) return;
  DrawGraph(x1, y1, corners[0], 1);
  DrawGraph(x2 - 7, y1, corners[1], 1);
  DrawGraph(x1, y2 - 7, corners[2], 1);
  DrawGraph(x2 - 7, y2 - 7, corners[3], 1);
}
