// The Scroll Lock light that would blink with the drum hits. It is switched off from
// construction and nothing switches it on; the entry points exist because start-up,
// shutdown and the music tick call them.
#pragma once

#include <cstdint>

class ScrollLockFlasher {
 public:
  virtual ~ScrollLockFlasher();
  // Start-up: remembers the light's state.
  void Begin();
  // Shutdown: puts the remembered state back.
  void Restore();
  // The music tick, on every drum hit: lights the light for ms milliseconds. 1 when lit.
  int Flash(int ms);

  uint8_t disabled = 1;
  // State of the light effect; only ever touched while it is enabled.
  uint8_t lightOn = 0;
  uint8_t savedLightOn = 0;
  int32_t flashMs = 0;
};
