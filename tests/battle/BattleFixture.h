// The battle scene driven frame by frame as the main loop drives it, with scripted keys on the
// headless kit, the sounds it plays counted per frame, the draw calls and the random draws
// logged, and records and table rows set up directly.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../frame/GameFixture.h"
#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"
#include "frame/GaussianRandom.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

// Saves what the battle keeps outside the scene object, and puts it back.
class BattleModuleGuard {
 public:
  BattleModuleGuard()
      : leader_(strikeLeader), size_(strikePartySize), input_(lastInputState),
        gauss_(gaussianRandomState), sprites_(std::make_unique<EnemySprites>(enemySprites)) {}
  ~BattleModuleGuard() {
    strikeLeader = leader_;
    strikePartySize = size_;
    lastInputState = input_;
    gaussianRandomState = gauss_;
    enemySprites = *sprites_;
  }

 private:
  int32_t leader_, size_, input_;
  GaussianRandomState gauss_;
  std::unique_ptr<EnemySprites> sprites_;
};

// Both generators seeded, the Gaussian helper without a kept spare (and never reseeding itself
// from the clock), and a new list of draws. Values queued before stay queued.
inline void SeedDraws(uint32_t seed) {
  SeedRandomUpTo(seed);
  KitSrand(seed);
  gaussianRandomState = GaussianRandomState{};
  gaussianRandomState.seeded = true;
  kit::SetRandomDrawLogEnabled(true);
}

// Keys of the default configuration: ○ X, × C, □ A, △ Z, R W, L Q.
class BattleTest : public GameTest {
 protected:
  // The sounds the battle plays that the tests count.
  static constexpr int kSounds[] = {1, 3, 4, 23, 24, 25, 30, 34, 39, 65};

  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
    PinLongSounds({1, 3, 4, 23, 24, 25, 30, 34, 39, 65});
    WorkScreen = CreateBlankImage(320, 240);
    Fresh();
  }

  // A new game's data, an empty battle scene in state 0, no keys.
  void Fresh() {
    gameData = *std::make_unique<GameData>();
    gameData.NewGameReset(0);
    battleScene = *std::make_unique<BattleScene>();
    strikeLeader = strikePartySize = lastInputState = 0;
    SceneId = kSceneBattle;
    inputState = InputState();
    inputState.LoadKeyConfig();
    sounds_.clear();
    for (int s : kSounds) StopEffect(s);
  }

  // A row of the item table with the given ints.
  static void SetItem(int row, std::initializer_list<std::pair<int, int32_t>> ints) {
    ItemRecord& r = gameData.items[row];
    for (const auto& [index, value] : ints) r.ints[index] = value;
  }
  // A present, conscious combatant in the slot: party (0-3) or enemy (4-11), with the given HP
  // and speed and the fixed command in entry 11.
  static CombatantRecord& Place(int slot, int32_t hp = 50, int32_t speed = 10) {
    CombatantRecord& c = battleScene.combatants[slot];
    c = CombatantRecord{};
    c.slot = slot;
    c.values[CombatantRecord::kPresence] = slot < BattleScene::kFirstEnemySlot ? 1 : -1;
    c.values[CombatantRecord::kHp] = c.values[CombatantRecord::kMaxHp] = hp;
    for (int i = 0; i < 4; ++i)
      c.values[CombatantRecord::kEffectiveStats + i] =
          c.values[CombatantRecord::kCurrentStats + i] = speed;
    c.values[CombatantRecord::kEvasion] = speed;
    c.commands[CombatantRecord::kFixedEntry] = {CombatantRecord::kFixedCommand, -64};
    return c;
  }

  // Each line one frame; blank frames follow so that no wait meets the closed window.
  void Keys(const std::string& script) { Script(script + "\n300\n"); }

  // One frame as the main loop makes it: the poll, the scene step, the presented frame. The
  // sounds started meanwhile are counted and stopped.
  void RunFrame() {
    PumpMessages();
    inputState.Poll();
    if (SceneId == kSceneBattle) battleScene.Frame();
    PresentFrame();
    for (int s : kSounds)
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
  // The battle message as Shift-JIS text (line breaks as the full-width yen sign).
  static std::string Message() { return TextRenderer::GlyphCodesToText(battleScene.message); }

  BattleModuleGuard moduleGuard_;
  std::map<int, int> sounds_;
};
