// The inventory, ESP stock and material lists: using, discarding, rearranging and sorting the
// inventory, equipping from it and from the ESP stock, sorting and arranging the stock, and
// the materials; with layouts 2-4, of which the sell, repair and concoction screens reuse the
// inventory list and the material places.
#include <algorithm>
#include <cstring>

#include "frame/FrameGlobals.h"
#include "menu/MenuLists.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

namespace {

using menu_lists::HelpFromItem;
using menu_lists::InList;
using menu_lists::PickInList;
using menu_lists::Play;
using menu_lists::TopInList;
using menu_lists::kShown;

constexpr int kInventoryEntries = GameData::kUsedInventory;
constexpr int kStockEntries = GameData::kEspStock;
constexpr int kMaterialPlaces = GameData::kMaterialKinds;
constexpr int kSortEntries = 8;
constexpr int kItemModes = 3;
constexpr int kDiscardMode = 1, kSortMode = 2;
constexpr int kSellState = 33, kRepairConfirmState = 64;

constexpr const char* kSortMenu =
    "おまかせ\nしょうひPP\nぶんるい\nこうげきAP\nこうかはんい\nあいうえお\nしょじすう\nマニュアル";
constexpr const char* kSortHelp[kSortEntries] = {
    "てきとうに＿ならべかえます",
    "しょうひPPが＿おおきいじゅんに＿ならべかえます",
    "ぶんるいごとに＿ならべかえます",
    "こうげきりょくが＿つよいじゅんに＿ならべかえます",
    "こうかはんいごとに＿ならべかえます",
    "あいうえおじゅんに＿ならべかえます",
    "ストックしている＿かずで＿ならべかえます",
    "しゅどうで＿ならべかえを＿します",
};
// "おまかせ": by name, then attack, then kind; the last sort decides first.
constexpr int32_t kAutoSortKeys[] = {5, 3, 2};
constexpr int kManualEntry = 7;
constexpr const char* kModeHelp[kItemModes] = {
    "アイテムを_つかいます",
    "すてるときの_かくにんメッセージは_ありません",
    "アイテムリストを＿しゅるいごとに＿せいとんします",
};

// Cursors and tops live across visits and can be set by anything; a value outside its list
// would index past the inventory or the stock, so every one is brought back before use.

// An id the item table does not hold stands for row 0, as the checked accessor reads it.
int32_t CheckedItemId(int32_t id) { return id >= 0 && id < GameData::kItems ? id : 0; }


void KeepItemListInRange(MenuSystem& m) {
  m.itemCursor = InList(m.itemCursor, kInventoryEntries);
  m.itemTop = TopInList(m.itemTop, kInventoryEntries);
  m.itemMode = InList(m.itemMode, kItemModes);
  m.picked = PickInList(m.picked, kInventoryEntries);
}

void KeepStockListInRange(MenuSystem& m) {
  m.stockCursor = InList(m.stockCursor, kStockEntries);
  m.stockTop = TopInList(m.stockTop, kStockEntries);
  m.sortCursor = InList(m.sortCursor, kSortEntries);
  m.picked = PickInList(m.picked, kStockEntries);
}

// The member's remembered slot, when both name a real member and slot; else -1.
int32_t SlotOfMember(const MenuSystem& m) {
  if (m.memberCursor < 0 || m.memberCursor >= MenuSystem::kMembers) return -1;
  return m.slotCursor[m.memberCursor];
}


}  // namespace

// ---- states ----

void MenuSystem::UpdateItemList() {
  KeepItemListInRange(*this);
  MoveInTwoColumns(itemCursor, kInventoryEntries, true);
  FollowScroll(itemTop, itemCursor, 2);
  const InventoryEntry entry = gameData.inventory[itemCursor];
  if (ShowItemPanel(CheckedItemId(entry.id))) return;
  if (Pressed(kSquare)) {
    // The item list has no use for □, and still takes the frame.
    if (state == 6) {
      layout = 3;
      state = 9;
      Play(kConfirmSound);
    }
    return;
  }
  if (Pressed(kCross)) {
    Play(kBackSound);
    gameData.UpdatePossessionFlags();
    if (state == 6) {
      layout = 1;
      state = 5;
    } else if (picked < 0) {
      state = 15;
    } else {
      picked = -1;
    }
    return;
  }
  if (!Pressed(kCircle)) return;
  if (state == 6) {
    const int32_t slot = SlotOfMember(*this);
    // A refusal is told by the rule itself; without a member there is nothing to equip.
    const int32_t refused =
        slot < 0 ? 1 : gameData.EquipFromInventory(memberCursor, slot, itemCursor);
    layout = 1;
    state = 5;
    if (refused == 0) Play(kConfirmSound);
    return;
  }
  switch (PickOrSwap(itemCursor)) {
    case kPickedNow:
      Play(kConfirmSound);
      break;
    case kSwapWith:
      gameData.SwapInventoryEntries(picked, itemCursor);
      picked = -1;
      Play(kConfirmSound);
      break;
    case kSameAgain:
      if (itemMode == kDiscardMode) {
        // No question is asked: the entry is gone at once.
        gameData.inventory[itemCursor] = InventoryEntry{0, 0};
        Play(kRemoveSound);
        break;
      }
      if (itemMode == 0 && entry.value != 0) {
        useMember = -1;
        useSlot = itemCursor;
        useItem = CheckedItemId(entry.id);
        BeginUse();
      }
      // After the use has begun, whichever screen it opened.
      Play(kConfirmSound);
      break;
  }
}

void MenuSystem::UpdateItemModes() {
  KeepItemListInRange(*this);
  if (Repeated(kRight) && itemMode < kItemModes - 1) ++itemMode;
  if (Repeated(kLeft) && itemMode > 0) --itemMode;
  if (Pressed(kCross)) {
    Play(kBackSound);
    state = 0;
    layout = 0;
    return;
  }
  if (!Pressed(kCircle)) return;
  if (itemMode == kSortMode) {
    // Sorting stays in the mode choice with the list back at its start on "つかう".
    gameData.SortInventory();
    itemCursor = 0;
    itemMode = 0;
    itemTop = 0;
    Play(kSortSound);
    return;
  }
  Play(kConfirmSound);
  state = 3;
  layout = 2;
}

void MenuSystem::UpdateStockEquip() {
  KeepStockListInRange(*this);
  MoveInTwoColumns(stockCursor, kStockEntries, true);
  FollowScroll(stockTop, stockCursor, 3);
  if (ShowItemPanel(CheckedItemId(gameData.espStock[stockCursor].id))) return;
  if (Pressed(kSquare)) {
    state = 75;
    Play(kConfirmSound);
  } else if (Pressed(kCross)) {
    Play(kBackSound);
    state = 8;
    layout = 1;
  } else if (Pressed(kCircle)) {
    // Unlike the inventory, the stock confirms whatever the rule answers.
    const int32_t slot = SlotOfMember(*this);
    if (slot >= 0) gameData.EquipFromEspStock(memberCursor, slot, stockCursor);
    state = 8;
    layout = 1;
    Play(kConfirmSound);
  }
}

void MenuSystem::UpdateStockSort() {
  KeepStockListInRange(*this);
  if (Repeated(kDown)) sortCursor = static_cast<int16_t>((sortCursor + 1) % kSortEntries);
  if (Repeated(kUp)) sortCursor = static_cast<int16_t>((sortCursor + kSortEntries - 1) % kSortEntries);
  if (Pressed(kSquare)) {
    layout = 2;
    state = 6;
    Play(kConfirmSound);
    return;
  }
  if (Pressed(kCross)) {
    state = 9;
    Play(kBackSound);
    return;
  }
  if (!Pressed(kCircle)) return;
  Play(kConfirmSound);
  if (sortCursor == 0) {
    for (int32_t key : kAutoSortKeys) gameData.SortEspStock(key);
    state = 9;
  } else if (sortCursor == kManualEntry) {
    state = 76;
  } else {
    gameData.SortEspStock(sortCursor);
  }
}

bool MenuSystem::InsertEmptyStockEntry(int at) {
  EspStockEntry* stock = gameData.espStock;
  if (at < 0 || at >= kStockEntries || stock[kStockEntries - 1].id != 0) return false;
  std::move_backward(stock + at, stock + kStockEntries - 1, stock + kStockEntries);
  stock[at] = EspStockEntry{0, -1};
  return true;
}

void MenuSystem::UpdateStockArrange() {
  KeepStockListInRange(*this);
  MoveInTwoColumns(stockCursor, kStockEntries, true);
  FollowScroll(stockTop, stockCursor, 4);
  if (ShowItemPanel(CheckedItemId(gameData.espStock[stockCursor].id))) return;
  if (Pressed(kSquare)) {
    // A full last entry refuses silently: no sound, no shake.
    if (InsertEmptyStockEntry(stockCursor)) Play(kRemoveSound);
    return;
  }
  if (Pressed(kCross)) {
    Play(kBackSound);
    if (picked < 0)
      state = 9;
    else
      picked = -1;
    return;
  }
  if (!Pressed(kCircle)) return;
  Play(kConfirmSound);
  if (PickOrSwap(stockCursor) == kSwapWith) {
    gameData.SwapEspStockEntries(picked, stockCursor);
    picked = -1;
  }
}

void MenuSystem::UpdateMaterials() {
  materialCursor = InList(materialCursor, kMaterialPlaces);
  MoveInTwoColumns(materialCursor, kMaterialPlaces, false);
  if (Pressed(kCross)) {
    Play(kBackSound);
    state = 0;
    layout = 0;
  }
  // Looked at apart from ×, but only while the screen is still up.
  if (Pressed(kSquare) && (state == 10 || state == 16)) {
    state = state == 10 ? 16 : 10;
    Play(kBackSound);
  }
}

// ---- lines ----

void MenuSystem::LinesItemList() {
  KeepItemListInRange(*this);
  SetLineText(0, itemMode == kDiscardMode ? "すてる" : "アイテム");
  if (!panelShown) DrawListHand(itemCursor, itemTop, false, false);
  HelpFromItem(*this, gameData.inventory[itemCursor].id);
  if (!panelShown) handCursor.Draw(142 + 50 * itemMode, 10, true, false);
  // The picked entry keeps its mark even under the panel.
  if (picked >= 0) DrawListHand(picked, itemTop, true, true);
}

void MenuSystem::LinesItemEquip() {
  KeepItemListInRange(*this);
  if (!panelShown) DrawListHand(itemCursor, itemTop, false, false);
  SetLineText(0, "そうび");
  HelpFromItem(*this, gameData.inventory[itemCursor].id);
}

void MenuSystem::LinesItemModes() {
  KeepItemListInRange(*this);
  SetLineText(0, "アイテム");
  handCursor.Draw(140 + 50 * itemMode, 10, false, false);
  SetLineText(1, kModeHelp[itemMode]);
}

void MenuSystem::LinesStockEquip() {
  KeepStockListInRange(*this);
  if (!panelShown) DrawListHand(stockCursor, stockTop, false, false);
  SetLineText(0, "ESP");
  HelpFromItem(*this, gameData.espStock[stockCursor].id);
}

void MenuSystem::LinesStockSort() {
  KeepStockListInRange(*this);
  SetLineText(0, "ならびかえ");
  SetLineText(1, kSortHelp[sortCursor]);
  handCursor.Draw(135, 50 + 16 * sortCursor, false, false);
}

void MenuSystem::LinesStockArrange() {
  KeepStockListInRange(*this);
  if (!panelShown) DrawListHand(stockCursor, stockTop, false, false);
  SetLineText(0, "いれかえ");
  HelpFromItem(*this, gameData.espStock[stockCursor].id);
  if (picked >= 0 && !panelShown) DrawListHand(picked, stockTop, true, true);
}

void MenuSystem::LinesMaterials() {
  materialCursor = InList(materialCursor, kMaterialPlaces);
  SetLineText(0, "ざいりょう");
  SetLineText(1, "あつめた＿ざいりょうを＿ひょうじしています");
  handCursor.Draw(57 + 116 * (materialCursor % 2), 40 + 17 * (materialCursor / 2), false, false);
}

// ---- layouts ----

void MenuSystem::DrawInventoryLayout() {
  DrawMainFrame(0);
  const int32_t top = TopInList(state == kSellState ? sellTop : itemTop, kInventoryEntries);
  windowFrame.Draw(270, 28 + 3 * top, 281, 88 + 3 * top, 1);
  const bool waiting = state == 15 || state == kRepairConfirmState || (state == kSellState && picked >= 0);
  DrawListWindow(waiting ? 0 : 1);
  for (int d = 0; d < kShown; ++d) {
    const InventoryEntry& entry = gameData.inventory[top + d];
    if (entry.id == 0) continue;
    const int x = ListX(d), y = ListY(d);
    ApplyNameTint(entry.id);
    const Terminated name(gameData.Item(entry.id).name);
    textRenderer.DrawGlyphCodes(x, y, 11, 1, name.text);
    // Paid in PP shows nothing in the item lists.
    if (entry.value >= 0)
      textRenderer.DrawNumberClamped(x + 80, y, entry.value, 2, 9999, 0, false);
    else if (entry.value == EquipSlot::kUnlimited)
      textRenderer.DrawText(x + 88, y, "-");
    ResetTint();
  }
  if (state == 3 || state == 15) {
    windowFrame.Draw(125, 3, 278, 25, state == 15 ? 1 : 0);
    textRenderer.DrawText(140, 10, "つかう");
    textRenderer.DrawText(190, 10, "すてる");
    textRenderer.DrawText(240, 10, "せいとん");
  }
}

void MenuSystem::DrawStockLayout() {
  DrawMainFrame(0);
  const int32_t top = TopInList(stockTop, kStockEntries);
  const int thumb = static_cast<int>(0.73 * top);
  windowFrame.Draw(270, 28 + thumb, 281, 46 + thumb, 1);
  DrawListWindow(state == 75 ? 0 : 1);
  for (int d = 0; d < kShown; ++d) {
    const EspStockEntry& entry = gameData.espStock[top + d];
    if (entry.id == 0) continue;
    const int x = ListX(d), y = ListY(d);
    if (entry.count == 0) SetColorModulation(128, 128, 128);
    const Terminated name(gameData.Item(entry.id).name);
    textRenderer.DrawGlyphCodes(x, y, 11, 1, name.text);
    // One digit: a stock of ten or more shows 9.
    if (entry.count >= 0) textRenderer.DrawNumberClamped(x + 80, y, entry.count, 1, 9, 0, false);
    ResetTint();
  }
  if (state == 75) {
    windowFrame.Draw(125, 40, 195, 182, 1);
    textRenderer.DrawText(136, 50, kSortMenu);
  }
}

void MenuSystem::DrawMaterialLayout() {
  DrawMainFrame(0);
  DrawListWindow(1);
  DrawMaterials(state != 16);
}

void MenuSystem::DrawMaterials(bool heldOnly) {
  for (int k = 0; k < kMaterialPlaces; ++k) {
    const int32_t count = gameData.materials[k].count;
    // A place not shown stays empty; the others keep theirs.
    if (heldOnly && count <= 0) continue;
    const int x = 116 * (k % 2), y = 17 * (k / 2);
    DrawGraph(57 + x, 36 + y, gameData.materialIcons[k], 1);
    textRenderer.DrawNumberClamped(73 + x, 40 + y, count, 2, 99, 0, false);
    textRenderer.DrawText(91 + x, 40 + y, ":");
    char name[GameData::kNameBytes + 1] = {};
    std::memcpy(name, gameData.materialNames[k], GameData::kNameBytes);
    textRenderer.DrawText(101 + x, 40 + y, name);
  }
}
