// The demo's cave as the game loads it: both maps load through their table rows with their
// scripts, every door's warp lands on a free cell beside the door back, the meadow's cave mouth
// starts its event when bumped into, the cave's tiles are the floors they look like, the pit
// can only be jumped (the ring lies beyond it), the cracked wall walls its cell until the
// break, and the cave slot loads beside the mouth.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "demo/DemoCave.h"
#include "demo/DemoField.h"
#include "demo/DemoSaves.h"
#include "demo/DemoScripts.h"
#include "demo/DemoTables.h"
#include "encoders/ScriptAssembler.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

using demo::Cell;

class DemoCaveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_NO_FATAL_FAILURE(LoadWrittenData(
        {demo::WriteDemoTables, demo::WriteDemoField, demo::WriteDemoCave, demo::WriteDemoSaves}));
  }

  static void Enter(int map, Cell at, int direction) {
    fieldMap.Warp(map, at.x, at.y, direction, 0);
    ASSERT_EQ(fieldMap.loadedMapUnreadable, 0);
    ASSERT_EQ(gameData.currentMap(), map);
  }

  // Whether (x, y) is reached from `from` over cells the wall map leaves free.
  static bool Reaches(Cell from, Cell to) {
    std::vector<bool> seen(kMapCells, false);
    std::queue<int> open;
    const auto push = [&](int x, int y) {
      const int cell = y * kMapSide + x;
      if (!FieldMap::InsideMap(x, y) || seen[static_cast<size_t>(cell)]) return;
      seen[static_cast<size_t>(cell)] = true;
      if (fieldMap.wallMap[cell] == 0 || (x == from.x && y == from.y)) open.push(cell);
    };
    push(from.x, from.y);
    while (!open.empty()) {
      const int x = open.front() % kMapSide, y = open.front() / kMapSide;
      open.pop();
      if (x == to.x && y == to.y) return true;
      for (int d = 0; d < 4; ++d) push(x + kStepX[d], y + kStepY[d]);
    }
    return false;
  }

  // The warp lines ("@20,map,x,y,direction,...") of an event's main part in a script source.
  struct Warp {
    int map, x, y, direction;
  };
  static Warp WarpOf(const char* source, int event) {
    const std::string plain = encoders::AssembleScript(source).plain;
    const size_t label = plain.find("*" + std::to_string(event) + "\n");
    const size_t line = plain.find("@20,", label);
    EXPECT_NE(label, std::string::npos) << event;
    EXPECT_LT(line, plain.find("\n*", label)) << "event " << event << " warps nowhere";
    Warp w{};
    EXPECT_EQ(std::sscanf(plain.c_str() + line, "@20,%d,%d,%d,%d", &w.map, &w.x, &w.y,
                          &w.direction),
              4);
    return w;
  }
};

TEST_F(DemoCaveTest, BothMapsLoadWithTheirScriptsAndLeaveThePartyOnFreeFloor) {
  const struct {
    int map;
    Cell arrival;
    const char* source;
  } maps[] = {{demo::kDemoCaveMap, demo::kCaveArrival, demo::DemoCaveScriptSource()},
              {demo::kDemoDarkRoomMap, demo::kDarkArrival, demo::DemoDarkRoomScriptSource()}};
  for (const auto& m : maps) {
    SCOPED_TRACE(m.map);
    Enter(m.map, m.arrival, 0);
    EXPECT_EQ(fieldMap.mapHeader.words[0], 0) << "a closed map: the jump works, no radar";
    EXPECT_EQ(fieldMap.wallMap[m.arrival.y * kMapSide + m.arrival.x], 0);
    EXPECT_NE(fieldMap.areaName[0], 0);
    EXPECT_EQ(std::string(ScriptText), encoders::AssembleScript(m.source).plain + "*");
  }
}

// Each door leads onto a free cell of the other map, next to the door that leads back, facing
// away from it; the meadow's mouth is one of them.
TEST_F(DemoCaveTest, EveryDoorLandsBesideTheDoorBack) {
  const struct {
    const char* source;
    int event;
    Cell back;  // the door back, on the map warped to
  } doors[] = {
      {demo::DemoMeadowScriptSource(), 5, demo::kCaveDoor},
      {demo::DemoCaveScriptSource(), demo::kCaveExitEvent, demo::kCaveMouth},
      {demo::DemoCaveScriptSource(), demo::kDarkRoomDoorEvent, demo::kDarkDoor},
      {demo::DemoDarkRoomScriptSource(), demo::kDarkExitEvent, demo::kDarkRoomDoor},
  };
  for (const auto& d : doors) {
    SCOPED_TRACE(testing::Message() << "event " << d.event);
    const Warp w = WarpOf(d.source, d.event);
    Enter(w.map, {w.x, w.y}, w.direction);
    EXPECT_EQ(fieldMap.wallMap[w.y * kMapSide + w.x], 0);
    // The door back is the cell behind the arrival.
    EXPECT_EQ(w.x - kStepX[w.direction], d.back.x);
    EXPECT_EQ(w.y - kStepY[w.direction], d.back.y);
    EXPECT_NE(fieldMap.wallMap[d.back.y * kMapSide + d.back.x], 0);
  }
}

TEST_F(DemoCaveTest, BumpingIntoTheCaveMouthStartsItsEvent) {
  Enter(demo::kDemoMeadowMap, demo::kMeadowFromCave, 3);
  ASSERT_EQ(fieldMap.wallMap[demo::kCaveMouth.y * kMapSide + demo::kCaveMouth.x], 1)
      << "the tree it is cut into";
  EXPECT_EQ(fieldMap.layers[1][demo::kCaveMouth.y * kMapSide + demo::kCaveMouth.x],
            demo::kTileCaveMouth);
  EXPECT_EQ(fieldMap.layers[0][demo::kCaveMouth.y * kMapSide + demo::kCaveMouth.x],
            demo::kTileTree) << "the area map, drawn from the lower layer, shows the tree";
  fieldMap.BuildVisibleList();
  fieldMap.BuildOccupancyMap();
  FieldActor& player = fieldMap.actors[0];
  player.velocityX = -1;
  player.moving = 1;
  player.stepsLeft = 1;
  fieldMap.CheckStep(0);
  EXPECT_EQ(player.moving, 0);
  EXPECT_EQ(eventScript.running, 1);
  EXPECT_EQ(eventScript.eventNumber, 5);
}

TEST_F(DemoCaveTest, TheTilesAreTheFloorsTheyLookLike) {
  Enter(demo::kDemoCaveMap, demo::kCaveArrival, 3);
  EXPECT_EQ(fieldMap.mapHeader.words[2], demo::kCaveFloorDamage);
  const auto attribute = [](int x, int y, int a) {
    return fieldMap.LowerTileAt(x, y).attributes[a];
  };
  for (int y = demo::kPassageY0; y <= demo::kPassageY1; ++y) {
    SCOPED_TRACE(y);
    for (int x = demo::kIceX0; x <= demo::kIceX1; ++x)
      EXPECT_EQ(attribute(x, y, TileDef::kFloorType), TileDef::kSlide) << x;
    for (int x = demo::kEmbersX0; x <= demo::kEmbersX1; ++x) {
      EXPECT_NE(attribute(x, y, TileDef::kDamage), 0) << x;
      EXPECT_EQ(fieldMap.wallMap[y * kMapSide + x], 0) << x;
    }
    // The ice ends on floor, so a slide stops on a cell that counts as a step.
    EXPECT_EQ(attribute(demo::kIceX0 - 1, y, TileDef::kFloorType), 0);
    EXPECT_EQ(attribute(demo::kIceX0 - 1, y, TileDef::kDamage), 0);
  }
  for (int y = demo::kLadderY0; y <= demo::kLadderY1; ++y) {
    EXPECT_EQ(attribute(demo::kLadderX, y, TileDef::kFloorType), TileDef::kLadder) << y;
    EXPECT_EQ(fieldMap.wallMap[y * kMapSide + demo::kLadderX], 0) << y;
  }
  for (int y = demo::kPitY0; y <= demo::kPitY1; ++y)
    for (int x = demo::kPitX0; x <= demo::kPitX1; ++x) {
      SCOPED_TRACE(testing::Message() << "pit " << x << "," << y);
      EXPECT_NE(attribute(x, y, TileDef::kWall), 0);
      // A jump passes the pit, but not the stalagmite rising from it.
      const bool stalagmite = x == demo::kStalagmite.x && y == demo::kStalagmite.y;
      EXPECT_EQ(attribute(x, y, TileDef::kHigh), 0);
      EXPECT_EQ(fieldMap.wallMap[y * kMapSide + x], stalagmite ? 3 : 1);
    }
  // The rock round it all is high: nothing is jumped out of the cave.
  EXPECT_NE(attribute(demo::kCaveArrival.x, demo::kPassageY0 - 3, TileDef::kHigh), 0);
  // The ring on the hollow's floor is stood on; the fountain walls its pedestal.
  EXPECT_EQ(fieldMap.wallMap[demo::kRing.y * kMapSide + demo::kRing.x], 0);
  EXPECT_EQ(fieldMap.actors[demo::kRingEvent].sprite, 600);
  EXPECT_EQ(fieldMap.actors[demo::kFountainEvent].sprite, 601);
  EXPECT_NE(fieldMap.wallMap[demo::kFountain.y * kMapSide + demo::kFountain.x], 0);
  for (const int16_t t : {demo::kTileRock, demo::kTileIce, demo::kTileEmbers, demo::kTilePit,
                          demo::kTileLadder, demo::kTileStatue, demo::kTileCaveMouth})
    EXPECT_EQ(fieldMap.tileDefs[t].chips[0], t) << "tile " << t << " shows its own chip";
}

// The ledge, the ladder and the ring lie beyond the pit: walking never gets there. The dark
// room's door lies beyond the cracked wall until the break opens it; the boulder's crystal
// beyond the boulder.
TEST_F(DemoCaveTest, ThePitIsJumpedAndTheWallsBroken) {
  Enter(demo::kDemoCaveMap, demo::kCaveArrival, 3);
  const Cell ledge = {demo::kPitX0 + 1, demo::kPitY0 - 1};
  const Cell beforeWall = {demo::kCrackedWall.x, demo::kCrackedWall.y - 1};
  const Cell beforeDoor = {demo::kDarkRoomDoor.x, demo::kDarkRoomDoor.y - 1};
  const Cell beforeBoulder = {demo::kBoulder.x + 1, demo::kBoulder.y};
  const Cell beforeCrystal = {demo::kCrystal.x + 1, demo::kCrystal.y};
  EXPECT_TRUE(Reaches(demo::kCaveArrival, {demo::kPitX0, demo::kPitY1 + 1}));
  EXPECT_TRUE(Reaches(demo::kCaveArrival, beforeWall));
  EXPECT_TRUE(Reaches(demo::kCaveArrival, beforeBoulder));
  EXPECT_FALSE(Reaches(demo::kCaveArrival, ledge));
  EXPECT_FALSE(Reaches(demo::kCaveArrival, demo::kRing));
  EXPECT_TRUE(Reaches(ledge, demo::kRing)) << "down the ladder";
  EXPECT_FALSE(Reaches(demo::kCaveArrival, beforeDoor));
  EXPECT_FALSE(Reaches(demo::kCaveArrival, beforeCrystal));

  eventFlags.Set(demo::kFlagCaveWallBroken, 1);
  eventFlags.Set(demo::kFlagBoulderBroken, 1);
  fieldMap.ActivateEventPages(0);
  fieldMap.BuildWallMap();
  EXPECT_TRUE(Reaches(demo::kCaveArrival, beforeDoor));
  EXPECT_TRUE(Reaches(demo::kCaveArrival, beforeCrystal));
  EXPECT_EQ(fieldMap.actors[demo::kCrackedWallEvent].hidden, 1);
  EXPECT_EQ(fieldMap.actors[demo::kBoulderEvent].hidden, 1);
}

// The statue's rings are there from the start, unseen, so that the light coming back shows them
// at once: a page applied without position never makes an actor active.
TEST_F(DemoCaveTest, TheStatuesRingsShowOnceTheRoomIsLit) {
  Enter(demo::kDemoDarkRoomMap, demo::kDarkArrival, 1);
  const FieldActor& rings = fieldMap.actors[demo::kStatueRingsEvent];
  EXPECT_EQ(rings.active, 1);
  EXPECT_EQ(rings.hidden, 1);
  EXPECT_EQ(rings.cellX, demo::kStatue.x);
  eventFlags.Set(demo::kFlagDarkRoomLit, 1);
  fieldMap.ActivateEventPages(0);
  EXPECT_EQ(rings.hidden, 0);
  EXPECT_EQ(rings.sprite, 601);
  // Circle before the statue finds the statue, not its rings.
  FieldActor& player = fieldMap.actors[0];
  player.cellX = static_cast<int16_t>(demo::kStatue.x);
  player.cellY = static_cast<int16_t>(demo::kStatue.y + 1);
  player.direction = 1;
  EXPECT_EQ(fieldMap.FindEventInFront(0), demo::kStatueEvent);
}

TEST_F(DemoCaveTest, TheCaveSlotLoadsBesideTheMouthWithTheWholePartyAndTheMeadowQuiet) {
  ASSERT_EQ(gameData.LoadSlot(demo::kCaveSlot), 0);
  EXPECT_EQ(gameData.currentMap(), demo::kDemoMeadowMap);
  const FieldActor& player = fieldMap.actors[0];
  EXPECT_EQ(player.cellX, demo::kMeadowFromCave.x + 1);
  EXPECT_EQ(player.cellY, demo::kMeadowFromCave.y);
  int present = 0;
  for (const PartyMember& m : gameData.members) present += m.ints[PartyMember::kPresent];
  EXPECT_EQ(present, 4);
  // The meadow's greeting is done and the strolling townswoman gone: nothing stands between
  // the party and the mouth.
  EXPECT_EQ(eventFlags.Test(demo::kFlagMeadowGreeted), 1);
  EXPECT_EQ(eventFlags.Test(demo::kFlagGuardBeaten), 1);
  EXPECT_EQ(fieldMap.actors[2].hidden, 1);
  EXPECT_TRUE(Reaches({player.cellX, player.cellY}, demo::kMeadowFromCave));
}

}  // namespace
