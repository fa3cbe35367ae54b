// The title scene: menu, prologue, jukebox and endings.
#pragma once

#include <cstdint>

class TitleScreen {
 public:
  virtual ~TitleScreen();
  void Enter(int mode);
  void Frame();
};
