// The pass loop of the battle frame: a step may ask for the whole pass to run once more in
// the same frame, so that a state change is drawn and acted on at once.
#pragma once

#include <cstdint>

// Passes one frame may run. A pass that asks again on every run (a data error, a state that
// keeps changing) would otherwise never end the frame; no chain of state changes needs more
// than a handful.
inline constexpr int kMaxPassesPerFrame = 64;

// Clears repeat and runs pass; runs it again while the pass leaves repeat set, clearing it
// before each run, up to cap runs in all. repeat is clear afterwards. The number of runs.
template <class Pass>
int RunRepeatedPasses(uint8_t& repeat, int cap, Pass&& pass) {
  repeat = 0;
  int runs = 0;
  while (runs < cap) {
    pass();
    ++runs;
    if (!repeat) break;
    repeat = 0;
  }
  return runs;
}
