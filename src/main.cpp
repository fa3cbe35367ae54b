// The game on the SDL2 backend, run in its data folder.
#include <cstdio>

#include "frame/GameMain.h"
#include "platform/Kit.h"
#include "platform/backends/sdl2/Sdl2Backend.h"

int main() {
  static kit::Sdl2Backend backend;
  kit::SetBackend(&backend);
  const int result = GameMain();
  if (result != 0) std::fprintf(stderr, "pelto: %s\n", KitErrorText());
  return result;
}
