// The outcome of one target of a hit: power, the actor's ailments, reflection, defence, the
// counter stance, the hit test, shields, elements, the late scalings and damage returned. The
// actions are rows built by each case; the draws that decide a case are queued, every other
// draw comes from the seeded generators, and the exact list of draws is checked with the
// stored outcome.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "gamedata/RuleArithmetic.h"

namespace {

using Record = CombatantRecord;
using Draws = std::vector<std::string>;
// The ceiling the overflow cases expect an amount, and the bound of a draw, to stop at instead of
// wrapping.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Rows of the actions used here; none of these ids has a rule of its own.
constexpr int kBlow = 60, kEsp = 61, kOther = 62;
// Categories.
constexpr int32_t kSword = 101, kSpear = 107, kGun = 112, kMartial = 113, kPsychic = 301;

// Stands for the draws one slot effect start makes, in a queue and in a list of draws.
constexpr int kEffect = std::numeric_limits<int>::min();
// Expected replaces this marker, wherever it stands in a list of draws, with the draws
// MeasureEffectDraws recorded, so a case never has to know how many draws an animation makes.
const char* const kEffectDraws = "effect";

// The stored outcome expected, in the order of the setter's arguments.
struct Want {
  // Each field defaults to 0, so a case names only the fields it expects to be set. An empty {}
  // expects all eight at 0, which is how an immune target or an untouched slot is checked.
  int32_t amount = 0, heal = 0, miss = 0, kill = 0, pp = 0, noNumber = 0, status = 0,
          parameter = 0;
};

// One case of a table: the scene changes over the default blow (category 101, power 30) of
// the party actor in slot 0 against the enemy in slot 4.
struct Case {
  // Passed to SCOPED_TRACE, so a failing check names its case.
  const char* name;
  // Runs after Begin and the default Blow, so it can change fields of the blow's row, switch the
  // actor or action with Use, or place more combatants.
  std::function<void()> setup;
  // The slot given to ComputeTargetOutcome, and the slot whose stored outcome is then compared
  // with want.
  int target;
  // One answer per bounded draw, in draw order. kEffect expands to one 0 for each measured effect
  // draw.
  std::vector<int> queue;
  // The whole draw log expected. The cases show "U n" with n as the draw's upper bound: "U 6" is
  // the spread up to attack 6 and "U 20" the ESP draw up to spirit 20. "G" is a Gaussian draw.
  Draws draws;
  Want want;
  // Runs last, on the scene the computation left, for checks on other slots, sounds or messages.
  std::function<void()> after = nullptr;  // further checks, when the case has any
};

// Every scene starts from Begin. Table tests go through Run, and the other tests call Begin
// themselves before each new scene.
class OutcomeTest : public BattleTest {
 protected:
  // Sounds 35 and 52 are the ones the counter and shield cases look at with Playing. They are
  // pinned once here, and each Begin stops them.
  void SetUp() override {
    BattleTest::SetUp();
    PinLongSounds({35, 52});
    Begin();
  }

  // A fresh scene, both generators seeded, no Gaussian spare, nothing queued, a new list of
  // draws; a party actor in slot 0 and an enemy target in slot 4, both with every stat 0.
  void Begin() {
    Fresh();
    // Seeding both generators with 17 on every Begin makes the unqueued draws, an animation's own
    // included, repeat identically from case to case.
    SeedDraws(17);
    // Clearing both queues keeps values left by an earlier failed case from answering this case's
    // draws.
    kit::State().randomUpToQueue.clear();
    kit::State().gaussianQueue.clear();
    // Stopping both sounds here lets an after check see only the sounds this case's computation
    // started.
    for (int s : {35, 52}) StopEffect(s);
    // Enemies start at slot 4, so a count of 4 makes slots 4 to 7 the troop. The random-member
    // case lowers the count to 3 so that slot 7 falls outside the troop.
    battleScene.enemyCount = 4;
    // With one hit left the extra-hit step stays off. The cases that test that step set this to 0.
    battleScene.hitsLeft = 1;
    // Target 0 marks a single-target action. The poison case sets -1 to make a group action, which
    // skips the poison draw.
    battleScene.target = 0;
    Fighter(0);
    Fighter(4, 100);
    // Measured after seeding and after the fighters are placed, so the count and values match what
    // an effect start draws in this scene.
    effectDraws_ = MeasureEffectDraws();
    // From here on the log records the outcome's draws for ExpectDraws. The measurement above had
    // switched the log off again.
    kit::SetRandomDrawLogEnabled(true);
  }

  // What one slot effect start draws (an animation may seed itself), measured on the group
  // slot that no outcome touches.
  Draws MeasureEffectDraws() {
    kit::SetRandomDrawLogEnabled(true);
    battleScene.StartSlotEffect(BattleScene::kEveryone, 1, 1, 1, 1);
    Draws d = kit::RandomDrawLog();
    // Resetting the animations leaves every slot's number at 0. The return and reflection cases
    // rely on that when they read slotAnimations.number.
    battleScene.slotAnimations = SlotAnimations{};
    kit::SetRandomDrawLogEnabled(false);
    return d;
  }

  // A present, conscious combatant with every stat and the evasion at 0.
  static Record& Fighter(int slot, int32_t hp = 50) { return Place(slot, hp, 0); }

  // Returns a reference, so a case assigns straight into the combatant. As the cases use them,
  // kCurrentStats is attack, +1 defence, +2 speed and +3 spirit.
  static int32_t& Value(int slot, int index) { return battleScene.combatants[slot].values[index]; }
  static int8_t& Status(int slot, int index) { return battleScene.combatants[slot].status[index]; }
  static uint8_t& Attribute(int slot, int index) {
    return battleScene.combatants[slot].attributes[index];
  }

  // The actor in the slot uses the row through its command entry 0.
  static void Use(int slot, int16_t row, int16_t count = -64) {
    // The default count of -64 is the value the martial-arts table reads as paid by PP.
    Record& a = battleScene.combatants[slot];
    // A command entry is a pair: the row id and a remaining count.
    a.commands[0] = {row, count};
    // Cursor 0 selects command entry 0, the one just written.
    a.status[Record::kCursor] = 0;
    battleScene.actor = slot;
  }
  // A physical blow of the given category and power that the party actor in slot 0 uses.
  static void Blow(int32_t category = kSword, int32_t power = 30) {
    // SetItem changes only the fields it lists. The expected amounts show this: later calls in a
    // case that name only a multiplier or an element keep category 101 and power 30.
    SetItem(kBlow, {{ItemRecord::kCategory, category}, {ItemRecord::kPower, power}});
    Use(0, kBlow);
  }
  // An ESP action of multiplier 1 by the actor in the slot, whose spirit is 20.
  static void Esp(int slot = 0) {
    SetItem(kEsp, {{ItemRecord::kCategory, kPsychic}, {ItemRecord::kMultiplier, 1}});
    // The second ESP draw is bounded by this spirit, which is why every ESP log reads "U 32768",
    // "U 20".
    Value(slot, Record::kCurrentStats + 3) = 20;
    Use(slot, kEsp);
  }

  // Queues the values (kEffect stands for the draws of one slot effect start, given as 0),
  // computes the target and checks that the queue is used up.
  int32_t Compute(int target, const std::vector<int>& queue) {
    // Expands each kEffect into as many zeros as the effect draws measured in Begin, so the later
    // answers stay aligned with their draws.
    std::vector<int> values;
    for (int v : queue) {
      if (v == kEffect)
        values.insert(values.end(), effectDraws_.size(), 0);
      else
        values.push_back(v);
    }
    kit::QueueRandomUpTo(values);
    const int32_t result = battleScene.ComputeTargetOutcome(target);
    // A value left over means the path made fewer bounded draws than the case queued for.
    EXPECT_TRUE(kit::State().randomUpToQueue.empty()) << "queued draws left over";
    return result;
  }
  Draws Expected(const Draws& draws) const {
    Draws out;
    for (const std::string& d : draws) {
      // Splices in the measured draws at the marker's position, keeping the order of the list.
      if (d == kEffectDraws)
        out.insert(out.end(), effectDraws_.begin(), effectDraws_.end());
      else
        out.push_back(d);
    }
    return out;
  }
  void ExpectDraws(const Draws& draws) const {
    // Compares the whole log in order, so an extra, missing or reordered draw fails even when the
    // amount comes out right.
    EXPECT_EQ(kit::RandomDrawLog(), Expected(draws));
  }
  static void ExpectOutcome(int slot, const Want& w) {
    SCOPED_TRACE("outcome of slot " + std::to_string(slot));
    // pending holds one stored outcome per slot. That is how the actor's returned damage and a
    // reflector's mark can be checked next to the target's.
    const PendingOutcome& p = battleScene.pending[slot];
    EXPECT_EQ(p.amount, w.amount);
    EXPECT_EQ(p.heal, w.heal);
    EXPECT_EQ(p.miss, w.miss);
    EXPECT_EQ(p.kill, w.kill);
    EXPECT_EQ(p.pp, w.pp);
    EXPECT_EQ(p.noNumber, w.noNumber);
    EXPECT_EQ(p.statusCode, w.status);
    EXPECT_EQ(p.parameter, w.parameter);
  }

  // Runs each case on a fresh scene and checks its draws and the target's stored outcome,
  // which is also the returned amount.
  void Run(const std::vector<Case>& cases) {
    // Each case starts again from Begin, so nothing set by one case reaches the next.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The order matters: Begin, then the default blow, then the case's setup, which can override
      // the blow.
      Begin();
      Blow();
      c.setup();
      const int32_t returned = Compute(c.target, c.queue);
      ExpectDraws(c.draws);
      ExpectOutcome(c.target, c.want);
      // The amount the computation returns must equal the amount it stored for the target.
      EXPECT_EQ(returned, c.want.amount);
      if (c.after) c.after();
    }
  }

  Draws effectDraws_;
};


using I = ItemRecord;
using R = Record;

// In the hit pair, "U 0" is the spread up to attack 0 and "U 99" the hit test; queued 0s give no
// spread and a hit.
TEST_F(OutcomeTest, PowerSpreadAndTheActorsAilments) {
  const Draws hit = {"U 0", "U 99"};
  Run({
      {"defence 4 at multiplier 5", [] { Value(4, R::kCurrentStats + 1) = 4; }, 4, {0, 0}, hit,
       {.amount = 10}},
      {"attack times multiplier plus power, spread up to the attack",
       [] {
         // Worked: attack 6 × multiplier 2 + power 3 = 15, and a spread answer of 4 (bound "U 6")
         // makes 19. Defence 0 takes nothing off.
         SetItem(kBlow, {{I::kMultiplier, 2}, {I::kPower, 3}});
         Value(0, R::kCurrentStats) = 6;
       },
       4, {4, 0}, {"U 6", "U 99"}, {.amount = 19}},
      {"speed-driven single blow kept at the amount",
       [] {
         // Dependence 2 makes speed the stat. After "U 45", an answer of 34 to the next "U 99"
         // keeps the amount. An answer of 35 adds another "U 99": there 34 moves the amount half
         // way and 35 leaves it where it fell, as the next two cases show.
         SetItem(kBlow, {{I::kDependence, 2}, {I::kMultiplier, 1}, {I::kPower, 0}, {I::kHits, 1}});
         Value(0, R::kCurrentStats + 2) = 10;
       },
       4, {30, 34, 4, 0}, {"U 45", "U 99", "U 4", "U 99"}, {.amount = 12}},
      {"speed-driven single blow moved half way",
       [] {
         SetItem(kBlow, {{I::kDependence, 2}, {I::kMultiplier, 1}, {I::kPower, 0}, {I::kHits, 1}});
         Value(0, R::kCurrentStats + 2) = 10;
       },
       4, {30, 35, 34, 2, 0}, {"U 45", "U 99", "U 99", "U 4", "U 99"}, {.amount = 7}},
      {"speed-driven single blow left where it fell",
       [] {
         SetItem(kBlow, {{I::kDependence, 2}, {I::kMultiplier, 1}, {I::kPower, 0}, {I::kHits, 1}});
         Value(0, R::kCurrentStats + 2) = 10;
       },
       4, {30, 35, 35, 0, 0}, {"U 45", "U 99", "U 99", "U 4", "U 99"}, {.amount = 3}},
      {"speed-driven, odd speed truncates both halves",
       [] {
         // Speed 7 gives the bound "U 31" where speed 10 gave "U 45".
         SetItem(kBlow, {{I::kDependence, 2}, {I::kMultiplier, 1}, {I::kPower, 0}, {I::kHits, 1}});
         Value(0, R::kCurrentStats + 2) = 7;
       },
       4, {31, 50, 50, 4, 0}, {"U 31", "U 99", "U 99", "U 4", "U 99"}, {.amount = 16}},
      {"speed-driven several hits skip the single-blow draws and stop at 0",
       [] {
         // With three hits, no "U 99" pair follows "U 45", and answering 0 everywhere gives 0.
         SetItem(kBlow, {{I::kDependence, 2}, {I::kMultiplier, 1}, {I::kPower, 0}, {I::kHits, 3}});
         Value(0, R::kCurrentStats + 2) = 10;
       },
       4, {0, 0, 0}, {"U 45", "U 4", "U 99"}, {.amount = 0}},
      {"a dependence above 3 counts as spirit",
       [] {
         // The bound "U 12" is the spirit of 12, and 12 + the answer 3 = 15.
         SetItem(kBlow, {{I::kDependence, 9}, {I::kMultiplier, 1}, {I::kPower, 0}});
         Value(0, R::kCurrentStats + 3) = 12;
       },
       4, {3, 0}, {"U 12", "U 99"}, {.amount = 15}},
      {"blind party actor misses above 60", [] { Status(0, R::kBlind) = 1; }, 4, {61, 0, 0},
       {"U 100", "U 0", "U 99"}, {.miss = 1}},
      {"blind party actor hits at 60", [] { Status(0, R::kBlind) = 1; }, 4, {60, 0, 0},
       {"U 100", "U 0", "U 99"}, {.amount = 30}},
      {"blind enemy actor misses above 45",
       [] {
         // Slot 4 acts on slot 5. The blind check is an extra first draw of "U 100", passing up to
         // 45 for an enemy against 60 for a party actor. A blind miss still takes the spread and
         // hit draws.
         Fighter(5);
         Use(4, kBlow);
         Status(4, R::kBlind) = 1;
       },
       5, {46, 0, 0}, {"U 100", "U 0", "U 99"}, {.miss = 1}},
      {"blind enemy actor hits at 45",
       [] {
         Fighter(5);
         Use(4, kBlow);
         Status(4, R::kBlind) = 1;
       },
       5, {45, 0, 0}, {"U 100", "U 0", "U 99"}, {.amount = 30}},
      {"ESP: w from the draw, less a share of both spirits, no defence",
       [] {
         // Defence 7 on the target changes nothing for ESP. The log is the ESP pair, not the
         // spread and hit pair.
         Esp();
         Value(4, R::kCurrentStats + 3) = 10;
         Value(4, R::kCurrentStats + 1) = 7;
       },
       4, {16384, 5}, {"U 32768", "U 20"}, {.amount = 33}},
      {"ESP against a negative spirit: the remainder keeps its sign",
       [] {
         Esp();
         Value(4, R::kCurrentStats + 3) = -10;
       },
       4, {16384, 5}, {"U 32768", "U 20"}, {.amount = 36}},
      {"ESP: the product is taken modulo 65535",
       [] {
         // The second draw's bound follows the actor's spirit, so it becomes "U 200".
         Esp();
         Value(0, R::kCurrentStats + 3) = 200;
         Value(4, R::kCurrentStats + 3) = 400;
       },
       4, {0, 0}, {"U 32768", "U 200"}, {.amount = 127}},
      {"firearm of a party actor adds a thirtieth of its experience",
       [] {
         // Worked: 95 / 30 = 3 by integer division, and 30 + 3 = 33.
         SetItem(kBlow, {{I::kCategory, kGun}});
         Value(0, R::kFirearmExperience) = 95;
       },
       4, {0, 0}, hit, {.amount = 33}},
      {"firearm of an enemy adds nothing",
       [] {
         SetItem(kBlow, {{I::kCategory, kGun}});
         // Slot 4 is the enemy actor here, and its firearm experience of 95 adds nothing.
         Fighter(5);
         Use(4, kBlow);
         Value(4, R::kFirearmExperience) = 95;
       },
       5, {0, 0}, hit, {.amount = 30}},
      {"sick actor halves", [] {
         // Power 31 halved truncates to 15.
         Status(0, R::kSick) = 1;
         SetItem(kBlow, {{I::kPower, 31}});
       },
       4, {0, 0}, hit, {.amount = 15}},
      {"crimson actor adds (draw + 42) tenths of its stat",
       [] {
         // Worked: base 10 × 1 + 0 = 10. The first "U 10" is answered 8, adding (8 + 42) tenths of
         // 10 = 50, so with a spread of 0 the total is 60.
         Status(0, R::kCrimson) = 1;
         SetItem(kBlow, {{I::kMultiplier, 1}, {I::kPower, 0}});
         Value(0, R::kCurrentStats) = 10;
       },
       4, {8, 0, 0}, {"U 10", "U 10", "U 99"}, {.amount = 60}},
      {"crimson actor with base 0 draws nothing for it",
       [] {
         // With base 0 neither the crimson draw nor the spread draw is taken, only the hit test.
         // The negative-base case below has the same log.
         Status(0, R::kCrimson) = 1;
         SetItem(kBlow, {{I::kPower, 0}});
       },
       4, {0}, {"U 99"}, {.amount = 0}},
      {"sickness halves before crimson adds",
       [] {
         // Same three draws as crimson alone; the result of 43 pins the order, halving first.
         Status(0, R::kSick) = 1;
         Status(0, R::kCrimson) = 1;
         SetItem(kBlow, {{I::kPower, 3}});
         Value(0, R::kCurrentStats) = 10;
       },
       4, {0, 0, 0}, {"U 10", "U 10", "U 99"}, {.amount = 43}},
      {"a negative base is stored as 0", [] { SetItem(kBlow, {{I::kPower, -50}}); }, 4, {0},
       {"U 99"}, {.amount = 0}},
      {"healing adds multiplier times the target's spirit, no hit test",
       [] {
         // Category 5 with restores set. Worked: multiplier 2 × target spirit 5 + power 20 = 30.
         // There is one "U 0" draw and no hit test.
         SetItem(kOther,
                 {{I::kCategory, 5}, {I::kRestores, 1}, {I::kPower, 20}, {I::kMultiplier, 2}});
         Use(0, kOther);
         Fighter(1);
         Value(1, R::kCurrentStats + 3) = 5;
       },
       1, {0}, {"U 0"}, {.amount = 30, .heal = 1}},
      {"healing below 0 is 0 with no number",
       [] {
         // Multiplier -1 × spirit 5 is below 0. It is stored as 0 with noNumber, and no draw is
         // taken at all.
         SetItem(kOther, {{I::kCategory, 5}, {I::kRestores, 1}, {I::kMultiplier, -1}});
         Use(0, kOther);
         Fighter(1);
         Value(1, R::kCurrentStats + 3) = 5;
       },
       1, {}, {}, {.heal = 1, .noNumber = 1}},
  });
}

TEST_F(OutcomeTest, SpearOfAnAirborneActorDoublesAndTheActorLands) {
  // Both are set beforehand, so the checks below show the outcome writing message 5022 and
  // clearing the death-line flag.
  battleScene.specialMessageCode = 7;
  battleScene.suppressDeathLine = 1;
  SetItem(kBlow, {{I::kCategory, kSpear}, {I::kPower, 30}});
  Use(0, kBlow);
  Status(0, R::kAirborne) = 1;
  // An airborne actor's spear doubles power 30 to 60.
  EXPECT_EQ(Compute(4, {0, 0}), 60);
  ExpectDraws({"U 0", "U 99"});
  EXPECT_EQ(battleScene.specialMessageCode, 5022);
  EXPECT_EQ(battleScene.suppressDeathLine, 0);
  EXPECT_EQ(Status(0, R::kAirborne), 0);
  // Landed, the next target of the same action takes the plain amount.
  Fighter(5, 100);
  EXPECT_EQ(Compute(5, {0, 0}), 30);
  EXPECT_EQ(battleScene.specialMessageCode, 0);
}

TEST_F(OutcomeTest, DefenceMultipliers) {
  // Worked, power 30 less defence 4 × multiplier: 5 gives 10, 3 gives 18, 1 gives 26, and 0 gives
  // 30.
  const auto defence4 = [] { Value(4, R::kCurrentStats + 1) = 4; };
  // A crimson target is hit even by an answer of 99 to the hit test.
  const auto crimson = [] {
    Value(4, R::kCurrentStats + 1) = 4;
    Status(4, R::kCrimson) = 1;
  };
  Run({
      {"5 by default", defence4, 4, {0, 0}, {"U 0", "U 99"}, {.amount = 10}},
      {"3 for heavy defence",
       [&] {
         defence4();
         // Effect kind 1 picks multiplier 3.
         SetItem(kBlow, {{I::kEffectKind, 1}});
       },
       4, {0, 0}, {"U 0", "U 99"}, {.amount = 18}},
      {"1 against a crimson target, which never evades", crimson, 4, {0, 99}, {"U 0", "U 99"},
       {.amount = 26}},
      {"3 for heavy defence over crimson",
       [&] {
         crimson();
         SetItem(kBlow, {{I::kEffectKind, 1}});
       },
       4, {0, 99}, {"U 0", "U 99"}, {.amount = 18}},
      {"3 for scattered power over crimson",
       [&] {
         crimson();
         // Effect kind 43 takes a Gaussian draw before the spread, answered here by the queued
         // 0.0.
         SetItem(kBlow, {{I::kEffectKind, 43}});
         kit::QueueGaussian({0.0});
       },
       4, {0, 99}, {"G", "U 0", "U 99"}, {.amount = 18}},
      {"0 for piercing, which has no spread either",
       [&] {
         defence4();
         // With effect kind 2, attack 5 is set, yet there is no "U 5" spread draw, only the hit
         // test.
         SetItem(kBlow, {{I::kEffectKind, 2}});
         Value(0, R::kCurrentStats) = 5;
       },
       4, {0}, {"U 99"}, {.amount = 30}},
      {"0 for ESP",
       [&] {
         defence4();
         // The target's defence of 4 leaves ESP at 20.
         Esp();
       },
       4, {0, 0}, {"U 32768", "U 20"}, {.amount = 20}},
  });
}

TEST_F(OutcomeTest, PartyTargetBooksHpExperienceBeforeLaterSteps) {
  struct Row {
    const char* name;
    int32_t hp, maxHp, power, kind, unconscious;
    std::vector<int> queue;
    int32_t experience, amount;
  };
  // The experience column is the value after the hit, starting from 5. The booked shares are 20, 0
  // (10 is below 100/7), 18 (30 × 3/5), 8, 3 and 0. The unconscious row shows the killing-blow
  // part of 8 is 3.
  const Row rows[] = {
      {"final at multiplier 5", 100, 100, 20, 0, 0, {0, 0}, 25, 20},
      {"below a seventh of HP books nothing", 100, 100, 10, 0, 0, {0, 0}, 5, 10},
      {"three fifths at multiplier 3", 100, 100, 30, 1, 0, {0, 0}, 23, 30},
      {"above max HP: half of it, and seven tenths more for a killing blow", 10, 10, 26, 0, 0,
       {0, 0}, 13, 26},
      {"unconscious: only the killing-blow share, then the miss", 10, 10, 26, 0, 1, {0, 0}, 8,
       0},
      {"missed: nothing", 100, 100, 20, 0, 0, {0, 99}, 5, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Begin();
    SetItem(kBlow, {{I::kCategory, kSword}, {I::kPower, r.power}, {I::kEffectKind, r.kind}});
    // Enemy slot 4 strikes party slot 0, the target whose HP experience is checked.
    Use(4, kBlow);
    Value(0, R::kHp) = r.hp;
    Value(0, R::kMaxHp) = r.maxHp;
    Value(0, R::kHpExperience) = 5;
    // The unconscious target still takes both draws, and the result is a miss of 0.
    Status(0, R::kUnconscious) = static_cast<int8_t>(r.unconscious);
    EXPECT_EQ(Compute(0, r.queue), r.amount);
    ExpectDraws({"U 0", "U 99"});
    EXPECT_EQ(Value(0, R::kHpExperience), r.experience);
  }
  // ESP counts three fifths; an enemy target books nothing.
  Begin();
  // Worked: ESP of 20 books 20 × 3/5 = 12, from 0, because Begin's fighters start every value at
  // 0.
  Esp(4);
  EXPECT_EQ(Compute(0, {0, 0}), 20);
  EXPECT_EQ(Value(0, R::kHpExperience), 12);
  Begin();
  // An enemy target, slot 5, books nothing.
  Fighter(5, 100);
  Blow();
  EXPECT_EQ(Compute(5, {0, 0}), 30);
  EXPECT_EQ(Value(5, R::kHpExperience), 0);
}

TEST_F(OutcomeTest, CounterStance) {
  // Writes the stance id and the chance that the counter draw is compared with.
  const auto stance = [](int slot, int32_t id, int32_t chance) {
    Value(slot, R::kCounterStance) = id;
    Value(slot, R::kCounterChance) = chance;
  };
  // Builds an after check for which of sounds 35 and 52 a counter started.
  const auto sounds = [](bool s35, bool s52) {
    return [=] {
      EXPECT_EQ(Playing(35), s35);
      EXPECT_EQ(Playing(52), s52);
    };
  };
  // HP 30 means a blow of power 30 could kill the party target. Chance 0 makes the ordinary
  // counter draw fail.
  const auto enemyOnParty = [&](int32_t power) {
    return [=] {
      SetItem(kBlow, {{I::kPower, power}});
      Use(4, kBlow);
      Value(0, R::kHp) = 30;
      Value(0, R::kMaxHp) = 30;
      stance(0, 100, 0);
    };
  };
  // A counter stores status 16 and nothing else, and its "U 100" draw takes the place of the hit
  // test's "U 99".
  const Want countered = {.status = 16};
  Run({
      {"chance 0 against an enemy: no counter", [&] { stance(4, 100, 0); }, 4, {0, 0, 0},
       {"U 0", "U 100", "U 99"}, {.amount = 30}, sounds(false, false)},
      {"draw below the chance counters", [&] { stance(4, 100, 50); }, 4, {0, 49},
       {"U 0", "U 100"}, countered, sounds(false, true)},
      {"stance 239 counters with its own sound", [&] { stance(4, 239, 50); }, 4, {0, 49},
       {"U 0", "U 100"}, countered, sounds(true, false)},
      {"draw at the chance does not", [&] { stance(4, 100, 50); }, 4, {0, 50, 0},
       {"U 0", "U 100", "U 99"}, {.amount = 30}},
      {"party target facing a blow that could kill it: 39 counters", enemyOnParty(30), 0,
       {0, 0, 39}, {"U 0", "U 100", "U 99"}, countered},
      {"party target facing a blow that could kill it: 40 does not", enemyOnParty(30), 0,
       {0, 0, 40, 0}, {"U 0", "U 100", "U 99", "U 99"}, {.amount = 30}},
      {"party target facing a smaller blow: no second draw", enemyOnParty(29), 0, {0, 0, 0},
       {"U 0", "U 100", "U 99"}, {.amount = 29}},
      {"firearm against stance 239: countered without a draw",
       [&] {
         // Stance 239 or 245 counters a firearm with no counter draw. 239 sounds 35, as it does
         // for a drawn counter, and 245 sounds 52.
         SetItem(kBlow, {{I::kCategory, kGun}});
         stance(4, 239, 0);
       },
       4, {0}, {"U 0"}, countered, sounds(true, false)},
      {"firearm against stance 245: countered without a draw",
       [&] {
         SetItem(kBlow, {{I::kCategory, kGun}});
         stance(4, 245, 0);
       },
       4, {0}, {"U 0"}, countered, sounds(false, true)},
      {"firearm against any other stance: never",
       [&] {
         // Any other stance never counters a firearm, even at chance 100, and no "U 100" is drawn.
         SetItem(kBlow, {{I::kCategory, kGun}});
         stance(4, 100, 100);
       },
       4, {0, 0}, {"U 0", "U 99"}, {.amount = 30}},
      {"unconscious target does not counter",
       [&] {
         // An unconscious or airborne target skips the counter draw and is missed.
         stance(4, 100, 100);
         Status(4, R::kUnconscious) = 1;
       },
       4, {0, 0}, {"U 0", "U 99"}, {.miss = 1}},
      {"airborne target does not counter",
       [&] {
         stance(4, 100, 100);
         Status(4, R::kAirborne) = 1;
       },
       4, {0, 0}, {"U 0", "U 99"}, {.miss = 1}},
      {"ESP passes a stance",
       [&] {
         // ESP makes no counter draw at all.
         Esp();
         stance(4, 100, 100);
       },
       4, {0, 0}, {"U 32768", "U 20"}, {.amount = 20}},
  });
}

TEST_F(OutcomeTest, HitTestAtItsEdges) {
  // Enemy actor with speed 5 against evasion 30: hit test bound h 41.
  const auto enemyVs30 = [] {
    Fighter(5);
    Use(4, kBlow);
    Value(4, R::kCurrentStats + 2) = 5;
    Value(5, R::kEvasion) = 30;
  };
  // Party actor against evasion 30: h is 10 higher, at 51. Attack 9 raises it to 55 and makes the
  // spread bound "U 9".
  const auto partyVs30 = [](int32_t attack) {
    return [=] {
      Value(0, R::kCurrentStats + 2) = 5;
      Value(0, R::kCurrentStats) = attack;
      Value(4, R::kEvasion) = 30;
    };
  };
  Run({
      {"h 98: 98 hits", [] {}, 4, {0, 98}, {"U 0", "U 99"}, {.amount = 30}},
      {"h 98: 99 misses", [] {}, 4, {0, 99}, {"U 0", "U 99"}, {.miss = 1}},
      {"enemy actor, h 41: 41 hits", enemyVs30, 5, {0, 41}, {"U 0", "U 99"}, {.amount = 30}},
      {"enemy actor, h 41: 42 misses", enemyVs30, 5, {0, 42}, {"U 0", "U 99"}, {.miss = 1}},
      {"party actor adds 10: 51 hits", partyVs30(0), 4, {0, 51}, {"U 0", "U 99"},
       {.amount = 30}},
      {"party actor adds 10: 52 misses", partyVs30(0), 4, {0, 52}, {"U 0", "U 99"},
       {.miss = 1}},
      {"a third of the party actor's attack: 55 hits", partyVs30(9), 4, {0, 55},
       {"U 9", "U 99"}, {.amount = 30}},
      {"a third of the party actor's attack: 56 misses", partyVs30(9), 4, {0, 56},
       {"U 9", "U 99"}, {.miss = 1}},
      {"crimson target with evasion 1000: 99 hits",
       [] {
         // A crimson target's evasion of 1000 is ignored, so an answer of 99 still hits.
         Status(4, R::kCrimson) = 1;
         Value(4, R::kEvasion) = 1000;
       },
       4, {0, 99}, {"U 0", "U 99"}, {.amount = 30}},
  });
}

TEST_F(OutcomeTest, ShieldAbsorbsDamageAndLetsHealingThrough) {
  const auto shield = [] { Status(4, R::kShield) = 1; };
  const auto played = [](bool on) { return [=] { EXPECT_EQ(Playing(52), on); }; };
  // An absorbed blow stores status 10 with parameter -1, and the after check expects sound 52.
  const Want absorbed = {.status = 10, .parameter = -1};
  Run({
      {"a blow", shield, 4, {0, 0}, {"U 0", "U 99"}, absorbed, played(true)},
      {"ESP",
       [&] {
         shield();
         Esp();
       },
       4, {0, 0}, {"U 32768", "U 20"}, absorbed, played(true)},
      {"healing passes",
       [&] {
         shield();
         // Healing goes through the shield with no sound.
         SetItem(kOther, {{I::kCategory, 5}, {I::kRestores, 1}, {I::kPower, 30}});
         Use(0, kOther);
       },
       4, {0}, {"U 0"}, {.amount = 30, .heal = 1}, played(false)},
      {"a miss stays a miss", shield, 4, {0, 99}, {"U 0", "U 99"}, {.miss = 1}, played(false)},
      {"the absorbed outcome replaces a weakness kill",
       [&] {
         shield();
         // The kill draws "U 100" and "U 99" are still taken; the absorbed outcome then overwrites
         // the kill.
         SetItem(kBlow, {{I::kElement, 1}});
         Attribute(4, 8) = 1;
       },
       4, {0, 0, 0, 9}, {"U 0", "U 99", "U 100", "U 99"}, absorbed, played(true)},
  });
}

TEST_F(OutcomeTest, Elements) {
  // Esp is called first, so the element lands on the ESP row it wrote.
  const auto espElement = [](int32_t element) {
    Esp();
    SetItem(kEsp, {{I::kElement, element}});
  };
  // rules::Within keeps the index in the table: an id outside it writes enemy record 0 instead.
  const auto enemyOfKind = [](int32_t id, int32_t kind) {
    Value(4, R::kId) = id;
    gameData.enemies[rules::Within(id, GameData::kEnemies) ? id : 0].ints[EnemyRecord::kKind] =
        kind;
  };
  // As the cases use them, attribute n marks immunity to element n and attribute n + 7 a weak
  // target (8 for element 1, 13 for element 6).
  const auto weakBlow = [](int32_t power) {
    SetItem(kBlow, {{I::kElement, 1}, {I::kPower, power}});
    Attribute(4, 8) = 1;
    Value(4, R::kHp) = 20;
  };
  const Draws esp = {"U 32768", "U 20"};
  const Draws blow = {"U 0", "U 99"};
  // A weak target hit by a blow adds a "U 100" then a "U 99" after the hit pair; a miss skips
  // both.
  const Draws weak = {"U 0", "U 99", "U 100", "U 99"};
  Run({
      {"ESP on an immune target",
       [&] {
         // Immune to the ESP element: every stored field is 0.
         espElement(1);
         Attribute(4, 1) = 1;
       },
       4, {0, 0}, esp, {}},
      {"ESP on a weak target doubles",
       [&] {
         espElement(1);
         Attribute(4, 8) = 1;
       },
       4, {0, 0}, esp, {.amount = 40}},
      {"element 6 on a machine",
       [&] {
         // Enemy kind 5 raises element 6 from 20 to 30; kind 2, a party member, or an id outside
         // the table gives 14.
         espElement(6);
         enemyOfKind(3, 5);
       },
       4, {0, 0}, esp, {.amount = 30}},
      {"element 6 on a creature",
       [&] {
         espElement(6);
         enemyOfKind(3, 2);
       },
       4, {0, 0}, esp, {.amount = 14}},
      {"element 6 on a party member",
       [&] {
         espElement(6);
         Fighter(1);
       },
       1, {0, 0}, esp, {.amount = 14}},
      {"element 6 on an enemy whose id is outside the table has no kind",
       [&] {
         espElement(6);
         enemyOfKind(0, 5);
         // Record 0 carries kind 5, but id 900 is read as having no kind at all.
         Value(4, R::kId) = 900;
       },
       4, {0, 0}, esp, {.amount = 14}},
      {"element 6 on a machine weak to it",
       [&] {
         espElement(6);
         enemyOfKind(3, 5);
         Attribute(4, 13) = 1;
       },
       4, {0, 0}, esp, {.amount = 60}},
      {"element 9 is no element",
       [&] {
         // For element 9, attributes 9 and 16 change nothing, and -3 is ignored the same way.
         espElement(9);
         Attribute(4, 9) = 1;
         Attribute(4, 16) = 1;
       },
       4, {0, 0}, esp, {.amount = 20}},
      {"element -3 is no element", [&] { espElement(-3); }, 4, {0, 0}, esp, {.amount = 20}},
      {"firearm on an immune target",
       [] {
         // A firearm honours immunity and category 52 honours weak doubling, while the plain sword
         // below ignores immunity.
         SetItem(kBlow, {{I::kCategory, kGun}, {I::kElement, 2}});
         Attribute(4, 2) = 1;
       },
       4, {0, 0}, blow, {}},
      {"category 52 on a weak target doubles",
       [] {
         SetItem(kBlow, {{I::kCategory, 52}, {I::kElement, 1}});
         Attribute(4, 8) = 1;
       },
       4, {0, 0}, blow, {.amount = 60}},
      {"a blow ignores immunity",
       [] {
         SetItem(kBlow, {{I::kElement, 1}});
         Attribute(4, 1) = 1;
       },
       4, {0, 0}, blow, {.amount = 30}},
      {"weak: v above HP and 79 kills", [&] { weakBlow(15); }, 4, {0, 0, 50, 79}, weak,
       {.amount = 15, .kill = 1}},
      {"weak: v above HP, 80, then 10 does not", [&] { weakBlow(15); }, 4, {0, 0, 50, 80, 10},
       {"U 0", "U 99", "U 100", "U 99", "U 99"}, {.amount = 15}},
      {"weak: v at HP is not above it", [&] { weakBlow(10); }, 4, {0, 0, 100, 10}, weak,
       {.amount = 10}},
      {"weak: 9 kills whatever v", [&] { weakBlow(15); }, 4, {0, 0, 0, 9}, weak,
       {.amount = 15, .kill = 1}},
      {"weak, crimson actor: 79 kills",
       [&] {
         // A crimson actor adds its "U 10" draw first, so two leading zeros shift the kill
         // answers. 79 still kills and 80 does not.
         weakBlow(15);
         Status(0, R::kCrimson) = 1;
       },
       4, {0, 0, 0, 0, 10, 79}, {"U 10", "U 0", "U 99", "U 100", "U 99", "U 99"},
       {.amount = 15, .kill = 1}},
      {"weak, crimson actor: 80 does not",
       [&] {
         weakBlow(15);
         Status(0, R::kCrimson) = 1;
       },
       4, {0, 0, 0, 0, 10, 80}, {"U 10", "U 0", "U 99", "U 100", "U 99", "U 99"},
       {.amount = 15}},
      {"weak but missed: no element draws", [&] { weakBlow(15); }, 4, {0, 99}, blow,
       {.miss = 1}},
  });
}

TEST_F(OutcomeTest, DamageReturnedToTheActor) {
  // Gives the target a return attribute (46 or 45) and sets the blow's category and power.
  const auto returns = [](int attribute, int32_t category = kSword, int32_t power = 20) {
    return [=] {
      SetItem(kBlow, {{I::kCategory, category}, {I::kPower, power}});
      Attribute(4, attribute) = 1;
    };
  };
  // A return also starts the effect on the actor's slot, expected as animation number 12.
  const auto actorGets = [](const Want& w) {
    return [=] {
      ExpectOutcome(0, w);
      EXPECT_EQ(battleScene.slotAnimations.number[0], 12);
    };
  };
  const auto actorUntouched = [] {
    ExpectOutcome(0, {});
    EXPECT_EQ(battleScene.slotAnimations.number[0], 0);
  };
  // The effect's draws follow the spread and the hit test.
  const Draws returned = {"U 0", "U 99", kEffectDraws};
  const Draws plain = {"U 0", "U 99"};
  Run({
      {"attribute 46 returns half", returns(46), 4, {0, 0, kEffect}, returned, {.amount = 20},
       actorGets({.amount = 10})},
      {"attribute 45 returns three tenths", returns(45), 4, {0, 0, kEffect}, returned,
       {.amount = 20}, actorGets({.amount = 6})},
      {"attribute 46 over 45",
       [&] {
         // With both 45 and 46 set, 46's half wins: 10, not 6.
         returns(45)();
         Attribute(4, 46) = 1;
       },
       4, {0, 0, kEffect}, returned, {.amount = 20}, actorGets({.amount = 10})},
      {"above the target's max HP only a fifth of the rest",
       [&] {
         // Power 100 against max HP 10 returns 18 rather than half of 100.
         returns(46, kSword, 100)();
         Value(4, R::kMaxHp) = 10;
       },
       4, {0, 0, kEffect}, returned, {.amount = 100}, actorGets({.amount = 18})},
      {"category 149 returns", returns(46, 149), 4, {0, 0, kEffect}, returned, {.amount = 20},
       actorGets({.amount = 10})},
      {"category 51 returns", returns(46, 51), 4, {0, 0, kEffect}, returned, {.amount = 20},
       actorGets({.amount = 10})},
      {"PP damage returns PP damage",
       [&] {
         returns(46)();
         // Effect kind 3 sets the pp flag on the target and on the returned outcome alike.
         SetItem(kBlow, {{I::kEffectKind, 3}});
       },
       4, {0, 0, kEffect}, returned, {.amount = 20, .pp = 1}, actorGets({.amount = 10, .pp = 1})},
      {"category 100 does not", returns(46, 100), 4, {0, 0}, plain, {.amount = 20},
       actorUntouched},
      {"category 150 does not", returns(46, 150), 4, {0, 0}, plain, {.amount = 20},
       actorUntouched},
      {"firearms do not", returns(46, kGun), 4, {0, 0}, plain, {.amount = 20}, actorUntouched},
      {"category 105 does not", returns(46, 105), 4, {0, 0}, plain, {.amount = 20},
       actorUntouched},
      {"category 111 does not", returns(46, 111), 4, {0, 0}, plain, {.amount = 20},
       actorUntouched},
      {"a miss does not", returns(46), 4, {0, 99}, plain, {.miss = 1}, actorUntouched},
      {"a kill does not",
       [&] {
         // A killing blow on a weak target returns nothing and starts no effect.
         returns(46)();
         SetItem(kBlow, {{I::kElement, 1}});
         Attribute(4, 8) = 1;
       },
       4, {0, 0, 0, 9}, {"U 0", "U 99", "U 100", "U 99"}, {.amount = 20, .kill = 1},
       actorUntouched},
      {"a blow on oneself does not",
       [] {
         // Attribute 46 on the actor hitting itself returns nothing.
         SetItem(kBlow, {{I::kPower, 20}});
         Attribute(0, 46) = 1;
       },
       0, {0, 0}, plain, {.amount = 20},
       [] { EXPECT_EQ(battleScene.slotAnimations.number[0], 0); }},
      {"category 51 on oneself does, and the target outcome replaces it",
       [] {
         // Category 51 on oneself starts the effect, but slot 0's stored outcome is then the
         // target outcome of 20.
         SetItem(kBlow, {{I::kCategory, 51}, {I::kPower, 20}});
         Attribute(0, 46) = 1;
       },
       0, {0, 0, kEffect}, returned, {.amount = 20},
       [] { EXPECT_EQ(battleScene.slotAnimations.number[0], 12); }},
  });
}

TEST_F(OutcomeTest, TheLastTargetsActorOutcomeStands) {
  Blow(kSword, 20);
  for (int s : {5, 6}) Fighter(s, 100);
  // Slot 4 returns half of 20, which is 10, and slot 5 three tenths, which is 6.
  Attribute(4, 46) = 1;
  Attribute(5, 45) = 1;
  EXPECT_EQ(Compute(4, {0, 0, kEffect}), 20);
  ExpectOutcome(0, {.amount = 10});
  EXPECT_EQ(Compute(5, {0, 0, kEffect}), 20);
  ExpectOutcome(0, {.amount = 6});
  // A target that returns nothing leaves the last one's.
  EXPECT_EQ(Compute(6, {0, 0}), 20);
  ExpectOutcome(0, {.amount = 6});
  ExpectOutcome(4, {.amount = 20});
  // The actor as a later target of the same action: its own outcome replaces it.
  EXPECT_EQ(Compute(0, {0, 0}), 20);
  ExpectOutcome(0, {.amount = 20});
}

TEST_F(OutcomeTest, MartialArtsGrowAsTheCountRunsDown) {
  struct Row {
    const char* name;
    int32_t uses;
    int16_t count;
    int32_t amount;
  };
  // (speed 10 + attack 10) x 0.55 = 11, times (factor + multiplier 1).
  const Row rows[] = {
      {"first use of a full entry: factor -0.5", 5, 5, 5},
      {"half way: factor 0.75", 5, 3, 19},
      {"last counted use: factor 2", 5, 1, 33},
      {"count spent: factor 3.5", 5, 0, 49},
      {"paid by PP counts as spent", 5, -64, 49},
      {"one use in all: factor 2, not a division by zero", 1, 1, 33},
      {"uses 0 count as 999", 0, 999, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Begin();
    SetItem(kBlow, {{I::kCategory, kMartial}, {I::kUses, r.uses}, {I::kMultiplier, 1},
                    {I::kDependence, 1}});
    // The count goes into command entry 0, where the factor reads it.
    Use(0, kBlow, r.count);
    Value(0, R::kCurrentStats) = 10;
    Value(0, R::kCurrentStats + 2) = 10;
    EXPECT_EQ(Compute(4, {0, 0}), r.amount);
    ExpectDraws({"U 0", "U 99"});
  }
}

TEST_F(OutcomeTest, ArithmeticThatDataCanPushStopsAtTheEnds) {
  const Draws hit = {"U 0", "U 99"};
  // A firearm of the given power, with the other fields as the default blow left them.
  const auto gun = [](int32_t power) {
    SetItem(kBlow, {{I::kCategory, kGun}, {I::kPower, power}});
  };
  // Gives slot 4 this enemy id and writes kind 1 into that enemy's record.
  const auto boss = [](int32_t id) {
    Value(4, R::kId) = id;
    gameData.enemies[id].ints[EnemyRecord::kKind] = 1;
  };
  Run({
      {"base amount and spread",
       [] {
         SetItem(kBlow, {{I::kMultiplier, 2}});
         // 2000000000 × 2 would wrap, so the stored amount stops at kMax. The spread bound is the
         // attack of 2000000000.
         Value(0, R::kCurrentStats) = 2000000000;
       },
       4, {5, 0}, {"U 2000000000", "U 99"}, {.amount = kMax}},
      {"spear doubling",
       [] {
         SetItem(kBlow, {{I::kCategory, kSpear}, {I::kMultiplier, 1}, {I::kPower, 0}});
         Value(0, R::kCurrentStats) = 2000000000;
         Status(0, R::kAirborne) = 1;
       },
       4, {0, 0}, {"U 2000000000", "U 99"}, {.amount = kMax}},
      {"firearm experience",
       [&] {
         gun(kMax);
         Value(0, R::kFirearmExperience) = kMax;
       },
       4, {0, 0}, hit, {.amount = kMax}},
      {"ESP spirits",
       [] {
         Esp();
         SetItem(kEsp, {{I::kMultiplier, 1000}});
         Value(0, R::kCurrentStats + 3) = 2000000000;
         Value(4, R::kCurrentStats + 3) = 2000000000;
       },
       4, {0, 0}, {"U 32768", "U 2000000000"}, {.amount = kMax}},
      {"crimson rage",
       [] {
         SetItem(kBlow, {{I::kMultiplier, 1}, {I::kPower, 0}});
         Value(0, R::kCurrentStats) = 2000000000;
         Status(0, R::kCrimson) = 1;
       },
       4, {10, 0, 0}, {"U 10", "U 2000000000", "U 99"}, {.amount = kMax}},
      {"speed spread",
       [] {
         SetItem(kBlow, {{I::kDependence, 2}, {I::kMultiplier, 1}, {I::kPower, 0}});
         // The spread's bound saturates to "U 2147483647", while the amount, 2000000002, stays
         // below kMax.
         Value(0, R::kCurrentStats + 2) = 2000000000;
       },
       4, {0, 0, 4, 0}, {"U 2147483647", "U 99", "U 4", "U 99"}, {.amount = 2000000002}},
      {"healing",
       [] {
         SetItem(kOther, {{I::kCategory, 5}, {I::kRestores, 1}, {I::kMultiplier, kMax}});
         Use(0, kOther);
         Value(4, R::kCurrentStats + 3) = kMax;
       },
       4, {}, {}, {.amount = kMax, .heal = 1}},
      {"weakness doubling",
       [] {
         SetItem(kBlow, {{I::kCategory, 52}, {I::kPower, kMax}, {I::kElement, 1}});
         Attribute(4, 8) = 1;
       },
       4, {0, 0}, hit, {.amount = kMax}},
      {"element 6 on a machine",
       [] {
         SetItem(kBlow, {{I::kCategory, 52}, {I::kPower, kMax}, {I::kElement, 6}});
         Value(4, R::kId) = 3;
         gameData.enemies[3].ints[EnemyRecord::kKind] = 5;
       },
       4, {0, 0}, hit, {.amount = kMax}},
      {"sick target", [] {
         SetItem(kBlow, {{I::kPower, kMax}});
         Status(4, R::kSick) = 1;
       },
       4, {0, 0}, hit, {.amount = kMax}},
      {"firearm in a scripted battle",
       [&] {
         gun(kMax);
         // Worked: kMax × 0.6 = 1288490188, with one extra "U 100" draw.
         battleScene.scripted = 1;
       },
       4, {0, 0, 0}, {"U 0", "U 99", "U 100"}, {.amount = 1288490188}},
      {"firearm against a boss",
       [&] {
         gun(kMax);
         // A boss halves kMax to 1073741823 and takes a "U 200" draw.
         boss(3);
       },
       4, {0, 0, 200}, {"U 0", "U 99", "U 200"}, {.amount = 1073741823}},
      {"damage returned",
       [] {
         SetItem(kBlow, {{I::kPower, kMax}});
         // The target keeps kMax, while the actor's returned share is 214748444.
         Attribute(4, 46) = 1;
       },
       4, {0, 0, kEffect}, {"U 0", "U 99", kEffectDraws}, {.amount = kMax},
       [] { ExpectOutcome(0, {.amount = 214748444}); }},
  });
}

TEST_F(OutcomeTest, LateStepsOfThePath) {
  const Draws hit = {"U 0", "U 99"};
  const auto gun = [] { SetItem(kBlow, {{I::kCategory, kGun}}); };
  const auto boss = [](int32_t id) {
    Value(4, R::kId) = id;
    gameData.enemies[id].ints[EnemyRecord::kKind] = 1;
  };
  // Attribute 50 on the actor makes the hit take a "U 100" poison draw: 57 poisons and 58 does
  // not.
  const auto poisonous = [] { Attribute(0, 50) = 1; };
  Run({
      {"airborne target", [] { Status(4, R::kAirborne) = 1; }, 4, {0, 0}, hit, {.miss = 1}},
      {"airborne actor on itself", [] { Status(0, R::kAirborne) = 1; }, 0, {0, 0}, hit,
       {.amount = 30}, [] { EXPECT_EQ(Status(0, R::kAirborne), 0); }},
      {"unconscious target", [] { Status(4, R::kUnconscious) = 1; }, 4, {0, 0}, hit,
       {.miss = 1}},
      {"absent target", [] { Value(4, R::kPresence) = 0; }, 4, {0, 0}, hit, {.miss = 1}},
      {"sick target takes 18 tenths", [] { Status(4, R::kSick) = 1; }, 4, {0, 0}, hit,
       {.amount = 54}},
      {"attribute 48 halves ESP",
       [] {
         Esp();
         Attribute(4, 48) = 1;
       },
       4, {0, 0}, {"U 32768", "U 20"}, {.amount = 10}},
      {"attribute 48 leaves a blow", [] { Attribute(4, 48) = 1; }, 4, {0, 0}, hit,
       {.amount = 30}},
      {"fire thaws a frozen target",
       [] {
         // Element 1 on a target frozen at 2 stores status 14 with noNumber and amount 0; element
         // 2 leaves 30.
         SetItem(kBlow, {{I::kElement, 1}});
         Status(4, R::kFrozen) = 2;
       },
       4, {0, 0}, hit, {.noNumber = 1, .status = 14}},
      {"electricity does not",
       [] {
         SetItem(kBlow, {{I::kElement, 2}});
         Status(4, R::kFrozen) = 2;
       },
       4, {0, 0}, hit, {.amount = 30}},
      {"poisonous actor: 57 poisons", poisonous, 4, {0, 0, 57}, {"U 0", "U 99", "U 100"},
       {.amount = 30, .status = 3}},
      {"poisonous actor: 58 does not", poisonous, 4, {0, 0, 58}, {"U 0", "U 99", "U 100"},
       {.amount = 30}},
      {"poisonous actor, group action: no draw",
       [&] {
         poisonous();
         // A group action, an ESP action or a miss skips the poison draw.
         battleScene.target = -1;
       },
       4, {0, 0}, hit, {.amount = 30}},
      {"poisonous actor, ESP: no draw",
       [&] {
         poisonous();
         Esp();
       },
       4, {0, 0}, {"U 32768", "U 20"}, {.amount = 20}},
      {"poisonous actor, missed: no draw", poisonous, 4, {0, 99}, hit, {.miss = 1}},
      {"firearm in a scripted battle",
       [&] {
         // Scripted: 30 × 0.6 = 18 with a "U 100" draw, even against a boss, so there is no "U
         // 200".
         gun();
         battleScene.scripted = 1;
         boss(3);
       },
       4, {0, 0, 0}, {"U 0", "U 99", "U 100"}, {.amount = 18}},
      {"firearm against a boss",
       [&] {
         gun();
         // Against a boss the firearm's 30 becomes 9, and boss 73 takes it to 4, both with a "U
         // 200" draw.
         boss(3);
       },
       4, {0, 0, 0}, {"U 0", "U 99", "U 200"}, {.amount = 9}},
      {"firearm against boss 73 halves again",
       [&] {
         gun();
         boss(73);
       },
       4, {0, 0, 0}, {"U 0", "U 99", "U 200"}, {.amount = 4}},
      {"firearm against a party member",
       [&] {
         gun();
         // An enemy firearm on a party member gets no late scaling and no extra draw.
         Use(4, kBlow);
       },
       0, {0, 0}, hit, {.amount = 30}},
      {"extra hit after the last",
       [] {
         // With no hits left and a bonus pending, a "U 3" draw follows. Answered 2, it gives 23
         // and sets message 2155.
         battleScene.hitsLeft = 0;
         battleScene.bonusHitPending = 1;
         Value(0, R::kEffectiveStats) = 33;
         Value(0, R::kMaxHp) = 14;
       },
       4, {0, 0, 2}, {"U 0", "U 99", "U 3"}, {.amount = 23},
       [] { EXPECT_EQ(battleScene.specialMessageCode, 2155); }},
      {"extra hit below 0 is 0",
       [] {
         battleScene.hitsLeft = 0;
         battleScene.bonusHitPending = 1;
         // The target's max HP of 1000 drives the extra hit below 0, and it is stored as 0.
         Value(4, R::kMaxHp) = 1000;
       },
       4, {0, 0, 3}, {"U 0", "U 99", "U 3"}, {.amount = 0}},
      {"extra hit on a miss stays a miss",
       [] {
         battleScene.hitsLeft = 0;
         battleScene.bonusHitPending = 1;
       },
       4, {0, 99, 3}, {"U 0", "U 99", "U 3"}, {.miss = 1}},
      {"no extra hit while hits are left", [] { battleScene.bonusHitPending = 1; }, 4, {0, 0},
       hit, {.amount = 30}, [] { EXPECT_EQ(battleScene.specialMessageCode, 0); }},
  });
}

TEST_F(OutcomeTest, RulesOfKindsAndIdsPlugInAtTheirSteps) {
  const auto action = [](int id, std::initializer_list<std::pair<int, int32_t>> ints) {
    // The first call restores category and power, in case an earlier setup changed this row; the
    // second applies the case's fields.
    SetItem(id, {{I::kCategory, kSword}, {I::kPower, 30}});
    SetItem(id, ints);
    Use(0, static_cast<int16_t>(id));
    Value(4, R::kCurrentStats + 1) = 4;
  };
  Run({
      {"an effect kind sets the amount before the spread and defence",
       [&] {
         // Effect kind 15 with level 1 and damage taken 10 sets the amount to 10 and the message
         // to 2.
         action(kOther, {{I::kEffectKind, 15}});
         Value(0, R::kLevel) = 1;
         Value(0, R::kDamageTaken) = 10;
         Value(4, R::kCurrentStats + 1) = 2;
       },
       4, {0, 0}, {"U 0", "U 99"}, {.amount = 10},
       [] { EXPECT_EQ(battleScene.specialMessageCode, 2); }},
      {"freezing weighs the amount after defence",
       [&] {
         // Freezing adds a "U 100" draw and, against HP 20, stores 10.
         action(kOther, {{I::kEffectKind, 21}});
         Value(4, R::kHp) = 20;
       },
       4, {0, 0, 7}, {"U 0", "U 99", "U 100"}, {.amount = 10}},
      {"an id rule after defence reads the raw amount",
       [&] { action(382, {}); }, 4, {0, 0}, {"U 0", "U 99"}, {.amount = 30},
       [] { EXPECT_EQ(battleScene.specialMessageCode, 3820); }},
      {"absorbing takes a third of the amount after the sick target's extra",
       [&] {
         // Worked: the sick target raises 30 to 54, and the actor heals a third of that, 18. The
         // absorbing step also starts an effect.
         action(138, {});
         Value(4, R::kCurrentStats + 1) = 0;
         Value(4, R::kId) = 3;
         gameData.enemies[3].ints[EnemyRecord::kKind] = 6;
         Status(4, R::kSick) = 1;
       },
       4, {0, 0, kEffect}, {"U 0", "U 99", kEffectDraws}, {.amount = 54},
       [] { ExpectOutcome(0, {.amount = 18, .heal = 1}); }},
  });
}

TEST_F(OutcomeTest, CommandIdsOutsideTheTableUseRowZero) {
  SetItem(0, {{I::kCategory, kSword}, {I::kPower, 7}});
  // 30000 and -3 both read row 0, whose power is 7.
  for (int16_t id : {int16_t{30000}, int16_t{-3}}) {
    SCOPED_TRACE(id);
    Begin();
    SetItem(0, {{I::kCategory, kSword}, {I::kPower, 7}});
    Use(0, id);
    EXPECT_EQ(Compute(4, {0, 0}), 7);
    ExpectDraws({"U 0", "U 99"});
  }
}

TEST_F(OutcomeTest, TargetOutsideTheSlotsGetsNothing) {
  for (int target : {-1, 15, 1000}) {
    SCOPED_TRACE(target);
    Begin();
    battleScene.specialMessageCode = 7;
    // No draw is taken, the message is reset to 0, and no slot's outcome changes.
    EXPECT_EQ(Compute(target, {}), 0);
    ExpectDraws({});
    EXPECT_EQ(battleScene.specialMessageCode, 0);
    for (int s = 0; s < BattleScene::kSlots; ++s) ExpectOutcome(s, {});
  }
}

TEST_F(OutcomeTest, SealedEsp) {
  // On itself it still works, and its own reflection is not asked.
  Esp();
  // Restores set, on itself: 38 is stored as healing.
  SetItem(kEsp, {{I::kRestores, 1}});
  Status(0, R::kEspSealed) = 2;
  // Reflection turns on the actor itself are not consulted, so reflectMark stays 0.
  Value(0, R::kEspReflectTurns) = 3;
  EXPECT_EQ(Compute(0, {0, 0}), 38);
  ExpectDraws({"U 32768", "U 20"});
  ExpectOutcome(0, {.amount = 38, .heal = 1});
  EXPECT_EQ(battleScene.reflectMark[0], 0);

  // On anyone else it misses, even one that would reflect it.
  Begin();
  Esp();
  Status(0, R::kEspSealed) = 2;
  // The target's reflection does not save a sealed ESP: it is a miss, and no mark is set.
  Value(4, R::kEspReflectTurns) = 3;
  EXPECT_EQ(Compute(4, {0, 0}), 0);
  ExpectDraws({"U 32768", "U 20"});
  ExpectOutcome(4, {.miss = 1});
  EXPECT_EQ(battleScene.reflectMark[4], 0);
}

TEST_F(OutcomeTest, EspReflectionTurnsTheActionBack) {
  const Want reflected = {.noNumber = 1, .status = 16};
  const auto animation = [] {
    // Sets the ESP row's animation number and its red, green and blue, which expectEffectOn looks
    // for on the slot the action is turned onto.
    SetItem(kEsp, {{I::kAnimation, 33}, {I::kRed, 10}, {I::kGreen, 20}, {I::kBlue, 30}});
  };
  const auto expectEffectOn = [](int slot) {
    EXPECT_EQ(battleScene.slotAnimations.number[slot], 33);
    EXPECT_EQ(battleScene.slotAnimations.red[slot], 10);
    EXPECT_EQ(battleScene.slotAnimations.green[slot], 20);
    EXPECT_EQ(battleScene.slotAnimations.blue[slot], 30);
  };
  // An enemy reflects a party member's ESP onto that member, by value 141 or attribute 47.
  for (int byAttribute : {0, 1}) {
    SCOPED_TRACE(byAttribute);
    Begin();
    Esp();
    animation();
    if (byAttribute)
      Attribute(4, 47) = 1;
    else
      Value(4, R::kEspReflectTurns) = 2;
    // Spirit 20 on both ends now: w 30, G 600, base 27.
    EXPECT_EQ(Compute(4, {kEffect, 16384, 5}), 32);
    ExpectDraws({kEffectDraws, "U 32768", "U 20"});
    ExpectOutcome(4, reflected);
    // Mark 1 records an ESP reflection; physical reflection sets 2.
    EXPECT_EQ(battleScene.reflectMark[4], 1);
    ExpectOutcome(0, {.amount = 32});
    expectEffectOn(0);
  }

  // A party member reflects an enemy's ESP onto that enemy.
  Begin();
  // Slot 4 is the enemy actor here, and party slot 0 reflects its ESP.
  Esp(4);
  animation();
  Value(0, R::kEspReflectTurns) = 2;
  EXPECT_EQ(Compute(0, {kEffect, 16384, 5}), 32);
  ExpectDraws({kEffectDraws, "U 32768", "U 20"});
  ExpectOutcome(0, reflected);
  ExpectOutcome(4, {.amount = 32});
  expectEffectOn(4);
}

TEST_F(OutcomeTest, EspReflectionOntoARandomMemberOfTheOtherSide) {
  const Want reflected = {.noNumber = 1, .status = 16};
  // A confused party member's ESP on a reflecting ally goes to an enemy: only present,
  // conscious slots of the troop draw, in slot order, pass after pass.
  const auto troop = [] {
    battleScene.enemyCount = 3;
    Fighter(5);
    Status(5, R::kUnconscious) = 1;
    Fighter(6);
    Fighter(7);  // beyond the troop's count
    Fighter(1);
    Attribute(1, 47) = 1;
    Value(1, R::kCurrentStats + 3) = 10;
    Value(4, R::kCurrentStats + 3) = 10;
  };
  Esp();
  SetItem(kEsp, {{I::kAnimation, 33}});
  troop();
  // Three "U 100" draws answered 30, 25 and 24 choose slot 4, which takes 33, while slot 6 stays
  // untouched.
  EXPECT_EQ(Compute(1, {30, 25, 24, kEffect, 16384, 5}), 33);
  ExpectDraws({"U 100", "U 100", "U 100", kEffectDraws, "U 32768", "U 20"});
  ExpectOutcome(1, reflected);
  EXPECT_EQ(battleScene.reflectMark[1], 1);
  ExpectOutcome(4, {.amount = 33});
  EXPECT_EQ(battleScene.slotAnimations.number[4], 33);
  ExpectOutcome(6, {});

  // An enemy's ESP on a reflecting fellow goes to a party member.
  Begin();
  Fighter(5);
  Fighter(6);
  Esp(5);
  Value(6, R::kEspReflectTurns) = 1;
  // Slot 1 is absent and slot 3 unconscious, so only slots 0 and 2 draw. Answered 99 then 10, slot
  // 2 takes 20.
  Value(1, R::kPresence) = 0;
  Fighter(2);
  Fighter(3);
  Status(3, R::kUnconscious) = 1;
  Compute(6, {99, 10, kEffect, 0, 0});
  ExpectDraws({"U 100", "U 100", kEffectDraws, "U 32768", "U 20"});
  ExpectOutcome(6, reflected);
  EXPECT_EQ(battleScene.pending[2].amount, 20);

  // When 100 passes find nobody the target stays the reflecting slot, which then takes the
  // action itself.
  Begin();
  Esp();
  troop();
  // 200 draws are 100 passes over the two eligible slots, each answered 25, which picks nobody.
  std::vector<int> queue(200, 25);
  queue.insert(queue.end(), {kEffect, 16384, 5});
  Draws draws(200, "U 100");
  draws.insert(draws.end(), {kEffectDraws, "U 32768", "U 20"});
  EXPECT_EQ(Compute(1, queue), 33);
  ExpectDraws(draws);
  EXPECT_EQ(battleScene.reflectMark[1], 1);
  ExpectOutcome(1, {.amount = 33});
  ExpectOutcome(4, {});
}

TEST_F(OutcomeTest, EspThatIsNeverReflected) {
  struct Row {
    const char* name;
    std::function<void()> setup;
  };
  const Row rows[] = {
      {"airborne reflector", [] { Status(4, R::kAirborne) = 1; }},
      {"absent reflector", [] { Value(4, R::kPresence) = 0; }},
      {"category 313", [] { SetItem(kEsp, {{I::kCategory, 313}}); }},
      {"one animation for the whole side", [] { SetItem(kEsp, {{I::kWholeSideAnimation, 1}}); }},
      {"the lottery", [] { SetItem(kEsp, {{I::kEffectKind, 44}}); }},
      {"id 485",
       [] {
         // The row is copied so that only the id differs from the ESP case.
         gameData.items[485] = gameData.items[kEsp];
         Use(0, 485);
       }},
      {"shared pain",
       [] {
         gameData.items[463] = gameData.items[kEsp];
         Use(0, 463);
       }},
      {"a blow", [] { Blow(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Begin();
    Esp();
    Value(4, R::kEspReflectTurns) = 3;
    Attribute(4, 47) = 1;
    r.setup();
    // No queue is set: every draw comes from the seeded generators, and the check is that the
    // first draw is not a reflection's "U 100".
    battleScene.ComputeTargetOutcome(4);
    ASSERT_FALSE(kit::RandomDrawLog().empty());
    EXPECT_NE(kit::RandomDrawLog()[0], "U 100");
    EXPECT_EQ(battleScene.reflectMark[4], 0);
    EXPECT_NE(battleScene.pending[4].statusCode, 16);
    // The actor, slot 0, stays untouched.
    EXPECT_EQ(battleScene.pending[0].statusCode, 0);
    EXPECT_EQ(battleScene.pending[0].amount, 0);
  }
}

TEST_F(OutcomeTest, PhysicalReflection) {
  // With attribute 44 on the target, each of these ids is turned back: mark 2, the effect on the
  // actor, and the full 30 on slot 0.
  for (int id : {211, 212, 216, 233, 234}) {
    SCOPED_TRACE(id);
    Begin();
    SetItem(id, {{I::kCategory, kSword}, {I::kPower, 30}, {I::kAnimation, 5}});
    Use(0, static_cast<int16_t>(id));
    Attribute(4, 44) = 1;
    EXPECT_EQ(Compute(4, {kEffect, 0, 0}), 30);
    ExpectDraws({kEffectDraws, "U 0", "U 99"});
    ExpectOutcome(4, {.noNumber = 1, .status = 16});
    EXPECT_EQ(battleScene.reflectMark[4], 2);
    ExpectOutcome(0, {.amount = 30});
    EXPECT_EQ(battleScene.slotAnimations.number[0], 5);
    // The blow landed on a party member: it books HP growth.
    EXPECT_EQ(Value(0, R::kHpExperience), 30);
  }
  // Other ids, and an airborne reflector, are not turned.
  for (int id : {210, 211}) {
    SCOPED_TRACE(id);
    Begin();
    SetItem(id, {{I::kCategory, kSword}, {I::kPower, 30}});
    Use(0, static_cast<int16_t>(id));
    Attribute(4, 44) = 1;
    if (id == 211) Status(4, R::kAirborne) = 1;
    Compute(4, {0, 0});
    ExpectDraws({"U 0", "U 99"});
    EXPECT_EQ(battleScene.reflectMark[4], 0);
    ExpectOutcome(4, id == 211 ? Want{.miss = 1} : Want{.amount = 30});
  }
}

}  // namespace
