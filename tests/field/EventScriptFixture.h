// The interpreter on a bare field: the script text put straight into the game's buffer as the
// map loader leaves it, and scripted input that answers every notice box with ○.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "../frame/GameFixture.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

class EventScriptFixture : public GameTest {
 protected:
  static constexpr int kBreakSound = 19;

  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
    PinLongSounds({kBreakSound});
    backend_.SetKeptFrames(2);
    backend_.SetPresentHook([this](const kit::HeadlessFrame&) { ++presented_; });
    Fresh();
  }

  // An open floor, the player at (10, 10) facing down, the field scene, no event loaded.
  void Fresh() {
    FieldMap& f = fieldMap;
    f = *std::make_unique<FieldMap>();
    std::fill(std::begin(f.layers[0]), std::end(f.layers[0]), int16_t{1});
    f.tileDefs[0].attributes[TileDef::kWall] = 1;
    f.actors[0].active = 1;
    f.actors[0].cellX = 10;
    f.actors[0].cellY = 10;
    f.actors[0].direction = 0;
    eventScript = EventScript();
    eventFlags.Clear(0);
    SceneId = kSceneField;
    QuitRequested = 0;
    inputState = InputState();
    inputState.LoadKeyConfig();
    StopSoundHandle(soundEffectBank.slotHandle[kBreakSound]);
    AnswerEveryNotice();
  }

  // What loading the map leaves: the text, then "*" and NUL.
  static void LoadScript(const std::string& text) {
    const size_t n = std::min(text.size(), static_cast<size_t>(kScriptTextBytes - 2));
    std::memcpy(ScriptText, text.data(), n);
    ScriptText[n] = '*';
    ScriptText[n + 1] = '\0';
  }

  // ○ pressed every second frame, for longer than any test runs.
  void AnswerEveryNotice(int presses = 3000) {
    std::string script;
    for (int i = 0; i < presses; ++i) script += "x\n\n";
    Script(script);
  }

  int presented_ = 0;
};
