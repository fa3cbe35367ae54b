// The field scene: the current map, its actors and the camera. The operations are spread over
// files by area: FieldMap.cpp (construction, the frame), FieldMap_Player.cpp (the player's
// buttons, abilities and jump), FieldMap_Load.cpp (assets, warps and map loading),
// FieldMap_Actors.cpp (pages, lists, walls and wandering), FieldMap_Movement.cpp (steps,
// collision and triggers), FieldMap_View.cpp (camera, effects, radar list) and
// FieldMap_Draw.cpp (drawing).
#pragma once

#include <cstdint>

#include "field/MapRecords.h"
#include "frame/TextRenderer.h"

// The current map's event script: its text, then "*" and NUL after the last byte.
inline constexpr int kScriptTextBytes = 640000;
extern char ScriptText[kScriptTextBytes];

// One actor of the field: actor 0 the player, actor n event n of the map.
struct FieldActor {
  uint8_t active = 0;  // 0: not on the map (not drawn, not listed, no trigger)
  int16_t cellX = 0, cellY = 0;
  int16_t offsetX = 0, offsetY = 0;  // pixels from the cell, -8..7 while stepping
  int16_t velocityX = 0, velocityY = 0;
  uint8_t animationCounter = 0;
  uint8_t walkFrame = 0;  // 0-3
  // The cells a step may not leave, in the stored order.
  int16_t boxMinY = 0, boxMaxX = 0, boxMaxY = 0, boxMinX = 0;
  int32_t kind = 0;    // 0 character, 1 object drawn as a tile definition
  int32_t sprite = 0;  // character, tile definition for objects, 600/601 ring objects
  int16_t transparency = 0;
  int16_t speedIndex = 0;
  int16_t walkIndex = 0;
  int16_t direction = 0;  // 0 down, 1 up, 2 right, 3 left
  int16_t walkDelay = 0;  // frames per walk frame; 0 or less: no walk animation
  int16_t hidden = 0;
  int16_t blinking = 0;
  int32_t passThrough = 0;
  int32_t script = 0;
  int32_t trigger = 0;  // 0 action, 1 touch
  int16_t stepsLeft = 0;
  uint8_t moving = 0;
};

class FieldMap {
 public:
  static constexpr int kActors = kEventRecords;
  static constexpr int kVisibleMax = 64;
  static constexpr int kAnimationCounters = 32;
  static constexpr int kCharacters = 64;
  static constexpr int kEffects = 64;
  static constexpr int kRings = 5;
  static constexpr int kRadarEntries = 64;
  static constexpr int kNameBytes = 256;
  static constexpr int kAreaNameBytes = 48;
  static constexpr int kWalkTable = 6;
  static constexpr int kWalkChances = 5;
  // The sprite-frame table follows the chips: frame f of character c facing d is chip
  // kTileChips + c * 16 + d * 4 + f.
  static constexpr int kChipImages = kTileChips + kCharacters * 4 * 4;

  FieldMap();
  virtual ~FieldMap();

  // ---- assets and map loading ----
  void LoadAssets();
  // Enters map n (0-511) at cell (x, y) facing direction; keepFlags non-zero keeps flags
  // 0-299. A map number outside 0-511 does nothing.
  void Warp(int n, int x, int y, int direction, int keepFlags);
  void LoadMap(const char* name, int keepFlags);
  void LoadTileDefs(const char* path);
  void LoadEventScript(const char* path);
  // Empties the names of the loaded map, tile definitions and tileset, so that the next warp
  // loads them anew.
  void ForgetLoadedFiles();
  void Shutdown();
  void DeleteSpriteSheetFile();

  // ---- actors ----
  void ActivateEventPages(int withPosition);
  void ApplyEventPage(int event, int page, int withPosition);
  void ResetActors();
  void PlacePlayer(int x, int y, int direction);
  void TickTileAnimation();
  void TickWalkAnimation();
  void BuildVisibleList();
  void WanderNpcs();
  void BuildWallMap();
  void BuildOccupancyMap();
  void MoveActors();
  void CheckStep(int actor);
  void StopActor(int actor);
  void PickNpcStep(int actor);
  void ScriptStep(int actor, int direction, int speedIndex);
  // The lowest event 1..512 in front of the player with the trigger, or -1.
  int FindEventInFront(int trigger);

  // ---- the frame, the player and the view ----
  void Frame();
  // The player's buttons, while no event runs.
  void HandlePlayerInput();
  // The jump ability: up to five cells straight ahead, over low walls, onto a free cell.
  void StartJump();
  // The encounter step of every completed player step onto a cell that is not a slide floor;
  // starts a random battle when the countdown is spent.
  void EncounterStep();
  void Draw(int skipActors);
  void StartEffect(int n, int value);
  void ClearEffects();
  void SetTint(int r, int g, int b, int alpha);
  void ClearTint();
  void BuildRadarList();
  void SnapCamera();
  // The ring effect at a screen point: the base ring, then the shared rising rings drawn as ring
  // image which (0 for the ring objects of sprite 600, 1 for those of 601).
  void DrawRings(int x, int y, int which);
  void DrawRadar();
  void UpdateCamera();
  // The camera-mode indicator of the field frame: counts its frames down and draws itself.
  void DrawCameraIndicator();

  // The tile definition of a cell's lower layer; row 0 (a high wall) for anything outside.
  const TileDef& LowerTileAt(int x, int y) const;
  static bool InsideMap(int x, int y) { return x >= 0 && x < kMapSide && y >= 0 && y < kMapSide; }

  // ---- map data (loading) ----
  int16_t layers[kMapLayers][kMapCells] = {};
  MapHeader mapHeader = {};
  EventRecord eventRecords[kEventRecords] = {};
  MapStrings mapStrings = {};
  int32_t eventCount = 1;
  TileDef tileDefs[kTileDefs] = {};
  uint8_t tileAnimationCounters[kAnimationCounters] = {};
  int chipImages[kChipImages] = {};
  char loadedMapFile[kNameBytes] = {};
  char loadedTileDefFile[kNameBytes] = {};
  char loadedTilesetFile[kNameBytes] = {};
  // 1 while the loaded map name is that of a file that could not be read or decoded: a warp
  // onto it leaves the player, the map and currentMap as they were.
  uint8_t loadedMapUnreadable = 0;
  GlyphCode areaName[kAreaNameBytes] = {};
  int edgeLeftImage = -1, edgeRightImage = -1;
  int ringImages[2] = {-1, -1};
  int breakImages[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int telepathyImages[4] = {-1, -1, -1, -1};
  int radarImages[2] = {-1, -1};
  int cameraImages[2] = {-1, -1};
  int system0Image = -1;

  // ---- actors ----
  int16_t walkDelays[kWalkTable] = {};
  int16_t walkSpeeds[kWalkTable] = {};
  int16_t walkChances[kWalkChances] = {};
  FieldActor actors[kActors] = {};
  int visibleList[kVisibleMax] = {};
  int visibleCount = 0;
  int visibleCountdown = 0;
  uint8_t wallMap[kMapCells] = {};  // 0 free, 1 wall, 3 high wall
  // 0 free, else the index + 1 of the actor holding the cell; 16 bits, as there are 513.
  uint16_t occupancyMap[kMapCells] = {};

  // ---- player control ----
  uint8_t alwaysRun = 0;
  uint8_t menuRequest = 0;
  int32_t jumpDistance = 0;
  int32_t jumpDirection = 0;
  double jumpSpeed = 0;
  double jumpHeight = 0;
  uint8_t wipedOut = 0;
  // 0 after every warp until the map's entry event has been started.
  uint8_t entryEventMark = 0;
  int32_t randomBattleParams[16] = {};
  int32_t randomBattleEnemies[8] = {};

  // ---- view ----
  double cameraCentreX = 0, cameraCentreY = 0;
  int cameraCellX = 0, cameraCellY = 0;
  int scrollX = 0, scrollY = 0;
  double cameraSpeed = 0.12;
  double lookAhead = 0, lookAheadSpeed = 0;
  int approachDirection = -1;
  int lastWalkDirection = -1;
  uint8_t cameraHold = 0;
  uint8_t cameraMode = 1;
  uint8_t shownCameraMode = 1;
  int indicatorCounter = 0;
  int radarMode = 0;
  int blinkPhase = 1;
  int16_t effectTimers[kEffects] = {};
  int16_t effectCells[kEffects][2] = {};
  double ringPosition[kRings] = {}, ringSpeed[kRings] = {};
  int tintR = 0, tintG = 0, tintB = 0, tintAlpha = 0;
  struct RadarEntry {
    int x = -1, y = -1, kind = 0;  // x / 4, y / 4; x = -1 ends the list
  };
  RadarEntry radarList[kRadarEntries] = {};
  // The radar's counters run for the whole program: blink 0-15, pulse radius 0-8 (then 2-8),
  // and the call parity that paces the pulse.
  int radarBlink = 0, radarPulse = 0, radarPulseParity = 0;
};
