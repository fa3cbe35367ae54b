// What every menu screen shares: keys, two-column lists with their scroll, list positions and
// hands, pick and swap, the information panel, the standard boxes, the value column, member
// sprites with their status, and the name tints.
#include <algorithm>

#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

namespace {

constexpr int kPage = 22;  // entries shown by a list, and the step of R and L
// Sentinel slot values that DrawValue shows as a dash or as uses left.
constexpr int16_t kUnlimited = EquipSlot::kUnlimited, kPaidByPp = EquipSlot::kPaidByPp;

}  // namespace

// Static wrappers over inputState, so code outside the class can call them as
// MenuSystem::Repeated.
bool MenuSystem::Pressed(int button) { return inputState.IsPressed(button); }
bool MenuSystem::Repeated(int button) { return inputState.IsRepeated(button); }
bool MenuSystem::Held(int button) { return inputState.IsHeld(button); }

// Entries sit two per row, with even places on the left. Down and up move by 2, right and left by
// 1, and each stops at the ends instead of wrapping: with n 5, place 2 goes down to 4 but place 3
// stays. Keys held together apply in turn within one call, and the return value tells whether the
// cursor moved.
bool MenuSystem::MoveInTwoColumns(int16_t& cursor, int n, bool withPages) {
  const int before = cursor;
  int c = cursor;
  if (Repeated(kDown) && c < n - 2) c += 2;
  if (Repeated(kUp) && c >= 2) c -= 2;
  if (Repeated(kRight) && c < n - 1) c += 1;
  if (Repeated(kLeft) && c >= 1) c -= 1;
  if (withPages) {
    // A list of no entries keeps its cursor on place 0.
    if (Repeated(kR)) c = c < n - kPage ? c + kPage : std::max(n - 1, 0);
    if (Repeated(kL)) c = c >= kPage ? c - kPage : 0;
  }
  cursor = static_cast<int16_t>(c);
  return c != before;
}

// Each of the k passes moves top by at most one step toward the cursor. With shown 11, step 1 and
// k 1, top 0 and cursor 12 give top 1, which still leaves the cursor off screen.
void MenuSystem::FollowScroll(int32_t& top, int cursor, int k, int shown, int step) {
  for (int i = 0; i < k; ++i) {
    if (top + shown <= cursor) top += step;
    if (top > cursor) top -= step;
  }
}

void MenuSystem::DrawListHand(int entry, int top, bool still, bool faded) {
  const int d = entry - top;
  // d is the place on the visible page; hands for entries off the page are not drawn.
  if (d < 0 || d >= kPage) return;
  handCursor.Draw(ListX(d), ListY(d), still, faded);
}

// On kSwapWith, picked keeps the first place so the caller can swap, and the caller must clear it.
MenuSystem::PickResult MenuSystem::PickOrSwap(int cursor) {
  if (picked < 0) {
    picked = cursor;
    return kPickedNow;
  }
  if (picked == cursor) {
    picked = -1;
    return kSameAgain;
  }
  return kSwapWith;
}

bool MenuSystem::ShowItemPanel(int32_t itemId) {
  // The panel shows only while △ is held. panelShown tells the Lines methods to hide their hand.
  if (!Held(kTriangle)) return false;
  gameData.DrawItemInfo(itemId);
  panelShown = 1;
  return true;
}

void MenuSystem::DrawMainFrame(int style) { windowFrame.Draw(40, 5, 280, 239, style); }

void MenuSystem::DrawListWindow(int style) { windowFrame.Draw(44, 26, 276, 216, style); }

void MenuSystem::DrawCashWindow() {
  windowFrame.Draw(145, 2, 270, 25, 0);
  textRenderer.DrawText(151, 11, "CASH");
  textRenderer.DrawNumberClamped(192, 11, gameData.cash(), 7, 9999999, 0, false);
  textRenderer.DrawText(248, 11, "R");
}

void MenuSystem::DrawConfirmBox(const GlyphCode* name, int32_t count, int32_t price,
                                const char* question) {
  windowFrame.Draw(80, 80, 240, 136, 1);
  textRenderer.DrawGlyphCodes(98, 90, 10, 1, name);
  // A negative count prints a dash in place of the count.
  if (count >= 0) {
    textRenderer.DrawNumberClamped(192, 90, count, 2, 9999, 0, false);
    textRenderer.DrawText(208, 90, "かい");
  } else {
    textRenderer.DrawText(216, 90, "-");
  }
  textRenderer.DrawNumberClamped(160, 100, price, 7, 9999999, 0, false);
  textRenderer.DrawText(216, 100, "R");
  textRenderer.DrawText(98, 118, question);
}

void MenuSystem::DrawValue(int x, int y, int32_t value, int32_t usesLeftByPp, bool slotScreen) {
  // Other negative values draw nothing, and so does kPaidByPp when off the slot screen or without
  // a count.
  if (value >= 0) {
    textRenderer.DrawNumberClamped(x, y, value, 2, 9999, 0, false);
  } else if (value == kUnlimited) {
    textRenderer.DrawText(x, y, "-");
  } else if (value == kPaidByPp && slotScreen && usesLeftByPp >= 0) {
    SetColorModulation(UsesLeftTint[0], UsesLeftTint[1], UsesLeftTint[2]);
    textRenderer.DrawNumberClamped(x, y, usesLeftByPp, 2, 9999, 0, false);
    SetColorModulation(255, 255, 255);
  }
}

void MenuSystem::ComposeStatusText(int member) {
  // The compose buffer is cleared first, so an out-of-range member yields empty text. Words are
  // appended in byte order 0 to 4.
  textRenderer.ClearCompose();
  if (member < 0 || member >= kMembers) return;
  static const char* const kWords[] = {"きぜつ_", "びょうき_", "マヒ_", "もうどく_", "くらやみ_"};
  const StatusBytes& s = gameData.memberStatus[member];
  for (int k = 0; k < 5; ++k)
    if (s.bytes[k]) textRenderer.AppendText(kWords[k]);
}

int MenuSystem::CharacterImage(int32_t sprite, int direction, int frame) {
  // Sprite ids come from saves and scripts.
  if (sprite < 0 || sprite >= FieldMap::kCharacters || direction < 0 || direction > 3 ||
      frame < 0 || frame > 3)
    return -1;
  // Each sprite owns 16 images after kTileChips, four per direction: sprite 2, direction 1, frame
  // 3 reads kTileChips + 32 + 4 + 3.
  return fieldMap.chipImages[kTileChips + sprite * 16 + direction * 4 + frame];
}

void MenuSystem::DrawMemberSprite(int member, int x, int y, bool shadow, int phaseOffset) const {
  if (member < 0 || member >= kMembers) return;
  const int32_t sprite = gameData.members[member].ints[PartyMember::kSprite];
  const StatusBytes& s = gameData.memberStatus[member];
  const bool fainted = s.bytes[StatusBytes::kFainted] != 0;
  const bool marked = s.bytes[1] || s.bytes[2] || s.bytes[3] || s.bytes[4];
  // Fainted or marked members stand still facing direction 1, while others cycle frames. The
  // second modulo keeps a negative sum in range, so -1 gives 3.
  const int image = fainted || marked ? CharacterImage(sprite, 1, 0)
                                      : CharacterImage(sprite, 0, ((animPhase + phaseOffset) % 4 + 4) % 4);
  // The shadow is black at half alpha, two pixels down and right. Fainted members get no shadow
  // and are drawn tinted blue.
  if (shadow && !fainted) {
    SetColorModulation(0, 0, 0);
    SetBlendMode(kBlendAlpha, 128);
    DrawGraph(x + 2, y + 2, image, 1);
    SetBlendMode(kBlendNone, 256);
    SetColorModulation(255, 255, 255);
  }
  if (fainted) SetColorModulation(0, 0, 255);
  DrawGraph(x, y, image, 1);
  SetColorModulation(255, 255, 255);
}

void MenuSystem::ApplyNameTint(int32_t itemId) {
  // Only the item's field-use value picks the tint. A value of 0 or below leaves the current
  // modulation, and callers restore it with ResetTint.
  const int32_t effect = gameData.Item(itemId).ints[ItemRecord::kFieldUse];
  if (effect >= 13 && effect <= 17)
    SetColorModulation(255, 32, 255);
  else if (effect > 0)
    SetColorModulation(0, 255, 0);
}

void MenuSystem::ResetTint() { SetColorModulation(255, 255, 255); }
