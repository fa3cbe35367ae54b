// The enemy sprite sheets: the definitions of up to 250 images from ene\enemydef.txt, and the
// sheets of the current battle's enemies in a ring of 13 slots.
#pragma once

#include <cstdint>

class EnemySprites {
 public:
  static constexpr int kImages = 250, kRing = 13, kCells = 9, kPathBytes = 32;

  // The ring starts empty; the definitions are read by LoadDefinitions.
  EnemySprites();
  virtual ~EnemySprites();
  void LoadDefinitions();
  // Loads the image's sheet into the ring unless a slot holds it already.
  void Require(int32_t image);
  void LoadSlot(int32_t image, int32_t slot);
  void UnloadSlot(int32_t slot);
  void UnloadAll();
  // The handle of pose cell pose + 1 of the first slot holding the image; -1 when none does.
  int FrameHandle(int32_t image, int32_t pose) const;
  int BaseHandle(int32_t image) const { return FrameHandle(image, -1); }
  // The pose (-1 the base cell) at (x, y) in the caller's blending and modulation, then the
  // base cell tinted by the pulse colour of the pose type; modulation is reset to white.
  void Draw(int x, int y, int32_t image, int32_t pose, int32_t poseType);
  void Tick();
  void SetPhase();
  // Width and height of the image's cells; 0 for an image outside 0-249.
  int32_t CellWidth(int32_t image) const;
  int32_t CellHeight(int32_t image) const;

  int cellHandles[kRing][kCells] = {};
  int32_t ringSize = kRing;
  int32_t slotImage[kRing] = {};
  int32_t nextSlot = 0;
  int32_t counterA = 0, counterB = 0;
  char filePath[kImages][kPathBytes] = {};
  int16_t cellWidth[kImages] = {}, cellHeight[kImages] = {}, poseCount[kImages] = {};

 private:
  void EmptyRing();
};
