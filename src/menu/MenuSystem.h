// The menu scene and its screens.
#pragma once

#include <cstdint>

class MenuSystem {
 public:
  virtual ~MenuSystem();
  void Init();
  void Frame();
  void SaveFileCursor();
};
