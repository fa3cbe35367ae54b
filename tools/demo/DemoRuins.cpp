/*
 * Builds the ruins' two rooms, the courtyard (map 36) and the inner hall (map 39), as map contents
 * with their events. Each room's event script is kept as a source string whose labels the events
 * name. The tile numbers tie three places together: AddRuinsTileDefs sets each tile's attributes,
 * DrawRuinsChips paints the chip of that number into the tileset picture, and the map builders lay
 * those tiles and event graphics. PlaceRuinsArchway edits the meadow's contents in place, and
 * WriteDemoRuins encodes both rooms and writes their map and script files.
 */
#include "demo/DemoRuins.h"

#include "demo/DemoCanvas.h"
#include "demo/DemoField.h"
#include "demo/DemoScripts.h"

namespace demo {

namespace {

namespace fs = std::filesystem;
using encoders::MapFileContents;

// The courtyard (map 36): open, so its radar shows the fig tree once it has been visited.
constexpr const char kCourt[] = R"(# The ruins' courtyard, east of the meadow.
*0 entry, after every warp
@61,1,0            # the ruins' own song, at once
@100,333,1         # greeted once
ふるい いせきに ついた。
いしだたみの すきまから きが はえている。
@24,333,1

*1 the archway, back out to the meadow
@20,34,140,129,3,0

*2 the doorway north, into the inner hall
@20,39,105,111,1,0

*3 the old scholar, before he gives the card
+1
@50,0,0            # the leader on the left
@50,2,1            # the scholar on the right
おや、 こんな ところに たびびとかの。
ひがしの ゲートは みどりの カードで ひらくんじゃ。
@19                # and he says it again
おっと、 おなじ ことを 2かい いって しまったわい。
@120,1             # a note of the old writers; it does nothing
これを もって いきなさい。
@51,0
@85,0              # the green card
@24,330,1
@51,2

*4 the old scholar, after
+1
@50,2,1
ゲートの おくには たからが ねむっておる。
きたの へやの きかいには さわらぬ ほうが よいぞ。

*5 the fig tree among the stones
+1
@84,3,7,2,3000     # tree 3: two of material 7, ripe again 3000 steps later

*6 the spring
+1
すんだ いずみだ。 みずを のんでみた。
@81,0,0            # everyone healed, with the healing sound
@121,0             # a note of the old writers; it does nothing
からだの ちからが もどった!

*7 the green gate before the alcove
+1
@101,0,0           # without the green card it says what it wants, and stays shut
@24,331,1          # gone before its message shows
@45,7              # the door's sound
みどりの ゲートが ひらいた!

*8 the chest in the alcove
+1
@100,332,1
@82,332,18,2,3     # three crystals

*9 the chest, opened
+1
からっぽだ。
)";

// The inner hall (map 39): closed, and darker in its music.
constexpr const char kHall[] = R"(# The ruins' inner hall, north of the courtyard.
*0 entry, after every warp
@61,17,1           # the hall's song, faded in over the courtyard's

*1 the doorway south, back to the courtyard
@20,36,106,101,0,0

*2 the broken machine
+1
こわれた きかいが ある。 ボタンを おしてみた…。
@0                 # whatever it runs is no code of the script's
…なにも おこらない。

*3 the altar at the far end
+1
いしの だいに ひかる たまが のっている。
@45,13             # the magic sound
たまに ふれると あたりが ひかりに つつまれた…。
@48,20
@999,0             # the first ending
)";

// Flagstones of two sizes with a few specks of moss in the joints.
void FloorChip(Pixmap& p, int x, int y) {
  // The base colour shows through as the joints. Stones span columns 1-8 and 10-14 above and 1-5
  // and 7-14 below, with row 7 between them, so the moss specks at (9, 7) and (6, 12) both sit in
  // joints.
  FillRect(p, x, y, kChip, kChip, 0x6A6456);
  FillRect(p, x + 1, y + 1, 8, 6, 0x948C7C);
  FillRect(p, x + 10, y + 1, 5, 6, 0x8C8474);
  FillRect(p, x + 1, y + 8, 5, 7, 0x8A8272);
  FillRect(p, x + 7, y + 8, 8, 7, 0x968E7E);
  FillRect(p, x + 9, y + 7, 1, 1, 0x5A7A40);
  FillRect(p, x + 6, y + 12, 1, 2, 0x5A7A40);
}

// Large blocks with dark mortar and moss along the top.
void WallChip(Pixmap& p, int x, int y) {
  // Blocks in rows 1-6 and 9-14 leave two rows of mortar between them; the top row is lightened
  // and partly mossed.
  FillRect(p, x, y, kChip, kChip, 0x383630);
  FillRect(p, x + 1, y + 1, 14, 6, 0x767062);
  FillRect(p, x + 1, y + 9, 6, 6, 0x6C6658);
  FillRect(p, x + 8, y + 9, 7, 6, 0x7A7466);
  FillRect(p, x + 1, y + 1, 14, 1, 0x9A947E);
  FillRect(p, x + 2, y + 1, 4, 2, 0x4E7236);
  FillRect(p, x + 10, y + 1, 3, 1, 0x4E7236);
}

void PillarChip(Pixmap& p, int x, int y) {
  // A pillar stands on floor: first the floor chip, then its shadow, a shaft lit on the left and
  // shaded on the right, and the capital.
  FloorChip(p, x, y);
  FillEllipse(p, x + 8, y + 13, 6, 2.5, 0x4A463C);
  FillRect(p, x + 3, y + 3, 10, 10, 0xB4AC94);
  FillRect(p, x + 3, y + 3, 3, 10, 0xCCC4AC);
  FillRect(p, x + 10, y + 3, 3, 10, 0x8C846E);
  FillPolygon(p, {{x + 3.0, y + 3.0}, {x + 7.0, y + 1.0}, {x + 10.0, y + 3.0}, {x + 13.0, y + 2.0},
                  {x + 13.0, y + 4.0}, {x + 3.0, y + 4.0}},
              0xD8D0B8);
}

// The green-card gate: bars in a frame with the card's lamp.
void GateChip(Pixmap& p, int x, int y) {
  FillRect(p, x, y, kChip, kChip, 0x2A3A2A);
  for (int bar = 0; bar < 4; ++bar) FillRect(p, x + 2 + bar * 4, y + 1, 2, 15, 0x6CB870);
  FillRect(p, x, y + 5, kChip, 2, 0x3E6A42);
  FillRect(p, x + 6, y + 9, 4, 3, 0x202820);
  FillRect(p, x + 7, y + 10, 2, 1, 0x60F070);
}

void SpringChip(Pixmap& p, int x, int y) {
  FillEllipse(p, x + 8, y + 9, 7.5, 6.5, 0xA49C8A);
  FillEllipse(p, x + 8, y + 9, 5.5, 4.5, 0x2C68C8);
  FillEllipse(p, x + 6, y + 8, 2, 1, 0x9CD0F8);
  FillRect(p, x + 7, y + 1, 2, 5, 0x8C8474);
  FillRect(p, x + 7, y + 1, 2, 1, 0x9CD0F8);
}

// A stone arch round a dark opening; opaque, so drawn on the upper layer it hides what is
// below.
void DoorwayChip(Pixmap& p, int x, int y) {
  FillRect(p, x, y, kChip, kChip, 0x7E786A);
  FillRect(p, x + 3, y + 5, 10, 11, 0x140E0A);
  FillEllipse(p, x + 8, y + 5.5, 5, 3.5, 0x140E0A);
  FillRect(p, x, y + 15, kChip, 1, 0x4A463C);
  for (int k = 0; k < 3; ++k) FillRect(p, x + 1 + k * 5, y + 1, 4, 1, 0xA49E8A);
}

void AltarChip(Pixmap& p, int x, int y) {
  FillRect(p, x + 1, y + 8, 14, 7, 0x8E8878);
  FillRect(p, x + 1, y + 8, 14, 2, 0xB4AE9C);
  FillRect(p, x + 3, y + 15, 10, 1, 0x5A5648);
  FillEllipse(p, x + 8, y + 5, 4, 4, 0x70B8F0);
  FillEllipse(p, x + 7, y + 4, 1.5, 1.5, 0xE0F4FF);
}

void MachineChip(Pixmap& p, int x, int y) {
  FillRect(p, x + 2, y + 2, 12, 14, 0x6A7280);
  FillRect(p, x + 2, y + 2, 12, 1, 0x9AA2B0);
  FillRect(p, x + 4, y + 4, 8, 5, 0x202830);
  DrawLine(p, x + 5, y + 4, x + 9, y + 8.5, 1, 0x8A96A4);  // the cracked screen
  FillRect(p, x + 4, y + 11, 2, 2, 0xD03020);
  FillRect(p, x + 8, y + 11, 4, 1, 0x404850);
  FillRect(p, x + 8, y + 13, 4, 1, 0x404850);
  FillRect(p, x + 13, y + 1, 1, 1, 0xF0E060);  // a spark
}

void FigTreeChip(Pixmap& p, int x, int y) {
  FillRect(p, x + 7, y + 10, 3, 6, 0x6A4A2A);
  FillEllipse(p, x + 8, y + 7, 7, 6, 0x2E7A34);
  FillEllipse(p, x + 6, y + 5, 3, 2.5, 0x48A050);
  for (const auto& [fx, fy] : {std::pair{4, 8}, {10, 5}, {11, 9}, {7, 10}})
    FillEllipse(p, x + fx, y + fy, 1.4, 1.4, 0x983058);
}

// Both chest tiles share this chip. Open shows a dark inside with the lid raised to rows 2-6; shut
// shows a lid over rows 4-7 with a clasp.
void ChestChip(Pixmap& p, int x, int y, bool open) {
  FillRect(p, x + 2, y + 7, 12, 8, 0x8A5424);
  FillRect(p, x + 2, y + 10, 12, 1, 0xD0A040);
  if (open) {
    FillRect(p, x + 3, y + 7, 10, 3, 0x2A1A0C);
    FillRect(p, x + 2, y + 2, 12, 5, 0x7A4A20);
  } else {
    FillRect(p, x + 2, y + 4, 12, 4, 0x9A6430);
    FillRect(p, x + 7, y + 8, 2, 3, 0xE0B850);
  }
}

// These wrappers have the painter signature that DrawRuinsChips' table needs, which ChestChip's
// extra flag does not fit.
void ShutChestChip(Pixmap& p, int x, int y) { ChestChip(p, x, y, false); }
void OpenChestChip(Pixmap& p, int x, int y) { ChestChip(p, x, y, true); }

}  // namespace

void PlaceRuinsArchway(MapFileContents& meadow) {
  meadow.Tile(1, kRuinsArchX, kRuinsArchY) = kTileRuinDoorway;
  UnseenTrigger(meadow, 5, kRuinsArchX, kRuinsArchY, 10);
}

MapFileContents DemoRuinsCourt() {
  MapFileContents m;
  m.header[0] = 1;  // open to the sky: the radar
  Area(m, 100, 100, 112, 110, kTileRuinFloor, kTileRuinWall);
  // The alcove in the south-east corner, shut by the gate at (108, 108).
  Fill(m, 108, 106, 111, 106, kTileRuinWall);
  // The wall row at y 106 and the column at x 108 close off the corner. Reopening (108, 108) as
  // floor leaves the gate event alone in the way, with the chest at (110, 108) behind it.
  Fill(m, 108, 107, 108, 109, kTileRuinWall);
  m.Tile(0, 108, 108) = kTileRuinFloor;
  for (const auto& [x, y] : {std::pair{102, 108}, {104, 108}, {111, 102}})
    m.Tile(0, x, y) = kTileRuinPillar;

  m.PlaceEvent(0, kRuinsCourtStartX, kRuinsCourtStartY);
  // The last argument of Object and Character is the event's script label. The archway at (100,
  // 105) runs *1, whose warp lands on the meadow at (140, 129), one cell west of the archway
  // there.
  Object(m.PlaceEvent(1, 100, 105), kTileRuinDoorway, kTouch, 1);
  // Label 2 warps to the hall at (105, 111), the hall's start, one cell north of its south
  // doorway.
  Object(m.PlaceEvent(2, 106, 100), kTileRuinDoorway, kTouch, 2);
  // Page 0 runs label 3, the first talk. Page 1, once kFlagRuinsCardGiven is set, runs label 4
  // with the same sprite and place.
  Character(m.PlaceEvent(3, 104, 102), kRuinsScholarSprite, kDown, kStandsStill, 104, 102, 104,
            102, kAction, 3);
  Character(m.Page(3, 1), kRuinsScholarSprite, kDown, kStandsStill, 104, 102, 104, 102, kAction,
            4);
  Condition(m.Page(3, 1), kFlagRuinsCardGiven);
  Object(m.PlaceEvent(4, 102, 102), kTileRuinFigTree, kAction, 5);
  Object(m.PlaceEvent(5, 108, 102), kTileRuinSpring, kAction, 6);
  // The gate's tile is marked as wall in AddRuinsTileDefs. Page 1, once kFlagRuinsGateOpen is set,
  // is hidden and passable, and the cell under it was laid as floor.
  Object(m.PlaceEvent(6, 108, 108), kTileRuinGate, kAction, 7);
  Object(m.Page(6, 1), kTileRuinGate, kAction, 7);
  Condition(m.Page(6, 1), kFlagRuinsGateOpen);
  m.Page(6, 1)[EventPage::kHidden] = 1;
  m.Page(6, 1)[EventPage::kPassThrough] = 1;
  // Once kFlagRuinsChestOpened is set, page 1 shows the open chest, and its label 9 only says the
  // chest is empty.
  Object(m.PlaceEvent(7, 110, 108), kTileRuinChest, kAction, 8);
  Object(m.Page(7, 1), kTileRuinChestOpen, kAction, 9);
  Condition(m.Page(7, 1), kFlagRuinsChestOpened);

  Texts(m, "いせきのにわ", "demo36.scr");
  return m;
}

MapFileContents DemoRuinsHall() {
  MapFileContents m;
  Area(m, 100, 100, 110, 112, kTileRuinFloor, kTileRuinWall);
  for (const auto& [x, y] : {std::pair{103, 102}, {107, 102}, {103, 105}, {107, 105}, {107, 108}})
    m.Tile(0, x, y) = kTileRuinPillar;

  m.PlaceEvent(0, kRuinsHallStartX, kRuinsHallStartY);
  // The doorway on the hall's south row runs its label 1, which warps to the courtyard at (106,
  // 101), just south of the courtyard's north doorway.
  Object(m.PlaceEvent(1, 105, 112), kTileRuinDoorway, kTouch, 1);
  Object(m.PlaceEvent(2, 102, 108), kTileRuinMachine, kAction, 2);
  Object(m.PlaceEvent(3, 105, 102), kTileRuinAltar, kAction, 3);

  Texts(m, "いせきのおく", "demo39.scr");
  return m;
}

const char* DemoRuinsCourtScriptSource() { return kCourt; }
const char* DemoRuinsHallScriptSource() { return kHall; }

void AddRuinsTileDefs(std::vector<TileDef>& rows) {
  // The loop walks 330 to 340 and relies on the enum's numbers having no gaps; rows.at throws if
  // rows holds fewer than 341 entries.
  for (int t = kTileRuinFloor; t <= kTileRuinChestOpen; ++t) {
    TileDef& d = rows.at(static_cast<size_t>(t));
    d = TileDef{};
    d.frameCount = 1;
    // Every chip of the tile points at the chip of its own number, which is where DrawRuinsChips
    // paints it.
    for (int16_t& c : d.chips) c = static_cast<int16_t>(t);
    // Only the floor can be walked on; of the solid tiles, the wall and the pillar also get kHigh.
    const bool solid = t != kTileRuinFloor;
    d.attributes[TileDef::kWall] = solid;
    d.attributes[TileDef::kHigh] = t == kTileRuinWall || t == kTileRuinPillar;
  }
}

void DrawRuinsChips(Pixmap& tileset) {
  using Painter = void (*)(Pixmap&, int, int);
  const struct {
    int16_t tile;
    Painter paint;
  } chips[] = {
      {kTileRuinFloor, FloorChip},      {kTileRuinWall, WallChip},
      {kTileRuinPillar, PillarChip},    {kTileRuinGate, GateChip},
      {kTileRuinSpring, SpringChip},    {kTileRuinDoorway, DoorwayChip},
      {kTileRuinAltar, AltarChip},      {kTileRuinMachine, MachineChip},
      {kTileRuinFigTree, FigTreeChip},  {kTileRuinChest, ShutChestChip},
      {kTileRuinChestOpen, OpenChestChip},
  };
  for (const auto& c : chips) {
    int x = 0, y = 0;
    // ChipOrigin turns the tile number into the chip's pixel corner in the tileset, the same
    // number AddRuinsTileDefs gives the tile's chips.
    ChipOrigin(c.tile, x, y);
    c.paint(tileset, x, y);
  }
}

bool WriteDemoRuins(const fs::path& dataDir, std::string& error) {
  const fs::path map = dataDir / "map";
  const struct {
    const char* mapFile;
    MapFileContents contents;
    const char* scriptFile;
    const char* source;
  } rooms[] = {{"demo36.map", DemoRuinsCourt(), "demo36.scr", kCourt},
               {"demo39.map", DemoRuinsHall(), "demo39.scr", kHall}};
  // Both maps are built when the table is made. The loop writes each room's map and then its
  // script, and stops at the first failure, so files already written stay in place.
  for (const auto& r : rooms)
    if (!WriteBytes(map / r.mapFile, encoders::EncodeMapFile(r.contents), error) ||
        !WriteDemoScript(map / r.scriptFile, r.source, error))
      return false;
  return true;
}

}  // namespace demo
