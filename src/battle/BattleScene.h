// The battle scene: up to four party members against up to eight enemies, turn by turn.
// One global object runs scene 2. Every combatant and every target group is a slot 0-14:
// 0-3 the party members in member order, 4-11 the enemies of the troop, 12 all enemies,
// 13 all party members, 14 everyone. The operations are spread over files by area:
// BattleScene.cpp (start, layout, frame, end), BattleScene_Turn.cpp (the turn machine),
// BattleScene_Input.cpp (commands, targets, enemy choice, continue prompt),
// BattleScene_Draw.cpp (the screen) and the files named at the operations below.
#pragma once

#include <cstdint>

#include "battle/EffectCatalog.h"
#include "frame/TextRenderer.h"

// The per-battle copy of one slot's combatant.
struct CombatantRecord {
  // Values 0-127 copy the member's PartyMember ints; 128-255 are counters of this battle.
  enum Value : int {
    kPresence = 0,  // 1 party member present, -1 enemy present, 0 absent or gone
    kId = 1,        // character index (party) or enemy id
    kHp = 2,
    kMaxHp = 3,
    kPp = 4,
    kMaxPp = 5,
    kBaseStats = 6,       // 6-9 base attack, defence, speed, spirit
    kEffectiveStats = 10,  // 10-13 base plus equipment
    kExercise = 14,        // 14-17 growth exercise of the four stats
    kLevel = 19,           // ESP level (party), enemy level; never written back
    kBaseMaxHp = 22,
    kBaseMaxPp = 23,
    kHpExperience = 24,
    kPpExperience = 25,
    kKills = 26,
    kFirearmExperience = 27,
    kCurrentStats = 38,  // 38-41 raised and lowered in battle, drifting back each turn
    kEvasion = 42,
    kDamageTaken = 128,  // since the combatant's last action
    kExercised = 129,    // 129-132 the four stats exercised this battle
    kEspUses = 133,
    kGrew = 134,  // 134-137 the four stats grew at victory
    kHpGained = 138,
    kPpGained = 139,
    kCounterStance = 140,
    kEspReflectTurns = 141,
    kCounterSource = 142,  // slot + 1 of the combatant that set the stance up
    kCounterChance = 143,
    kCounterColour = 144,
    kTheftTotal = 145,
  };
  enum Status : int {
    kUnconscious = 0,
    kSick = 1,
    kParalysed = 2,
    kPoisoned = 3,
    kBlind = 4,
    kCursor = 6,  // command entry 0-11 chosen
    kScroll = 7,  // first entry of the four lines shown
    kAirborne = 9,
    kShield = 10,
    kAsleep = 11,
    kConfused = 12,
    kSuffocating = 13,
    kFrozen = 14,
    kCrimson = 19,
    kEspSealed = 21,
  };
  // Attribute flags with a rule of the turn machine.
  enum Attribute : int {
    kStrikesFirst = 31,
    kNeverSurprised = 32,
    kActsFirst = 33,
    kRegenerates = 36,
    kExtraHit = 43,
  };
  static constexpr int kValues = 256, kStatusBytes = 128, kCommands = 16, kAttributes = 128,
                       kNameBytes = 24;
  // The fixed command every combatant has as entry 11.
  static constexpr int kFixedEntry = 11;
  static constexpr int16_t kFixedCommand = 90;

  struct Command {
    int16_t id;
    int16_t count;  // uses left; EquipSlot's -32 unlimited and -64 paid in PP
  };

  int32_t slot;
  int32_t values[kValues];
  int8_t status[kStatusBytes];
  Command commands[kCommands];
  uint8_t attributes[kAttributes];
  GlyphCode name[kNameBytes];

  bool Present() const { return values[kPresence] != 0; }
  bool Conscious() const { return status[kUnconscious] == 0; }
};

// The outcome of the current hit for one slot, applied when the animations end.
struct PendingOutcome {
  int32_t noNumber;
  int32_t amount;
  int32_t heal;
  int32_t kill;
  int32_t miss;
  int32_t statusCode;
  int32_t parameter;
  int32_t pp;
};

// A star of the star-field backdrop.
struct StarParticle {
  double x;
  double speed;
  int32_t y;
  int32_t drawnX;
  int32_t blink;
  void Respawn(int32_t initial);
  void Update();
};

// Shake and flash of one slot.
struct SlotShake {
  int32_t offsetX;
  int32_t offsetY;
  int32_t timer;
  int32_t type;
};

// A floating number.
struct NumberPopup {
  int32_t active;
  int32_t amount;
  int32_t heal;
  int32_t kill;
  int32_t miss;
  int32_t x;
  int32_t digitCount;
  int32_t digits[10];
  double y;
  double floorY;
  double speed;
  int32_t age;
};

// The effect animations of the 15 slots, field by field over the slots.
struct SlotAnimations {
  static constexpr int kSeeds = 30;
  int32_t number[15];
  int32_t red[15];
  int32_t green[15];
  int32_t blue[15];
  int32_t frame[15];
  int32_t active[15];
  int32_t seeds[15][kSeeds];
};

// The turn machine's states.
enum BattleState : int32_t {
  kBattleAppearance = 0,
  kBattleCommand = 1,
  kBattleTarget = 2,
  kBattleImpact = 3,
  kBattleAfterHit = 4,
  kBattleVictory = 5,  // the victory or flight message
  kBattleTurnOrder = 6,
  kBattleNextActor = 7,
  kBattleEnemyChoice = 8,
  kBattleActionStart = 9,
  kBattleOneHit = 10,
  kBattleEndOfHit = 11,
  kBattleWipedOut = 12,
  kBattleContinuePrompt = 13,
  kBattleGrowth = 20,
  kBattleReport = 21,
  kBattleReturn = 22,
  kBattleCharge = 30,
  kBattleFirstStrike = 40,
  kBattleFirstStrikeMessage = 41,
};

class BattleScene {
 public:
  static constexpr int kGivenList = 8;
  static constexpr int kParams = 16;
  static constexpr int kSlots = 15;
  static constexpr int kPartySlots = 4;
  static constexpr int kFirstEnemySlot = 4;
  static constexpr int kEnemySlots = 8;
  static constexpr int kAllEnemies = 12, kAllParty = 13, kEveryone = 14;
  static constexpr int kTurnOrder = 24;
  static constexpr int kMessageBytes = 552;  // 551 codes and the end mark
  static constexpr int kDropListSize = 512;
  // Indices of params.
  enum Param : int {
    kSong = 0,
    kSongAfter = 1,
    kOpeningStyle = 3,
    kEncounterSound = 4,
    kRetry = 5,
    kLossEndsGame = 6,
  };

  BattleScene();
  virtual ~BattleScene();

  // Start, layout, frame and end.
  void LoadImages();
  // Sets up a battle against the given enemies (scripted non-zero), or against a troop rolled
  // from the current map's row (scripted 0). The caller sets the scene to 2.
  void StartBattle(const int32_t enemyList[kGivenList], int32_t scripted,
                   const int32_t parameters[kParams]);
  void LayoutCombatants();
  void Frame();
  void WriteBackResults();
  // The field song resumed when the battle had none of its own, else the song it names.
  void PlayMusicAfterBattle();
  int32_t PickLotteryTarget();
  void BuildAttributeFlags(int32_t slot);

  // The turn machine.
  void RunTurn();
  void BuildTurnOrder();

  // Commands, targets, enemy choice and the continue prompt.
  void HandleInput();
  void DrawCursor();
  void ResolveTarget(int16_t row, int32_t mode);
  void ChooseEnemyAction(int32_t slot);
  void ChooseConfusedAction(int32_t slot);

  // The screen (BattleScene_Draw.cpp).
  void Draw();
  void RequestShake(int32_t target, int32_t type, int32_t duration);
  void UpdateShakeOffsets();
  void DrawPartyPanels();
  void DrawEnemies();
  void DrawHpGauges();
  void DrawClippedBox(int x1, int y1, int x2, int y2, uint32_t colour, int fill);
  // The panels' pulse, 0..70: one for the program, kept from battle to battle.
  static int32_t panelPulse;

  // Growth, rewards and drops (BattleScene_Rewards.cpp).
  void BuildDropLists();
  void ExerciseStep();   // state 9, a party actor's exercise
  void GrowthAndLoot();  // state 20; ends in state 21 or 22
  void DefeatEnemy(int32_t slot, int32_t loud);
  void AddFoundItem(int32_t row);
  int32_t KillMilestoneReward();
  int32_t RollItemDrop(int32_t value, int32_t boss);

  // The outcome of a hit: power, hit, defence, elements, statuses and the special actions
  // (BattleScene_Outcome.cpp, BattleScene_Effects.cpp; the formulas BattleScene_Formulas.cpp).
  int32_t CombatRating(int32_t n);
  void SetPendingOutcome(int32_t slot, int32_t amount, int32_t heal, int32_t miss, int32_t kill,
                         int32_t pp, int32_t noNumber, int32_t statusCode, int32_t parameter);
  int32_t ComputeTargetOutcome(int32_t target);

  // Announcing and applying (BattleScene_Announce.cpp).
  void AnnounceAction();
  void ApplyOutcomes();

  // Slot animations and particles (BattleScene_Animations.cpp), numbers
  // (BattleScene_Numbers.cpp).
  void StartSlotEffect(int32_t slot, int32_t number, int32_t red, int32_t green, int32_t blue);
  bool AnySlotEffectActive() const;
  void DrawSlotEffects();
  void ShowPendingNumbers(int32_t target);
  void SpawnNumberPopup(int32_t slot, int32_t amount, int32_t heal, int32_t miss, int32_t kill);
  void UpdateNumberPopups();

  // The record of a slot; slots outside 0-14 give slot 0's, so a bad index reads a real
  // record.
  CombatantRecord& Combatant(int32_t slot);
  // The item row of the combatant's chosen command (status byte 6, kept inside 0-15).
  int16_t ChosenRow(int32_t slot);

  StarParticle stars[128] = {};
  int starImages[2] = {};
  int32_t dropList1[kDropListSize][2] = {};
  int32_t dropList2[kDropListSize][2] = {};
  int32_t dropCount1 = 0, dropCount2 = 0;
  int32_t bonusHitPending = 0;
  uint8_t showGauges = 0;
  int gaugeImages[40] = {};
  int32_t reflectMark[kSlots] = {};
  int32_t round = 0;
  int32_t firstStrike = 0;
  int32_t messageWait = 0;
  uint8_t fled = 0;
  uint8_t panelsHidden = 0;
  int32_t inputCooldown = 0;
  int32_t givenList[kGivenList] = {};
  int32_t scripted = 0;
  int32_t params[kParams] = {};
  int32_t money = 0;
  int32_t enemyCount = 0;
  int32_t enemyX[kEnemySlots] = {}, enemyY[kEnemySlots] = {};
  int32_t enemyImage[kEnemySlots] = {}, enemyVariant[kEnemySlots] = {};
  int32_t deathFade[kEnemySlots] = {};
  int32_t panelX[kPartySlots] = {}, panelY[kPartySlots] = {};
  int32_t slotCentreX[kSlots] = {}, slotCentreY[kSlots] = {};
  int32_t turnIndex = 0;
  int32_t turnOrder[kTurnOrder] = {};
  int32_t actor = 0;
  int32_t lotteryTarget = 0;
  int letterImages[40] = {};
  int portraitImages[25] = {};
  uint8_t repeatPass = 0;
  int32_t target = 0;
  int32_t side = 0;
  int32_t choiceMode = 0;
  int32_t chargeCounter = 0;
  int32_t pause = 0;
  uint8_t grew = 0;
  SlotShake slotShakes[kSlots] = {};
  int32_t state = 0;
  int32_t hitsLeft = 0;
  int32_t foundMoney = 0;
  int32_t foundItems[12] = {};
  GlyphCode message[kMessageBytes] = {};
  int32_t suppressDeathLine = 0;
  int32_t specialMessageCode = 0;
  CombatantRecord combatants[kSlots] = {};
  NumberPopup popups[32] = {};
  PendingOutcome pending[kSlots] = {};
  EffectCatalog effectCatalog;
  SlotAnimations slotAnimations = {};

  // Battles started since the program began, for the headless runner's report.
  int64_t battlesStarted = 0;
};

// Module state of the battle that outlives a battle: a retry announces a kept first strike
// with the leader and the party size of the first attempt.
extern int32_t strikeLeader;
extern int32_t strikePartySize;
// The state seen by the previous input step.
extern int32_t lastInputState;
// Flipped by every pass over the floating numbers: set, they are drawn from popup 0 up,
// else from 31 down, so overlapping numbers take turns on top.
extern uint8_t popupOrderUpward;

// The signed step that moves a stat toward its goal this turn.
int32_t StatDriftStep(int32_t current, int32_t goal);
// The chance in percent, 5-98, that an attack value hits against an evasion.
int32_t HitChance(int32_t attack, int32_t evasion);
// The spread of a drop value: (sqrt(12v + 1) - 1) / 4 above 0, else 0.
double DropValueSpread(int32_t v);

// Builds a battle message in the compose buffer: a record's name (may be null; at most its 24
// bytes are read), then the Shift-JIS text, copied into the scene's message.
void ComposeBattleMessage(const GlyphCode* name, const char* text);
