// What the seeded soak tests draw from: numbers that are mostly ordinary and now and then far
// outside every range, and frames of random keys for the input script.
#pragma once

#include <climits>
#include <cstdint>
#include <random>
#include <string>

class SoakDraws {
 public:
  explicit SoakDraws(uint32_t seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // Mostly ordinary numbers, now and then one far outside every range.
  int32_t Value(int lo, int hi) {
    switch (Pick(0, 24)) {
      case 0: return INT32_MAX;
      case 1: return INT32_MIN;
      case 2: return -Pick(1, 70000);
      case 3: return Pick(0, 70000);
      default: return Pick(lo, hi);
    }
  }

  // Frames of random keys, one script line per frame; ○ often, so that the screens move on
  // through their states.
  std::string Keys(int frames) {
    static const char* const kNames[] = {"up", "down", "left", "right", "x", "c", "a", "z", "w", "q"};
    std::string script;
    for (int f = 0; f < frames; ++f) {
      if (Pick(0, 2) == 0) {
        script += "x\n\n";
        ++f;
        continue;
      }
      const int n = Pick(0, 3);
      for (int i = 0; i < n; ++i) script += std::string(i ? " " : "") + kNames[Pick(0, 9)];
      script += "\n";
    }
    return script;
  }

 private:
  std::mt19937 rng_;
};
