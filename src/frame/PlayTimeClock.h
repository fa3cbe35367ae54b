// Play time in whole seconds: a stored base plus the time since the clock was started.
#pragma once

#include <cstdint>

class PlayTimeClock {
 public:
  virtual ~PlayTimeClock();
  void Start(int32_t baseSeconds);
  // Brings the elapsed seconds up to date; once per frame.
  void Tick();
  // 0 hours (unbounded), 1 minutes, 2 seconds of the total; any other part 0.
  int32_t GetPart(int32_t part) const;

  int32_t baseSeconds = 0;
  int32_t elapsedSeconds = 0;
  uint32_t startTick = 0;
};
