// The demo field's pictures: the tileset, the character sprite sheet and the fixed images of
// the field view. Black is transparent wherever the field draws with transparency, so opaque
// parts use a near-black.
#include <algorithm>
#include <cmath>

#include "demo/DemoCanvas.h"
#include "demo/DemoCave.h"
#include "demo/DemoDriving.h"
#include "demo/DemoField.h"
#include "demo/DemoRuins.h"

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The chips each tile definition shows; the water runs through four.
enum Chip : int {
  kChipFloor = 1,
  kChipWall,
  kChipDoor,
  kChipPlate,
  kChipWater,
  kChipGrass = 9,
  kChipCounter,
  kChipTree,
};

// Planks 4 rows high, each with a dark line along its top row and one 3-pixel seam whose column
// steps by 5 per plank: x = 3, 8, 13, then 18 mod 16 = 2.
void FloorChip(Pixmap& p, int x, int y) {
  FillRect(p, x, y, kChip, kChip, 0x9A6A3A);
  for (int row = 0; row < kChip; row += 4) FillRect(p, x, y + row, kChip, 1, 0x7A4A2A);
  for (int row = 0; row < 4; ++row)
    FillRect(p, x + (row * 5 + 3) % kChip, y + row * 4 + 1, 1, 3, 0x7A4A2A);
}

// Brick courses 4 rows high, odd courses shifted 4 pixels; each brick is 7 pixels with a 1-pixel
// mortar gap before it.
void WallChip(Pixmap& p, int x, int y) {
  FillRect(p, x, y, kChip, kChip, 0x505060);
  for (int row = 0; row < 4; ++row) {
    const int shift = row % 2 ? 4 : 0;
    // Bricks cut at the chip's edges, so the wall tiles seamlessly and leaves its neighbours.
    for (int brick = -1; brick < 2; ++brick) {
      // Worked example: on a shifted course, brick -1 gives from = max(-3, 0) = 0 and to = 4, and
      // brick 1 gives 13 to min(20, 16) = 16, so the two halves join across neighbouring wall
      // chips; unshifted, brick -1 gives 0 to 0 and is skipped.
      const int from = std::max(brick * 8 + shift + 1, 0),
                to = std::min(brick * 8 + shift + 8, kChip);
      if (from < to)
        FillRect(p, x + from, y + row * 4 + 1, to - from, 3, row % 2 ? 0x8A8AA0 : 0x9494AA);
    }
  }
}

void DoorChip(Pixmap& p, int x, int y) {
  FillRect(p, x, y, kChip, kChip, 0x5A3A1A);
  FillRect(p, x + 2, y + 1, 12, 15, 0xA06030);
  FillRect(p, x + 3, y + 3, 4, 5, 0x8A5028);
  FillRect(p, x + 9, y + 3, 4, 5, 0x8A5028);
  FillEllipse(p, x + 11.5, y + 10.5, 1.2, 1.2, 0xE0C040);
}

void PlateChip(Pixmap& p, int x, int y) {
  FloorChip(p, x, y);
  FillRect(p, x + 2, y + 2, 12, 12, 0x707080);
  FillRect(p, x + 3, y + 3, 10, 10, 0xB0B0C0);
  FillRect(p, x + 4, y + 4, 8, 1, 0xE0E0F0);
}

// The wave repeats every 16 pixels across, and every 8 down, so the chip tiles seamlessly; each
// frame moves it 4 pixels, a quarter period, so frame 3 leads back into frame 0.
void WaterChip(Pixmap& p, int x, int y, int frame) {
  FillRect(p, x, y, kChip, kChip, 0x2050C0);
  for (int yy = 0; yy < kChip; ++yy)
    for (int xx = 0; xx < kChip; ++xx) {
      const double wave = std::sin((xx + frame * 4) * kPi / 8 + yy * kPi / 4);
      // Only the crests (above 0.85) and troughs (below -0.9) differ from the base blue.
      if (wave > 0.85)
        p.At(x + xx, y + yy) = Rgb(0x80B0F0);
      else if (wave < -0.9)
        p.At(x + xx, y + yy) = Rgb(0x183C90);
    }
}

void GrassChip(Pixmap& p, int x, int y) {
  FillRect(p, x, y, kChip, kChip, 0x3C9A3C);
  for (int k = 0; k < 7; ++k) {
    // The column offset stays in 0..14 so the lighter half of each blade, one pixel right, still
    // lands inside the chip's 16 columns.
    const int bx = x + (k * 7 + 2) % 15, by = y + (k * 11 + 4) % 14;
    FillRect(p, bx, by, 1, 2, 0x2A7A2A);
    FillRect(p, bx + 1, by - 1, 1, 2, 0x56B456);
  }
}

void CounterChip(Pixmap& p, int x, int y) {
  FillRect(p, x, y, kChip, 6, 0xC09060);
  FillRect(p, x, y + 6, kChip, 10, 0x805020);
  FillRect(p, x, y + 6, kChip, 1, 0x603A18);
}

// Drawn over grass so a tree's cell matches the meadow round it.
void TreeChip(Pixmap& p, int x, int y) {
  GrassChip(p, x, y);
  FillRect(p, x + 7, y + 10, 3, 6, 0x6A4A2A);
  FillEllipse(p, x + 8, y + 7, 7, 6.5, 0x1E6E2E);
  FillEllipse(p, x + 6, y + 5, 3, 2.5, 0x3A9A4A);
}

struct Looks {
  uint32_t hair, shirt, legs;
};

// Keys are the sprite numbers in kDemoCharacters; any other number gets the default look.
Looks LooksOf(int character) {
  switch (character) {
    case 5:
      return {0x6A4020, 0x4080C0, 0x404060};
    case 6:
      return {0xC06030, 0xC04060, 0x703048};
    case 7:  // the concoction stand's keeper, in a chemist's white
      return {0x30A060, 0xE8E8E0, 0x506070};
    case 8:  // the repairman, in overalls
      return {0x282828, 0xB07830, 0x304878};
    case 9:  // the information desk's clerk
      return {0x402850, 0x30A0A8, 0x303848};
    case kRuinsScholarSprite:  // white-haired, in the purple robe of his portrait
      return {0xE4E4EC, 0x6040A0, 0x403050};
    case 34:
      return {0x302018, 0xE05030, 0x3050A0};
    case 35:
      return {0xE0C060, 0x40A060, 0x505050};
    case 36:
      return {0x8040A0, 0xF0F0F0, 0x6060A0};
    default:
      return {0x404040, 0x806040, 0x403020};
  }
}

// One 16 x 32 cell: frame 0 and 2 are the two steps, 1 stands.
void DrawCharacter(Pixmap& p, int x, int y, const Looks& looks, int direction, int frame) {
  constexpr uint32_t kSkin = 0xF0C8A0, kEyes = 0x202030, kShoes = 0x302020;
  // Frames 0 and 2 lift a leg by one pixel, frame 0 the left, frame 2 the right; e.g. frame 0
  // draws the left leg 4 rows with its shoe at row 30, the right leg 5 rows with its shoe at 31.
  const int lift = frame == 1 ? 0 : 1;
  const bool leftForward = frame == 0;
  // Legs, the stepping one lifted.
  FillRect(p, x + 5, y + 26, 3, leftForward ? 5 - lift : 5, looks.legs);
  FillRect(p, x + 9, y + 26, 3, leftForward ? 5 : 5 - lift, looks.legs);
  FillRect(p, x + 5, y + (leftForward ? 31 - lift : 31), 3, 1, kShoes);
  FillRect(p, x + 9, y + (leftForward ? 31 : 31 - lift), 3, 1, kShoes);
  // Body and arms; an arm swings forward with the other leg.
  FillRect(p, x + 4, y + 18, 8, 8, looks.shirt);
  // The sleeves are the shirt colour darkened 30% toward near-black, so they stand apart from the
  // body.
  const uint32_t arm = Mix(looks.shirt, 0x101018, 0.3);
  // Directions follow Direction: 0 and 1 (down, up) show both arms at the sides, frame 2 dropping
  // the left one and frame 0 the right one a pixel; side views show a single arm swung 2 pixels
  // one way or the other.
  if (direction < 2) {
    FillRect(p, x + 3, y + 19 + (frame == 2), 1, 6, arm);
    FillRect(p, x + 12, y + 19 + (frame == 0), 1, 6, arm);
  } else {
    FillRect(p, x + 7 + (frame == 1 ? 0 : (frame == 0 ? 2 : -2)), y + 19, 2, 6, arm);
  }
  // Head: hair over the top, all of it seen from behind, combed back from the face.
  const int hairShift = direction == 2 ? -1 : direction == 3 ? 1 : 0;
  FillEllipse(p, x + 8, y + 13, 5, 5, kSkin);
  // Seen from behind (direction 1) the hair covers the whole head; otherwise it caps the top,
  // shifted a pixel away from the face in side views.
  if (direction == 1)
    FillEllipse(p, x + 8, y + 12.5, 5.5, 5.5, looks.hair);
  else
    FillEllipse(p, x + 8 + hairShift, y + 10.5, 5.5, 3.5, looks.hair);
  // Two eyes facing down, one on the facing side for right (column 11) and left (column 4), none
  // from behind.
  if (direction == 0) {
    FillRect(p, x + 6, y + 14, 1, 2, kEyes);
    FillRect(p, x + 10, y + 14, 1, 2, kEyes);
  } else if (direction == 2) {
    FillRect(p, x + 11, y + 14, 1, 2, kEyes);
  } else if (direction == 3) {
    FillRect(p, x + 4, y + 14, 1, 2, kEyes);
  }
}

}  // namespace

Pixmap DemoTileset() {
  // 32 x 32 chips of 16 pixels; chips no tile uses stay blank.
  Pixmap p = Blank(kChipsARow * kChip, kChipsARow * kChip);
  int x = 0, y = 0;
  ChipOrigin(kChipFloor, x, y);
  FloorChip(p, x, y);
  ChipOrigin(kChipWall, x, y);
  WallChip(p, x, y);
  ChipOrigin(kChipDoor, x, y);
  DoorChip(p, x, y);
  ChipOrigin(kChipPlate, x, y);
  PlateChip(p, x, y);
  // The four water frames take chips 5 to 8, which is why grass starts at chip 9.
  for (int frame = 0; frame < 4; ++frame) {
    ChipOrigin(kChipWater + frame, x, y);
    WaterChip(p, x, y, frame);
  }
  ChipOrigin(kChipGrass, x, y);
  GrassChip(p, x, y);
  ChipOrigin(kChipCounter, x, y);
  CounterChip(p, x, y);
  ChipOrigin(kChipTree, x, y);
  TreeChip(p, x, y);
  // The track, cave and ruins chips are drawn into the same sheet after the field's own.
  DrawTrackChips(p);
  DrawCaveChips(p);
  DrawRuinsChips(p);
  return p;
}

std::vector<TileDef> DemoTileDefs() {
  // Row n is the definition of tile n, so each DemoTile value indexes its row directly.
  std::vector<TileDef> rows(kTileDefs, TileDef{});
  // Each row shows one chip in every frame slot, with the wall, high and floor-type attributes
  // given.
  const auto set = [&rows](DemoTile t, int chip, bool wall, bool high, int floorType) {
    TileDef& d = rows[static_cast<size_t>(t)];
    d.frameCount = 1;
    for (int16_t& c : d.chips) c = static_cast<int16_t>(chip);
    d.attributes[TileDef::kWall] = wall;
    d.attributes[TileDef::kHigh] = high;
    d.attributes[TileDef::kFloorType] = static_cast<int16_t>(floorType);
  };
  set(kTileFloor, kChipFloor, false, false, 0);
  set(kTileWall, kChipWall, true, true, 0);
  set(kTileDoor, kChipDoor, false, false, 0);
  set(kTilePlate, kChipPlate, false, false, 0);
  set(kTileWater, kChipWater, true, false, 0);
  set(kTileGrass, kChipGrass, false, false, 0);
  set(kTileCounter, kChipCounter, true, false, TileDef::kCounter);
  set(kTileTree, kChipTree, true, true, 0);
  // Must follow set(kTileWater, ...), which resets the frame count to 1 and fills every slot with
  // the first water chip.
  TileDef& water = rows[kTileWater];
  water.frameCount = 4;
  water.delayIndex = 7;  // each frame shown for 8 field frames
  for (int f = 0; f < 4; ++f) water.chips[f] = static_cast<int16_t>(kChipWater + f);
  // The other areas' definitions are added after the field's, into the same rows.
  AddTrackTileDefs(rows);
  AddCaveTileDefs(rows);
  AddRuinsTileDefs(rows);
  return rows;
}

Pixmap DemoSpriteSheet() {
  Pixmap p = Blank(48 * 16, 16 * 32);
  for (int c : kDemoCharacters)
    for (int d = 0; d < 4; ++d)
      for (int f = 0; f < 3; ++f) {
        // Worked example: character 34 facing left (3), frame 2, is cell (34 x 4 + 3) x 3 + 2 =
        // 419, drawn at x = (419 mod 48) x 16 = 560, y = (419 / 48) x 32 = 256.
        const int cell = (c * 4 + d) * 3 + f;
        DrawCharacter(p, cell % 48 * 16, cell / 48 * 32, LooksOf(c), d, f);
      }
  return p;
}

Pixmap FieldBorder(bool left) {
  Pixmap p = Blank(40, 240);
  for (int y = 0; y < 240; ++y) {
    // Dividing by 239 makes the last row exactly the bottom colour.
    const uint32_t c = Mix(0x182040, 0x0C1020, y / 239.0);
    for (int x = 0; x < 40; ++x) p.At(x, y) = c;
  }
  // The bright rule runs along the side that meets the play area: columns 37-38 for the left
  // border, 1-2 for the right.
  FillRect(p, left ? 37 : 1, 0, 2, 240, 0x6070A0);
  for (int y = 12; y < 240; y += 24) FillEllipse(p, left ? 18 : 21, y, 3, 3, 0x303C68);
  return p;
}

Pixmap NothingChip() {
  // An opaque near-black with a dim 4-pixel grid, since pure black would be transparent.
  Pixmap p = Blank(16, 16, 0x181820);
  for (int i = 0; i < 16; i += 4) {
    FillRect(p, i, 0, 1, 16, 0x22222E);
    FillRect(p, 0, i, 16, 1, 0x22222E);
  }
  return p;
}

Pixmap RingPicture() {
  Pixmap p = Blank(48, 32);
  for (int r = 0; r < 2; ++r) {
    const double cy = 8 + 16 * r;
    FillEllipse(p, 24, cy, 20, 6, r == 0 ? 0x60C0F0 : 0x90E0FF);
    // Filling the middle with black leaves only a ring of colour, the inside transparent.
    FillEllipse(p, 24, cy, 16, 4, 0);
  }
  return p;
}

Pixmap BreakFrames() {
  Pixmap p = Blank(8 * 96, 96);
  for (int f = 0; f < 8; ++f) {
    // Frame f sets 8 dots on a circle of radius 10 + 5f, turned 0.2 rad further each frame,
    // shrinking from radius 5 to 2.2 and fading toward brown; at f = 7 the dots reach 45 + 2.2 =
    // 47.2 pixels out, still inside the 48-pixel half frame.
    const double cx = f * 96 + 48, r = 10 + 5 * f;
    const uint32_t c = Mix(0xF0C060, 0x603010, f / 7.0);
    for (int k = 0; k < 8; ++k) {
      const double a = k * kPi / 4 + f * 0.2;
      FillEllipse(p, cx + std::cos(a) * r, 48 + std::sin(a) * r, 5 - f * 0.4, 5 - f * 0.4, c);
    }
    // A central flash only in the first three frames, radius 14, 10, then 6.
    if (f < 3) FillEllipse(p, cx, 48, 14 - 4 * f, 14 - 4 * f, 0xFFF0C0);
  }
  return p;
}

Pixmap TelepathyFrames() {
  Pixmap p = Blank(4 * 48, 16);
  for (int f = 0; f < 4; ++f)
    for (int dot = 0; dot < 3; ++dot)
      FillEllipse(p, f * 48 + 12 + dot * 12, 8, 3, 3, dot == f % 3 ? 0xF0A0F0 : 0x8050A0);
  return p;
}

Pixmap RadarFrames() {
  Pixmap p = Blank(160, 80);
  // The ring is 2 pixels wide (radii 39 and 37) in the left 80 x 80 half.
  FillEllipse(p, 40, 40, 39, 39, 0x40C080);
  FillEllipse(p, 40, 40, 37, 37, 0x103020);
  for (int k = 0; k < 5; ++k) {
    // The grid fills the right half: five lines each way, 16 pixels apart, starting 8 pixels in.
    FillRect(p, 80 + 8 + k * 16, 8, 1, 64, 0x30A060);
    FillRect(p, 88, 8 + k * 16, 64, 1, 0x30A060);
  }
  // No mark of its own at the centre: the player's red cross is the only one.
  return p;
}

Pixmap CameraIcons() {
  Pixmap p = Blank(64, 32);
  for (int r = 0; r < 2; ++r) {
    const int y = r * 16;
    FillRect(p, 4, y + 4, 14, 9, 0xC0C0D0);
    FillRect(p, 8, y + 2, 5, 2, 0xC0C0D0);
    FillEllipse(p, 11, y + 8.5, 3, 3, 0x404858);
    // The top icon shows the view held between two lines; the lower one an arrow pointing right.
    if (r == 0) {
      FillRect(p, 26, y + 4, 30, 1, 0xE0E0F0);
      FillRect(p, 26, y + 12, 30, 1, 0xE0E0F0);
      FillRect(p, 39, y + 6, 4, 5, 0xF0D060);
    } else {
      FillPolygon(p, {{26, y + 4.0}, {50, y + 4.0}, {58, y + 8.0}, {50, y + 13.0}, {26, y + 13.0}},
                  0xF0D060);
    }
  }
  return p;
}

Pixmap AreaMapPicture() {
  constexpr uint32_t kPaper = 0xE4D4A8, kInk = 0x5A3C20, kPath = 0xB03028;
  Pixmap p = Blank(320, 240, kPaper);
  FillRect(p, 0, 0, 320, 4, kInk);
  FillRect(p, 0, 236, 320, 4, kInk);
  FillRect(p, 0, 0, 4, 240, kInk);
  FillRect(p, 316, 0, 4, 240, kInk);
  FillRect(p, 7, 7, 306, 1, kInk);
  FillRect(p, 7, 232, 306, 1, kInk);
  FillRect(p, 7, 7, 1, 226, kInk);
  FillRect(p, 312, 7, 1, 226, kInk);

  // Each map drawn cell by cell in a flat colour per tile, its characters as dots; the
  // meadow on the left, the house it holds as an inset on the right.
  constexpr int kCell = 6;
  struct Sheet {
    encoders::MapFileContents map;
    int x0, y0, x1, y1;  // the cells drawn
    int left, top;       // where they go
  };
  // Worked example: the meadow's 27 x 25 cells at 6 pixels take 162 x 150 from (14, 50), ending at
  // x 176; the house's 19 x 17 take 114 x 102 from (190, 96), ending at x 304, inside the inner
  // rule at 312.
  Sheet sheets[] = {{DemoMeadow(), 115, 111, 141, 135, 14, 50},
                          {DemoHouse(), 106, 124, 124, 140, 190, 96}};
  // 0 means leave the paper showing, for tile 0 and any tile not listed, so no tile can be drawn
  // pure black.
  const auto colourOf = [](int tile) -> uint32_t {
    switch (tile) {
      case kTileFloor: return 0xB88A58;
      case kTileWall: return 0x585868;
      case kTileDoor: return 0xA05A28;
      case kTilePlate: return 0xB8B8C8;
      case kTileWater: return 0x3868C8;
      case kTileGrass: return 0x68A850;
      case kTileCounter: return 0x7A4A20;
      case kTileTree: return 0x2A6A32;
      default: return 0;
    }
  };
  // A door centre stays (0, 0) when its map has no door as event 1 within the drawn cells.
  int doorX[2] = {}, doorY[2] = {};
  for (int k = 0; k < 2; ++k) {
    Sheet& s = sheets[k];
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x)
        if (const uint32_t c = colourOf(s.map.Tile(0, x, y)); c != 0)
          FillRect(p, s.left + (x - s.x0) * kCell, s.top + (y - s.y0) * kCell, kCell, kCell, c);
    // Event 0 is skipped; each event is placed by its first page only.
    for (int e = 1; e < kEventRecords; ++e) {
      const int16_t* f = s.map.Page(e, 0);
      const int x = f[EventPage::kX], y = f[EventPage::kY];
      if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1) continue;
      const double cx = s.left + (x - s.x0 + 0.5) * kCell, cy = s.top + (y - s.y0 + 0.5) * kCell;
      // A door cell is repainted in the door colour, but only event 1's centre is kept for the
      // path.
      if (f[EventPage::kKind] == 1) {  // a door; event 1 of each map leads to the other
        FillRect(p, s.left + (x - s.x0) * kCell, s.top + (y - s.y0) * kCell, kCell, kCell,
                 colourOf(kTileDoor));
        if (e != 1) continue;
        // The centre is left + 6n + 3, a whole number, so the cast loses nothing.
        doorX[k] = static_cast<int>(cx);
        doorY[k] = static_cast<int>(cy);
      } else if (f[EventPage::kSprite] != 0) {
        FillEllipse(p, cx, cy, 2.5, 2.5, 0xF0E8D0);
        FillEllipse(p, cx, cy, 1.6, 1.6, 0xC83020);
      }
    }
  }
  // The way between the doors that join the two maps, dashed.
  const double dx = doorX[1] - doorX[0], dy = doorY[1] - doorY[0];
  const double length = std::hypot(dx, dy);
  // Dashes 4 pixels long with 4-pixel gaps; the loop stops once a whole dash no longer fits, so
  // two doors fewer than 4 pixels apart give no dash and no division by zero.
  for (double t = 0; t + 4 <= length; t += 8)
    DrawLine(p, doorX[0] + dx * t / length, doorY[0] + dy * t / length,
             doorX[0] + dx * (t + 4) / length, doorY[0] + dy * (t + 4) / length, 1.5, kPath);
  // A compass needle pointing up, north.
  FillPolygon(p, {{286, 16}, {292, 34}, {286, 30}, {280, 34}}, kInk);
  FillPolygon(p, {{286, 52}, {280, 34}, {286, 38}, {292, 34}}, 0xA89070);
  return p;
}

}  // namespace demo
