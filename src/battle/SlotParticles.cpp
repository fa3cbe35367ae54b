/*
 * Spawns and moves the particles of the slot animations, and holds the one set of pools the whole
 * program shares. The swirl and ring particles recompute x and y from angles and a radius on every
 * Update. The sparks only pick a scattered start on Spawn. TruncToInt turns each computed double
 * into pixels.
 */
#include "battle/SlotParticles.h"

#include <cmath>
#include <limits>

#include "frame/GaussianRandom.h"
#include "platform/Kit.h"

SlotParticlePools slotParticles = {};

namespace {

// Degrees to radians as the animations have always turned them: with pi taken as 3.14.
constexpr double kDegrees = 0.017444444444444446;
// The swirl and the rings turn around the screen's centre.
constexpr double kCentreX = 160.0, kCentreY = 120.0;
// Negative, so the subtractions in RingParticle::Update become additions: x = 160 +
// 110·cos(longitude)·sin(latitude).
constexpr double kSphereRadius = -110.0;

}  // namespace

int32_t TruncToInt(double v) {
  // The negated test also catches not-a-number, which returns 0; values at or below -2^31 clamp to
  // the minimum.
  if (!(v > -2147483648.0)) return v != v ? 0 : std::numeric_limits<int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

void SwirlParticle::Respawn() {
  angle = static_cast<float>(RandomUpTo(360));
  radius = static_cast<float>(RandomUpTo(240));
  framePosition = static_cast<float>((RandomUpTo(350) + 100) * -0.01);
  angularSpeed = static_cast<float>(-2.0 - RandomUpTo(400) * 0.01);
  radialSpeed = static_cast<float>(-7.0 - RandomUpTo(6));
  frameSpeed = 0.6f;
}

void SwirlParticle::Update() {
  angle += angularSpeed;
  if (angle < 0) angle += 360.0f;
  radius += radialSpeed;
  // A mote that reaches the centre starts over, and this frame's frame and position already use
  // its fresh values.
  if (radius < 10) Respawn();
  framePosition += frameSpeed;
  frame = framePosition >= 0 ? TruncToInt(framePosition) : -1;
  x = TruncToInt(std::cos(angle * kDegrees) * radius + kCentreX);
  y = TruncToInt(kCentreY - std::sin(angle * kDegrees) * radius);
}

void RingParticle::Respawn() {
  size = RandomUpTo(19) + 5;
  sizeStep = RandomUpTo(3) + 1;
  longitude = RandomUpTo(360);
  latitude = RandomUpTo(360);
  longitudeSpeed = RandomUpTo(40) - 20;
  latitudeSpeed = RandomUpTo(20) - 10;
}

void RingParticle::Update() {
  const double s = std::sin(latitude * kDegrees);
  const double l = longitude * kDegrees;
  x = 160 - TruncToInt(std::cos(l) * s * kSphereRadius);
  y = 120 - TruncToInt(std::sin(l) * s * kSphereRadius);
  size += sizeStep;
  // The disc breathes between radii 3 and 30.
  if (size > 30 || size < 3) sizeStep = -sizeStep;
  longitude += longitudeSpeed;
  latitude += latitudeSpeed;
}

void FallingSpark::Spawn(int32_t x0, int32_t y0, int32_t initial) {
  // A negative age keeps the spark unseen for a while. An initial spawn may start with a positive
  // age, so some sparks show on the first frame.
  age = -RandomUpTo(8);
  if (initial) age = 8 - RandomUpTo(16);
  const double gx = GaussianRandom();
  x = TruncToInt(gx * 35 + x0);
  const double gy = GaussianRandom();
  y = TruncToInt(gy * 19 + y0);
}

void RisingSpark::Spawn(int32_t y0) {
  x = RandomUpTo(240) + 40;
  y = TruncToInt(GaussianRandom() * 28 + y0);
  age = -RandomUpTo(8);
  life = RandomUpTo(5) + 3;
}
