// The framed boxes of every menu, message and battle window, on one of two backgrounds.
#pragma once

class WindowFrame {
 public:
  virtual ~WindowFrame();
  void Load();
  // A frame whose outer pixels run from (x1, y1) to (x2, y2), both included. The background
  // is drawn in the caller's blend mode (how translucent windows are made); blending is off
  // afterwards.
  void Draw(int x1, int y1, int x2, int y2, int style);
  void DrawRect(int x, int y, int w, int h, int style) { Draw(x, y, x + w, y + h, style); }

  int corners[4] = {-1, -1, -1, -1};  // top-left, top-right, bottom-left, bottom-right
  int verticalEdge = -1;
  int horizontalEdge = -1;
  int backgrounds[2] = {-1, -1};
};
