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
  // Turns the event's actor toward the player (message lines, once per event).
  void TurnActorToPlayer();
  // Shows the last message as a message line does: the actor turned once per event, the
  // camera held, the field drawn, the notice box shown until ○ or ×.
  void ShowMessageLine();
  // Carries out one command line: args[0] the opcode, args[1..15] its arguments (0 where the
  // line leaves one out). Sets continueLine, refresh or running as the command's flow says.
  void RunCommand(const int32_t args[16]);

  // Flow marks of the line and of the call being run.
  uint8_t continueLine = 0;
  uint8_t refresh = 0;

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
