// The guard's battle of the demo route, replayed by the headless runner on the virtual clock,
// saved at chosen moments and compared pixel for pixel with the golden frames committed under
// golden/battle/: every drawing step of the battle screen (backdrop, star field, windows,
// status box, enemies with their tints, panels, slot animations, floating numbers, the death
// fade) shows up in them. The route (battle-golden-route.txt) is the demo route cut at the
// victory message.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the runner's frames are written over the
// goldens instead of being compared; scripts/regenerate-goldens.sh battle does that. A frame
// that differs is written beside its golden as NAME.actual.png, to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "GoldenFrames.h"
#include "RunnerHarness.h"

namespace {

namespace fs = std::filesystem;

// The route lies beside the demo route.
const fs::path kRoute = fs::path(PELTO_DEMO_ROUTE).parent_path() / "battle-golden-route.txt";

// The script frames the runner is given: the victory message has waited a few frames.
constexpr int kFrames = 1810;

// The presented frames kept as goldens (numbered as the runner's --save counts them, from the
// start-up screens on, so 4 ahead of the script's line of input) and what each shows.
constexpr GoldenFrame kGoldens[] = {
    {852, "appearance.png", "the appearance message over the star field, the bodies over it"},
    {900, "command-list.png", "the faster member's status box and command list, her panel up"},
    {985, "thunder.png", "the thunder's sheet half-way through, its message in the window"},
    {999, "numbers.png", "the thunder's numbers in flight over the shaken enemies"},
    {1092, "discharge.png",
     "a robot's discharge over the shaking party, the guard asleep with the sleep's number"},
    {1809, "victory.png", "the victory message, the last robot's number and death fade"},
};

class BattleGoldenTest : public RunnerFolderTest {
 protected:
  BattleGoldenTest() : RunnerFolderTest("pelto-golden", Data::kDemo) {}
};

TEST_F(BattleGoldenTest, TheGuardsBattleDrawsItsGoldenFrames) {
  std::map<std::string, long> report = PlayRoute(kRoute, kFrames, SaveList(kGoldens));
  // The route still reaches the victory message; otherwise the frames show another battle.
  constexpr long kBattleScene = 2, kVictoryMessage = 5;
  EXPECT_EQ(report["scene"], kBattleScene);
  EXPECT_EQ(report["battleState"], kVictoryMessage);
  EXPECT_EQ(report["enemyCount"], 3);

  CheckGoldens(dir_ / "out", "battle", kGoldens);
}

// The comparison itself: one pixel changed anywhere is found and named.
TEST(BattleGoldenCompareTest, NamesTheFirstDifferingPixel) {
  Pixmap a;
  a.Resize(6, 4);
  Pixmap b = a;
  EXPECT_EQ(FirstDifference(a, b), "");
  b.At(5, 3) = 0xFF000001;
  b.At(3, 2) = 0xFF010000;
  EXPECT_EQ(FirstDifference(a, b),
            "first differing pixel (3, 2) [screen (1, 1)]: 0xFF000000, golden 0xFF010000; 2 "
            "pixels differ");
  Pixmap c;
  c.Resize(6, 5);
  EXPECT_EQ(FirstDifference(a, c), "size 6x4, golden 6x5");
}

}  // namespace
