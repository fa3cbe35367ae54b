// The mask wipe and the opening animation.
#pragma once

#include <cstdint>

class ScreenTransition {
 public:
  virtual ~ScreenTransition();
  void Load();
  void DrawOpening();
};
