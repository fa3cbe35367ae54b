#include "field/EventScript.h"

EventScript::~EventScript() = default;
