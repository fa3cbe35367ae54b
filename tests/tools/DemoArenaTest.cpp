// The demo's arena as the game loads it: its doors and the meadow's join the two maps both
// ways, each keeper stands where the slot's party can talk to it and stages its fight (the
// bull's and the lizard's keepers a rematch too), the coach turns on the random battles that
// the entry event turns off, the arena slot's stats are what its gear makes them, and the area
// map still joins the house to the meadow and not to the arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../frame/GameFixture.h"
#include "demo/DemoArena.h"
#include "demo/DemoField.h"
#include "demo/DemoSaves.h"
#include "demo/DemoScripts.h"
#include "demo/DemoTables.h"
#include "encoders/ScriptAssembler.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

namespace {

class DemoArenaTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
    std::string error;
    ASSERT_TRUE(demo::WriteDemoTables(root_, error)) << error;
    ASSERT_TRUE(demo::WriteDemoField(root_, error)) << error;
    ASSERT_TRUE(demo::WriteDemoArena(root_, error)) << error;
    ASSERT_TRUE(demo::WriteDemoSaves(root_, error)) << error;
    fieldMap = *std::make_unique<FieldMap>();
    gameData.LoadDatabase();
    fieldMap.LoadAssets();
  }

  static bool Walled(int x, int y) { return fieldMap.wallMap[y * kMapSide + x] != 0; }
};

// The arguments of each "@N," command of a label of an assembled script, in order.
std::vector<std::vector<int>> Commands(const char* source, int label, int opcode) {
  const encoders::ScriptAssembly script = encoders::AssembleScript(source);
  EXPECT_TRUE(script.ok());
  const std::string mark = "*" + std::to_string(label) + "\n";
  const size_t begin = script.plain.find(mark);
  std::vector<std::vector<int>> commands;
  if (begin == std::string::npos) {
    ADD_FAILURE() << "no label " << label;
    return commands;
  }
  std::istringstream in(script.plain.substr(begin + mark.size()));
  const std::string op = "@" + std::to_string(opcode) + ",";
  for (std::string line; std::getline(in, line) && line.rfind("*", 0) != 0;) {
    if (line.rfind(op, 0) != 0) continue;
    std::vector<int> args;
    std::istringstream fields(line.substr(op.size()));
    for (std::string f; std::getline(fields, f, ',');) args.push_back(std::atoi(f.c_str()));
    commands.push_back(args);
  }
  return commands;
}

TEST_F(DemoArenaTest, TheDoorsJoinTheMeadowAndTheArenaBothWays) {
  const struct {
    int map, doorEvent, doorX, doorY;
    const char* source;
    int toMap;
    int toDoorEvent;
  } doors[] = {
      {demo::kDemoMeadowMap, 6, demo::kMeadowArenaDoorX, demo::kMeadowArenaDoorY,
       demo::DemoMeadowScriptSource(), demo::kDemoArenaMap, 1},
      {demo::kDemoArenaMap, 1, demo::kArenaEntryX, demo::kArenaEntryY - 1,
       demo::DemoArenaScriptSource(), demo::kDemoMeadowMap, 6},
  };
  for (const auto& d : doors) {
    SCOPED_TRACE(d.map);
    fieldMap.Warp(d.map, demo::kArenaSlotX, demo::kArenaSlotY, 0, 0);
    const FieldActor& door = fieldMap.actors[d.doorEvent];
    ASSERT_EQ(door.active, 1);
    EXPECT_EQ(door.kind, 1);
    EXPECT_EQ(door.trigger, 1) << "a bump opens it";
    EXPECT_EQ(door.cellX, d.doorX);
    EXPECT_EQ(door.cellY, d.doorY);
    EXPECT_TRUE(Walled(d.doorX, d.doorY));

    const std::vector<std::vector<int>> warps = Commands(d.source, door.script, 20);
    ASSERT_EQ(warps.size(), 1u);
    const std::vector<int>& w = warps.front();  // map, x, y, direction, no markers
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0], d.toMap);
    // The party lands on a free cell right inside the other door, facing away from it.
    fieldMap.Warp(w[0], w[1], w[2], w[3], 0);
    ASSERT_EQ(gameData.currentMap(), d.toMap);
    EXPECT_FALSE(Walled(w[1], w[2]));
    const FieldActor& other = fieldMap.actors[d.toDoorEvent];
    EXPECT_EQ(other.kind, 1);
    const int dy = other.cellY - w[2];
    EXPECT_EQ(other.cellX, w[1]);
    EXPECT_EQ(std::abs(dy), 1);
    constexpr int kDown = 0, kUp = 1;
    EXPECT_EQ(w[3], dy > 0 ? kUp : kDown);
  }
}

TEST_F(DemoArenaTest, EachKeeperStagesItsFightAndTheCoachTheRandomBattles) {
  fieldMap.Warp(demo::kDemoArenaMap, demo::kArenaSlotX, demo::kArenaSlotY, 0, 0);
  encoders::MapFileContents arena = demo::DemoArena();
  const char* source = demo::DemoArenaScriptSource();
  std::vector<int32_t> enemies;
  for (const encoders::EnemyTableRow& e : demo::DemoEnemies()) enemies.push_back(e.id);
  // The row of cells above the keepers is open from the first keeper to the last, and the
  // slot stands on it.
  for (int x = demo::kArenaKeepers[0].x; x <= std::end(demo::kArenaKeepers)[-1].x; ++x)
    EXPECT_FALSE(Walled(x, demo::kArenaKeeperY - 1)) << x;
  EXPECT_EQ(demo::kArenaSlotY, demo::kArenaKeeperY - 1);

  int fights = 0;
  for (const demo::ArenaKeeper& k : demo::kArenaKeepers) {
    SCOPED_TRACE(k.event);
    const FieldActor& keeper = fieldMap.actors[k.event];
    EXPECT_EQ(keeper.cellX, k.x);
    EXPECT_EQ(keeper.cellY, demo::kArenaKeeperY);
    EXPECT_EQ(arena.Page(k.event, 0)[EventPage::kScript], k.event);
    std::vector<int> labels = {k.event};
    if (k.rematchFlag != 0) {
      EXPECT_EQ(arena.Page(k.event, 1)[EventPage::kConditions], k.rematchFlag);
      EXPECT_EQ(arena.Page(k.event, 1)[EventPage::kScript], k.rematchScript);
      labels.push_back(k.rematchScript);
    }
    std::vector<int32_t> foes;
    for (int label : labels) {
      const std::vector<std::vector<int>> lists = Commands(source, label, 125);
      if (lists.empty()) continue;
      ASSERT_EQ(Commands(source, label, 124).size(), 1u) << "label " << label;
      foes.push_back(lists.front().front());
      EXPECT_NE(std::count(enemies.begin(), enemies.end(), foes.back()), 0) << foes.back();
    }
    if (foes.empty()) {
      // The coach: random battles every few steps.
      const std::vector<std::vector<int>> encounters = Commands(source, k.event, 122);
      ASSERT_EQ(encounters.size(), 1u);
      EXPECT_GE(encounters.front().front(), 0);
      continue;
    }
    ++fights;
    EXPECT_EQ(foes.size(), labels.size());
    EXPECT_EQ(std::count(foes.begin(), foes.end(), foes.front()), static_cast<long>(foes.size()))
        << "a rematch is the same fight";
    // The flag of the rematch is set once the fight is won.
    if (k.rematchFlag != 0) {
      const std::vector<std::vector<int>> flags = Commands(source, k.event, 24);
      ASSERT_EQ(flags.size(), 1u);
      EXPECT_EQ(flags.front(), (std::vector<int>{k.rematchFlag, 1}));
    }
  }
  EXPECT_EQ(fights, 4);
  // Entering the arena turns the random battles off again.
  const std::vector<std::vector<int>> entry = Commands(source, 0, 122);
  ASSERT_EQ(entry.size(), 1u);
  EXPECT_LT(entry.front().front(), 0);
}

TEST_F(DemoArenaTest, TheArenaSlotsStatsAreWhatItsGearMakesThem) {
  ASSERT_EQ(gameData.LoadSlot(demo::kArenaSlot), 0);
  EXPECT_EQ(gameData.currentMap(), demo::kDemoArenaMap);
  EXPECT_EQ(fieldMap.actors[0].cellX, demo::kArenaSlotX);
  EXPECT_EQ(fieldMap.actors[0].cellY, demo::kArenaSlotY);
  for (int flag : {demo::kFlagMeadowGreeted, demo::kFlagEscapeGiven, demo::kFlagArenaGreeted})
    EXPECT_EQ(eventFlags.Test(flag), 1) << flag;
  const auto saved = std::make_unique<PartyMember[]>(GameData::kMembers);
  std::copy(gameData.members, gameData.members + GameData::kMembers, saved.get());
  gameData.RecomputeStats();
  int present = 0;
  for (int m = 0; m < GameData::kMembers; ++m) {
    SCOPED_TRACE(m);
    const int32_t* v = gameData.members[m].ints;
    if (!v[PartyMember::kPresent]) continue;
    ++present;
    for (int k : {PartyMember::kMaxHp, PartyMember::kMaxPp, PartyMember::kAttack,
                  PartyMember::kDefence, PartyMember::kSpeed, PartyMember::kSpirit})
      EXPECT_EQ(v[k], saved[m].ints[k]) << "int " << k;
    EXPECT_EQ(v[PartyMember::kHp], v[PartyMember::kMaxHp]) << "rested";
  }
  EXPECT_EQ(present, 2);
}

TEST(DemoAreaMapTest, ThePathJoinsTheHouseToTheMeadowNotToTheArena) {
  const Pixmap map = demo::AreaMapPicture();
  constexpr uint32_t kDoor = 0xA05A28, kPath = 0xB03028;
  const auto at = [&](int x, int y) { return map.At(x, y) & 0xFFFFFFu; };
  // The doors are the 6 x 6 blocks of their colour, the path drawn over some of their pixels;
  // each is noted by its centre.
  std::vector<std::pair<int, int>> doors;
  for (int y = 0; y + 6 <= map.height; ++y)
    for (int x = 0; x + 6 <= map.width; ++x) {
      int ink = 0;
      for (int k = 0; k < 36; ++k) ink += at(x + k % 6, y + k / 6) == kDoor;
      const bool found = std::any_of(doors.begin(), doors.end(), [&](const auto& d) {
        return std::abs(d.first - x - 3) < 6 && std::abs(d.second - y - 3) < 6;
      });
      if (ink >= 28 && !found) doors.emplace_back(x + 3, y + 3);
    }
  ASSERT_GE(doors.size(), 3u) << "the meadow's two doors and the house's";
  const auto joined = [&](const std::pair<int, int>& door) {
    for (int y = door.second - 6; y <= door.second + 6; ++y)
      for (int x = door.first - 6; x <= door.first + 6; ++x)
        if (x >= 0 && y >= 0 && x < map.width && y < map.height && at(x, y) == kPath) return true;
    return false;
  };
  EXPECT_EQ(std::count_if(doors.begin(), doors.end(), joined), 2);
  // The meadow is the sheet on the left; its arena door is its lowest door.
  std::pair<int, int> lowest{0, -1};
  for (const auto& d : doors)
    if (d.first < map.width / 2 && d.second > lowest.second) lowest = d;
  EXPECT_FALSE(joined(lowest));
}

}  // namespace
