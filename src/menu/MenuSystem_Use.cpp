// Item and ability use outside battle: the use rules and the target choice, result message and
// area-map screens they open.
#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

// -- use rules here --
void MenuSystem::BeginUse() {}
void MenuSystem::ApplyUse(int32_t) {}
void MenuSystem::UpdateTargetChoice() {}
void MenuSystem::UpdateUseMessage() {}
void MenuSystem::UpdateAreaMap() {}
void MenuSystem::LinesTargetChoice() {}
void MenuSystem::LinesAreaMap() {}
void MenuSystem::DrawTargetLayout() {}
