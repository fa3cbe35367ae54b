#include "frame/HandCursor.h"

HandCursor::~HandCursor() = default;

void HandCursor::Load() {}
