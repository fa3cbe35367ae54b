// The menu scene and its screens.
#pragma once

#include <cstdint>

class MenuSystem {
 public:
  virtual ~MenuSystem();
  void Init();
  void Frame();
  void SaveFileCursor();
  // Opens the scene on a screen (state) in a layout; the caller sets the scene to 1.
  void Open(int32_t state, int32_t layout);

  int32_t state = 0;
  int32_t layout = 0;
  // 1 when the menu was opened from the field, 0 when the title opened the load screen.
  int32_t openedFromGame = 0;
};
