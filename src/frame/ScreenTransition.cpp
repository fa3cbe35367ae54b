#include "frame/ScreenTransition.h"

ScreenTransition::~ScreenTransition() = default;

void ScreenTransition::Load() {}

void ScreenTransition::DrawOpening() {}
