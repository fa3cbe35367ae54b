#include "gamedata/EventFlags.h"

EventFlags::~EventFlags() = default;
