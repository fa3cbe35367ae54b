#include "field/FieldMap.h"

#include <cstring>

FieldMap::~FieldMap() = default;

void FieldMap::LoadAssets() {}

void FieldMap::Frame() {}

void FieldMap::Shutdown() {}

void FieldMap::DeleteSpriteSheetFile() {}

void FieldMap::Draw(int mode) { (void)mode; }

void FieldMap::ForgetLoadedFiles() {
  std::memset(loadedMapFile, 0, sizeof(loadedMapFile));
  std::memset(loadedTileDefFile, 0, sizeof(loadedTileDefFile));
  std::memset(loadedTilesetFile, 0, sizeof(loadedTilesetFile));
}
