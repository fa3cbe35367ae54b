/*
 * Checks the two pure mappings the SDL2 backend uses for input. DirectInputCodeFromScancode turns
 * an SDL scancode into the game's one-byte set-1 key code, or 0 when a key has none.
 * PadBitsFromController turns a controller button mask and a stick position into the game's pad
 * bits. The tests pin named keys, irregular codes, the ordered rows, coverage of the main
 * keyboard, out-of-range input, which codes may be shared, the pad bit layout and the stick dead
 * zone.
 */
#include "platform/backends/sdl2/Sdl2KeyMap.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/Kit.h"

namespace {

// One scancode row; a code of 0 means the key is expected to have no code.
struct KeyCase {
  const char* name;
  int scancode;
  int code;
};

TEST(Sdl2KeyMapTest, KeysTheGameReadsHaveTheirCodes) {
  // These are the key constants from Kit.h that the game reads, so each must come out of the
  // mapping unchanged.
  const KeyCase cases[] = {
      {"Up", SDL_SCANCODE_UP, kKeyUp},          {"Down", SDL_SCANCODE_DOWN, kKeyDown},
      {"Left", SDL_SCANCODE_LEFT, kKeyLeft},    {"Right", SDL_SCANCODE_RIGHT, kKeyRight},
      {"Z", SDL_SCANCODE_Z, kKeyZ},             {"X", SDL_SCANCODE_X, kKeyX},
      {"C", SDL_SCANCODE_C, kKeyC},             {"A", SDL_SCANCODE_A, kKeyA},
      {"S", SDL_SCANCODE_S, kKeyS},             {"D", SDL_SCANCODE_D, kKeyD},
      {"Q", SDL_SCANCODE_Q, kKeyQ},             {"W", SDL_SCANCODE_W, kKeyW},
      {"O", SDL_SCANCODE_O, kKeyO},             {"I", SDL_SCANCODE_I, kKeyI},
      {"Escape", SDL_SCANCODE_ESCAPE, kKeyEscape}, {"Space", SDL_SCANCODE_SPACE, kKeySpace},
      {"Tab", SDL_SCANCODE_TAB, kKeyTab},       {"End", SDL_SCANCODE_END, kKeyEnd},
      {"Home", SDL_SCANCODE_HOME, kKeyHome},    {"Return", SDL_SCANCODE_RETURN, kKeyReturn},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::DirectInputCodeFromScancode(c.scancode), c.code);
  }
}

// Keys whose set-1 codes do not follow from their neighbours.
TEST(Sdl2KeyMapTest, IrregularKeysHaveTheirSetOneCodes) {
  // Right Ctrl and Right Alt are the left-hand codes plus 0x80 (0x1D to 0x9D, 0x38 to 0xB8). The
  // Mac language keys reuse the codes of Henkan and Muhenkan, which the alias test allows.
  const KeyCase cases[] = {
      {"0", SDL_SCANCODE_0, 0x0B},
      {"BackSpace", SDL_SCANCODE_BACKSPACE, 0x0E},
      {"F10", SDL_SCANCODE_F10, 0x44},
      {"F11", SDL_SCANCODE_F11, 0x57},
      {"F12", SDL_SCANCODE_F12, 0x58},
      {"LCtrl", SDL_SCANCODE_LCTRL, 0x1D},
      {"LShift", SDL_SCANCODE_LSHIFT, 0x2A},
      {"RShift", SDL_SCANCODE_RSHIFT, 0x36},
      {"LAlt", SDL_SCANCODE_LALT, 0x38},
      {"RCtrl", SDL_SCANCODE_RCTRL, 0x9D},
      {"RAlt", SDL_SCANCODE_RALT, 0xB8},
      {"CapsLock", SDL_SCANCODE_CAPSLOCK, 0x3A},
      {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
      {"ScrollLock", SDL_SCANCODE_SCROLLLOCK, 0x46},
      {"Pause", SDL_SCANCODE_PAUSE, 0xC5},
      {"PgUp", SDL_SCANCODE_PAGEUP, 0xC9},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, 0xD1},
      {"Insert", SDL_SCANCODE_INSERT, 0xD2},
      {"Delete", SDL_SCANCODE_DELETE, 0xD3},
      {"Grave", SDL_SCANCODE_GRAVE, 0x29},
      {"Slash", SDL_SCANCODE_SLASH, 0x35},
      {"KP7", SDL_SCANCODE_KP_7, 0x47},
      {"KP0", SDL_SCANCODE_KP_0, 0x52},
      {"KP1", SDL_SCANCODE_KP_1, 0x4F},
      {"KP.", SDL_SCANCODE_KP_PERIOD, 0x53},
      {"KP Enter", SDL_SCANCODE_KP_ENTER, 0x9C},
      {"KP /", SDL_SCANCODE_KP_DIVIDE, 0xB5},
      {"KP *", SDL_SCANCODE_KP_MULTIPLY, 0x37},
      {"KP -", SDL_SCANCODE_KP_MINUS, 0x4A},
      {"KP +", SDL_SCANCODE_KP_PLUS, 0x4E},
      {"Ro", SDL_SCANCODE_INTERNATIONAL1, 0x73},
      {"Kana", SDL_SCANCODE_INTERNATIONAL2, 0x70},
      {"Yen", SDL_SCANCODE_INTERNATIONAL3, 0x7D},
      {"Henkan", SDL_SCANCODE_INTERNATIONAL4, 0x79},
      {"Muhenkan", SDL_SCANCODE_INTERNATIONAL5, 0x7B},
      {"Mac Kana", SDL_SCANCODE_LANG1, 0x79},
      {"Mac Eisu", SDL_SCANCODE_LANG2, 0x7B},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::DirectInputCodeFromScancode(c.scancode), c.code);
  }
}

// Set-1 codes run left to right along each row of letters, digits and function keys.
TEST(Sdl2KeyMapTest, KeyboardRowsRunInOrder) {
  struct Row {
    std::string keys;
    int firstCode;
  };
  const Row letterRows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
  for (const Row& row : letterRows) {
    for (size_t i = 0; i < row.keys.size(); ++i) {
      SCOPED_TRACE(std::string(1, row.keys[i]));
      // SDL numbers letters from A without gaps, so a letter's scancode is SDL_SCANCODE_A plus its
      // offset. For example, 'W', second in the top row, expects 0x11.
      EXPECT_EQ(kit::DirectInputCodeFromScancode(SDL_SCANCODE_A + (row.keys[i] - 'A')),
                row.firstCode + static_cast<int>(i));
    }
  }
  for (int digit = 1; digit <= 9; ++digit) {
    SCOPED_TRACE(digit);
    // Digit 1 gives 0x02 and digit 9 gives 0x0A; 0 breaks the run at 0x0B and is checked with the
    // irregular keys.
    EXPECT_EQ(kit::DirectInputCodeFromScancode(SDL_SCANCODE_1 + digit - 1), 0x01 + digit);
  }
  for (int f = 1; f <= 10; ++f) {
    SCOPED_TRACE(f);
    // F1 gives 0x3B through F10 at 0x44, and F11 and F12 leave the run, as the irregular table
    // shows.
    EXPECT_EQ(kit::DirectInputCodeFromScancode(SDL_SCANCODE_F1 + f - 1), 0x3A + f);
  }
}

TEST(Sdl2KeyMapTest, WholeMainKeyboardIsCovered) {
  // SDL numbers the main block, cursor block and keypad A..KP_PERIOD without gaps.
  for (int scancode = SDL_SCANCODE_A; scancode <= SDL_SCANCODE_KP_PERIOD; ++scancode) {
    SCOPED_TRACE(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
    EXPECT_NE(kit::DirectInputCodeFromScancode(scancode), 0);
  }
  // The modifier scancodes also form one unbroken range in SDL, and every key in it must map.
  for (int scancode = SDL_SCANCODE_LCTRL; scancode <= SDL_SCANCODE_RGUI; ++scancode) {
    SCOPED_TRACE(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
    EXPECT_NE(kit::DirectInputCodeFromScancode(scancode), 0);
  }
}

TEST(Sdl2KeyMapTest, KeysWithoutACodeGiveZero) {
  // Negative and oversized scancodes give 0 instead of failing, so any int from an event can be
  // passed in.
  const KeyCase cases[] = {
      {"unknown", SDL_SCANCODE_UNKNOWN, 0},
      {"F24", SDL_SCANCODE_F24, 0},
      {"media play", SDL_SCANCODE_AUDIOPLAY, 0},
      {"last scancode", SDL_NUM_SCANCODES - 1, 0},
      {"negative", -1, 0},
      {"past the table", SDL_NUM_SCANCODES, 0},
      {"far past the table", 1 << 30, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::DirectInputCodeFromScancode(c.scancode), c.code);
  }
}

// This walks every scancode, requires each code to fit in a byte, and groups scancodes by their
// nonzero code. A code may be shared only by exactly the set listed for it in aliases.
TEST(Sdl2KeyMapTest, OnlyDeliberateAliasesShareACode) {
  std::map<int, std::set<int>> scancodesByCode;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const int code = kit::DirectInputCodeFromScancode(scancode);
    ASSERT_GE(code, 0);
    ASSERT_LE(code, 255);
    if (code != 0) scancodesByCode[code].insert(scancode);
  }
  const std::map<int, std::set<int>> aliases = {
      {0x2B, {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH}},
      {0x79, {SDL_SCANCODE_INTERNATIONAL4, SDL_SCANCODE_LANG1}},
      {0x7B, {SDL_SCANCODE_INTERNATIONAL5, SDL_SCANCODE_LANG2}},
  };
  for (const auto& [code, scancodes] : scancodesByCode) {
    if (scancodes.size() == 1) continue;
    SCOPED_TRACE(code);
    const auto alias = aliases.find(code);
    // The message names the smallest and largest scancodes of the set that shares an unlisted
    // code.
    ASSERT_NE(alias, aliases.end()) << "code shared by scancode "
                                    << *scancodes.begin() << " and " << *scancodes.rbegin();
    EXPECT_EQ(scancodes, alias->second);
  }
}

// A controller mask holds bit n for SDL button n, which is the buttons argument
// PadBitsFromController takes.
uint32_t Button(SDL_GameControllerButton button) { return 1u << button; }

struct PadCase {
  const char* name;
  uint32_t buttons;
  int x;
  int y;
  uint32_t expected;
};

TEST(Sdl2KeyMapTest, PadButtonsAndDirections) {
  // Directions take the low four bits (down, left, right, up), the face buttons 0x10 to 0x80, then
  // shoulders, back and start. For example, A 0x10, start 0x800, left 0x2 and up 0x8 give 0x81A.
  // Stick and d-pad bits are ORed, so up plus stick-down gives 0x9.
  const PadCase cases[] = {
      {"nothing", 0, 0, 0, 0},
      {"dpad down", Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), 0, 0, 0x1},
      {"dpad left", Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), 0, 0, 0x2},
      {"dpad right", Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 0, 0, 0x4},
      {"dpad up", Button(SDL_CONTROLLER_BUTTON_DPAD_UP), 0, 0, 0x8},
      {"A", Button(SDL_CONTROLLER_BUTTON_A), 0, 0, 0x10},
      {"B", Button(SDL_CONTROLLER_BUTTON_B), 0, 0, 0x20},
      {"X", Button(SDL_CONTROLLER_BUTTON_X), 0, 0, 0x40},
      {"Y", Button(SDL_CONTROLLER_BUTTON_Y), 0, 0, 0x80},
      {"left shoulder", Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), 0, 0, 0x100},
      {"right shoulder", Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), 0, 0, 0x200},
      {"back", Button(SDL_CONTROLLER_BUTTON_BACK), 0, 0, 0x400},
      {"start", Button(SDL_CONTROLLER_BUTTON_START), 0, 0, 0x800},
      {"buttons without a bit",
       Button(SDL_CONTROLLER_BUTTON_GUIDE) | Button(SDL_CONTROLLER_BUTTON_LEFTSTICK) |
           Button(SDL_CONTROLLER_BUTTON_RIGHTSTICK) | Button(SDL_CONTROLLER_BUTTON_MISC1) |
           Button(SDL_CONTROLLER_BUTTON_PADDLE1) | Button(SDL_CONTROLLER_BUTTON_TOUCHPAD),
       0, 0, 0},
      {"several at once",
       Button(SDL_CONTROLLER_BUTTON_A) | Button(SDL_CONTROLLER_BUTTON_START) |
           Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) | Button(SDL_CONTROLLER_BUTTON_DPAD_UP),
       0, 0, 0x81A},
      {"stick full left", 0, -32768, 0, 0x2},
      {"stick full right", 0, 32767, 0, 0x4},
      {"stick full up", 0, 0, -32768, 0x8},
      {"stick full down", 0, 0, 32767, 0x1},
      {"stick down-left", 0, -20000, 20000, 0x3},
      {"stick up-right", 0, 20000, -20000, 0xC},
      {"stick and dpad agree", Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 32767, 0, 0x4},
      {"stick and dpad disagree", Button(SDL_CONTROLLER_BUTTON_DPAD_UP), 0, 32767, 0x9},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::PadBitsFromController(c.buttons, c.x, c.y), c.expected);
  }
}

TEST(Sdl2KeyMapTest, StickDeadZoneIsAThirdOfItsRange) {
  // A third of 32768 is 10922.67, so 10922 stays inside the dead zone and 10923 sets the bit, on
  // both sides of both axes.
  const PadCase cases[] = {
      {"right inside", 0, 10922, 0, 0},    {"right at edge", 0, 10923, 0, 0x4},
      {"left inside", 0, -10922, 0, 0},    {"left at edge", 0, -10923, 0, 0x2},
      {"down inside", 0, 0, 10922, 0},     {"down at edge", 0, 0, 10923, 0x1},
      {"up inside", 0, 0, -10922, 0},      {"up at edge", 0, 0, -10923, 0x8},
      {"small drift", 0, 3000, -3000, 0},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::PadBitsFromController(c.buttons, c.x, c.y), c.expected);
  }
}

}  // namespace
