// The menu route: the headless runner continues from the title into the demo's stocked slot,
// steps once on the field, opens the menu with triangle and goes through every screen of the
// main menu, the party screens and the item, ESP stock and material lists (menu-route.txt
// says which keys do what), then returns to the field. The runner's report is checked where
// each screen is up, and one frame of each screen is compared pixel for pixel with the goldens
// committed under golden/menu/. A frame that differs is written beside its golden as
// NAME.actual.png, to be looked at.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the frames are written over the goldens
// instead of being compared; scripts/regenerate-goldens.sh menu does that.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "GoldenFrames.h"
#include "RunnerHarness.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoute = fs::path(PELTO_DEMO_ROUTE).parent_path() / "menu-route.txt";

// The whole route: the field has been back for a while.
constexpr int kFrames = 765;
// A presented frame's number is its script frame's plus this (the start-up screens).
constexpr int kPresentedAhead = 4;

constexpr long kFieldScene = 0, kMenuScene = 1;

// A point of the route: the script frames run up to it, what the report says there, and the
// golden frame saved there (presented frame number) with what it shows.
struct Stop {
  int frames;
  long scene, menuState, menuLayout;
  const char* golden;
  const char* shows;
};
constexpr Stop kStops[] = {
    {176, kMenuScene, 0, 0, "main-menu.png", "the main menu: a poison mark, ID cards 2 and 5"},
    {241, kMenuScene, 2, 1, "abilities.png", "the first member's slots: the worn bat at 7"},
    {259, kMenuScene, 2, 1, "abilities-poisoned.png", "the third member's slots, his poison mark"},
    {281, kMenuScene, 2, 1, "abilities-panel.png", "the panel of his pipe while triangle is held"},
    {322, kMenuScene, 3, 2, "items-use.png", "the item list to use from, its mode hand"},
    {337, kMenuScene, 3, 2, "items-panel.png", "the first entry's panel while triangle is held"},
    {369, kMenuScene, 3, 2, "items-arranged.png", "the first two entries traded by hand"},
    {394, kMenuScene, 3, 2, "items-discard.png", "the list to discard from"},
    {419, kMenuScene, 15, 2, "items-sorted.png", "the mode choice over the sorted inventory"},
    {466, kMenuScene, 5, 1, "equipment.png", "the first member's equipment, the bat chosen"},
    {477, kMenuScene, 6, 2, "equipment-list.png", "the inventory to equip from"},
    {528, kMenuScene, 8, 1, "esp.png", "the first member's ESP slots, the sleep chosen"},
    {539, kMenuScene, 9, 3, "esp-stock.png", "the ESP stock: counts 0 (grey), 12 (as 9), 1, 3"},
    {550, kMenuScene, 75, 3, "esp-sort.png", "the stock's sort menu"},
    {589, kMenuScene, 76, 3, "esp-arranged.png", "arranging by hand: the first two traded"},
    {604, kMenuScene, 76, 3, "esp-panel.png", "the panel of an ESP in the stock"},
    {659, kMenuScene, 10, 4, "materials-held.png", "the materials held: 0, 1, 2 and 5"},
    {670, kMenuScene, 16, 4, "materials-all.png", "all twenty materials"},
    {703, kMenuScene, 11, 0, "formation-picked.png", "the formation, the first place picked"},
    {714, kMenuScene, 11, 0, "formation-swapped.png", "the first two members traded"},
    {kFrames, kFieldScene, 0, 0, "field.png", "the field again, the player one cell on"},
};

// The stops' goldens as the runner numbers their frames.
std::vector<GoldenFrame> SavedGoldens() {
  std::vector<GoldenFrame> saved;
  for (const Stop& s : kStops) saved.push_back({s.frames - 1 + kPresentedAhead, s.golden, s.shows});
  return saved;
}

class MenuRouteTest : public RunnerFolderTest {
 protected:
  MenuRouteTest() : RunnerFolderTest("pelto-menu-route", Data::kEmpty) {}

  // Replays the first `frames` frames of the route, saving the frames listed; the report.
  std::map<std::string, long> Replay(int frames, const std::string& saves) {
    // Fresh demo data for every run: the load screen remembers the slot last loaded.
    fs::remove_all(dir_ / "data");
    EXPECT_TRUE(WriteDemoData(dir_ / "data")) << "the demo data generator failed";
    return PlayRoute(kRoute, frames, saves);
  }
};

// Each screen is reached where the route says: otherwise a golden would show another screen.
TEST_F(MenuRouteTest, EveryScreenIsReachedWhereTheRouteSays) {
  for (const Stop& s : kStops) {
    SCOPED_TRACE(std::string(s.golden) + ", " + std::to_string(s.frames) + " frames: " + s.shows);
    std::map<std::string, long> report = Replay(s.frames, "");
    EXPECT_EQ(report["scene"], s.scene);
    EXPECT_EQ(report["menuState"], s.menuState);
    EXPECT_EQ(report["menuLayout"], s.menuLayout);
    // Slot 3 is loaded and the one step taken before the menu opened; nothing else moves.
    EXPECT_EQ(report["map"], 33);
    EXPECT_EQ(report["party"], 3);
    EXPECT_EQ(report["steps"], 1);
    EXPECT_EQ(report["playerX"], 116);
    EXPECT_EQ(report["cash"], 4321);
  }
}

TEST_F(MenuRouteTest, TheWholeRouteEndsOnTheFieldWithTheFormationChanged) {
  std::map<std::string, long> report = Replay(kFrames, "");
  EXPECT_EQ(report["scene"], kFieldScene);
  EXPECT_EQ(report["menuState"], 0);
  EXPECT_EQ(report["menuLayout"], 0);
  EXPECT_EQ(report["eventRunning"], 0);
  EXPECT_EQ(report["battles"], 0);
  // The formation traded the first two members: the second's 175 HP lead now.
  EXPECT_EQ(report["member0Hp"], 175);
  EXPECT_EQ(report["member0MaxHp"], 175);
}

TEST_F(MenuRouteTest, EveryScreenDrawsItsGoldenFrame) {
  const std::vector<GoldenFrame> goldens = SavedGoldens();
  Replay(kFrames, SaveList(goldens));
  CheckGoldens(dir_ / "out", "menu", goldens);
}

}  // namespace
