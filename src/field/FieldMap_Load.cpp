// Assets, warps and map loading. Every coded file is decoded in memory: nothing is written
// into the data folder, so a read-only install plays and no decoded copy is left behind.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "field/FieldMap.h"
#include "field/MapFile.h"
#include "frame/DictionaryCodec.h"
#include "frame/FrameGlobals.h"
#include "frame/XorCopyFile.h"
#include "platform/Kit.h"

namespace {

constexpr char kSpriteSheetPath[] = "system\\chargrp.png";
constexpr int kSheetCells = 768, kSheetColumns = 48, kSheetRows = 16;
constexpr int kSpriteWidth = 16, kSpriteHeight = 32;
constexpr int kChipSide = 16, kChipColumns = 32, kChipRows = 32;
// Flags 0-299 belong to the map being left.
constexpr int kMapLocalFlags = 300;
// Room for the script, its end mark "*" and the NUL.
constexpr size_t kMaxScriptBytes = kScriptTextBytes - 2;

// The form a name is recorded and compared in: what fits a 256-byte field with its NUL.
std::string Key(const std::string& name) { return name.substr(0, FieldMap::kNameBytes - 1); }

bool IsLoaded(const char (&loaded)[FieldMap::kNameBytes], const std::string& name) {
  return std::strncmp(loaded, Key(name).c_str(), FieldMap::kNameBytes) == 0;
}

void Record(char (&to)[FieldMap::kNameBytes], const std::string& name) {
  const std::string key = Key(name);
  std::memset(to, 0, sizeof to);
  std::memcpy(to, key.data(), key.size());
}

// The player's wander box: the whole map.
void FreeToRoam(FieldActor& player) {
  player.boxMinX = player.boxMinY = 0;
  player.boxMaxX = player.boxMaxY = kMapSide - 1;
}

// The game itself says nothing when a field file fails; the player learns why on the
// terminal.
void ReportUnread(const std::string& path, const char* consequence) {
  LogFileProblem(path.c_str(), consequence);
}

// The sprite sheet is stored dictionary-coded; decoded, it is cut into 768 cells, and each
// character's direction gets the walk frames stand, step, stand, other step.
void LoadSpriteFrames(int* frames) {
  int cells[kSheetCells];
  std::fill(std::begin(cells), std::end(cells), -1);
  std::vector<uint8_t> coded, sheet;
  if (ReadWholeGameFile(kSpriteSheetPath, coded, kMaxCodedFileBytes)) {
    const int32_t result =
        DictionaryCodec::DecodeBuffer(coded.data(), coded.size(), sheet, kMaxImageFileBytes);
    if (result != DictionaryCodec::kDone)
      ReportUnread(kSpriteSheetPath, "cannot be decoded; no character is drawn");
    else if (LoadImageTilesFromMemory(sheet.data(), sheet.size(), kSheetCells, kSheetColumns,
                                      kSheetRows, kSpriteWidth, kSpriteHeight, cells) != 0)
      ReportUnread(kSpriteSheetPath,
                   "is no picture of 48 x 16 cells of 16 x 32; no character is drawn");
  }
  for (int c = 0; c < FieldMap::kCharacters; ++c)
    for (int d = 0; d < 4; ++d) {
      const int k = (c * 4 + d) * 3;
      int* f = frames + c * 16 + d * 4;
      f[0] = cells[k + 1];
      f[1] = cells[k];
      f[2] = cells[k + 1];
      f[3] = cells[k + 2];
    }
}

}  // namespace

void FieldMap::LoadAssets() {
  indicatorCounter = 0;
  shownCameraMode = 1;
  cameraMode = 1;
  LoadImageTiles("img\\black.png", kTileChips, kChipColumns, kChipRows, kChipSide, kChipSide,
                 chipImages);
  edgeLeftImage = LoadImageFile("img\\edge_l1.png");
  edgeRightImage = LoadImageFile("img\\edge_r1.png");
  LoadImageTiles("img\\wakka.bmp", 2, 1, 2, 48, 16, ringImages);
  LoadImageTiles("img\\fldbreak.png", 8, 8, 1, 96, 96, breakImages);
  LoadImageTiles("system\\telep.png", 4, 4, 1, 48, 16, telepathyImages);
  LoadImageTiles("img\\lader.png", 2, 2, 1, 80, 80, radarImages);
  LoadImageTiles("img\\camera.png", 2, 1, 2, 64, 16, cameraImages);
  system0Image = LoadImageFile("system\\system0.png");
  LoadSpriteFrames(chipImages + kTileChips);

  // The first, second and fifth start positions were single-precision values.
  static constexpr double kRingStart[kRings] = {static_cast<float>(10.6), static_cast<float>(5.42),
                                                19.5, -19.0, static_cast<float>(-7.1)};
  static constexpr double kRingSpeed[kRings] = {-0.25, -0.375, -1.175, -0.15, -0.9};
  std::copy(std::begin(kRingStart), std::end(kRingStart), ringPosition);
  std::copy(std::begin(kRingSpeed), std::end(kRingSpeed), ringSpeed);
  radarMode = 0;
}

void FieldMap::Warp(int n, int x, int y, int direction, int keepFlags) {
  if (n < 0 || n >= GameData::kMapNames) return;
  ClearTint();
  const char* row = gameData.mapFileNames[n];
  LoadMap(std::string(row, strnlen(row, GameData::kMapNameBytes)).c_str(), keepFlags);
  // A map that cannot be read is not entered: the player stays on the whole map they were
  // on, and currentMap with them, so a save made now names a map that loads.
  if (loadedMapUnreadable) return;
  PlacePlayer(x, y, direction);
  gameData.currentMap() = n;
  ClearEffects();
  screenTransition.StartOpening();
  entryEventMark = 0;
  BuildRadarList();
  SnapCamera();
}

void FieldMap::LoadMap(const char* name, int keepFlags) {
  visibleCountdown = 0;
  const std::string file = name ? name : "";
  // An empty name is never the loaded map: it is what ForgetLoadedFiles leaves.
  if (!file.empty() && IsLoaded(loadedMapFile, file)) {
    if (!loadedMapUnreadable) FreeToRoam(actors[0]);
    return;
  }
  // Recorded before reading, so a file that fails is not tried again on every warp.
  Record(loadedMapFile, file);
  loadedMapUnreadable = 1;

  // Checked whole before anything changes: a map that cannot be read leaves the map, its
  // actors and the map-local flags as they were, never a mixture of two maps.
  const std::string path = "map\\" + file;
  std::vector<uint8_t> coded, plain;
  if (!ReadWholeGameFile(path.c_str(), coded, kMaxCodedFileBytes)) {
    ReportUnread(path, "not read; the warp onto it is not made");
    return;
  }
  if (DictionaryCodec::DecodeBuffer(coded.data(), coded.size(), plain, kMapFileBytes) !=
          DictionaryCodec::kDone ||
      plain.size() != kMapFileBytes) {
    ReportUnread(path, "does not decode to a map of 664332 bytes; the warp onto it is not made");
    return;
  }
  loadedMapUnreadable = 0;

  ResetActors();
  if (!keepFlags)
    for (int i = 0; i < kMapLocalFlags; ++i) eventFlags.Set(i, 0);
  gameData.UpdatePossessionFlags();
  MapFile::ReadMap(plain.data(), plain.size(), {layers, &mapHeader, eventRecords, &mapStrings});
  gameData.flagWord() = (gameData.flagWord() & ~GameData::kJumpRegistrationAllowed) |
                        (mapHeader.words[0] == 1 ? GameData::kJumpRegistrationAllowed : 0);
  eventCount = MapFile::CountEvents(eventRecords);
  ActivateEventPages(1);
  LoadTileDefs(("map\\" + std::string(mapStrings.tileDefFile)).c_str());
  LoadEventScript(("map\\" + std::string(mapStrings.scriptFile)).c_str());
  BuildWallMap();
  textRenderer.ClearCompose();
  textRenderer.AppendText(mapStrings.areaName);
  textRenderer.CopyComposed(areaName, kAreaNameBytes);
  FreeToRoam(actors[0]);
}

void FieldMap::LoadTileDefs(const char* path) {
  const std::string file = path ? path : "";
  if (IsLoaded(loadedTileDefFile, file)) return;
  Record(loadedTileDefFile, file);
  std::vector<uint8_t> bytes;
  char tileset[kTilesetNameBytes];
  if (!ReadWholeGameFile(file.c_str(), bytes, kTileDefFileBytes) ||
      !MapFile::ReadTileDefs(bytes.data(), bytes.size(), tileset, tileDefs)) {
    ReportUnread(file, "not a tile-definition file of 27904 bytes; the last ones stay");
    return;
  }
  // Maps sharing a tileset do not load its picture again.
  if (IsLoaded(loadedTilesetFile, tileset)) return;
  Record(loadedTilesetFile, tileset);
  ReloadDivGraph(("img\\" + std::string(tileset)).c_str(), kTileChips, kChipColumns, kChipRows,
                 kChipSide, kChipSide, chipImages, 0);
}

void FieldMap::LoadEventScript(const char* path) {
  if (!path) path = "";
  std::vector<uint8_t> script;
  // A script that cannot be read gives a script of the end mark alone, so no event of the
  // map starts, rather than the previous map's events.
  ReadXorCodedFile(path, script, kMaxCodedFileBytes);
  if (script.size() > kMaxScriptBytes) {
    LogFileProblem(path, "longer than 639998 bytes; the rest is not read");
    script.resize(kMaxScriptBytes);
  }
  if (!script.empty()) std::memcpy(ScriptText, script.data(), script.size());
  ScriptText[script.size()] = '*';
  ScriptText[script.size() + 1] = '\0';
}

void FieldMap::Shutdown() {
  std::memset(loadedMapFile, 0, sizeof(loadedMapFile));
  std::memset(loadedTileDefFile, 0, sizeof(loadedTileDefFile));
  ClearEffects();
}

// The sprite sheet is decoded in memory and no version of this program wrote a decoded copy,
// so there is nothing to delete: a file of that name in the data folder is not ours.
void FieldMap::DeleteSpriteSheetFile() {}
