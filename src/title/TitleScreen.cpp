#include "title/TitleScreen.h"

#include "frame/FrameGlobals.h"

TitleScreen::~TitleScreen() = default;

void TitleScreen::Frame() {}

void TitleScreen::Enter(int mode) {
  (void)mode;
  SceneId = 3;
}
