// The demo's save slots: two games in progress and the load screen's summaries of them.
#pragma once

#include <filesystem>
#include <string>

#include "encoders/SaveWriter.h"

namespace demo {

// Slot 0 stands in the house (map 33), slot 1 on the meadow (map 34).
inline constexpr int kDemoSlots = 2;

// The image of slot n (0 or 1): the four members with the demo's sprites, a few items, JUMP
// point 32 at the map's entry cell.
saveimage::Contents DemoSaveContents(int n);

// Writes save/data00.dat.ico, save/data01.dat.ico and save/pelto.sav (sixteen records, slots
// 2-15 empty). False with a message when a file cannot be written.
bool WriteDemoSaves(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
