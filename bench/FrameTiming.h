// The frame benchmarks' timing: a step run once per iteration on the wall clock, reported as
// microseconds per frame and as a fraction of the 35 ms frame.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/KitState.h"

template <typename Step>
void RunFrames(benchmark::State& state, Step step) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perFrame = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["us_per_frame"] = perFrame * 1e6;
  state.counters["ratio_to_35ms_frame"] = perFrame / 35e-3;
}
