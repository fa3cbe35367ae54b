#include "field/FieldMap.h"

#include <cstring>

#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"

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

void FieldMap::Frame() {}

void FieldMap::Draw(int skipActors) { (void)skipActors; }

void FieldMap::ForgetLoadedFiles() {
  std::memset(loadedMapFile, 0, sizeof(loadedMapFile));
  std::memset(loadedTileDefFile, 0, sizeof(loadedTileDefFile));
  std::memset(loadedTilesetFile, 0, sizeof(loadedTilesetFile));
}

// Step counts come from saves, so they stop at the ends of their range. Starting the random
// battle when the countdown runs out comes with the battle.
void FieldMap::EncounterStep() {
  gameData.steps() = rules::SaturateInt32(int64_t{gameData.steps()} + 1);
  gameData.encounterCountdown() =
      rules::SaturateInt32(int64_t{gameData.encounterCountdown()} - gameData.stepCost());
  if (jumpDistance == 0 && !eventScript.running && gameData.encounterMean() >= 0)
    gameData.encounterSteps() = rules::SaturateInt32(int64_t{gameData.encounterSteps()} + 1);
}
