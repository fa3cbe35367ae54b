// The shop, the catalog and the information screen.
#include "frame/FrameGlobals.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

// -- shop screens here --
void MenuSystem::UpdateShopMenu() { ExitToField(); }
void MenuSystem::UpdateBuying() {}
void MenuSystem::UpdateSelling() {}
void MenuSystem::UpdateCatalog() {}
void MenuSystem::UpdateInformation() { ExitToField(); }
void MenuSystem::LinesShopMenu() {}
void MenuSystem::LinesBuying() {}
void MenuSystem::LinesSelling() {}
void MenuSystem::LinesCatalog() {}
void MenuSystem::LinesInformation() {}
void MenuSystem::DrawShopLayout() { DrawMainFrame(0); }
void MenuSystem::DrawCatalogLayout() { DrawMainFrame(0); }
void MenuSystem::DrawInformationLayout() {}
void MenuSystem::DrawSellAdditions() {}
