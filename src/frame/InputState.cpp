/*
 * Keeps per-frame input state for the game. The constructor loads the button masks. Poll, called
 * once a frame from EndFrame, reads all keys and the kit's input bits. From them it derives held
 * and pressed keys, held and pressed buttons through the masks, and an auto-repeat pulse for each
 * button. The queries only read what the last Poll stored. The key-cast screen runs its own
 * blocking loop that reads the devices directly, assigns new masks to buttons 4-9 and writes them
 * to keycast.ini.
 */
#include "frame/InputState.h"

#include <cstdio>
#include <cstring>

#include "frame/KeyConfig.h"
#include "platform/Kit.h"

namespace {

constexpr const char* kKeyCastFile = "keycast.ini";
constexpr int kButtons = 10;
// The key-cast screen answers at once but sleeps between looks at the devices: an event ends
// the wait, and the timeout only bounds a wait whose wake-up was lost.
constexpr int kKeyCastWaitMs = 5;
// Written after the masks; never read back.
constexpr char kKeyCastNotice[72] =
    "\nこのファイルを消去しますと、キーキャストの設定がデフォルトに戻ります。";
static_assert(sizeof(kKeyCastNotice) == 72, "the notice is 71 bytes and its end mark");
static_assert(sizeof(InputState::buttonMasks) == kKeyConfigMaskBytes,
              "one mask per word of the file");

// Out-of-range buttons and keys read as not held and not pressed, so callers may pass any int.
bool ValidButton(int b) { return b >= 0 && b < kButtons; }
bool ValidKey(int k) { return k >= 0 && k < 256; }

}  // namespace

InputState::InputState() { LoadKeyConfig(); }

InputState::~InputState() = default;

void InputState::LoadKeyConfig() {
  uint8_t bytes[kKeyConfigMaskBytes];
  size_t got = 0;
  // A missing file leaves got at 0, and DecodeKeyConfig then keeps the defaults.
  if (FILE* f = OpenGameFileToRead(kKeyCastFile, kMaxSettingsFileBytes)) {
    got = std::fread(bytes, 1, sizeof(bytes), f);
    std::fclose(f);
  }
  DecodeKeyConfig(bytes, got, buttonMasks);
}

void InputState::Poll() {
  char keys[256];
  ReadAllKeys(keys);
  padNow = static_cast<uint32_t>(ReadInputBits(kInputPad1 | kInputKeyboard));
  for (int k = 0; k < 256; ++k) {
    keyHeld[k] = keys[k] ? 1 : 0;
    // A key counts as pressed only on the poll where it is held and was not held at the poll
    // before.
    keyPressed[k] = keyHeld[k] && !keyPrevious[k];
    keyPrevious[k] = keyHeld[k];
  }
  padPressed = padNow & ~padPrevious;
  padPrevious = padNow;
  for (int b = 0; b < kButtons; ++b) {
    // The pulse is cleared on every poll, so IsRepeated is true for one frame per pulse.
    repeatPulse[b] = 0;
    if (!IsHeld(b)) {
      repeatPhase[b] = 0;
      continue;
    }
    if (IsPressed(b)) {
      repeatPhase[b] = 1;
      repeatPulse[b] = 1;
      repeatCount[b] = 0;
    }
    ++repeatCount[b];
    if (repeatPhase[b] == 1 && repeatCount[b] == 14) {
      repeatPhase[b] = 2;
      // Setting the count to 1 here, not 0, makes the phase-2 check fire on the very next poll.
      // Counting from the press, pulses come 13 and 14 polls later, then 16, 18 and so on.
      repeatCount[b] = 1;
      repeatPulse[b] = 1;
    }
    if (repeatPhase[b] == 2 && repeatCount[b] == 2) {
      repeatCount[b] = 0;
      repeatPulse[b] = 1;
    }
  }
}

bool InputState::IsHeld(int b) const {
  return ValidButton(b) && (padNow & static_cast<uint32_t>(buttonMasks[b])) != 0;
}
bool InputState::IsPressed(int b) const {
  return ValidButton(b) && (padPressed & static_cast<uint32_t>(buttonMasks[b])) != 0;
}
bool InputState::IsRepeated(int b) const { return ValidButton(b) && repeatPulse[b] != 0; }
bool InputState::IsKeyHeld(int k) const { return ValidKey(k) && keyHeld[k] != 0; }
bool InputState::IsKeyPressed(int k) const { return ValidKey(k) && keyPressed[k] != 0; }

// With the phase at 0, a held button keeps counting but never pulses until IsPressed fires again.
void InputState::CancelRepeat() {
  std::memset(repeatPhase, 0, sizeof(repeatPhase));
  std::memset(repeatCount, 0, sizeof(repeatCount));
  std::memset(repeatPulse, 0, sizeof(repeatPulse));
}

int InputState::RunKeyCastScreen() {
  static const char* const kButtonNames[6] = {"○", "×", "□", "△", "Ｒ", "Ｌ"};
  static const char* const kInputNames[8] = {"1(Z)", "2(X)", "3(C)", "4(A)",
                                             "5(S)", "6(D)", "7(Q)", "8(W)"};
  ClearDrawTarget();
  ScreenPrintf("%s", "キーキャストの設定をします。\n○,×,□,△,Ｒ,Ｌボタンの順に設定します。\n");
  // Only buttons 4-9 are assigned here, in the order of kButtonNames.
  for (int b = 4; b < kButtons; ++b) {
    ScreenPrintf("使用できるキーはZXCASDQWです。\nゲーム中で【%sボタン】として当てるキーまたはジョイパッドのボタンを押してください。\n>",
                 kButtonNames[b - 4]);
    PresentFrame();
    const char* accepted = "";
    for (;; WaitForMessages(kKeyCastWaitMs)) {
      if (PumpMessages() == -1) break;
      const uint32_t bits = static_cast<uint32_t>(ReadInputBits(kInputPad1 | kInputKeyboard));
      int choice = -1;
      // Input bits 0x10 to 0x800 are the eight choices; when several are down, the lowest bit
      // wins.
      for (int i = 0; i < 8; ++i)
        if (bits & (0x10u << i)) {
          choice = i;
          break;
        }
      if (choice < 0) continue;
      const int32_t mask = static_cast<int32_t>(0x10u << choice);
      bool taken = false;
      // An input already given to a button set earlier on this screen is ignored, so buttons
      // 4..b-1 stay distinct.
      for (int earlier = 4; earlier < b; ++earlier) taken = taken || buttonMasks[earlier] == mask;
      if (taken) continue;
      buttonMasks[b] = mask;
      accepted = kInputNames[choice];
      break;
    }
    ClearDrawTarget();
    // When message pumping ends the wait, the button keeps its old mask and the accepted name
    // stays empty.
    ScreenPrintf("%s\n\nOK.\n\n", accepted);
    PresentFrame();
    WaitMillis(700);
    ClearScreenPrint();
    ClearDrawTarget();
  }
  ScreenPrintf("%s", "キーキャストがすべて終了しました。\nこの設定は自動的に保存/読込されます。\n\n[TAB]キーで戻ります。\n");
  PresentFrame();
  while (!IsKeyDown(kKeyTab)) {
    WaitForMessages(kKeyCastWaitMs);
    if (PumpMessages() == -1) break;
  }
  ClearScreenPrint();
  ClearDrawTarget();

  FILE* f = OpenGameFileToWrite(kKeyCastFile, "wb");
  // If the file cannot be opened, the new masks stay in memory only for this run, and the result
  // is still 0.
  if (!f) return 0;
  uint8_t bytes[kKeyConfigMaskBytes];
  EncodeKeyConfig(buttonMasks, bytes);
  std::fwrite(bytes, 1, sizeof(bytes), f);
  std::fwrite(kKeyCastNotice, 1, sizeof(kKeyCastNotice), f);
  std::fclose(f);
  return 0;
}
