// Drawing the battle screen: the backdrop and the windows of the state. The bodies, the star
// field, the shakes, the status box and the continue prompt join the steps below.
#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

namespace {

// The window step of Draw: which window each state shows.
enum class StateWindow { kNone, kMessage, kTallMessage };

StateWindow WindowOf(int32_t state) {
  switch (state) {
    case kBattleAppearance:
    case kBattleFirstStrike:
    case kBattleFirstStrikeMessage:
    case kBattleCharge:
      return StateWindow::kMessage;
    default: break;
  }
  if (state >= kBattleImpact && state <= kBattleWipedOut) return StateWindow::kMessage;
  if (state >= kBattleReport && state <= 24) return StateWindow::kTallMessage;
  return StateWindow::kNone;
}

void DrawMessageWindow(const GlyphCode* message, int bottom, int lines) {
  windowFrame.Draw(60, 4, 260, bottom, 0);
  textRenderer.DrawGlyphCodes(68, 16, 22, lines, message);
}

}  // namespace

void BattleScene::Draw() {
  // The opening picture StartBattle made is the backdrop of every frame.
  DrawGraph(0, 0, WorkScreen, 0);

  switch (WindowOf(state)) {
    case StateWindow::kMessage: DrawMessageWindow(message, 80, 4); break;
    case StateWindow::kTallMessage: DrawMessageWindow(message, 240, 14); break;
    case StateWindow::kNone: break;
  }

  SetBlendMode(kBlendNone, 0);
  SetColorModulation(255, 255, 255);
}

// The star field moves once the full screen is drawn.
void StarParticle::Respawn(int32_t) {}

void StarParticle::Update() {}
