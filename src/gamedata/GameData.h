// All party and world state of the game and the database tables. Every scene reads and
// writes the fields directly; the operations below are the rules that change several fields
// at once. The operations are spread over files by area: GameData.cpp (construction and the
// checked accessors), GameData_Reset.cpp, GameData_Equipment.cpp, GameData_Inventory.cpp,
// GameData_Sorting.cpp, GameData_Load.cpp, GameData_Slots.cpp, GameData_Catalog.cpp,
// GameData_Shop.cpp (buying, selling, repair), GameData_Concoction.cpp (concoction and the
// ESP stock's intake), GameData_Possession.cpp (possession flags, seen flags and JUMP points),
// GameData_FieldRules.cpp (leader, encounters, troop, markers, floor damage) and
// GameData_ItemInfo.cpp (the item information panel).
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

  // Moving items between slots, inventory entries 0-63 and the ESP stock. The results are 0
  // done, 1 refused; a refusal the player must hear of plays sound 4 and shows a notice.
  // Indices outside their ranges change nothing.
  void SwapInventoryEntries(int32_t a, int32_t b);
  void SwapEspStockEntries(int32_t a, int32_t b);
  void SwapEquipmentSlots(int32_t member, int32_t a, int32_t b);
  // Formation change: member records, status bytes and slots; names stay with the character.
  void SwapMembers(int32_t a, int32_t b);
  int32_t EquipFromInventory(int32_t member, int32_t slot, int32_t entry);
  int32_t EquipFromEspStock(int32_t member, int32_t slot, int32_t stockEntry);
  int32_t Unequip(int32_t member, int32_t slot);
  // Empties used-up consumables and firearms (value 0) in the inventory and all 16 slots.
  void RemoveUsedUpItems();
  // Items first, in category and id order, the empty entries behind them.
  void SortInventory();
  // Drops the removed entries (count below 0), then orders by key 1-6; other keys only drop.
  void SortEspStock(int32_t key);
  // Uses left of the ability in the slot with pp points: -1 when it costs no PP, at most 99.
  int32_t UsesLeftByPp(int32_t member, int32_t pp, int32_t slot);
  // ID cards 0-6; other numbers do nothing and are never held.
  void GiveIdCard(int32_t n);
  int32_t HasIdCard(int32_t n);

  // The information panel of item row id over the screen, for one frame.
  void DrawItemInfo(int32_t id);
  // Where the panel finds a category's name: 0-41 in the order 1-4, 51, 52, 101-114, 151,
  // 201-206, 301-315; -1 for a code without one.
  static int32_t CategoryNameIndex(int32_t code);

  // The sixteen load-screen summaries from save\pelto.sav; a missing file leaves them.
  void ReadSlotSummaries();
  // Restores slot n (0-15) from save\dataNN.dat.ico. The whole image is decoded and checked
  // in memory first: a missing, damaged or short one shows its notice and changes nothing in
  // the running game (a missing slot file is left behind empty), 1. A good one resets the
  // game (NewGameReset(0), so a caller that has already reset loses nothing), replaces it with
  // the image brought into range, restarts the play clock and enters the field at JUMP point
  // 32 keeping the loaded map-local flags, 0.
  int32_t LoadSlot(int32_t n);
  // Saving stores nothing: no slot file, summary or counter changes.
  void SaveSlot(int32_t n);
  // The catalog's ids: every item of a category above 0 other than 51 and 52, in name order.
  void BuildCatalog();

  // ---- shop, repair and concoction ----
  // Money is worked out in 64 bits and cash stops at the ends of its range. Item ids outside
  // 1-779 and material numbers outside 0-31 are ignored: nothing changes.
  // Buys one of the item; 0 done, 1 refused (too little cash, no room).
  int32_t BuyItem(int32_t id);
  // What inventory entry 0-63 sells for; 0 for an entry outside 0-63, empty or of an id
  // outside the table.
  int32_t SellPrice(int32_t entry);
  // Sells the entry for SellPrice and empties it; an empty entry or one of an id outside the
  // table is not sold.
  void SellItem(int32_t entry);
  // The repair price of an item with value uses left (above 0; a cheap shield's may be 0),
  // or a code: -10 empty place, -1 an item without durability, -2 a category that is never
  // repaired, -4 nothing to repair. An id outside the table counts as an empty place; an
  // expensive repair stops at the top of the int range.
  static constexpr int32_t kRepairEmpty = -10, kRepairNoDurability = -1,
                           kRepairNeverRepaired = -2, kRepairNothingToDo = -4;
  int32_t RepairCost(int32_t id, int32_t value);
  // Pays the repair and makes the item as good as new. 1 without a word, nothing changed,
  // when the cost is not above 0 or above cash: the repair screen has told the player.
  int32_t RepairInventoryItem(int32_t entry);
  int32_t RepairEquippedItem(int32_t member, int32_t slot);
  // The item the three materials make (in any order), or -1. perform non-zero also makes it,
  // using up one of each material, when the materials are held and there is room for it.
  int32_t Concoct(int32_t a, int32_t b, int32_t c, int32_t perform);
  // One more of an ESP in the stock; 0 added, 1 when the stock has no room.
  int32_t AddToEspStock(int32_t id);

  // ---- possession, catalog and JUMP points ----
  // stepCost and possession flags 10-14 from what the party holds; never clears the flags.
  void UpdatePossessionFlags();
  // Seen flags of everything held, seenCount, flag 28890 and highestCash.
  void UpdateCatalogSeen();
  // JUMP point n (0-32) := the current map, the player's cell and the area name.
  void RegisterJumpPoint(int32_t n);
  void SwapJumpPoints(int32_t a, int32_t b);

  // ---- field rules ----
  // The next present character in character order becomes leader and field ability.
  void NextLeader();
  // A new encounterCountdown from the Gaussian roll; at least 8.
  void RollEncounterCountdown();
  // The enemies of a random battle on the current map into EnemyTroop.
  void RollEnemyTroop();
  // Records a radar point (x, y in cells) unless one of the same map and kind lies near.
  void AddMapMarker(int32_t x, int32_t y, int32_t map, int32_t kind);
  // 1 when the current map's floor damage hurts the party, 0 when the shield stops it;
  // apply non-zero also deals it (the field's wiped-out flag may be set).
  uint8_t ApplyFloorDamage(int32_t apply);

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
  int32_t Refuse(const char* notice);
};

// Sort rank of a target range (ItemRecord int 10) in the ESP stock sort; 99 outside 0-11.
int32_t TargetRangeSortOrder(int32_t range);
// The name order of the game over two names of at most 16 codes: kana order with voicing
// folded, then ○, × and ・ behind every glyph. -1 when a comes first, else 1; never 0, and
// equal names give -1, so it is no strict weak order and std::sort must not use it.
int32_t CompareKanaNames(const GlyphCode* a, const GlyphCode* b);
