// Announcing a hit (who uses what on whom) and applying its outcomes once the animations are
// over: statuses, healing, damage, deaths with their rewards, and the lines that tell of them.
// Every text is built in the shared compose buffer of the text renderer.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"

namespace {

using Record = CombatantRecord;
using rules::SaturateInt32;

constexpr int32_t kDefeatSound = 23;
// Sleep and confusion add up to at most this many turns; a sleep longer than the light limit
// is called deep.
constexpr int32_t kMostStatusTurns = 15, kLightSleepTurns = 4;
constexpr int kManyDeaths = 5;
constexpr int32_t kUnknownHpFrom = 100000, kUnknownPpFrom = 1000, kPpShownBelowMaxHp = 10000;
constexpr int kMindReadNames = 4;
// Attribute k (1-14) is named by item row 505 + k.
constexpr int32_t kAttributeNameRow = 505;
constexpr int kNamedAttributes = 14;
constexpr int32_t kLastKind = 16;
// The enemy ids that count as bosses for the item drop.
constexpr int32_t kBossIds[] = {1, 12};

// Codes of specialMessageCode that the applying step reads for itself.
constexpr int32_t kShatteredCode = 1, kErasedCode = 2400, kSacrificeCode = 4970,
                  kFailedSacrificeCode = 4971;

// Codes of the status table whose parameter has a meaning of its own.
constexpr int32_t kShieldAbsorbed = -1;
constexpr int32_t kFailedInstantKill = -999;

bool IsSlot(int32_t slot) { return slot >= 0 && slot < BattleScene::kSlots; }
bool IsEnemySlot(int32_t slot) {
  return slot >= BattleScene::kFirstEnemySlot &&
         slot < BattleScene::kFirstEnemySlot + BattleScene::kEnemySlots;
}
// The last slot that holds a combatant of this troop.
int32_t LastCombatantSlot(const BattleScene& b) {
  return BattleScene::kFirstEnemySlot - 1 + std::clamp<int32_t>(b.enemyCount, 0,
                                                                BattleScene::kEnemySlots);
}

int32_t Add(int32_t a, int64_t b) { return SaturateInt32(int64_t{a} + b); }
int8_t StatusByte(int64_t v) {
  return static_cast<int8_t>(std::clamp<int64_t>(v, std::numeric_limits<int8_t>::min(),
                                                 std::numeric_limits<int8_t>::max()));
}

// Names are glyph code already; a record or row whose name fills its field has no end mark,
// so each is copied into a buffer of its own first.
void AppendName(const Record* c) {
  if (!c) return;
  textRenderer.AppendGlyphCodes(Terminated(c->name).text);
}
void AppendItemName(const ItemRecord& row) {
  textRenderer.AppendGlyphCodes(Terminated(row.name).text);
}
void Say(const Record* c, const char* text) {
  AppendName(c);
  textRenderer.AppendText(text);
}

// The record of a slot, or none for a slot outside 0-14.
Record* SlotRecord(BattleScene& b, int32_t slot) {
  return IsSlot(slot) ? &b.combatants[slot] : nullptr;
}

// A line that an outcome's specialMessageCode adds: after the action line, or after the
// results. A replacing line clears what was composed before it.
struct SpecialLine {
  int32_t code;
  bool replace;
  bool actorNamed;  // the actor's name comes first
  const char* text;
};

constexpr SpecialLine kActionLines[] = {
    {2, false, true, "の＿いかりが＿ばくはつした!"},
    {3, true, true, "は_ようすを＿うかがっている。"},
    {5, true, true, "は_かりうを＿のみほした。"},
    {2155, true, false, "おまけ！"},
    {3820, true, true, "は_いわを_なげつけた。"},
    {4180, true, false, "おくりびが＿いちめんを＿やきつくす！"},
    {4660, true, true, "は_みずからの＿いのちを＿なげうった…"},
    {4970, true, true, "は_みずからの＿いのちを＿なげうった…"},
    {4971, true, true, "は_みずからの＿いのちを＿なげうった…"},
    {5022, false, false, "こうか＿2ばい!"},
    {5030, true, true, "は＿シールドを＿てんかいした!"},
    {5040, true, true, "は＿せいしんを＿しゅうちゅうさせた!"},
    {5041, true, true, "は＿せいしんを＿しゅうちゅうさせた!"},
};

constexpr SpecialLine kClosingLines[] = {
    {95, true, false, "\n　きんきの＿わざ\n　　　　　　　　　つかいこなせない…！\n"},
    {96, true, false, "\n　きんきの＿わざ\n　　　　　　　　　ここに＿きわめたり…！\n"},
    {1681, true, false, "おめでとう！\n"},
    {1682, true, false, "…ざんねん！\n"},
    {4971, false, false, "いぬじに＿だった。\n"},
    {5001, false, true, "は_テレポートに_しっぱいした。\n"},
    {5021, false, true, "は_すでに_ジャンプしている。\n"},
    {5041, false, false, "こころを＿よむのに＿しっぱいした。\n"},
};

// Adds the line of the code from the table; whether there was one.
template <size_t N>
bool AddSpecialLine(const SpecialLine (&lines)[N], int32_t code, const Record* actor) {
  for (const SpecialLine& line : lines) {
    if (line.code != code) continue;
    if (line.replace) textRenderer.ClearCompose();
    Say(line.actorNamed ? actor : nullptr, line.text);
    return true;
  }
  return false;
}

// -- Status codes --

// What a status code works on: the slot, its record and the code's parameter.
struct Applying {
  BattleScene& scene;
  int32_t slot;
  Record& c;
  int32_t parameter;
};
// Applies a status code and writes its line; whether there is something to show.
using StatusRule = bool (*)(const Applying&);

bool Has(const Record& c, int attribute) { return c.attributes[attribute] != 0; }

// The ailments that an attribute resists: the resisting slot gets only the resistance line.
struct Resistance {
  int32_t code;
  int attributes[2];  // either resists; 0 = no second one
  const char* line;
};
constexpr Resistance kResistances[] = {
    {1, {19, 0}, "は_びょうきに_つよい。\n"},   {2, {20, 0}, "は_マヒに_つよい。\n"},
    {3, {15, 0}, "は_どくに_つよい。\n"},       {4, {18, 0}, "は_もうもくに_つよい。\n"},
    {11, {16, 22}, "は_ねむりに_つよい。\n"},   {12, {16, 17}, "は_こんらんに_つよい。\n"},
    {13, {21, 0}, "は_ちっそくに_つよい。\n"}, {14, {3, 0}, "は_とうけつに_つよい。\n"},
};

// Whether the slot resists the code; its line is then written.
bool Resists(const Applying& a, int32_t code) {
  for (const Resistance& r : kResistances) {
    if (r.code != code) continue;
    for (int attribute : r.attributes)
      if (attribute != 0 && Has(a.c, attribute)) {
        Say(&a.c, r.line);
        return true;
      }
  }
  return false;
}

template <int32_t kCode, int kStatus>
bool Ailment(const Applying& a) {
  static constexpr const char* kLines[] = {
      "", "は＿びょうきに＿おかされた。\n", "の_からだは_うごかなくなった。\n",
      "は_もうどくに＿おかされた。\n", "の＿めは＿みえなくなった。\n"};
  static_assert(kCode >= 1 && kCode <= 4);
  if (Resists(a, kCode)) return true;
  a.c.status[kStatus] = 1;
  Say(&a.c, kLines[kCode]);
  return true;
}

// The battle's changes to statuses and stats undone, as a cure and a death leave them.
void ResetCurrentStats(Record& c) {
  for (int i = 0; i < 4; ++i) c.values[Record::kCurrentStats + i] = c.values[Record::kEffectiveStats + i];
  c.values[Record::kEvasion] = c.values[Record::kEffectiveStats + 2];
}

bool Recover(const Applying& a) {
  Record& c = a.c;
  switch (a.parameter) {
    case 1:
      if (!c.Conscious()) {
        c.status[Record::kUnconscious] = 0;
        c.values[Record::kDamageTaken] = 0;
        Say(&c, "は＿いしきを＿とりもどした。\n");
      } else {
        Say(&c, "は＿きを＿うしなってはいない。\n");
      }
      return true;
    case 0:
    case 2:
      Say(&c, "は＿げんきになった。\n");
      if (a.parameter == 2) {
        if (!c.Conscious()) {
          c.status[Record::kUnconscious] = 0;
          c.values[Record::kDamageTaken] =
              std::min(c.values[Record::kDamageTaken], c.values[Record::kMaxHp]);
        }
        c.values[Record::kHp] = c.values[Record::kMaxHp];
      }
      for (int s : {Record::kSick, Record::kParalysed, Record::kPoisoned, Record::kBlind,
                    Record::kAsleep, Record::kConfused, Record::kSuffocating, Record::kFrozen,
                    Record::kCrimson})
        c.status[s] = 0;
      ResetCurrentStats(c);
      // Immunities gained in battle go with the cure unless a command entry gives them.
      a.scene.BuildAttributeFlags(a.slot);
      return true;
    default:
      return true;
  }
}

// The kind name of an enemy, or none: party members and enemies whose id or kind lies
// outside the tables have no kind to show.
const char* KindName(int32_t slot, const Record& c) {
  static constexpr const char* kKinds[kLastKind + 1] = {
      "",   "ボス",     "クリーチャー", "どうぶつ", "しょくぶつ", "きかい",
      "ぐんじん", "ようへい", "あくにん",     "ちょうじん", "かいじん",   "",
      "デスサイキック", "", "", "", ""};
  if (!IsEnemySlot(slot)) return nullptr;
  const int32_t id = c.values[Record::kId];
  if (id < 1 || id >= GameData::kEnemies) return nullptr;
  const int32_t kind = gameData.Enemy(id).ints[EnemyRecord::kKind];
  return kind >= 0 && kind <= kLastKind ? kKinds[kind] : nullptr;
}

void AppendGuarded(int32_t value, int32_t unknownFrom) {
  if (value >= unknownFrom)
    textRenderer.AppendText("?");
  else
    textRenderer.AppendNumber(value);
}

bool ReadMind(const Applying& a) {
  const Record& c = a.c;
  Say(&c, "  ");
  if (const char* kind = KindName(a.slot, c)) textRenderer.AppendText(kind);
  textRenderer.AppendText("\nHP:");
  AppendGuarded(c.values[Record::kHp], kUnknownHpFrom);
  textRenderer.AppendText("/");
  AppendGuarded(c.values[Record::kMaxHp], kUnknownHpFrom);
  if (c.values[Record::kMaxHp] < kPpShownBelowMaxHp) {
    textRenderer.AppendText("_PP:");
    AppendGuarded(c.values[Record::kPp], kUnknownPpFrom);
    textRenderer.AppendText("/");
    AppendGuarded(c.values[Record::kMaxPp], kUnknownPpFrom);
  }
  static constexpr const char* kStatMarks[] = {"_______________________剣", " _盾", " _靴",
                                               " _魔"};
  for (int i = 0; i < 4; ++i) {
    textRenderer.AppendText(kStatMarks[i]);
    textRenderer.AppendNumber(c.values[Record::kCurrentStats + i]);
  }
  textRenderer.AppendText("_______________________");
  int named = 0;
  for (int k = 1; k <= kNamedAttributes && named < kMindReadNames; ++k) {
    if (!Has(c, k)) continue;
    AppendItemName(gameData.Item(kAttributeNameRow + k));
    textRenderer.AppendText("_");
    ++named;
  }
  return true;
}

bool Airborne(const Applying& a) {
  a.c.status[Record::kAirborne] = 1;
  Say(&a.c, "は_たかく＿とびあがった。\n");
  return true;
}

bool Shield(const Applying& a) {
  if (a.parameter == kShieldAbsorbed) {
    a.c.status[Record::kShield] = 0;
    textRenderer.AppendText("シールドは＿きえさった。\n");
  } else {
    a.c.status[Record::kShield] = 1;
    Say(&a.c, "の＿まわりに＿シールドが＿はられた。\n");
  }
  return true;
}

// Sleep and confusion: the turns add up to a limit.
int8_t AddTurns(int8_t turns, int32_t more) {
  return StatusByte(std::min<int64_t>(int64_t{turns} + more, kMostStatusTurns));
}

bool Sleep(const Applying& a) {
  if (Resists(a, 11)) return true;
  int8_t& turns = a.c.status[Record::kAsleep];
  turns = AddTurns(turns, a.parameter);
  Say(&a.c, turns <= kLightSleepTurns ? "は_ねむりについた。\n" : "は_ふかい_ねむりについた。\n");
  return true;
}

bool Confusion(const Applying& a) {
  if (Resists(a, 12)) return true;
  a.c.status[Record::kConfused] = AddTurns(a.c.status[Record::kConfused], a.parameter);
  Say(&a.c, "は_こんらんした。\n");
  return true;
}

bool Suffocation(const Applying& a) {
  if (Resists(a, 13)) return true;
  a.c.status[Record::kSuffocating] = StatusByte(a.parameter);
  Say(&a.c, "は_ちっそくした。\n");
  return true;
}

bool Freezing(const Applying& a) {
  if (Resists(a, 14)) return true;
  a.c.status[Record::kFrozen] = StatusByte(a.parameter);
  Say(&a.c, a.parameter >= 1 ? "は_こおりついた。\n" : "は_かいとうされた。\n");
  return true;
}

bool Banishment(const Applying& a) {
  a.c.values[Record::kPresence] = 0;
  textRenderer.AppendText("さようなら、");
  Say(&a.c, "…\n");
  return true;
}

bool EspReflection(const Applying& a) {
  a.c.values[Record::kEspReflectTurns] = a.parameter;
  Say(&a.c, "に＿シールドが＿はられた！\n");
  return true;
}

// The stat index rides in the high half of the parameter, the change plus 32768 in the low.
bool StatChange(const Applying& a) {
  static constexpr const char* kWords[] = {"こうげき", "ぼうぎょ", "すばやさ", "せいしん",
                                           "かいひ"};
  const int32_t s = a.parameter >> 16;
  const int32_t change = (a.parameter & 0xFFFF) - 32768;
  // A stat index outside the five has no word and no stat to change.
  if (s < 0 || s > 4) return false;
  Say(&a.c, "は_");
  textRenderer.AppendText(kWords[s]);
  textRenderer.AppendText("が_");
  if (change > 0) {
    textRenderer.AppendNumber(change);
    textRenderer.AppendText("_あがった！\n");
  } else {
    textRenderer.AppendNumber(-change);
    textRenderer.AppendText("_さがった！\n");
  }
  int32_t& stat = a.c.values[Record::kCurrentStats + s];
  stat = Add(stat, change);
  if (a.slot == a.scene.actor) {
    // A change made on oneself is pushed away from the goal by one step of the turn's drift.
    // Evasion drifts toward the effective speed.
    const int32_t goal = a.c.values[Record::kEffectiveStats + (s < 4 ? s : 2)];
    stat = SaturateInt32(int64_t{stat} - StatDriftStep(stat, goal));
  }
  return true;
}

bool Crimson(const Applying& a) {
  Record& c = a.c;
  switch (a.parameter) {
    case 0:
      if (Has(c, 16)) {
        Say(&c, "は_くれないに＿そまらない。\n");
      } else {
        c.status[Record::kCrimson] = 1;
        Say(&c, "は_くれないに＿そまった。\n");
      }
      return true;
    case 1:
      c.attributes[1] = 1;
      Say(&c, "は_ほのおに＿つよくなった。\n");
      return true;
    case 2:
      c.attributes[2] = 1;
      Say(&c, "は_でんきに＿つよくなった。\n");
      return true;
    case 7:
      c.attributes[7] = 1;
      Say(&c, "は_じしんに＿つよくなった。\n");
      return true;
    case kFailedInstantKill:
      Say(&c, "は＿バラバラに＿ならなかった。\n");
      return true;
    default:
      return true;
  }
}

bool Regeneration(const Applying& a) {
  a.c.attributes[Record::kRegenerates] = 1;
  Say(&a.c, "は＿しぜんに＿たいりょくが＿かいふくする。\n");
  return true;
}

bool EspSeal(const Applying& a) {
  a.c.status[Record::kEspSealed] = StatusByte(a.parameter);
  Say(&a.c, "に＿ESPを＿ふうじこめる\nシールドを＿はった。\n");
  return true;
}

bool Theft(const Applying& a) {
  const int32_t sum = a.parameter;
  if (sum > 0) {
    textRenderer.AppendNumber(sum);
    int32_t& money = a.scene.money;
    if (a.slot >= BattleScene::kFirstEnemySlot) {
      textRenderer.AppendText("R＿ぬすんだ。\n");
      money = Add(money, sum);
    } else {
      textRenderer.AppendText("R＿ぬすまれた。\n");
      money = SaturateInt32(std::max<int64_t>(int64_t{money} - sum, 0));
    }
    a.c.values[Record::kTheftTotal] = Add(a.c.values[Record::kTheftTotal], sum);
  } else if (sum < 0) {
    textRenderer.AppendText("ぬすめなかった。\n");
  } else {
    textRenderer.AppendText("もんなしだ…\n");
  }
  return true;
}

// Codes 0, 5, 8 and 16 do nothing here.
constexpr StatusRule kStatusRules[] = {
    nullptr,
    Ailment<1, Record::kSick>,
    Ailment<2, Record::kParalysed>,
    Ailment<3, Record::kPoisoned>,
    Ailment<4, Record::kBlind>,
    nullptr,
    Recover,
    ReadMind,
    nullptr,
    Airborne,
    Shield,
    Sleep,
    Confusion,
    Suffocation,
    Freezing,
    Banishment,
    nullptr,
    EspReflection,
    StatChange,
    Crimson,
    Regeneration,
    EspSeal,
    Theft,
};

// -- Amounts and deaths --

// The working values of one application.
struct Tally {
  bool show = false;
  int deaths = 0;
  bool enemyFell = false;
};

// Applies the slot's amount; whether it now dies.
bool ApplyAmount(const BattleScene& b, Record& c, const PendingOutcome& o) {
  if (!c.Present()) return false;
  int32_t* values = c.values;
  if (o.heal != 0) {
    // An unconscious slot is healed too and stays unconscious.
    const int point = o.pp != 0 ? Record::kPp : Record::kHp;
    const int most = o.pp != 0 ? Record::kMaxPp : Record::kMaxHp;
    values[point] = SaturateInt32(
        std::min<int64_t>(int64_t{values[point]} + o.amount, values[most]));
    return false;
  }
  if (!c.Conscious()) return false;
  if (o.pp != 0) {
    // PP drained is not limited below.
    values[Record::kPp] = Add(values[Record::kPp], -int64_t{o.amount});
  } else {
    values[Record::kHp] = Add(values[Record::kHp], -int64_t{o.amount});
    values[Record::kDamageTaken] = Add(values[Record::kDamageTaken], o.amount);
    if (o.kill != 0) values[Record::kHp] = 0;
  }
  // A several-hit action fells only after its last hit, so a heal in between saves the slot.
  return values[Record::kHp] <= 0 && c.Conscious() && b.hitsLeft <= 0;
}

// An enemy felled by the action: the actor's kill, its rewards, the enemy taken off.
void KillEnemy(BattleScene& b, int32_t slot, Record& enemy) {
  if (Record* killer = SlotRecord(b, b.actor))
    killer->values[Record::kKills] = Add(killer->values[Record::kKills], 1);
  const int32_t milestone = b.KillMilestoneReward();
  if (milestone > 0) b.AddFoundItem(milestone);
  const int32_t id = enemy.values[Record::kId];
  const int32_t boss = std::find(std::begin(kBossIds), std::end(kBossIds), id) !=
                               std::end(kBossIds)
                           ? 1
                           : 0;
  const int32_t drop = b.RollItemDrop(enemy.values[Record::kEffectiveStats + 3], boss);
  if (drop > 0) b.AddFoundItem(drop);
  b.DefeatEnemy(slot, 0);
}

void Die(BattleScene& b, int32_t slot, Tally& tally) {
  Record& c = b.combatants[slot];
  c.values[Record::kHp] = 0;
  c.values[Record::kEspReflectTurns] = 0;
  for (int s : {Record::kAsleep, Record::kConfused, Record::kSuffocating, Record::kFrozen,
                Record::kCrimson})
    c.status[s] = 0;
  ResetCurrentStats(c);

  const int32_t code = b.specialMessageCode;
  const bool sacrifice = code == kSacrificeCode || code == kFailedSacrificeCode;
  // The actor giving its own life is told of once, and is not counted.
  const bool ownSacrifice = sacrifice && slot == b.actor;
  if (b.suppressDeathLine != 1 && !ownSacrifice) Say(&c, "は_しんだ。\n");
  if (code == kShatteredCode)
    Say(&c, "は_バラバラになった。\n");
  else if (code == kErasedCode)
    Say(&c, "は_しょうめつした。\n");
  else if (ownSacrifice)
    Say(&c, "は_しんだ。\n");
  else if (sacrifice)
    Say(&c, "は_しょうめつした。\n");
  if (!ownSacrifice) ++tally.deaths;

  if (slot < BattleScene::kFirstEnemySlot) {
    c.status[Record::kUnconscious] = 1;
    return;
  }
  KillEnemy(b, slot, c);
  tally.enemyFell = true;
  if (code == kErasedCode) {
    // An erased enemy vanishes at once, without the fade and its sound.
    b.deathFade[slot - BattleScene::kFirstEnemySlot] = 0;
    tally.enemyFell = false;
  }
}

// The slots that reflected something this hit, named in one line.
bool AnnounceReflections(BattleScene& b) {
  int found = 0;
  bool physical = false;
  for (int32_t s = 0; s < BattleScene::kSlots; ++s) {
    if (b.reflectMark[s] <= 0) continue;
    if (found > 0) textRenderer.AppendText("と_");
    AppendName(&b.combatants[s]);
    if (b.reflectMark[s] == 2) physical = true;
    ++found;
  }
  if (found > 0)
    textRenderer.AppendText(physical ? "は_こうげきを_はねかえした！\n"
                                     : "は_ESPを_はねかえした！\n");
  std::fill(std::begin(b.reflectMark), std::end(b.reflectMark), 0);
  return found > 0;
}

}  // namespace

void BattleScene::AnnounceAction() {
  Record* a = SlotRecord(*this, actor);
  textRenderer.ClearCompose();
  if (a && a->status[Record::kConfused] >= 2) {
    Say(a, "は_こんらんしている。\n");
  } else if (a && a->status[Record::kConfused] == 1) {
    Say(a, "は_しょうきに＿もどった。\n");
    a->status[Record::kConfused] = 0;
  }

  const ItemRecord& row = gameData.Item(a ? ChosenRow(actor) : 0);
  const bool plainUse = row.ints[ItemRecord::kRestores] != 0 || row.ints[ItemRecord::kCategory] < 10;
  Say(a, "は_");
  AppendItemName(row);

  const int32_t last = LastCombatantSlot(*this);
  if (target >= 0) {
    const int32_t t = side == -1 ? Add(target, kFirstEnemySlot) : target;
    if (IsSlot(t)) ComputeTargetOutcome(t);
    if (plainUse) {
      textRenderer.AppendText("を_つかった!\n");
    } else {
      // The chosen target is named even when the outcome went back to another slot.
      textRenderer.AppendText("で\n");
      Say(SlotRecord(*this, t), "を_こうげき!\n");
    }
  } else if (side == 1) {
    int32_t first = -1;
    for (int32_t s = 0; s < kPartySlots; ++s) {
      if (!combatants[s].Present()) continue;
      ComputeTargetOutcome(s);
      if (first < 0 && combatants[s].Conscious()) first = s;
    }
    if (plainUse) {
      textRenderer.AppendText("を_つかった!\n");
    } else {
      textRenderer.AppendText("で\n");
      Say(&combatants[first < 0 ? 0 : first], "たちを_こうげき!\n");
    }
  } else if (side == -1) {
    for (int32_t s = kFirstEnemySlot; s <= last; ++s)
      if (combatants[s].Present()) ComputeTargetOutcome(s);
    textRenderer.AppendText(plainUse ? "を_つかった!\n" : "で\nてきぜんたいを_こうげき!\n");
  } else if (side == 0) {
    for (int32_t s = 0; s <= last; ++s)
      if (combatants[s].Present()) ComputeTargetOutcome(s);
    textRenderer.AppendText("を_つかった!\n");
  }

  AddSpecialLine(kActionLines, specialMessageCode, a);
  textRenderer.CopyComposed(message, kMessageBytes);
  textRenderer.ClearCompose();
  if (a) a->values[Record::kDamageTaken] = 0;
}

void BattleScene::ApplyOutcomes() {
  Tally tally;
  messageWait = 0;
  textRenderer.ClearCompose();
  if (AnnounceReflections(*this)) tally.show = true;

  const int32_t last = LastCombatantSlot(*this);
  for (int32_t j = 0; j <= last; ++j) {
    Record& c = combatants[j];
    PendingOutcome& o = pending[j];
    const int32_t code = o.statusCode;
    if (code >= 0 && code < static_cast<int32_t>(std::size(kStatusRules)) && kStatusRules[code])
      if (kStatusRules[code]({*this, j, c, o.parameter})) tally.show = true;
    if (ApplyAmount(*this, c, o)) Die(*this, j, tally);
    o = PendingOutcome{o.noNumber, 0, 0, 0, 0, 0, 0, 0};
  }

  if (AddSpecialLine(kClosingLines, specialMessageCode, SlotRecord(*this, actor)))
    tally.show = true;
  if (tally.deaths >= kManyDeaths) {
    textRenderer.ClearCompose();
    textRenderer.AppendNumber(tally.deaths);
    textRenderer.AppendText("たい_たおした。");
  }
  if (tally.deaths >= 1 || tally.show) {
    messageWait = 1;
    textRenderer.CopyComposed(message, kMessageBytes);
    textRenderer.ClearCompose();
  }
  if (tally.enemyFell) soundEffectBank.Play(kDefeatSound);
}
