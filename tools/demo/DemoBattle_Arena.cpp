// The arena's foes as the battle draws them: the bull, the lizard, the champion, the scarecrow
// and the chick of the practice sand.
#include <vector>

#include "demo/DemoArena.h"
#include "demo/DemoBattle.h"
#include "demo/DemoCanvas.h"

namespace demo {

namespace {

Pixmap Bull() {
  constexpr uint32_t hide = 0x5A3422, dark = 0x3A2014, horn = 0xEDE4C8, snout = 0xC89078;
  Pixmap p = Blank(72, 52);
  DrawLine(p, 64, 22, 70, 36, 2, dark);  // tail
  FillEllipse(p, 70, 37, 2, 3, dark);
  FillRect(p, 30, 36, 6, 14, dark);  // far legs
  FillRect(p, 56, 36, 6, 14, dark);
  FillEllipse(p, 46, 28, 22, 14, hide);
  FillEllipse(p, 36, 20, 10, 8, hide);  // the hump
  FillRect(p, 24, 36, 7, 14, hide);     // near legs
  FillRect(p, 50, 36, 7, 14, hide);
  for (int x : {24, 30, 50, 56}) FillRect(p, x, 48, 6, 3, 0x201008);  // hooves
  FillEllipse(p, 16, 26, 11, 10, hide);  // head, lowered to charge
  FillEllipse(p, 9, 32, 8, 6, snout);
  FillEllipse(p, 6, 32, 1.5, 1.5, 0x301010);
  FillEllipse(p, 11, 33, 1.5, 1.5, 0x301010);
  DrawLine(p, 8, 36, 12, 38, 1.5, 0xD0B040);  // nose ring
  FillPolygon(p, {{12, 17}, {3, 6}, {1, 12}, {9, 20}}, horn);  // horns
  FillPolygon(p, {{20, 16}, {26, 4}, {30, 8}, {24, 19}}, horn);
  FillEllipse(p, 15, 23, 2.5, 2, 0xF04020);  // a red, angry eye
  DrawLine(p, 11, 20, 18, 21, 1.5, dark);
  Outline(p);
  return p;
}

Pixmap Lizard() {
  constexpr uint32_t scale = 0x4C9A3C, belly = 0xC8D88C, spot = 0x2E6A28;
  Pixmap p = Blank(64, 40);
  FillPolygon(p, {{44, 24}, {60, 14}, {63, 18}, {50, 30}}, scale);  // tail, raised
  FillPolygon(p, {{58, 12}, {63, 8}, {63, 16}}, scale);
  FillRect(p, 20, 28, 5, 10, scale);  // legs
  FillRect(p, 38, 28, 5, 10, scale);
  FillEllipse(p, 32, 24, 16, 8, scale);
  FillEllipse(p, 32, 28, 12, 3.5, belly);
  for (double x : {24.0, 31.0, 38.0}) FillEllipse(p, x, 20, 2.5, 2, spot);
  FillEllipse(p, 12, 20, 10, 7, scale);  // head
  FillPolygon(p, {{2, 22}, {12, 22}, {10, 26}, {3, 25}}, 0xA02828);  // open mouth
  FillEllipse(p, 12, 16, 3, 3, 0xF0E040);
  FillEllipse(p, 12.5, 16, 1, 2, 0x202010);
  for (double x : {16.0, 22.0, 36.0, 42.0}) FillRect(p, static_cast<int>(x), 37, 5, 2, spot);
  Outline(p);
  return p;
}

Pixmap Champion() {
  constexpr uint32_t skin = 0xE0A878, trunks = 0xC02828, glove = 0xD83030, belt = 0xE8C040;
  Pixmap p = Blank(56, 88);
  FillRect(p, 17, 58, 9, 22, skin);  // legs apart
  FillRect(p, 31, 58, 9, 22, skin);
  FillRect(p, 14, 79, 13, 6, 0x2A2A3A);  // boots
  FillRect(p, 30, 79, 13, 6, 0x2A2A3A);
  FillPolygon(p, {{15, 48}, {41, 48}, {42, 62}, {28, 58}, {14, 62}}, trunks);
  FillPolygon(p, {{13, 24}, {43, 24}, {39, 50}, {17, 50}}, skin);  // a broad chest
  DrawLine(p, 22, 30, 22, 44, 1, 0xC08858);
  DrawLine(p, 34, 30, 34, 44, 1, 0xC08858);
  FillRect(p, 15, 46, 27, 5, belt);  // the title belt
  FillEllipse(p, 28, 48, 5, 4, 0xF8E890);
  DrawLine(p, 13, 26, 5, 40, 7, skin);  // arms up, gloves ready
  DrawLine(p, 43, 26, 51, 40, 7, skin);
  FillEllipse(p, 6, 20, 6, 7, glove);
  FillEllipse(p, 50, 20, 6, 7, glove);
  DrawLine(p, 5, 40, 6, 26, 6, skin);
  DrawLine(p, 51, 40, 50, 26, 6, skin);
  FillRect(p, 24, 18, 8, 7, skin);
  FillEllipse(p, 28, 12, 8, 9, skin);
  FillRect(p, 19, 6, 18, 3, 0xF0F0F0);  // headband, its ends flying
  DrawLine(p, 37, 7, 44, 3, 2, 0xF0F0F0);
  FillPolygon(p, {{20, 6}, {22, 1}, {28, 0}, {34, 1}, {36, 6}}, 0x302020);  // hair
  FillRect(p, 24, 11, 2, 2, 0x202020);
  FillRect(p, 30, 11, 2, 2, 0x202020);
  DrawLine(p, 25, 17, 31, 16, 1.2, 0x803030);  // a grin
  Outline(p);
  return p;
}

Pixmap Scarecrow() {
  constexpr uint32_t pole = 0x8A6030, straw = 0xE8C860, shirt = 0x4868A8, patch = 0xC05040;
  Pixmap p = Blank(48, 84);
  FillRect(p, 22, 40, 4, 44, pole);
  DrawLine(p, 2, 34, 46, 34, 3, pole);  // the cross bar
  FillPolygon(p, {{8, 30}, {40, 30}, {36, 58}, {12, 58}}, shirt);
  FillRect(p, 16, 40, 7, 7, patch);
  DrawLine(p, 16, 40, 23, 47, 1, 0xF0E0D0);
  for (int y : {31, 35}) {  // straw out of the sleeves and the hem
    DrawLine(p, 1, y, 6, y + 2, 1.5, straw);
    DrawLine(p, 47, y, 42, y + 2, 1.5, straw);
  }
  for (double x : {14.0, 20.0, 28.0, 34.0}) DrawLine(p, x, 58, x - 1, 64, 1.5, straw);
  FillEllipse(p, 24, 20, 10, 11, 0xF0E0B0);  // a sack for a head
  DrawLine(p, 19, 17, 22, 20, 1.2, 0x302010);  // stitched eyes and mouth
  DrawLine(p, 22, 17, 19, 20, 1.2, 0x302010);
  DrawLine(p, 26, 17, 29, 20, 1.2, 0x302010);
  DrawLine(p, 29, 17, 26, 20, 1.2, 0x302010);
  DrawLine(p, 19, 25, 29, 25, 1, 0x302010);
  FillPolygon(p, {{4, 12}, {44, 12}, {34, 8}, {30, 0}, {18, 0}, {14, 8}}, straw);  // the hat
  DrawLine(p, 14, 8, 34, 8, 2, 0xA04030);
  Outline(p);
  return p;
}

Pixmap Chick() {
  constexpr uint32_t down = 0xF8E048, beak = 0xF09020;
  Pixmap p = Blank(32, 28);
  DrawLine(p, 12, 23, 11, 27, 1.5, beak);  // feet
  DrawLine(p, 19, 23, 20, 27, 1.5, beak);
  FillEllipse(p, 16, 16, 12, 9, down);
  FillEllipse(p, 12, 9, 8, 7, down);
  FillPolygon(p, {{22, 14}, {29, 12}, {25, 18}}, 0xE8C830);  // a stubby wing
  FillPolygon(p, {{4, 9}, {0, 11}, {5, 12}}, beak);
  FillEllipse(p, 9, 7, 1.5, 1.5, 0x202020);
  DrawLine(p, 12, 1, 14, 4, 1, down);  // the tuft
  Outline(p);
  return p;
}

}  // namespace

std::vector<DemoFigure> ArenaFigures() {
  return {
      {kBullEnemy, "ene\\bull.png", "あばれうし", Bull},
      {kLizardEnemy, "ene\\lizard.png", "トカゲ", Lizard},
      {kChampionEnemy, "ene\\champion.png", "チャンピオン", Champion},
      {kScarecrowEnemy, "ene\\scarecrow.png", "かかし", Scarecrow},
      {kChickEnemy, "ene\\chick.png", "ひよこ", Chick},
  };
}

}  // namespace demo
