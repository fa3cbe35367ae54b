// The save and load screens: slot choice (states 18 and 20), the save confirmation (19),
// drawn in layout 6.
#include <algorithm>
#include <cstring>

#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

namespace {

// Three slots are drawn at a time, 63 pixels apart; the hand and the save confirmation box use the
// same spacing.
constexpr int kShown = 3;
constexpr int kLastSlot = MenuSystem::kSlots - 1;

// The array is taken by reference, so its length N reaches Terminated along with the text.
template <size_t N>
void DrawBoundedText(int x, int y, const char (&text)[N]) {
  textRenderer.DrawText(x, y, Terminated(text).text);
}

}  // namespace

// Save (18) and load (20) share this. Up and down move one slot and R and L move three, stopping
// at the ends without wrapping: from slot 1, L gives max(-2, 0) = 0.
void MenuSystem::UpdateSlotChoice() {
  int c = std::clamp<int>(fileCursor, 0, kLastSlot);
  if (Repeated(kDown)) c = std::min(c + 1, kLastSlot);
  if (Repeated(kUp)) c = std::max(c - 1, 0);
  if (Repeated(kR)) c = std::min(c + 3, kLastSlot);
  if (Repeated(kL)) c = std::max(c - 3, 0);
  fileCursor = static_cast<int16_t>(c);
  FollowScroll(fileTop, fileCursor, 4, kShown, 1);

  if (Pressed(kCross)) {
    soundEffectBank.Play(kBackSound);
    // A load screen opened from the title goes back to the title; every other case goes back to
    // the main menu.
    if (state == 20 && openedFromGame == 0) {
      SceneId = kSceneTitle;
    } else {
      state = 0;
      layout = 0;
    }
    return;
  }
  if (!Pressed(kCircle)) return;
  // Saving asks for confirmation on any slot, empty or not; only loading refuses an empty one.
  if (state == 18) {
    soundEffectBank.Play(kConfirmSound);
    state = 19;
    return;
  }
  if (gameData.slotSummaries[fileCursor].slotId == -1) {
    Refuse();
    return;
  }
  soundEffectBank.Play(kConfirmSound);
  state = 0;
  layout = 0;
  ReturnToField();
  // The game is reset by the load itself, and only once the slot has been read and found
  // good, so a slot that cannot be loaded costs neither the running game nor the title's.
  screenTransition.RunWipe();
  // ReturnToField has already left the menu, so a failed load has to set the state, the layout and
  // the scene back again.
  if (gameData.LoadSlot(fileCursor) != 0) {
    // The load screen stays, as it was.
    state = 20;
    layout = 6;
    SceneId = kSceneMenu;
    screenTransition.StartOpening();
    return;
  }
  // Only a successful load resets the cursors.
  ResetCursors();
  screenTransition.StartOpening();
}

void MenuSystem::UpdateSaveConfirm() {
  // × is checked before ○, so pressing both in one frame returns without saving.
  if (Pressed(kCross)) {
    soundEffectBank.Play(kBackSound);
    state = 18;
  } else if (Pressed(kCircle)) {
    soundEffectBank.Play(kSaveSound);
    gameData.SaveSlot(fileCursor);
    state = 18;
  }
}

void MenuSystem::LinesSlotChoice() {
  const int c = std::clamp<int>(fileCursor, 0, kLastSlot);
  handCursor.Draw(53, 55 + 63 * (c - fileTop), false, false);
  SetLineText(0, state == 20 ? "ロード" : "セーブ");
  const SlotSummary& s = gameData.slotSummaries[c];
  if (s.slotId == -1) {
    SetLineText(1, "データは＿ありません。");
  } else {
    // The buffer is one code longer and zero-filled, so a zero code always follows the copied
    // line.
    GlyphCode line[SlotSummary::kLineCodes + 1] = {};
    std::copy(std::begin(s.line), std::end(s.line), line);
    SetLineGlyphs(1, line);
  }
}

void MenuSystem::DrawSlotLayout() {
  DrawMainFrame(0);
  for (int j = fileTop; j < fileTop + kShown; ++j) {
    if (j < 0 || j > kLastSlot) continue;
    const int y = 47 + 63 * (j - fileTop);
    const bool current = j == fileCursor;
    // The highlighted frame marks the current slot only while choosing where to save.
    windowFrame.Draw(44, y - 21, 276, y + 41, state == 18 && current ? 1 : 0);
    textRenderer.DrawNumberClamped(53, y - 12, j + 1, 2, 99, 0, true);
    const SlotSummary& s = gameData.slotSummaries[j];
    if (s.slotId == -1) {
      textRenderer.DrawText(80, y - 12, "EMPTY");
      continue;
    }
    for (int m = 0; m < SlotSummary::kFaces; ++m) {
      // Each face's frame is offset by its index, so the current slot's faces animate out of step;
      // with animPhase 2, face 0 shows frame 1.
      const int frame = current ? (animPhase + m + 3) % 4 : 0;
      DrawGraph(56 + 17 * m, y, CharacterImage(s.faces[m], 3, frame), 1);
    }
    DrawBoundedText(80, y - 12, s.placeName);
    // A negative play time shows as 0:00; 3725 seconds shows as 1:02.
    const int32_t seconds = std::max(s.playSeconds, 0);
    textRenderer.DrawNumberClamped(230, y, seconds / 3600, 2, 9999, 0, false);
    textRenderer.DrawText(246, y, ":");
    textRenderer.DrawNumberClamped(254, y, seconds / 60 % 60, 2, 99, 0, true);
    DrawBoundedText(130, y, s.leaderName);
    textRenderer.DrawNumberClamped(s.hp < 10 ? 150 : 142, y + 12, s.hp, 0, 99999, 0, false);
    textRenderer.DrawText(150, y + 20, "/");
    textRenderer.DrawNumberClamped(158, y + 20, s.maxHp, 0, 99999, 0, false);
    textRenderer.DrawNumberClamped(s.pp < 10 ? 214 : 206, y + 12, s.pp, 0, 9999, 0, false);
    textRenderer.DrawText(214, y + 20, "/");
    textRenderer.DrawNumberClamped(222, y + 20, s.maxPp, 0, 9999, 0, false);
  }
  if (state == 19) {
    // d is the cursor's row among the three shown slots, so the box covers that slot.
    const int d = fileCursor - fileTop;
    windowFrame.Draw(60, 50 + 63 * d, 260, 74 + 63 * d, 1);
    textRenderer.DrawText(68, 58 + 63 * d, "このファイルに＿セーブします。よろしいですか?");
  }
}
