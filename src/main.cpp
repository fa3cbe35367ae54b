// The game on the SDL2 backend, run in its data folder.
#include <cstdio>

#include "platform/Kit.h"
#include "platform/backends/sdl2/Sdl2Backend.h"

int main() {
  static kit::Sdl2Backend backend;
  kit::SetBackend(&backend);
  ChangeWindowMode(1);
  SetWindowTitle("ＰＥＬＴＯ");
  SetScreenMode(320, 240, 32, -1);
  if (KitInit() != 0) {
    std::fprintf(stderr, "pelto: %s\n", KitErrorText());
    return 1;
  }
  // Until the scenes exist the frame loop shows a black screen; Escape or closing the window
  // ends it.
  while (PumpMessages() == 0 && !IsKeyDown(kKeyEscape)) {
    ClearDrawTarget();
    PresentFrame();
    WaitMillis(35);
  }
  KitEnd();
  return 0;
}
