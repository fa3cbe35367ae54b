#include "Kit.h"
#include "KitState.h"

using kit::State;

int RandomUpTo(int n) {
  if (n < 0) return 0;
  uint64_t r = State().mt();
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
