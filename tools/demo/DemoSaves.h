// The demo's save slots: two games in progress and the load screen's summaries of them.
#pragma once

#include <filesystem>
#include <string>

#include "encoders/SaveWriter.h"

namespace demo {

// Slot 0 stands in the house (map 33), slot 1 on the meadow (map 34), slot 2 in the house
// again with full pockets for the menus, slot 3 in the arena (map 37, DemoArena.h) with a
// pair geared for its fights.
inline constexpr int kDemoSlots = 4;
inline constexpr int kStockedSlot = 2;

// The image of slot n (0-3): the members with the demo's sprites, a few items, JUMP point 32
// at the map's entry cell; slot 2 adds three members' equipment, a fuller inventory with worn
// weapons, the area map and the catalog, an ESP stock, materials, ID cards 2 and 5, a hurt
// first member and a poisoned third one; slot 3 the arena pair (ArenaStock).
saveimage::Contents DemoSaveContents(int n);

// The arena pair of slot 3 (DemoSaves_Arena.cpp): stronger members with the arena's gear and
// ESPs and the escape, greeted by the meadow and the arena already.
void ArenaStock(saveimage::Contents& c);

// Writes save/data00.dat.ico to data03.dat.ico and save/pelto.sav (sixteen records, slots
// 4-15 empty). False with a message when a file cannot be written.
bool WriteDemoSaves(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
