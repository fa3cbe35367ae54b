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

  // 0 after every warp until the map's entry event has been started.
  uint8_t entryEventMark = 0;
  uint8_t alwaysRun = 0;
};
