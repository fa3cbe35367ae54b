// The interpreter of the current map's event script.
#pragma once

#include <cstdint>

class EventScript {
 public:
  virtual ~EventScript();

  // 1 while an event runs.
  uint8_t running = 0;
};
