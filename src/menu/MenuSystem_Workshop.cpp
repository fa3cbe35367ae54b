// Concoction and the repair shop.
#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

// -- workshop screens here --
void MenuSystem::UpdateConcoction() { ExitToField(); }
void MenuSystem::UpdateConcoctResult() {}
void MenuSystem::UpdateConcoctConfirm() {}
void MenuSystem::UpdateRepairMenu() { ExitToField(); }
void MenuSystem::UpdateRepairSlots() {}
void MenuSystem::UpdateRepairSlotConfirm() {}
void MenuSystem::UpdateRepairItems() {}
void MenuSystem::UpdateRepairItemConfirm() {}
void MenuSystem::LinesConcoction() {}
void MenuSystem::LinesConcoctResult() {}
void MenuSystem::LinesRepairMenu() {}
void MenuSystem::LinesRepairSlots() {}
void MenuSystem::LinesRepairItems() {}
void MenuSystem::DrawConcoctionLayout() { DrawMainFrame(0); }
void MenuSystem::DrawRepairLayout() { DrawMainFrame(0); }
void MenuSystem::DrawRepairSlotConfirm() {}
void MenuSystem::DrawRepairItemConfirm() {}
