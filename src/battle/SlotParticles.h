// The particles some slot animations move: four pools of the program, shared by every slot and
// every battle. Nothing resets them but the scripts, each at its own first frame, so two slots
// running the same particle script move the same particles twice a frame.
#pragma once

#include <cstdint>

// A mote of the swirl, turning around the screen's centre and falling into it.
struct SwirlParticle {
  float angle;  // degrees
  float radius;
  float framePosition;
  float angularSpeed;
  float radialSpeed;
  float frameSpeed;
  int32_t frame;  // -1 until the frame position reaches 0
  int32_t x;
  int32_t y;
  void Respawn();
  void Update();
};

// A disc riding a sphere of radius 110 around the screen's centre.
struct RingParticle {
  int32_t size;  // circle radius
  int32_t sizeStep;
  double longitude;  // degrees
  double latitude;
  double longitudeSpeed;
  double latitudeSpeed;
  int32_t x;
  int32_t y;
  void Respawn();
  void Update();
};

struct FallingSpark {
  int32_t x;
  int32_t y;
  int32_t age;  // negative ages wait unseen
  int32_t variant;
  void Spawn(int32_t x0, int32_t y0, int32_t initial);
};

struct RisingSpark {
  int32_t x;
  int32_t y;
  int32_t age;
  int32_t life;
  void Spawn(int32_t y0);
};

struct SlotParticlePools {
  static constexpr int kSwirl = 47, kRings = 7, kFalling = 64, kRising = 64;
  SwirlParticle swirl[kSwirl];
  RingParticle rings[kRings];
  FallingSpark falling[kFalling];
  RisingSpark rising[kRising];
};

extern SlotParticlePools slotParticles;

// Truncation toward zero that stays defined for any double (the ends of the range and 0 for
// not-a-number).
int32_t TruncToInt(double v);
