// The pointing hand beside the chosen line of a menu: bobbing, still or fading. The bob is
// shared by every menu.
#pragma once

#include <cstdint>

class HandCursor {
 public:
  virtual ~HandCursor();
  void Load();
  // The hand for a menu line whose text starts at (x, y); once per frame per cursor shown.
  void Draw(int x, int y, bool still, bool faded);

  int image = -1;
  int32_t bobPosition = 0;
  int32_t bobSpeed = -8;
  int32_t counter = 0;
};
