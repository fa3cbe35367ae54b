#include "field/EventScript.h"

#include <cstring>

EventScript::EventScript() {
  running = 0;
  programCounter = 0;
}

EventScript::~EventScript() = default;

void EventScript::ClearLines() { std::memset(lineSlots, 0, sizeof(lineSlots)); }

// Finding the event in the script text and copying its lines come with the interpreter; until
// then no event is found, and the caller sees which one was asked for.
int32_t EventScript::StartEvent(int32_t n, int32_t kind, int32_t actorIndex) {
  ClearLines();
  eventNumber = n;
  entryKind = kind;
  actor = actorIndex;
  return -1;
}

// The interpreter comes with the script commands; until then no event ever runs.
void EventScript::Run() {}
