#include "frame/BustupPortraits.h"

BustupPortraits::~BustupPortraits() = default;

void BustupPortraits::Load() {}
