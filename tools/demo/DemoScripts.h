// The demo maps' event scripts, written as assembler sources (encoders/ScriptAssembler.h) and
// stored as map\demo33.scr, map\demo34.scr and map\demo37.scr, the names the maps give.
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
  kFlagArenaGreeted = 350,   // the arena's entry message has been shown
  kFlagBullTamed = 351,      // the arena's bull and lizard are beaten; their keepers offer
  kFlagLizardBeaten = 352,   // a rematch
};

// The UTF-8 sources.
const char* DemoHouseScriptSource();
const char* DemoMeadowScriptSource();
const char* DemoArenaScriptSource();

// Assembles them and writes map/demo33.scr, map/demo34.scr and map/demo37.scr under dataDir.
// False with a message when a source is refused or warned of, or a file cannot be written.
bool WriteDemoScripts(const std::filesystem::path& dataDir, std::string& error);

}  // namespace demo
