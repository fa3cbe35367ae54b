// The input of the last poll: 256 keys by DirectInput code and ten logical buttons (0 up,
// 1 down, 2 right, 3 left, 4 ○, 5 ×, 6 □, 7 △, 8 R, 9 L), each a mask over the kit's input
// bits, with held, pressed and auto-repeat states. The masks of buttons 4-9 come from
// keycast.ini and are chosen anew on the key-cast screen.
#pragma once

#include <cstdint>

// The logical buttons, onto which the key configuration maps keys and pad buttons.
namespace buttons {
enum Button : int {
  kUp = 0, kDown = 1, kRight = 2, kLeft = 3,
  kCircle = 4, kCross = 5, kSquare = 6, kTriangle = 7, kR = 8, kL = 9,
};
}  // namespace buttons

class InputState {
 public:
  InputState();
  virtual ~InputState();

  // Default masks, then those of keycast.ini; buttons 0-3 always keep the arrows.
  void LoadKeyConfig();
  // Reads the devices; once per frame, at the end of the frame.
  void Poll();

  bool IsHeld(int button) const;
  bool IsPressed(int button) const;
  // The auto-repeat pulse: at the press, 13 and 14 polls later, then every second poll.
  bool IsRepeated(int button) const;
  bool IsKeyHeld(int key) const;
  bool IsKeyPressed(int key) const;
  // Stops every button repeating until it is pressed again; held and pressed stay.
  void CancelRepeat();
  // The blocking key-configuration screen; writes keycast.ini.
  int RunKeyCastScreen();

  uint8_t keyHeld[256] = {};
  uint8_t keyPrevious[256] = {};
  uint8_t keyPressed[256] = {};
  int32_t buttonMasks[16] = {};
  uint32_t padNow = 0;
  uint32_t padPrevious = 0;
  uint32_t padPressed = 0;
  uint8_t repeatPhase[16] = {};
  uint8_t repeatCount[16] = {};
  uint8_t repeatPulse[16] = {};
};
