#include "frame/PlayTimeClock.h"

#include "platform/Kit.h"

PlayTimeClock::~PlayTimeClock() = default;

void PlayTimeClock::Start(int32_t base) {
  baseSeconds = base;
  startTick = GetMillis(0);
}

void PlayTimeClock::Tick() {
  // The kit's clock wraps; the signed difference stays right across the wrap.
  const int32_t ms = static_cast<int32_t>(GetMillis(0) - startTick);
  elapsedSeconds = ms / 1000;
}

int32_t PlayTimeClock::GetPart(int32_t part) const {
  // A stored play time near the top of the range must not overflow the sum.
  const int64_t total = int64_t{baseSeconds} + elapsedSeconds;
  switch (part) {
    case 0: return static_cast<int32_t>(total / 3600);
    case 1: return static_cast<int32_t>((total / 60) % 60);
    case 2: return static_cast<int32_t>(total % 60);
    default: return 0;
  }
}
