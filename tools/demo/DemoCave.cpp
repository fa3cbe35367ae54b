#include "demo/DemoCave.h"

#include <algorithm>

#include "demo/DemoCanvas.h"
#include "demo/DemoField.h"
#include "demo/DemoScripts.h"

namespace demo {

namespace {

using encoders::MapFileContents;

constexpr int16_t kRingOnTheFloor = 600, kRisingRings = 601;
constexpr const char kCaveScriptFile[] = "demo35.scr", kDarkRoomScriptFile[] = "demo38.scr";

// Rock far enough round the carved cells that the view never reaches the map's bare cells.
constexpr int kRockMargin = 10;

// An object that never moves: drawn as a tile definition (or as rings), walling its cell
// unless it lets the party pass.
int16_t* PlaceObject(MapFileContents& m, int event, Cell at, int sprite, Trigger trigger,
                     int script, bool passable = false) {
  int16_t* page = m.PlaceEvent(event, at.x, at.y);
  Object(page, static_cast<int16_t>(sprite), trigger, script);
  page[EventPage::kPassThrough] = passable;
  return page;
}

// The page an object turns to once flag is set: the same object, or gone (hidden, passable).
int16_t* Later(MapFileContents& m, int event, int flag, bool gone) {
  int16_t* later = m.Page(event, 1);
  std::copy_n(m.Page(event, 0), EventPage::kFields, later);
  later[EventPage::kConditions] = static_cast<int16_t>(flag);
  if (gone) {
    later[EventPage::kHidden] = 1;
    later[EventPage::kPassThrough] = 1;
  }
  return later;
}

// The cave (map 35). Events are numbered as their labels: a page names the label of its own
// number, but for the stalagmite, out of reach in the pit, which has none.
constexpr const char kCave[] = R"(# The cave: floors, objects and the break ability.
*0 entry, after every warp
@100,313,1          # greeted once
ひんやりした どうくつだ。 あしもとに ちゅうい!
@24,313,1

*1 the door, out to the meadow
@20,34,116,124,2,0

*2 the fountain of rising rings by the door
+1
ひかりの わが たちのぼっている…。
ゆかの わの うえに たつと ちからが みちるよ。

*3 the ring on the hollow's floor
+1
ゆかに ひかる わが ある。 のって みよう。

*5 the boulder: more than the party's break can move
+1
おおきな いわが みちを ふさいでいる。
+3
@102,0,2
@24,314,1

*6 the crystal behind the boulder
+1
@82,315,18,2,1

*7 the cracked wall: the break opens the way to the dark room
+1
ひびの はいった かべだ。 □で こわせそう。
+3
@102,0,1
@24,310,1

*8 the door down to the dark room
@20,38,123,123,1,0
)";

// The dark room (map 38): dark until the statue, heard only by telepathy, gives the light
// back. The first time in, the camera stays at the door while the party feels its way in.
constexpr const char kDarkRoom[] = R"(# The dark room behind the cave's cracked wall.
*0 entry, after every warp: dark until lit
@100,312,1
@40,0,0,24,176
@100,311,1          # the first time only
@48,34              # the opening has run
@66                 # the camera stays at the door
@31,0,1,2
@48,8
@31,0,1,2
@48,24
@65                 # and catches up with the party
@48,30
まっくらで なにも みえない…。
おくに なにかが いる きが する。
@24,311,1

*1 the door, back up to the cave
@20,35,100,121,1,0

*2 the statue
+1
ふるい いしの ぞうだ。 なにも いわない…。
+2
…だれ? …ずっと くらくて さみしかった…。
…あかりを かえして あげる…。
@40,0,0,0,0
@24,312,1
へやが あかるく なった!
)";

}  // namespace

MapFileContents DemoCave() {
  MapFileContents m;
  m.header[2] = kCaveFloorDamage;
  Fill(m, 86 - kRockMargin, 99 - kRockMargin, 127 + kRockMargin, 126 + kRockMargin, kTileRock);
  // The ledge, the ladder down its west end and the pit across the way up to it.
  Fill(m, 93, kPitY0 - 3, kPitX1, kPitY0 - 1, kTileCaveFloor);
  Fill(m, kLadderX, kLadderY0, kLadderX, kLadderY1, kTileLadder);
  Fill(m, kPitX0, kPitY0, kPitX1, kPitY1, kTilePit);
  Fill(m, kPitX0, kPitY1 + 1, kPitX1, kPitY1 + 1, kTileCaveFloor);
  // The junction, the hollow under the ladder and the boulder's alcove.
  Fill(m, 98, 108, 103, 118, kTileCaveFloor);
  Fill(m, 91, kRing.y, 96, 113, kTileCaveFloor);
  Fill(m, kCrystal.x, kCrystal.y, kBoulder.x, kBoulder.y, kTileCaveFloor);
  // The passage from the door: ice, two cells of rock floor, embers.
  Fill(m, kEmbersX0, kPassageY0, kEmbersX1, kPassageY1, kTileEmbers);
  Fill(m, kEmbersX1 + 1, kPassageY0, kIceX0 - 1, kPassageY1, kTileCaveFloor);
  Fill(m, kIceX0, kPassageY0, kIceX1, kPassageY1, kTileIce);
  // The hall inside the door, with the fountain's pedestal.
  Fill(m, kIceX1 + 1, 110, kCaveDoor.x - 1, 116, kTileCaveFloor);
  m.Tile(0, kFountain.x, kFountain.y) = kTilePedestal;
  // The way south out of the junction, through the cracked wall to the dark room's door.
  Fill(m, kCrackedWall.x, kCrackedWall.y, kDarkRoomDoor.x, kDarkRoomDoor.y - 1, kTileCaveFloor);

  m.PlaceEvent(0, kCaveArrival.x, kCaveArrival.y);
  PlaceObject(m, kCaveExitEvent, kCaveDoor, kTileCaveExit, kTouch, kCaveExitEvent);
  PlaceObject(m, kFountainEvent, kFountain, kRisingRings, kAction, kFountainEvent);
  PlaceObject(m, kRingEvent, kRing, kRingOnTheFloor, kAction, kRingEvent, true);
  PlaceObject(m, kStalagmiteEvent, kStalagmite, kTileStalagmite, kAction, 0);
  PlaceObject(m, kBoulderEvent, kBoulder, kTileBoulder, kAction, kBoulderEvent);
  Later(m, kBoulderEvent, kFlagBoulderBroken, true);
  PlaceObject(m, kCrystalEvent, kCrystal, kTileCrystal, kAction, kCrystalEvent);
  Later(m, kCrystalEvent, kFlagCrystalTaken, true);
  PlaceObject(m, kCrackedWallEvent, kCrackedWall, kTileCrackedWall, kAction, kCrackedWallEvent);
  Later(m, kCrackedWallEvent, kFlagCaveWallBroken, true);
  PlaceObject(m, kDarkRoomDoorEvent, kDarkRoomDoor, kTileDoor, kTouch, kDarkRoomDoorEvent);

  Texts(m, "デモのどうくつ", kCaveScriptFile);
  return m;
}

MapFileContents DemoDarkRoom() {
  MapFileContents m;
  Fill(m, 119 - kRockMargin, 113 - kRockMargin, 127 + kRockMargin, kDarkDoor.y + kRockMargin,
       kTileRock);
  Fill(m, 119, 114, 127, kDarkDoor.y - 1, kTileCaveFloor);
  for (const Cell pillar : {Cell{120, 117}, Cell{126, 117}, Cell{120, 121}, Cell{126, 121}})
    m.Tile(0, pillar.x, pillar.y) = kTileRock;
  m.Tile(0, kStatue.x, kStatue.y) = kTilePedestal;

  m.PlaceEvent(0, kDarkArrival.x, kDarkArrival.y);
  PlaceObject(m, kDarkExitEvent, kDarkDoor, kTileDoor, kTouch, kDarkExitEvent);
  PlaceObject(m, kStatueEvent, kStatue, kTileStatue, kAction, kStatueEvent);
  // Once the light is back, rings rise over the statue: there until then, but unseen.
  int16_t* rings =
      PlaceObject(m, kStatueRingsEvent, kStatue, kRisingRings, kAction, kStatueEvent, true);
  rings[EventPage::kHidden] = 1;
  Later(m, kStatueRingsEvent, kFlagDarkRoomLit, false)[EventPage::kHidden] = 0;

  Texts(m, "くらいへや", kDarkRoomScriptFile);
  return m;
}

const char* DemoCaveScriptSource() { return kCave; }
const char* DemoDarkRoomScriptSource() { return kDarkRoom; }

bool WriteDemoCave(const std::filesystem::path& dataDir, std::string& error) {
  const std::filesystem::path map = dataDir / "map";
  return WriteBytes(map / kDemoCaveFile, encoders::EncodeMapFile(DemoCave()), error) &&
         WriteDemoScript(map / kCaveScriptFile, kCave, error) &&
         WriteBytes(map / kDemoDarkRoomFile, encoders::EncodeMapFile(DemoDarkRoom()), error) &&
         WriteDemoScript(map / kDarkRoomScriptFile, kDarkRoom, error);
}

}  // namespace demo
