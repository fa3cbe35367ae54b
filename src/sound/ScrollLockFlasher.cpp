#include "sound/ScrollLockFlasher.h"

ScrollLockFlasher::~ScrollLockFlasher() = default;

void ScrollLockFlasher::Begin() {}

void ScrollLockFlasher::Restore() {}
