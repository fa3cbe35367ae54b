// The interpreter of the current map's event script.
#pragma once

#include <cstdint>

class EventScript {
 public:
  virtual ~EventScript();
};
