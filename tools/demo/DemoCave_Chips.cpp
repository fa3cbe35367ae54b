// The cave's tiles: their definitions and the chips they show. Black is transparent wherever
// the field draws with transparency, so opaque parts use a near-black; the objects' chips
// leave their background black, so the floor they stand on shows round them.
#include <cmath>

#include "demo/DemoCanvas.h"
#include "demo/DemoCave.h"
#include "demo/DemoField.h"

namespace demo {

namespace {

void FloorChip(Pixmap& p) {
  FillRect(p, 0, 0, kChip, kChip, 0x4A4038);
  for (int k = 0; k < 9; ++k)
    FillRect(p, (k * 7 + 3) % 15, (k * 11 + 5) % 15, 2, 1, k % 2 ? 0x3A3028 : 0x5C5248);
}

void RockChip(Pixmap& p) {
  FillRect(p, 0, 0, kChip, kChip, 0x2A2430);
  // Boulders packed into the wall, lit from above.
  static constexpr double kStones[][3] = {
      {4, 4, 4.5}, {12, 5, 4}, {8, 12, 5}, {1, 13, 3}, {15, 13, 3}};
  for (const auto& [cx, cy, r] : kStones) {
    FillEllipse(p, cx, cy, r, r * 0.8, 0x4A4252);
    FillEllipse(p, cx - 0.8, cy - 1.0, r * 0.6, r * 0.45, 0x5E566A);
  }
}

void IceChip(Pixmap& p) {
  FillRect(p, 0, 0, kChip, kChip, 0x9CD4F0);
  DrawLine(p, 2, 11, 9, 4, 1.2, 0xE8F8FF);
  DrawLine(p, 8, 14, 14, 8, 1.0, 0xD0F0FF);
  FillRect(p, 0, 15, kChip, 1, 0x7CB4DC);
}

void EmbersChip(Pixmap& p) {
  FillRect(p, 0, 0, kChip, kChip, 0x3A1C14);
  // Glowing cracks.
  DrawLine(p, 1, 4, 7, 7, 1.4, 0xE0501C);
  DrawLine(p, 7, 7, 14, 3, 1.2, 0xF07828);
  DrawLine(p, 7, 7, 9, 14, 1.2, 0xE0501C);
  DrawLine(p, 2, 13, 9, 14, 1.0, 0xC83C14);
  FillEllipse(p, 7, 7, 1.5, 1.5, 0xFFC040);
}

void PitChip(Pixmap& p) {
  FillRect(p, 0, 0, kChip, kChip, 0x0C0A10);
  for (int k = 0; k < 5; ++k) FillRect(p, (k * 9 + 2) % 15, (k * 5 + 3) % 15, 1, 2, 0x1C1824);
}

void LadderChip(Pixmap& p) {
  FillRect(p, 0, 0, kChip, kChip, 0x2A2430);
  FillRect(p, 3, 0, 2, kChip, 0xA07040);
  FillRect(p, 11, 0, 2, kChip, 0xA07040);
  for (int rung = 1; rung < kChip; rung += 5) FillRect(p, 5, rung, 6, 2, 0xC08A50);
}

void PedestalChip(Pixmap& p) {
  FloorChip(p);
  FillRect(p, 2, 6, 12, 9, 0x8A8494);
  FillRect(p, 1, 3, 14, 4, 0xA8A2B2);
  FillEllipse(p, 8, 5, 5, 1.5, 0x60C0F0);
}

// An arch of daylight in the rock, the meadow's grass at its foot.
void CaveExitChip(Pixmap& p) {
  RockChip(p);
  FillEllipse(p, 8, 7, 5.5, 5.5, 0xF8F0C0);
  FillRect(p, 3, 7, 11, 9, 0xF8F0C0);
  FillRect(p, 3, 12, 11, 4, 0x78C060);
}

// A mound of rock over the tree, with the dark arch of the way in.
void CaveMouthChip(Pixmap& p) {
  FillEllipse(p, 8, 9, 8, 7.5, 0x5A5248);
  FillEllipse(p, 7, 7, 6, 5, 0x746A5E);
  FillEllipse(p, 8, 10, 3.5, 3.5, 0x100C14);
  FillRect(p, 5, 10, 7, 6, 0x100C14);
}

void StalagmiteChip(Pixmap& p) {
  FillPolygon(p, {{8.0, 0.0}, {13.0, 15.0}, {3.0, 15.0}}, 0x7A7080);
  FillPolygon(p, {{8.0, 0.0}, {9.5, 15.0}, {5.0, 15.0}}, 0x9A90A4);
}

void BoulderChip(Pixmap& p) {
  FillEllipse(p, 8, 8.5, 7.5, 7, 0x5A5048);
  FillEllipse(p, 6.5, 6, 4, 3, 0x7A6E64);
  FillRect(p, 3, 14, 10, 1, 0x302820);
}

void CrackedWallChip(Pixmap& p) {
  RockChip(p);
  DrawLine(p, 8, 0, 6, 6, 1.2, 0x0C0A10);
  DrawLine(p, 6, 6, 10, 10, 1.2, 0x0C0A10);
  DrawLine(p, 10, 10, 7, 16, 1.2, 0x0C0A10);
  DrawLine(p, 6, 6, 1, 8, 1.0, 0x0C0A10);
}

void CrystalChip(Pixmap& p) {
  FillPolygon(p, {{8.0, 1.0}, {13.0, 8.0}, {8.0, 15.0}, {3.0, 8.0}}, 0x80E0F0);
  FillPolygon(p, {{8.0, 1.0}, {8.0, 15.0}, {3.0, 8.0}}, 0xC0F8FF);
}

void StatueChip(Pixmap& p) {
  FillRect(p, 3, 11, 10, 5, 0x6A6474);
  FillRect(p, 5, 5, 6, 7, 0x8A8494);
  FillEllipse(p, 8, 3.5, 3, 3, 0x9A94A4);
  FillRect(p, 6, 3, 1, 1, 0x2A2430);
  FillRect(p, 9, 3, 1, 1, 0x2A2430);
}

// Each tile: what it is to the field, and its chip.
struct CaveTileRow {
  CaveTile tile;
  bool wall, high, damage;
  int floorType;
  void (*paint)(Pixmap&);
};
constexpr CaveTileRow kCaveTiles[] = {
    {kTileRock, true, true, false, 0, RockChip},
    {kTileCaveFloor, false, false, false, 0, FloorChip},
    {kTileIce, false, false, false, TileDef::kSlide, IceChip},
    {kTileEmbers, false, false, true, 0, EmbersChip},
    {kTilePit, true, false, false, 0, PitChip},
    {kTileLadder, false, false, false, TileDef::kLadder, LadderChip},
    {kTilePedestal, true, false, false, 0, PedestalChip},
    // The objects' walls come from their events; high still counts for them.
    {kTileCaveExit, true, false, false, 0, CaveExitChip},
    {kTileCaveMouth, true, false, false, 0, CaveMouthChip},
    {kTileStalagmite, true, true, false, 0, StalagmiteChip},
    {kTileBoulder, true, false, false, 0, BoulderChip},
    {kTileCrackedWall, true, false, false, 0, CrackedWallChip},
    {kTileCrystal, true, false, false, 0, CrystalChip},
    {kTileStatue, true, true, false, 0, StatueChip},
};

}  // namespace

void AddCaveTileDefs(std::vector<TileDef>& rows) {
  for (const CaveTileRow& t : kCaveTiles) {
    TileDef& d = rows.at(static_cast<size_t>(t.tile));
    d = TileDef{};
    d.frameCount = 1;
    for (int16_t& c : d.chips) c = t.tile;
    d.attributes[TileDef::kWall] = t.wall;
    d.attributes[TileDef::kHigh] = t.high;
    d.attributes[TileDef::kDamage] = t.damage;
    d.attributes[TileDef::kFloorType] = static_cast<int16_t>(t.floorType);
  }
}

void DrawCaveChips(Pixmap& tileset) {
  // Each chip is painted on its own, so a shape never runs over into a neighbour's.
  for (const CaveTileRow& t : kCaveTiles) {
    Pixmap chip = Blank(kChip, kChip);
    t.paint(chip);
    int x = 0, y = 0;
    ChipOrigin(t.tile, x, y);
    Blit(tileset, chip, x, y);
  }
}

}  // namespace demo
