// All party and world state of the game and the database tables. Every scene reads and
// writes the fields directly; the operations below are the rules that change several fields
// at once. The operations are spread over files by area: GameData.cpp (construction and the
// checked accessors), GameData_Reset.cpp, GameData_Equipment.cpp, GameData_Load.cpp,
// GameData_Slots.cpp and GameData_Catalog.cpp.
#pragma once

#include <cstdint>

#include "frame/TextRenderer.h"
#include "gamedata/DatabaseRecords.h"
#include "gamedata/GameRecords.h"

class GameData {
 public:
  static constexpr int kTroopSize = 8;
  static constexpr int kMembers = 4;
  static constexpr int kEquipSlots = 16;
  static constexpr int kUsedEquipSlots = 11;  // the rules and menus use slots 0-10
  static constexpr int kInventory = 256;
  static constexpr int kUsedInventory = 64;  // the rules use entries 0-63; all 256 are saved
  static constexpr int kEspStock = 256;
  static constexpr int kMaterials = 32;
  static constexpr int kFruitDeadlines = 128;
  static constexpr int kCounters = 128;
  static constexpr int kMarkers = 2048;
  static constexpr int kFreedMarkers = 512;  // a new game frees markers 0-511 only
  static constexpr int kJumpPoints = 33;
  static constexpr int kJumpList = 32;  // 0-31 the list; 32 where a loaded game starts
  static constexpr int kNameBytes = 32;
  static constexpr int kWordBytes = 10;
  static constexpr int kRecipes = 512;
  static constexpr int kItems = 780;
  static constexpr int kMapNames = 512;
  static constexpr int kMapNameBytes = 48;
  static constexpr int kSlots = 16;
  static constexpr int kEnemies = 800;
  static constexpr int kEnemyParties = 512;
  static constexpr int kMaterialIconSlots = 32;
  static constexpr int kMaterialKinds = 20;  // names and icons exist for materials 0-19

  // Item ids with a rule of their own here.
  static constexpr int32_t kRunningItem = 505, kRunningAbility = 321;

  // Counter indices.
  enum Counter : int {
    kCash = 0,
    kIdCards = 1,
    kSteps = 2,
    kFlagWord = 3,
    kJumpCount = 4,
    kCurrentMap = 5,
    kPlaySeconds = 6,
    kSaveCount = 7,
    kFieldAbility = 8,
    kLeaderSprite = 9,
    kEncounterCountdown = 10,
    kEncounterMean = 11,
    kEncounterSpread = 12,
    kEncounterSteps = 13,
    kStepCost = 14,
    kBattleCount = 15,
    kEscapeCount = 16,
    kWipeOutCount = 17,
    kClearCount = 18,
    kHighestCash = 19,
  };
  // Bits of flagWord.
  static constexpr int32_t kJumpRegistrationAllowed = 1, kTeleportForbidden = 2,
                           kRunningAllowed = 4;

  GameData();
  virtual ~GameData();

  // The new-game reset: keep non-zero keeps clearCount and the flags from 28800 up.
  void NewGameReset(int32_t keep);
  // Loads every database table and resets the game. Always 0.
  int32_t LoadDatabase();

  // The item row of id; row 0 for an id outside the table (ids come from saves and scripts).
  const ItemRecord& Item(int32_t id) const;
  // The enemy row of id; row 0 for an id outside the table.
  const EnemyRecord& Enemy(int32_t id) const;

  // Puts the item into the member's first empty slot among 0-10 with the item's uses when
  // acquired, or EquipSlot::kPaidByPp for an ESP or ability; nothing when all are taken.
  void GiveEquipment(int32_t member, int32_t item);
  // Max HP and PP and the effective stats of present members from their base values and
  // equipment; HP and PP lowered to the new maxima; the running bit of flagWord.
  void RecomputeStats();

  // The sixteen load-screen summaries from save\pelto.sav; a missing file leaves them.
  void ReadSlotSummaries();
  // The catalog's ids: every item of a category above 0 other than 51 and 52.
  void BuildCatalog();

  // The counters by name.
  int32_t& cash() { return counters[kCash]; }
  int32_t& idCards() { return counters[kIdCards]; }
  int32_t& steps() { return counters[kSteps]; }
  int32_t& flagWord() { return counters[kFlagWord]; }
  int32_t& jumpCount() { return counters[kJumpCount]; }
  int32_t& currentMap() { return counters[kCurrentMap]; }
  int32_t& playSeconds() { return counters[kPlaySeconds]; }
  int32_t& saveCount() { return counters[kSaveCount]; }
  int32_t& FieldAbility() { return counters[kFieldAbility]; }
  int32_t& leaderSprite() { return counters[kLeaderSprite]; }
  int32_t& encounterCountdown() { return counters[kEncounterCountdown]; }
  int32_t& encounterMean() { return counters[kEncounterMean]; }
  int32_t& encounterSpread() { return counters[kEncounterSpread]; }
  int32_t& encounterSteps() { return counters[kEncounterSteps]; }
  int32_t& stepCost() { return counters[kStepCost]; }
  int32_t& battleCount() { return counters[kBattleCount]; }
  int32_t& escapeCount() { return counters[kEscapeCount]; }
  int32_t& wipeOutCount() { return counters[kWipeOutCount]; }
  int32_t& clearCount() { return counters[kClearCount]; }
  int32_t& highestCash() { return counters[kHighestCash]; }

  int32_t EnemyTroop[kTroopSize] = {};
  PartyMember members[kMembers] = {};
  StatusBytes memberStatus[kMembers] = {};
  EquipSlot equipment[kMembers][kEquipSlots] = {};
  InventoryEntry inventory[kInventory] = {};
  EspStockEntry espStock[kEspStock] = {};
  MaterialEntry materials[kMaterials] = {};
  int32_t fruitDeadlines[kFruitDeadlines] = {};
  int32_t counters[kCounters] = {};
  MapMarker markers[kMarkers] = {};
  JumpPoint jumpPoints[kJumpPoints] = {};
  // Shift-JIS texts. Names and ability words are indexed by character, not by member slot.
  char memberNames[kMembers][kNameBytes] = {};
  char abilityWords[kMembers][kWordBytes] = {};
  char statWords[4][kWordBytes] = {};
  int8_t recipeMaterials[kRecipes][3] = {};
  int32_t recipeResults[kRecipes] = {};
  ItemRecord items[kItems] = {};
  char mapFileNames[kMapNames][kMapNameBytes] = {};
  SlotSummary slotSummaries[kSlots] = {};
  EnemyRecord enemies[kEnemies] = {};
  EnemyParty enemyParties[kEnemyParties] = {};
  int32_t materialIcons[kMaterialIconSlots] = {};
  char materialNames[kMaterialKinds][kNameBytes] = {};
  int32_t catalog[kItems] = {};
  int32_t catalogLength = 0;
  int32_t seenCount = 0;

 private:
  void EmptySlotSummaries();
  void LoadItemTable();
  void LoadMapNameTable();
  void LoadEnemyTable();
  void LoadEnemyParties();
  void LoadRecipeTable();
};
