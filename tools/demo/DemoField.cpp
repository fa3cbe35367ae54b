#include "demo/DemoField.h"

#include "demo/DemoArena.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoCave.h"
#include "demo/DemoRuins.h"
#include "demo/DemoScripts.h"
#include "encoders/BmpWriter.h"
#include "encoders/PngWriter.h"
#include "encoders/TileDefWriter.h"
#include "frame/DictionaryCodec.h"
#include "platform/TextConv.h"

namespace demo {

namespace {

namespace fs = std::filesystem;
using encoders::MapFileContents;

bool WritePng(const fs::path& path, const Pixmap& p, std::string& error) {
  return WriteBytes(path, encoders::EncodePng(p), error);
}

}  // namespace

void Fill(MapFileContents& m, int x0, int y0, int x1, int y1, int16_t tile) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) m.Tile(0, x, y) = tile;
}

void Area(MapFileContents& m, int x0, int y0, int x1, int y1, int16_t inside, int16_t border) {
  Fill(m, x0, y0, x1, y1, border);
  Fill(m, x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside);
}

void Character(int16_t* page, int sprite, Direction facing, Walker walk, int boxX0, int boxY0,
               int boxX1, int boxY1, Trigger trigger, int script) {
  page[EventPage::kKind] = 0;
  page[EventPage::kSprite] = static_cast<int16_t>(sprite);
  page[EventPage::kDirection] = facing;
  page[EventPage::kWalkDelay] = walk.delayIndex;
  page[EventPage::kSpeed] = walk.speedIndex;
  page[EventPage::kWalkChance] = walk.chanceIndex;
  page[EventPage::kBoxMinX] = static_cast<int16_t>(boxX0);
  page[EventPage::kBoxMinY] = static_cast<int16_t>(boxY0);
  page[EventPage::kBoxMaxX] = static_cast<int16_t>(boxX1);
  page[EventPage::kBoxMaxY] = static_cast<int16_t>(boxY1);
  page[EventPage::kTrigger] = trigger;
  page[EventPage::kScript] = static_cast<int16_t>(script);
}

void Object(int16_t* page, int16_t tile, Trigger trigger, int script) {
  page[EventPage::kKind] = 1;
  page[EventPage::kSprite] = tile;
  page[EventPage::kWalkDelay] = 5;
  page[EventPage::kSpeed] = 5;
  page[EventPage::kWalkChance] = 4;
  page[EventPage::kTrigger] = trigger;
  page[EventPage::kScript] = static_cast<int16_t>(script);
}

void Door(int16_t* page, int script) { Object(page, kTileDoor, kTouch, script); }

void UnseenTrigger(MapFileContents& m, int event, int x, int y, int script) {
  int16_t* page = m.PlaceEvent(event, x, y);
  page[EventPage::kPassThrough] = 1;
  page[EventPage::kTrigger] = kTouch;
  page[EventPage::kScript] = static_cast<int16_t>(script);
  page[EventPage::kWalkDelay] = kStandsStill.delayIndex;
  page[EventPage::kSpeed] = kStandsStill.speedIndex;
  page[EventPage::kWalkChance] = kStandsStill.chanceIndex;
  page[EventPage::kBoxMinX] = page[EventPage::kBoxMaxX] = static_cast<int16_t>(x);
  page[EventPage::kBoxMinY] = page[EventPage::kBoxMaxY] = static_cast<int16_t>(y);
}

void Condition(int16_t* page, int flag) {
  page[EventPage::kConditions] = static_cast<int16_t>(flag);
}

void Texts(MapFileContents& m, const char* areaUtf8, const char* script) {
  m.tileDefFile = "demo.tdf";
  m.areaName = kit::Utf8ToCp932(areaUtf8);
  m.scriptFile = script;
}

MapFileContents DemoHouse() {
  MapFileContents m;
  Area(m, 106, 124, 124, 140, kTileFloor, kTileWall);
  Fill(m, 120, 126, 122, 127, kTileWater);
  // The shopkeeper's booth: walled on the right, open only across the counter.
  Fill(m, 107, 127, 111, 127, kTileCounter);
  Fill(m, 112, 125, 112, 127, kTileWall);
  m.Tile(0, 119, 135) = kTilePlate;

  m.PlaceEvent(0, kDemoHouseStartX, kDemoHouseStartY);
  // 1: the front door, out to the meadow.
  Door(m.PlaceEvent(1, 115, 140), 1);
  // 2: a townsman standing in the room, so a walk to him can be replayed; he says something
  // else once the plate is pressed, and is gone once the guard is beaten.
  Character(m.PlaceEvent(2, 112, 133), 5, kDown, kStandsStill, 112, 133, 112, 133, kAction, 2);
  Character(m.Page(2, 1), 5, kDown, kStandsStill, 112, 133, 112, 133, kAction, 3);
  Condition(m.Page(2, 1), kFlagPlatePressed);
  Character(m.Page(2, 2), 5, kDown, kStandsStill, 112, 133, 112, 133, kAction, 3);
  Condition(m.Page(2, 2), kFlagGuardBeaten);
  m.Page(2, 2)[EventPage::kHidden] = 1;
  m.Page(2, 2)[EventPage::kPassThrough] = 1;
  // 3: the plate, an unseen trigger the player steps onto.
  UnseenTrigger(m, 3, 119, 135, 4);
  // 4: the shopkeeper behind the counter, spoken to across it.
  Character(m.PlaceEvent(4, 109, 126), 6, kDown, kStandsStill, 109, 126, 109, 126, kAction, 5);
  // The workshop row along the east wall: one long counter with the concoction stand, the
  // repair shop and the information desk behind it, each spoken to across it. The wall
  // above closes the keepers' side, so nobody walks round behind the counter.
  Fill(m, 121, 128, 121, 139, kTileCounter);
  Fill(m, 122, 128, 123, 128, kTileWall);
  for (const WorkshopKeeper& k : kWorkshopKeepers)
    Character(m.PlaceEvent(k.event, kWorkshopKeeperX, k.y), k.sprite, kLeft, kStandsStill,
              kWorkshopKeeperX, k.y, kWorkshopKeeperX, k.y, kAction, k.script);

  Texts(m, "デモのまち", "demo33.scr");
  return m;
}

MapFileContents DemoMeadow() {
  MapFileContents m;
  m.header[0] = 1;  // open: radar, JUMP registration
  Area(m, 115, 111, 141, 135, kTileGrass, kTileTree);
  Fill(m, 124, 118, 132, 118, kTileWall);
  Fill(m, 132, 124, 136, 127, kTileWater);
  for (const auto& [x, y] : {std::pair{119, 115}, {121, 130}, {137, 116}, {126, 132}})
    m.Tile(0, x, y) = kTileTree;

  m.PlaceEvent(0, kDemoMeadowStartX, kDemoMeadowStartY);
  // 1: the house door, back in.
  Door(m.PlaceEvent(1, 128, 118), 1);
  // 2: a townswoman strolling the meadow, gone once the guard is beaten.
  Character(m.PlaceEvent(2, 122, 128), 6, kRight, kStrolls, 117, 120, 139, 133, kAction, 2);
  Character(m.Page(2, 1), 6, kRight, kStandsStill, 122, 128, 122, 128, kAction, 2);
  Condition(m.Page(2, 1), kFlagGuardBeaten);
  m.Page(2, 1)[EventPage::kHidden] = 1;
  m.Page(2, 1)[EventPage::kPassThrough] = 1;
  // 3: a guard in the corner, facing the pond; he speaks differently after his battle.
  Character(m.PlaceEvent(3, 138, 114), 5, kLeft, kStandsStill, 138, 114, 138, 114, kAction, 3);
  Character(m.Page(3, 1), 5, kLeft, kStandsStill, 138, 114, 138, 114, kAction, 4);
  Condition(m.Page(3, 1), kFlagGuardBeaten);
  PlaceRuinsArchway(m);
  PlaceArenaDoor(m);
  // 7: the jump researcher, in the chemist's white, under the trees of the north edge, away
  // from the townswoman's stroll; he gives his three items once, then tells of the feather.
  Character(m.PlaceEvent(7, kJumpResearcherX, kJumpResearcherY), 7, kDown, kStandsStill,
            kJumpResearcherX, kJumpResearcherY, kJumpResearcherX, kJumpResearcherY, kAction, 20);
  Character(m.Page(7, 1), 7, kDown, kStandsStill, kJumpResearcherX, kJumpResearcherY,
            kJumpResearcherX, kJumpResearcherY, kAction, 21);
  Condition(m.Page(7, 1), kFlagEyeDropsGiven);
  // 4: the cave mouth, cut into a tree of the west edge: the tree walls the cell, and bumping
  // into it runs the event, which nobody sees. The mouth is drawn on the upper layer, so the
  // area map, drawn from the lower one, still shows the tree line whole.
  m.Tile(1, kCaveMouth.x, kCaveMouth.y) = kTileCaveMouth;
  UnseenTrigger(m, 4, kCaveMouth.x, kCaveMouth.y, 5);

  Texts(m, "デモのもり", "demo34.scr");
  return m;
}

bool WriteDemoField(const fs::path& dataDir, std::string& error) {
  const fs::path img = dataDir / "img", map = dataDir / "map", system = dataDir / "system";
  const std::vector<uint8_t> sheet = encoders::EncodePng(DemoSpriteSheet());
  return WritePng(img / "black.png", Blank(512, 512), error) &&
         WritePng(img / "demotiles.png", DemoTileset(), error) &&
         WriteBytes(map / "demo.tdf", encoders::TileDefFileBytes("demotiles.png", DemoTileDefs()),
                    error) &&
         WriteBytes(map / "demo33.map", encoders::EncodeMapFile(DemoHouse()), error) &&
         WriteBytes(map / "demo34.map", encoders::EncodeMapFile(DemoMeadow()), error) &&
         WriteBytes(system / "chargrp.png",
                    DictionaryCodec::EncodeBuffer(sheet.data(), sheet.size()), error) &&
         WritePng(img / "edge_l1.png", FieldBorder(true), error) &&
         WritePng(img / "edge_r1.png", FieldBorder(false), error) &&
         WriteBytes(img / "wakka.bmp", encoders::EncodeBmp(RingPicture(), 24, false), error) &&
         WritePng(img / "fldbreak.png", BreakFrames(), error) &&
         WritePng(system / "telep.png", TelepathyFrames(), error) &&
         WritePng(img / "lader.png", RadarFrames(), error) &&
         WritePng(img / "camera.png", CameraIcons(), error) &&
         WritePng(system / "system0.png", NothingChip(), error) &&
         WritePng(img / "arcmap.png", AreaMapPicture(), error) && WriteDemoScripts(dataDir, error);
}

}  // namespace demo
