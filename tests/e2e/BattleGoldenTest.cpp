// The guard's battle of the demo route, replayed by the headless runner on the virtual clock,
// saved at chosen moments and compared pixel for pixel with the golden frames committed under
// golden/battle/: every drawing step of the battle screen (backdrop, star field, windows,
// status box, enemies with their tints, panels, slot animations, floating numbers, the death
// fade) shows up in them. The route (battle-golden-route.txt) is the demo route cut at the
// victory message.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the runner's frames are written over the
// goldens instead of being compared; scripts/regenerate-battle-goldens.sh does that.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenFrames.h"
#include "platform/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

// The route and the goldens lie beside the demo route.
const fs::path kE2eDir = fs::path(PELTO_DEMO_ROUTE).parent_path();
const fs::path kRoute = kE2eDir / "battle-golden-route.txt";
const fs::path kGoldenDir = kE2eDir / "golden" / "battle";

// The script frames the runner is given: the victory message has waited a few frames.
constexpr int kFrames = 1810;

// The presented frames kept as goldens (numbered as the runner's --save counts them, from the
// start-up screens on, so 4 ahead of the script's line of input) and what each shows.
struct Golden {
  int frame;
  const char* file;
  const char* shows;
};
constexpr Golden kGoldens[] = {
    {852, "appearance.png", "the appearance message over the star field, the bodies over it"},
    {900, "command-list.png", "the faster member's status box and command list, her panel up"},
    {985, "thunder.png", "the thunder's sheet half-way through, its message in the window"},
    {999, "numbers.png", "the thunder's numbers in flight over the shaken enemies"},
    {1092, "discharge.png",
     "a robot's discharge over the shaking party, the guard asleep with the sleep's number"},
    {1809, "victory.png", "the victory message, the last robot's number and death fade"},
};

class BattleGoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = ::testing::TempDir() + "pelto-golden-XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "out");
    const std::string make =
        "'" + std::string(PELTO_DEMO_DATA) + "' '" + (dir_ / "data").string() + "' >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Replays the route, saving every golden's frame; the runner's report by key.
  std::map<std::string, long> Replay() {
    std::string saves;
    for (const Golden& g : kGoldens) saves += (saves.empty() ? "" : ",") + std::to_string(g.frame);
    const fs::path out = dir_ / "out";
    std::ostringstream cmd;
    cmd << "'" << PELTO_HEADLESS_RUNNER << "' '" << (dir_ / "data").string() << "' --frames "
        << kFrames << " --script '" << kRoute.string() << "' --save " << saves << " --out '"
        << out.string() << "' --report '" << (out / "report.txt").string() << "' >/dev/null";
    EXPECT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
    std::map<std::string, long> report;
    std::ifstream in(out / "report.txt");
    std::string key;
    long value;
    while (in >> key >> value) report[key] = value;
    return report;
  }

  fs::path dir_;
};

TEST_F(BattleGoldenTest, TheGuardsBattleDrawsItsGoldenFrames) {
  std::map<std::string, long> report = Replay();
  // The route still reaches the victory message; otherwise the frames show another battle.
  constexpr long kBattleScene = 2, kVictoryMessage = 5;
  EXPECT_EQ(report["scene"], kBattleScene);
  EXPECT_EQ(report["battleState"], kVictoryMessage);
  EXPECT_EQ(report["enemyCount"], 3);

  const bool regenerate = Regenerating();
  if (regenerate) fs::create_directories(kGoldenDir);
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE(std::string(g.file) + ", frame " + std::to_string(g.frame) + ": " + g.shows);
    const fs::path saved = dir_ / "out" / SaveName(g.frame);
    Pixmap got;
    ASSERT_TRUE(ReadPng(saved, got)) << "the runner saved no readable " << saved;
    const fs::path golden = kGoldenDir / g.file;
    if (regenerate) {
      fs::copy_file(saved, golden, fs::copy_options::overwrite_existing);
      continue;
    }
    Pixmap want;
    ASSERT_TRUE(ReadPng(golden, want))
        << "no readable golden " << golden << "; scripts/regenerate-battle-goldens.sh makes it";
    EXPECT_EQ(FirstDifference(got, want), "") << "against " << golden;
  }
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
