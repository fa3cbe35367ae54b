// Random helpers over the kit's C-library generator (KitRand): normal deviates and the
// normal density.
#pragma once

struct GaussianRandomState {
  bool seeded = false;
  float spare = 0.0f;
  bool spareValid = false;
};

// Lives for the whole run; tests save and restore it.
extern GaussianRandomState gaussianRandomState;

// A standard normal deviate by the polar method. The first call ever seeds KitRand from the
// calendar time. Deviates come in pairs: every second call returns the one kept (in single
// precision) by the call before, without drawing.
double GaussianRandom();

// The normal density at x. A standard deviation of 0 gives 1 at the mean and 0 elsewhere.
double GaussianDensity(double mean, double sd, double x);
