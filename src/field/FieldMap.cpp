#include "field/FieldMap.h"

#include <algorithm>
#include <cstring>

#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

FieldMap::FieldMap() {
  static constexpr int16_t kDelays[kWalkTable] = {2, 3, 6, 14, 24, -1};
  static constexpr int16_t kSpeeds[kWalkTable] = {4, 4, 2, 1, 1, 0};
  static constexpr int16_t kChances[kWalkChances] = {1000, 500, 200, 80, 50};
  std::memcpy(walkDelays, kDelays, sizeof(walkDelays));
  std::memcpy(walkSpeeds, kSpeeds, sizeof(walkSpeeds));
  std::memcpy(walkChances, kChances, sizeof(walkChances));
  blinkPhase = 1;
  menuRequest = 0;
  // Tile 0 and the cells outside the map are walls even before any tile definitions load,
  // as when the first map's tile-definition file is missing.
  tileDefs[0].attributes[TileDef::kWall] = 1;
  tileDefs[0].attributes[TileDef::kHigh] = 1;
}

FieldMap::~FieldMap() = default;

namespace {

constexpr int kOpenMapWord = 0;

bool EnemyRowEmpty() {
  const int32_t map = gameData.currentMap();
  return map < 0 || map >= GameData::kEnemyParties || gameData.enemyParties[map].ids[0] == 0;
}

// The party fell on a damage floor: the message, silence, and the title from the next frame.
void AnnounceWipeOut() {
  GlyphCode text[128];
  textRenderer.ClearCompose();
  textRenderer.AppendText("ちからつきた…");
  textRenderer.CopyComposed(text, sizeof(text));
  textRenderer.ClearCompose();
  noticeBox.SetText(text);
  musicManager.PlaySong(-1);
  noticeBox.Show(false);
  titleScreen.Enter(0);
}

}  // namespace

void FieldMap::Frame() {
  ClearDrawTarget();
  wipedOut = 0;
  BuildVisibleList();
  BuildOccupancyMap();
  // While an event runs, neither the player nor the characters act on their own.
  if (!eventScript.running) {
    if (!entryEventMark) {
      // The map's entry event, entered as a touch by the player.
      eventScript.StartEvent(0, -1, 0);
      entryEventMark = 1;
    } else {
      HandlePlayerInput();
      WanderNpcs();
    }
  }
  TickTileAnimation();
  TickWalkAnimation();
  MoveActors();
  UpdateCamera();
  Draw(0);
  // The frame goes on after the message: the title takes over only at the next frame.
  if (wipedOut) AnnounceWipeOut();
  if (mapHeader.words[kOpenMapWord] == 1) DrawRadar();
  eventScript.Run();
  DrawCameraIndicator();
}

void FieldMap::ForgetLoadedFiles() {
  std::memset(loadedMapFile, 0, sizeof(loadedMapFile));
  std::memset(loadedTileDefFile, 0, sizeof(loadedTileDefFile));
  std::memset(loadedTilesetFile, 0, sizeof(loadedTilesetFile));
}

// Step counts come from saves, so they stop at the ends of their range; on a map without
// enemies the countdown falls on for ever and stays at the bottom.
void FieldMap::EncounterStep() {
  gameData.steps() = rules::SaturateInt32(int64_t{gameData.steps()} + 1);
  gameData.encounterCountdown() =
      rules::SaturateInt32(int64_t{gameData.encounterCountdown()} - gameData.stepCost());
  if (jumpDistance != 0 || eventScript.running || gameData.encounterMean() < 0) return;
  gameData.encounterSteps() = rules::SaturateInt32(int64_t{gameData.encounterSteps()} + 1);
  if (gameData.encounterCountdown() > 0 || EnemyRowEmpty()) return;
  // The battle rolls its own troop from the map's row: the list and parameters given are 0.
  SceneId = kSceneBattle;
  std::fill(std::begin(randomBattleParams), std::end(randomBattleParams), 0);
  menuRequest = 0;
  battleScene.StartBattle(randomBattleEnemies, 0, randomBattleParams);
}
