// The save image of a slot file: a 766-byte icon prefix, then the dictionary-coded image whose
// regions are read into GameData and EventFlags. Everything here works on bytes in memory, so
// a load never leaves a file behind, and the source is plain ASCII so the fuzz targets (built
// by clang without the game's CP932 text) compile it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gamedata/GameRecords.h"

namespace saveimage {

inline constexpr size_t kPrefixBytes = 766;
inline constexpr int kHeaderInts = 32;
// Header int 24 holding this marks the current format; any other value the older one.
inline constexpr int kFormatInt = 24;
inline constexpr int32_t kCurrentMark = 12801;

inline constexpr int kMembers = 4, kEquipSlots = 16, kInventory = 256, kEspStock = 256,
                     kMaterials = 32, kFruitDeadlines = 128, kCounters = 128, kMarkers = 2048,
                     kJumpPoints = 33, kNameBytes = 32;
inline constexpr int kCurrentFlagWords = 1024, kOlderFlagWords = 160;

inline constexpr size_t kFlagsOffset = 24648;
inline constexpr size_t kCurrentBytes = kFlagsOffset + 4 * kCurrentFlagWords;  // 28,744
inline constexpr size_t kOlderBytes = kFlagsOffset + 4 * kOlderFlagWords;      // 25,288
// Bytes after the flags are ignored; a little room for them, and no more, so a small hostile
// file cannot make the decoder produce megabytes.
inline constexpr uint32_t kMaxPlainBytes = kCurrentBytes + 1024;
// The prefix and the coded image: each code of at most 14 bits stands for at least one byte.
inline constexpr long kMaxSlotFileBytes = 256L << 10;

// The ranges the rest of the game indexes tables with.
inline constexpr int32_t kItems = 780, kCharacters = 4, kSprites = 64, kMaps = 512,
                         kJumpList = 32, kMapSide = 256, kCommandEntries = 12,
                         kCommandLines = 4;
// The counters brought into range, by their numbers in GameData.
inline constexpr int kJumpCountCounter = 4, kCurrentMapCounter = 5, kFieldAbilityCounter = 8,
                     kLeaderSpriteCounter = 9;

// Everything an image holds, in the game's own records.
struct Contents {
  int32_t header[kHeaderInts];
  PartyMember members[kMembers];
  StatusBytes memberStatus[kMembers];
  char memberNames[kMembers][kNameBytes];
  EquipSlot equipment[kMembers][kEquipSlots];
  InventoryEntry inventory[kInventory];
  EspStockEntry espStock[kEspStock];
  MaterialEntry materials[kMaterials];
  int32_t fruitDeadlines[kFruitDeadlines];
  int32_t counters[kCounters];
  MapMarker markers[kMarkers];
  JumpPoint jumpPoints[kJumpPoints];
  uint32_t flagWords[kCurrentFlagWords];
  // 1 for the current format (1,024 flag words), 0 for the older one (160 words).
  int32_t current;
};

// How reading a slot file ended.
enum class ReadResult {
  kGood,
  // The coded image is damaged, cut short or claims more than an image holds.
  kBroken,
};

// Parses a decoded image. kBroken when it is shorter than its format's whole size; out is then
// partly filled and must not be used. Counter, id and text values are taken as stored.
ReadResult ParseImage(const uint8_t* plain, size_t size, Contents& out);

// Skips the prefix of a whole slot file, decodes the rest (at most kMaxPlainBytes) and parses
// it. A file of the prefix or less, a decoder error or a short image is kBroken.
ReadResult ReadSlotFile(const uint8_t* file, size_t size, Contents& out);

// Brings what a save supplies into the ranges the game indexes with: item ids outside the
// table empty their entry, characters 0-3, sprites 0-63, maps 0-511 (an entry naming another
// map is freed), cells 0-255, jumpCount 0-31, FieldAbility 0-3, the command cursor 0-11 with
// its scroll showing it, material entry k holding material k with a count of at least 0, and
// every name and JUMP-point text ends inside its field.
void BringIntoRange(Contents& c);

// True when the image names a map to start at (JUMP point 32 on a map 0-511).
bool HasStartingPoint(const Contents& c);

}  // namespace saveimage
