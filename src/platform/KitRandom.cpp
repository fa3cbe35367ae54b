#include "Kit.h"
#include "KitState.h"

using kit::State;

int RandomUpTo(int n) {
  kit::KitState& s = State();
  ++s.randomUpToCalls;
  if (!s.randomUpToQueue.empty()) {
    const int v = s.randomUpToQueue.front();
    s.randomUpToQueue.pop_front();
    return v;
  }
  // Every call takes a number, whatever n: the order of all later draws depends on it.
  const uint64_t r = s.mt();
  // n = -1 gives 0 by the formula; below it the formula would give a negative number.
  if (n < 0) return 0;
  return static_cast<int>((r * (static_cast<uint64_t>(n) + 1)) >> 32);
}

void SeedRandomUpTo(uint32_t seed) { State().mt.seed(seed); }

// The classic 15-bit generator: the game's Gaussian helper depends on its exact sequence.
int KitRand() {
  uint32_t& s = State().crandState;
  s = s * 214013u + 2531011u;
  return static_cast<int>((s >> 16) & 0x7FFF);
}

void KitSrand(unsigned seed) { State().crandState = seed; }

namespace kit {

void QueueRandomUpTo(const std::vector<int>& values) {
  State().randomUpToQueue.insert(State().randomUpToQueue.end(), values.begin(), values.end());
}

uint64_t RandomUpToCalls() { return State().randomUpToCalls; }

}  // namespace kit
