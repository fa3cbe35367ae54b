// Growth, rewards and item drops: the exercise a party member earns by acting, the points,
// HP and PP it turns into at victory with the report of them, the loot, and what a defeated
// enemy leaves behind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"
#include "frame/GaussianRandom.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

namespace {

using Record = CombatantRecord;
using rules::SaturateInt32;

// The exercise counts categories above 300 as ESP; the loot sends 300 itself to the stock.
constexpr int32_t kEspCategory = 300;
constexpr int32_t kLootEspCategory = 300;
constexpr int32_t kHealingDefenceCategory = 151;
constexpr int32_t kFirearmCategory = 112;
constexpr int32_t kFirearmVeteran = 5000;
constexpr int32_t kStats = 4, kSpirit = 3, kDefence = 1;
constexpr int32_t kExerciseNeeded = 100;
// Exercise this high marks the stat as exercised whatever the draw.
constexpr int32_t kExerciseSurely = 300;
// The speed exercise doubles as a mark: -1 earns nothing, exactly 1 earns extra.
constexpr int32_t kNoExercise = -1, kExtraExercise = 1;
constexpr int kFoundItems = 12;
constexpr int32_t kLastListedRound = 9;

// Exercise by round: the early rounds of a battle teach the most.
constexpr int32_t kTableA[kLastListedRound + 1] = {0, 9, 6, 5, 3, 3, 2, 2, 2, 2};
constexpr int32_t kTableB[kLastListedRound + 1] = {0, 16, 8, 8, 6, 6, 2, 2, 2, 2};

// The round's column of the tables; rounds before the first read as the first.
int32_t RoundColumn(int32_t round) { return std::clamp(round, 1, kLastListedRound); }

int32_t Add(int32_t a, int64_t b) { return SaturateInt32(int64_t{a} + b); }

int32_t TruncToInt32(double v) {
  if (!(v == v)) return 0;
  v = std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                 static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(v);
}

bool IsPartySlot(int32_t slot) { return slot >= 0 && slot < BattleScene::kPartySlots; }
bool IsEnemySlot(int32_t slot) {
  return slot >= BattleScene::kFirstEnemySlot &&
         slot < BattleScene::kFirstEnemySlot + BattleScene::kEnemySlots;
}

// The highest rating and the highest effective stat over the present enemies; both 0 when
// none is present.
struct EnemyPeak {
  int32_t rating = 0;
  int32_t stat = 0;
};
EnemyPeak PresentEnemyPeak(BattleScene& b, int32_t stat) {
  EnemyPeak peak;
  bool any = false;
  for (int32_t slot = BattleScene::kFirstEnemySlot;
       slot < BattleScene::kFirstEnemySlot + BattleScene::kEnemySlots; ++slot) {
    const Record& e = b.combatants[slot];
    if (!e.Present()) continue;
    const int32_t rating = b.CombatRating(slot);
    const int32_t value = e.values[Record::kEffectiveStats + stat];
    peak.rating = any ? std::max(peak.rating, rating) : rating;
    peak.stat = any ? std::max(peak.stat, value) : value;
    any = true;
  }
  return peak;
}

// The exercise of a healing action, in defence for category 151 and in spirit otherwise.
void HealingExercise(BattleScene& b, Record& c, int32_t category, int64_t rating) {
  const int64_t e = PresentEnemyPeak(b, 0).rating;
  const int32_t f = category == kHealingDefenceCategory ? kDefence : kSpirit;
  const bool listed = b.round <= kLastListedRound;
  const int32_t column = RoundColumn(b.round);
  int64_t n;
  if (e + 20 < rating) {
    // Healing against weak enemies teaches little.
    if (listed) {
      n = RandomUpTo(kTableB[column] / 2);
      n += 1;
    } else {
      n = RandomUpTo(1);
      n += 2;
    }
  } else {
    const int64_t base = e > rating + 10 ? 10 : 4;
    if (listed) {
      n = base + 13 * (kTableA[column] + 1) / 16 - 2;
      n += RandomUpTo(kTableB[column]);
      n = std::max<int64_t>(n, 0);
    } else {
      n = base + RandomUpTo(1);
      n += 1;
    }
  }
  if (RandomUpTo(200) < 1) n = 100;
  // Healing aimed at the enemies teaches nothing.
  if (c.values[Record::kExercise + 2] == kNoExercise || b.side == -1) n = 0;
  int32_t& exercise = c.values[Record::kExercise + f];
  exercise = Add(exercise, n);
  const int32_t mark = RandomUpTo(100);
  if (mark < 50 && n > 0) c.values[Record::kExercised + f] = 1;
}

// The exercise of an action that does not heal, in the stat it depends on.
void ActionExercise(BattleScene& b, Record& c, int32_t category, int32_t stat, int64_t rating) {
  int64_t m = 0, t = 0;
  if (b.target >= 0) {
    // The target is read on the enemy side whatever side it was chosen on, as the game does;
    // one beyond the enemy slots names no enemy and teaches as if none were there.
    if (b.target < BattleScene::kEnemySlots) {
      const int32_t slot = BattleScene::kFirstEnemySlot + b.target;
      m = b.CombatRating(slot);
      t = b.combatants[slot].values[Record::kEffectiveStats + stat];
    }
  } else {
    const EnemyPeak peak = PresentEnemyPeak(b, stat);
    m = peak.rating;
    t = peak.stat;
  }
  const int64_t root = t > 0 ? static_cast<int64_t>(std::sqrt(static_cast<double>(t))) : 0;
  int64_t g = root + t - c.values[Record::kEffectiveStats + stat] + 1;
  g = std::clamp<int64_t>(g, -5, 25);

  const int32_t speedExercise = c.values[Record::kExercise + 2];
  bool easy = false;
  if (m + 25 < rating) easy = RandomUpTo(99) < 95;
  if (easy) {
    g = std::max<int64_t>(g, 0);
    g += RandomUpTo(1);
  } else {
    if (b.round <= kLastListedRound) {
      const int32_t column = RoundColumn(b.round);
      g += kTableA[column];
      g += RandomUpTo(kTableB[column]);
    } else {
      g += RandomUpTo(1);
      g += 1;
    }
    if (speedExercise == kExtraExercise) g += RandomUpTo(8);
    if (RandomUpTo(128) < 10) g += 10;
  }
  if (RandomUpTo(128) < 1) g += 100;

  if (category == kFirearmCategory) {
    int32_t& firearm = c.values[Record::kFirearmExperience];
    firearm = Add(firearm, g <= 1 ? 1 : firearm < kFirearmVeteran ? 5 : 2);
  }
  g = std::max<int64_t>(g, 0);
  // Firearms train the firearm experience alone.
  if (speedExercise == kNoExercise || category == kFirearmCategory) return;
  int32_t& exercise = c.values[Record::kExercise + stat];
  exercise = Add(exercise, g);
  const int32_t mark = RandomUpTo(100);
  if (mark < 50 && g > 0) c.values[Record::kExercised + stat] = 1;
  if (exercise >= kExerciseSurely) c.values[Record::kExercised + stat] = 1;
}

// The member's growth at victory: stat points from exercise, max HP and max PP from
// experience. The gains are kept in values 134-139 for the report.
void GrowMember(Record& c) {
  int32_t* v = c.values;
  for (int i = 0; i < kStats; ++i) {
    if (v[Record::kExercised + i] == 0 || v[Record::kExercise + i] < kExerciseNeeded) continue;
    v[Record::kGrew + i] = 1;
    v[Record::kExercise + i] -= kExerciseNeeded;
    v[Record::kBaseStats + i] = Add(v[Record::kBaseStats + i], 1);
  }

  const int64_t baseHp = v[Record::kBaseMaxHp];
  if (static_cast<double>(v[Record::kHpExperience]) >= 1.3 * static_cast<double>(baseHp) &&
      RandomUpTo(100) < 85) {
    int64_t gain = RandomUpTo(3);
    // The power of a negative maximum has no value; it adds nothing.
    gain += baseHp > 0 ? static_cast<int64_t>(std::pow(static_cast<double>(baseHp), 0.4)) : 0;
    gain += 1;
    v[Record::kHpGained] = SaturateInt32(gain);
    v[Record::kHpExperience] =
        SaturateInt32(std::max<int64_t>(0, v[Record::kHpExperience] - 3 * baseHp) / 2);
    v[Record::kBaseMaxHp] = SaturateInt32(baseHp + gain);
  }

  // PP experience: the smallest j with 1 + ... + j reaching the ESP uses, so at least 1.
  const int32_t uses = v[Record::kEspUses];
  for (int64_t j = 1; j <= 99; ++j)
    if (j * (j + 1) / 2 >= uses) {
      v[Record::kPpExperience] = Add(v[Record::kPpExperience], j);
      break;
    }
  if (RandomUpTo(512) < 1 && uses > 0) v[Record::kPpExperience] = Add(v[Record::kPpExperience], 50);

  const int64_t basePp = v[Record::kBaseMaxPp];
  if (v[Record::kPpExperience] >= basePp / 2 && RandomUpTo(99) < 80) {
    int64_t gain = RandomUpTo(1);
    gain += RandomUpTo(1);
    gain += basePp / 20 + 1;
    v[Record::kPpGained] = SaturateInt32(gain);
    v[Record::kPpExperience] =
        SaturateInt32(v[Record::kPpExperience] - rules::SaturatingMultiply(basePp, gain) / 10);
    v[Record::kBaseMaxPp] = SaturateInt32(basePp + gain);
  }
}

bool MayGrow(const Record& c) {
  return c.Present() && c.status[Record::kUnconscious] == 0 && c.status[Record::kSick] == 0 &&
         c.status[Record::kParalysed] == 0;
}

void AppendBounded(const GlyphCode* codes, int size) {
  GlyphCode bounded[Record::kNameBytes + 1] = {};
  std::copy_n(codes, std::min(size, Record::kNameBytes), bounded);
  textRenderer.AppendGlyphCodes(bounded);
}

// One member's line of the report; whether it had anything to report.
bool ReportMember(const Record& c) {
  static constexpr const char* kStatNames[kStats] = {"こうげき", "ぼうぎょ", "すばやさ", "せいしん"};
  bool any = false, lastWasStat = false;
  for (int k = 0; k < kStats + 2; ++k) {
    const int32_t gain = c.values[Record::kGrew + k];
    if (gain <= 0) continue;
    if (!any) {
      AppendBounded(c.name, Record::kNameBytes);
      textRenderer.AppendText("は＿");
    } else if (lastWasStat) {
      textRenderer.AppendText("と＿");
    }
    any = true;
    lastWasStat = k < kStats;
    if (lastWasStat) {
      textRenderer.AppendText(kStatNames[k]);
      continue;
    }
    textRenderer.AppendText(k == kStats ? "HPが＿" : "PPが＿");
    textRenderer.AppendNumber(gain);
    textRenderer.AppendText("＿");
  }
  if (any) textRenderer.AppendText(lastWasStat ? "が＿あがった!\n" : "あがった!\n");
  return any;
}

// Puts a found item where it belongs; whether it found room.
bool Stow(int32_t row) {
  const ItemRecord& item = gameData.Item(row);
  if (item.ints[ItemRecord::kCategory] >= kLootEspCategory) return gameData.AddToEspStock(row) == 0;
  InventoryEntry* const first = gameData.inventory;
  InventoryEntry* const end = first + GameData::kUsedInventory;
  InventoryEntry* place =
      std::find_if(first, end, [](const InventoryEntry& e) { return e.id == 0; });
  if (place == end) return false;
  place->id = static_cast<int16_t>(row);
  place->value = rules::SaturateInt16(item.ints[ItemRecord::kUses]);
  return true;
}

// The found items into the inventory and the ESP stock, each named in the report; whether
// any was listed.
bool ReportLoot(const BattleScene& b) {
  bool listed = false;
  for (int k = 0; k < kFoundItems; ++k) {
    const int32_t row = b.foundItems[k];
    if (!rules::IsItemId(row)) continue;
    if (k == 0 && b.grew) textRenderer.AppendText("\n");
    // An item with no room is lost without a word.
    if (!Stow(row)) continue;
    if (listed) textRenderer.AppendText("\n");
    const ItemRecord& item = gameData.Item(row);
    if (item.ints[ItemRecord::kCategory] >= kLootEspCategory) textRenderer.AppendText("ESP:");
    AppendBounded(item.name, ItemRecord::kNameCodes);
    listed = true;
  }
  if (listed) textRenderer.AppendText("＿を＿てにいれた。\n");
  return listed;
}

struct Milestone {
  int32_t kills;
  int32_t row;
};
constexpr int kMilestones = 5;
constexpr Milestone kMilestoneTable[BattleScene::kPartySlots][kMilestones] = {
    {{10, 500}, {30, 470}, {150, 472}, {500, 412}, {5000, 405}},
    {{15, 500}, {50, 470}, {150, 462}, {300, 461}, {1500, 482}},
    {{25, 500}, {50, 470}, {230, 486}, {450, 475}, {2200, 485}},
    {{20, 500}, {50, 490}, {120, 451}, {450, 442}, {3500, 491}},
};

// The list-2 draw gives up after this many rounds without a pick: a list whose weights are
// all 0 at the drop value would otherwise never end.
constexpr int kList2Rounds = 10000;
constexpr int kList1Draws = 99999;

int32_t DrawFromList1(const BattleScene& b, int64_t w) {
  const int32_t count = std::clamp(b.dropCount1, 0, BattleScene::kDropListSize);
  if (count == 0) return 0;
  int32_t k = 0;
  for (int draw = 0; draw < kList1Draws; ++draw) {
    k = std::clamp(RandomUpTo(count - 1), 0, count - 1);
    const int32_t value = b.dropList1[k][1];
    if (value > 0 && value <= w) break;
  }
  return b.dropList1[k][0];
}

int32_t DrawFromList2(const BattleScene& b, int64_t w) {
  const int32_t count = std::clamp(b.dropCount2, 0, BattleScene::kDropListSize);
  if (count == 0) return 0;
  if (w > 99) w = RandomUpTo(99);
  int32_t weight[BattleScene::kDropListSize];
  for (int i = 0; i < count; ++i) {
    const int32_t value = b.dropList2[i][1];
    weight[i] = b.dropList2[i][0] > 0
                    ? TruncToInt32(GaussianDensity(value, DropValueSpread(value),
                                                   static_cast<double>(w)) * 65536.0)
                    : 0;
  }
  int32_t picked[BattleScene::kDropListSize];
  for (int round = 0; round < kList2Rounds; ++round) {
    int n = 0;
    for (int i = 0; i < count; ++i)
      if (RandomUpTo(65536) < weight[i]) picked[n++] = b.dropList2[i][0];
    if (n > 0) return picked[std::clamp(RandomUpTo(n - 1), 0, n - 1)];
  }
  return 0;
}

}  // namespace

double DropValueSpread(int32_t v) {
  if (v <= 0) return 0.0;
  return (std::sqrt(12.0 * v + 1.0) - 1.0) * 0.25;
}

void BattleScene::BuildDropLists() {
  std::fill(&dropList1[0][0], &dropList1[0][0] + kDropListSize * 2, 0);
  std::fill(&dropList2[0][0], &dropList2[0][0] + kDropListSize * 2, 0);
  dropCount1 = dropCount2 = 0;
  // Rows marked beyond the 512 that a list holds are left out.
  for (int32_t row = 0; row < GameData::kItems; ++row) {
    const ItemRecord& item = gameData.Item(row);
    const int32_t v1 = item.ints[ItemRecord::kDropWeight1];
    const int32_t v2 = item.ints[ItemRecord::kDropWeight2];
    if (v1 > 0 && dropCount1 < kDropListSize) {
      dropList1[dropCount1][0] = row;
      dropList1[dropCount1][1] = v1;
      ++dropCount1;
    }
    if (v2 > 0 && dropCount2 < kDropListSize) {
      dropList2[dropCount2][0] = row;
      dropList2[dropCount2][1] = v2;
      ++dropCount2;
    }
  }
}

void BattleScene::ExerciseStep() {
  if (!IsPartySlot(actor)) return;
  Record& c = combatants[actor];
  const ItemRecord& row = gameData.Item(ChosenRow(actor));
  const int32_t category = row.ints[ItemRecord::kCategory];
  const bool esp = category > kEspCategory;
  const int32_t stat = esp ? kSpirit : std::clamp(row.ints[ItemRecord::kDependence], 0, kStats - 1);
  const int64_t rating = CombatRating(actor);
  const int32_t restores = row.ints[ItemRecord::kRestores];
  if (restores == 1)
    HealingExercise(*this, c, category, rating);
  else if (restores == 0 && side != 1)
    ActionExercise(*this, c, category, stat, rating);
  if (esp) c.values[Record::kEspUses] = Add(c.values[Record::kEspUses], 1);
}

void BattleScene::GrowthAndLoot() {
  for (int32_t slot = 0; slot < kPartySlots; ++slot)
    if (MayGrow(combatants[slot])) GrowMember(combatants[slot]);

  textRenderer.ClearCompose();
  grew = 0;
  for (int32_t slot = 0; slot < kPartySlots; ++slot)
    if (ReportMember(combatants[slot])) grew = 1;
  const bool listed = ReportLoot(*this);

  state = kBattleReturn;
  if (listed) {
    state = kBattleReport;
    if (!grew) soundEffectBank.Play(30);
  }
  if (grew) {
    soundEffectBank.Play(34);
    state = kBattleReport;
  }
  repeatPass = 1;
  textRenderer.CopyComposed(message, kMessageBytes);
  textRenderer.ClearCompose();
}

void BattleScene::DefeatEnemy(int32_t slot, int32_t loud) {
  if (slot < 0 || slot >= kSlots) return;
  Record& c = combatants[slot];
  const EnemyRecord& enemy = gameData.Enemy(c.values[Record::kId]);
  foundMoney = Add(foundMoney, enemy.ints[EnemyRecord::kMoney]);
  if (RandomUpTo(120) < 11) AddFoundItem(enemy.ints[EnemyRecord::kCommonDrop]);
  if (RandomUpTo(120) == 1) AddFoundItem(enemy.ints[EnemyRecord::kRareDrop]);
  if (IsEnemySlot(slot)) deathFade[slot - kFirstEnemySlot] = 1;
  c.values[Record::kPresence] = 0;
  std::fill(std::begin(c.status), std::end(c.status), int8_t{0});
  if (loud && slot >= kFirstEnemySlot) soundEffectBank.Play(23);
}

void BattleScene::AddFoundItem(int32_t row) {
  // Only rows of the table are kept: anything else would hold a place and list nothing.
  if (!rules::IsItemId(row)) return;
  int32_t* free = std::find(std::begin(foundItems), std::end(foundItems), 0);
  if (free != std::end(foundItems)) *free = row;
}

int32_t BattleScene::KillMilestoneReward() {
  if (!IsPartySlot(actor)) return 0;
  const int32_t kills = combatants[actor].values[Record::kKills];
  for (const Milestone& m : kMilestoneTable[actor])
    if (m.kills == kills) return m.row;
  return 0;
}

int32_t BattleScene::RollItemDrop(int32_t value, int32_t boss) {
  if (RandomUpTo(3200) > (boss != 0 ? 170 : 100)) return 0;
  int64_t w;
  if (RandomUpTo(99) < 40) {
    w = value;
  } else {
    const int64_t a = Combatant(actor).values[Record::kEffectiveStats + 3];
    if (RandomUpTo(99) < 50) {
      w = a;
    } else {
      const int64_t spread =
          std::min<int64_t>(std::llabs(value - a), std::numeric_limits<int32_t>::max());
      w = std::min<int64_t>(value, a) + RandomUpTo(static_cast<int32_t>(spread));
    }
  }
  if (RandomUpTo(99) < 33) return DrawFromList1(*this, w);
  return DrawFromList2(*this, w);
}
