#include "sound/ScrollLockFlasher.h"

// The kit drives no keyboard lights, so even an enabled effect only keeps its own state.

ScrollLockFlasher::~ScrollLockFlasher() = default;

void ScrollLockFlasher::Begin() {
  if (disabled) return;
  savedLightOn = lightOn;
}

void ScrollLockFlasher::Restore() {
  if (disabled) return;
  lightOn = savedLightOn;
  flashMs = 0;
}

int ScrollLockFlasher::Flash(int ms) {
  if (disabled) return 0;
  lightOn = 1;
  flashMs = ms;
  return 1;
}
