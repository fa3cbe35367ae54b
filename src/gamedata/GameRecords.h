// The records of the party and world state that GameData holds. Plain fixed-size data: the
// save image reads them field by field, never as whole structs.
#pragma once

#include <cstdint>

#include "frame/TextRenderer.h"

// One party member: 128 ints. Ints without a name carry no rule of the game but are kept,
// because the battle copies all of them in and back out.
struct PartyMember {
  enum Int : int {
    kPresent = 0,
    kCharacter = 1,  // 0-3: selects name, field-ability word and the character rules
    kHp = 2,
    kMaxHp = 3,
    kPp = 4,
    kMaxPp = 5,
    kBaseAttack = 6,  // 6-9 base attack, defence, speed, spirit
    kBaseDefence = 7,
    kBaseSpeed = 8,
    kBaseSpirit = 9,
    kAttack = 10,  // 10-13 effective attack, defence, speed, spirit
    kDefence = 11,
    kSpeed = 12,
    kSpirit = 13,
    kExercise = 14,  // 14-17 growth exercise of the four stats
    kSprite = 18,
    kEspLevel = 19,
    kBaseMaxHp = 22,
    kBaseMaxPp = 23,
    kHpExperience = 24,
    kPpExperience = 25,
    kKills = 26,
    kFirearmExperience = 27,
    kBattleStats = 38,  // 38-41 attack, defence, speed, spirit of the last battle
    kBattleEvasion = 42,
  };
  static constexpr int kInts = 128;
  int32_t ints[kInts];
};
static_assert(sizeof(PartyMember) == 512);

struct StatusBytes {
  enum Byte : int {
    kFainted = 0,
    kSick = 1,
    kParalysed = 2,
    kPoisoned = 3,
    kBlind = 4,
    kCommandCursor = 6,
    kCommandScroll = 7,
  };
  static constexpr int kBytes = 32;
  uint8_t bytes[kBytes];
};

// An item in an equipment slot or an inventory entry; id 0 is empty. The value is the uses
// or durability left, kPaidByPp for an ability paid for in PP, kUnlimited for unlimited use.
struct EquipSlot {
  static constexpr int16_t kPaidByPp = -64, kUnlimited = -32;
  int16_t id;
  int16_t value;
};
static_assert(sizeof(EquipSlot) == 4);
// The inventory holds the same pair, so a slot and an entry can trade places whole.
using InventoryEntry = EquipSlot;

// An ESP that is not equipped. An empty entry is (0, -1); count 0 keeps the entry.
struct EspStockEntry {
  int16_t id;
  int16_t count;
};

// Entry k always holds material number k.
struct MaterialEntry {
  int16_t number;
  int16_t count;
};

// A marked point of the radar: map -1 is a free entry; x and y in units of 4 x 4 cells.
struct MapMarker {
  int16_t map;
  int16_t x;
  int16_t y;
  int16_t kind;
};
static_assert(sizeof(MapMarker) == 8);

// A JUMP point: map -1 is unregistered. The area name is Shift-JIS.
struct JumpPoint {
  static constexpr int kNameBytes = 64;
  int32_t map;
  int16_t x;
  int16_t y;
  char name[kNameBytes];
};
static_assert(sizeof(JumpPoint) == 72);

// What the load screen shows for one save slot; slot id -1 is an empty slot.
struct SlotSummary {
  static constexpr int kPlaceBytes = 64, kNameBytes = 32, kLineCodes = 36, kFaces = 4;
  int16_t slotId;
  int32_t hp;
  int32_t maxHp;
  int32_t pp;
  int32_t maxPp;
  int32_t playSeconds;
  char placeName[kPlaceBytes];
  int16_t faces[kFaces];
  char leaderName[kNameBytes];
  GlyphCode line[kLineCodes];
};
