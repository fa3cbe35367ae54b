#include "frame/GaussianRandom.h"

#include <cmath>
#include <cstdint>

#include "platform/Kit.h"

GaussianRandomState gaussianRandomState;

double GaussianRandom() {
  double queued = 0.0;
  if (kit::TakeGaussianDraw(queued)) return queued;
  GaussianRandomState& g = gaussianRandomState;
  if (!g.seeded) {
    int64_t seconds = 0;
    GetCalendarTime(&seconds, nullptr);
    KitSrand(static_cast<unsigned>(seconds));
    g.seeded = true;
  }
  if (g.spareValid) {
    g.spareValid = false;
    return g.spare;
  }
  // The factor is the float nearest 2 / 32767, so u runs over -1 .. +1 in float steps.
  constexpr float kScale = 6.1037019e-05f;
  float u1, u2, s;
  do {
    u1 = static_cast<float>(KitRand() * kScale - 1.0);
    u2 = static_cast<float>(KitRand() * kScale - 1.0);
    s = u2 * u2 + u1 * u1;
  } while (s >= 1.0f || s == 0.0f);
  // In double, as the C library's log and sqrt take it; std::log(float) would round to float.
  const double m = std::sqrt(-2.0 * std::log(static_cast<double>(s)) / s);
  g.spare = static_cast<float>(m * u1);
  g.spareValid = true;
  return m * u2;
}

double GaussianDensity(double mean, double sd, double x) {
  const double v = 2.0 * sd * sd;
  if (v == 0.0) return x == mean ? 1.0 : 0.0;
  const double d = x - mean;
  // 6.28318 on purpose, not 2 pi at full precision: the densities the game uses follow it.
  return std::exp(-(d * d) / v) / (std::sqrt(6.28318) * sd);
}
