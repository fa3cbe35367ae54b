// The kit's list of random draws, which the battle's tests read to check the order of draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/GaussianRandom.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

TEST(RandomDrawLog, ListsBoundsAndGaussianDrawsInOrderWithQueuedValues) {
  kit::ResetKitForTests();
  const GaussianRandomState saved = gaussianRandomState;
  RandomUpTo(99);  // before the list is enabled: not listed
  kit::SetRandomDrawLogEnabled(true);
  kit::QueueRandomUpTo({7});
  kit::QueueGaussian({1.5, -0.25});
  EXPECT_EQ(RandomUpTo(5), 7);
  EXPECT_EQ(GaussianRandom(), 1.5);
  EXPECT_EQ(GaussianRandom(), -0.25);
  RandomUpTo(-1);
  const double drawn = GaussianRandom();  // from the generator again
  EXPECT_GT(drawn, -10.0);
  EXPECT_LT(drawn, 10.0);
  EXPECT_EQ(kit::RandomDrawLog(), (std::vector<std::string>{"U 5", "G", "G", "U -1", "G"}));
  kit::SetRandomDrawLogEnabled(true);  // enabling again starts a new list
  EXPECT_TRUE(kit::RandomDrawLog().empty());
  gaussianRandomState = saved;
  kit::ResetKitForTests();
}
