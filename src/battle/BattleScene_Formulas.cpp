// The battle's formulas that more than one rule uses: the combat rating, the hit chance and the
// stat drift.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "battle/BattleScene.h"

namespace {

using Record = CombatantRecord;

// Ratings are asked for by slot (0-14) or by 1000 + slot for the current-HP form.
constexpr int32_t kCurrentHpForm = 1000;
// The current-HP form already begins at 999, which names slot -1 (read as slot 0).
constexpr int32_t kCurrentHpFormStart = 999;
// The sum where the rating starts; it starts at -14, not at 0.
constexpr double kRatingFloor = 76.16;

int32_t TruncToInt32(double v) {
  if (!(v == v)) return 0;
  v = std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                 static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t BattleScene::CombatRating(int32_t n) {
  const bool currentHpForm = n >= kCurrentHpFormStart;
  const CombatantRecord& c = Combatant(currentHpForm ? n - kCurrentHpForm : n);
  const int32_t* v = c.values;
  // The four stats are summed in 64 bits: a table may hold any int in each.
  const int64_t stats = int64_t{v[Record::kEffectiveStats]} + v[Record::kEffectiveStats + 1] +
                        v[Record::kEffectiveStats + 2] + v[Record::kEffectiveStats + 3];
  double s = 9.0 * static_cast<double>(stats);
  if (currentHpForm)
    s += v[Record::kHp];
  else if (n >= kFirstEnemySlot)
    s += v[Record::kMaxHp];
  else if (n >= 0)
    // A party member counts two ninths of its maximum HP, cut to an integer first.
    s += static_cast<double>(2 * int64_t{v[Record::kMaxHp]} / 9);
  if (s < kRatingFloor) return 0;
  const double above = s - kRatingFloor;
  const double root = above > 0.0 ? std::sqrt(above) : 0.0;
  return TruncToInt32(2.0 * (root - 7.2));
}

int32_t HitChance(int32_t attack, int32_t evasion) {
  const double a = attack, b = evasion;
  double c = (9.0 * a - 5.0 * (b - 9.0)) * 0.15;
  if (c > 0.0) c = 1.2 * c + 25.0;
  double r = c + 50.0;
  // Two bonuses for weak fighters on both sides; the weakest get both.
  if (attack <= 9 && evasion <= 9) r += 8.0;
  if (attack <= 12 && evasion <= 12) r += 8.0;
  if (r > 98.0) return 98;
  // Low chances are squeezed twice toward the floor instead of cut off.
  if (r < 30.0) {
    r = 0.5 * r + 15.0;
    if (r < 15.0) {
      r = 0.5 * r + 7.0;
      if (r < 5.0) r = 5.0;
    }
  }
  return TruncToInt32(r);
}

int32_t StatDriftStep(int32_t current, int32_t goal) {
  if (current == goal) return 0;
  const int64_t d = current < goal ? int64_t{goal} - current : int64_t{current} - goal;
  const double distance = static_cast<double>(d);
  // Close values creep by the logarithm, far ones jump by the square.
  const double g = d == 1 ? 1.0 : 5.0 * std::log10(distance);
  const double f = distance * distance / 1000.0;
  const int32_t step = TruncToInt32(std::max(g, f));
  return current < goal ? step : -step;
}
