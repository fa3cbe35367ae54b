// The JUMP list: the mode choice (state 17) and the list (state 12), drawn in layout 5.
#include <cstdio>
#include <cstring>

#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

namespace {

// Mode indices in the order that left and right step through them. They also index kModeLabels,
// kModeHelp, kLabelX and kHandX, so each of those tables needs three entries in this order.
constexpr int kTeleport = 0, kRegister = 1, kRearrange = 2;
constexpr int kRows = 11;

const char* const kModeLabels[] = {"テレポート", "とうろく", "いれかえ"};
const char* const kModeHelp[] = {
    "ロングジャンプで＿していのばしょに＿いどうします",
    "ロングジャンプでの＿いどうさきを＿とうろくします",
    "リストの＿へんしゅうを＿します",
};
// kLabelX places each mode label and the still hand shown on it while the list is open. kHandX,
// three pixels further left, places the bobbing hand of the mode choice.
constexpr int kLabelX[] = {136, 188, 228};
constexpr int kHandX[] = {133, 185, 225};

// Clamps a stored mode into 0 to 2 before any table lookup, so -5 reads as teleport and 7 reads as
// rearrange.
int ModeIndex(int16_t mode) { return mode < kTeleport ? kTeleport : mode > kRearrange ? kRearrange : mode; }

// Rows offered: 0 to jumpCount, which a save may carry out of the list's range.
int LastRow() {
  const int32_t count = gameData.jumpCount();
  // A negative count still offers row 0, so the list always has at least one row.
  return count < 0 ? 0 : count > GameData::kJumpList - 1 ? GameData::kJumpList - 1 : count;
}

}  // namespace

// Teleport is open unless the forbidding bit is set, registering is open only when the allowing
// bit is set, and rearranging is always open. The same test gates ○ in the mode choice and blacks
// out labels in DrawJumpLayout.
bool MenuSystem::JumpModeAllowed(int mode) const {
  const int32_t word = gameData.flagWord();
  if (mode == kTeleport) return (word & GameData::kTeleportForbidden) == 0;
  if (mode == kRegister) return (word & GameData::kJumpRegistrationAllowed) != 0;
  return true;
}

void MenuSystem::RegisteredNotice(int row, char* out, int size) {
  // Row 0 is announced as number 1. snprintf cuts the text to size and ends it.
  std::snprintf(out, static_cast<size_t>(size), "%d%s", row + 1, "ばんに＿とうろくしました。");
}

void MenuSystem::UpdateJumpModes() {
  // Left and right stop at the first and last mode instead of wrapping.
  if (Repeated(kRight) && jumpMode < kRearrange) ++jumpMode;
  if (Repeated(kLeft) && jumpMode > kTeleport) --jumpMode;
  // ✕ is tested before ○, so pressing both leaves the menu.
  if (Pressed(kCross)) {
    soundEffectBank.Play(kBackSound);
    state = 0;
    layout = 0;
  } else if (Pressed(kCircle)) {
    if (JumpModeAllowed(ModeIndex(jumpMode))) {
      soundEffectBank.Play(kConfirmSound);
      state = 12;
    } else {
      Refuse();
    }
  }
}

void MenuSystem::UpdateJumpList() {
  const int last = LastRow();
  // A cursor left out of range, for example after the count dropped, restarts at row 0.
  if (jumpCursor > last || jumpCursor < 0) jumpCursor = 0;
  // Down from the last row wraps to 0, and up from 0 wraps to the last row.
  if (Repeated(kDown)) jumpCursor = static_cast<int16_t>(jumpCursor < last ? jumpCursor + 1 : 0);
  if (Repeated(kUp)) jumpCursor = static_cast<int16_t>(jumpCursor >= 1 ? jumpCursor - 1 : last);
  // One pass of one row keeps the cursor in the eleven shown rows: with top 0 and the cursor moved
  // to 11, top becomes 1.
  FollowScroll(jumpTop, jumpCursor, 1, kRows, 1);

  // ✕ first drops a pending pick, and only with none pending goes back to the mode choice.
  if (Pressed(kCross)) {
    soundEffectBank.Play(kBackSound);
    if (picked < 0) {
      state = 17;
      layout = 5;
    } else {
      picked = -1;
    }
    return;
  }
  if (!Pressed(kCircle)) return;
  switch (ModeIndex(jumpMode)) {
    case kTeleport: {
      const JumpPoint& p = gameData.jumpPoints[jumpCursor];
      // Map -1 marks an unregistered point, the same test DrawJumpLayout uses for its empty rows.
      if (p.map == -1) {
        Refuse();
        return;
      }
      soundEffectBank.Play(kTeleportSound);
      // The menu closes and the field resumes before the wipe. The opening starts only after Warp
      // has moved to the stored map and position.
      state = 0;
      layout = 0;
      ReturnToField();
      screenTransition.RunWipe();
      fieldMap.Warp(p.map, p.x, p.y, 0, 0);
      screenTransition.StartOpening();
      return;
    }
    case kRegister: {
      soundEffectBank.Play(kConfirmSound);
      // Registering returns to the mode choice with teleport selected again.
      state = 17;
      layout = 5;
      gameData.RegisterJumpPoint(jumpCursor);
      char notice[64];
      RegisteredNotice(jumpCursor, notice, sizeof notice);
      noticeBox.ShowNotice(notice);
      jumpMode = kTeleport;
      return;
    }
    default:
      soundEffectBank.Play(kConfirmSound);
      // The first ○ only marks the row. ○ on the same row clears the pick inside PickOrSwap, so
      // picked is -1 and the row swaps with itself. ○ on another row swaps the two points.
      if (PickOrSwap(jumpCursor) != kPickedNow) {
        gameData.SwapJumpPoints(picked < 0 ? jumpCursor : picked, jumpCursor);
        picked = -1;
      }
      return;
  }
}

void MenuSystem::LinesJumpModes() {
  const int mode = ModeIndex(jumpMode);
  handCursor.Draw(kHandX[mode], 12, false, false);
  SetLineText(0, "JUMP");
  SetLineText(1, kModeHelp[mode]);
}

void MenuSystem::LinesJumpList() {
  const int mode = ModeIndex(jumpMode);
  handCursor.Draw(kLabelX[mode], 12, true, false);
  SetLineText(0, "JUMP");
  SetLineText(1, kModeHelp[mode]);
  // Rows are 16 pixels apart from y 36: cursor 5 with top 2 puts the hand at 84.
  if (jumpCursor >= jumpTop && jumpCursor < jumpTop + kRows)
    handCursor.Draw(57, 36 + 16 * (jumpCursor - jumpTop), false, false);
  // The pick's hand is drawn still and faded, and only while its row is on screen.
  if (picked >= 0 && picked >= jumpTop && picked < jumpTop + kRows)
    handCursor.Draw(57, 36 + 16 * (picked - jumpTop), true, true);
}

void MenuSystem::DrawJumpLayout() {
  DrawMainFrame(0);
  // The window with focus takes style 1: the list window in state 12, the mode window otherwise.
  DrawListWindow(state == 12 ? 1 : 0);
  windowFrame.Draw(120, 2, 270, 25, state == 12 ? 0 : 1);
  for (int mode = kTeleport; mode <= kRearrange; ++mode) {
    const bool black = !JumpModeAllowed(mode);
    if (black) SetColorModulation(0, 0, 0);
    textRenderer.DrawText(kLabelX[mode], 11, kModeLabels[mode]);
    if (black) SetColorModulation(255, 255, 255);
  }
  const int last = LastRow();
  for (int i = jumpTop; i < jumpTop + kRows; ++i) {
    // Rows beyond the count stay empty, even where a save left a point registered.
    if (i < 0 || i > last) continue;
    const int y = 36 + 16 * (i - jumpTop);
    const JumpPoint& p = gameData.jumpPoints[i];
    if (p.map != -1) {
      // The buffer is one byte longer than the field and zero filled, so the name ends even when
      // the stored field has no end mark.
      char name[JumpPoint::kNameBytes + 1] = {};
      std::memcpy(name, p.name, JumpPoint::kNameBytes);
      textRenderer.DrawText(57, y, name);
    } else {
      textRenderer.DrawText(57, y, "- みとうろく -");
    }
  }
}
