// The demo maps' event scripts, written as assembler sources (encoders/ScriptAssembler.h) and
// stored as map\demo33.scr and map\demo34.scr, the names the maps give.
#pragma once

#include <filesystem>
#include <string>

namespace demo {

// Flags the demo's events set, tested by the pages of DemoField.cpp. A warp clears flags
// 0-299, so what the world remembers lies above them.
enum DemoFlag : int {
  kFlagHouseGreeted = 300,   // the house's entry message has been shown
  kFlagPlatePressed = 301,   // the townsman stands aside, the second member has joined
  kFlagGuardBeaten = 302,    // the guard's battle is over; the strolling townsfolk are gone
  kFlagMeadowGreeted = 303,
  kFlagEscapeGiven = 304,    // the townswoman has given the battle escape (row 500)
  // The cave (maps 35 and 38).
  kFlagCaveWallBroken = 310,   // the break has opened the cracked wall to the dark room
  kFlagDarkRoomEntered = 311,  // the party has felt its way into the dark room once
  kFlagDarkRoomLit = 312,      // the statue has given the dark room its light back
  kFlagCaveGreeted = 313,
  kFlagBoulderBroken = 314,
  kFlagCrystalTaken = 315,     // the crystal behind the boulder
  kFlagRuinsCardGiven = 330,    // the ruins' scholar has given the green card
  kFlagRuinsGateOpen = 331,     // the green gate of the courtyard's alcove is open
  kFlagRuinsChestOpened = 332,  // the alcove's chest has given its crystals
  kFlagRuinsGreeted = 333,
  kFlagArenaGreeted = 350,      // the arena's entry message has been shown
  kFlagBullTamed = 351,         // the arena's bull and lizard are beaten; their keepers offer
  kFlagLizardBeaten = 352,      // a rematch
  // The jump researcher's three gifts, one flag each; the last marks them all given.
  kFlagNutGiven = 370,
  kFlagFeatherGiven = 371,
  kFlagEyeDropsGiven = 372,
};

// The UTF-8 sources.
const char* DemoHouseScriptSource();
const char* DemoMeadowScriptSource();

// Assembles a source and writes it to path; false with a message when the source is refused
// or warned of, or the file cannot be written.
bool WriteDemoScript(const std::filesystem::path& path, const char* source, std::string& error);

// Assembles both and writes map/demo33.scr and map/demo34.scr under dataDir. False with a
// message when a source is refused or warned of, or a file cannot be written.
bool WriteDemoScripts(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
