// The event flag bits of the game.
#pragma once

#include <cstdint>

class EventFlags {
 public:
  virtual ~EventFlags();
};
