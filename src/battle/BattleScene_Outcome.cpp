// The outcome of one target of a hit: reflection, power, the actor's ailments, defence, the
// counter stance, the hit test, shields, elements and damage returned to the actor. The rules
// of effect kinds and action ids take over at fixed points (OutcomeRules.h); nothing is applied
// to anyone here except the few fields the path owns (HP growth experience, landing, marks).
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/BattleScene.h"
#include "battle/OutcomeRules.h"
#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"
#include "sound/SoundEffectBank.h"

using V = CombatantRecord::Value;
using S = CombatantRecord::Status;

namespace {

// Attributes read on this path.
constexpr int kReflectsPhysical = 44, kReturnsThird = 45, kReturnsHalf = 46,
              kReflectsEsp = 47, kHalvesEsp = 48, kPoisonous = 50;
// Status codes written by the path itself.
constexpr int32_t kStatusPoison = 3, kStatusShield = 10, kStatusFrozen = 14,
                  kStatusReflected = 16;
constexpr int kSoundCounter = 35, kSoundShieldAbsorbs = 52;
// Categories with rules of their own.
constexpr int32_t kSpears = 107, kFirearms = 112, kMartialArts = 113, kPsychoWeapons = 114;

constexpr int kReflectPasses = 100;

// A floating value truncated toward zero into an int: beyond the range it stops at the ends,
// and a value that is not a number counts as 0.
int32_t TruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// a × numerator / denominator, the product kept whole before the division.
int32_t Scaled(int64_t a, int64_t numerator, int64_t denominator = 1) {
  return rules::SaturateInt32(a * numerator / denominator);
}

bool Airborne(const CombatantRecord& c) { return c.status[S::kAirborne] != 0; }

bool OnEnemySide(int32_t slot) { return slot >= BattleScene::kFirstEnemySlot; }

bool IsEnemySlot(int32_t slot) {
  return slot >= BattleScene::kFirstEnemySlot &&
         slot < BattleScene::kFirstEnemySlot + BattleScene::kEnemySlots;
}

bool IsEsp(int32_t category) {
  return category > ItemRecord::kLastInventoryCategory || category == kPsychoWeapons;
}

// The command entry the actor chose, kept inside the list.
int CursorEntry(const CombatantRecord& c) {
  return std::clamp<int>(c.status[S::kCursor], 0, CombatantRecord::kCommands - 1);
}

// The action and the actor's side, read once per target.
void ReadAction(BattleScene& b, OutcomeContext& c) {
  c.actor = rules::Within(b.actor, BattleScene::kSlots) ? b.actor : 0;
  c.partyActor = c.actor < BattleScene::kPartySlots;
  c.partyBonus = c.partyActor ? 10 : 0;
  c.actionId = b.ChosenRow(c.actor);
  const ItemRecord& row = gameData.Item(c.actionId);
  c.row = &row;
  c.category = row.ints[ItemRecord::kCategory];
  c.power = row.ints[ItemRecord::kPower];
  c.multiplier = row.ints[ItemRecord::kMultiplier];
  c.kind = row.ints[ItemRecord::kEffectKind];
  const int32_t element = row.ints[ItemRecord::kElement];
  c.element = element >= 1 && element <= 7 ? element : 0;
  c.red = row.ints[ItemRecord::kRed];
  c.green = row.ints[ItemRecord::kGreen];
  c.blue = row.ints[ItemRecord::kBlue];
  c.esp = IsEsp(c.category);
  c.e = c.esp ? 3 : std::clamp(row.ints[ItemRecord::kDependence], 0, 3);
  c.heal = row.ints[ItemRecord::kRestores] != 0 ? 1 : 0;
}

// The reflecting slot gives up its outcome and the action turns on the other side: on the
// actor when the actor stands there, else on a member of that side drawn at random. A pass
// walks the side and takes the first fit slot whose own draw comes up; only fit slots draw.
void Reflect(BattleScene& b, OutcomeContext& c, int32_t mark) {
  b.SetPendingOutcome(c.target, 0, 0, 0, 0, 0, 1, kStatusReflected, 0);
  b.reflectMark[c.target] = mark;
  const bool toParty = OnEnemySide(c.target);
  int32_t chosen = -1;
  if (toParty == c.partyActor) {
    chosen = c.actor;
  } else {
    int32_t first = 0, last = BattleScene::kPartySlots - 1;
    if (!toParty) {
      first = BattleScene::kFirstEnemySlot;
      last = first + std::clamp(b.enemyCount, 0, BattleScene::kEnemySlots) - 1;
    }
    for (int pass = 0; pass < kReflectPasses && chosen < 0; ++pass) {
      for (int32_t s = first; s <= last; ++s) {
        const CombatantRecord& m = b.combatants[s];
        if (!m.Present() || !m.Conscious()) continue;
        const int draw = RandomUpTo(100);
        if (draw < 25) {
          chosen = s;
          break;
        }
      }
    }
  }
  if (chosen >= 0) c.target = chosen;
  b.StartSlotEffect(c.target, c.row->ints[ItemRecord::kAnimation], c.red, c.green, c.blue);
}

bool CanReflect(const CombatantRecord& t) { return t.Present() && !Airborne(t); }

bool ReflectsEspAction(const CombatantRecord& t, const OutcomeContext& c) {
  return (t.values[V::kEspReflectTurns] > 0 || t.attributes[kReflectsEsp] != 0) &&
         CanReflect(t) && c.category != 313 &&
         c.row->ints[ItemRecord::kWholeSideAnimation] == 0 && c.kind != 44 &&
         c.actionId != 485 && c.actionId != 463;
}

bool ReflectsPhysicalAttack(const CombatantRecord& t, const OutcomeContext& c) {
  static constexpr int32_t kReflectable[] = {211, 212, 216, 233, 234};
  return t.attributes[kReflectsPhysical] != 0 && CanReflect(t) &&
         std::find(std::begin(kReflectable), std::end(kReflectable), c.actionId) !=
             std::end(kReflectable);
}

// Sealed ESP and both reflections; afterwards c.target is the slot the action lands on.
void SealAndReflect(BattleScene& b, OutcomeContext& c) {
  const bool sealed = c.esp && b.Combatant(c.actor).status[S::kEspSealed] > 0;
  if (sealed) {
    if (c.target != c.actor) c.miss = 1;
  } else if (c.esp && ReflectsEspAction(b.combatants[c.target], c)) {
    Reflect(b, c, 1);
  }
  if (ReflectsPhysicalAttack(b.combatants[c.target], c)) Reflect(b, c, 2);
}

void DescribeTarget(BattleScene& b, OutcomeContext& c) {
  c.selfTarget = c.target == c.actor;
  c.enemyTarget = IsEnemySlot(c.target);
  c.targetEnemyId = c.enemyTarget ? b.combatants[c.target].values[V::kId] : 0;
  c.targetKind = outcome::EnemyKindOf(b, c.target);
}

// Martial arts grow stronger as the entry's count runs down: factor -0.5 on the first use of a
// full entry, 2 on the last counted one, 3.5 once the count is spent.
double MartialArtsFactor(int32_t uses, int32_t count) {
  const int64_t u = uses > 0 ? uses : 999;
  if (count <= 0) return 3.5;
  // One use in all: the division would be by zero; the last counted use's factor stands.
  if (u == 1) return 2.0;
  return 2.0 - 2.5 * static_cast<double>(static_cast<int64_t>(count) - 1) /
                   static_cast<double>(u - 1);
}

// The base amount, with the actor's blindness and its sickness and crimson rage.
void BaseAmount(BattleScene& b, OutcomeContext& c) {
  CombatantRecord& a = b.Combatant(c.actor);
  const CombatantRecord& t = b.combatants[c.target];
  const int32_t stat = a.values[V::kCurrentStats + c.e];
  int64_t base = rules::SaturateInt32(static_cast<int64_t>(stat) * c.multiplier + c.power);
  if (c.category == kSpears && Airborne(a)) {
    base = rules::SaturateInt32(base * 2);
    b.specialMessageCode = 5022;
  }
  if (c.category == kFirearms && c.partyActor)
    base = rules::SaturateInt32(base + a.values[V::kFirearmExperience] / 30);
  if (c.esp) {
    const int draw = RandomUpTo(32768);
    const double w =
        (draw / 32768.0 + c.multiplier) * static_cast<double>(a.values[V::kCurrentStats + 3]);
    const int32_t g = TruncToInt32(w * static_cast<double>(t.values[V::kCurrentStats + 3]));
    base = TruncToInt32(w - 0.005 * (g % 65535));
  } else {
    if (a.status[S::kBlind] != 0) {
      const int draw = RandomUpTo(100);
      if (draw > (c.partyActor ? 60 : 45)) c.miss = 1;
    }
    if (c.category == kMartialArts) {
      const int32_t count = a.commands[CursorEntry(a)].count;
      const double factor = MartialArtsFactor(c.row->ints[ItemRecord::kUses], count);
      const int64_t speedAndAttack =
          static_cast<int64_t>(a.values[V::kCurrentStats + 2]) + a.values[V::kCurrentStats];
      const double drive = static_cast<double>(speedAndAttack);
      base = TruncToInt32(drive * 0.55 * (factor + c.multiplier) + c.power);
    }
  }
  if (a.status[S::kSick] != 0) base /= 2;
  if (a.status[S::kCrimson] != 0 && base >= 1) {
    const int draw = RandomUpTo(10);
    base = rules::SaturateInt32(base + (static_cast<int64_t>(draw) + 42) * stat / 10);
  }
  c.base = static_cast<int32_t>(base);
  c.amount = c.base;
}

// The random spread. Speed-driven actions swing around the amount; a single blow often lands
// at the amount itself.
void RandomSpread(BattleScene& b, OutcomeContext& c) {
  if (c.skipSpread || c.amount < 1 || c.kind == 2) return;
  const CombatantRecord& a = b.Combatant(c.actor);
  if (c.e != 2) {
    const int draw = RandomUpTo(a.values[V::kCurrentStats + c.e]);
    c.amount = rules::SaturateInt32(static_cast<int64_t>(c.amount) + draw);
    return;
  }
  const int64_t s = a.values[V::kCurrentStats + 2];
  const int64_t amount = c.amount;
  const int swing = RandomUpTo(rules::SaturateInt32(9 * s / 2));
  int64_t v = amount - 7 * s / 2 + swing;
  if (c.row->ints[ItemRecord::kHits] <= 1) {
    const int first = RandomUpTo(99);
    if (first < 35) {
      v = amount;
    } else {
      const int second = RandomUpTo(99);
      if (second < 35) v = v + (amount - v) / 2;
    }
  }
  const int jitter = RandomUpTo(4);
  v = std::max<int64_t>(v + jitter - 2, 0);
  c.amount = rules::SaturateInt32(v);
}

// A target in counter stance turns the blow aside: firearms only by the stances that are
// made for them, without a draw; anything else by its chance, and a party member also when
// the blow could kill it.
bool Counters(const OutcomeContext& c, const CombatantRecord& t) {
  if (!t.Conscious() || Airborne(t) || t.values[V::kCounterStance] <= 0) return false;
  const int32_t stance = t.values[V::kCounterStance];
  if (c.category == kFirearms) return stance == 239 || stance == 245;
  const int draw = RandomUpTo(100);
  if (draw < t.values[V::kCounterChance]) return true;
  if (OnEnemySide(c.target) || c.base < t.values[V::kHp]) return false;
  const int second = RandomUpTo(99);
  return second < 40;
}

void HitTest(BattleScene& b, OutcomeContext& c, const CombatantRecord& t) {
  const CombatantRecord& a = b.Combatant(c.actor);
  int64_t attack = a.values[V::kCurrentStats + 2];
  if (c.partyActor) attack += a.values[V::kCurrentStats] / 3;
  int32_t h = HitChance(rules::SaturateInt32(attack), t.values[V::kEvasion]);
  if (c.partyActor) h += 10;
  if (h > 98) h = 98;
  if (t.status[S::kCrimson] != 0) h = 100;
  const int draw = RandomUpTo(99);
  if (draw > h) c.miss = 1;
}

// A party member grows its HP from the damage it takes; booked at once, even if a later
// rule cancels the damage.
void BookHpExperience(BattleScene& b, const OutcomeContext& c, int32_t multiplier) {
  if (OnEnemySide(c.target) || c.miss != 0) return;
  CombatantRecord& t = b.combatants[c.target];
  const int32_t hp = t.values[V::kHp], maxHp = t.values[V::kMaxHp];
  int64_t n = multiplier == 5 ? c.amount : 3 * static_cast<int64_t>(c.amount) / 5;
  if (hp / 7 > n) n = 0;
  if (n > maxHp) n = maxHp / 2;
  int32_t& experience = t.values[V::kHpExperience];
  if (t.Conscious() && t.values[V::kPresence] == 1)
    experience = rules::SaturateInt32(static_cast<int64_t>(experience) + n);
  if (c.amount > hp)
    experience = rules::SaturateInt32(experience + static_cast<int64_t>(0.7 * n));
}

// Defence, the counter stance and the hit test; c.amount becomes the final amount.
void Damage(BattleScene& b, OutcomeContext& c) {
  CombatantRecord& t = b.combatants[c.target];
  int32_t multiplier = 5;
  if (t.status[S::kCrimson] != 0) multiplier = 1;
  if (c.kind == 1 || c.kind == 43) multiplier = 3;
  if (c.kind == 2 || c.esp) multiplier = 0;
  const int64_t defence = static_cast<int64_t>(t.values[V::kCurrentStats + 1]) * multiplier;
  if (!c.esp) {
    if (Counters(c, t)) {
      c.amount = c.raw = 0;
      c.status = kStatusReflected;
      soundEffectBank.Play(t.values[V::kCounterStance] == 239 ? kSoundCounter
                                                               : kSoundShieldAbsorbs);
    } else if (c.status == 0) {
      HitTest(b, c, t);
    }
  }
  c.amount = rules::SaturateInt32(std::max<int64_t>(c.amount - defence, 0));
  BookHpExperience(b, c, multiplier);
}

// The steps between the spread and the id rules after defence.
void ShieldHealOrDamage(BattleScene& b, OutcomeContext& c) {
  const CombatantRecord& t = b.combatants[c.target];
  if (t.status[S::kShield] != 0 && c.miss == 0 && c.heal == 0) c.amount = 0;
  c.raw = c.amount;
  if (c.kind == 3) c.pp = 1;
  if (c.row->ints[ItemRecord::kRestores] != 0) {
    const int64_t restored = static_cast<int64_t>(c.raw) +
                             static_cast<int64_t>(c.multiplier) * t.values[V::kCurrentStats + 3];
    c.amount = rules::SaturateInt32(std::max<int64_t>(restored, 0));
    c.heal = 1;
    if (c.amount == 0) c.noNumber = 1;
  } else {
    Damage(b, c);
  }
}

void PoisonousActor(BattleScene& b, OutcomeContext& c) {
  if (b.Combatant(c.actor).attributes[kPoisonous] == 0 || b.target < 0 || c.esp ||
      c.status != 0 || c.miss != 0 || c.heal != 0)
    return;
  const int draw = RandomUpTo(100);
  if (draw < 58) c.status = kStatusPoison;
}

// The extra hit after the last one, sized by how far the actor outranks the target.
void ExtraHit(BattleScene& b, OutcomeContext& c) {
  if (b.hitsLeft != 0 || b.bonusHitPending != 1) return;
  const double ra = b.CombatRating(c.actor);
  const double rt = b.CombatRating(c.target);
  const int draw = RandomUpTo(3);
  const int32_t grade = TruncToInt32((ra + 250) * 0.0048 * (ra - 0.5 * rt));
  const int64_t amount = static_cast<int64_t>(draw) + grade;
  c.amount = rules::SaturateInt32(std::max<int64_t>(amount, 0));
  b.specialMessageCode = 2155;
}

// Elements: ESP, firearms and category 52 are blocked by immunity and doubled by weakness;
// other blows ignore immunity, and weakness may knock the target out instead.
void Element(BattleScene& b, OutcomeContext& c) {
  if (c.element == 0 || c.miss != 0) return;
  const CombatantRecord& t = b.combatants[c.target];
  const bool weak = t.attributes[c.element + 7] != 0;
  if (c.esp || c.category == kFirearms || c.category == 52) {
    if (t.attributes[c.element] != 0) {
      c.amount = 0;
      c.status = 0;
      c.kill = 0;
    } else if (weak) {
      c.amount = Scaled(c.amount, 2);
    }
    if (c.element == 6) c.amount = Scaled(c.amount, c.targetKind == 5 ? 15 : 7, 10);
    return;
  }
  if (!weak) return;
  const int roll = RandomUpTo(100);
  const int64_t v = (static_cast<int64_t>(roll) + 100) * c.amount / 100;
  if (v > t.values[V::kHp]) {
    const int draw = RandomUpTo(99);
    if (draw < 80) {
      c.kill = 1;
      return;
    }
  }
  const int chance = RandomUpTo(99);
  if (chance < 10) {
    c.kill = 1;
    return;
  }
  if (b.Combatant(c.actor).status[S::kCrimson] != 0) {
    const int draw = RandomUpTo(99);
    if (draw < 80) c.kill = 1;
  }
}

// Firearms against enemies: scripted foes and bosses shrug off most of a bullet.
void FirearmScale(BattleScene& b, OutcomeContext& c) {
  if (c.category != kFirearms || !c.enemyTarget) return;
  if (b.scripted != 0) {
    const int draw = RandomUpTo(100);
    c.amount = Scaled(c.amount, draw + 600, 1000);
  } else if (c.targetKind == 1) {
    const int draw = RandomUpTo(200);
    c.amount = Scaled(c.amount, draw + 300, 1000);
    if (c.targetEnemyId == 73) c.amount /= 2;
  }
}

void ReturnDamage(BattleScene& b, OutcomeContext& c) {
  const bool melee = c.category >= 101 && c.category <= 149 && c.category != 105 &&
                     c.category != 110 && c.category != 111 && c.category != kFirearms &&
                     c.category != kPsychoWeapons && !c.selfTarget;
  if (!(melee || c.category == 51) || c.miss != 0 || c.kill != 0) return;
  const CombatantRecord& t = b.combatants[c.target];
  int64_t v;
  if (t.attributes[kReturnsHalf] != 0)
    v = 5 * static_cast<int64_t>(c.amount) / 10;
  else if (t.attributes[kReturnsThird] != 0)
    v = 3 * static_cast<int64_t>(c.amount) / 10;
  else
    return;
  b.StartSlotEffect(c.actor, 12, 255, 255, 255);
  const int64_t maxHp = t.values[V::kMaxHp];
  if (v > maxHp) v = maxHp + (v - maxHp) / 5;
  b.SetPendingOutcome(c.actor, rules::SaturateInt32(v), c.heal, 0, 0, c.pp, c.noNumber, 0, 0);
}

// The steps after defence, up to the stored outcome.
void AfterDefence(BattleScene& b, OutcomeContext& c) {
  CombatantRecord& t = b.combatants[c.target];
  outcome::LateEffectKindRule(b, c);
  if (t.status[S::kFrozen] > 0 && c.element == 1) {
    c.amount = 0;
    c.status = kStatusFrozen;
    c.parameter = 0;
    c.noNumber = 1;
  }
  outcome::IdRulesAfterDefence(b, c);
  PoisonousActor(b, c);
  ExtraHit(b, c);
  if (Airborne(t) && !c.selfTarget) {
    c.amount = 0;
    c.miss = 1;
    c.status = 0;
  }
  Element(b, c);
  if (t.status[S::kShield] != 0 && c.miss == 0 && c.heal == 0) {
    soundEffectBank.Play(kSoundShieldAbsorbs);
    c.amount = 0;
    c.status = kStatusShield;
    c.parameter = -1;
    c.noNumber = 0;
    c.kill = 0;
  }
  b.Combatant(c.actor).status[S::kAirborne] = 0;
  if ((!t.Conscious() && c.mayHitUnconscious == 0) || !t.Present()) c.miss = 1;
  if (t.attributes[kHalvesEsp] != 0 && c.esp) c.amount /= 2;
  if (c.miss != 0) {
    c.amount = 0;
    c.kill = 0;
    c.status = 0;
  }
  FirearmScale(b, c);
  if (t.status[S::kSick] != 0) c.amount = Scaled(c.amount, 18, 10);
  outcome::AbsorbingRule(b, c);
  ReturnDamage(b, c);
}

}  // namespace

void BattleScene::SetPendingOutcome(int32_t slot, int32_t amount, int32_t heal, int32_t miss,
                                    int32_t kill, int32_t pp, int32_t noNumber,
                                    int32_t statusCode, int32_t parameter) {
  if (slot < 0 || slot >= kSlots) return;
  pending[slot] = {noNumber, amount, heal, kill, miss, statusCode, parameter, pp};
}

int32_t BattleScene::ComputeTargetOutcome(int32_t targetSlot) {
  suppressDeathLine = 0;
  specialMessageCode = 0;
  // A target outside the slots has no record to work on: nothing is drawn or stored.
  if (!rules::Within(targetSlot, kSlots)) return 0;
  OutcomeContext c;
  ReadAction(*this, c);
  c.target = targetSlot;
  SealAndReflect(*this, c);
  DescribeTarget(*this, c);
  BaseAmount(*this, c);
  c.ra = CombatRating(c.actor);
  c.rt = CombatRating(1000 + c.target);
  c.rm = CombatRating(c.target);
  outcome::EffectKindRule(*this, c);
  outcome::IdRulesBeforeDefence(*this, c);
  RandomSpread(*this, c);
  ShieldHealOrDamage(*this, c);
  AfterDefence(*this, c);
  SetPendingOutcome(c.target, c.amount, c.heal, c.miss, c.kill, c.pp, c.noNumber, c.status,
                    c.parameter);
  return c.amount;
}

int32_t outcome::EnemyKindOf(BattleScene& b, int32_t slot) {
  if (!IsEnemySlot(slot)) return 0;
  const int32_t id = b.Combatant(slot).values[CombatantRecord::kId];
  if (id < 1 || id >= GameData::kEnemies) return 0;
  return gameData.Enemy(id).ints[EnemyRecord::kKind];
}
