// The main menu (state 0), the member choices (1, 4, 7), the formation (11) and a member's
// slot screens for abilities, equipment and ESP (2, 5, 8), drawn in layouts 0 and 1.
#include <algorithm>
#include <cstring>
#include <utility>

#include "frame/FrameGlobals.h"
#include "menu/MenuLists.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

namespace {

using menu_lists::InList;
using menu_lists::Present;

// Matches kEntryTargets and the eight lines of each command text.
constexpr int kEntries = 8;
constexpr int kLastSlot = GameData::kUsedEquipSlots - 1;
// The idle count sits above kHoldCounting, so it is never counted down.
constexpr int32_t kHoldIdle = 999;
constexpr int32_t kHoldFrames = 21;   // □ held this long, the press frame counted, unequips
// Only counts below this decrement, and a release with a count from 1 to 99 acts as a tap.
constexpr int32_t kHoldCounting = 100;
// Starting from 21, the count reaches 12 on the ninth held frame, press included, and the hand
// goes still.
constexpr int32_t kStillBelow = 13;   // the hand stops bobbing once the hold is this far on

// The main-menu entries and what ○ opens (-1: the layout stays).
struct Entry {
  int32_t state, layout;
};
// Indexed by the main cursor: entry 1 opens state 3 in layout 2, and entry 6 opens state 17 in
// layout 5. A layout of -1 keeps the current one.
constexpr Entry kEntryTargets[kEntries] = {{1, -1}, {3, 2}, {4, -1}, {7, -1},
                                           {10, 4}, {11, -1}, {17, 5}, {18, 6}};
// The last entry opens this state instead of 18 while R is held.
constexpr int32_t kLoadState = 20;

// Only the last line differs. DrawMainLayout shows the second text while R is held, matching the
// check in UpdateMainMenu.
const char* const kCommands = "のうりょく\nアイテム\nそうび\nESP\nざいりょう\nたいれつ\nJUMP\nセーブ";
const char* const kCommandsWithLoad =
    "のうりょく\nアイテム\nそうび\nESP\nざいりょう\nたいれつ\nJUMP\nロード";

// Cursors come from the object as a save or a script may have left it; every use that indexes
// with them sees them in range.


// The character's entry of a per-character text table; nullptr for an index outside 0-3.
template <size_t N>
const char* CharacterText(const char (&table)[GameData::kMembers][N], int member) {
  // The table is indexed by the member's kCharacter value, not by its place in the party.
  const int32_t c = gameData.members[member].ints[PartyMember::kCharacter];
  if (c < 0 || c >= GameData::kMembers) return nullptr;
  return table[c];
}

// A Shift-JIS field drawn bounded by its size, even without an end mark.
template <size_t N>
void DrawBoundedText(int x, int y, const char* field) {
  // A null field, as CharacterText returns for a bad index, draws nothing.
  if (!field) return;
  char bounded[N + 1] = {};
  std::memcpy(bounded, field, N);
  textRenderer.DrawText(x, y, bounded);
}


// The member's sprite where its id names one of the 64 characters; none otherwise.
void DrawSprite(const MenuSystem& menu, int member, int x, int y, int phaseOffset) {
  const int32_t sprite = gameData.members[member].ints[PartyMember::kSprite];
  // Only the id is checked here; DrawMemberSprite picks direction and frame from the status.
  if (sprite < 0 || sprite >= FieldMap::kCharacters) return;
  menu.DrawMemberSprite(member, x, y, true, phaseOffset);
}

void DrawStatusMarks(int member, int x, int y) {
  // The status words are composed, copied out as glyph codes, then drawn.
  MenuSystem::ComposeStatusText(member);
  GlyphCode marks[TextRenderer::kComposeSize];
  textRenderer.CopyComposed(marks, sizeof marks);
  textRenderer.DrawGlyphCodes(x, y, 22, 1, marks);
}

// A current HP or PP: one digit stands 8 further right, under the tens of the maximum.
void DrawCurrent(int x, int y, int32_t value, int32_t max) {
  // A value of 7 at x 92 is drawn at 100.
  textRenderer.DrawNumberClamped(value < 10 ? x + 8 : x, y, value, 0, max, 0, false);
}

// value / max with the maximum one line lower.
void DrawFraction(int x, int y, int32_t value, int32_t max, int32_t limit) {
  // For 35/120 at x 92, 35 sits at 92, with the slash at 100 and 120 at 108 one line down.
  DrawCurrent(x, y, value, limit);
  textRenderer.DrawText(x + 8, y + 8, "/");
  textRenderer.DrawNumberClamped(x + 16, y + 8, max, 0, limit, 0, false);
}

}  // namespace

// ---- state 0 ----

void MenuSystem::UpdateMainMenu() {
  // The stored cursor is clamped first, then down and up wrap around the eight entries.
  int c = std::clamp<int>(mainCursor, 0, kEntries - 1);
  if (Repeated(kDown)) c = c + 1 < kEntries ? c + 1 : 0;
  if (Repeated(kUp)) c = c - 1 >= 0 ? c - 1 : kEntries - 1;
  mainCursor = static_cast<int16_t>(c);

  // ✕ leaves the menu straight back to the field.
  if (Pressed(kCross)) {
    soundEffectBank.Play(kBackSound);
    ReturnToField();
    return;
  }
  if (!Pressed(kCircle)) return;
  soundEffectBank.Play(kConfirmSound);
  const Entry& e = kEntryTargets[c];
  state = e.state;
  if (e.layout >= 0) layout = e.layout;
  // Opening items always starts in item mode 0.
  if (c == 1) itemMode = 0;
  if (c == kEntries - 1) {
    // R is checked on ○, so holding it turns the last entry into loading, as its label shows.
    if (Held(kR)) state = kLoadState;
    inputState.CancelRepeat();
  }
}

void MenuSystem::LinesMainMenu() {
  // The hand follows the command lines drawn at x 226 from y 10, 16 pixels apart.
  handCursor.Draw(226, 10 + 16 * std::clamp<int>(mainCursor, 0, kEntries - 1), false, false);
  SetLineText(0, "MENU");
  SetLineGlyphs(1, Terminated(fieldMap.areaName).text);
}

// ---- states 1, 4, 7 and 11 ----

namespace {

// Down and up over all four places; absent members are not skipped.
int16_t MoveOverMembers(int16_t cursor) {
  int c = InList(cursor, MenuSystem::kMembers);
  if (MenuSystem::Repeated(MenuSystem::kDown)) c = c + 1 < MenuSystem::kMembers ? c + 1 : 0;
  if (MenuSystem::Repeated(MenuSystem::kUp)) c = c - 1 >= 0 ? c - 1 : MenuSystem::kMembers - 1;
  return static_cast<int16_t>(c);
}

}  // namespace

void MenuSystem::UpdateMemberChoice() {
  memberCursor = MoveOverMembers(memberCursor);
  if (Pressed(kCross)) {
    soundEffectBank.Play(kBackSound);
    state = 0;
    return;
  }
  if (!Pressed(kCircle)) return;
  // ○ on a place that Present rejects is refused, though the cursor may rest there.
  if (!Present(memberCursor)) {
    Refuse();
    return;
  }
  soundEffectBank.Play(kConfirmSound);
  layout = 1;
  state = state + 1;  // 1, 4, 7 lead to 2, 5, 8
}

void MenuSystem::LinesMemberChoice() {
  const int m = InList(memberCursor, MenuSystem::kMembers);
  // In the ESP choice the hand hides while the item panel is up.
  if (state != 7 || !panelShown) handCursor.Draw(57, 44 + 48 * m, false, false);
  if (state == 1) {
    SetLineText(0, "のうりょく");
    SetLineText(1, "のうりょくを_みたり_つかったり");
  } else if (state == 4) {
    SetLineText(0, "そうび");
    SetLineText(1, "アイテムを_そうびします");
  } else {
    SetLineText(0, "ESPそうび");
    SetLineText(1, "ESPのうりょくを_そうびします");
  }
}

void MenuSystem::UpdateFormation() {
  memberCursor = MoveOverMembers(memberCursor);
  if (Pressed(kCross)) {
    soundEffectBank.Play(kBackSound);
    state = 0;
    picked = -1;
    return;
  }
  if (!Pressed(kCircle)) return;
  soundEffectBank.Play(kConfirmSound);
  // The first ○, or any ○ while the stored pick is out of range, stores the place. The second ○
  // swaps it with the cursor's place, and a place swaps with itself when chosen twice.
  if (picked < 0 || picked >= kMembers) {
    picked = memberCursor;
    return;
  }
  gameData.SwapMembers(picked, memberCursor);
  // Slot cursors move with their members, so each member keeps its own slot position.
  std::swap(slotCursor[picked], slotCursor[memberCursor]);
  picked = -1;
}

void MenuSystem::LinesFormation() {
  SetLineText(0, "たいれつ");
  handCursor.Draw(57, 44 + 48 * InList(memberCursor, MenuSystem::kMembers), false, false);
  if (picked < 0 || picked >= kMembers) {
    SetLineText(1, "ならびかたの＿じゅんじょを＿へんこうします");
    return;
  }
  // The picked place gets a still, faded hand one pixel left of the cursor's.
  handCursor.Draw(56, 44 + 48 * picked, true, true);
  SetLineText(1, "いれかえる＿いちを＿えらんでください");
}

// ---- states 2, 5, 8 ----

void MenuSystem::UpdateMemberSlots() {
  memberCursor = InList(memberCursor, MenuSystem::kMembers);
  int m = memberCursor;
  // Each member has its own slot cursor, and up and down wrap over the used slots.
  int s = InList(slotCursor[m], kLastSlot + 1);
  if (Repeated(kDown)) {
    s = s + 1 <= kLastSlot ? s + 1 : 0;
    // Any cursor move resets the hold to idle, so a countdown never carries over onto another
    // slot.
    UnequipHoldCount = kHoldIdle;
  }
  if (Repeated(kUp)) {
    s = s - 1 >= 0 ? s - 1 : kLastSlot;
    UnequipHoldCount = kHoldIdle;
  }
  slotCursor[m] = static_cast<int16_t>(s);

  // While a slot is picked the member cannot change, so a swap stays within one member.
  if (picked < 0) {
    if (StepMemberByKeys()) UnequipHoldCount = kHoldIdle;
    // Stepping may change the member, so member and slot are read again.
    m = InList(memberCursor, MenuSystem::kMembers);
    s = InList(slotCursor[m], kLastSlot + 1);
  }

  const EquipSlot& slot = gameData.equipment[m][s];
  if (ShowItemPanel(slot.id)) {
    // the panel stops the chain; the hold rule below still runs
  } else if (Pressed(kCross)) {
    soundEffectBank.Play(kBackSound);
    UnequipHoldCount = kHoldIdle;
    // On the ability screen ✕ first drops a pick; otherwise it returns to the member choice in
    // layout 0.
    if (state == 2 && picked >= 0) {
      picked = -1;
    } else {
      layout = 0;
      state = state - 1;  // 2, 5, 8 go back to 1, 4, 7
    }
  } else if (Pressed(kCircle)) {
    soundEffectBank.Play(kConfirmSound);
    UnequipHoldCount = kHoldIdle;
    // Equipment and ESP open their lists, states 6 and 9. The ability screen picks, swaps or uses
    // a slot.
    if (state == 5) {
      layout = 2;
      state = 6;
    } else if (state == 8) {
      layout = 3;
      state = 9;
    } else {
      PickSlot(m, s);
    }
  } else if (Pressed(kSquare)) {
    // □ starts the countdown, and ApplyUnequipHold counts this frame too.
    UnequipHoldCount = kHoldFrames;
    soundEffectBank.Play(kConfirmSound);
  }
  ApplyUnequipHold(m, s);
}

bool MenuSystem::StepMemberByKeys() {
  // Each pressed key steps once, so two keys in one frame step twice, or cancel out when they
  // point opposite ways.
  static constexpr int kSteps[4][2] = {{kRight, 1}, {kR, 1}, {kLeft, -1}, {kL, -1}};
  bool stepped = false;
  for (const auto& [button, forward] : kSteps) {
    if (!Pressed(button)) continue;
    StepMemberCursor(forward);
    stepped = true;
  }
  return stepped;
}

void MenuSystem::PickSlot(int m, int s) {
  // picked is saved before PickOrSwap and serves as the first slot of the swap.
  const int32_t before = picked;
  switch (PickOrSwap(s)) {
    case kPickedNow:
      return;
    case kSwapWith:
      gameData.SwapEquipmentSlots(m, before, s);
      picked = -1;
      return;
    case kSameAgain: {
      const StatusBytes& status = gameData.memberStatus[m];
      // ○ twice on one slot uses it. The use is refused for a fainted or paralysed member and
      // ignored when the slot's value is 0.
      if (status.bytes[StatusBytes::kFainted] || status.bytes[StatusBytes::kParalysed]) {
        Refuse();
        return;
      }
      const EquipSlot& slot = gameData.equipment[m][s];
      if (slot.value == 0) return;
      useMember = m;
      useSlot = s;
      useItem = slot.id;
      BeginUse();
      return;
    }
  }
}

void MenuSystem::ApplyUnequipHold(int m, int s) {
  // While held, the count falls by one per frame. At 0 the slot is unequipped and the count goes
  // idle, so □ must be pressed again to remove another item.
  if (Held(kSquare)) {
    if (UnequipHoldCount < kHoldCounting) --UnequipHoldCount;
    if (UnequipHoldCount <= 0) {
      UnequipHoldCount = kHoldIdle;
      gameData.Unequip(m, s);
      // The removal sounds whether the rule took the item off or refused.
      soundEffectBank.Play(kRemoveSound);
    }
    return;
  }
  // A release with a count from 1 to 99 is a tap, since a finished hold or any move has already
  // set the count to idle.
  if (UnequipHoldCount >= 1 && UnequipHoldCount < kHoldCounting) {
    // A tap cycles abilities, equipment and ESP of the same member, the main cursor in step.
    if (state == 5) {
      // Taps cycle equipment 5 to ESP 8 to abilities 2 and back to 5. The ability screen joins the
      // cycle only with nothing picked.
      state = 8;
      mainCursor = 3;
    } else if (state == 8) {
      state = 2;
      mainCursor = 0;
    } else if (state == 2 && picked < 0) {
      state = 5;
      mainCursor = 2;
    }
  }
  // Every release, tap or not, returns the count to idle.
  UnequipHoldCount = kHoldIdle;
}

void MenuSystem::LinesMemberSlots() {
  const int m = InList(memberCursor, MenuSystem::kMembers);
  const int s = InList(slotCursor[m], kLastSlot + 1);
  // The slot hand hides while the item panel shows, and goes still late in a hold.
  if (!panelShown) handCursor.Draw(160, 37 + 16 * s, UnequipHoldCount < kStillBelow, false);
  SetLineText(0, state == 2 ? "のうりょく" : state == 5 ? "そうび" : "ESPそうび");
  const int32_t id = gameData.equipment[m][s].id;
  // An empty slot clears the help line.
  if (id > 0) {
    SetLineGlyphs(1, Terminated(gameData.Item(id).description).text);
  } else {
    SetLineText(1, "");
  }
  if (state == 2 && picked >= 0 && picked <= kLastSlot)
    handCursor.Draw(160, 37 + 16 * picked, true, true);
}

// ---- layout 0 ----

void MenuSystem::DrawMainLayout() {
  // The main frame takes style 0 only in state 0, where the command window takes style 1.
  windowFrame.Draw(40, 5, 280, 239, state == 0 ? 0 : 1);
  for (int k = 0; k < kMembers; ++k) {
    if (!Present(k)) continue;
    // Member rows are 48 pixels apart, and rows that Present rejects stay empty.
    const int y = 38 + 48 * k;
    const int32_t* v = gameData.members[k].ints;
    DrawBoundedText<GameData::kNameBytes>(56, y - 10, CharacterText(gameData.memberNames, k));
    DrawStatusMarks(k, 104, y - 10);
    DrawSprite(*this, k, 60, y, k);
    // HP values run to 99999 and PP values to 9999.
    DrawFraction(92, y, v[PartyMember::kHp], v[PartyMember::kMaxHp], 99999);
    DrawFraction(150, y, v[PartyMember::kPp], v[PartyMember::kMaxPp], 9999);
  }

  windowFrame.Draw(216, 1, 280, 140, state == 0 ? 1 : 0);
  textRenderer.DrawText(226, 10, Held(kR) ? kCommandsWithLoad : kCommands);
  windowFrame.Draw(203, 182, 280, 216, 0);
  windowFrame.Draw(200, 140, 280, 186, 0);

  textRenderer.DrawText(208, 150, "ID");
  int shown = 0;
  // Owned ID cards are packed 6 pixels apart after the label, with missing ones skipped. With no
  // cards, the label is drawn again dimmed.
  for (int n = 0; n < kIdCards; ++n)
    if (gameData.HasIdCard(n)) DrawGraph(231 + 6 * shown++, 151, idCardImages[n], 1);
  if (shown == 0) {
    SetColorModulation(100, 100, 128);
    textRenderer.DrawText(208, 150, "ID");
    SetColorModulation(255, 255, 255);
  }

  textRenderer.DrawNumberClamped(208, 166, gameData.cash(), 7, 9999999, 0, false);
  textRenderer.DrawText(265, 166, "R");

  SetColorModulation(100, 100, 128);
  const int32_t steps = gameData.steps();
  // Over seven digits the count uses eight and drops the suffix. Otherwise the last digit picks
  // it, with 0, 1, 3 and 6 taking ぽ: 1236 ends in ぽ and 1235 in ほ.
  if (steps > 9999999) {
    textRenderer.DrawNumberClamped(208, 190, steps, 8, 99999999, 0, false);
  } else {
    textRenderer.DrawNumberClamped(208, 190, steps, 7, 9999999, 0, false);
    const int32_t last = steps % 10;
    const bool po = last == 0 || last == 1 || last == 3 || last == 6;
    textRenderer.DrawText(265, 190, po ? "ぽ" : "ほ");
  }
  textRenderer.DrawNumberClamped(232, 200, playTimeClock.GetPart(0), 2, 9999, 0, false);
  textRenderer.DrawText(248, 200, ":");
  textRenderer.DrawNumberClamped(256, 200, playTimeClock.GetPart(1), 2, 99, 0, true);
  SetColorModulation(255, 255, 255);
}

// ---- layout 1 ----

void MenuSystem::DrawMemberLayout() {
  const int m = InList(memberCursor, MenuSystem::kMembers);
  const int32_t* v = gameData.members[m].ints;
  DrawMainFrame(0);
  // Status marks are shown only on the ability screen.
  if (state == 2) DrawStatusMarks(m, 109, 12);
  DrawSprite(*this, m, 52, 32, 0);
  DrawBoundedText<GameData::kNameBytes>(74, 30, CharacterText(gameData.memberNames, m));
  DrawBoundedText<GameData::kWordBytes>(74, 46, CharacterText(gameData.abilityWords, m));
  textRenderer.DrawNumberClamped(110, 46, v[PartyMember::kEspLevel], 0, 9999, 0, false);

  windowFrame.Draw(46, 70, 135, 210, 0);
  SetColorModulation(0, 255, 255);
  textRenderer.DrawText(58, 78, "HP");
  textRenderer.DrawText(58, 110, "PP");
  for (int i = 0; i < 4; ++i)
    DrawBoundedText<GameData::kWordBytes>(58, 146 + 16 * i, gameData.statWords[i]);
  SetColorModulation(255, 255, 255);
  DrawFraction(64, 86, v[PartyMember::kHp], v[PartyMember::kMaxHp], 99999);
  DrawFraction(64, 118, v[PartyMember::kPp], v[PartyMember::kMaxPp], 9999);
  // The four stats are read from consecutive indexes starting at kAttack, beside the four
  // statWords.
  for (int i = 0; i < 4; ++i)
    textRenderer.DrawNumberClamped(106, 146 + 16 * i, v[PartyMember::kAttack + i], 2, 9999, 0,
                                   false);

  // The slot window keeps style 1 except in state 62.
  windowFrame.Draw(148, 26, 270, 215, state == 62 ? 0 : 1);
  for (int s = 0; s <= kLastSlot; ++s) {
    const EquipSlot& slot = gameData.equipment[m][s];
    // An empty slot leaves its row blank.
    if (slot.id <= 0) continue;
    const int y = 37 + 16 * s;
    // Item tints apply on the ability screen only and are reset after each row.
    if (state == 2) ApplyNameTint(slot.id);
    textRenderer.DrawGlyphCodes(161, y, 10, 1, Terminated(gameData.Item(slot.id).name).text);
    // An unlimited value gets its dash at 249, not at the 241 passed to DrawValue.
    if (slot.value == EquipSlot::kUnlimited)
      textRenderer.DrawText(249, y, "-");
    else
      DrawValue(241, y, slot.value,
                gameData.UsesLeftByPp(m, v[PartyMember::kPp], s), true);
    ResetTint();
  }
  // The repair screens (61, 62) lay their cash window and confirmation over this one.
  if (state == 61 || state == 62) DrawCashWindow();
}
