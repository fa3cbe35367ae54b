// The menu frame: the tables that pair states with their input and line steps and layouts with
// their drawing, the title and help windows, and the refusal shake.
#include <array>

#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

namespace {

using Step = void (MenuSystem::*)();

// One screen's steps: input handling, the title and help lines with the hands, and an optional
// overlay drawn after the layout; a null member is skipped, so a state with no entry reads no
// input and shows no lines.
struct StateSteps {
  Step update = nullptr;
  Step lines = nullptr;
  // What the screen lays over its layout's drawing.
  Step overlay = nullptr;
};

// Built once into kStateTable. Several states share steps: 1, 4 and 7 share the member choice, and
// 2, 5 and 8 share the slot screen. 19 reuses the slot-choice lines, 51 the target-choice lines,
// and 43 the result lines, so those screens differ only in how input is read.
std::array<StateSteps, MenuSystem::kStates> BuildStateTable() {
  std::array<StateSteps, MenuSystem::kStates> t{};
  t[12] = {&MenuSystem::UpdateJumpList, &MenuSystem::LinesJumpList};
  t[17] = {&MenuSystem::UpdateJumpModes, &MenuSystem::LinesJumpModes};
  t[18] = {&MenuSystem::UpdateSlotChoice, &MenuSystem::LinesSlotChoice};
  t[19] = {&MenuSystem::UpdateSaveConfirm, &MenuSystem::LinesSlotChoice};
  t[20] = {&MenuSystem::UpdateSlotChoice, &MenuSystem::LinesSlotChoice};
  // State 80 has lines but no input step, so no key is handled while it is the state.
  t[80] = {nullptr, &MenuSystem::LinesNameEntryStart};
  t[81] = {&MenuSystem::UpdateNameEntry, &MenuSystem::LinesNameEntry};
  // The main menu and the party screens.
  // -- party screen states here --
  t[0] = {&MenuSystem::UpdateMainMenu, &MenuSystem::LinesMainMenu};
  for (int s : {1, 4, 7}) t[s] = {&MenuSystem::UpdateMemberChoice, &MenuSystem::LinesMemberChoice};
  for (int s : {2, 5, 8}) t[s] = {&MenuSystem::UpdateMemberSlots, &MenuSystem::LinesMemberSlots};
  t[11] = {&MenuSystem::UpdateFormation, &MenuSystem::LinesFormation};
  // The item, ESP stock and material lists.
  // -- list states here --
  t[3] = {&MenuSystem::UpdateItemList, &MenuSystem::LinesItemList};
  t[6] = {&MenuSystem::UpdateItemList, &MenuSystem::LinesItemEquip};
  t[15] = {&MenuSystem::UpdateItemModes, &MenuSystem::LinesItemModes};
  t[9] = {&MenuSystem::UpdateStockEquip, &MenuSystem::LinesStockEquip};
  t[75] = {&MenuSystem::UpdateStockSort, &MenuSystem::LinesStockSort};
  t[76] = {&MenuSystem::UpdateStockArrange, &MenuSystem::LinesStockArrange};
  t[10] = {&MenuSystem::UpdateMaterials, &MenuSystem::LinesMaterials};
  t[16] = {&MenuSystem::UpdateMaterials, &MenuSystem::LinesMaterials};
  // Item use outside battle.
  t[50] = {&MenuSystem::UpdateTargetChoice, &MenuSystem::LinesTargetChoice};
  t[51] = {&MenuSystem::UpdateUseMessage, &MenuSystem::LinesTargetChoice};
  t[52] = {&MenuSystem::UpdateAreaMap, &MenuSystem::LinesAreaMap};
  // The shop, the catalog and the information screen.
  t[31] = {&MenuSystem::UpdateShopMenu, &MenuSystem::LinesShopMenu};
  t[32] = {&MenuSystem::UpdateBuying, &MenuSystem::LinesBuying};
  // Only 33, 62 and 64 have an overlay; it draws their windows over the layout, which is drawn
  // first.
  t[33] = {&MenuSystem::UpdateSelling, &MenuSystem::LinesSelling, &MenuSystem::DrawSellAdditions};
  t[70] = {&MenuSystem::UpdateCatalog, &MenuSystem::LinesCatalog};
  t[71] = {&MenuSystem::UpdateInformation, &MenuSystem::LinesInformation};
  // Concoction and the repair shop.
  t[41] = {&MenuSystem::UpdateConcoction, &MenuSystem::LinesConcoction};
  t[42] = {&MenuSystem::UpdateConcoctResult, &MenuSystem::LinesConcoctResult};
  t[43] = {&MenuSystem::UpdateConcoctConfirm, &MenuSystem::LinesConcoctResult};
  t[60] = {&MenuSystem::UpdateRepairMenu, &MenuSystem::LinesRepairMenu};
  t[61] = {&MenuSystem::UpdateRepairSlots, &MenuSystem::LinesRepairSlots};
  t[62] = {&MenuSystem::UpdateRepairSlotConfirm, &MenuSystem::LinesRepairSlots,
           &MenuSystem::DrawRepairSlotConfirm};
  t[63] = {&MenuSystem::UpdateRepairItems, &MenuSystem::LinesRepairItems};
  t[64] = {&MenuSystem::UpdateRepairItemConfirm, &MenuSystem::LinesRepairItems,
           &MenuSystem::DrawRepairItemConfirm};
  return t;
}

const std::array<StateSteps, MenuSystem::kStates> kStateTable = BuildStateTable();

std::array<Step, MenuSystem::kLayouts> BuildLayoutTable() {
  std::array<Step, MenuSystem::kLayouts> t{};
  t[5] = &MenuSystem::DrawJumpLayout;
  t[6] = &MenuSystem::DrawSlotLayout;
  t[13] = &MenuSystem::DrawNameLayout;
  // -- party screen layouts here --
  t[0] = &MenuSystem::DrawMainLayout;
  t[1] = &MenuSystem::DrawMemberLayout;
  // -- list layouts here --
  t[2] = &MenuSystem::DrawInventoryLayout;
  t[3] = &MenuSystem::DrawStockLayout;
  t[4] = &MenuSystem::DrawMaterialLayout;
  t[9] = &MenuSystem::DrawTargetLayout;
  t[7] = &MenuSystem::DrawShopLayout;
  t[11] = &MenuSystem::DrawCatalogLayout;
  t[12] = &MenuSystem::DrawInformationLayout;
  t[8] = &MenuSystem::DrawConcoctionLayout;
  t[10] = &MenuSystem::DrawRepairLayout;
  return t;
}

const std::array<Step, MenuSystem::kLayouts> kLayoutTable = BuildLayoutTable();

// Null for a state outside 0-81 (for example -1 or 82), so Draw, Update and UpdateLines do nothing
// for it instead of reading past the table.
const StateSteps* StepsOf(int32_t state) {
  if (state < 0 || state >= MenuSystem::kStates) return nullptr;
  return &kStateTable[static_cast<size_t>(state)];
}

}  // namespace

// The order matters. panelShown is cleared before Update, so the lines steps see whether this
// frame's input step showed the item panel. The lines steps fill titleLine and helpLine before
// DrawLineWindows shows them. The shake runs last so that it copies the finished screen, windows
// included.
void MenuSystem::Frame() {
  panelShown = 0;
  Draw();
  Update();
  UpdateLines();
  DrawLineWindows();
  DrawShake();
}

void MenuSystem::Draw() {
  // A layout outside the table, or one with no entry, draws nothing, though the state's overlay
  // still runs.
  if (layout >= 0 && layout < kLayouts) {
    const Step d = kLayoutTable[static_cast<size_t>(layout)];
    if (d) (this->*d)();
  }
  const StateSteps* s = StepsOf(state);
  if (s && s->overlay) (this->*s->overlay)();
  // animPhase advances once every 6 frames and cycles 0, 1, 2, 3; for example, the sixth call
  // after a reset moves it from 0 to 1.
  if (++animTick >= 6) {
    animTick = 0;
    animPhase = (animPhase + 1) % 4;
  }
}

void MenuSystem::Update() {
  const StateSteps* s = StepsOf(state);
  if (s && s->update) (this->*s->update)();
}

void MenuSystem::UpdateLines() {
  const StateSteps* s = StepsOf(state);
  if (s && s->lines) (this->*s->lines)();
}

void MenuSystem::DrawLineWindows() {
  // The area-map screen (52) covers the whole screen, so neither window is drawn over it.
  if (state == 52) return;
  windowFrame.Draw(38, 0, 104, 22, 0);
  textRenderer.DrawGlyphCodes(48, 8, 8, 1, titleLine);
  windowFrame.Draw(37, 216, 283, 239, 0);
  textRenderer.DrawGlyphCodes(45, 224, 30, 1, helpLine);
}

void MenuSystem::DrawShake() {
  // Refuse sets the count to 5; any larger value is brought down to 5, so the refusal sound plays
  // on the first frame of every shake.
  if (shakeFrames <= 0) return;
  if (shakeFrames > kShakeFrames) shakeFrames = kShakeFrames;
  if (shakeFrames == kShakeFrames) soundEffectBank.Play(kRefusalSound);
  // The finished screen is copied and drawn twice at half alpha, shifted right and left by the
  // count. The offsets fall 5, 4, 3, 2, 1 over five frames; the blend is restored afterwards so
  // later drawing is unaffected.
  CopyScreenToImage(0, 0, 320, 240, WorkScreen, 1);
  SetBlendMode(kBlendAlpha, 128);
  DrawGraph(shakeFrames, 0, WorkScreen, 0);
  DrawGraph(-shakeFrames, 0, WorkScreen, 0);
  --shakeFrames;
  SetBlendMode(kBlendNone, 256);
}
