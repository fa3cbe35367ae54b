// Small rules the menu's screens share: who is present, cursors, scroll tops and picks brought
// back into their lists, the help line from an item, and the screens' sounds.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"
#include "menu/MenuSystem.h"

namespace menu_lists {

// The entries a two-column list shows at once.
inline constexpr int kShown = 22;

inline void Play(int sound) { soundEffectBank.Play(sound); }

inline bool Present(int member) {
  return gameData.members[member].ints[PartyMember::kPresent] != 0;
}

// Cursors, tops and picks live across visits and across screens; one that does not fit the
// list it is used for would index past it, so each is brought back before use.
inline int16_t InList(int v, int n) {
  return static_cast<int16_t>(std::clamp(v, 0, std::max(n - 1, 0)));
}
// The top row of a list of n entries: even, and never past the last full page.
inline int32_t TopInList(int32_t top, int n) {
  return std::clamp(top, 0, std::max(n - kShown, 0)) & ~1;
}
inline int32_t PickInList(int32_t picked, int n) { return picked >= 0 && picked < n ? picked : -1; }

// The help line from an item's description; empty for no item or an id outside the table.
inline void HelpFromItem(MenuSystem& m, int32_t id) {
  if (!rules::IsItemId(id)) {
    m.SetLineText(1, "");
    return;
  }
  m.SetLineGlyphs(1, Terminated(gameData.Item(id).description).text);
}

}  // namespace menu_lists
