#include "menu/MenuSystem.h"

#include "frame/FrameGlobals.h"

MenuSystem::~MenuSystem() = default;

void MenuSystem::Init() { openedFromGame = 0; }

// Until the screens exist the scene hands straight back to the field, so that no run is left
// in a scene that shows nothing and takes no input.
void MenuSystem::Frame() { SceneId = kSceneField; }

void MenuSystem::SaveFileCursor() {}

void MenuSystem::Open(int32_t newState, int32_t newLayout) {
  state = newState;
  layout = newLayout;
}
