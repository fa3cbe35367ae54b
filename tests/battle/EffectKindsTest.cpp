// The rules of effect kinds and action ids inside a target's outcome: status chances and their
// clamps, instant kills, erasure, banishment, stances, stat changes, recovery, theft, escape,
// shared pain, the lottery and the id rules before and after defence.
//
// Each case seeds both generators and clears the Gaussian spare; draws are queued only where a
// case sits on a boundary. The exact list of draws is checked with the stored outcome. Every
// expected value is worked out from the rules, with the generator's draws for the seed noted
// beside the case.
//
// The standard scene: the party actor in slot 0 (current stats 10, HP 50) uses action 600
// (category 0, power 0, multiplier 0) on the enemy in slot 4 (enemy id 1 of kind 2, current
// stats 10, HP 50). Effective stats are 0 everywhere, so every rating is 0 (party:
// S = 2 × 50 / 9 = 11; enemy: S = 50; both below 76.16) and Δ = 0 unless a case rates
// someone. Against this target a hit needs RandomUpTo(99) ≤ 98, defence is 5 × 10 = 50, and
// the spread of a blow with power draws RandomUpTo(10).
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "sound/SoundEffectBank.h"

namespace {

using R = CombatantRecord;
using Draws = std::vector<std::string>;

constexpr int kAction = 600;
constexpr int kGauss = INT_MIN;  // stands for a Gaussian draw in a list of bounds
constexpr int kEffectSeeds = 30;  // draws of RandomUpTo(99) when a slot effect starts

// "U n" for each bound; kGauss gives "G"; an effect start is written out as its 30 draws.
Draws U(std::initializer_list<int> bounds) {
  Draws d;
  for (int b : bounds) d.push_back(b == kGauss ? "G" : "U " + std::to_string(b));
  return d;
}
Draws Then(Draws a, const Draws& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Draws EffectStart() { return Draws(kEffectSeeds, "U 99"); }

// A present, conscious combatant with current stats 10, effective stats 0 (rating 0 at low
// HP), no commands but the fixed one; enemies get an enemy id.
CombatantRecord& Fighter(int slot, int32_t hp = 50, int32_t enemyId = 1) {
  CombatantRecord& c = battleScene.combatants[slot];
  c = CombatantRecord{};
  c.slot = slot;
  c.values[R::kPresence] = slot < BattleScene::kFirstEnemySlot ? 1 : -1;
  if (slot >= BattleScene::kFirstEnemySlot) c.values[R::kId] = enemyId;
  c.values[R::kHp] = c.values[R::kMaxHp] = hp;
  for (int i = 0; i < 5; ++i) c.values[R::kCurrentStats + i] = 10;
  c.commands[R::kFixedEntry] = {R::kFixedCommand, -64};
  return c;
}

// The combatant uses the action in command entry 0 with the given count.
void Uses(int slot, int id, int16_t count = 5) {
  CombatantRecord& c = battleScene.combatants[slot];
  c.commands[0] = {static_cast<int16_t>(id), count};
  c.status[R::kCursor] = 0;
  battleScene.actor = slot;
}

void Item(int id, std::initializer_list<std::pair<int, int32_t>> ints) {
  ItemRecord& r = gameData.items[id];
  for (const auto& [index, value] : ints) r.ints[index] = value;
}
void Action(std::initializer_list<std::pair<int, int32_t>> ints) { Item(kAction, ints); }
void EnemyKind(int id, int32_t kind) { gameData.enemies[id].ints[EnemyRecord::kKind] = kind; }

// Effective attack of a slot: the rating sum S is 9 × attack plus the HP term.
void Rate(int slot, int32_t attack) {
  battleScene.combatants[slot].values[R::kEffectiveStats] = attack;
}

// Whether a pinned effect sounds (the fixture's own test is not reachable from the tables).
bool Sounding(int effect) {
  for (int i = 0; i < soundEffectBank.slotCount; ++i)
    if (soundEffectBank.slotEffect[i] == effect)
      return IsSoundHandlePlaying(soundEffectBank.slotHandle[i]) == 1;
  return false;
}

CombatantRecord& Actor() { return battleScene.combatants[battleScene.actor]; }
CombatantRecord& Slot(int s) { return battleScene.combatants[s]; }

void Standard() {
  Fighter(0);
  Fighter(4);
  EnemyKind(1, 2);
  battleScene.enemyCount = 1;
  battleScene.target = 0;
  battleScene.side = -1;
  battleScene.round = 1;
  battleScene.scripted = 0;
  battleScene.lotteryTarget = 4;
  Uses(0, kAction);
}


// {noNumber, amount, heal, kill, miss, statusCode, parameter, pp}, the record's own order.
void ExpectOutcome(const PendingOutcome& got, const PendingOutcome& want) {
  EXPECT_EQ(got.noNumber, want.noNumber) << "noNumber";
  EXPECT_EQ(got.amount, want.amount) << "amount";
  EXPECT_EQ(got.heal, want.heal) << "heal";
  EXPECT_EQ(got.kill, want.kill) << "kill";
  EXPECT_EQ(got.miss, want.miss) << "miss";
  EXPECT_EQ(got.statusCode, want.statusCode) << "statusCode";
  EXPECT_EQ(got.parameter, want.parameter) << "parameter";
  EXPECT_EQ(got.pp, want.pp) << "pp";
}

struct Case {
  const char* name;
  int id;  // the action used (its row gets the effect kind)
  int kind;
  uint32_t seed;
  void (*setup)();
  Draws draws;
  PendingOutcome want;
  int32_t code = 0;      // specialMessageCode
  int32_t suppress = 0;  // suppressDeathLine
  int target = 4;
  void (*check)() = nullptr;
};

class EffectKindsTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    PinLongSounds({52, 70});
  }

  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    Fresh();
    StopEffect(52);
    StopEffect(70);
    Standard();
    Uses(0, c.id);
    Item(c.id, {{ItemRecord::kEffectKind, c.kind}});
    if (c.setup) c.setup();
    SeedDraws(c.seed);
    const int32_t returned = battleScene.ComputeTargetOutcome(c.target);
    const PendingOutcome got = battleScene.pending[c.target];
    EXPECT_EQ(kit::RandomDrawLog(), c.draws);
    ExpectOutcome(got, c.want);
    EXPECT_EQ(returned, got.amount);
    EXPECT_EQ(battleScene.specialMessageCode, c.code);
    EXPECT_EQ(battleScene.suppressDeathLine, c.suppress);
    if (c.check) c.check();
  }
};

// Draws of the seeds used (RandomUpTo(n) = r × (n + 1) / 2^32 of the generator's outputs r):
//   seed 1: 0.4170 0.9972 0.7203 0.9326 ...  seed 2: 0.4360 0.1851 0.0259 0.9315 ...
//   seed 3: 0.5508 0.0707 0.7081 0.8399 ...  seed 4: 0.9670 0.9006 0.5472 0.1727 0.9727 ...
//   seed 5: 0.2220 0.0552 0.8707 ...         seed 7: 0.0763 ...
//   seed 16: 0.2233 0.3267 0.5232 0.0557 0.5507 ...   seed 21: U 100 = 4, U 3 = 3
//   seed 319: 0.9984 ...
const Case kKindCases[] = {
    // 1: defence at 3 × 10. Seed 2: spread 4, hit 18: 104 - 30.
    {"1 heavy defence", kAction, 1, 2, [] { Action({{ItemRecord::kPower, 100}}); }, U({10, 99}),
     {0, 74, 0, 0, 0, 0, 0, 0}},
    // Seed 1: spread 4, hit test 99 > 98: a miss.
    {"1 heavy defence, missed", kAction, 1, 1, [] { Action({{ItemRecord::kPower, 100}}); },
     U({10, 99}), {0, 0, 0, 0, 1, 0, 0, 0}},
    // 2: no spread and no defence. Seed 1: hit 41.
    {"2 piercing", kAction, 2, 1, [] { Action({{ItemRecord::kPower, 100}}); }, U({99}),
     {0, 100, 0, 0, 0, 0, 0, 0}},
    {"2 piercing, missed", kAction, 2, 319, [] { Action({{ItemRecord::kPower, 100}}); }, U({99}),
     {0, 0, 0, 0, 1, 0, 0, 0}},
    // 3: the amount goes to PP. Seed 2: 104 - 50.
    {"3 PP attack", kAction, 3, 2, [] { Action({{ItemRecord::kPower, 100}}); }, U({10, 99}),
     {0, 54, 0, 0, 0, 0, 0, 1}},
    {"3 PP attack, missed", kAction, 3, 1, [] { Action({{ItemRecord::kPower, 100}}); },
     U({10, 99}), {0, 0, 0, 0, 1, 0, 0, 1}},
    // 4 with multiplier 10: v = (10 + j + 5s - 3) × 10 - 5 × 10. Seed 1: 4 ≤ 8 so s = 0, j = 5,
    // jackpot draw 46: v = 70 ≥ 50. The kill leaves status 0, so the hit test draws (93).
    {"4 instant kill", kAction, 4, 1, [] { Action({{ItemRecord::kMultiplier, 10}}); },
     U({10, 5, 64, 99}), {1, 0, 0, 1, 0, 0, 0, 0}, 1, 1},
    // Seed 16: 2, j = 1, 34: v = 30 < 50 but 2v = 60 ≥ 50, and RandomUpTo(99) = 5 < 30.
    {"4 instant kill at half", kAction, 4, 16, [] { Action({{ItemRecord::kMultiplier, 10}}); },
     U({10, 5, 64, 99, 99}), {1, 0, 0, 1, 0, 0, 0, 0}, 1, 1},
    // Seed 3: 6, j = 0, 46: v = 20, 2v = 40 < 50: failed without a further draw; status 19 skips
    // the hit test.
    {"4 instant kill fails", kAction, 4, 3, [] { Action({{ItemRecord::kMultiplier, 10}}); },
     U({10, 5, 64}), {1, 0, 0, 0, 0, 19, -999, 0}},
    // 5: chance 15 + 10. Seed 5: 22 < 25.
    {"5 paralysis", kAction, 5, 5, nullptr, U({100}), {0, 0, 0, 0, 0, 2, 0, 0}},
    // Seed 2: 44 ≥ 25, then the hit test (18).
    {"5 paralysis fails", kAction, 5, 2, nullptr, U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    // 6: H = 50 + 10. Seed 1: 42 < 60.
    {"6 paralysis by rating", kAction, 6, 1, nullptr, U({100}), {1, 0, 0, 0, 0, 2, 0, 0}},
    // Seed 4: 97 ≥ 60: a miss; status 0, so the hit test still draws (90).
    {"6 paralysis by rating fails", kAction, 6, 4, nullptr, U({100, 99}),
     {0, 0, 0, 0, 1, 0, 0, 0}},
    // 7: seed 21: 4 < 25, RandomUpTo(3) = 3: 3 + 2 turns.
    {"7 confusion", kAction, 7, 21, nullptr, U({100, 3}), {0, 0, 0, 0, 0, 12, 5, 0}},
    {"7 confusion fails", kAction, 7, 2, nullptr, U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    // 8: H = 50 + 10; n = 0 / 8 = 0. Seed 1: 42 < 60, RandomUpTo(0) = 0, RandomUpTo(1) = 1.
    {"8 confusion by rating", kAction, 8, 1, nullptr, U({100, 0, 1}), {1, 0, 0, 0, 0, 12, 4, 0}},
    {"8 confusion by rating fails", kAction, 8, 4, nullptr, U({100, 99}),
     {0, 0, 0, 0, 1, 0, 0, 0}},
    {"9 poison", kAction, 9, 5, nullptr, U({100}), {0, 0, 0, 0, 0, 3, 0, 0}},
    {"9 poison fails", kAction, 9, 2, nullptr, U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    // 10: H = 70 + 10. Seed 1: 42; seed 4: 97.
    {"10 poison by rating", kAction, 10, 1, nullptr, U({100}), {0, 0, 0, 0, 0, 3, 0, 0}},
    {"10 poison by rating fails", kAction, 10, 4, nullptr, U({100, 99}),
     {0, 0, 0, 0, 1, 0, 0, 0}},
    {"11 jump", kAction, 11, 1, nullptr, {}, {0, 0, 0, 0, 0, 9, 0, 0}},
    // Already airborne: a miss with its line; the actor lands at the end of the hit.
    {"11 jump while airborne", kAction, 11, 1, [] { Actor().status[R::kAirborne] = 1; },
     U({99}), {0, 0, 0, 0, 1, 0, 0, 0}, 5021, 0, 4,
     [] { EXPECT_EQ(Actor().status[R::kAirborne], 0); }},
    {"12 shield", kAction, 12, 1, nullptr, {}, {1, 0, 0, 0, 0, 10, 0, 0}, 5030},
    {"12 shield by an unconscious actor", kAction, 12, 1,
     [] { Actor().status[R::kUnconscious] = 1; }, U({99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    // 13: H = 90 + 0 - 0, no bonus. Seed 1: 42 < 90; seed 4: 97.
    {"13 mind read", kAction, 13, 1, nullptr, U({100}), {1, 0, 0, 0, 0, 7, 0, 0}, 5040},
    {"13 mind read fails", kAction, 13, 4, nullptr, U({100, 99}), {0, 0, 0, 0, 1, 0, 0, 0}, 5041},
    {"14 watch", kAction, 14, 1, nullptr, U({99}), {1, 0, 1, 0, 0, 0, 0, 0}, 3},
    {"14 watch, missed", kAction, 14, 319, nullptr, U({99}), {1, 0, 1, 0, 1, 0, 0, 0}, 3},
    // 15: 1 + trunc(0.19 × (1 + 9) × 100) = 191; seed 2: + 4, hit, - 50.
    {"15 rage", kAction, 15, 2,
     [] {
       Actor().values[R::kLevel] = 1;
       Actor().values[R::kDamageTaken] = 100;
     },
     U({10, 99}), {0, 145, 0, 0, 0, 0, 0, 0}, 2},
    {"15 rage, missed", kAction, 15, 1,
     [] {
       Actor().values[R::kLevel] = 1;
       Actor().values[R::kDamageTaken] = 100;
     },
     U({10, 99}), {0, 0, 0, 0, 1, 0, 0, 0}, 2},
    // 16: seed 1: 42 ≥ 40 lands; spread 10, hit 72: 110 - 50.
    {"16 unreliable blow lands", kAction, 16, 1, [] { Action({{ItemRecord::kPower, 100}}); },
     U({100, 10, 99}), {0, 60, 0, 0, 0, 0, 0, 0}},
    // Seed 5: 22 < 40: miss 1 with the amount kept, so the spread still draws (0), then the
    // hit test (87); the miss empties the amount at the end.
    {"16 unreliable blow fails", kAction, 16, 5, [] { Action({{ItemRecord::kPower, 100}}); },
     U({100, 10, 99}), {0, 0, 0, 0, 1, 0, 0, 0}},
    // 17: 99999999 + spread 4 - 50.
    {"17 erasure", kAction, 17, 2, nullptr, U({10, 99}), {1, 99999953, 0, 1, 0, 0, 0, 0}, 2400, 1},
    {"17 erasure of a boss fails", kAction, 17, 1, [] { EnemyKind(1, 1); }, U({99}),
     {0, 0, 0, 0, 1, 0, 0, 0}},
    {"17 erasure in a scripted battle fails", kAction, 17, 1, [] { battleScene.scripted = 1; },
     U({99}), {0, 0, 0, 0, 1, 0, 0, 0}},
    {"17 erasure of enemy 38, a boss, in a scripted battle", kAction, 17, 2,
     [] {
       Slot(4).values[R::kId] = 38;
       EnemyKind(38, 1);
       battleScene.scripted = 1;
     },
     U({10, 99}), {1, 99999953, 0, 1, 0, 0, 0, 0}, 2400, 1},
    // Party member 1's value 1 (character index 1) must not be read as an enemy row.
    {"17 erasure of a party member fails", kAction, 17, 1,
     [] {
       Fighter(1);
       Slot(1).values[R::kId] = 38;
     },
     U({99}), {0, 0, 0, 0, 1, 0, 0, 0}, 0, 0, 1},
    // An enemy id beyond the table has no kind: row 0's kind 1 does not make it a boss.
    {"17 erasure of an enemy id beyond the table", kAction, 17, 2,
     [] {
       Slot(4).values[R::kId] = 900;
       EnemyKind(0, 1);
     },
     U({10, 99}), {1, 99999953, 0, 1, 0, 0, 0, 0}, 2400, 1},
    // 18: seed 1: 42 < 60, RandomUpTo(0) = 0, RandomUpTo(2) = 2: 0 + 2 + 1 turns.
    {"18 sleep by rating", kAction, 18, 1, nullptr, U({100, 0, 2}), {1, 0, 0, 0, 0, 11, 3, 0}},
    {"18 sleep by rating fails", kAction, 18, 4, nullptr, U({100, 99}), {0, 0, 0, 0, 1, 0, 0, 0}},
    {"19 self-sacrificing erasure", kAction, 19, 2, [] { Actor().values[R::kPp] = 30; },
     U({10, 99}), {1, 99999953, 0, 1, 0, 0, 0, 0}, 4970, 1,
     4, [] {
       EXPECT_EQ(Actor().values[R::kHp], 0);
       EXPECT_EQ(Actor().values[R::kPp], 0);
     }},
    {"19 self-sacrificing erasure of a boss fails", kAction, 19, 1,
     [] {
       EnemyKind(1, 1);
       Actor().values[R::kPp] = 30;
     },
     U({99}), {0, 0, 0, 0, 1, 0, 0, 0}, 4971, 0, 4,
     [] {
       EXPECT_EQ(Actor().values[R::kHp], 0);
       EXPECT_EQ(Actor().values[R::kPp], 0);
     }},
    {"19 self-sacrificing erasure of a party member fails", kAction, 19, 1, [] { Fighter(1); },
     U({99}), {0, 0, 0, 0, 1, 0, 0, 0}, 4971, 0, 1,
     [] { EXPECT_EQ(Actor().values[R::kHp], 0); }},
    // 20 after defence. Seed 4: spread 10, hit 90: final 60 ≥ 50; 55 < 70 chokes; 17 < 20 so
    // the turns are RandomUpTo(2) + 1 = 3.
    {"20 suffocation", kAction, 20, 4, [] { Action({{ItemRecord::kPower, 100}}); },
     U({10, 99, 100, 100, 2}), {1, 0, 0, 0, 0, 13, 3, 0}},
    // Seed 3: final 56; 71 ≥ 70, then 84 ≥ 6: the blow stays.
    {"20 suffocation fails", kAction, 20, 3, [] { Action({{ItemRecord::kPower, 100}}); },
     U({10, 99, 100, 100}), {0, 56, 0, 0, 0, 0, 0, 0}},
    // A plant takes a quarter instead, without a draw: (104 - 50) / 4.
    {"20 suffocation of a plant", kAction, 20, 2,
     [] {
       Action({{ItemRecord::kPower, 100}});
       EnemyKind(1, 4);
     },
     U({10, 99}), {0, 13, 0, 0, 0, 0, 0, 0}},
    // 21: seed 2: final 54 ≥ 50 and 2 < 60.
    {"21 freezing", kAction, 21, 2, [] { Action({{ItemRecord::kPower, 100}}); },
     U({10, 99, 100}), {1, 0, 0, 0, 0, 14, 1, 0}},
    {"21 freezing fails", kAction, 21, 3, [] { Action({{ItemRecord::kPower, 100}}); },
     U({10, 99, 100, 100}), {0, 56, 0, 0, 0, 0, 0, 0}},
    // The draws are made before a boss is spared.
    {"21 freezing spares a boss", kAction, 21, 2,
     [] {
       Action({{ItemRecord::kPower, 100}});
       EnemyKind(1, 1);
     },
     U({10, 99, 100}), {0, 54, 0, 0, 0, 0, 0, 0}},
    // 22: H = 35 + 10. Seed 1: 42 < 45; seed 3: 55.
    {"22 banishment", kAction, 22, 1, nullptr, U({100}), {1, 0, 0, 0, 0, 15, 0, 0}},
    {"22 banishment fails", kAction, 22, 3, nullptr, U({100, 99}), {0, 0, 0, 0, 1, 0, 0, 0}},
    // The successful draw is overruled: a miss with status 0, so the hit test draws too.
    {"22 banishment of a party member", kAction, 22, 1, [] { Fighter(1); }, U({100, 99}),
     {1, 0, 0, 0, 1, 0, 0, 0}, 0, 0, 1},
    {"22 banishment of a boss", kAction, 22, 1, [] { EnemyKind(1, 1); }, U({100, 99}),
     {1, 0, 0, 0, 1, 0, 0, 0}},
    {"22 banishment in a scripted battle", kAction, 22, 1, [] { battleScene.scripted = 1; },
     U({100, 99}), {1, 0, 0, 0, 1, 0, 0, 0}},
    // 23: H = 35 + 10. Seed 2: 44 < 45, hit 18.
    {"23 death", kAction, 23, 2, nullptr, U({100, 99}), {1, 0, 0, 1, 0, 0, 0, 0}},
    {"23 death fails", kAction, 23, 3, nullptr, U({100, 99}), {0, 0, 0, 0, 1, 0, 0, 0}},
    // 24 works on machines only (H = 35 + 10); anything else has H = -100.
    {"24 machine breaker", kAction, 24, 2, [] { EnemyKind(1, 5); }, U({100, 99}),
     {1, 0, 0, 1, 0, 0, 0, 0}},
    {"24 machine breaker on a creature", kAction, 24, 2, nullptr, U({100, 99}),
     {0, 0, 0, 0, 1, 0, 0, 0}},
    // 25 with power 30 (the counter chance) and colour (1, 2, 3). The new stance answers this
    // very blow: seed 5: 22 < 30 counters (status 16, sound 52, no hit test).
    {"25 counter stance answers at once", kAction, 25, 5,
     [] {
       Action({{ItemRecord::kPower, 30}, {ItemRecord::kRed, 1}, {ItemRecord::kGreen, 2},
               {ItemRecord::kBlue, 3}});
     },
     U({100}), {0, 0, 0, 0, 0, 16, 0, 0}, 0, 0, 4,
     [] {
       EXPECT_EQ(Slot(4).values[R::kCounterStance], 600);
       EXPECT_EQ(Slot(4).values[R::kCounterSource], 1);
       EXPECT_EQ(Slot(4).values[R::kCounterChance], 30);
       EXPECT_EQ(Slot(4).values[R::kCounterColour], 0x010203);
       EXPECT_TRUE(Sounding(52));
     }},
    // Seed 2: 44 ≥ 30; an enemy target has no second chance; hit 18. On a party target (here
    // the actor itself) the stance is the id + 15.
    {"25 counter stance on oneself", kAction, 25, 2,
     [] {
       Action({{ItemRecord::kPower, 30}, {ItemRecord::kRed, 1}, {ItemRecord::kGreen, 2},
               {ItemRecord::kBlue, 3}});
     },
     U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0,
     [] {
       EXPECT_EQ(Actor().values[R::kCounterStance], 615);
       EXPECT_EQ(Actor().values[R::kCounterSource], 1);
       EXPECT_EQ(Actor().values[R::kCounterChance], 30);
       EXPECT_EQ(Actor().values[R::kCounterColour], 0x010203);
     }},
    {"26 ESP reflection shield", kAction, 26, 1, nullptr, {}, {0, 0, 0, 0, 0, 17, 3, 0}},
    // An absent target: the miss clears the status, the parameter stays.
    {"26 ESP reflection shield on an absent target", kAction, 26, 1,
     [] { Slot(4).values[R::kPresence] = 0; }, {}, {0, 0, 0, 0, 1, 0, 3, 0}},
    // 27: stat 1, change -3: 65536 + 32765.
    {"27 stat change", kAction, 27, 1,
     [] { Action({{ItemRecord::kDependence, 1}, {ItemRecord::kPower, -3}}); }, {},
     {0, 0, 0, 0, 0, 18, 98301, 0}},
    // A change beyond 16 bits is taken modulo 65536: 65536 + (102768 mod 65536).
    {"27 stat change beyond 16 bits", kAction, 27, 1,
     [] { Action({{ItemRecord::kDependence, 1}, {ItemRecord::kPower, 70000}}); }, {},
     {0, 0, 0, 0, 0, 18, 102768, 0}},
    {"28 evasion change", kAction, 28, 1, [] { Action({{ItemRecord::kPower, 5}}); }, {},
     {0, 0, 0, 0, 0, 18, 294917, 0}},
    {"28 evasion change by -32768", kAction, 28, 1, [] { Action({{ItemRecord::kPower, -32768}}); },
     {}, {0, 0, 0, 0, 0, 18, 262144, 0}},
    {"29 cure", kAction, 29, 1, nullptr, {}, {0, 0, 0, 0, 0, 6, 0, 0}},
    // The amount stays: 100 + 4 - 50; status 6 skips the hit test.
    {"29 cure keeps the amount", kAction, 29, 1, [] { Action({{ItemRecord::kPower, 100}}); },
     U({10}), {0, 54, 0, 0, 0, 6, 0, 0}},
    // 30 (healing) on an unconscious target with no HP: amount 0 becomes RandomUpTo(8) = 3 plus
    // 50 / 8; spread 10: 19.
    {"30 revival", kAction, 30, 1,
     [] {
       Action({{ItemRecord::kRestores, 1}});
       Slot(4).status[R::kUnconscious] = 1;
       Slot(4).values[R::kHp] = 0;
     },
     U({8, 10}), {0, 19, 1, 0, 0, 6, 1, 0}},
    // With an amount of its own there is no draw for it: 20 + 4.
    {"30 revival with power", kAction, 30, 1,
     [] {
       Action({{ItemRecord::kRestores, 1}, {ItemRecord::kPower, 20}});
       Slot(4).status[R::kUnconscious] = 1;
       Slot(4).values[R::kHp] = 0;
     },
     U({10}), {0, 24, 1, 0, 0, 6, 1, 0}},
    // 31: chance 15 without the bonus. Seed 7: 7 < 15; seed 2: 44.
    {"31 blinding", kAction, 31, 7, nullptr, U({100}), {0, 0, 0, 0, 0, 4, 0, 0}},
    {"31 blinding fails", kAction, 31, 2, nullptr, U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    {"32 blinding by rating", kAction, 32, 1, nullptr, U({100}), {0, 0, 0, 0, 0, 4, 0, 0}},
    {"32 blinding by rating fails", kAction, 32, 4, nullptr, U({100, 99}),
     {0, 0, 0, 0, 1, 0, 0, 0}},
    // 33: chance 12 + 10. Seed 7: 7 < 22.
    {"33 sickness", kAction, 33, 7, nullptr, U({100}), {0, 0, 0, 0, 0, 1, 0, 0}},
    {"33 sickness fails", kAction, 33, 2, nullptr, U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    // 34: failure is no miss.
    {"34 sickness by rating", kAction, 34, 1, nullptr, U({100}), {1, 0, 0, 0, 0, 1, 0, 0}},
    {"34 sickness by rating fails", kAction, 34, 4, nullptr, U({100, 99}),
     {0, 0, 0, 0, 0, 0, 0, 0}},
    {"35 crimson", kAction, 35, 1, nullptr, {}, {0, 0, 0, 0, 0, 19, 0, 0}},
    {"35 crimson absorbed by a shield", kAction, 35, 1,
     [] { Slot(4).status[R::kShield] = 1; }, {}, {0, 0, 0, 0, 0, 10, -1, 0}},
    // 36: seed 1: 42 < 55; seed 3: 55 is not.
    {"36 revival prayer", kAction, 36, 1, nullptr, U({100}), {0, 0, 1, 0, 0, 6, 1, 0}},
    {"36 revival prayer fails", kAction, 36, 3, nullptr, U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    {"36 revival prayer of an enemy draws nothing", kAction, 36, 1,
     [] {
       Fighter(5, 50, 1);
       Uses(5, kAction);
     },
     U({99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    // 37: H = 70, no bonus. Seed 1: 42 < 70, then 2 + 1 + 1 + 1.
    {"37 ESP seal", kAction, 37, 1, nullptr, U({100, 2, 1, 1}), {1, 0, 0, 0, 0, 21, 5, 0}},
    {"37 ESP seal fails", kAction, 37, 4, nullptr, U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    {"38 fire immunity", kAction, 38, 1, nullptr, {}, {0, 0, 0, 0, 0, 19, 1, 0}},
    {"39 electricity immunity", kAction, 39, 1, nullptr, {}, {0, 0, 0, 0, 0, 19, 2, 0}},
    {"40 earthquake immunity", kAction, 40, 1, nullptr, {}, {0, 0, 0, 0, 0, 19, 7, 0}},
    // 41 against an enemy with money 100: seed 6 (see the theft table).
    {"41 theft", kAction, 41, 6,
     [] { gameData.enemies[1].ints[EnemyRecord::kMoney] = 100; }, U({20, 30, 1, 100, 16}),
     {1, 0, 0, 0, 0, 22, 29, 0}},
    {"41 theft fails", kAction, 41, 1,
     [] { gameData.enemies[1].ints[EnemyRecord::kMoney] = 100; }, U({20, 30, 1, 100}),
     {0, 0, 0, 0, 0, 22, -1, 0}},
    // 42: H = 35 + 10; the kill keeps noNumber 0. Seed 2: 44, hit 18; seed 3: 55, no miss.
    {"42 death variant", kAction, 42, 2, nullptr, U({100, 99}), {0, 0, 0, 1, 0, 0, 0, 0}},
    {"42 death variant fails", kAction, 42, 3, nullptr, U({100, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    // 43: the 15-bit generator from seed 2 gives 45, 29216 (s = 1.608, refused), then 24198,
    // 17795: u1 = 0.47697, u2 = 0.08615, s = 0.23493, G = u2 × √(-2 ln s / s) = 0.30254;
    // trunc(100 + 0.30254 × 0.3 × 100) = 109; spread 4, hit 18, defence 30.
    {"43 scattered power", kAction, 43, 2, [] { Action({{ItemRecord::kPower, 100}}); },
     U({kGauss, 10, 99}), {0, 83, 0, 0, 0, 0, 0, 0}},
    // Far below: 100 - 4 × 30 < 0 becomes 0, so there is no spread either.
    {"43 scattered power at least 0", kAction, 43, 2,
     [] {
       Action({{ItemRecord::kPower, 100}});
       kit::QueueGaussian({-4.0});
     },
     U({kGauss, 99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    // 44: a target other than the lottery's misses and its animation stops.
    {"44 lottery, another target", kAction, 44, 1,
     [] {
       battleScene.lotteryTarget = 5;
       battleScene.slotAnimations.active[4] = 1;
     },
     U({99}), {1, 0, 0, 0, 1, 0, 0, 0}, 0, 0, 4,
     [] { EXPECT_EQ(battleScene.slotAnimations.active[4], 0); }},
    {"44 lottery, the chosen target", kAction, 44, 1,
     [] { battleScene.slotAnimations.active[4] = 1; }, U({99}), {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 4,
     [] { EXPECT_EQ(battleScene.slotAnimations.active[4], 1); }},
};

TEST_F(EffectKindsTest, EachEffectKindSucceedsAndFails) {
  for (const Case& c : kKindCases) Run(c);
}

// Kind 4's cascade and its jackpot, with the target at HP 100: v = (7 + j + 5s) × 10 - 50.
// Queued: the first RandomUpTo(10), the second only when the first is above 8, j, the jackpot.
TEST_F(EffectKindsTest, InstantKillCascadeAndJackpot) {
  struct Row {
    const char* name;
    std::vector<int> queue;
    int32_t round;
    Draws draws;
    bool kill;
  };
  const Row rows[] = {
      // 8 ≤ 8: s = 0 without a second draw; v = 20, 2v = 40 < 100.
      {"first draw 8", {8, 0, 1}, 1, U({10, 5, 64}), false},
      // 9, then 7 ≤ 7: s = 1, v = 70; 2v ≥ 100, so RandomUpTo(99): 29 < 30. Hit test 41.
      {"second draw 7, half chance taken", {9, 7, 0, 1, 29}, 1, U({10, 10, 5, 64, 99, 99}), true},
      {"second draw 7, half chance missed", {9, 7, 0, 1, 30}, 1, U({10, 10, 5, 64, 99}), false},
      // 9, then 8: s = 3, v = 170 ≥ 100.
      {"second draw 8", {9, 8, 0, 1}, 1, U({10, 10, 5, 64, 99}), true},
      // The jackpot 0 from round 3 on: v = 268435455.
      {"jackpot in round 3", {0, 0, 0}, 3, U({10, 5, 64, 99}), true},
      {"no jackpot in round 2", {0, 0, 0}, 2, U({10, 5, 64}), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    Standard();
    Fighter(4, 100);
    Item(kAction, {{ItemRecord::kEffectKind, 4}, {ItemRecord::kMultiplier, 10}});
    battleScene.round = row.round;
    SeedDraws(1);
    kit::QueueRandomUpTo(row.queue);
    battleScene.ComputeTargetOutcome(4);
    EXPECT_EQ(kit::RandomDrawLog(), row.draws);
    const PendingOutcome& p = battleScene.pending[4];
    EXPECT_EQ(p.kill, row.kill ? 1 : 0);
    EXPECT_EQ(p.statusCode, row.kill ? 0 : 19);
    EXPECT_EQ(p.parameter, row.kill ? 0 : -999);
    EXPECT_EQ(battleScene.suppressDeathLine, row.kill ? 1 : 0);
  }
}

// The common form: RandomUpTo(100) < H + B, B = 10 for a party actor. Kind 5 (chance 15) by a
// party member on an enemy and by an enemy on a party member; kind 31 has no bonus.
TEST_F(EffectKindsTest, ChanceFormWithAndWithoutPartyBonus) {
  struct Row {
    const char* name;
    int kind;
    int actor, target;
    int draw;
    int32_t status;
  };
  const Row rows[] = {
      {"party actor, 24", 5, 0, 4, 24, 2},   {"party actor, 25", 5, 0, 4, 25, 0},
      {"enemy actor, 14", 5, 4, 0, 14, 2},   {"enemy actor, 15", 5, 4, 0, 15, 0},
      {"no bonus, 14", 31, 0, 4, 14, 4},     {"no bonus, 15", 31, 0, 4, 15, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    Standard();
    Uses(row.actor, kAction);
    Item(kAction, {{ItemRecord::kEffectKind, row.kind}});
    SeedDraws(1);
    kit::QueueRandomUpTo({row.draw});
    battleScene.ComputeTargetOutcome(row.target);
    // A failed chance leaves status 0, so the hit test follows (seed 1: 41, a hit).
    EXPECT_EQ(kit::RandomDrawLog(), row.status != 0 ? U({100}) : U({100, 99}));
    EXPECT_EQ(battleScene.pending[row.target].statusCode, row.status);
    EXPECT_EQ(battleScene.pending[row.target].miss, 0);
  }
}

// The rating chances and their clamps in the written order, shown at the boundary: the draw
// H + B - 1 succeeds and H + B fails. Ratings: a party actor with effective attack a has
// S = 9a + 11, an enemy with attack t and HP 50 has S = 9t + 50; rating
// trunc(2(√(S - 76.16) - 7.2)). Used: party a = 26: 11.59; 63: 30.40; 163: 60.48; 372: 100.19;
// enemy t = 37: 20.63; 59: 30.54; 110: 47.69; 158: 60.32; 370: 100.56; 508: 120.45.
TEST_F(EffectKindsTest, RatingChancesClampInTheWrittenOrder) {
  struct Row {
    const char* name;
    int kind;
    bool enemyActor;  // slot 5 (enemy id 2, kind 2) acts instead of slot 0
    int target;
    int32_t actorAttack, targetAttack;
    int32_t targetKind;
    int32_t power;
    int32_t scripted;
    int threshold;  // H + B; above 100 always, 0 or below never
    int32_t status;  // the success's status code; 0: the success is a kill
  };
  const Row rows[] = {
      {"6 at delta 0", 6, false, 4, 0, 0, 2, 0, 0, 60, 2},
      // 50 + 4(-30)/3 = 10, raised to 15.
      {"6 floor 15", 6, false, 4, 0, 59, 2, 0, 0, 25, 2},
      // 50 + 80/3 = 76, + 26 = 102, at most 95.
      {"6 death psychic capped", 6, true, 4, 37, 0, 12, 0, 0, 95, 2},
      // 50 + 188/3 = 112, plant 97: the upper bound is skipped.
      {"6 plant skips the cap", 6, true, 4, 110, 0, 4, 0, 0, 97, 2},
      // 15 - 15 = 0, at least 5.
      {"6 plant at least 5", 6, true, 4, 0, 59, 4, 0, 0, 5, 2},
      {"8 creature and animal +23", 8, false, 4, 0, 0, 3, 0, 0, 83, 12},
      {"10 plant +23", 10, true, 4, 0, 0, 4, 0, 0, 93, 3},
      // 70 + 40 = 110, at most 95.
      {"10 capped", 10, true, 4, 37, 0, 2, 0, 0, 95, 3},
      // 90 + 11 - 0 = 101: always.
      {"13 lead of 11", 13, false, 4, 26, 0, 2, 0, 0, 101, 7},
      // 90 - 20 = 70, raised to 80; no bonus.
      {"13 floor 80", 13, false, 4, 0, 37, 2, 0, 0, 80, 7},
      {"18 soldier +23", 18, false, 4, 0, 0, 7, 0, 0, 83, 11},
      // 35 + 50 = 85, clamped to 75.
      {"22 capped at 75", 22, false, 4, 372, 0, 2, 0, 0, 85, 15},
      // 35 - 30 = 5, raised to 15.
      {"22 floor 15", 22, false, 4, 0, 158, 2, 0, 0, 25, 15},
      // 35 + 60 = 95, clamped to 85, then + 10 (kind 6, base 100 > HP 50): 95.
      {"23 bonus after the clamp", 23, true, 4, 508, 0, 6, 100, 0, 95, 0},
      {"23 boss never", 23, false, 4, 0, 0, 1, 0, 0, -90, 0},
      // 35 + 30 = 65, - 50 in a scripted battle.
      {"23 scripted", 23, false, 4, 163, 0, 2, 0, 1, 25, 0},
      // 35 + 50 = 85, clamped to 70; no base above HP.
      {"24 machine capped at 70", 24, true, 4, 370, 0, 5, 0, 0, 70, 0},
      {"24 party member never", 24, false, 1, 0, 0, 2, 0, 0, -90, 0},
      {"32 death psychic +23", 32, true, 4, 0, 0, 12, 0, 0, 93, 4},
      // 50 + 45 = 95, at most 90.
      {"34 capped at 90", 34, true, 4, 59, 0, 2, 0, 0, 90, 1},
      // 95, plant 80.
      {"34 plant", 34, true, 4, 59, 0, 4, 0, 0, 80, 1},
      {"34 soldier +23", 34, true, 4, 0, 0, 8, 0, 0, 73, 1},
      {"37 no bonus", 37, false, 4, 0, 0, 2, 0, 0, 70, 21},
      // 70 + 45 = 115, clamped to 90.
      {"37 capped at 90", 37, false, 4, 63, 0, 2, 0, 0, 90, 21},
      {"42 party member unchanged", 42, false, 1, 0, 0, 2, 0, 0, 45, 0},
      {"42 machine never", 42, false, 4, 0, 0, 5, 0, 0, -90, 0},
      {"42 plant +10 when the base exceeds HP", 42, true, 4, 0, 0, 4, 100, 0, 45, 0},
      // The actor itself: 999, even where every other target of the kind has -100.
      {"6 on oneself", 6, false, 0, 0, 0, 2, 0, 0, 1009, 2},
      {"24 on oneself", 24, false, 0, 0, 0, 2, 0, 0, 1009, 0},
  };
  for (const Row& row : rows) {
    // Just below and at the threshold; a chance beyond the draws is shown by one draw.
    std::vector<std::pair<int, bool>> draws;
    if (row.threshold > 100)
      draws = {{100, true}};
    else if (row.threshold <= 0)
      draws = {{0, false}};
    else
      draws = {{row.threshold - 1, true}, {row.threshold, false}};
    for (const auto& [draw, success] : draws) {
      SCOPED_TRACE(std::string(row.name) + ", draw " + std::to_string(draw));
      Fresh();
      Standard();
      if (row.target == 1) Fighter(1);
      EnemyKind(1, row.targetKind);
      Rate(row.target, row.targetAttack);
      if (row.enemyActor) {
        Fighter(5, 50, 2);
        EnemyKind(2, 2);
        battleScene.enemyCount = 2;
        Uses(5, kAction);
      }
      Rate(battleScene.actor, row.actorAttack);
      battleScene.scripted = row.scripted;
      Item(kAction, {{ItemRecord::kEffectKind, row.kind}, {ItemRecord::kPower, row.power}});
      SeedDraws(3);
      kit::QueueRandomUpTo({draw});
      battleScene.ComputeTargetOutcome(row.target);
      ASSERT_FALSE(kit::RandomDrawLog().empty());
      EXPECT_EQ(kit::RandomDrawLog()[0], "U 100");
      const PendingOutcome& p = battleScene.pending[row.target];
      const bool succeeded = row.status != 0 ? p.statusCode == row.status : p.kill == 1;
      EXPECT_EQ(succeeded, success);
    }
  }
}

// The length of sleep (18) and confusion (8) spreads over RandomUpTo(n), n = Δ / 8 but 9 above
// 10 and 0 below 1. Party a = 14: Δ 1; 256: 80.23; 295: 87.38; 300: 88.26 (S = 9a + 11).
TEST_F(EffectKindsTest, LengthSpreadFollowsTheRatingLead) {
  struct Row {
    int kind;
    int32_t actorAttack;
    int n;
  };
  const Row rows[] = {{18, 14, 0}, {18, 256, 10}, {18, 295, 10}, {18, 300, 9},
                      {8, 14, 0},  {8, 295, 10},  {8, 300, 9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.kind) + ", attack " + std::to_string(row.actorAttack));
    Fresh();
    Standard();
    Rate(0, row.actorAttack);
    Item(kAction, {{ItemRecord::kEffectKind, row.kind}});
    SeedDraws(1);
    kit::QueueRandomUpTo({0, row.n, 1});
    battleScene.ComputeTargetOutcome(4);
    EXPECT_EQ(kit::RandomDrawLog(), U({100, row.n, row.kind == 18 ? 2 : 1}));
    // Sleep: n + 1 + 1; confusion: n + 1 + 3.
    EXPECT_EQ(battleScene.pending[4].parameter, row.n + (row.kind == 18 ? 2 : 4));
  }
}

// Theft: X = Ra - Rm - RandomUpTo(20) + RandomUpTo(30), I = 7X / 3, N = speed difference or
// RandomUpTo(1) + 1. Seed 6 draws 18, 29 (X = 11, I = 25), 0 (N = 1), 21 < 25, 13 (P = 29),
// then RandomUpTo(32) = 2 when the purse caps P. Seed 1 draws 8, 30, 1, then 94.
TEST_F(EffectKindsTest, Theft) {
  struct Row {
    const char* name;
    uint32_t seed;
    void (*setup)();
    std::vector<int> queue;
    int target;
    Draws draws;
    int32_t parameter;
  };
  const Row rows[] = {
      {"from an enemy", 6, [] { gameData.enemies[1].ints[EnemyRecord::kMoney] = 100; }, {}, 4,
       U({20, 30, 1, 100, 16}), 29},
      {"failed", 1, [] { gameData.enemies[1].ints[EnemyRecord::kMoney] = 100; }, {}, 4,
       U({20, 30, 1, 100}), -1},
      // 3 × 10 - 20 = 10 left: P = 2 + 10.
      {"the cap on P",
       6,
       [] {
         gameData.enemies[1].ints[EnemyRecord::kMoney] = 10;
         Slot(4).values[R::kTheftTotal] = 20;
       },
       {},
       4,
       U({20, 30, 1, 100, 16, 32}),
       12},
      // 30 - 40: P = 2 - 10, raised to 0.
      {"purse already emptied",
       6,
       [] {
         gameData.enemies[1].ints[EnemyRecord::kMoney] = 10;
         Slot(4).values[R::kTheftTotal] = 40;
       },
       {},
       4,
       U({20, 30, 1, 100, 16, 32}),
       0},
      // M = 0: the cap still draws (P = 2 + 0), then yields 0.
      {"M = 0", 6, nullptr, {}, 4, U({20, 30, 1, 100, 16, 32}), 0},
      // A thief (attribute 49) with speed 13 against 10: N = 3 without a draw; queued X = 30:
      // I = 70 + 75, capped at 95. P = 0 + 48 stays within 5 × 10.
      {"thief at the cap of 95",
       1,
       [] {
         gameData.enemies[1].ints[EnemyRecord::kMoney] = 10;
         Actor().attributes[49] = 1;
         Actor().values[R::kCurrentStats + 2] = 13;
       },
       {0, 30, 94, 0},
       4,
       U({20, 30, 100, 16}),
       48},
      {"thief above the cap of 95",
       1,
       [] {
         gameData.enemies[1].ints[EnemyRecord::kMoney] = 10;
         Actor().attributes[49] = 1;
         Actor().values[R::kCurrentStats + 2] = 13;
       },
       {0, 30, 95},
       4,
       U({20, 30, 100}),
       -1},
      // A party member robbing a party member: I = -500, whatever the draw (21).
      {"party from party", 6, [] { Fighter(1); }, {}, 1, U({20, 30, 1, 100}), -1},
      // An enemy robbing the party: an empty purse gives a sum of 0.
      {"empty purse",
       6,
       [] {
         Uses(4, kAction);
         battleScene.money = 0;
       },
       {},
       0,
       U({20, 30, 1, 100, 16}),
       0},
      {"party purse",
       6,
       [] {
         Uses(4, kAction);
         battleScene.money = 500;
       },
       {},
       0,
       U({20, 30, 1, 100, 16}),
       29},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    Standard();
    Item(kAction, {{ItemRecord::kEffectKind, 41}});
    if (row.setup) row.setup();
    SeedDraws(row.seed);
    kit::QueueRandomUpTo(row.queue);
    battleScene.ComputeTargetOutcome(row.target);
    EXPECT_EQ(kit::RandomDrawLog(), row.draws);
    const PendingOutcome& p = battleScene.pending[row.target];
    EXPECT_EQ(p.statusCode, 22);
    EXPECT_EQ(p.parameter, row.parameter);
    EXPECT_EQ(p.noNumber, row.parameter >= 0 ? 1 : 0);
  }
}

// Escape (id 500) by the party actor on itself: d = Ra - K, K the best rating of the present
// enemies from 0. Every band edge, with the draw queued just below and at the band's chance.
// Ratings as in the rating-chance test; enemy t = 19: 9.67, 35: 19.59, 57: 29.73, t = 4:
// S = 86, -8.13; party a = 8: S = 83, -9.17; a = 14: 1.20; 25: 10.89; 42: 20.97; 44: 21.98.
TEST_F(EffectKindsTest, EscapeBands) {
  struct Row {
    const char* name;
    int32_t actorAttack, enemyAttack;
    int32_t scripted;
    int draw;  // -1: the band draws nothing
    bool fled;
  };
  const Row rows[] = {
      {"d 21", 44, 0, 0, -1, true},
      {"d 20 below", 42, 0, 0, 87, true},  {"d 20 at", 42, 0, 0, 88, false},
      {"d 11 below", 26, 0, 0, 87, true},  {"d 11 at", 26, 0, 0, 88, false},
      {"d 10 below", 25, 0, 0, 79, true},  {"d 10 at", 25, 0, 0, 80, false},
      {"d 1 below", 14, 0, 0, 79, true},   {"d 1 at", 14, 0, 0, 80, false},
      {"d 0 below", 0, 0, 0, 64, true},    {"d 0 at", 0, 0, 0, 65, false},
      {"d -9 below", 0, 19, 0, 64, true},  {"d -9 at", 0, 19, 0, 65, false},
      {"d -10 below", 0, 20, 0, 49, true}, {"d -10 at", 0, 20, 0, 50, false},
      {"d -19 below", 0, 35, 0, 49, true}, {"d -19 at", 0, 35, 0, 50, false},
      {"d -20 below", 0, 37, 0, 24, true}, {"d -20 at", 0, 37, 0, 25, false},
      {"d -29 below", 0, 57, 0, 24, true}, {"d -29 at", 0, 57, 0, 25, false},
      {"d -30", 0, 59, 0, -1, false},
      // K starts at 0: an enemy rated -8 leaves d = 0 (band 65), not 8 (band 80).
      {"negative enemy rating", 0, 4, 0, 70, false},
      // The actor's own negative rating counts: d = -9.
      {"negative actor rating", 8, 0, 0, 64, true},
      {"scripted, d 21", 44, 0, 1, -1, false},
      {"scripted, draw succeeds", 42, 0, 1, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    Standard();
    Item(500, {{ItemRecord::kEffectKind, 0}});
    Uses(0, 500);
    Rate(0, row.actorAttack);
    Rate(4, row.enemyAttack);
    battleScene.scripted = row.scripted;
    battleScene.fled = row.fled ? 0 : 1;  // each case must set the flag either way
    SeedDraws(1);
    if (row.draw >= 0) kit::QueueRandomUpTo({row.draw});
    battleScene.ComputeTargetOutcome(0);
    // No spread; the hit test of the common path follows (seed 1: 41).
    EXPECT_EQ(kit::RandomDrawLog(), row.draw >= 0 ? U({100, 99}) : U({99}));
    EXPECT_EQ(battleScene.fled, row.fled ? 1 : 0);
    EXPECT_EQ(battleScene.specialMessageCode, row.fled ? 0 : 5001);
    EXPECT_EQ(battleScene.pending[0].amount, 0);
  }
}

// K is the best of the present enemies only: slot 5 rates 20 (t = 37), the absent slot 6 would
// rate 30 (t = 59). Ra = 21 (a = 44): d = 1, band 80.
TEST_F(EffectKindsTest, EscapeComparesWithTheBestPresentEnemy) {
  for (int draw : {79, 80}) {
    SCOPED_TRACE(draw);
    Fresh();
    Standard();
    Fighter(5, 50, 1);
    Fighter(6, 50, 1);
    Slot(6).values[R::kPresence] = 0;
    battleScene.enemyCount = 3;
    Rate(5, 37);
    Rate(6, 59);
    Rate(0, 44);
    Item(500, {{ItemRecord::kPower, 100}});
    Uses(0, 500);
    SeedDraws(1);
    kit::QueueRandomUpTo({draw});
    battleScene.ComputeTargetOutcome(0);
    EXPECT_EQ(kit::RandomDrawLog(), U({100, 99}));
    EXPECT_EQ(battleScene.fled, draw < 80 ? 1 : 0);
    // The power of the row is dropped: the amount is 0 and nothing is spread.
    EXPECT_EQ(battleScene.pending[0].amount, 0);
  }
}

// Actions bound to an id, before and after defence, and absorbing.
const Case kIdCases[] = {
    // 96: a blind actor's miss (seed 4: 97 > 60) is cleared; spread 9, hit 54: 109 - 50.
    {"96 clears the miss", 96, 0, 4,
     [] {
       Item(96, {{ItemRecord::kPower, 100}});
       Actor().status[R::kBlind] = 1;
     },
     U({100, 10, 99}), {0, 59, 0, 0, 0, 0, 0, 0}, 96},
    // Nothing to deal: the animation stops and the failure line (95) is chosen.
    {"96 without an amount", 96, 0, 1, [] { battleScene.slotAnimations.active[4] = 1; }, U({99}),
     {0, 0, 0, 0, 0, 0, 0, 0}, 95, 0, 4,
     [] { EXPECT_EQ(battleScene.slotAnimations.active[4], 0); }},
    // 144 against enemy 18, colour (4, 5, 6). Seed 3: spread 6, hit 7: raw 106, final 56; the
    // actor gets 28; the effect's 30 draws; then 154: raw 106 > 50 and 2 < 30 kills.
    {"144 drains, then 154 against enemy 18", 144, 0, 3,
     [] {
       Item(144, {{ItemRecord::kPower, 100}, {ItemRecord::kRed, 4}, {ItemRecord::kGreen, 5},
                  {ItemRecord::kBlue, 6}});
       Slot(4).values[R::kId] = 18;
     },
     Then(Then(U({10, 99}), EffectStart()), U({99})), {0, 106, 0, 1, 0, 0, 0, 0}, 0, 0, 4,
     [] {
       ExpectOutcome(battleScene.pending[0], {0, 28, 0, 0, 0, 0, 0, 0});
       EXPECT_EQ(battleScene.slotAnimations.number[0], 47);
       EXPECT_EQ(battleScene.slotAnimations.red[0], 4);
       EXPECT_EQ(battleScene.slotAnimations.green[0], 5);
       EXPECT_EQ(battleScene.slotAnimations.blue[0], 6);
       EXPECT_TRUE(Sounding(70));
     }},
    // Seed 2: final 54, actor 27; 154's draw 85 is no kill, the raw 104 stands.
    {"144 against enemy 18 without the kill", 144, 0, 2,
     [] {
       Item(144, {{ItemRecord::kPower, 100}});
       Slot(4).values[R::kId] = 18;
     },
     Then(Then(U({10, 99}), EffectStart()), U({99})), {0, 104, 0, 0, 0, 0, 0, 0}, 0, 0, 4,
     [] { ExpectOutcome(battleScene.pending[0], {0, 27, 0, 0, 0, 0, 0, 0}); }},
    // A killing blow is passed on whole: the actor falls with its target.
    {"144 with a killing blow", 144, 17, 2, nullptr, Then(U({10, 99}), EffectStart()),
     {1, 99999953, 0, 1, 0, 0, 0, 0}, 2400, 1, 4,
     [] { ExpectOutcome(battleScene.pending[0], {1, 49999976, 0, 1, 0, 0, 0, 0}); }},
    {"168 last use", 168, 0, 1, [] { Uses(0, 168, 0); }, U({99}),
     {0, 10000000, 0, 0, 0, 0, 0, 0}, 1681},
    {"168 last use on a boss", 168, 0, 1,
     [] {
       Uses(0, 168, 0);
       EnemyKind(1, 1);
     },
     U({99}), {0, 0, 0, 0, 1, 0, 0, 0}, 1682},
    {"168 last use in a scripted battle", 168, 0, 1,
     [] {
       Uses(0, 168, 0);
       battleScene.scripted = 1;
     },
     U({99}), {0, 0, 0, 0, 1, 0, 0, 0}, 1682},
    {"168 with uses left", 168, 0, 1, [] { Uses(0, 168, 1); }, U({99}),
     {0, 0, 0, 0, 0, 0, 0, 0}},
    // 232: seed 2 hits (18) and so misses; seed 1 misses (99) and so hits: 104 - 50.
    {"232 a hit becomes a miss", 232, 0, 2, [] { Item(232, {{ItemRecord::kPower, 100}}); },
     U({10, 99}), {0, 0, 0, 0, 1, 0, 0, 0}},
    {"232 a miss becomes a hit", 232, 0, 1, [] { Item(232, {{ItemRecord::kPower, 100}}); },
     U({10, 99}), {0, 54, 0, 0, 0, 0, 0, 0}},
    // 240 with an erasure's kill: the missed hit test (99) is overruled.
    {"240 a kill never misses", 240, 17, 1, nullptr, U({10, 99}),
     {1, 99999953, 0, 1, 0, 0, 0, 0}, 2400, 1},
    {"240 without a kill", 240, 0, 1, [] { Item(240, {{ItemRecord::kPower, 100}}); },
     U({10, 99}), {0, 0, 0, 0, 1, 0, 0, 0}},
    // 466 on oneself: the actor spends everything at once.
    {"466 on oneself", 466, 0, 2, [] { Actor().values[R::kPp] = 30; }, U({99}),
     {1, 0, 0, 0, 0, 0, 0, 0}, 4660, 0, 0,
     [] {
       EXPECT_EQ(Actor().values[R::kHp], 0);
       EXPECT_EQ(Actor().values[R::kPp], 0);
     }},
    // On another, even an unconscious one: full revival.
    {"466 on an unconscious enemy", 466, 0, 2,
     [] { Slot(4).status[R::kUnconscious] = 1; }, U({99}), {1, 0, 0, 0, 0, 6, 2, 0}, 4660, 0, 4,
     [] { EXPECT_EQ(Actor().values[R::kHp], 50); }},
    // 480, a healing row of element 1 with power 30: spread 4, so 34 restored.
    {"480 cures a conscious target", 480, 29, 1,
     [] { Item(480, {{ItemRecord::kRestores, 1}, {ItemRecord::kPower, 30}, {ItemRecord::kElement, 1}}); },
     U({10}), {0, 34, 1, 0, 0, 6, 0, 0}},
    {"480 on a target immune to its element", 480, 29, 1,
     [] {
       Item(480, {{ItemRecord::kRestores, 1}, {ItemRecord::kPower, 30}, {ItemRecord::kElement, 1}});
       Slot(4).attributes[1] = 1;
     },
     U({10}), {0, 34, 0, 0, 0, 0, 0, 0}},
    {"480 without a status", 480, 0, 1,
     [] { Item(480, {{ItemRecord::kRestores, 1}, {ItemRecord::kPower, 30}, {ItemRecord::kElement, 1}}); },
     U({10}), {0, 34, 0, 0, 0, 0, 0, 0}},
    {"480 on an unconscious target", 480, 30, 1,
     [] {
       Item(480, {{ItemRecord::kRestores, 1}, {ItemRecord::kPower, 30}, {ItemRecord::kElement, 1}});
       Slot(4).status[R::kUnconscious] = 1;
       Slot(4).values[R::kHp] = 0;
     },
     U({10}), {0, 34, 0, 0, 0, 0, 1, 0}},
    // 138 against a soldier (kind 6): final 54, a third (18) to the actor, red effect.
    {"138 absorbs from a soldier", 138, 0, 2,
     [] {
       Item(138, {{ItemRecord::kPower, 100}});
       EnemyKind(1, 6);
     },
     Then(U({10, 99}), EffectStart()), {0, 54, 0, 0, 0, 0, 0, 0}, 0, 0, 4,
     [] {
       ExpectOutcome(battleScene.pending[0], {0, 18, 1, 0, 0, 0, 0, 0});
       EXPECT_EQ(battleScene.slotAnimations.number[0], 10);
       EXPECT_EQ(battleScene.slotAnimations.red[0], 255);
       EXPECT_EQ(battleScene.slotAnimations.green[0], 0);
       EXPECT_EQ(battleScene.slotAnimations.blue[0], 0);
     }},
    {"138 takes nothing from a creature", 138, 0, 2,
     [] {
       Item(138, {{ItemRecord::kPower, 100}});
       battleScene.pending[0] = {1, 7, 0, 0, 0, 0, 0, 0};
     },
     U({10, 99}), {0, 54, 0, 0, 0, 0, 0, 0}, 0, 0, 4,
     [] { ExpectOutcome(battleScene.pending[0], {1, 7, 0, 0, 0, 0, 0, 0}); }},
    // From a party member, missed (seed 1: 99): the actor's record carries the miss.
    {"138 from a party member, missed", 138, 0, 1,
     [] {
       Item(138, {{ItemRecord::kPower, 100}});
       Fighter(1);
     },
     Then(U({10, 99}), EffectStart()), {0, 0, 0, 0, 1, 0, 0, 0}, 0, 0, 1,
     [] { ExpectOutcome(battleScene.pending[0], {0, 0, 1, 0, 1, 0, 0, 0}); }},
    // 156: the final 54 is found money.
    {"156 finds money", 156, 0, 2,
     [] {
       Item(156, {{ItemRecord::kPower, 100}});
       battleScene.foundMoney = 1000;
     },
     U({10, 99}), {0, 54, 0, 0, 0, 0, 0, 0}, 0, 0, 4,
     [] { EXPECT_EQ(battleScene.foundMoney, 1054); }},
    {"156 found money stops at the top", 156, 0, 2,
     [] {
       Item(156, {{ItemRecord::kPower, 100}});
       battleScene.foundMoney = INT32_MAX - 10;
     },
     U({10, 99}), {0, 54, 0, 0, 0, 0, 0, 0}, 0, 0, 4,
     [] { EXPECT_EQ(battleScene.foundMoney, INT32_MAX); }},
    // 136 against a fighter kind (7): 54 doubled; 108 > 50 and seed 2's third draw 2 < 60.
    {"136 doubles against a fighter", 136, 0, 2,
     [] {
       Item(136, {{ItemRecord::kPower, 100}});
       EnemyKind(1, 7);
     },
     U({10, 99, 100}), {0, 108, 0, 1, 0, 0, 0, 0}},
    {"136 against a creature", 136, 0, 2, [] { Item(136, {{ItemRecord::kPower, 100}}); },
     U({10, 99}), {0, 54, 0, 0, 0, 0, 0, 0}},
    {"382 ignores defence", 382, 0, 2, [] { Item(382, {{ItemRecord::kPower, 100}}); },
     U({10, 99}), {0, 104, 0, 0, 0, 0, 0, 0}, 3820},
    {"481 regeneration", 481, 0, 2, [] { Item(481, {{ItemRecord::kPower, 100}}); }, U({10, 99}),
     {0, 0, 0, 0, 0, 20, 0, 0}},
    {"39 poisons the actor itself", 39, 0, 1, nullptr, {}, {0, 0, 0, 0, 0, 3, 0, 0}, 5, 0, 0},
    {"39 on another target", 39, 0, 1, nullptr, U({99}), {0, 0, 0, 0, 0, 0, 0, 0}},
    {"239 takes a stance", 239, 0, 1, nullptr, U({99}), {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 4,
     [] {
       EXPECT_EQ(Actor().values[R::kCounterStance], 239);
       EXPECT_EQ(Actor().values[R::kCounterSource], 1);
       EXPECT_EQ(Actor().values[R::kCounterChance], 50);
       EXPECT_EQ(Slot(4).values[R::kCounterColour], -1);
     }},
    {"239 keeps a stance already taken", 239, 0, 1,
     [] { Actor().values[R::kCounterStance] = 600; }, U({99}), {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 4,
     [] {
       EXPECT_EQ(Actor().values[R::kCounterStance], 600);
       EXPECT_EQ(Slot(4).values[R::kCounterColour], 0);
     }},
};

TEST_F(EffectKindsTest, ActionIdRules) {
  for (const Case& c : kIdCases) Run(c);
}

// Shared pain (ESP, id 463): the actor has lost 30 of 50; slots 1, 4 and 5 share it (slot 6
// is airborne): G = 3, v = (2 × 30 / 3) / 3 + 10 = 16. The ESP base draws RandomUpTo(32768);
// the spread draws RandomUpTo(spirit 10) = 10 for seed 1; ESP takes no defence and no hit test.
void SharedPainScene() {
  Item(463, {{ItemRecord::kCategory, 301}});
  Actor().values[R::kHp] = 20;
  Fighter(1);
  Fighter(5);
  Fighter(6).status[R::kAirborne] = 1;
  battleScene.enemyCount = 3;
}

const Case kSharedPainCases[] = {
    {"another target takes v", 463, 0, 1, SharedPainScene, U({32768, 10}),
     {0, 26, 0, 0, 0, 0, 0, 0}},
    {"the actor takes v × G back", 463, 0, 1, SharedPainScene, U({32768, 10}),
     {0, 58, 1, 0, 0, 0, 0, 0}, 0, 0, 0},
    {"a sealed actor gets nothing and no spread", 463, 0, 1,
     [] {
       SharedPainScene();
       Actor().status[R::kEspSealed] = 2;
     },
     U({32768}), {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
    // Alone, G is still 1: (2 × 30 / 3) + 10 = 30, and 10 from the spread.
    {"alone", 463, 0, 1,
     [] {
       Item(463, {{ItemRecord::kCategory, 301}});
       Actor().values[R::kHp] = 20;
       Slot(4).status[R::kUnconscious] = 1;
       battleScene.slotAnimations.active[4] = 0;
     },
     U({32768, 10}), {0, 40, 1, 0, 0, 0, 0, 0}, 0, 0, 0},
};

TEST_F(EffectKindsTest, SharedPain) {
  for (const Case& c : kSharedPainCases) Run(c);
}

}  // namespace
