// The Scroll Lock light that follows the drum hits; switched off.
#pragma once

#include <cstdint>

class ScrollLockFlasher {
 public:
  virtual ~ScrollLockFlasher();
  void Begin();
  void Restore();

  uint8_t disabled = 1;
};
