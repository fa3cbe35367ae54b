// The menu scene driven frame by frame as the main loop drives it, with scripted keys on the
// headless kit, the sounds it plays counted per frame and the draw calls logged.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

// Keys of the default configuration: ○ X, × C, □ A, △ Z, R W, L Q.
class MenuTest : public GameTest {
 protected:
  static constexpr int kSounds[] = {1, 3, 4, 5, 6, 7, 30};

  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
    PinLongSounds({1, 3, 4, 5, 6, 7, 30});
    WorkScreen = CreateBlankImage(320, 240);
    Fresh();
  }

  // A new game's party, an empty menu on the given screen, no keys.
  void Fresh(int state = 0, int layout = 0) {
    gameData = *std::make_unique<GameData>();
    gameData.NewGameReset(0);
    menuSystem = MenuSystem();
    menuSystem.openedFromGame = 1;
    menuSystem.Open(state, layout);
    SceneId = kSceneMenu;
    inputState = InputState();
    inputState.LoadKeyConfig();
    sounds_.clear();
    for (int s : kSounds) StopSoundHandle(soundEffectBank.slotHandle[s]);
  }

  // Each line one frame; blank frames follow so that no wait meets the closed window.
  void Keys(const std::string& script) { Script(script + "\n300\n"); }

  // One frame as the main loop makes it: the poll, the scene step, the presented frame. The
  // sounds started meanwhile are counted and stopped.
  void RunFrame() {
    PumpMessages();
    inputState.Poll();
    if (SceneId == kSceneMenu) menuSystem.Frame();
    PresentFrame();
    for (int s : kSounds)
      if (Playing(s)) {
        ++sounds_[s];
        StopSoundHandle(soundEffectBank.slotHandle[s]);
      }
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  int Sounds(int effect) const {
    auto it = sounds_.find(effect);
    return it == sounds_.end() ? 0 : it->second;
  }

  std::map<int, int> sounds_;
};
