#include "Kit.h"
#include "KitState.h"

using kit::State;

int RandomUpTo(int n) {
  kit::KitState& s = State();
  ++s.randomUpToCalls;
  if (s.randomDrawLogEnabled) s.randomDrawLog.push_back("U " + std::to_string(n));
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

void SetRandomDrawLogEnabled(bool on) {
  State().randomDrawLogEnabled = on;
  if (on) State().randomDrawLog.clear();
}

const std::vector<std::string>& RandomDrawLog() { return State().randomDrawLog; }

void QueueGaussian(const std::vector<double>& values) {
  State().gaussianQueue.insert(State().gaussianQueue.end(), values.begin(), values.end());
}

bool TakeGaussianDraw(double& value) {
  KitState& s = State();
  if (s.randomDrawLogEnabled) s.randomDrawLog.push_back("G");
  if (s.gaussianQueue.empty()) return false;
  value = s.gaussianQueue.front();
  s.gaussianQueue.pop_front();
  return true;
}

}  // namespace kit
