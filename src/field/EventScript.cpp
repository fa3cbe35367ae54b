#include "field/EventScript.h"

#include <cstring>

#include "field/ScriptText.h"
#include "frame/FrameGlobals.h"

static_assert(EventScript::kLineSlots == kScriptLineSlots && EventScript::kLineBytes == kScriptLineBytes);

EventScript::EventScript() {
  running = 0;
  programCounter = 0;
}

EventScript::~EventScript() = default;

void EventScript::ClearLines() {
  std::memset(lineSlots, 0, sizeof(lineSlots));
  std::memset(enemyList, 0, sizeof(enemyList));
}

int32_t EventScript::StartEvent(int32_t n, int32_t kind, int32_t actorIndex) {
  // A start that fails has still emptied the slots, so an event that was running ends at its
  // next line.
  ClearLines();
  eventNumber = n;
  entryKind = kind;
  actor = actorIndex;
  if (CopyEventLines(ScriptText, n, kind, lineSlots, &lastSlot) != 0) return -1;
  running = 1;
  programCounter = 1;
  std::memset(lastMessage, 0, sizeof(lastMessage));
  bustupPortraits.Reset();
  actorTurned = 0;
  wait = 0;
  espFailed = 0;
  return 0;
}

void EventScript::ShowMessageLine() {
  if (actor >= 0 && actor < FieldMap::kActors && fieldMap.actors[actor].kind == 0 && !actorTurned) {
    actorTurned = 1;
    TurnActorToPlayer();
  }
  fieldMap.cameraHold = 1;
  fieldMap.Draw(0);
  noticeBox.SetText(reinterpret_cast<const GlyphCode*>(lastMessage));
  noticeBox.Show(false);
}

void EventScript::Run() {
  if (!running || SceneId == kSceneBattle) return;
  // Once the program is quitting no further line runs: each message would still slide its
  // notice box in over three frames after Escape.
  if (QuitRequested) return;
  if (wait > 0) {
    --wait;
    return;
  }
  refresh = 0;
  for (;;) {
    continueLine = 0;
    // The program counter never leaves the slots, whatever a command did to it.
    if (programCounter < 0 || programCounter >= kLineSlots) {
      running = 0;
    } else {
      const char* line = lineSlots[programCounter];
      if (line[0] == '@') {
        int32_t args[kScriptCommandArgs];
        ParseCommandLine(line, args);
        RunCommand(args);
      } else if (line[0] == '\0') {
        running = 0;
      } else {
        std::memset(lastMessage, 0, sizeof(lastMessage));
        std::memcpy(lastMessage, line, strnlen(line, kLineBytes - 1));
        ShowMessageLine();
        continueLine = 1;
      }
    }
    // An event that filled every slot has no end line after slot 255: it ends there.
    if (programCounter >= lastSlot + 1 || programCounter >= kLineSlots - 1 || !running) {
      running = 0;
      bustupPortraits.Reset();
      if (entryKind == 3 && espFailed == 0) {
        soundEffectBank.Play(19);
        fieldMap.StartEffect(1, -65536);
      }
    }
    ++programCounter;
    if (!continueLine || !running || QuitRequested) break;
  }
  if (refresh) {
    fieldMap.ActivateEventPages(0);
    fieldMap.BuildWallMap();
  }
  gameData.UpdateCatalogSeen();
  if (!running) fieldMap.cameraHold = 0;
}

// In this order, each test overwriting the one before: a diagonal actor faces up or down
// toward the player's row, and one on the player's cell keeps its direction.
void EventScript::TurnActorToPlayer() {
  if (entryKind == 2 || actor < 0 || actor >= FieldMap::kActors) return;
  FieldActor& a = fieldMap.actors[actor];
  if (a.sprite == 59 || a.sprite == 60) return;
  const FieldActor& p = fieldMap.actors[0];
  int16_t d = a.direction;
  if (a.cellX > p.cellX) d = 3;
  if (a.cellX < p.cellX) d = 2;
  if (a.cellY > p.cellY) d = 1;
  if (a.cellY < p.cellY) d = 0;
  if (a.cellY == p.cellY && a.cellX > p.cellX) d = 3;
  if (a.cellY == p.cellY && a.cellX < p.cellX) d = 2;
  if (a.cellX == p.cellX && a.cellY > p.cellY) d = 1;
  if (a.cellX == p.cellX && a.cellY < p.cellY) d = 0;
  a.direction = d;
}
