// Concoction (states 41-43, layout 8) and the repair shop: whose belongings (60, layout 10), a
// member's equipped items (61, 62 over layout 1) and the inventory (63, 64 over layout 2).
#include <algorithm>

#include "frame/FrameGlobals.h"
#include "menu/MenuLists.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

namespace {

using menu_lists::HelpFromItem;
using menu_lists::InList;
using menu_lists::Play;
using menu_lists::Present;
using menu_lists::TopInList;
using menu_lists::kShown;

constexpr int kMaterialPlaces = GameData::kMaterialKinds;
constexpr int kChoices = 3;
constexpr int kInventoryEntries = GameData::kUsedInventory;
constexpr int kLastSlot = GameData::kUsedEquipSlots - 1;
constexpr int kRepairEntries = 5;   // members 0-3, then the inventory
constexpr int kInventoryChoice = 4;
constexpr int kItemCorrections = 2;

constexpr int kChoosing = 41, kResultShown = 42, kConcoctAsked = 43;
constexpr int kRepairMenu = 60, kRepairSlots = 61, kRepairSlotAsked = 62, kRepairItems = 63,
              kRepairItemAsked = 64;
constexpr int kMemberLayout = 1, kInventoryLayout = 2, kRepairLayout = 10;

constexpr const char* kConcoctTitle = "ちょうごう";
constexpr const char* kRepairTitle = "しゅうりや";
constexpr const char* kShortOfCash = "おいっ＿ぜにが＿たんねーぞ。";
constexpr const char* kRepairQuestion = "このねだんで＿なおしますか？";

// Cursors live across visits and anything may have set them; each is brought into its list
// before it indexes one, as the neighbouring screens do.
int MemberOf(MenuSystem& m) {
  m.memberCursor = InList(m.memberCursor, MenuSystem::kMembers);
  return m.memberCursor;
}

int SlotOf(MenuSystem& m) {
  const int member = MemberOf(m);
  m.slotCursor[member] = InList(m.slotCursor[member], kLastSlot + 1);
  return m.slotCursor[member];
}

int EntryOf(MenuSystem& m) {
  m.itemCursor = InList(m.itemCursor, kInventoryEntries);
  m.itemTop = TopInList(m.itemTop, kInventoryEntries);
  return m.itemCursor;
}

EquipSlot& SlotUnderCursor(MenuSystem& m) {
  const int slot = SlotOf(m);
  return gameData.equipment[m.memberCursor][slot];
}

InventoryEntry& EntryUnderCursor(MenuSystem& m) { return gameData.inventory[EntryOf(m)]; }

// Only the twenty material places can be chosen; a choice holding anything else makes nothing.
bool IsMaterialPlace(int32_t material) { return material >= 0 && material < kMaterialPlaces; }

int ChosenSoFar(const MenuSystem& m) { return std::clamp(m.chosenCount, 0, kChoices); }

// What the three chosen materials make; perform non-zero also makes it.
int32_t ConcoctChosen(const MenuSystem& m, int32_t perform) {
  const int32_t* c = m.chosenMaterials;
  if (!std::all_of(c, c + kChoices, IsMaterialPlace)) return -1;
  return gameData.Concoct(c[0], c[1], c[2], perform);
}

// A result that names no item shows the "nothing" box, help and window alike.
bool MakesNothing(const MenuSystem& m) { return m.concoctResult <= 0; }

// The hand of a material place: the same points as the material list's.
void DrawMaterialHand(int material, bool still, bool faded) {
  handCursor.Draw(57 + 116 * (material % 2), 40 + 17 * (material / 2), still, faded);
}

// ○ on an item to repair: a price asks in the confirmation; an item that cannot be repaired
// only sounds the refusal, without the shake; an empty place says nothing.
void OfferRepair(MenuSystem& m, const EquipSlot& place, int32_t askState) {
  RepairPrice = gameData.RepairCost(place.id, place.value);
  if (RepairPrice > 0) {
    Play(MenuSystem::kConfirmSound);
    m.state = askState;
  } else if (RepairPrice > GameData::kRepairEmpty) {
    Play(MenuSystem::kRefusalSound);
  }
}

// ○ in a confirmation: the price is worked out again, as the item may have changed since it
// was shown. Too little cash is told and the list comes back; a price repairs; anything else
// leaves the confirmation up. Whether the item is to be repaired.
bool ConfirmRepair(MenuSystem& m, const EquipSlot& place, int32_t listState) {
  RepairPrice = gameData.RepairCost(place.id, place.value);
  if (RepairPrice > gameData.cash()) {
    Play(MenuSystem::kRefusalSound);
    noticeBox.ShowNotice(kShortOfCash);
    m.state = listState;
    return false;
  }
  if (RepairPrice <= 0) return false;
  m.state = listState;
  return true;
}

void DrawRepairQuestion(const EquipSlot& place) {
  const ItemRecord& row = gameData.Item(place.id);
  MenuSystem::DrawConfirmBox(Terminated(row.name).text, row.ints[ItemRecord::kUses], RepairPrice,
                             kRepairQuestion);
}

}  // namespace

// ---- concoction ----

void MenuSystem::UpdateConcoction() {
  materialCursor = InList(materialCursor, kMaterialPlaces);
  // The third choice always moves on to the result, so the choice itself holds at most two.
  chosenCount = std::clamp(chosenCount, 0, kChoices - 1);
  MoveInTwoColumns(materialCursor, kMaterialPlaces, false);
  if (Pressed(kCross)) {
    Play(kBackSound);
    if (chosenCount == 0)
      ReturnToField();
    else
      --chosenCount;  // the last material chosen goes back
    return;
  }
  if (!Pressed(kCircle)) return;
  const int32_t material = materialCursor;
  const int32_t* chosen = chosenMaterials;
  if (gameData.materials[material].count <= 0 ||
      std::find(chosen, chosen + chosenCount, material) != chosen + chosenCount) {
    Refuse();
    return;
  }
  chosenMaterials[chosenCount++] = material;
  Play(kConfirmSound);
  if (chosenCount < kChoices) return;
  // Only asked here; the materials are used when the confirmation is answered.
  concoctResult = static_cast<int16_t>(ConcoctChosen(*this, 0));
  state = kResultShown;
}

void MenuSystem::UpdateConcoctResult() {
  if (Pressed(kCircle)) {
    if (MakesNothing(*this)) {
      state = kChoosing;
      chosenCount = 0;
      Play(kBackSound);
    } else {
      state = kConcoctAsked;
      Play(kConfirmSound);
    }
  } else if (Pressed(kCross)) {
    // Only the third choice is undone.
    state = kChoosing;
    chosenCount = kChoices - 1;
    Play(kBackSound);
  }
}

void MenuSystem::UpdateConcoctConfirm() {
  if (Pressed(kCircle)) {
    state = kChoosing;
    chosenCount = 0;
    // A full inventory or stock is told by the rule, and then nothing is made.
    const int32_t made = ConcoctChosen(*this, 1);
    Play(made > 0 ? kConcoctSound : kBackSound);
  } else if (Pressed(kCross)) {
    state = kChoosing;
    chosenCount = 0;
    Play(kBackSound);
  }
}

void MenuSystem::LinesConcoction() {
  materialCursor = InList(materialCursor, kMaterialPlaces);
  SetLineText(0, kConcoctTitle);
  SetLineText(1, "ざいりょうを＿3つ＿えらんでください。");
  DrawMaterialHand(materialCursor, false, false);
  const int n = ChosenSoFar(*this);
  for (int k = 0; k < n; ++k)
    if (IsMaterialPlace(chosenMaterials[k])) DrawMaterialHand(chosenMaterials[k], true, true);
}

void MenuSystem::LinesConcoctResult() {
  SetLineText(0, kConcoctTitle);
  if (MakesNothing(*this))
    SetLineText(1, "なーんにも＿できませんぜ。");
  else
    HelpFromItem(*this, concoctResult);
}

void MenuSystem::DrawConcoctionLayout() {
  DrawMainFrame(0);
  const bool showing = state == kResultShown || state == kConcoctAsked;
  DrawListWindow(state == kConcoctAsked || (state == kResultShown && MakesNothing(*this)) ? 0 : 1);
  DrawMaterials(true);
  if (showing) {
    if (MakesNothing(*this)) {
      windowFrame.Draw(70, 100, 250, 128, 1);
      textRenderer.DrawText(80, 110, "この＿くみあわせでは＿なにもつくれない。");
    } else {
      gameData.DrawItemInfo(concoctResult);
    }
  }
  if (state == kConcoctAsked) {
    windowFrame.Draw(133, 2, 270, 25, 1);
    textRenderer.DrawText(140, 11, "こいつを＿ちょうごうしますか？");
  }
}

// ---- the repair shop ----

void MenuSystem::UpdateRepairMenu() {
  int c = std::clamp<int>(repairCursor, 0, kRepairEntries - 1);
  if (Repeated(kDown)) {
    c = c + 1 < kRepairEntries ? c + 1 : 0;
  } else if (Repeated(kUp)) {
    c = c > 0 ? c - 1 : kRepairEntries - 1;
  } else if (Pressed(kCross)) {
    ReturnToField();
    Play(kBackSound);
  } else if (Pressed(kCircle)) {
    if (c == kInventoryChoice) {
      // The inventory opens on the item list's own remembered cursor.
      layout = kInventoryLayout;
      state = kRepairItems;
      Play(kConfirmSound);
    } else if (Present(c)) {
      memberCursor = static_cast<int16_t>(c);
      layout = kMemberLayout;
      state = kRepairSlots;
      Play(kConfirmSound);
    }
  }
  repairCursor = static_cast<int16_t>(c);
}

void MenuSystem::UpdateRepairSlots() {
  const int m = MemberOf(*this);
  int s = SlotOf(*this);
  if (Repeated(kDown)) s = s < kLastSlot ? s + 1 : 0;
  if (Repeated(kUp)) s = s > 0 ? s - 1 : kLastSlot;
  slotCursor[m] = static_cast<int16_t>(s);
  StepMemberByKeys();

  const EquipSlot& place = SlotUnderCursor(*this);
  if (ShowItemPanel(place.id)) return;
  if (Pressed(kCross)) {
    Play(kBackSound);
    layout = kRepairLayout;
    state = kRepairMenu;
    repairCursor = memberCursor;
  } else if (Pressed(kCircle)) {
    OfferRepair(*this, place, kRepairSlotAsked);
  }
}

void MenuSystem::UpdateRepairSlotConfirm() {
  if (Pressed(kCross)) {
    Play(kBackSound);
    state = kRepairSlots;
  } else if (Pressed(kCircle)) {
    const int slot = SlotOf(*this);
    if (ConfirmRepair(*this, gameData.equipment[memberCursor][slot], kRepairSlots))
      gameData.RepairEquippedItem(memberCursor, slot);
  }
}

void MenuSystem::UpdateRepairItems() {
  EntryOf(*this);
  MoveInTwoColumns(itemCursor, kInventoryEntries, true);
  FollowScroll(itemTop, itemCursor, kItemCorrections);
  const InventoryEntry& entry = EntryUnderCursor(*this);
  if (ShowItemPanel(entry.id)) return;
  if (Pressed(kCross)) {
    Play(kBackSound);
    layout = kRepairLayout;
    state = kRepairMenu;
  } else if (Pressed(kCircle)) {
    OfferRepair(*this, entry, kRepairItemAsked);
  }
}

void MenuSystem::UpdateRepairItemConfirm() {
  if (Pressed(kCross)) {
    Play(kBackSound);
    state = kRepairItems;
  } else if (Pressed(kCircle)) {
    const int entry = EntryOf(*this);
    if (ConfirmRepair(*this, gameData.inventory[entry], kRepairItems))
      gameData.RepairInventoryItem(entry);
  }
}

void MenuSystem::LinesRepairMenu() {
  const int c = std::clamp<int>(repairCursor, 0, kRepairEntries - 1);
  SetLineText(0, kRepairTitle);
  SetLineText(1, "だれの＿もちものを＿なおすんだ？");
  handCursor.Draw(102, 46 + 36 * c, false, false);
}

void MenuSystem::LinesRepairSlots() {
  const int s = SlotOf(*this);
  SetLineText(0, kRepairTitle);
  if (panelShown) {
    HelpFromItem(*this, gameData.equipment[memberCursor][s].id);
    return;
  }
  handCursor.Draw(160, 37 + 16 * s, false, false);
  SetLineText(1, "どの＿そうびを＿なおせばいいんだ？");
}

void MenuSystem::LinesRepairItems() {
  const int entry = EntryOf(*this);
  SetLineText(0, kRepairTitle);
  // While the view still follows a jump, the help line keeps what it last said.
  if (entry < itemTop || entry >= itemTop + kShown) return;
  if (panelShown) {
    HelpFromItem(*this, gameData.inventory[entry].id);
    return;
  }
  DrawListHand(entry, itemTop, false, false);
  SetLineText(1, "どの＿アイテムを＿なおせばいいんだ？");
}

void MenuSystem::DrawRepairLayout() {
  DrawMainFrame(0);
  windowFrame.Draw(88, 28, 232, 208, 1);
  for (int k = 0; k < kMembers; ++k) {
    if (!Present(k)) continue;
    const int y = 41 + 36 * k;
    const int32_t sprite = gameData.members[k].ints[PartyMember::kSprite];
    if (sprite >= 0 && sprite < FieldMap::kCharacters) DrawMemberSprite(k, 102, y, false, k);
    // Names belong to the character, which a save may leave outside the four.
    const int32_t character = gameData.members[k].ints[PartyMember::kCharacter];
    if (character >= 0 && character < GameData::kMembers)
      textRenderer.DrawText(125, y + 5, Terminated(gameData.memberNames[character]).text);
  }
  textRenderer.DrawText(104, 190, "アイテムからえらぶ");
}

void MenuSystem::DrawRepairSlotConfirm() { DrawRepairQuestion(SlotUnderCursor(*this)); }

void MenuSystem::DrawRepairItemConfirm() { DrawRepairQuestion(EntryUnderCursor(*this)); }
