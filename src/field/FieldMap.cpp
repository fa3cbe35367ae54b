#include "field/FieldMap.h"

#include <cstring>

FieldMap::FieldMap() {
  static constexpr int16_t kDelays[kWalkTable] = {2, 3, 6, 14, 24, -1};
  static constexpr int16_t kSpeeds[kWalkTable] = {4, 4, 2, 1, 1, 0};
  static constexpr int16_t kChances[kWalkChances] = {1000, 500, 200, 80, 50};
  std::memcpy(walkDelays, kDelays, sizeof(walkDelays));
  std::memcpy(walkSpeeds, kSpeeds, sizeof(walkSpeeds));
  std::memcpy(walkChances, kChances, sizeof(walkChances));
  blinkPhase = 1;
  menuRequest = 0;
}

FieldMap::~FieldMap() = default;

void FieldMap::LoadAssets() {}

void FieldMap::Frame() {}

void FieldMap::Shutdown() {}

void FieldMap::DeleteSpriteSheetFile() {}

void FieldMap::Draw(int skipActors) { (void)skipActors; }

void FieldMap::ForgetLoadedFiles() {
  std::memset(loadedMapFile, 0, sizeof(loadedMapFile));
  std::memset(loadedTileDefFile, 0, sizeof(loadedTileDefFile));
  std::memset(loadedTilesetFile, 0, sizeof(loadedTilesetFile));
}
