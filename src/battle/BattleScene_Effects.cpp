// The rules of effect kinds and action ids inside a target's outcome: status attacks and their
// chances, instant kills, erasure and banishment, shields and stances, stat changes, recovery,
// theft, the lottery, escape, shared pain and the other actions bound to an id.
//
// Every random draw is a statement of its own, in the order the rule reads, because the draw
// list is part of the game's behaviour (a replayed seed must give the same battle).
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "battle/BattleScene.h"
#include "battle/OutcomeRules.h"
#include "frame/FrameGlobals.h"
#include "frame/GaussianRandom.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

namespace outcome {
namespace {

using V = CombatantRecord;

// Kind values compared with targetKind below. Kind 1 blocks erasure, banishment, death, freezing
// and the last-use blow. Kind 4 takes the plant malus. Kind 5 is the only kind the machine breaker
// can fell.
constexpr int32_t kBossKind = 1, kPlantKind = 4, kMachineKind = 5;
// The chance that always succeeds when an action is aimed at its own user.
constexpr int64_t kCertain = 999;
// A chance that no draw in 0-100 can beat, unless the party bonus is above 100. A self-target
// still turns it into kCertain.
constexpr int64_t kNever = -100;

int32_t Clamp32(int64_t v) { return rules::SaturateInt32(v); }

int32_t TargetHp(BattleScene& b, const OutcomeContext& c) {
  return b.Combatant(c.target).values[V::kHp];
}

// A negative target, which stands for a whole side, does not count as a party target.
bool PartyTarget(const OutcomeContext& c) {
  return c.target >= 0 && c.target < BattleScene::kPartySlots;
}

// Kind tests read only enemy targets whose id names a row; targetKind is 0 otherwise, and no
// range below starts at 0.
bool EnemyKindIn(const OutcomeContext& c, int32_t low, int32_t high) {
  return c.enemyTarget && c.targetKind >= low && c.targetKind <= high;
}

// A plain miss: the amount goes, the status stays as it was.
void Miss(OutcomeContext& c) {
  c.miss = 1;
  c.amount = 0;
}

// Used after a status lands, so a hit that did no damage shows no number while a damaging one
// keeps its number.
void NoNumberWhenNothing(OutcomeContext& c) {
  if (c.amount == 0) c.noNumber = 1;
}

// The common form of a chance: one draw 0-100 against H, plus the party bonus unless the rule
// leaves it out.
bool ChanceSucceeds(const OutcomeContext& c, int64_t h, bool withBonus) {
  // The draw is taken even when h alone decides the result (kCertain or kNever), so the number of
  // draws does not depend on the chance.
  const int64_t draw = RandomUpTo(100);
  return draw < h + (withBonus ? c.partyBonus : 0);
}

// Widened before subtracting, so two extreme int32 ratings cannot overflow. Example: ra 40 and rt
// 25 give 15.
int64_t Delta(const OutcomeContext& c) { return int64_t{c.ra} - c.rt; }

// -- Chances from the ratings --------------------------------------------------------------

// "H = start + num × Δ / den, at least 15; the kind's adjustments; at most high". A plant's
// "-15, at least 5" comes last among the adjustments and, when it applied, leaves the upper
// bound out.
struct FlooredChance {
  // den must not be 0. The four constants are read in FlooredHitChance in the order of the
  // formula.
  int64_t start, num, den, high;
  // Receives H after the floor of 15 and returns the adjusted H. Setting plantFloor makes
  // FlooredHitChance skip the upper bound.
  int64_t (*adjust)(const OutcomeContext&, int64_t h, bool& plantFloor);
};

// "H = start + num × Δ / den, clamped to low..high; the kind's adjustments" (the adjustments
// may leave the range again).
struct ClampedChance {
  int64_t start, num, den, low, high;
  // Receives H after the clamp, so anything it adds or sets stands as returned.
  int64_t (*adjust)(BattleScene&, const OutcomeContext&, int64_t h);
};

constexpr int64_t kChanceFloor = 15, kPlantFloor = 5, kPlantMalus = 15;

// Example: H 18 on a plant gives max(3, 5) = 5, and H 95 gives 80. In both cases the cap is then
// skipped.
int64_t PlantMalus(const OutcomeContext& c, int64_t h, bool& plantFloor) {
  if (!EnemyKindIn(c, kPlantKind, kPlantKind)) return h;
  plantFloor = true;
  return std::max(h - kPlantMalus, kPlantFloor);
}

int64_t FlooredHitChance(const OutcomeContext& c, const FlooredChance& f) {
  // Division truncates toward zero: Δ -5 with 4/3 gives -20/3 = -6, so H is 44.
  int64_t h = f.start + f.num * Delta(c) / f.den;
  h = std::max(h, kChanceFloor);
  bool plantFloor = false;
  if (f.adjust) h = f.adjust(c, h, plantFloor);
  // Example for paralysis with Δ 60: 50 + 80 = 130. A non-plant is cut to 95, while a plant gets
  // 115 and keeps it.
  if (!plantFloor) h = std::min(h, f.high);
  // A self-target overrides everything, plant floor included, with 999, which beats any draw.
  return c.selfTarget ? kCertain : h;
}

int64_t ClampedHitChance(BattleScene& b, const OutcomeContext& c, const ClampedChance& f) {
  // Example for banishment with Δ -100: 35 - 50 = -15, clamped to 15. With Δ 30 the result is 50.
  int64_t h = std::clamp(f.start + f.num * Delta(c) / f.den, f.low, f.high);
  if (f.adjust) h = f.adjust(b, c, h);
  // Even a kNever set by adjust becomes kCertain when the action is aimed at its user.
  return c.selfTarget ? kCertain : h;
}

// The upper end of a sleep or confusion length: Δ / 8, 9 when above 10, 0 when below 1.
int32_t LengthSpread(const OutcomeContext& c) {
  // Δ 87 gives 10, the largest result. Δ 88 gives 11, which drops to 9. Δ 7 or any negative Δ
  // gives 0.
  const int64_t n = Delta(c) / 8;
  if (n > 10) return 9;
  if (n < 1) return 0;
  return static_cast<int32_t>(n);
}

// -- Effect kinds ---------------------------------------------------------------------------

using KindRule = void (*)(BattleScene&, OutcomeContext&);

void SetStatus(OutcomeContext& c, int32_t status, int32_t parameter) {
  c.status = status;
  c.parameter = parameter;
}

void InstantKill(BattleScene& b, OutcomeContext& c) {
  const V& a = b.Combatant(c.actor);
  int64_t s = 0;
  // A second draw follows only when the first is 9 or 10, so the number of draws varies. s adds 5
  // (second draw 0-7) or 15 (8-10).
  const int first = RandomUpTo(10);
  if (first > 8) {
    const int second = RandomUpTo(10);
    s = second <= 7 ? 1 : 3;
  }
  const int jitter = RandomUpTo(5);
  // Table and record values stay within int32, so the product and the sum fit in 64 bits.
  int64_t v = (int64_t{a.values[V::kCurrentStats + c.e]} + jitter + 5 * s - 3) * c.multiplier;
  // Five times the target's second current stat comes off. Example: stat 30, jitter 2, s 0,
  // multiplier 2, power 10, target stat 8 give (30+2-3)×2 + 10 - 40 = 28.
  v = v + c.power - 5 * int64_t{b.Combatant(c.target).values[V::kCurrentStats + 1]};
  const int jackpot = RandomUpTo(64);
  // The jackpot draw is always taken but counts only after round 2. It sets v to 268435455, which
  // meets any HP up to that value.
  if (jackpot == 0 && b.round > 2) v = 268435455;
  const int64_t hp = TargetHp(b, c);
  bool success = v >= hp;
  // When v falls short but twice v reaches the HP, a 0-99 draw under 30 still succeeds. That draw
  // is taken only in this case.
  if (!success && rules::SaturatingMultiply(2, v) >= hp) success = RandomUpTo(99) < 30;
  c.amount = 0;
  c.noNumber = 1;
  if (success) {
    c.kill = 1;
    b.suppressDeathLine = 1;
    b.specialMessageCode = 1;
  } else {
    // A failed attempt gives no miss; it leaves status 19 with parameter -999 instead.
    SetStatus(c, 19, -999);
  }
  // The counter stance later compares the base with the HP; a kill attempt brings none.
  c.base = 0;
}

// Serves table entries 5, 9, 31 and 33. A failure changes nothing, not even the miss flag.
template <int32_t kStatus, int64_t kChance, bool kBonus>
void PlainChance(BattleScene&, OutcomeContext& c) {
  if (ChanceSucceeds(c, kChance, kBonus)) c.status = kStatus;
}

void ParalysisByRating(BattleScene&, OutcomeContext& c) {
  static constexpr FlooredChance kChance{
      50, 4, 3, 95, [](const OutcomeContext& c, int64_t h, bool& plant) {
        // Kind 12 gains 26 after the floor. It is not the plant kind, so the plant malus never
        // applies on top.
        if (EnemyKindIn(c, 12, 12)) h += 26;
        return PlantMalus(c, h, plant);
      }};
  if (ChanceSucceeds(c, FlooredHitChance(c, kChance), true)) {
    c.status = 2;
    NoNumberWhenNothing(c);
  } else {
    Miss(c);
  }
}

void Confusion(BattleScene&, OutcomeContext& c) {
  // A failure returns without a miss. RandomUpTo(3) gives 0-3, so the confusion lasts 2 to 5
  // turns.
  if (!ChanceSucceeds(c, 15, true)) return;
  const int turns = RandomUpTo(3);
  SetStatus(c, 12, turns + 2);
}

void ConfusionByRating(BattleScene&, OutcomeContext& c) {
  static constexpr FlooredChance kChance{
      50, 3, 2, 95, [](const OutcomeContext& c, int64_t h, bool& plant) {
        if (EnemyKindIn(c, 2, 3)) h += 23;
        return PlantMalus(c, h, plant);
      }};
  // The length draws are taken only on success. Example with Δ 40: spread 0-5 plus extra 0-1 plus
  // 3 gives 3 to 9 turns.
  if (!ChanceSucceeds(c, FlooredHitChance(c, kChance), true)) return Miss(c);
  const int spread = RandomUpTo(LengthSpread(c));
  const int extra = RandomUpTo(1);
  SetStatus(c, 12, spread + extra + 3);
  NoNumberWhenNothing(c);
}

void PoisonByRating(BattleScene&, OutcomeContext& c) {
  static constexpr FlooredChance kChance{
      70, 2, 1, 95, [](const OutcomeContext& c, int64_t h, bool&) {
        // Only plants get a bonus here, with no malus. Example with Δ 10: 90 + 23 = 113 is still
        // cut to 95, because plantFloor stays unset.
        return EnemyKindIn(c, kPlantKind, kPlantKind) ? h + 23 : h;
      }};
  if (ChanceSucceeds(c, FlooredHitChance(c, kChance), true))
    c.status = 3;
  else
    Miss(c);
}

void Jump(BattleScene& b, OutcomeContext& c) {
  // An actor whose airborne status is already set misses with message 5021 instead of jumping
  // again.
  if (b.Combatant(c.actor).status[V::kAirborne] != 0) {
    Miss(c);
    b.specialMessageCode = 5021;
    return;
  }
  c.status = 9;
  c.amount = 0;
}

void RaiseShield(BattleScene& b, OutcomeContext& c) {
  // An unconscious actor changes nothing: no status, and the amount and number stay as they came.
  if (!b.Combatant(c.actor).Conscious()) return;
  c.status = 10;
  c.amount = 0;
  c.noNumber = 1;
  b.specialMessageCode = 5030;
}

void MindRead(BattleScene& b, OutcomeContext& c) {
  // Uses rm instead of rt and takes no party bonus. Example: ra 30 and rm 25 give 95. A lead of 11
  // or more gives 101, which beats every draw.
  const int64_t h = std::clamp<int64_t>(90 + int64_t{c.ra} - c.rm, 80, 101);
  if (ChanceSucceeds(c, h, false)) {
    c.status = 7;
    c.amount = 0;
    c.noNumber = 1;
    b.specialMessageCode = 5040;
  } else {
    Miss(c);
    b.specialMessageCode = 5041;
  }
}

void Watch(BattleScene& b, OutcomeContext& c) {
  c.amount = 0;
  c.noNumber = 1;
  c.heal = 1;
  b.specialMessageCode = 3;
}

void Rage(BattleScene& b, OutcomeContext& c) {
  const V& a = b.Combatant(c.actor);
  // Example: level 0 and 10 damage taken give 0.19 × 9 × 10 = 17.1, which truncates to 17, so the
  // amount is 18.
  const double blow = 0.19 * (static_cast<double>(a.values[V::kLevel]) + 9) * a.values[V::kDamageTaken];
  // A level or damage total from a save can push this past any int; it stops at the ends.
  const double limited = std::clamp(blow, -2147483648.0, 2147483646.0);
  // The upper clamp stops at 2147483646 so the added 1 cannot overflow.
  c.amount = static_cast<int32_t>(limited) + 1;
  b.specialMessageCode = 2;
}

void UnreliableBlow(BattleScene&, OutcomeContext& c) {
  // Sets only the miss flag on a draw under 40 and leaves the amount, unlike Miss.
  if (RandomUpTo(100) < 40) c.miss = 1;
}

// Erasure works on enemies only: a party member's value 1 is a character index, not an enemy
// row, so an erasure aimed at the party (confused, or an enemy's) fails.
bool ErasureSucceeds(BattleScene& b, const OutcomeContext& c) {
  if (!c.enemyTarget) return false;
  // Enemy 38 can be erased even when it is a boss or in a scripted battle. Any other enemy needs a
  // non-boss kind and an unscripted battle.
  return (c.targetKind != kBossKind && b.scripted == 0) || c.targetEnemyId == 38;
}

void Erase(BattleScene& b, OutcomeContext& c) {
  // Shared by both erasures. SacrificialErasure overwrites message 2400 with its own afterwards.
  b.suppressDeathLine = 1;
  b.specialMessageCode = 2400;
  c.kill = 1;
  c.noNumber = 1;
  c.amount = 99999999;
  c.miss = 0;
}

void Erasure(BattleScene& b, OutcomeContext& c) {
  if (ErasureSucceeds(b, c))
    Erase(b, c);
  else
    Miss(c);
}

void SleepByRating(BattleScene&, OutcomeContext& c) {
  static constexpr FlooredChance kChance{50, 3, 2, 95,
                                         [](const OutcomeContext& c, int64_t h, bool&) {
                                           return EnemyKindIn(c, 6, 10) ? h + 23 : h;
                                         }};
  // Kinds 6-10 gain 23, with no plant malus. Example with Δ 24: spread 0-3 plus extra 0-2 plus 1
  // gives 1 to 6 turns.
  if (!ChanceSucceeds(c, FlooredHitChance(c, kChance), true)) return Miss(c);
  const int spread = RandomUpTo(LengthSpread(c));
  const int extra = RandomUpTo(2);
  SetStatus(c, 11, spread + extra + 1);
  NoNumberWhenNothing(c);
}

void SacrificialErasure(BattleScene& b, OutcomeContext& c) {
  const bool success = ErasureSucceeds(b, c);
  if (success)
    Erase(b, c);
  else
    Miss(c);
  // The actor's HP and PP go to 0 whether or not the erasure worked. The message is set last so
  // that it replaces Erase's 2400.
  V& a = b.Combatant(c.actor);
  a.values[V::kHp] = 0;
  a.values[V::kPp] = 0;
  b.specialMessageCode = success ? 4970 : 4971;
}

void Banishment(BattleScene& b, OutcomeContext& c) {
  static constexpr ClampedChance kChance{35, 1, 2, 15, 75, nullptr};
  // This draw is taken before the stay check below, so even a party target or a boss uses one.
  if (ChanceSucceeds(c, ClampedHitChance(b, c, kChance), true)) {
    c.status = 15;
    c.noNumber = 1;
  } else {
    Miss(c);
  }
  // Whoever cannot leave the battle stays, whatever the draw said.
  if (PartyTarget(c) || EnemyKindIn(c, kBossKind, kBossKind) || b.scripted != 0) {
    Miss(c);
    // The status is cleared as well, because a won draw already set 15 and Miss alone keeps the
    // status.
    c.status = 0;
  }
}

// Shared by Death and MachineBreaker. A kill clears the amount and hides the number; a failure is
// a plain miss.
void KillOrMiss(BattleScene&, OutcomeContext& c, int64_t h) {
  if (ChanceSucceeds(c, h, true)) {
    c.kill = 1;
    c.noNumber = 1;
    c.amount = 0;
  } else {
    Miss(c);
  }
}

// Applied after the other adjustments: in a scripted battle 85 becomes 35 and kNever becomes -150.
int64_t ScriptedMalus(BattleScene& b, int64_t h) { return b.scripted != 0 ? h - 50 : h; }

void Death(BattleScene& b, OutcomeContext& c) {
  static constexpr ClampedChance kChance{
      35, 1, 2, 0, 85, [](BattleScene& b, const OutcomeContext& c, int64_t h) {
        // The +10 comes after the 0..85 clamp, so H can reach 95 when the base exceeds the
        // target's HP.
        if (EnemyKindIn(c, 6, 11) && c.base > TargetHp(b, c)) h += 10;
        // Bosses, plants and machines cannot be felled by this action except by their own hand,
        // since self-targeting still gives kCertain.
        if (c.enemyTarget &&
            (c.targetKind == kBossKind || c.targetKind == kPlantKind || c.targetKind == kMachineKind))
          h = kNever;
        return ScriptedMalus(b, h);
      }};
  KillOrMiss(b, c, ClampedHitChance(b, c, kChance));
}

void MachineBreaker(BattleScene& b, OutcomeContext& c) {
  static constexpr ClampedChance kChance{
      35, 1, 2, 0, 70, [](BattleScene& b, const OutcomeContext& c, int64_t h) {
        // Only machines can fall. Every other target, party members included, gets kNever before
        // the scripted malus.
        if (EnemyKindIn(c, kMachineKind, kMachineKind)) {
          if (c.base > TargetHp(b, c)) h += 10;
        } else {
          h = kNever;
        }
        return ScriptedMalus(b, h);
      }};
  KillOrMiss(b, c, ClampedHitChance(b, c, kChance));
}

void CounterStance(BattleScene& b, OutcomeContext& c) {
  V& t = b.Combatant(c.target);
  // A party target stores the action id plus 15. The source is stored one above the actor's slot,
  // so slot 0 is stored as 1.
  t.values[V::kCounterStance] = Clamp32(int64_t{c.actionId} + (PartyTarget(c) ? 15 : 0));
  t.values[V::kCounterSource] = c.actor + 1;
  t.values[V::kCounterChance] = c.power;
  t.values[V::kCounterColour] = static_cast<int32_t>(MakeScreenColor(c.red, c.green, c.blue));
  c.amount = 0;
}

void EspReflectionShield(BattleScene&, OutcomeContext& c) {
  SetStatus(c, 17, 3);
  c.amount = 0;
}

// Stat index × 65536 plus the signed change offset by 32768. The change is taken modulo 65536
// into 0..65535 so that a change beyond 16 bits in the table cannot borrow from the index.
int32_t StatChangeParameter(int64_t stat, int64_t change) {
  // Example: stat 2 with change -10 gives 2 × 65536 + 32758 = 163830. A change of 40000 wraps to
  // 7232.
  int64_t low = (change + 32768) % 65536;
  if (low < 0) low += 65536;
  return Clamp32(stat * 65536 + low);
}

void StatChange(BattleScene&, OutcomeContext& c) {
  // Requires c.row to point at the action's row. The stat index is taken from its dependence field
  // and the change from power.
  SetStatus(c, 18, StatChangeParameter(c.row->ints[ItemRecord::kDependence], c.power));
  c.amount = 0;
}

void EvasionChange(BattleScene&, OutcomeContext& c) {
  // Same packing as StatChange, with the stat index fixed at 4.
  SetStatus(c, 18, StatChangeParameter(4, c.power));
  c.amount = 0;
}

void Cure(BattleScene&, OutcomeContext& c) { SetStatus(c, 6, 0); }

// Revival can reach an unconscious target. Without an earlier amount it restores a 0-8 draw plus
// an eighth of the maximum HP: 200 gives 25 to 33.
void Revival(BattleScene& b, OutcomeContext& c) {
  SetStatus(c, 6, 1);
  c.mayHitUnconscious = 1;
  if (c.amount != 0) return;
  const int draw = RandomUpTo(8);
  c.amount = Clamp32(int64_t{draw} + b.Combatant(c.target).values[V::kMaxHp] / 8);
}

void BlindingByRating(BattleScene&, OutcomeContext& c) {
  static constexpr FlooredChance kChance{
      70, 2, 1, 95, [](const OutcomeContext& c, int64_t h, bool&) {
        // Every enemy kind from 6 up gains 23, with no upper kind bound and no plant malus. A
        // targetKind of 0 stays below 6.
        return c.enemyTarget && c.targetKind >= 6 ? h + 23 : h;
      }};
  if (ChanceSucceeds(c, FlooredHitChance(c, kChance), true))
    c.status = 4;
  else
    Miss(c);
}

void SicknessByRating(BattleScene&, OutcomeContext& c) {
  static constexpr FlooredChance kChance{
      50, 3, 2, 90, [](const OutcomeContext& c, int64_t h, bool& plant) {
        if (EnemyKindIn(c, 6, 11)) h += 23;
        return PlantMalus(c, h, plant);
      }};
  if (ChanceSucceeds(c, FlooredHitChance(c, kChance), true)) {
    c.status = 1;
    NoNumberWhenNothing(c);
  }
}

template <int32_t kStatus, int32_t kParameter>
void FixedStatus(BattleScene&, OutcomeContext& c) {
  SetStatus(c, kStatus, kParameter);
}

// Marks the target reachable while unconscious in every case. Only a party actor then draws, and
// under 55 it revives with heal set.
void RevivalPrayer(BattleScene&, OutcomeContext& c) {
  c.mayHitUnconscious = 1;
  if (!c.partyActor) return;
  if (RandomUpTo(100) < 55) {
    SetStatus(c, 6, 1);
    c.heal = 1;
  }
}

void EspSeal(BattleScene& b, OutcomeContext& c) {
  static constexpr ClampedChance kChance{70, 3, 2, 15, 90, nullptr};
  // Takes no party bonus, and a failure sets no miss. The length is 1 to 5 (0-2 plus 0-1 plus 0-1,
  // plus 1), and middle values come up most.
  if (!ChanceSucceeds(c, ClampedHitChance(b, c, kChance), false)) return;
  const int first = RandomUpTo(2);
  const int second = RandomUpTo(1);
  const int third = RandomUpTo(1);
  SetStatus(c, 21, first + second + third + 1);
  NoNumberWhenNothing(c);
}

void Theft(BattleScene& b, OutcomeContext& c) {
  const V& a = b.Combatant(c.actor);
  const V& t = b.Combatant(c.target);
  // Both draws are taken every time, before the chance is known.
  const int less = RandomUpTo(20);
  const int more = RandomUpTo(30);
  const int64_t x = int64_t{c.ra} - c.rm - less + more;
  // Example: ra 40, rm 30, less 5, more 10 give x 15 and chance 7 × 15 / 3 = 35. An x of 0 or less
  // gives chance 0.
  int64_t chance = x > 0 ? 7 * x / 3 : 0;
  int64_t n = int64_t{a.values[V::kCurrentStats + 2]} - t.values[V::kCurrentStats + 2];
  // A lead under 2 is replaced by a draw of 1 or 2; that draw is taken only in this case.
  if (n < 2) n = RandomUpTo(1) + 1;
  int64_t y = 3;
  // The actor's attribute 49 adds 75 to the chance and raises the purse multiple from 3 to 5.
  if (a.attributes[49] != 0) {
    chance += 75;
    y = 5;
  }
  chance = std::min<int64_t>(chance, 95);
  // A party member stealing from the party always fails, even after the attribute bonus.
  if (c.partyActor && PartyTarget(c)) chance = -500;

  if (RandomUpTo(100) >= chance) {
    // A failure shows as status 22 with parameter -1 rather than as a miss.
    SetStatus(c, 22, -1);
    return;
  }
  const int jitter = RandomUpTo(16);
  // Example: n 5 and jitter 7 give 87.
  int64_t sum = jitter + rules::SaturatingMultiply(16, n);
  if (c.enemyTarget) {
    // An enemy id outside the table names no purse.
    const bool known = c.targetEnemyId >= 1 && c.targetEnemyId < GameData::kEnemies;
    const int64_t purse = known ? gameData.Enemy(c.targetEnemyId).ints[EnemyRecord::kMoney] : 0;
    // What remains of y times the purse after earlier thefts from this target. Example: purse 20,
    // y 3 and 50 already taken give 10, so a sum of 87 becomes a 0-32 draw plus 10.
    const int64_t left = y * purse - t.values[V::kTheftTotal];
    if (sum > left) {
      const int spill = RandomUpTo(32);
      sum = spill + left;
    }
    if (sum <= 0 || purse == 0) sum = 0;
  } else if (b.money <= 0) {
    sum = 0;
  }
  SetStatus(c, 22, Clamp32(std::max<int64_t>(sum, 0)));
  NoNumberWhenNothing(c);
}

void DeathVariant(BattleScene& b, OutcomeContext& c) {
  static constexpr ClampedChance kChance{
      35, 1, 2, 0, 75, [](BattleScene& b, const OutcomeContext& c, int64_t h) {
        // A party target keeps the clamped 35 + Δ/2, at most 75. An enemy target needs kind 2-4 or
        // 6-12, or it gets kNever; targetKind 0 counts as neither.
        if (!c.enemyTarget) return h;
        if (EnemyKindIn(c, 2, 4) || EnemyKindIn(c, 6, 12)) {
          if (c.base > TargetHp(b, c)) h += 10;
          return h;
        }
        return kNever;
      }};
  // A failure returns without setting a miss.
  if (!ChanceSucceeds(c, ClampedHitChance(b, c, kChance), true)) return;
  c.kill = 1;
  c.amount = 0;
}

void ScatteredPower(BattleScene&, OutcomeContext& c) {
  // g × 30% of the base is added: base 100 with g 0.5 gives 115. Negative results become 0.
  const double g = GaussianRandom();
  const double v = c.base + g * 0.3 * c.base;
  c.amount = static_cast<int32_t>(std::clamp(v, 0.0, 2147483647.0));
}

void Lottery(BattleScene& b, OutcomeContext& c) {
  // Only the chosen lottery target keeps its outcome. Every other target loses amount and status,
  // is marked missed, and has its slot animation stopped when the target is a valid slot.
  if (c.target == b.lotteryTarget) return;
  c.amount = 0;
  SetStatus(c, 0, 0);
  c.noNumber = 1;
  c.miss = 1;
  if (c.target >= 0 && c.target < BattleScene::kSlots) b.slotAnimations.active[c.target] = 0;
}

// Kinds 1-3 and 43's defence act in the common path; 20 and 21 act after defence.
constexpr KindRule kKindRules[] = {
    nullptr,                       // 0
    nullptr,                       // 1 heavy defence
    nullptr,                       // 2 piercing
    nullptr,                       // 3 PP attack
    InstantKill,                   // 4
    PlainChance<2, 15, true>,      // 5 paralysis
    ParalysisByRating,             // 6
    Confusion,                     // 7
    ConfusionByRating,             // 8
    PlainChance<3, 15, true>,      // 9 poison
    PoisonByRating,                // 10
    Jump,                          // 11
    RaiseShield,                   // 12
    MindRead,                      // 13
    Watch,                         // 14
    Rage,                          // 15
    UnreliableBlow,                // 16
    Erasure,                       // 17
    SleepByRating,                 // 18
    SacrificialErasure,            // 19
    nullptr,                       // 20 suffocation, after defence
    nullptr,                       // 21 freezing, after defence
    Banishment,                    // 22
    Death,                         // 23
    MachineBreaker,                // 24
    CounterStance,                 // 25
    EspReflectionShield,           // 26
    StatChange,                    // 27
    EvasionChange,                 // 28
    Cure,                          // 29
    Revival,                       // 30
    PlainChance<4, 15, false>,     // 31 blinding
    BlindingByRating,              // 32
    PlainChance<1, 12, true>,      // 33 sickness
    SicknessByRating,              // 34
    FixedStatus<19, 0>,            // 35 crimson
    RevivalPrayer,                 // 36
    EspSeal,                       // 37
    FixedStatus<19, 1>,            // 38 fire immunity
    FixedStatus<19, 2>,            // 39 electricity immunity
    FixedStatus<19, 7>,            // 40 earthquake immunity
    Theft,                         // 41
    DeathVariant,                  // 42
    ScatteredPower,                // 43
    Lottery,                       // 44
};

// -- Action ids before defence --------------------------------------------------------------

constexpr int32_t kEscapeId = 500, kSharedPainId = 463;

void SelfPoison(BattleScene& b, OutcomeContext& c) {
  // Id 39 poisons only when aimed at the actor itself; aimed elsewhere it changes nothing.
  if (!c.selfTarget) return;
  c.status = 3;
  b.specialMessageCode = 5;
}

// The miss is always cleared. A positive amount keeps message 96; otherwise the target's slot
// animation stops and message 95 replaces it.
void Id96(BattleScene& b, OutcomeContext& c) {
  b.specialMessageCode = 96;
  c.miss = 0;
  if (c.amount > 0) return;
  if (c.target >= 0 && c.target < BattleScene::kSlots) b.slotAnimations.active[c.target] = 0;
  b.specialMessageCode = 95;
}

void TakeCounterStance(BattleScene& b, OutcomeContext& c) {
  V& a = b.Combatant(c.actor);
  // An existing stance of any kind blocks this rule. The stance, source and chance go to the
  // actor, but the colour goes to the target's record.
  if (a.values[V::kCounterStance] != 0) return;
  a.values[V::kCounterStance] = 239;
  a.values[V::kCounterSource] = c.actor + 1;
  a.values[V::kCounterChance] = 50;
  b.Combatant(c.target).values[V::kCounterColour] = -1;
}

void SharedPain(BattleScene& b, OutcomeContext& c) {
  int64_t sharers = 0;
  // Counts every slot except the actor, on both sides, that is present, conscious, grounded and
  // unshielded.
  for (int32_t s = 0; s < BattleScene::kSlots; ++s) {
    if (s == c.actor) continue;
    const V& o = b.Combatant(s);
    if (o.Present() && o.status[V::kUnconscious] == 0 && o.status[V::kAirborne] == 0 &&
        o.status[V::kShield] == 0)
      ++sharers;
  }
  // At least 1, so an actor with no one to share with cannot divide by zero below.
  sharers = std::max<int64_t>(sharers, 1);
  const V& a = b.Combatant(c.actor);
  const int64_t lost = int64_t{a.values[V::kMaxHp]} - a.values[V::kHp];
  // Example: max HP 300, HP 120 and 4 sharers give 2 × 180 / 3 / 4 + 10 = 40 per target, or 160
  // back to the actor.
  const int64_t share = 2 * lost / 3 / sharers + 10;
  if (!c.selfTarget) {
    c.amount = Clamp32(share);
    return;
  }
  // An ESP-sealed actor gets nothing back and skips the spread.
  if (a.status[V::kEspSealed] > 0) {
    c.amount = 0;
    c.skipSpread = true;
    return;
  }
  c.amount = Clamp32(share * sharers);
  c.heal = 1;
}

// The chance of escaping for each band of the rating lead d over the strongest enemy: d at
// least `from` draws against `below` (101 always succeeds, 0 never, both without a draw).
struct EscapeBand {
  int64_t from;
  int32_t below;
};
// Scanned in order and the first band with from ≤ lead wins: a lead of 15 falls in {11, 88}, -29
// in {-29, 25}, and -30 in the last band, which never escapes.
constexpr EscapeBand kEscapeBands[] = {{21, 101}, {11, 88}, {1, 80},  {-9, 65},
                                       {-19, 50}, {-29, 25}, {std::numeric_limits<int64_t>::min(), 0}};

void Escape(BattleScene& b, OutcomeContext& c) {
  int64_t strongest = 0;
  // enemyCount is clamped so the loop stays inside the enemy slots.
  const int32_t enemies = std::clamp<int32_t>(b.enemyCount, 0, BattleScene::kEnemySlots);
  for (int32_t s = BattleScene::kFirstEnemySlot; s < BattleScene::kFirstEnemySlot + enemies; ++s)
    if (b.Combatant(s).Present()) strongest = std::max<int64_t>(strongest, b.CombatRating(s));
  // strongest starts at 0, so with no present enemy the lead equals the actor's own rating.
  const int64_t lead = int64_t{c.ra} - strongest;
  bool escaped = false;
  for (const EscapeBand& band : kEscapeBands) {
    if (lead < band.from) continue;
    // 101 escapes and 0 fails without a draw; only the middle bands take one.
    if (band.below > 100)
      escaped = true;
    else if (band.below > 0)
      escaped = RandomUpTo(100) < band.below;
    break;
  }
  // A scripted battle never lets the party flee, even after a successful draw.
  if (escaped && b.scripted == 0) {
    b.fled = 1;
  } else {
    b.fled = 0;
    b.specialMessageCode = 5001;
  }
  c.amount = 0;
  c.skipSpread = true;
}

// -- Action ids after defence ---------------------------------------------------------------

void DoubleAgainstFighters(BattleScene& b, OutcomeContext& c) {
  // Kinds 6-11 only. The amount doubles, and if it then exceeds the HP a draw under 60 kills; that
  // draw is taken only in that case.
  if (!EnemyKindIn(c, 6, 11)) return;
  c.amount = Clamp32(2 * int64_t{c.amount});
  if (c.amount > TargetHp(b, c) && RandomUpTo(100) < 60) c.kill = 1;
}

void ClearMiss(BattleScene&, OutcomeContext& c) { c.miss = 0; }

// Against enemy 18 the blow ignores defence and may knock it out outright.
void PierceEnemy18(BattleScene& b, OutcomeContext& c) {
  if (!c.enemyTarget || c.targetEnemyId != 18) return;
  // raw replaces the defended amount. Example: raw 50 against 40 HP draws 0-99 and kills under 30.
  c.amount = c.raw;
  if (c.raw > TargetHp(b, c) && RandomUpTo(99) < 30) c.kill = 1;
}

void Drain(BattleScene& b, OutcomeContext& c) {
  // Half the amount, truncated so 7 gives 3, goes back to the actor with this outcome's flags.
  // PierceEnemy18 runs afterwards, so the actor's share uses the amount before raw replaces it.
  b.SetPendingOutcome(c.actor, c.amount / 2, c.heal, c.miss, c.kill, c.pp, c.noNumber, c.status,
                      c.parameter);
  b.StartSlotEffect(c.actor, 47, c.red, c.green, c.blue);
  soundEffectBank.Play(70);
  PierceEnemy18(b, c);
}

void FindMoney(BattleScene& b, OutcomeContext& c) {
  // Each hit adds its amount, summed in 64 bits before Clamp32.
  b.foundMoney = Clamp32(int64_t{b.foundMoney} + c.amount);
}

void LastUse(BattleScene& b, OutcomeContext& c) {
  const V& a = b.Combatant(c.actor);
  // The cursor is clamped in case the status holds an entry outside the command list. The rule
  // acts only when that entry's count is 0.
  const int entry = std::clamp<int>(a.status[V::kCursor], 0, V::kCommands - 1);
  if (a.commands[entry].count != 0) return;
  if (c.enemyTarget && c.targetKind != kBossKind && b.scripted == 0) {
    c.amount = 10000000;
    b.specialMessageCode = 1681;
  } else {
    c.miss = 1;
    b.specialMessageCode = 1682;
  }
}

void CrimsonFinish(BattleScene& b, OutcomeContext& c) {
  if (b.Combatant(c.actor).status[V::kCrimson] == 0) return;
  // Needs the actor's crimson status and an amount of at least 1.8 × HP in integer steps: HP 55
  // gives 18 × 55 / 10 = 99.
  if (c.amount < 18 * int64_t{TargetHp(b, c)} / 10) return;
  if (RandomUpTo(100) < 80) {
    c.kill = 1;
    c.noNumber = 1;
  }
}

void InvertMiss(BattleScene&, OutcomeContext& c) { c.miss = c.miss != 0 ? 0 : 1; }

void KillNeverMisses(BattleScene&, OutcomeContext& c) {
  if (c.kill != 0) c.miss = 0;
}

void Id382(BattleScene& b, OutcomeContext& c) {
  b.specialMessageCode = 3820;
  // Without a status, the defended amount is replaced by raw.
  if (c.status == 0) c.amount = c.raw;
}

void Id418(BattleScene& b, OutcomeContext&) { b.specialMessageCode = 4180; }

// Aimed at the actor itself, it clears the outcome and sets the actor's HP and PP to 0. Aimed
// elsewhere it sets status 6 with parameter 2 and can reach unconscious targets.
void Id466(BattleScene& b, OutcomeContext& c) {
  b.specialMessageCode = 4660;
  if (c.selfTarget) {
    SetStatus(c, 0, 0);
    c.noNumber = 1;
    c.heal = 0;
    V& a = b.Combatant(c.actor);
    a.values[V::kHp] = 0;
    a.values[V::kPp] = 0;
  } else {
    SetStatus(c, 6, 2);
    c.mayHitUnconscious = 1;
    c.noNumber = 1;
  }
}

void Id480(BattleScene& b, OutcomeContext& c) {
  const V& t = b.Combatant(c.target);
  // Only an element in 1..kAttributes-1 indexes the attributes; element 0 or one out of range
  // never makes a target immune.
  const bool immune = c.element > 0 && c.element < V::kAttributes && t.attributes[c.element] != 0;
  // An unconscious or immune target loses both status and heal. A conscious one without status
  // loses heal only.
  if (!t.Conscious() || immune) {
    c.status = 0;
    c.heal = 0;
  } else if (c.status == 0) {
    c.heal = 0;
  }
}

void Regeneration(BattleScene&, OutcomeContext& c) {
  c.amount = 0;
  SetStatus(c, 20, 0);
}

struct IdRule {
  int32_t id;
  KindRule rule;
};
// Looked up by exact id. 219 and 410 share CrimsonFinish, and 140, 226 and 227 share ClearMiss.
constexpr IdRule kAfterDefence[] = {
    {136, DoubleAgainstFighters}, {140, ClearMiss},  {144, Drain},           {154, PierceEnemy18},
    {156, FindMoney},             {168, LastUse},    {219, CrimsonFinish},   {226, ClearMiss},
    {227, ClearMiss},             {232, InvertMiss}, {240, KillNeverMisses}, {382, Id382},
    {410, CrimsonFinish},         {418, Id418},      {466, Id466},           {480, Id480},
    {481, Regeneration},
};
constexpr IdRule kBeforeDefence[] = {
    {39, SelfPoison},           {96, Id96},         {239, TakeCounterStance},
    {kSharedPainId, SharedPain}, {kEscapeId, Escape},
};

template <size_t N>
void RunIdRule(const IdRule (&table)[N], BattleScene& b, OutcomeContext& c) {
  // Linear search where the first matching id runs and ends the search. An id in neither table
  // does nothing.
  for (const IdRule& r : table)
    if (r.id == c.actionId) return r.rule(b, c);
}

}  // namespace

void EffectKindRule(BattleScene& b, OutcomeContext& c) {
  // Kinds below 0 or past the table's last entry do nothing, and so do the empty entries.
  if (c.kind < 0 || c.kind >= static_cast<int32_t>(std::size(kKindRules))) return;
  if (KindRule rule = kKindRules[c.kind]) rule(b, c);
}

void IdRulesBeforeDefence(BattleScene& b, OutcomeContext& c) { RunIdRule(kBeforeDefence, b, c); }

void LateEffectKindRule(BattleScene& b, OutcomeContext& c) {
  // HP is read once, before anything in this call changes the outcome.
  const int32_t hp = TargetHp(b, c);
  if (c.kind == 20) {
    // Bosses, plants and machines never choke. They take a quarter of the amount instead, rounded
    // toward zero.
    if (c.enemyTarget && (c.targetKind == kBossKind || c.targetKind == kPlantKind ||
                          c.targetKind == kMachineKind)) {
      c.amount /= 4;
      return;
    }
    bool chokes = false;
    // A blow that meets the HP tries 70 first. If that fails or is not drawn, a 6 chance follows,
    // so a blow that meets the HP can use two draws.
    if (c.amount >= hp) chokes = RandomUpTo(100) < 70;
    if (!chokes) chokes = RandomUpTo(100) < 6;
    if (!chokes) return;
    int32_t turns = 1;
    // The length is 1, or on a draw under 20 it is 1 to 3 from a further draw.
    if (RandomUpTo(100) < 20) turns = RandomUpTo(2) + 1;
    SetStatus(c, 13, turns);
    c.noNumber = 1;
    c.amount = 0;
  } else if (c.kind == 21) {
    bool freezes = false;
    if (c.amount >= hp) freezes = RandomUpTo(100) < 60;
    if (!freezes) freezes = RandomUpTo(100) < 7;
    // The boss check comes after both draws, so the draws are used even when the target cannot
    // freeze.
    if (!freezes || EnemyKindIn(c, kBossKind, kBossKind)) return;
    SetStatus(c, 14, 1);
    c.noNumber = 1;
    c.amount = 0;
  }
}

void IdRulesAfterDefence(BattleScene& b, OutcomeContext& c) { RunIdRule(kAfterDefence, b, c); }

void AbsorbingRule(BattleScene& b, OutcomeContext& c) {
  // Only id 138 absorbs. A third of the amount, truncated, is worked out before the target check.
  if (c.actionId != 138) return;
  const int32_t drained = c.amount / 3;
  // Party targets and enemies of kinds 6-12 feed the actor. The pending outcome heals with the
  // current miss flag and carries no kill or status.
  if (!PartyTarget(c) && !EnemyKindIn(c, 6, 12)) return;
  b.StartSlotEffect(c.actor, 10, 255, 0, 0);
  b.SetPendingOutcome(c.actor, drained, 1, c.miss, 0, 0, 0, 0, 0);
}

}  // namespace outcome
