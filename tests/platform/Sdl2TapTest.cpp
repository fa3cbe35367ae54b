// The SDL2 backend on SDL's own stand-in drivers (no display needed): events pushed between
// two pumps as a window system would queue them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Kit.h"
#include "platform/backends/sdl2/Sdl2Backend.h"

namespace {

// For each test, this opens a real Sdl2Backend on SDL's dummy video driver and feeds it events
// through SDL_PushEvent. Pump drains the queue into input_, and the tests read input_'s keys and
// padBits.
class Sdl2TapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint must be set before Open so that SDL picks the dummy driver; TearDown resets it so
    // later tests see the default again.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    ASSERT_EQ(backend_.Open(kit::BackendConfig{}, error), 0) << error;
  }
  void TearDown() override {
    backend_.Close();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }

  static void Push(Uint32 type, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    // The state field is kept consistent with the event type, as a real key event would have it.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void PushButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  kit::Sdl2Backend backend_;
  kit::InputSnapshot input_;
};

// A press and release queued before the same pump still show as held at that pump, so a tap is not
// lost, and the key is up at the next pump. A key that is still held stays held until its release
// is pumped.
TEST_F(Sdl2TapTest, AKeyTappedBetweenTwoPumpsIsHeldAtTheFirstAndUpAtTheNext) {
  struct Case {
    const char* what;
    bool releasedBeforePump;
    bool heldAtSecondPump;
  } cases[] = {{"a tap", true, false}, {"a key still held", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Push(SDL_KEYDOWN, SDL_SCANCODE_Z);
    if (c.releasedBeforePump) Push(SDL_KEYUP, SDL_SCANCODE_Z);
    ASSERT_EQ(backend_.Pump(input_), 0);
    EXPECT_EQ(input_.keys[kKeyZ], 1);
    ASSERT_EQ(backend_.Pump(input_), 0);
    EXPECT_EQ(input_.keys[kKeyZ], c.heldAtSecondPump ? 1 : 0);
    if (!c.releasedBeforePump) Push(SDL_KEYUP, SDL_SCANCODE_Z);
    ASSERT_EQ(backend_.Pump(input_), 0);
    EXPECT_EQ(input_.keys[kKeyZ], 0);
  }
}

TEST_F(Sdl2TapTest, APadButtonTappedBetweenTwoPumpsIsHeldAtTheFirstOnly) {
  // Attaches a virtual game controller with every SDL axis and button and no hats.
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                               SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  const SDL_JoystickID pad = SDL_JoystickGetDeviceInstanceID(device);
  // This first pump handles the attach, so the backend has the pad open before any button events
  // arrive.
  ASSERT_EQ(backend_.Pump(input_), 0);  // the pad is attached
  EXPECT_EQ(input_.padBits, 0u);
  PushButton(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_A);
  PushButton(SDL_CONTROLLERBUTTONUP, pad, SDL_CONTROLLER_BUTTON_A);
  // A tap on another pad than the first counts for nothing.
  PushButton(SDL_CONTROLLERBUTTONDOWN, pad + 100, SDL_CONTROLLER_BUTTON_B);
  ASSERT_EQ(backend_.Pump(input_), 0);
  // The A button maps to kInButton1, and the B press on the other pad adds nothing.
  EXPECT_EQ(input_.padBits, static_cast<uint32_t>(kInButton1));
  ASSERT_EQ(backend_.Pump(input_), 0);
  EXPECT_EQ(input_.padBits, 0u);
  SDL_JoystickDetachVirtual(device);
}

}  // namespace
