// The view: camera, effects, tint and radar.
#include "field/FieldMap.h"

void FieldMap::SnapCamera() {
  const FieldActor& player = actors[0];
  cameraCentreX = player.cellX + 0.5;
  cameraCentreY = player.cellY + 0.5;
  cameraCellX = player.cellX;
  cameraCellY = player.cellY;
  scrollX = scrollY = 0;
  cameraSpeed = 0.12;
  lookAhead = lookAheadSpeed = 0;
  approachDirection = -1;
  lastWalkDirection = -1;
  cameraHold = 0;
}

void FieldMap::ClearEffects() {
  for (int16_t& t : effectTimers) t = 0;
}

void FieldMap::SetTint(int r, int g, int b, int alpha) {
  tintR = r;
  tintG = g;
  tintB = b;
  tintAlpha = alpha;
}

void FieldMap::ClearTint() { SetTint(0, 0, 0, 0); }

// The effects and the radar come with the field view.
void FieldMap::StartEffect(int n, int value) {
  (void)n;
  (void)value;
}

void FieldMap::BuildRadarList() {}
