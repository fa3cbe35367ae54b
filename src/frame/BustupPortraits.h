// Two portrait slots, left (0) and right (1), filled by event scripts and drawn under the
// message window, a new portrait fading in.
#pragma once

#include <cstdint>

class BustupPortraits {
 public:
  virtual ~BustupPortraits();
  void Load();
  void Reset();
  // Portrait number 0-3 into slot 0 or 1. Other slots are ignored; another number is kept
  // but has no picture.
  void Show(int32_t number, int32_t slot);
  // Empties every slot showing this number.
  void Hide(int32_t number);
  void Draw();

  int32_t shown[2] = {-1, -1};
  int32_t fade[2] = {0, 0};
  int cells[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
