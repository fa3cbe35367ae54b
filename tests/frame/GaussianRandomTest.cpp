/*
 * Tests GaussianDensity against its formula and GaussianRandom's seeding, pairing and
 * distribution. GaussianRandom keeps a global gaussianRandomState across calls (a seeded flag and
 * a spare value). The fixture saves that state, starts each test from a default one and restores
 * it afterwards. The generator's tests also drive the kit's calendar and random sequence through
 * the fixture backend.
 */
#include <cmath>

#include "../platform/KitFixture.h"
#include "frame/GaussianRandom.h"

namespace {

// Puts the Gaussian's run-long state back after a test.
class GaussianTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    saved_ = gaussianRandomState;
    // A default state is unseeded with no spare, so the first GaussianRandom in each test seeds
    // itself.
    gaussianRandomState = GaussianRandomState();
  }
  void TearDown() override {
    // Restored so later tests see the state as it was before this one.
    gaussianRandomState = saved_;
    KitTest::TearDown();
  }
  GaussianRandomState saved_;
};

TEST(GaussianDensity, FollowsTheFormulaWithItsConstant) {
  struct Case {
    double mean, sd, x, expected;
  } cases[] = {
      {0, 0, 0, 1.0},
      {0, 0, 1, 0.0},
      {3, 0, 3, 1.0},
      {1, 0.5, 2, 0.10798197863062346},
      {-1, 2, 2, 0.06475882518267144},
  };
  // With sd 0, the first three cases expect 1 at the mean and 0 anywhere else, with no division by
  // zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mean << ", " << c.sd << ", " << c.x);
    EXPECT_NEAR(GaussianDensity(c.mean, c.sd, c.x), c.expected, 1e-12);
  }
  // 6.28318, not 2 pi: the two differ in the eighth digit.
  EXPECT_NEAR(GaussianDensity(0, 1, 0), 1.0 / std::sqrt(6.28318), 1e-12);
  // This fails if the density switches to the exact 2π, since the two results differ by more than
  // 1e-8.
  EXPECT_GT(std::fabs(GaussianDensity(0, 1, 0) - 0.3989422804014327), 1e-8);
  EXPECT_NEAR(GaussianDensity(0, 1, 0), 0.39894, 1e-5);
}

TEST_F(GaussianTest, FirstCallSeedsFromTheCalendarAndPairsShareTheirDraws) {
  // Calendar second 1: seed 1, whose draws are 41, 18467, 6334, 26500, 19169. The first pair
  // falls outside the unit circle, the second is used.
  backend_.SetCalendarStart(1000);
  const double first = GaussianRandom();
  EXPECT_NEAR(first, 0.5287104643111763, 1e-6);
  EXPECT_TRUE(gaussianRandomState.seeded);
  const double second = GaussianRandom();
  EXPECT_NEAR(second, -0.5252088904380798, 1e-6);
  EXPECT_EQ(second, static_cast<double>(static_cast<float>(second))) << "spare not kept as float";
  // Four draws in all: the second call drew nothing.
  EXPECT_EQ(KitRand(), 19169);
}

TEST_F(GaussianTest, SeedsOnlyOnce) {
  backend_.SetCalendarStart(1000);
  const double first = GaussianRandom();
  backend_.SetCalendarStart(987654321000);
  // Reseeding with 1, the seed the first call took from the calendar, and dropping the spare makes
  // the next call redo the first pair. So it matches only if GaussianRandom did not reseed from
  // the new calendar second.
  KitSrand(1);
  gaussianRandomState.spareValid = false;
  EXPECT_EQ(GaussianRandom(), first);
}

TEST_F(GaussianTest, DeviatesAreStandardNormal) {
  // Marking the state seeded stops the first call from seeding from the calendar, so
  // KitSrand(12345) fixes the whole sequence.
  gaussianRandomState.seeded = true;
  KitSrand(12345);
  const int n = 200000;
  double sum = 0, squares = 0;
  int beyondTwo = 0;
  for (int i = 0; i < n; ++i) {
    const double g = GaussianRandom();
    sum += g;
    squares += g * g;
    if (std::fabs(g) > 2) ++beyondTwo;
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 0.0, 0.01);
  // The variance is the mean of squares minus the squared mean.
  EXPECT_NEAR(squares / n - mean * mean, 1.0, 0.02);
  // About 4.55% of a standard normal lies more than 2 sd from 0.
  EXPECT_NEAR(static_cast<double>(beyondTwo) / n, 0.0455, 0.003);
}

}  // namespace
