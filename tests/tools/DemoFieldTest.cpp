// The demo's field, loaded by the game: every map loads through its table row with its
// script, the player starts on open floor inside a closed area, the doors wall their cells
// and start their events on a bump, every event a page names is in the script, and the
// sprite sheet holds the party and the townsfolk.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "demo/DemoArena.h"
#include "demo/DemoCave.h"
#include "demo/DemoField.h"
#include "demo/DemoRuins.h"
#include "demo/DemoScripts.h"
#include "demo/DemoTables.h"
#include "encoders/ScriptAssembler.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

class DemoFieldTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(
        LoadWrittenData({demo::WriteDemoTables, demo::WriteDemoField, demo::WriteDemoCave,
                         demo::WriteDemoRuins, demo::WriteDemoArena}));
  }

  // The cells a walker reaches from (x, y) over cells the wall map leaves free; -1 when the
  // walk gets out to the map's edge.
  static int ReachableCells(int x, int y) {
    std::vector<bool> seen(kMapCells, false);
    std::queue<int> open;
    open.push(y * kMapSide + x);
    seen[static_cast<size_t>(y * kMapSide + x)] = true;
    int count = 0;
    while (!open.empty()) {
      const int cell = open.front();
      open.pop();
      ++count;
      const int cx = cell % kMapSide, cy = cell / kMapSide;
      if (cx == 0 || cy == 0 || cx == kMapSide - 1 || cy == kMapSide - 1) return -1;
      for (const int next : {cell - 1, cell + 1, cell - kMapSide, cell + kMapSide}) {
        if (seen[static_cast<size_t>(next)] || fieldMap.wallMap[next] != 0) continue;
        seen[static_cast<size_t>(next)] = true;
        open.push(next);
      }
    }
    return count;
  }

  // How many pixels of the image are drawn (not black).
  static int InkOf(int handle) {
    DrawRect(0, 0, 32, 32, 0, 1);
    DrawGraph(0, 0, handle, 0);
    int ink = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        ink += (kit::ScreenPixels()[y * GetScreenWidth() + x] & 0xFFFFFF) != 0;
    return ink;
  }
};

TEST_F(DemoFieldTest, EveryMapLoadsAndStartsThePlayerInsideAClosedArea) {
  const std::vector<std::string> before = FilesWritten();
  const struct {
    int map, x, y, events, doorX, doorY, open, leastReach;
    const char* source;
  } cases[] = {
      {demo::kDemoHouseMap, demo::kDemoHouseStartX, demo::kDemoHouseStartY, 8, 115, 140, 0, 100,
       demo::DemoHouseScriptSource()},
      {demo::kDemoMeadowMap, demo::kDemoMeadowStartX, demo::kDemoMeadowStartY, 8, 128, 118, 1, 100,
       demo::DemoMeadowScriptSource()},
      {demo::kDemoRuinsCourtMap, demo::kRuinsCourtStartX, demo::kRuinsCourtStartY, 8, 100, 105, 1,
       60, demo::DemoRuinsCourtScriptSource()},
      {demo::kDemoRuinsHallMap, demo::kRuinsHallStartX, demo::kRuinsHallStartY, 4, 105, 112, 0, 60,
       demo::DemoRuinsHallScriptSource()},
      {demo::kDemoArenaMap, demo::kArenaSlotX, demo::kArenaSlotY, 7, demo::kArenaEntryX,
       demo::kArenaEntryY - 1, 0, 100, demo::DemoArenaScriptSource()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    fieldMap.Warp(c.map, c.x, c.y, 0, 0);
    ASSERT_EQ(fieldMap.loadedMapUnreadable, 0);
    EXPECT_EQ(gameData.currentMap(), c.map);
    EXPECT_EQ(fieldMap.eventCount, c.events);
    EXPECT_EQ(gameData.flagWord() & GameData::kJumpRegistrationAllowed, c.open);
    EXPECT_NE(fieldMap.areaName[0], 0);
    EXPECT_EQ(fieldMap.wallMap[c.y * kMapSide + c.x], 0);
    const int reach = ReachableCells(c.x, c.y);
    EXPECT_GT(reach, c.leastReach);
    EXPECT_LT(reach, 700) << "a small area";
    const FieldActor& door = fieldMap.actors[1];
    EXPECT_EQ(door.active, 1);
    EXPECT_EQ(door.cellX, c.doorX);
    EXPECT_EQ(door.cellY, c.doorY);
    EXPECT_EQ(door.kind, 1);
    EXPECT_EQ(door.trigger, 1);
    EXPECT_EQ(fieldMap.wallMap[c.doorY * kMapSide + c.doorX], 1);
    const encoders::ScriptAssembly script = encoders::AssembleScript(c.source);
    EXPECT_EQ(std::string(ScriptText), script.plain + "*") << "the map's script, decoded";
  }
  EXPECT_EQ(fieldMap.tileDefs[demo::kTileWater].frameCount, 4);
  EXPECT_EQ(fieldMap.tileDefs[demo::kTileCounter].attributes[TileDef::kFloorType],
            TileDef::kCounter);
  EXPECT_GT(InkOf(fieldMap.chipImages[fieldMap.tileDefs[demo::kTileFloor].chips[0]]), 200);
  EXPECT_EQ(FilesWritten(), before);
}

// Every page in use names an event the game's plain-text search finds as that event's own
// label, with the part its trigger runs: the main part for a touch, section 1 for an action.
TEST_F(DemoFieldTest, EveryEventThePagesNameIsInTheScript) {
  const struct {
    encoders::MapFileContents map;
    const char* source;
    int leastNamed;
  } maps[] = {{demo::DemoHouse(), demo::DemoHouseScriptSource(), 4},
              {demo::DemoMeadow(), demo::DemoMeadowScriptSource(), 4},
              {demo::DemoRuinsCourt(), demo::DemoRuinsCourtScriptSource(), 8},
              {demo::DemoRuinsHall(), demo::DemoRuinsHallScriptSource(), 3},
              {demo::DemoArena(), demo::DemoArenaScriptSource(), 8}};
  for (const auto& m : maps) {
    SCOPED_TRACE(m.map.scriptFile);
    const encoders::ScriptAssembly script = encoders::AssembleScript(m.source);
    ASSERT_TRUE(script.ok()) << script.errors.front();
    EXPECT_TRUE(script.warnings.empty()) << script.warnings.front();
    const std::string& text = script.plain;
    // The entry event runs after every warp, whatever the pages say.
    const auto check = [&](int event, int trigger) {
      SCOPED_TRACE(testing::Message() << "event " << event << " trigger " << trigger);
      const std::string label = "*" + std::to_string(event);
      const size_t p = text.find(label);
      ASSERT_NE(p, std::string::npos);
      EXPECT_TRUE(p == 0 || text[p - 1] == '\n');
      EXPECT_EQ(text[p + label.size()], '\n') << "the search stops at another label";
      const size_t next = text.find("\n*", p);
      const size_t partEnd = std::min(text.find_first_of("*+", p + 1), text.size());
      if (trigger == 1) {
        EXPECT_GT(partEnd, p + label.size() + 1) << "an empty main part";
      } else {
        const size_t section = text.find("+1", p);
        ASSERT_NE(section, std::string::npos);
        EXPECT_TRUE(next == std::string::npos || section < next) << "section of a later event";
      }
    };
    check(0, 1);
    int named = 0;
    for (int e = 1; e < kEventRecords; ++e) {
      const EventRecord& record = m.map.records[static_cast<size_t>(e)];
      if (record.pages[0].f[EventPage::kX] == -1) continue;
      for (int page = 0; page < kEventPages; ++page) {
        const int16_t* f = record.pages[page].f;
        if (page > 0 && f[EventPage::kConditions] == 0 && f[EventPage::kSprite] == 0) continue;
        if (f[EventPage::kHidden]) continue;
        check(f[EventPage::kScript], f[EventPage::kTrigger]);
        ++named;
      }
    }
    EXPECT_GE(named, m.leastNamed);
  }
}

// Every map change of the scripts (command 20) lands on a free cell of a map that loads, so
// no door leaves the party inside a wall or on a map that is not there.
TEST_F(DemoFieldTest, EveryMapChangeLandsOnAFreeCellOfAMapThatLoads) {
  int changes = 0;
  for (const char* source :
       {demo::DemoHouseScriptSource(), demo::DemoMeadowScriptSource(),
        demo::DemoCaveScriptSource(), demo::DemoDarkRoomScriptSource(),
        demo::DemoRuinsCourtScriptSource(), demo::DemoRuinsHallScriptSource(),
        demo::DemoArenaScriptSource()}) {
    const encoders::ScriptAssembly script = encoders::AssembleScript(source);
    ASSERT_TRUE(script.ok());
    std::istringstream lines(script.plain);
    for (std::string line; std::getline(lines, line);) {
      int map = -1, x = -1, y = -1;
      if (std::sscanf(line.c_str(), "@20,%d,%d,%d", &map, &x, &y) != 3) continue;
      SCOPED_TRACE(line);
      ++changes;
      fieldMap.Warp(map, x, y, 0, 0);
      ASSERT_EQ(fieldMap.loadedMapUnreadable, 0);
      EXPECT_EQ(gameData.currentMap(), map);
      EXPECT_EQ(fieldMap.wallMap[y * kMapSide + x], 0);
    }
  }
  EXPECT_EQ(changes, 12) << "the house's door and the meadow's, the cave mouth, the cave's two "
                            "doors and the dark room's, the archway, the ruins' doorways, the "
                            "arena's door and the meadow's";
}

// The archway into the ruins is drawn on the upper layer: the lower layer, which walls the cell
// and which the area map is drawn from, keeps the meadow's tree, and bumping into the tree
// starts the archway's event.
TEST_F(DemoFieldTest, TheMeadowsArchwayIsAnUnseenTriggerUnderAnArchOnTheUpperLayer) {
  fieldMap.Warp(demo::kDemoMeadowMap, demo::kRuinsArchX - 1, demo::kRuinsArchY, demo::kRight, 0);
  const int cell = demo::kRuinsArchY * kMapSide + demo::kRuinsArchX;
  EXPECT_EQ(fieldMap.layers[0][cell], demo::kTileTree);
  EXPECT_EQ(fieldMap.layers[1][cell], demo::kTileRuinDoorway);
  EXPECT_NE(fieldMap.wallMap[cell], 0);
  EXPECT_EQ(fieldMap.FindEventInFront(1), 5);
  const FieldActor& arch = fieldMap.actors[5];
  EXPECT_EQ(arch.sprite, 0) << "nothing drawn over the arch";
  EXPECT_EQ(arch.script, 10);
}

TEST_F(DemoFieldTest, TheSheetHoldsThePartyAndTheTownsfolkInEveryDirection) {
  for (int c : demo::kDemoCharacters)
    for (int d = 0; d < 4; ++d)
      for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(testing::Message()
                     << "character " << c << " direction " << d << " frame " << f);
        EXPECT_GT(InkOf(fieldMap.chipImages[kTileChips + c * 16 + d * 4 + f]), 60);
      }
  EXPECT_EQ(InkOf(fieldMap.chipImages[kTileChips + 10 * 16]), 0) << "character 10 is not drawn";
  for (int* images : {fieldMap.ringImages, fieldMap.breakImages, fieldMap.telepathyImages,
                      fieldMap.radarImages, fieldMap.cameraImages})
    EXPECT_NE(images[0], -1);
  for (int image : {fieldMap.edgeLeftImage, fieldMap.edgeRightImage, fieldMap.system0Image})
    EXPECT_NE(image, -1);
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(fieldMap.edgeRightImage, &w, &h), 0);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 240);
}

}  // namespace
