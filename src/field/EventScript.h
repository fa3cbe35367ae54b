// The interpreter of the current map's event script.
#pragma once

#include <cstdint>

class EventScript {
 public:
  static constexpr int kLineSlots = 256;
  static constexpr int kLineBytes = 196;

  EventScript();
  virtual ~EventScript();

  // Starts event n for the entry kind, on behalf of the actor. 0 when it starts, -1 when it
  // was not found. A start that fails has still emptied the line slots.
  int32_t StartEvent(int32_t n, int32_t kind, int32_t actor);
  void ClearLines();
  // Runs the current event, once per field frame.
  void Run();

  int32_t enemyList[8] = {};
  int32_t espFailed = 0;
  char lineSlots[kLineSlots][kLineBytes] = {};
  int32_t programCounter = 0;
  int32_t lastSlot = 0;
  int32_t eventNumber = 0;
  int32_t entryKind = 0;
  int32_t actor = 0;
  uint8_t actorTurned = 0;
  char lastMessage[199] = {};
  int32_t wait = 0;
  // 1 while an event runs.
  uint8_t running = 0;
};
