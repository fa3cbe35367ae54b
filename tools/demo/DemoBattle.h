// The demo's battle pictures, all drawn by the demo's own code (the arena's foes in
// DemoBattle_Arena.cpp): the enemy sheets with ene\enemydef.txt that names them, and the four
// pictures the battle loads at start-up (the number letters, the party panels, the star of the
// star field and the HP gauges).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Pixmap.h"

namespace demo {

// One enemy image: the row of ene\enemydef.txt and the sheet it names.
struct DemoEnemySheet {
  int32_t image;      // the id the enemy rows name in their int 0
  int cellWidth;
  int cellHeight;
  int poses;          // cells after the base cell
  std::string path;   // as the row writes it, relative to the data folder
  std::string word;   // the row's last word, which the game skips: the enemy's name
};

std::vector<DemoEnemySheet> DemoEnemySheets();

// An enemy image as drawn: its id, its path and name as ene\enemydef.txt writes them, and
// its first pose (the sheet adds the base cell and a palette-swapped second pose).
struct DemoFigure {
  int32_t image;
  const char* path;
  const char* name;
  Pixmap (*draw)();
};
// The arena's foes (DemoBattle_Arena.cpp).
std::vector<DemoFigure> ArenaFigures();
// Lines around a figure and where two flat colours meet (on one side only, so they stay one
// pixel thin); black is the transparent colour, so the figure keeps a clear edge.
void Outline(Pixmap& p);

// The sheet of one image: poses + 1 cells in one row. Cell 0 is the base cell the game tints
// over a drawn pose: the first pose's outline and a half-tone of its inside, so a tint lets
// the enemy show through wherever it is drawn without blending. Empty for an unknown image.
Pixmap DemoEnemySheetPicture(int32_t image);

// The text of ene\enemydef.txt (UTF-8; stored in CP932). Empty when a row would not be read
// back as written.
std::string DemoEnemyDefinitionText();

// The battle's fixed pictures, each cut by the game into a grid of equal cells.
// 160 x 64, 10 x 4 cells of 16 x 16: the damage digits 0-9, the healing digits 0-9, the
// two halves of MISS and of KILL; cells 24-39 stay empty.
Pixmap BattleLetters();
// 240 x 320, 5 x 5 cells of 48 x 64: cell 5r + c is character c (0-3) in pose row r
// (normal, acting, hurt, down, weak); cell 19 is the overlay the status colours tint, cell
// 24 the empty panel.
Pixmap BattlePanels();
// 32 x 32, 1 x 2 cells of 32 x 16: the two blink phases of a star, one above the other.
Pixmap BattleStar();
// 240 x 64, 5 x 8 cells of 48 x 8: gauge k shows 39 - k of 39 parts; cell 0 full, cell 39
// empty.
Pixmap HpGauges();

// Writes the enemy sheets, ene/enemydef.txt and the four pictures under dataDir. False with
// a message when a file cannot be written.
bool WriteDemoBattle(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
