// The demo's effect sheets, all drawn here, and system\effect.txt that names them: a sheet for
// every effect that the slot animations of the demo's item rows draw, and for the ones the
// battle draws of its own accord (the burst of an extra hit, the burst of returned damage,
// the absorbing, the draining, the charge glow and the screen flash).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Pixmap.h"

namespace demo {

// One effect: the row of system\effect.txt and the sheet it names.
struct DemoEffectSheet {
  int32_t effect;
  int frames;
  int rows;        // rows of cells; frames / rows cells in each
  int cellWidth;
  int cellHeight;
  std::string name;  // under img\effect\ .
  std::string word;  // the row's last word, which the game skips: what the sheet shows
};

// The effect sheets an animation number draws, ascending; empty for an animation that draws
// only shapes or nothing.
std::vector<int32_t> AnimationSheets(int32_t animation);

// The effects the demo needs: the sheets of every animation its item rows name and of the
// animations the battle starts itself, the charge glow and the screen flash. Ascending.
std::vector<int32_t> DemoEffectNumbers();

std::vector<DemoEffectSheet> DemoEffectSheets();

// The sheet of one effect: its frames row by row, frames / rows in each row. Black is the
// transparent colour. Empty for an effect the demo does not have.
Pixmap DemoEffectSheetPicture(int32_t effect);

// The text of system\effect.txt (UTF-8; stored in CP932). Empty when a row would not be read
// back as written.
std::string DemoEffectListText();

// Writes the sheets under img/effect/ and system/effect.txt under dataDir. False with a
// message when a file cannot be written.
bool WriteDemoEffects(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
