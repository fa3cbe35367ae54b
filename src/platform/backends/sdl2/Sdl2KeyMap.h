// Translation of SDL's device view into the one the game was written against: DirectInput
// key codes (PC set-1 scan codes) and the joypad bits of ReadInputBits.
#pragma once

#include <cstdint>

namespace kit {

// The DirectInput code of the key at an SDL scancode, or 0 for keys the table leaves out
// and for values outside SDL's scancode range. Scancodes name positions, not characters,
// so the game's Z/X/C keys stay where they are on AZERTY or JIS layouts.
int DirectInputCodeFromScancode(int sdlScancode);

// A stick counts as pushed once it is a third of the way out.
inline constexpr int kPadStickDeadZone = 10923;

// Bit n of buttonMask is SDL_GameControllerButton n held down; leftX/leftY are the left
// stick's axes (-32768..32767, y growing downwards). Returns kInDown..kInButton8 bits.
uint32_t PadBitsFromController(uint32_t buttonMask, int leftX, int leftY);

}  // namespace kit
