// The working values of one target's outcome, shared between the common path
// (BattleScene::ComputeTargetOutcome, BattleScene_Outcome.cpp) and the rules that belong to
// an action's effect kind or to its id (BattleScene_Effects.cpp). The common path fills the
// context, calls the rules at fixed points and reads back what they leave; a rule reads and
// writes the context and, where its own text says so, the scene (specialMessageCode,
// suppressDeathLine, fled, foundMoney, combatant values and status bytes, pending outcomes of
// the actor, slot animations).
#pragma once

#include <cstdint>

#include "gamedata/DatabaseRecords.h"

class BattleScene;

struct OutcomeContext {
  // -- Who acts on whom (fixed before the first rule runs) --
  int32_t actor = 0;          // the acting slot, 0-11 (the scene's actor, kept inside 0-14)
  int32_t target = 0;         // the target slot after any reflection, 0-14
  bool partyActor = false;    // the actor is a party member (slot 0-3)
  bool enemyTarget = false;   // the target is an enemy slot (4-11)
  bool selfTarget = false;    // the target is the actor itself
  int32_t targetKind = 0;     // enemy kind (EnemyRecord int 2) of an enemy target whose id is
                              // in the table; 0 for party targets and ids outside the table
  int32_t targetEnemyId = 0;  // value 1 of an enemy target, 0 for any other target

  // -- The action: the actor's chosen command --
  int32_t actionId = 0;                 // the command's id (the item row number)
  const ItemRecord* row = nullptr;      // its row, never null (row 0 for an id outside the table)
  int32_t category = 0;                 // row int 3
  int32_t power = 0;                    // row int 12
  int32_t multiplier = 0;               // row int 13
  int32_t kind = 0;                     // row int 14, the effect kind
  int32_t element = 0;                  // row int 18 when it is 1-7, else 0 (no element)
  int32_t red = 0, green = 0, blue = 0; // row ints 27-29, the action's colour
  bool esp = false;                     // category above 300 or 114
  int32_t e = 0;                        // dependence stat 0-3: actor value 38 + e drives it
  int32_t partyBonus = 0;               // B: 10 for a party actor, 0 for an enemy

  // -- Ratings, computed once before the effect-kind rule --
  int32_t ra = 0;  // CombatRating(actor)
  int32_t rt = 0;  // CombatRating(1000 + target), the current-HP rating
  int32_t rm = 0;  // CombatRating(target), the maximum-HP rating

  // -- Amounts --
  int32_t base = 0;    // the base amount after the actor's ailments; the rules compare it with
                       // HP. After the effect-kind rule only the counter stance reads it, so
                       // an instant kill sets it to 0 there.
  int32_t amount = 0;  // the working amount; from the healing/damage step on it is the final
                       // amount (after defence); never negative once stored
  int32_t raw = 0;     // the raw amount (after the random spread and the shield), set before
                       // defence; the id rules after defence read it

  // -- Flags and status of the outcome; they end in the target's PendingOutcome --
  int32_t heal = 0;               // 1: amount is restored (starts as row int 11 != 0)
  int32_t miss = 0;               // 1: the action missed this target
  int32_t kill = 0;               // 1: the target is knocked out whatever the amount
  int32_t pp = 0;                 // 1: amount applies to PP
  int32_t noNumber = 0;           // 1: no floating number for this outcome
  int32_t status = 0;             // status code 0-22 to apply
  int32_t parameter = 0;          // the status code's parameter
  int32_t mayHitUnconscious = 0;  // 1: an unconscious target is not turned into a miss

  // -- Set by the rules for later steps of the common path --
  bool skipSpread = false;  // the id rules before defence: continue at the shield step, with
                            // no random spread (escape, a sealed actor's shared pain on itself)
};

namespace outcome {

// The enemy kind of a slot: EnemyRecord int 2 of value 1 for an enemy slot (4-11) whose id is
// in the table, else 0 (no kind rule ever matches 0).
int32_t EnemyKindOf(BattleScene& b, int32_t slot);

// The rule of the action's effect kind, run after the base amount is known and before the id
// rules. Kinds 20 and 21 have no rule at this point (they run in LateEffectKindRule).
void EffectKindRule(BattleScene& b, OutcomeContext& c);

// The rules of action ids 39, 96, 239, 463 (shared pain) and 500 (escape), run after the
// effect-kind rule and before the random spread. Set c.skipSpread to go on at the shield step.
void IdRulesBeforeDefence(BattleScene& b, OutcomeContext& c);

// Effect kinds 20 (suffocation) and 21 (freezing), run right after defence on the final
// amount (c.amount).
void LateEffectKindRule(BattleScene& b, OutcomeContext& c);

// The table of action-id rules after defence (136, 140, 144, 154, 156, 168, 219, 226, 227,
// 232, 240, 382, 410, 418, 466, 480, 481), run after the thaw step; c.amount is the final
// amount and c.raw the raw one.
void IdRulesAfterDefence(BattleScene& b, OutcomeContext& c);

// The absorbing action (id 138), run after the sick target's extra damage and before damage
// is returned.
void AbsorbingRule(BattleScene& b, OutcomeContext& c);

}  // namespace outcome
