// The field view's test fixture: the field object built by hand with handles that name no
// image, so that the kit's log of drawing calls tells which picture the view chose, and a
// reader of that log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace view_test {

enum Direction : int { kDown = 0, kUp = 1, kRight = 2, kLeft = 3 };

constexpr int kFloor = 1;
constexpr int kLeader = 34;
// Handles that name no image: the kit logs a call with them and draws nothing, so each
// picture the view chooses is recognised by its number.
constexpr int kChipBase = 5000000;
constexpr int kSystem0 = 4000000, kEdgeLeft = 4000001, kEdgeRight = 4000002;
constexpr int kRingBase = 4000010, kBreakBase = 4000020, kTelepathyBase = 4000030;
constexpr int kRadarBase = 4000040, kCameraBase = 4000050;

inline int Chip(int k) { return kChipBase + k; }
inline int Sprite(int c, int d = 0, int f = 0) {
  return kChipBase + kTileChips + c * 16 + d * 4 + f;
}

// One logged drawing call.
struct Call {
  std::string op;
  std::vector<long long> args;
  int blend = 0, param = 0;
  long long Arg(size_t i) const { return i < args.size() ? args[i] : LLONG_MIN; }
};

inline std::vector<Call> Logged() {
  std::vector<Call> calls;
  for (const std::string& line : kit::DrawLog()) {
    Call c;
    const size_t bar = line.find(" | ");
    std::istringstream head(line.substr(0, bar));
    head >> c.op;
    for (long long v; head >> v;) c.args.push_back(v);
    std::istringstream tail(line.substr(bar + 3));
    std::string word;
    tail >> word >> c.blend >> c.param;
    calls.push_back(c);
  }
  return calls;
}

inline std::vector<Call> Logged(const std::string& op) {
  std::vector<Call> all = Logged(), some;
  for (const Call& c : all)
    if (c.op == op) some.push_back(c);
  return some;
}

// The DrawGraph calls of one handle.
inline std::vector<Call> DrawsOf(int handle) {
  std::vector<Call> some;
  for (const Call& c : Logged("DrawGraph"))
    if (c.Arg(2) == handle) some.push_back(c);
  return some;
}

inline uint32_t Pixel(int x, int y) {
  return kit::ScreenPixels()[y * GetScreenWidth() + x] & 0xFFFFFFu;
}

class ViewTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(KitInit(), 0);
    kit::SetDrawLogEnabled(true);
    Fresh();
  }

  // An open floor of tile 1 (chip 1); tile definition t shows chip t; the player at (20, 30)
  // facing down with the camera on it; no other actor.
  void Fresh() {
    FieldMap& f = fieldMap;
    f = *std::make_unique<FieldMap>();
    std::fill(std::begin(f.layers[0]), std::end(f.layers[0]), int16_t{kFloor});
    for (int t = 0; t < kTileDefs; ++t) {
      f.tileDefs[t].frameCount = 1;
      std::fill(std::begin(f.tileDefs[t].chips), std::end(f.tileDefs[t].chips),
                static_cast<int16_t>(t));
    }
    for (int i = 0; i < FieldMap::kChipImages; ++i) f.chipImages[i] = kChipBase + i;
    f.system0Image = kSystem0;
    f.edgeLeftImage = kEdgeLeft;
    f.edgeRightImage = kEdgeRight;
    for (int i = 0; i < 2; ++i) f.ringImages[i] = kRingBase + i;
    for (int i = 0; i < 8; ++i) f.breakImages[i] = kBreakBase + i;
    for (int i = 0; i < 4; ++i) f.telepathyImages[i] = kTelepathyBase + i;
    for (int i = 0; i < 2; ++i) f.radarImages[i] = kRadarBase + i;
    for (int i = 0; i < 2; ++i) f.cameraImages[i] = kCameraBase + i;
    f.eventCount = 1;
    f.ResetActors();
    gameData.leaderSprite() = kLeader;
    SceneId = 0;
    Player(20, 30, kDown);
    kit::ClearDrawLog();
  }

  static void Player(int x, int y, int direction) {
    fieldMap.PlacePlayer(x, y, direction);
    fieldMap.SnapCamera();
  }

  // Actor i standing on (x, y): a character showing sprite i, unless told otherwise.
  static FieldActor& Actor(int i, int x, int y, int kind = 0, int sprite = -1) {
    FieldActor& a = fieldMap.actors[i];
    a = FieldActor{};
    a.active = 1;
    a.cellX = static_cast<int16_t>(x);
    a.cellY = static_cast<int16_t>(y);
    a.kind = kind;
    a.sprite = sprite == -1 ? i : sprite;
    fieldMap.eventCount = std::max(fieldMap.eventCount, i + 1);
    return a;
  }

  // The pictures of actors and rings in drawing order: "C<n>" character n (direction 0,
  // frame 0), "T<n>" chip n, "R" a run of ring pictures; the floor and borders left out.
  static std::vector<std::string> ActorDraws() {
    std::vector<std::string> out;
    for (const Call& c : Logged("DrawGraph")) {
      const long long h = c.Arg(2);
      std::string token;
      if (h == kRingBase || h == kRingBase + 1)
        token = "R";
      else if (h >= Sprite(0) && h < Sprite(64))
        token = "C" + std::to_string((h - Sprite(0)) / 16);
      else if (h >= Chip(2) && h < Chip(kTileChips))
        token = "T" + std::to_string(h - Chip(0));
      else
        continue;
      if (token == "R" && !out.empty() && out.back() == "R") continue;
      out.push_back(token);
    }
    return out;
  }
};

}  // namespace view_test
