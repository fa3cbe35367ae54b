// The demo's save slots: games in progress and the load screen's summaries of them.
#pragma once

#include <filesystem>
#include <string>

#include "encoders/SaveWriter.h"

namespace demo {

// Slot 0 stands in the house (map 33), slot 1 on the meadow (map 34), slot 2 in the house
// again with full pockets for the menus, slot 3 in the arena (map 37, DemoArena.h) with a
// pair geared for its fights, slot 4 on the meadow by the cave mouth with the whole party worn
// out from the walk, slot 5 on the meadow before the ruins' archway.
inline constexpr int kDemoSlots = 6;
inline constexpr int kStockedSlot = 2, kCaveSlot = 4, kRuinsSlot = 5;

// Whether slot n (0 to kDemoSlots - 1) holds a game.
bool DemoSlotUsed(int n);

// The image of used slot n: the members with the demo's sprites, a few items, JUMP point 32
// at the map's entry cell; slot 2 adds three members' equipment, a fuller inventory with worn
// weapons, the area map and the catalog, an ESP stock, materials, ID cards 2 and 5, a hurt
// first member and a poisoned third one; slot 3 the arena pair (ArenaStock); slot 4 has the
// four members at low HP, the second at ESP level 3, and the flags of the house and the meadow
// all set (the guard is beaten); slot 5 three members worn by the way (two hurt, the third
// poisoned), the meadow's greeting seen and steps enough for a fruit tree to have borne.
saveimage::Contents DemoSaveContents(int n);

// The arena pair of slot 3 (DemoSaves_Arena.cpp): stronger members with the arena's gear and
// ESPs and the escape, greeted by the meadow and the arena already.
void ArenaStock(saveimage::Contents& c);

// Writes save/dataNN.dat.ico for each used slot and save/pelto.sav (sixteen records, the
// others empty). False with a message when a file cannot be written.
bool WriteDemoSaves(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
