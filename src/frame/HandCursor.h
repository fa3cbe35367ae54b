// The pointing hand beside the chosen line of a menu.
#pragma once

#include <cstdint>

class HandCursor {
 public:
  virtual ~HandCursor();
  void Load();
};
