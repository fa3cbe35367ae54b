// The floating numbers: the damage, healing or word of a landed action jumps up from its slot
// and fades out over 30 passes.
#include <algorithm>
#include <limits>

#include "battle/BattleScene.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

uint8_t popupOrderUpward = 0;

namespace {

constexpr int kPopups = 32;
constexpr int kMaxDigits = 10;
constexpr int kDigitWidth = 9;
constexpr int kLifetime = 30;
// Cells of the letter sheet: the damage digits, the healing digits, the halves of the words.
constexpr int kHealDigits = 10, kMissLeft = 20, kKillLeft = 22;

// Digits of a non-negative amount: one for 0-9, two for 10-99, ... ten from 10^9 on.
int DigitCount(int32_t amount) {
  int n = 1;
  for (int64_t bound = 10; n < kMaxDigits && amount >= bound; bound *= 10) ++n;
  return n;
}

// The row a popup is drawn at: its height truncated toward zero, kept inside the int range.
int Row(double y) {
  if (!(y > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(y < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(y);
}

// Alpha in by the first four passes and out on the last; opaque between.
void BlendForAge(int32_t age) {
  const int64_t a = age;
  if (a < 4)
    SetBlendMode(kBlendAlpha, static_cast<int>(std::clamp<int64_t>(64 * a + 32, 0, 255)));
  else if (a > 28)
    SetBlendMode(kBlendAlpha, static_cast<int>(std::clamp<int64_t>(2016 - 64 * a, 0, 255)));
  else
    SetBlendMode(kBlendNone, 0);
}

void Fly(NumberPopup& p) {
  p.y += p.speed;
  p.speed += 1.5;
  if (p.y >= p.floorY && p.speed > 0) {
    p.y = p.floorY;
    p.speed = -0.5 * p.speed;
    // A bounce that would rise less than 4 pixels a pass ends the flight.
    if (p.speed > -4.0) p.speed = 0;
  }
}

void DrawPopup(const NumberPopup& p, const int letters[40]) {
  const int row = Row(p.y);
  const auto cell = [&](int index, int64_t x) {
    DrawGraph(rules::SaturateInt32(x), row, letters[index], 1);
  };
  if (p.kill || p.miss) {
    const int left = p.kill ? kKillLeft : kMissLeft;
    cell(left, int64_t{p.x} + 2);
    cell(left + 1, int64_t{p.x} + 18);
    return;
  }
  const int n = std::clamp(p.digitCount, 1, kMaxDigits);
  for (int j = n - 1, k = 0; j >= 0; --j, ++k) {
    const int32_t digit = p.digits[j];
    if (digit < 0 || digit > 9) continue;
    cell(p.heal ? kHealDigits + digit : digit, int64_t{p.x} + int64_t{kDigitWidth} * k);
  }
}

}  // namespace

void BattleScene::ShowPendingNumbers(int32_t target) {
  const int32_t enemies = std::clamp(enemyCount, 0, kEnemySlots);
  int first = target, last = target;
  bool group = true;
  switch (target) {
    case kAllEnemies: first = kFirstEnemySlot, last = kFirstEnemySlot + enemies - 1; break;
    case kAllParty: first = 0, last = kPartySlots - 1; break;
    case kEveryone: first = 0, last = kFirstEnemySlot + enemies - 1; break;
    default:
      // A single slot is shown whether its combatant is still there or not.
      if (target < 0 || target >= kAllEnemies) return;
      group = false;
      break;
  }
  for (int slot = first; slot <= last; ++slot) {
    if (group && !combatants[slot].Present()) continue;
    PendingOutcome& o = pending[slot];
    if (o.noNumber != 0) continue;
    SpawnNumberPopup(slot, o.amount, o.heal, o.miss, o.kill);
    // Marked shown even when every popup was taken and none could be spawned.
    o.noNumber = 1;
  }
}

void BattleScene::SpawnNumberPopup(int32_t slot, int32_t amount, int32_t heal, int32_t miss,
                                   int32_t kill) {
  if (slot < 0 || slot >= kSlots) return;
  // The sheet has no minus sign: a negative amount shows as 0.
  amount = std::max(amount, 0);
  const int n = (miss || kill) ? 4 : DigitCount(amount);
  NumberPopup* p = std::find_if(std::begin(popups), std::end(popups),
                                [](const NumberPopup& q) { return q.active == 0; });
  if (p == std::end(popups)) return;
  *p = NumberPopup{};
  p->active = 1;
  p->age = 0;
  p->amount = amount;
  p->heal = heal;
  p->kill = kill;
  p->miss = miss;
  p->x = rules::SaturateInt32(int64_t{slotCentreX[slot]} - ((kDigitWidth * n) >> 1));
  p->floorY = static_cast<double>(slotCentreY[slot]) + 8;
  p->digitCount = n;
  if (miss) {
    p->y = p->floorY;
    p->speed = -4.0;
  } else if (kill) {
    // The kill word drops in from above.
    p->y = p->floorY - 50;
    p->speed = 7.0;
  } else {
    p->y = p->floorY + 5;
    p->speed = -7.0;
  }
  int32_t rest = amount;
  for (int j = 0; j < kMaxDigits; ++j) {
    p->digits[j] = j < n ? rest % 10 : 0;
    if (j < n) rest /= 10;
  }
}

void BattleScene::UpdateNumberPopups() {
  const bool upward = popupOrderUpward != 0;
  popupOrderUpward = upward ? 0 : 1;
  for (int k = 0; k < kPopups; ++k) {
    NumberPopup& p = popups[upward ? k : kPopups - 1 - k];
    if (!p.active) continue;
    BlendForAge(p.age);
    ++p.age;
    // Freed on its last pass, yet drawn this once.
    if (p.age >= kLifetime) p.active = 0;
    Fly(p);
    DrawPopup(p, letterImages);
  }
  SetBlendMode(kBlendNone, 0);
}
