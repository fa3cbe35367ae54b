// The menu scene driven frame by frame as the main loop drives it, with scripted keys on the
// headless kit, the sounds it plays counted per frame and the draw calls logged.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    for (int s : extraSounds_) StopEffect(s);
  }

  // An effect the fixture does not count by itself, pinned long and counted from now on as
  // the others are.
  void CountSound(int effect) {
    PinLongSounds({effect});
    extraSounds_.push_back(effect);
  }

  // Each line one frame; blank frames follow so that no wait meets the closed window.
  void Keys(const std::string& script) { Script(script + "\n300\n"); }
  // The frames a key script takes: one a line.
  static int LineCount(const std::string& keys) {
    return static_cast<int>(std::count(keys.begin(), keys.end(), '\n')) + 1;
  }
  // Runs the keys, one line a frame, and nothing more; a modal notice takes lines of its own.
  void Play(const std::string& keys) {
    Keys(keys);
    RunFrames(LineCount(keys));
  }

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
    for (int s : extraSounds_)
      if (Playing(s)) {
        ++sounds_[s];
        StopEffect(s);
      }
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  int Sounds(int effect) const {
    auto it = sounds_.find(effect);
    return it == sounds_.end() ? 0 : it->second;
  }
  int AllSounds() const {
    int n = 0;
    for (const auto& [effect, count] : sounds_) n += count;
    return n;
  }

  // Exactly the given members present.
  static void Present(const std::vector<int>& members) {
    for (PartyMember& m : gameData.members) m.ints[PartyMember::kPresent] = 0;
    for (int k : members) gameData.members[k].ints[PartyMember::kPresent] = 1;
  }
  // Every equipment slot and inventory entry emptied.
  static void NothingHeld() {
    for (auto& slots : gameData.equipment)
      for (EquipSlot& s : slots) s = EquipSlot{};
    for (InventoryEntry& e : gameData.inventory) e = InventoryEntry{};
  }
  // Row id of the item table named, described unless the description is null, and given the
  // numbers listed; the rest of the row is left as it was.
  static ItemRecord& ItemRow(int32_t id, const char* name, const char* description,
                             std::initializer_list<std::pair<int, int32_t>> ints) {
    ItemRecord& r = gameData.items[id];
    for (const auto& [index, value] : ints) r.ints[index] = value;
    std::memset(r.name, 0, sizeof r.name);
    TextRenderer::ConvertToGlyphCodes(name, r.name, sizeof r.name);
    if (description) {
      std::memset(r.description, 0, sizeof r.description);
      TextRenderer::ConvertToGlyphCodes(description, r.description, sizeof r.description);
    }
    return r;
  }

  std::map<int, int> sounds_;
  std::vector<int> extraSounds_;
};
