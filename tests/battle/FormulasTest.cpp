// The battle's shared formulas: the combat rating in its three forms, the hit chance with its
// bonuses and floors, and the stat drift step. Expected values are worked out from the
// formulas by hand.
#include <cstdint>
#include <limits>

#include "BattleFixture.h"

namespace {

using Record = CombatantRecord;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class FormulasTest : public BattleTest {
 protected:
  // The slot's four effective stats, HP and max HP.
  static void Stats(int slot, int32_t a, int32_t d, int32_t s, int32_t p, int32_t hp,
                    int32_t maxHp) {
    Record& c = battleScene.combatants[slot];
    const int32_t stats[4] = {a, d, s, p};
    for (int i = 0; i < 4; ++i) c.values[Record::kEffectiveStats + i] = stats[i];
    c.values[Record::kHp] = hp;
    c.values[Record::kMaxHp] = maxHp;
  }
};

TEST_F(FormulasTest, CombatRatingJumpsAtTheFloorAndGrowsByTheRoot) {
  struct Case {
    const char* label;
    int slot;
    int32_t stats[4];
    int32_t hp, maxHp;
    int32_t n;  // the argument
    int32_t rating;
  };
  const Case cases[] = {
      // Enemy form: S = 9 * stats + max HP.
      {"enemy S=76 below the floor", 5, {1, 1, 1, 1}, 0, 40, 5, 0},
      // S = 77, the first sum at or above 76.16: 2 * (sqrt(0.84) - 7.2) = -12.57.
      {"enemy S=77 just above the floor", 5, {1, 1, 1, 1}, 0, 41, 5, -12},
      {"enemy S=128 back at 0", 5, {2, 2, 2, 2}, 0, 56, 5, 0},
      // S = 9 * 40 + 116 = 476: 2 * (sqrt(399.84) - 7.2) = 25.59.
      {"enemy S=476", 6, {10, 10, 10, 10}, 1, 116, 6, 25},
      // Party form: S = 9 * stats + 2 * max HP / 9 cut first. 2 * 40 / 9 = 8, S = 80:
      // 2 * (sqrt(3.84) - 7.2) = -10.48 (the whole max HP would give -2).
      {"party 2/9 of max HP", 0, {2, 2, 2, 2}, 0, 40, 0, -10},
      // 2 * 22 / 9 = 4 (not 4.89): S = 76 stays below the floor.
      {"party 2/9 cut to an integer", 3, {2, 2, 2, 2}, 0, 22, 3, 0},
      // 2 * 252 / 9 = 56, S = 128.
      {"party S=128", 1, {2, 2, 2, 2}, 99, 252, 1, 0},
      // Current-HP form: the whole HP, party or not. S = 72 + 5 = 77.
      {"current HP form, party", 2, {2, 2, 2, 2}, 5, 900, 1002, -12},
      {"current HP form below", 2, {2, 2, 2, 2}, 4, 900, 1002, 0},
      // S = 9 * 4 + 441 = 477: 2 * (sqrt(400.84) - 7.2) = 25.64; max HP 0 is not read.
      {"current HP form, enemy", 7, {1, 1, 1, 1}, 441, 0, 1007, 25},
      // 999 names slot -1, read as slot 0, in the current-HP form: S = 0 + 77.
      {"999 reads slot 0 by current HP", 0, {0, 0, 0, 0}, 77, 0, 999, -12},
      // Negative stats pull the sum down: S = 9 * -4 + 200 = 164, 2 * (sqrt(87.84) - 7.2) = 4.34.
      {"negative stats", 8, {-1, -1, -1, -1}, 0, 200, 8, 4},
      // Sums beyond 32 bits: S = 9 * 4 * (2^31 - 1) + 2^31 - 1 = 79456894939 (not wrapped):
      // 2 * (281880.994 - 7.2) = 563747.6.
      {"huge sums", 9, {kMax, kMax, kMax, kMax}, 0, kMax, 9, 563747},
      {"minimum stats rate 0", 9, {kMin, kMin, kMin, kMin}, kMin, kMin, 1009, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    Stats(c.slot, c.stats[0], c.stats[1], c.stats[2], c.stats[3], c.hp, c.maxHp);
    EXPECT_EQ(battleScene.CombatRating(c.n), c.rating);
  }
}

TEST_F(FormulasTest, HitChanceKeepsItsBonusesAndFloors) {
  struct Case {
    int32_t a, b, chance;
  };
  const Case cases[] = {
      {10, 10, 98},  // 90.3 + 8 = 98.3, capped
      {5, 30, 41},   // c = -9
      {1, 60, 21},   // 13.1 squeezed once: 21.55
      {1, 100, 10},  // -16.9 squeezed twice: 10.275
      {1, 1000, 5},  // floor
      // c = (81 - 0) * 0.15 = 12.15 -> 39.58; r = 89.58 + 8 + 8 = 105.58, capped.
      {9, 9, 98},
      // c = (117 - 20) * 0.15 = 14.55 -> 42.46, r = 92.46: no bonus at 13.
      {13, 13, 92},
      // c = (90 - 15) * 0.15 = 11.25 -> 38.5; r = 88.5 + 8 (only the bonus up to 12) = 96.5.
      {10, 12, 96},
      // c = 9 * 0.15 = 1.35 -> 26.62; r = 76.62 + 8 + 8 = 92.62: both bonuses.
      {1, 9, 92},
      // c = (90 - 105) * 0.15 = -2.25 (no boost), r = 47.75.
      {10, 30, 47},
      // c = 0 is not boosted: (45 - 45) * 0.15, r = 50.
      {5, 18, 50},
      // c = -133 * 0.15 = -19.95, r = 30.05: not squeezed.
      {3, 41, 30},
      // c = -142 * 0.15 = -21.3, r = 28.7: squeezed once to 29.35.
      {2, 41, 29},
      // Far out: the double sum does not wrap. c huge, capped.
      {kMax, kMin, 98},
      {kMin, kMax, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(HitChance(c.a, c.b), c.chance);
  }
}

TEST_F(FormulasTest, StatDriftStepsTowardTheGoal) {
  struct Case {
    int32_t current, goal, step;
  };
  const Case cases[] = {
      {5, 5, 0},
      {9, 10, 1},
      {11, 10, -1},
      {10, 12, 1},     // d = 2: 5 log10 2 = 1.5
      {13, 10, -2},    // d = 3: 2.39
      {0, 10, 5},      // d = 10
      {100, 0, -10},   // d = 100: both 10
      {0, 200, 40},    // d = 200: 40000 / 1000 beats 11.5
      {-50, 50, 10},   // d = 100 across 0
      // d = 2^32 - 1: d^2 / 1000 far beyond 32 bits, held at the int32 maximum.
      {kMin, kMax, kMax},
      {kMax, kMin, -kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.goal);
    EXPECT_EQ(StatDriftStep(c.current, c.goal), c.step);
  }
}

}  // namespace
