// The ten-step mask wipe that covers the screen with a picture before a map change, and the
// opening that slides the picture's quarters out to the corners afterwards.
#pragma once

#include <cstdint>

class ScreenTransition {
 public:
  virtual ~ScreenTransition();
  void Load();
  // Blocks for eleven frames, whatever happens to the program meanwhile.
  void RunWipe();
  void StartOpening() { openingCounter = 33; }
  // One step of the opening over the finished frame; called by the end of every frame.
  void DrawOpening();

  int masks[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int quarters[4] = {-1, -1, -1, -1};  // top-left, top-right, bottom-left, bottom-right
  int32_t openingCounter = 0;

 private:
  void DrawQuarters(int left, int top, int right, int bottom);
};
