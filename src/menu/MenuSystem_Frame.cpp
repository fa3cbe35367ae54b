// The menu frame: the tables that pair states with their input and line steps and layouts with
// their drawing, the title and help windows, and the refusal shake.
#include <array>

#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

namespace {

using Step = void (MenuSystem::*)();

// Screens still to come open their main frame and leave through their × only, so that the
// field's △ and the script's shop commands never strand the game in the menu.
constexpr int kExitOnlyStates[] = {31, 41, 60, 71};

struct StateSteps {
  Step update = nullptr;
  Step lines = nullptr;
};

std::array<StateSteps, MenuSystem::kStates> BuildStateTable() {
  std::array<StateSteps, MenuSystem::kStates> t{};
  for (int s : kExitOnlyStates) t[s].update = &MenuSystem::ExitToField;
  t[12] = {&MenuSystem::UpdateJumpList, &MenuSystem::LinesJumpList};
  t[17] = {&MenuSystem::UpdateJumpModes, &MenuSystem::LinesJumpModes};
  t[18] = {&MenuSystem::UpdateSlotChoice, &MenuSystem::LinesSlotChoice};
  t[19] = {&MenuSystem::UpdateSaveConfirm, &MenuSystem::LinesSlotChoice};
  t[20] = {&MenuSystem::UpdateSlotChoice, &MenuSystem::LinesSlotChoice};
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
  return t;
}

const std::array<StateSteps, MenuSystem::kStates> kStateTable = BuildStateTable();

void DrawFrameOnly() { MenuSystem::DrawMainFrame(0); }

// Layouts whose screens are still to come show their main frame; 9 (the frozen previous
// screen) shows nothing until it is built.
struct LayoutDraw {
  Step member = nullptr;
  void (*plain)() = nullptr;
};

std::array<LayoutDraw, MenuSystem::kLayouts> BuildLayoutTable() {
  std::array<LayoutDraw, MenuSystem::kLayouts> t{};
  for (int l = 0; l < MenuSystem::kLayouts; ++l)
    if (l != 9) t[l].plain = &DrawFrameOnly;
  t[5] = {&MenuSystem::DrawJumpLayout, nullptr};
  t[6] = {&MenuSystem::DrawSlotLayout, nullptr};
  t[13] = {&MenuSystem::DrawNameLayout, nullptr};
  // -- party screen layouts here --
  t[0] = {&MenuSystem::DrawMainLayout, nullptr};
  t[1] = {&MenuSystem::DrawMemberLayout, nullptr};
  // -- list layouts here --
  t[2] = {&MenuSystem::DrawInventoryLayout, nullptr};
  t[3] = {&MenuSystem::DrawStockLayout, nullptr};
  t[4] = {&MenuSystem::DrawMaterialLayout, nullptr};
  return t;
}

const std::array<LayoutDraw, MenuSystem::kLayouts> kLayoutTable = BuildLayoutTable();

const StateSteps* StepsOf(int32_t state) {
  if (state < 0 || state >= MenuSystem::kStates) return nullptr;
  return &kStateTable[static_cast<size_t>(state)];
}

}  // namespace

void MenuSystem::Frame() {
  panelShown = 0;
  Draw();
  Update();
  UpdateLines();
  DrawLineWindows();
  DrawShake();
}

void MenuSystem::Draw() {
  if (layout >= 0 && layout < kLayouts) {
    const LayoutDraw& d = kLayoutTable[static_cast<size_t>(layout)];
    if (d.member) (this->*d.member)();
    if (d.plain) d.plain();
  }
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
  if (state == 52) return;
  windowFrame.Draw(38, 0, 104, 22, 0);
  textRenderer.DrawGlyphCodes(48, 8, 8, 1, titleLine);
  windowFrame.Draw(37, 216, 283, 239, 0);
  textRenderer.DrawGlyphCodes(45, 224, 30, 1, helpLine);
}

void MenuSystem::DrawShake() {
  if (shakeFrames <= 0) return;
  if (shakeFrames > kShakeFrames) shakeFrames = kShakeFrames;
  if (shakeFrames == kShakeFrames) soundEffectBank.Play(kRefusalSound);
  CopyScreenToImage(0, 0, 320, 240, WorkScreen, 1);
  SetBlendMode(kBlendAlpha, 128);
  DrawGraph(shakeFrames, 0, WorkScreen, 0);
  DrawGraph(-shakeFrames, 0, WorkScreen, 0);
  --shakeFrames;
  SetBlendMode(kBlendNone, 256);
}

void MenuSystem::ExitToField() {
  if (!Pressed(kCross)) return;
  soundEffectBank.Play(kBackSound);
  ReturnToField();
}
