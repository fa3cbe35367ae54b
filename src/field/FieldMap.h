// The field scene: the current map, its actors and the camera.
#pragma once

#include <cstdint>

class FieldMap {
 public:
  virtual ~FieldMap();
  void LoadAssets();
  void Frame();
  void Draw(int mode);
  void Shutdown();
  void DeleteSpriteSheetFile();
  // Empties the names of the loaded map, tile definitions and tileset, so that the next warp
  // loads them anew.
  void ForgetLoadedFiles();

  // 0 after every warp until the map's entry event has been started.
  uint8_t entryEventMark = 0;
  uint8_t alwaysRun = 0;
  char loadedMapFile[256] = {};
  char loadedTileDefFile[256] = {};
  char loadedTilesetFile[256] = {};
};
