#include "menu/MenuSystem.h"

MenuSystem::~MenuSystem() = default;

void MenuSystem::Init() {}

void MenuSystem::Frame() {}

void MenuSystem::SaveFileCursor() {}
