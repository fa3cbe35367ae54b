// The turn machine: first strike, the order of a round, the start of a turn with its status
// countdowns, the action with its hits, the end of a hit, flight, victory and defeat. Each
// logic state is one small handler; the states that wait for the player have none here.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"
#include "frame/GaussianRandom.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

namespace {

using Record = CombatantRecord;
constexpr int32_t kLastCombatantSlot = BattleScene::kFirstEnemySlot + BattleScene::kEnemySlots - 1;
// Empty entries of the order carry this key.
constexpr int64_t kEmptyKey = -32768;
// An action runs at most this many hits. Hits whose animations end at once all run in one
// frame, so a hit count from the table must not be able to hold a frame for ever.
constexpr int32_t kMaxHits = 255;
// Action rows that earn the extra hit of attribute 43.
constexpr int16_t kExtraHitRows[] = {215, 217, 218, 219, 221, 222, 231};

using rules::SaturateInt32;

bool PresentAndConscious(const Record& c) { return c.Present() && c.Conscious(); }
bool Airborne(const Record& c) { return c.status[Record::kAirborne] != 0; }
bool HasAttribute(const Record& c, int flag) { return c.attributes[flag] != 0; }
bool IsPartySlot(int32_t slot) { return slot >= 0 && slot < BattleScene::kPartySlots; }
bool IsEnemySlot(int32_t slot) {
  return slot >= BattleScene::kFirstEnemySlot && slot <= kLastCombatantSlot;
}

// One past the last enemy slot of the troop; enemyCount is trusted only inside 0-8.
int32_t EnemyEnd(const BattleScene& b) {
  return BattleScene::kFirstEnemySlot + std::clamp<int32_t>(b.enemyCount, 0, BattleScene::kEnemySlots);
}

// The actor's record, or null when actor names no slot.
Record* ActorRecord(BattleScene& b) {
  if (b.actor < 0 || b.actor >= BattleScene::kSlots) return nullptr;
  return &b.combatants[b.actor];
}

const ItemRecord& Row(int16_t row) { return gameData.Item(row); }

int PresentPartyCount(const BattleScene& b) {
  int n = 0;
  for (int s = 0; s < BattleScene::kPartySlots; ++s)
    if (b.combatants[s].Present()) ++n;
  return n;
}

void Say(const Record* who, const char* text) { ComposeBattleMessage(who ? who->name : nullptr, text); }

void GoTo(BattleScene& b, int32_t state) {
  b.state = state;
  b.repeatPass = 1;
}

void FirstStrike(BattleScene& b) {
  const bool kept = b.params[BattleScene::kRetry] != 0 && b.firstStrike != 0;
  if (!kept) {
    b.firstStrike = 0;
    strikePartySize = PresentPartyCount(b);
    int32_t leader = -1;
    // The members draw before the troop is asked whether it can be surprised at all.
    for (int s = 0; s < BattleScene::kPartySlots && leader < 0; ++s) {
      const Record& c = b.combatants[s];
      if (!PresentAndConscious(c)) continue;
      if (HasAttribute(c, Record::kStrikesFirst) || RandomUpTo(99) < 2) leader = s;
    }
    for (int s = BattleScene::kFirstEnemySlot; s < EnemyEnd(b); ++s)
      if (HasAttribute(b.combatants[s], Record::kNeverSurprised)) leader = -1;
    if (leader >= 0) {
      const int64_t lead = b.CombatRating(leader);
      const int64_t rival = b.CombatRating(BattleScene::kFirstEnemySlot);
      const int64_t t = std::clamp<int64_t>((lead - rival) / 2 + 13, 8, 38);
      if (RandomUpTo(100) < t) b.firstStrike = 1;
      strikeLeader = leader;
    }
    if (b.firstStrike == 0) {
      bool enemyStrikesFirst = false;
      for (int s = BattleScene::kFirstEnemySlot; s < EnemyEnd(b); ++s)
        if (HasAttribute(b.combatants[s], Record::kStrikesFirst)) enemyStrikesFirst = true;
      bool partyAlert = false;
      for (int s = 0; s < BattleScene::kPartySlots; ++s) {
        const Record& c = b.combatants[s];
        if (PresentAndConscious(c) && HasAttribute(c, Record::kNeverSurprised)) partyAlert = true;
      }
      if (enemyStrikesFirst && !partyAlert && RandomUpTo(100) < 7) b.firstStrike = -1;
    }
  }
  if (b.firstStrike == 1) {
    Say(&b.Combatant(strikeLeader),
        strikePartySize > 1 ? "たちの＿せんせいこうげき！" : "の＿せんせいこうげき！");
    GoTo(b, kBattleFirstStrikeMessage);
  } else if (b.firstStrike == -1) {
    Say(nullptr, "ふいうちだ！");
    GoTo(b, kBattleFirstStrikeMessage);
  } else {
    Say(nullptr, "");
    GoTo(b, kBattleTurnOrder);
  }
}

void TurnOrder(BattleScene& b) {
  b.BuildTurnOrder();
  b.turnIndex = 0;
  GoTo(b, kBattleNextActor);
}

// Frozen, suffocating, asleep or paralysed: the countdown of the first that applies, and the
// line that tells of it. Null when none applies.
const char* StatusTurn(BattleScene& b, Record& c) {
  int8_t* status = c.status;
  if (status[Record::kFrozen] > 0) {
    if (RandomUpTo(100) < 1) status[Record::kFrozen] = 0;
    // Scripted battles thaw their enemies sooner; the draw is made even after a thaw.
    if (b.scripted != 0 && IsEnemySlot(b.actor) && RandomUpTo(99) < 80)
      status[Record::kFrozen] = 0;
    return status[Record::kFrozen] > 0 ? "は＿こおりついたまま＿うごけない。" : "は＿もとに＿もどった。";
  }
  if (status[Record::kSuffocating] > 0) {
    if (status[Record::kSuffocating] > 1)
      --status[Record::kSuffocating];
    else if (RandomUpTo(100) < 80)
      status[Record::kSuffocating] = 0;
    return status[Record::kSuffocating] > 0 ? "は＿こきゅうが＿できず\nもだえている。"
                                            : "は＿もとに＿もどった。";
  }
  if (status[Record::kAsleep] > 0) {
    --status[Record::kAsleep];
    return status[Record::kAsleep] > 0 ? "は＿ねむっている。" : "は＿めを＿さました。";
  }
  if (status[Record::kParalysed] > 0) {
    if (RandomUpTo(100) < 15) status[Record::kParalysed] = 0;
    return status[Record::kParalysed] > 0 ? "の＿からだは＿うごかない。"
                                          : "の＿からだは\nじゆうを＿とりもどした。";
  }
  return nullptr;
}

void NextActor(BattleScene& b) {
  b.actor = b.turnIndex >= 0 && b.turnIndex < BattleScene::kTurnOrder ? b.turnOrder[b.turnIndex] : -1;
  Record* c = ActorRecord(b);
  if (!c) {
    GoTo(b, kBattleEndOfHit);
    return;
  }
  if (PresentAndConscious(*c) && !Airborne(*c) && HasAttribute(*c, Record::kRegenerates)) {
    const int32_t drawn = RandomUpTo(2);
    const int32_t h = SaturateInt32(int64_t{drawn} + c->values[Record::kMaxHp] / 10 + 1);
    b.SetPendingOutcome(b.actor, h, 1, 0, 0, 0, 0, 0, 0);
    b.ShowPendingNumbers(b.actor);
    b.SetPendingOutcome(b.actor, 0, 0, 0, 0, 0, 0, 0, 0);
    c->values[Record::kHp] = static_cast<int32_t>(
        std::min<int64_t>(int64_t{c->values[Record::kHp]} + h, c->values[Record::kMaxHp]));
  }
  for (Record& other : b.combatants)
    if (other.values[Record::kCounterSource] == b.actor + 1) {
      other.values[Record::kCounterStance] = 0;
      other.values[Record::kCounterSource] = 0;
      other.values[Record::kCounterChance] = 0;
      other.values[Record::kCounterColour] = 0;
    }
  if (PresentAndConscious(*c) && !Airborne(*c)) {
    if (c->status[Record::kEspSealed] > 0) --c->status[Record::kEspSealed];
    if (c->values[Record::kEspReflectTurns] > 0) --c->values[Record::kEspReflectTurns];
  }
  if (PresentAndConscious(*c)) {
    if (const char* text = StatusTurn(b, *c)) {
      Say(c, text);
      b.messageWait = 1;
      GoTo(b, kBattleAfterHit);
      return;
    }
  }
  // A combatant that is gone or unconscious passes its turn straight to the end of the hit.
  if (PresentAndConscious(*c) && c->values[Record::kPresence] == 1) {
    GoTo(b, kBattleCommand);
    inputState.CancelRepeat();
  } else if (PresentAndConscious(*c) && c->values[Record::kPresence] == -1) {
    GoTo(b, kBattleEnemyChoice);
  } else {
    GoTo(b, kBattleEndOfHit);
  }
}

void EnemyChoice(BattleScene& b) {
  if (!IsEnemySlot(b.actor)) {
    GoTo(b, kBattleEndOfHit);
    return;
  }
  b.choiceMode = 0;
  b.ChooseEnemyAction(b.actor);
  b.ResolveTarget(b.ChosenRow(b.actor), 1);
  b.choiceMode = 0;
  GoTo(b, kBattleActionStart);
}

void ActionStart(BattleScene& b) {
  Record* c = ActorRecord(b);
  if (!c) {
    GoTo(b, kBattleEndOfHit);
    return;
  }
  const bool party = IsPartySlot(b.actor);
  if (c->status[Record::kConfused] > 0) {
    --c->status[Record::kConfused];
    const int32_t drawn = RandomUpTo(10);
    if (drawn < (party ? 6 : 9) && c->status[Record::kConfused] >= 2) {
      b.ChooseConfusedAction(b.actor);
      b.ResolveTarget(b.ChosenRow(b.actor), party ? 2 : 3);
    }
  }
  const ItemRecord& row = Row(b.ChosenRow(b.actor));
  c->values[Record::kPp] = SaturateInt32(int64_t{c->values[Record::kPp]} - row.ints[ItemRecord::kPpCost]);
  Record::Command& entry = c->commands[std::clamp<int>(c->status[Record::kCursor], 0, Record::kCommands - 1)];
  // Only a count of uses goes down: the unlimited (-32) and PP-paid (-64) marks stay.
  if (row.ints[ItemRecord::kCategory] <= ItemRecord::kLastInventoryCategory && entry.count > 0)
    --entry.count;
  b.hitsLeft = std::clamp(row.ints[ItemRecord::kHits], 1, kMaxHits);
  b.bonusHitPending = 0;
  const int16_t id = b.ChosenRow(b.actor);
  if (HasAttribute(*c, Record::kExtraHit) &&
      std::find(std::begin(kExtraHitRows), std::end(kExtraHitRows), id) != std::end(kExtraHitRows)) {
    b.bonusHitPending = 1;
    b.hitsLeft += 1;
  }
  if (party) b.ExerciseStep();
  if (Row(b.ChosenRow(b.actor)).ints[ItemRecord::kCharge] > 0) {
    GoTo(b, kBattleCharge);
    b.chargeCounter = 0;
    soundEffectBank.Play(39);
    Say(c, "は＿");
  } else {
    GoTo(b, kBattleOneHit);
  }
}

void Charge(BattleScene& b) {
  b.chargeCounter = b.chargeCounter >= 25 ? 25 : b.chargeCounter + 1;
  if (b.chargeCounter <= 24) return;
  GoTo(b, kBattleOneHit);
}

// The group slot that stands for a whole side.
int32_t GroupSlot(int32_t side) {
  if (side == 1) return BattleScene::kAllParty;
  if (side == -1) return BattleScene::kAllEnemies;
  return BattleScene::kEveryone;
}

// The slot of a single target, or -1 when target and side name no combatant of the side.
int32_t SingleTargetSlot(const BattleScene& b) {
  if (b.side == -1) {
    const int32_t slot = b.target + BattleScene::kFirstEnemySlot;
    return IsEnemySlot(slot) ? slot : -1;
  }
  const int32_t last = b.side == 1 ? BattleScene::kPartySlots - 1 : kLastCombatantSlot;
  return b.target >= 0 && b.target <= last ? b.target : -1;
}

void OneHit(BattleScene& b) {
  b.hitsLeft = SaturateInt32(int64_t{b.hitsLeft} - 1);
  b.PickLotteryTarget();
  const ItemRecord& row = Row(b.ChosenRow(b.actor));
  const int32_t single = b.target >= 0 ? SingleTargetSlot(b) : -1;
  if (b.hitsLeft == 0 && b.bonusHitPending == 1) {
    // On a whole side the flash goes to the side's group slot.
    const int32_t slot = b.target >= 0 ? single : GroupSlot(b.side);
    if (slot >= 0) b.StartSlotEffect(slot, 11, 255, 255, 255);
    soundEffectBank.Play(65);
  } else {
    const int32_t animation = row.ints[ItemRecord::kAnimation];
    const int32_t red = row.ints[ItemRecord::kRed], green = row.ints[ItemRecord::kGreen],
                  blue = row.ints[ItemRecord::kBlue];
    if (b.target >= 0) {
      if (single >= 0) b.StartSlotEffect(single, animation, red, green, blue);
    } else if (row.ints[ItemRecord::kWholeSideAnimation] != 0) {
      b.StartSlotEffect(GroupSlot(b.side), animation, red, green, blue);
    } else {
      const int32_t first = b.side == -1 ? BattleScene::kFirstEnemySlot : 0;
      const int32_t end = b.side == 1 ? BattleScene::kPartySlots : EnemyEnd(b);
      for (int32_t s = first; s < end; ++s)
        if (b.combatants[s].Present()) b.StartSlotEffect(s, animation, red, green, blue);
    }
    soundEffectBank.Play(row.ints[ItemRecord::kSound]);
  }
  b.AnnounceAction();
  GoTo(b, kBattleImpact);
}

void Impact(BattleScene& b) {
  if (b.AnySlotEffectActive()) return;
  b.repeatPass = 1;
  b.ApplyOutcomes();
  b.state = kBattleAfterHit;
  if (b.hitsLeft <= 0) b.pause = 7;
}

void AfterHit(BattleScene& b) {
  if (b.hitsLeft >= 1 && b.messageWait == 0) GoTo(b, kBattleEndOfHit);
}

// Poison and sickness at the end of the actor's turn.
void AilmentDamage(BattleScene& b, Record& c) {
  if (!PresentAndConscious(c) || Airborne(c)) return;
  if (c.status[Record::kSick] == 0 && c.status[Record::kPoisoned] == 0) return;
  const int32_t drawn = RandomUpTo(2);
  const int32_t d = SaturateInt32(int64_t{drawn} + c.values[Record::kMaxHp] / 6 + 1);
  b.SetPendingOutcome(b.actor, d, 0, 0, 0, 0, 0, 0, 0);
  b.ShowPendingNumbers(b.actor);
  b.SetPendingOutcome(b.actor, 0, 0, 0, 0, 0, 0, 0, 0);
  c.values[Record::kHp] = SaturateInt32(int64_t{c.values[Record::kHp]} - d);
  if (c.values[Record::kHp] <= 0) {
    c.values[Record::kHp] = 0;
    c.status[Record::kUnconscious] = 1;
    if (IsEnemySlot(b.actor)) b.DefeatEnemy(b.actor, 1);
  }
}

void StatDrift(BattleScene& b, Record& c) {
  for (int i = 0; i < 4; ++i) {
    int32_t& current = c.values[Record::kCurrentStats + i];
    int32_t step = StatDriftStep(current, c.values[Record::kEffectiveStats + i]);
    // Party members fall back toward their own stats at half the pace.
    if (IsPartySlot(b.actor) && step < -1) step /= 2;
    current = SaturateInt32(int64_t{current} + step);
  }
  int32_t& evasion = c.values[Record::kEvasion];
  evasion = SaturateInt32(int64_t{evasion} +
                     StatDriftStep(evasion, c.values[Record::kEffectiveStats + 2]));
}

void EndOfHit(BattleScene& b) {
  if (b.hitsLeft > 0) {
    GoTo(b, kBattleOneHit);
    return;
  }
  Record* c = ActorRecord(b);
  if (c && !b.fled) AilmentDamage(b, *c);
  if (c) StatDrift(b, *c);
  if (b.fled) {
    Say(c, PresentPartyCount(b) == 1 ? "は_にげだした。" : "たちは_にげだした。");
    GoTo(b, kBattleVictory);
    return;
  }
  b.turnIndex = b.turnIndex >= 0 && b.turnIndex < BattleScene::kTurnOrder ? b.turnIndex + 1
                                                                            : BattleScene::kTurnOrder;
  const int32_t next = b.turnIndex < BattleScene::kTurnOrder ? b.turnOrder[b.turnIndex] : -1;
  GoTo(b, next >= 0 ? kBattleNextActor : kBattleTurnOrder);

  bool enemyLeft = false;
  for (int s = BattleScene::kFirstEnemySlot; s < EnemyEnd(b); ++s)
    if (b.combatants[s].Present()) enemyLeft = true;
  if (!enemyLeft) {
    GoTo(b, kBattleVictory);
    textRenderer.ClearCompose();
    textRenderer.AppendText("てきを_ぜんめつさせた。\nてきの_からだから_");
    textRenderer.AppendNumber(b.foundMoney);
    textRenderer.AppendText("R_みつけた。");
    textRenderer.CopyComposed(b.message, BattleScene::kMessageBytes);
    textRenderer.ClearCompose();
    musicManager.PlaySong(-1);
    soundEffectBank.Play(24);
  }

  bool partyStands = false;
  int32_t named = -1;
  for (int s = 0; s < BattleScene::kPartySlots; ++s) {
    const Record& member = b.combatants[s];
    if (PresentAndConscious(member)) partyStands = true;
    if (named < 0 && member.Present()) named = s;
  }
  if (!partyStands) {
    Say(&b.Combatant(named < 0 ? 0 : named), "たちは_ぜんめつした。");
    GoTo(b, kBattleWipedOut);
    gameData.wipeOutCount() = SaturateInt32(int64_t{gameData.wipeOutCount()} + 1);
  }
}

void Growth(BattleScene& b) { b.GrowthAndLoot(); }

void Return(BattleScene& b) {
  // Back to the appearance state without a repeated pass: the scene is over.
  b.state = kBattleAppearance;
  SceneId = kSceneField;
  b.WriteBackResults();
}

struct StateHandler {
  int32_t state;
  void (*run)(BattleScene&);
};
constexpr StateHandler kHandlers[] = {
    {kBattleFirstStrike, FirstStrike}, {kBattleTurnOrder, TurnOrder},
    {kBattleNextActor, NextActor},     {kBattleEnemyChoice, EnemyChoice},
    {kBattleActionStart, ActionStart}, {kBattleCharge, Charge},
    {kBattleOneHit, OneHit},           {kBattleImpact, Impact},
    {kBattleAfterHit, AfterHit},       {kBattleEndOfHit, EndOfHit},
    {kBattleGrowth, Growth},           {kBattleReturn, Return},
};

// The key of one combatant in the order: its speed blurred by a normal deviate that grows
// with the speed. Kept in the 32-bit range, and never below the key of an empty entry, so that
// every present combatant keeps its place in the round however slow it has become.
int64_t OrderKey(int32_t speed, double g) {
  const double s = speed;
  double key = s + g * (0.09 * s + 3.0);
  if (!(key == key)) key = 0.0;
  key = std::clamp(key, static_cast<double>(kEmptyKey),
                   static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int64_t>(key);
}

}  // namespace

void BattleScene::RunTurn() {
  if (pause >= 1) {
    --pause;
    return;
  }
  for (const StateHandler& h : kHandlers)
    if (h.state == state) {
      h.run(*this);
      return;
    }
}

void BattleScene::BuildTurnOrder() {
  struct Entry {
    int64_t key;
    int32_t slot;
  };
  Entry entries[kTurnOrder];
  std::fill(std::begin(entries), std::end(entries), Entry{kEmptyKey, -1});
  int32_t first = 0, last = kLastCombatantSlot;
  if (round == 0 && firstStrike == 1) last = kPartySlots - 1;
  if (round == 0 && firstStrike == -1) first = kFirstEnemySlot;
  int filled = 0;
  for (int32_t slot = first; slot <= last; ++slot) {
    const CombatantRecord& c = combatants[slot];
    if (!c.Present()) continue;
    const double g = GaussianRandom();
    int64_t key = OrderKey(c.values[CombatantRecord::kCurrentStats + 2], g);
    if (IsPartySlot(slot)) key += RandomUpTo(5);
    if (round == 0 && HasAttribute(c, CombatantRecord::kActsFirst)) key += 999999;
    entries[filled++] = {key, slot};
  }
  // Selection with the first of equal keys winning: not stable, and the order of equal keys
  // that it gives is part of the game.
  for (int i = 0; i < kTurnOrder - 1; ++i) {
    int best = i;
    for (int j = i + 1; j < kTurnOrder; ++j)
      if (entries[j].key > entries[best].key) best = j;
    std::swap(entries[i], entries[best]);
  }
  for (int i = 0; i < kTurnOrder; ++i) turnOrder[i] = entries[i].slot;
  if (round < std::numeric_limits<int32_t>::max()) ++round;
}
