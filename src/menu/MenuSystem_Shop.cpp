// The shop (states 31-33: its menu, buying from the eight wares, selling from the inventory
// over layout 2), the catalog of items (70) and the information screen with the play
// statistics (71), with layouts 7, 11 and 12.
#include <algorithm>

#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"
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

constexpr int kShopEntries = 2;  // buy, sell
constexpr int kInventoryEntries = GameData::kUsedInventory;
constexpr int kSellScroll = 2, kCatalogScroll = 6;
constexpr int kShopState = 31, kBuyState = 32, kSellState = 33;
constexpr int kShopLayout = 7, kInventoryLayout = 2;
constexpr int32_t kCatalogItemEffect = 22;



// A ware is whatever the script gave; an id the item table does not hold is an empty ware,
// so it is neither drawn, nor described, nor sold.
int32_t WareId(const MenuSystem& m, int k) {
  if (k < 0 || k >= MenuSystem::kWares) return 0;
  const int32_t id = m.wares[k];
  return rules::IsItemId(id) ? id : 0;
}

// The count of a confirmation box: unlimited shows "-"; any other value is a count no lower
// than 0, as the box's number is drawn with a floor of 0.
int32_t ConfirmCount(int32_t value) {
  return value == EquipSlot::kUnlimited ? value : std::max<int32_t>(value, 0);
}

// The catalog's length as a count of its id array, and the places the cursor may take: the
// length rounded up to even, as the list is walked in rows of two.
int32_t CatalogLength() { return std::clamp<int32_t>(gameData.catalogLength, 0, GameData::kItems); }
int CatalogPlaces() { return (CatalogLength() + 1) & ~1; }

// The id at a catalog place; places past the length are empty.
int32_t CatalogId(int place) {
  if (place < 0 || place >= CatalogLength()) return 0;
  return gameData.catalog[place];
}

// Seen flags exist for table rows only; an id outside the table counts as never seen, so it
// is never shown.
bool Seen(int32_t id) {
  return id >= 0 && id < GameData::kItems && eventFlags.Test(EventFlags::kSeenItems + id) != 0;
}

void KeepCatalogInRange(MenuSystem& m) {
  const int places = CatalogPlaces();
  m.catalogCursor = InList(m.catalogCursor, places);
  m.catalogTop = TopInList(m.catalogTop, places);
  m.catalogMode = m.catalogMode == 1 ? 1 : 0;
}

void KeepSellListInRange(MenuSystem& m) {
  m.sellCursor = InList(m.sellCursor, kInventoryEntries);
  m.sellTop = TopInList(m.sellTop, kInventoryEntries);
  m.picked = PickInList(m.picked, kInventoryEntries);
}

// A number drawn where the label's column says, its unit right where its digits end.
void DrawCount(int x, int y, int32_t n, const char* unit) {
  const int32_t end = textRenderer.DrawNumber(x, y, n);
  textRenderer.DrawText(end, y, unit);
}

}  // namespace

// ---- state 31 ----

void MenuSystem::UpdateShopMenu() {
  int c = std::clamp<int>(shopCursor, 0, kShopEntries - 1);
  if (Repeated(kRight) && c < kShopEntries - 1) ++c;
  if (Repeated(kLeft) && c > 0) --c;
  shopCursor = static_cast<int16_t>(c);
  if (Pressed(kCross)) {
    Play(kBackSound);
    ReturnToField();
    return;
  }
  if (!Pressed(kCircle)) return;
  Play(kConfirmSound);
  if (c == 0) {
    state = kBuyState;
  } else {
    state = kSellState;
    layout = kInventoryLayout;
  }
}

void MenuSystem::LinesShopMenu() {
  handCursor.Draw(165 + 60 * std::clamp<int>(shopCursor, 0, kShopEntries - 1), 11, false, false);
  SetLineText(0, "ショップ");
  SetLineText(1, "なんの＿ようだ!?");
}

// ---- state 32 ----

void MenuSystem::UpdateBuying() {
  picked = PickInList(picked, kWares);
  buyCursor = InList(buyCursor, kWares);
  // Empty wares are stepped onto like any other.
  if (picked < 0) {
    if (Repeated(kDown)) buyCursor = static_cast<int16_t>((buyCursor + 1) % kWares);
    if (Repeated(kUp)) buyCursor = static_cast<int16_t>((buyCursor + kWares - 1) % kWares);
  }
  const int32_t ware = WareId(*this, buyCursor);
  if (ShowItemPanel(ware)) return;
  if (Pressed(kCross)) {
    Play(kBackSound);
    if (picked < 0)
      state = kShopState;
    else
      picked = -1;
    return;
  }
  if (!Pressed(kCircle)) return;
  if (picked < 0) {
    if (ware > 0) {
      Play(kConfirmSound);
      picked = buyCursor;
    }
    return;
  }
  const int32_t bought = WareId(*this, picked);
  picked = -1;
  // The rule tells a shortage or a full inventory itself and plays the payment.
  gameData.BuyItem(bought);
}

void MenuSystem::LinesBuying() {
  const int k = InList(buyCursor, kWares);
  if (PickInList(picked, kWares) < 0 && !panelShown) handCursor.Draw(68, 36 + 23 * k, false, false);
  SetLineText(0, "かいます");
  HelpFromItem(*this, WareId(*this, k));
}

// ---- state 33 ----

void MenuSystem::UpdateSelling() {
  KeepSellListInRange(*this);
  if (picked < 0) {
    MoveInTwoColumns(sellCursor, kInventoryEntries, true);
    // The panel here leaves the keys below to act in the same frame.
    ShowItemPanel(gameData.inventory[sellCursor].id);
  }
  FollowScroll(sellTop, sellCursor, kSellScroll);
  if (Pressed(kCross)) {
    Play(kBackSound);
    if (picked < 0) {
      state = kShopState;
      layout = kShopLayout;
    } else {
      picked = -1;
    }
    return;
  }
  if (!Pressed(kCircle)) return;
  if (picked < 0) {
    // Only what the table knows has a price; anything else is no sale.
    if (rules::IsItemId(gameData.inventory[sellCursor].id)) {
      picked = sellCursor;
      Play(kConfirmSound);
    }
    return;
  }
  gameData.SellItem(sellCursor);
  picked = -1;
}

void MenuSystem::LinesSelling() {
  KeepSellListInRange(*this);
  SetLineText(0, "うります");
  if (picked < 0 && !panelShown) DrawListHand(sellCursor, sellTop, false, false);
  HelpFromItem(*this, gameData.inventory[sellCursor].id);
}

// ---- state 70 ----

void MenuSystem::UpdateCatalog() {
  KeepCatalogInRange(*this);
  MoveInTwoColumns(catalogCursor, CatalogPlaces(), true);
  FollowScroll(catalogTop, catalogCursor, kCatalogScroll);
  const int32_t id = CatalogId(catalogCursor);
  if (Held(kTriangle)) {
    // An unseen item keeps its secret, and still holds the frame.
    if (Seen(id)) ShowItemPanel(id);
    return;
  }
  if (Pressed(kCross)) {
    // Wherever the catalog was opened from, it closes into the main menu.
    Play(kBackSound);
    state = 0;
    layout = 0;
    return;
  }
  if (Pressed(kSquare)) {
    catalogMode = static_cast<int16_t>(1 - catalogMode);
    Play(kRemoveSound);
  }
}

void MenuSystem::LinesCatalog() {
  KeepCatalogInRange(*this);
  SetLineText(0, "カタログ");
  if (!panelShown) DrawListHand(catalogCursor, catalogTop, false, false);
  const int32_t id = CatalogId(catalogCursor);
  HelpFromItem(*this, Seen(id) ? id : 0);
  // The catalog's own entry names itself, seen or not.
  if (rules::IsItemId(id) && gameData.Item(id).ints[ItemRecord::kFieldUse] == kCatalogItemEffect)
    SetLineText(1, "いま＿あなたが＿みているもの");
}

// ---- state 71 ----

void MenuSystem::UpdateInformation() {
  if (!Pressed(kCross)) return;
  Play(kBackSound);
  ReturnToField();
}

void MenuSystem::LinesInformation() {
  SetLineText(0, "じょうほう");
  SetLineText(1, "おまえの＿やったことは＿まるっと＿ぜんぶ＿おみとおしだ。");
}

// ---- layout 7 ----

void MenuSystem::DrawShopLayout() {
  DrawMainFrame(0);
  const int32_t pick = state == kBuyState ? PickInList(picked, kWares) : -1;
  if (state == kShopState) {
    DrawListWindow(0);
    windowFrame.Draw(145, 2, 270, 25, 1);
    textRenderer.DrawText(165, 11, "かいたい");
    textRenderer.DrawText(225, 11, "うりたい");
  } else if (state == kBuyState) {
    DrawListWindow(pick < 0 ? 1 : 0);
    DrawCashWindow();
  }
  for (int k = 0; k < kWares; ++k) {
    const int32_t id = WareId(*this, k);
    if (id == 0) continue;
    const int y = 36 + 23 * k;
    const ItemRecord& item = gameData.Item(id);
    textRenderer.DrawGlyphCodes(68, y, 11, 1, Terminated(item.name).text);
    const int32_t uses = item.ints[ItemRecord::kUses];
    if (uses >= 0) {
      textRenderer.DrawNumberClamped(152, y, uses, 2, 9999, 0, false);
      textRenderer.DrawText(168, y, "かい");
    } else if (uses == EquipSlot::kUnlimited) {
      textRenderer.DrawText(160, y, "-");
    }
    textRenderer.DrawNumberClamped(192, y, item.ints[ItemRecord::kPrice], 7, 9999999, 0, false);
    textRenderer.DrawText(248, y, "R");
  }
  if (pick < 0) return;
  const int32_t id = WareId(*this, pick);
  if (id == 0) return;
  const ItemRecord& item = gameData.Item(id);
  DrawConfirmBox(Terminated(item.name).text, ConfirmCount(item.ints[ItemRecord::kUses]),
                 item.ints[ItemRecord::kPrice], "かいますか？");
}

// ---- layout 2, selling ----

void MenuSystem::DrawSellAdditions() {
  DrawCashWindow();
  if (PickInList(picked, kInventoryEntries) < 0) return;
  const int entry = InList(sellCursor, kInventoryEntries);
  const InventoryEntry& e = gameData.inventory[entry];
  DrawConfirmBox(Terminated(gameData.Item(e.id).name).text, ConfirmCount(e.value),
                 gameData.SellPrice(entry), "このねだんで＿うりますか？");
}

// ---- layout 11 ----

void MenuSystem::DrawCatalogLayout() {
  DrawMainFrame(0);
  const int places = CatalogPlaces();
  const int32_t top = TopInList(catalogTop, places);
  windowFrame.Draw(270, 28 + top / 2, 281, 44 + top / 2, 1);
  DrawListWindow(1);
  for (int d = 0; d < kShown; ++d) {
    const int32_t id = CatalogId(top + d);
    if (!rules::IsItemId(id)) continue;
    const bool seen = Seen(id);
    if (!seen) {
      if (catalogMode != 1) continue;
      SetColorModulation(112, 112, 158);
    }
    textRenderer.DrawGlyphCodes(ListX(d), ListY(d), 11, 1, Terminated(gameData.Item(id).name).text);
    ResetTint();
  }
  textRenderer.DrawNumberClamped(200, 13, gameData.seenCount, 4, 9999, 0, false);
  textRenderer.DrawText(233, 13, "/");
  textRenderer.DrawNumberClamped(242, 13, gameData.catalogLength, 0, 9999, 0, false);
}

// ---- layout 12 ----

void MenuSystem::DrawInformationLayout() {
  DrawMainFrame(1);
  struct Row {
    int y;
    const char* label;
    int32_t count;
  };
  const Row rows[] = {
      {30, "せんとうかいすう", gameData.battleCount()},
      {46, "にげてしまった", gameData.escapeCount()},
      {62, "ぜんめつしたこと", gameData.wipeOutCount()},
      {78, "クリアかいすう", gameData.clearCount()},
      {94, "セーブかいすう", gameData.saveCount()},
  };
  for (const Row& r : rows) {
    textRenderer.DrawText(50, r.y, r.label);
    DrawCount(122, r.y, r.count, "かい");
  }
  textRenderer.DrawText(50, 110, "たおしたてきのかず");
  for (int k = 0; k < kMembers; ++k) {
    const int32_t* v = gameData.members[k].ints;
    if (!v[PartyMember::kPresent]) continue;
    const int y = 126 + 12 * k;
    // Names belong to characters; a character number from outside names nobody.
    const int32_t c = v[PartyMember::kCharacter];
    if (c >= 0 && c < GameData::kMembers)
      textRenderer.DrawText(66, y, Terminated(gameData.memberNames[c]).text);
    textRenderer.DrawNumber(106, y, v[PartyMember::kKills]);
  }
  textRenderer.DrawText(50, 180, "しょじきんさいこうがく");
  DrawCount(146, 180, gameData.highestCash(), "R");
}
