/*
 * Turns the input gathered by the pumps into the game's key array, button bitmask and single-key
 * answers. Each reader goes through ReadInput, which marks the snapshot as read, so what the pumps
 * gathered is shown to this read and the next pump starts afresh.
 */
#include "Kit.h"
#include "KitState.h"

using kit::State;

namespace {

struct KeyBit {
  int key;
  uint32_t bit;
};

constexpr KeyBit kKeyboardBits[] = {
    {kKeyDown, kInDown},       {kKeyLeft, kInLeft},       {kKeyRight, kInRight},
    {kKeyUp, kInUp},           {kKeyZ, kInButton1},       {kKeyX, kInButton2},
    {kKeyC, kInButton3},       {kKeyA, kInButton4},       {kKeyS, kInButton5},
    {kKeyD, kInButton6},       {kKeyQ, kInButton7},       {kKeyW, kInButton8},
    {kKeyEscape, kInEscape},   {kKeySpace, kInSpace},
};

// Reading ends the gathering of taps: the next pump starts afresh from the devices.
const kit::InputSnapshot& ReadInput() {
  State().inputRead = true;
  return State().input;
}

}  // namespace

int ReadAllKeys(char keys[256]) {
  const kit::InputSnapshot& in = ReadInput();
  for (int i = 0; i < 256; ++i) keys[i] = in.keys[i] ? 1 : 0;
  return 0;
}

int ReadInputBits(int devices) {
  const kit::InputSnapshot& in = ReadInput();
  uint32_t bits = 0;
  // Only the low twelve pad bits pass; higher pad bits never reach the game.
  if (devices & kInputPad1) bits |= in.padBits & 0xFFFu;
  if (devices & kInputKeyboard) {
    for (const KeyBit& kb : kKeyboardBits)
      if (in.keys[kb.key]) bits |= kb.bit;
  }
  return static_cast<int>(bits);
}

int IsKeyDown(int code) {
  // A code outside 0 to 255 answers 0 before ReadInput, so it does not end the gathering of taps.
  if (code < 0 || code > 255) return 0;
  return ReadInput().keys[code] ? 1 : 0;
}
