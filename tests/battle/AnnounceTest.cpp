// Announcing a hit and applying its outcomes: the action line of each target form with its
// confusion notice and extra line, and the application of pending outcomes set up directly:
// status codes with their resistances, healing and damage, deaths after the last hit, the
// kill sequence, the result lines and the count of many deaths.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BattleFixture.h"

namespace {

using Record = CombatantRecord;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

const char* const kNames[12] = {"ゆう", "みか", "れん", "そら", "かに", "たこ",
                                "いか", "えび", "かめ", "さめ", "うに", "くじら"};
// The action line a test leaves in the message before applying.
const char* const kActionLine = "まえの＿ぎょう";

// Item rows of the tests.
constexpr int16_t kPunch = 20;     // an attack (category 10)
constexpr int16_t kMedicine = 21;  // a plain use by its category (below 10)
constexpr int16_t kPrayer = 22;    // a plain use by its healing flag

// A stat-change parameter: the stat index in the high half, the change plus 32768 below.
constexpr int32_t StatParameter(int32_t stat, int32_t change) {
  // Stat index above a biased change, so StatParameter(0, 20) is 0 * 65536 + 32788 = 32788,
  // StatParameter(3, -4) is 196608 + 32764 = 229372, and a change of 0 encodes as 32768.
  return stat * 65536 + (change + 32768);
}

// SetUp already runs Begin once; the table-driven tests call Begin again at the top of each case
// so that no combatant, pending outcome, message or effect carries over from the previous case.
class AnnounceTest : public BattleTest {
 protected:
  void SetUp() override {
    // The base setup must run first, since Begin writes into the scene and data that it prepares.
    BattleTest::SetUp();
    Begin();
  }

  // A fresh scene: the four members present and named, actor 0, the last hit, no enemies.
  void Begin() {
    // Fresh comes before any Member call, so the members placed next are the only combatants a
    // scene starts with.
    Fresh();
    for (int s = 0; s < 4; ++s) Member(s);
    // Party slots never widen the troop in Member, so the count is set here and each test grows it
    // by placing enemies.
    battleScene.enemyCount = 0;
    battleScene.actor = 0;
    battleScene.hitsLeft = 0;
    // Every pending outcome starts value-initialised, so ApplyOutcomes only acts on what the test
    // itself sets.
    for (PendingOutcome& o : battleScene.pending) o = PendingOutcome{};
    // A known line sits in the message, so a test can tell "nothing written" (the line survives)
    // from "message replaced".
    TextRenderer::ConvertToGlyphCodes(kActionLine, battleScene.message, BattleScene::kMessageBytes);
    // Punch is category 10, the attack form; medicine is category 5 and prayer category 150 with
    // the restore flag, the two plain-use forms the action-line cases compare.
    SetItem(kPunch, {{ItemRecord::kCategory, 10}});
    SetItem(kMedicine, {{ItemRecord::kCategory, 5}});
    SetItem(kPrayer, {{ItemRecord::kCategory, 150}, {ItemRecord::kRestores, 1}});
    NameItem(kPunch, "パンチ");
    NameItem(kMedicine, "くすり");
    NameItem(kPrayer, "いのり");
    // Effect 23 is stopped, so Playing(23) later reflects only the outcomes applied in this case.
    StopEffect(23);
    // The draw log is switched on so the kill test can read back the bounds of the random draws in
    // the order they were made.
    kit::SetRandomDrawLogEnabled(true);
  }

  static void NameItem(int row, const char* sjis) {
    // The item name is bounded by kNameCodes, so a long name cannot run past the row.
    TextRenderer::ConvertToGlyphCodes(sjis, gameData.items[row].name, ItemRecord::kNameCodes);
  }
  // A present, conscious, named combatant; enemies widen the troop to reach their slot.
  static Record& Member(int slot, int32_t hp = 50) {
    // Place's third argument leaves every current stat and evasion at 10, which the stat-change
    // and unknown-stat tests compare against.
    Record& c = Place(slot, hp, 10);
    TextRenderer::ConvertToGlyphCodes(kNames[slot], c.name, Record::kNameBytes);
    // Enemies get id 5, and the troop count becomes the larger of the old count and slot - 3: slot
    // 4 gives 1, slot 7 gives 4, and a later lower slot never shrinks it.
    if (slot >= BattleScene::kFirstEnemySlot) {
      c.values[Record::kId] = 5;
      battleScene.enemyCount = std::max(battleScene.enemyCount, slot - 3);
    }
    return c;
  }
  static void Choose(int slot, int16_t row) {
    Record& c = battleScene.combatants[slot];
    // One command with count 1 in the first entry; the cursor at 0 makes it the command
    // AnnounceAction reads.
    c.commands[0] = {row, 1};
    c.status[Record::kCursor] = 0;
  }
  static PendingOutcome& Pending(int slot) { return battleScene.pending[slot]; }
  // The outcome builders value-initialise, so every field they do not set is zero, and tests add
  // extra fields such as miss or noNumber afterwards.
  static PendingOutcome Status(int32_t code, int32_t parameter) {
    PendingOutcome o{};
    o.statusCode = code;
    o.parameter = parameter;
    return o;
  }
  static PendingOutcome Damage(int32_t amount, int32_t kill = 0) {
    PendingOutcome o{};
    o.amount = amount;
    o.kill = kill;
    return o;
  }
  static PendingOutcome Healing(int32_t amount, int32_t pp = 0) {
    PendingOutcome o{};
    o.amount = amount;
    o.heal = 1;
    o.pp = pp;
    return o;
  }
  // A text as the message shows it (Shift-JIS, line breaks as the full-width yen sign).
  static std::string TextOf(const std::string& sjis) {
    // Expected text goes through the same conversion into glyph codes and back as the message
    // does, so both sides of a comparison share one form.
    GlyphCode codes[TextRenderer::kComposeSize];
    TextRenderer::ConvertToGlyphCodes(sjis.c_str(), codes, sizeof(codes));
    return TextRenderer::GlyphCodesToText(codes);
  }
  static Record& C(int slot) { return battleScene.combatants[slot]; }
  // Draws that let n enemy kills find nothing: the drop roll fails, then the enemy's common
  // and rare item rolls.
  static void QuietKills(int n) {
    std::vector<int> draws;
    // Three queued draws per kill, in the order the kill sequence consumes them; the enemy-kill
    // test checks that order in the draw log.
    for (int k = 0; k < n; ++k) draws.insert(draws.end(), {3200, 119, 0});
    kit::QueueRandomUpTo(draws);
  }
};

// ---- The action line ----

TEST_F(AnnounceTest, ActionLineNamesTheTargetsOfEachForm) {
  // side -1 aims at the enemies and 1 at the party, with target as an index into that side or -1
  // for all of it; side 0 with target -1 means everyone.
  struct Case {
    const char* label;
    int16_t row;
    int32_t target, side;
    int unconscious;  // party mask, bit = slot
    int absent;       // party mask
    const char* line;
    std::vector<int> computed;  // the slots whose outcome was worked out
  };
  // Worked case: in "whole party, first conscious", slot 0 is unconscious (mask 0x1) and slot 1
  // absent (0x2). Outcomes are still worked out for 0, 2 and 3, but the name shown is れん of slot
  // 2, the first conscious one after that.
  const Case cases[] = {
      {"one enemy, attack", kPunch, 1, -1, 0, 0, "ゆうは_パンチで\nたこを_こうげき!\n", {5}},
      {"one member, attack", kPunch, 2, 1, 0, 0, "ゆうは_パンチで\nれんを_こうげき!\n", {2}},
      {"one target of everyone", kPunch, 5, 0, 0, 0, "ゆうは_パンチで\nたこを_こうげき!\n", {5}},
      {"one enemy, plain by category", kMedicine, 0, -1, 0, 0, "ゆうは_くすりを_つかった!\n",
       {4}},
      {"one member, plain by healing flag", kPrayer, 3, 1, 0, 0, "ゆうは_いのりを_つかった!\n",
       {3}},
      {"whole party, first conscious after the computation", kPunch, -1, 1, 0x1, 0x2,
       "ゆうは_パンチで\nれんたちを_こうげき!\n", {0, 2, 3}},
      {"whole party all unconscious names slot 0", kPunch, -1, 1, 0xF, 0,
       "ゆうは_パンチで\nゆうたちを_こうげき!\n", {0, 1, 2, 3}},
      {"whole party, plain", kPrayer, -1, 1, 0, 0, "ゆうは_いのりを_つかった!\n", {0, 1, 2, 3}},
      {"all enemies, attack", kPunch, -1, -1, 0, 0, "ゆうは_パンチで\nてきぜんたいを_こうげき!\n",
       {4, 5, 7}},
      {"all enemies, plain", kMedicine, -1, -1, 0, 0, "ゆうは_くすりを_つかった!\n", {4, 5, 7}},
      {"everyone, an attack is still used", kPunch, -1, 0, 0, 0x8, "ゆうは_パンチを_つかった!\n",
       {0, 1, 2, 4, 5, 7}},
      {"a command id outside the table names row 0", -7, -1, 0, 0, 0xE, "ゆうは_を_つかった!\n",
       {0, 4, 5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    // Three enemies in a troop of four: slot 6 has left, slot 8 lies beyond the troop.
    for (int s : {4, 5, 7, 8}) Member(s);
    battleScene.enemyCount = 4;
    C(6) = Record{};
    for (int s = 0; s < 4; ++s) {
      // Shift binds tighter than &, so this reads bit s of the mask.
      C(s).status[Record::kUnconscious] = c.unconscious >> s & 1;
      if (c.absent >> s & 1) C(s).values[Record::kPresence] = 0;
    }
    Choose(0, c.row);
    // A nonzero damage-taken value on the actor shows that AnnounceAction resets it to 0 in every
    // form.
    C(0).values[Record::kDamageTaken] = 77;
    battleScene.target = c.target;
    battleScene.side = c.side;
    // A mark that every computed outcome overwrites.
    for (PendingOutcome& o : battleScene.pending) o.statusCode = 99;

    battleScene.AnnounceAction();

    EXPECT_EQ(Message(), TextOf(c.line));
    std::vector<int> computed;
    // Collects, in slot order, each slot whose mark was overwritten, for comparison with the
    // case's list.
    for (int s = 0; s < BattleScene::kSlots; ++s)
      if (Pending(s).statusCode != 99) computed.push_back(s);
    EXPECT_EQ(computed, c.computed);
    EXPECT_EQ(C(0).values[Record::kDamageTaken], 0);
  }
}

// A count of 3 or 2 shows the confused notice and stays as it is; only a count of 1 drops to 0,
// with the recovered line instead; 0 shows no notice.
TEST_F(AnnounceTest, ConfusionNoticeComesFirstAndTheLastTurnClearsIt) {
  struct Case {
    int8_t confused, after;
    const char* line;
  };
  const Case cases[] = {
      {3, 3, "ゆうは_こんらんしている。\nゆうは_パンチで\nかにを_こうげき!\n"},
      {2, 2, "ゆうは_こんらんしている。\nゆうは_パンチで\nかにを_こうげき!\n"},
      {1, 0, "ゆうは_しょうきに＿もどった。\nゆうは_パンチで\nかにを_こうげき!\n"},
      {0, 0, "ゆうは_パンチで\nかにを_こうげき!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.confused);
    Begin();
    Member(4);
    Choose(0, kPunch);
    C(0).status[Record::kConfused] = c.confused;
    // Target 0 on side -1 is the first enemy, slot 4, named かに.
    battleScene.target = 0;
    battleScene.side = -1;
    battleScene.AnnounceAction();
    EXPECT_EQ(Message(), TextOf(c.line));
    EXPECT_EQ(C(0).status[Record::kConfused], c.after);
  }
}

// The extra line comes from the outcome of the action's effect kind: watching replaces the
// whole action line (the confusion notice with it), rage adds to it.
TEST_F(AnnounceTest, ExtraLineReplacesOrAppends) {
  // Effect kind 14 gives special code 3 and kind 15 gives 2; kind 12 gives 5030 and, like
  // watching, leaves only its own line; kind 0 leaves code 0 and the plain confused action line.
  struct Case {
    const char* label;
    int32_t kind;
    int32_t code;
    const char* line;
  };
  const Case cases[] = {
      {"watch replaces", 14, 3, "ゆうは_ようすを＿うかがっている。"},
      {"rage appends", 15, 2,
       "ゆうは_こんらんしている。\nゆうは_パンチで\nかにを_こうげき!\nゆうの＿いかりが＿ばくはつした!"},
      {"shield replaces", 12, 5030, "ゆうは＿シールドを＿てんかいした!"},
      {"no kind, no line", 0, 0, "ゆうは_こんらんしている。\nゆうは_パンチで\nかにを_こうげき!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(4);
    // The punch row is rewritten per case to carry the effect kind under test.
    SetItem(kPunch, {{ItemRecord::kEffectKind, c.kind}});
    Choose(0, kPunch);
    C(0).status[Record::kConfused] = 3;
    C(0).values[Record::kDamageTaken] = 10;
    battleScene.target = 0;
    battleScene.side = -1;
    battleScene.AnnounceAction();
    EXPECT_EQ(battleScene.specialMessageCode, c.code);
    EXPECT_EQ(Message(), TextOf(c.line));
  }
}

// ---- Applying: amounts and deaths ----

TEST_F(AnnounceTest, DamageAloneWritesNothingAndKeepsTheActionLine) {
  Member(4, 30);
  // Hp 30 minus 12 leaves 18. With noNumber and miss set, nothing is written: the wait stays 0 and
  // the action line remains.
  Pending(4) = Damage(12);
  Pending(4).noNumber = 1;
  Pending(4).miss = 1;
  battleScene.ApplyOutcomes();
  EXPECT_EQ(battleScene.messageWait, 0);
  EXPECT_EQ(Message(), TextOf(kActionLine));
  EXPECT_EQ(C(4).values[Record::kHp], 18);
  EXPECT_EQ(C(4).values[Record::kDamageTaken], 12);
  // Every field but noNumber is spent.
  const PendingOutcome& o = Pending(4);
  EXPECT_EQ(o.noNumber, 1);
  EXPECT_EQ(o.amount, 0);
  EXPECT_EQ(o.miss, 0);
  // No death occurred, so effect 23 must not have started.
  EXPECT_FALSE(Playing(23));
}

// Up to four deaths are listed one line each; five or more become a single count line such as
// 5たい_たおした。, and the actor's kill count still rises by one per enemy.
TEST_F(AnnounceTest, FiveDeathsOrMoreAreShownAsTheirCount) {
  struct Case {
    int enemies;
    const char* message;
  };
  const Case cases[] = {
      {4, "かには_しんだ。\nたこは_しんだ。\nいかは_しんだ。\nえびは_しんだ。\n"},
      {5, "5たい_たおした。"},
      {8, "8たい_たおした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemies);
    Begin();
    for (int k = 0; k < c.enemies; ++k) {
      Member(4 + k, 10);
      // 25 damage on 10 HP fells each enemy; Member(4 + k) has already widened the troop to reach
      // it.
      Pending(4 + k) = Damage(25);
    }
    // Each kill consumes three draws, so n kills need 3n queued values.
    QuietKills(c.enemies);
    battleScene.ApplyOutcomes();
    EXPECT_EQ(Message(), TextOf(c.message));
    EXPECT_EQ(battleScene.messageWait, 1);
    EXPECT_EQ(C(0).values[Record::kKills], c.enemies);
    EXPECT_TRUE(Playing(23));
    StopEffect(23);
  }
}

TEST_F(AnnounceTest, ATargetAtZeroHpDiesOnlyAfterTheLastHit) {
  struct Case {
    const char* label;
    PendingOutcome second;  // the outcome of the last hit
    bool dies;
    int32_t hp;
  };
  const Case cases[] = {
      {"missed last hit still fells it", Damage(0), true, 0},
      {"killing last hit", Damage(0, 1), true, 0},
      {"healed in between", Healing(7), false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(4, 10);
    battleScene.hitsLeft = 1;
    // With a hit still to come, 15 damage takes HP from 10 to -5, yet the enemy stays present and
    // nothing is written.
    Pending(4) = Damage(15);
    battleScene.ApplyOutcomes();
    EXPECT_EQ(C(4).values[Record::kHp], -5);
    EXPECT_TRUE(C(4).Present());
    EXPECT_EQ(battleScene.messageWait, 0);
    EXPECT_EQ(Message(), TextOf(kActionLine));

    battleScene.hitsLeft = 0;
    // On the last hit the outcome decides: a zero-damage hit still fells the enemy at -5 HP, while
    // Healing(7) lifts it from -5 to 2 and it survives.
    Pending(4) = c.second;
    QuietKills(1);
    battleScene.ApplyOutcomes();
    EXPECT_EQ(C(4).values[Record::kHp], c.hp);
    EXPECT_EQ(Playing(23), c.dies);
    EXPECT_EQ(Message(), TextOf(c.dies ? "かには_しんだ。\n" : kActionLine));
    EXPECT_EQ(C(0).values[Record::kKills], c.dies ? 1 : 0);
    StopEffect(23);
  }
}

// Healing an unconscious member raises HP but keeps them unconscious; damage to one changes
// nothing; the pp flag moves the amount onto PP instead of HP.
TEST_F(AnnounceTest, AmountsFollowHealPpAndConsciousness) {
  struct Case {
    const char* label;
    PendingOutcome outcome;
    bool unconscious;
    int32_t hpBefore;
    int32_t hp, pp, damageTaken;
    bool diesAsMember;
  };
  // Drains are damage outcomes with the pp flag: drain25 takes PP from 20 to -5 without a floor,
  // and drain5 on a conscious member at 0 HP fells them.
  const PendingOutcome drain25 = [] { PendingOutcome o = Damage(25); o.pp = 1; return o; }();
  const PendingOutcome drain5 = [] { PendingOutcome o = Damage(5); o.pp = 1; return o; }();
  const Case cases[] = {
      {"healing an unconscious member", Healing(30), true, 0, 30, 20, 0, false},
      {"healing stops at max HP", Healing(999), false, 0, 50, 20, 0, false},
      {"PP healing stops at max PP", Healing(999, 1), false, 0, 0, 40, 0, false},
      {"damage to an unconscious member", Damage(30), true, 0, 0, 20, 0, false},
      {"damage is counted as taken", Damage(30), false, 45, 15, 20, 30, false},
      {"PP drain goes below 0", drain25, false, 5, 5, -5, 0, false},
      {"PP drain of an already beaten member still fells it", drain5, false, 0, 0, 15, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& m = C(1);
    m.values[Record::kHp] = c.hpBefore;
    m.values[Record::kPp] = 20;
    m.values[Record::kMaxPp] = 40;
    m.status[Record::kUnconscious] = c.unconscious ? 1 : 0;
    Pending(1) = c.outcome;
    battleScene.ApplyOutcomes();
    EXPECT_EQ(m.values[Record::kHp], c.hp);
    EXPECT_EQ(m.values[Record::kPp], c.pp);
    EXPECT_EQ(m.values[Record::kDamageTaken], c.damageTaken);
    // The member ends unconscious only if already so or felled by the drain.
    EXPECT_EQ(m.status[Record::kUnconscious], (c.unconscious || c.diesAsMember) ? 1 : 0);
    EXPECT_EQ(Message(), TextOf(c.diesAsMember ? "みかは_しんだ。\n" : kActionLine));
  }
}

TEST_F(AnnounceTest, ArithmeticStopsAtTheEndsOfInt32) {
  Record& m = C(1);
  m.values[Record::kHp] = kMin + 5;
  m.values[Record::kDamageTaken] = kMax - 3;
  // With a hit still to come, the deep negative HP is not yet treated as a death, so the clamped
  // value can be read.
  battleScene.hitsLeft = 1;
  // Hp kMin + 5 minus kMax clamps to kMin, and damage taken kMax - 3 plus kMax clamps to kMax.
  Pending(1) = Damage(kMax);
  battleScene.ApplyOutcomes();
  EXPECT_EQ(m.values[Record::kHp], kMin);
  EXPECT_EQ(m.values[Record::kDamageTaken], kMax);

  Record& n = C(2);
  n.values[Record::kHp] = kMax - 1;
  n.values[Record::kMaxHp] = kMax;
  // Healing kMax onto kMax - 1 clamps to kMax; theft of 500 on money kMax - 10 and on a theft
  // total of kMax - 1 both clamp to kMax.
  Pending(2) = Healing(kMax);
  Record& e = Member(4);
  e.values[Record::kTheftTotal] = kMax - 1;
  Pending(4) = Status(22, 500);
  battleScene.money = kMax - 10;
  battleScene.ApplyOutcomes();
  EXPECT_EQ(n.values[Record::kHp], kMax);
  EXPECT_EQ(battleScene.money, kMax);
  EXPECT_EQ(e.values[Record::kTheftTotal], kMax);
}

TEST_F(AnnounceTest, DeathResetsTheBattleChanges) {
  Record& m = C(2);
  m.values[Record::kHp] = 3;
  // Ailments other than poison are set to 2, so the test can show that death clears them but
  // leaves poison.
  m.values[Record::kEspReflectTurns] = 2;
  for (int s : {Record::kAsleep, Record::kConfused, Record::kSuffocating, Record::kFrozen,
                Record::kCrimson, Record::kPoisoned})
    m.status[s] = 2;
  for (int i = 0; i < 4; ++i) m.values[Record::kEffectiveStats + i] = 20 + i;
  m.values[Record::kCurrentStats + 1] = 99;
  m.values[Record::kEvasion] = 1;
  // 9 damage on 3 HP on the last hit ends at 0, not -6.
  Pending(2) = Damage(9);
  battleScene.ApplyOutcomes();
  EXPECT_EQ(m.values[Record::kHp], 0);
  EXPECT_EQ(m.values[Record::kEspReflectTurns], 0);
  EXPECT_EQ(m.status[Record::kUnconscious], 1);
  for (int s : {Record::kAsleep, Record::kConfused, Record::kSuffocating, Record::kFrozen,
                Record::kCrimson})
    EXPECT_EQ(m.status[s], 0) << s;
  EXPECT_EQ(m.status[Record::kPoisoned], 2);
  // Current stats return to the effective values 20..23, and evasion becomes 22, the third
  // effective stat.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.values[Record::kCurrentStats + i], 20 + i);
  EXPECT_EQ(m.values[Record::kEvasion], 22);
  EXPECT_EQ(Message(), TextOf("れんは_しんだ。\n"));
  EXPECT_EQ(battleScene.messageWait, 1);
  // A member's death plays no effect 23; in these tests only enemy kills start it.
  EXPECT_FALSE(Playing(23));
}

// ---- Applying: the kill sequence and the special deaths ----

TEST_F(AnnounceTest, AnEnemyKillCreditsTheActorRollsTheDropThenDefeatsIt) {
  // The kill is credited to the actor, slot 1 here, not to slot 0.
  battleScene.actor = 1;
  C(1).values[Record::kKills] = 14;
  Record& e = Member(4, 10);
  e.values[Record::kId] = 7;
  // The money found, 40, is read from the enemy record of the killed combatant's id 7.
  gameData.enemies[7].ints[EnemyRecord::kMoney] = 40;
  Pending(4) = Damage(10);
  // The drop roll fails, then the enemy's own common and rare item rolls fail.
  kit::QueueRandomUpTo({3200, 119, 0});
  battleScene.ApplyOutcomes();
  // The drop roll comes before the two item rolls; the log shows the bounds drawn, in that order.
  EXPECT_EQ(kit::RandomDrawLog(), (std::vector<std::string>{"U 3200", "U 120", "U 120"}));
  EXPECT_EQ(C(1).values[Record::kKills], 15);
  // Slot 1's fifteenth kill is a milestone.
  EXPECT_EQ(battleScene.foundItems[0], 500);
  EXPECT_EQ(battleScene.foundMoney, 40);
  EXPECT_FALSE(e.Present());
  // The defeated enemy in slot 4 marks the first fade entry.
  EXPECT_EQ(battleScene.deathFade[0], 1);
  EXPECT_TRUE(Playing(23));
}

// Special code 2400 with the death line suppressed replaces しんだ with the erased line; the preset
// fade entries are cleared, kills still count and effect 23 does not play.
TEST_F(AnnounceTest, AnErasedEnemyVanishesSilentlyAndCounts) {
  struct Case {
    int enemies;
    const char* message;
  };
  const Case cases[] = {
      {1, "かには_しょうめつした。\n"},
      {5, "5たい_たおした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemies);
    Begin();
    for (int k = 0; k < c.enemies; ++k) {
      Member(4 + k, 100);
      Pending(4 + k) = Damage(99999999, 1);
      battleScene.deathFade[k] = 1;
    }
    QuietKills(c.enemies);
    // Set before applying, since ApplyOutcomes reads the code and the suppress flag while writing
    // the death lines.
    battleScene.specialMessageCode = 2400;
    battleScene.suppressDeathLine = 1;
    battleScene.ApplyOutcomes();
    EXPECT_EQ(Message(), TextOf(c.message));
    EXPECT_EQ(battleScene.messageWait, 1);
    for (int k = 0; k < c.enemies; ++k) EXPECT_EQ(battleScene.deathFade[k], 0) << k;
    EXPECT_EQ(C(0).values[Record::kKills], c.enemies);
    EXPECT_FALSE(Playing(23));
  }
}

// The actor's death line comes first and once. Four erasures plus the actor give five lines listed
// one by one, while five erasures alone reach the count form, so the actor is not counted.
TEST_F(AnnounceTest, SelfSacrificeTellsOfTheActorOnceAndDoesNotCountIt) {
  struct Case {
    const char* label;
    int32_t code, suppress;
    int enemies;  // felled with the actor
    const char* message;
  };
  const Case cases[] = {
      {"failed", 4971, 0, 0, "ゆうは_しんだ。\nいぬじに＿だった。\n"},
      {"erasing four", 4970, 1, 4,
       "ゆうは_しんだ。\nかには_しょうめつした。\nたこは_しょうめつした。\nいかは_しょうめつした。\n"
       "えびは_しょうめつした。\n"},
      {"erasing five", 4970, 1, 5, "5たい_たおした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    // The sacrifice has already set the actor's HP and PP to 0.
    C(0).values[Record::kHp] = 0;
    C(0).values[Record::kPp] = 0;
    Member(4);
    // In the failed case no enemy is felled, and the miss on slot 4 is the only pending outcome
    // besides the actor.
    Pending(4).miss = 1;
    for (int k = 0; k < c.enemies; ++k) {
      Member(4 + k, 100);
      Pending(4 + k) = Damage(99999999, 1);
    }
    QuietKills(c.enemies);
    battleScene.specialMessageCode = c.code;
    battleScene.suppressDeathLine = c.suppress;
    battleScene.ApplyOutcomes();
    EXPECT_EQ(Message(), TextOf(c.message));
    EXPECT_EQ(C(0).status[Record::kUnconscious], 1);
    EXPECT_EQ(battleScene.messageWait, 1);
  }
}

// Code 1 with suppress gives only the scattered line; without suppress the died line comes first,
// and code 2400 without suppress also keeps both lines.
TEST_F(AnnounceTest, DeathLinesFollowTheSpecialCode) {
  struct Case {
    int32_t code, suppress;
    const char* message;
  };
  const Case cases[] = {
      {0, 0, "かには_しんだ。\n"},
      {1, 1, "かには_バラバラになった。\n"},
      {1, 0, "かには_しんだ。\nかには_バラバラになった。\n"},
      {2400, 0, "かには_しんだ。\nかには_しょうめつした。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Begin();
    Member(4, 10);
    Pending(4) = Damage(0, 1);
    QuietKills(1);
    battleScene.specialMessageCode = c.code;
    battleScene.suppressDeathLine = c.suppress;
    battleScene.ApplyOutcomes();
    EXPECT_EQ(Message(), TextOf(c.message));
  }
}

// ---- Applying: status codes ----

TEST_F(AnnounceTest, AilmentsAndTheirResistances) {
  // Each case sets one status byte before applying and reads it after; a resisting attribute
  // leaves the byte unchanged and writes a resisted line instead.
  struct Case {
    int32_t code, parameter;
    int attribute;  // given to the target, 0 = none
    int status;     // the status byte the code sets
    int8_t before, after;
    const char* line;
  };
  // Sleep adds the parameter to the byte and stops at 15: 0 + 3 and 2 + 2 give the plain line, 3 +
  // 2 = 5 and 14 + 5 capped at 15 give the deep line, and kMax on 1 also stops at 15; confusion 13
  // + 4 stops at 15 too.
  const Case cases[] = {
      {1, 0, 0, Record::kSick, 0, 1, "かには＿びょうきに＿おかされた。\n"},
      {1, 0, 19, Record::kSick, 0, 0, "かには_びょうきに_つよい。\n"},
      {2, 0, 0, Record::kParalysed, 0, 1, "かにの_からだは_うごかなくなった。\n"},
      {2, 0, 20, Record::kParalysed, 0, 0, "かには_マヒに_つよい。\n"},
      {3, 0, 0, Record::kPoisoned, 0, 1, "かには_もうどくに＿おかされた。\n"},
      {3, 0, 15, Record::kPoisoned, 0, 0, "かには_どくに_つよい。\n"},
      {4, 0, 0, Record::kBlind, 0, 1, "かにの＿めは＿みえなくなった。\n"},
      {4, 0, 18, Record::kBlind, 0, 0, "かには_もうもくに_つよい。\n"},
      {11, 3, 0, Record::kAsleep, 0, 3, "かには_ねむりについた。\n"},
      {11, 2, 0, Record::kAsleep, 2, 4, "かには_ねむりについた。\n"},
      {11, 2, 0, Record::kAsleep, 3, 5, "かには_ふかい_ねむりについた。\n"},
      {11, 5, 0, Record::kAsleep, 14, 15, "かには_ふかい_ねむりについた。\n"},
      {11, kMax, 0, Record::kAsleep, 1, 15, "かには_ふかい_ねむりについた。\n"},
      {11, 3, 16, Record::kAsleep, 0, 0, "かには_ねむりに_つよい。\n"},
      {11, 3, 22, Record::kAsleep, 1, 1, "かには_ねむりに_つよい。\n"},
      {12, 4, 0, Record::kConfused, 13, 15, "かには_こんらんした。\n"},
      {12, 4, 16, Record::kConfused, 0, 0, "かには_こんらんに_つよい。\n"},
      {12, 4, 17, Record::kConfused, 0, 0, "かには_こんらんに_つよい。\n"},
      {13, 2, 0, Record::kSuffocating, 0, 2, "かには_ちっそくした。\n"},
      {13, 2, 21, Record::kSuffocating, 0, 0, "かには_ちっそくに_つよい。\n"},
      {14, 1, 0, Record::kFrozen, 0, 1, "かには_こおりついた。\n"},
      {14, 0, 0, Record::kFrozen, 1, 0, "かには_かいとうされた。\n"},
      {14, 1, 3, Record::kFrozen, 0, 0, "かには_とうけつに_つよい。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " attribute " << c.attribute
                                    << " before " << int{c.before});
    Begin();
    Record& e = Member(4);
    // Attribute 0 stands for none, so only nonzero attributes are set.
    if (c.attribute) e.attributes[c.attribute] = 1;
    e.status[c.status] = c.before;
    Pending(4) = Status(c.code, c.parameter);
    battleScene.ApplyOutcomes();
    EXPECT_EQ(e.status[c.status], c.after);
    EXPECT_EQ(Message(), TextOf(c.line));
    EXPECT_EQ(battleScene.messageWait, 1);
  }
}

// Parameter 1 revives and then heals: from 0 HP it gives 20 and clears damage taken; a conscious
// member gets the not-unconscious line, yet 5 + 20 = 25 and damage taken stays 70. Parameter 2
// restores HP to 50; parameter 0 leaves HP alone.
TEST_F(AnnounceTest, RevivalComesBeforeTheHealing) {
  struct Case {
    const char* label;
    int32_t parameter;
    bool unconscious;
    int32_t amount;
    int32_t hp, damageTaken;
    const char* line;
  };
  const Case cases[] = {
      {"revived, then healed", 1, true, 20, 20, 0, "みかは＿いしきを＿とりもどした。\n"},
      {"a conscious one is told so", 1, false, 20, 25, 70, "みかは＿きを＿うしなってはいない。\n"},
      {"full revival", 2, true, 0, 50, 50, "みかは＿げんきになった。\n"},
      {"full cure of a conscious one", 2, false, 0, 50, 70, "みかは＿げんきになった。\n"},
      {"cure leaves HP", 0, false, 0, 5, 70, "みかは＿げんきになった。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& m = C(1);
    m.values[Record::kHp] = c.unconscious ? 0 : 5;
    m.values[Record::kDamageTaken] = 70;
    m.status[Record::kUnconscious] = c.unconscious ? 1 : 0;
    Pending(1) = Healing(c.amount);
    Pending(1).statusCode = 6;
    Pending(1).parameter = c.parameter;
    battleScene.ApplyOutcomes();
    EXPECT_EQ(m.status[Record::kUnconscious], 0);
    EXPECT_EQ(m.values[Record::kHp], c.hp);
    EXPECT_EQ(m.values[Record::kDamageTaken], c.damageTaken);
    EXPECT_EQ(Message(), TextOf(c.line));
  }
}

TEST_F(AnnounceTest, CureClearsAilmentsStatsAndGainedImmunities) {
  // Only parameters 0 and 2 cure; 1 and 5 leave everything as it was but still set the wait.
  for (int32_t parameter : {0, 2, 1, 5}) {
    SCOPED_TRACE(parameter);
    Begin();
    Record& m = C(1);
    // Every ailment byte and the airborne byte get 3, so the test can show that the cure spares
    // airborne.
    for (int s : {1, 2, 3, 4, 11, 12, 13, 14, 19, int{Record::kAirborne}}) m.status[s] = 3;
    m.values[Record::kCurrentStats] = 80;
    m.values[Record::kEvasion] = 1;
    // Attribute 1 stands for an immunity gained in battle, which the cure removes.
    m.attributes[1] = 1;  // gained in battle
    Pending(1) = Status(6, parameter);
    battleScene.ApplyOutcomes();
    const bool cures = parameter == 0 || parameter == 2;
    for (int s : {1, 2, 3, 4, 11, 12, 13, 14, 19}) EXPECT_EQ(m.status[s], cures ? 0 : 3) << s;
    EXPECT_EQ(m.status[Record::kAirborne], 3);
    // Cure brings the first current stat from 80 back to 10 and evasion from 1 back to 10.
    EXPECT_EQ(m.values[Record::kCurrentStats], cures ? 10 : 80);
    EXPECT_EQ(m.values[Record::kEvasion], cures ? 10 : 1);
    EXPECT_EQ(m.attributes[1], cures ? 0 : 1);
    // Even an unknown parameter has something to show.
    EXPECT_EQ(battleScene.messageWait, 1);
  }
}

// For another combatant the change alone applies, 10 + 20 = 30. On the actor the value then moves
// by one drift step in the other direction: 30 - (-6) = 36, evasion 7 - 2 = 5, and speed 11
// becomes 12.
TEST_F(AnnounceTest, StatChangeIsToldAndPushedOneDriftStepOnTheActor) {
  struct Case {
    const char* label;
    int slot;
    int32_t parameter;
    int value;  // the changed value
    int32_t after;
    const char* line;
  };
  // Current stats all 10; effective stats 10. StatDriftStep(30, 10) is -6, (7, 10) is +2.
  const Case cases[] = {
      {"attack of another", 1, StatParameter(0, 20), Record::kCurrentStats, 30,
       "みかは_こうげきが_20_あがった！\n"},
      {"attack of the actor", 0, StatParameter(0, 20), Record::kCurrentStats, 36,
       "ゆうは_こうげきが_20_あがった！\n"},
      {"spirit lowered", 2, StatParameter(3, -4), Record::kCurrentStats + 3, 6,
       "れんは_せいしんが_4_さがった！\n"},
      {"a change of 0 is told as lowered", 2, StatParameter(1, 0), Record::kCurrentStats + 1, 10,
       "れんは_ぼうぎょが_0_さがった！\n"},
      {"evasion of another", 1, StatParameter(4, -3), Record::kEvasion, 7,
       "みかは_かいひが_3_さがった！\n"},
      {"evasion of the actor drifts toward speed", 0, StatParameter(4, -3), Record::kEvasion, 5,
       "ゆうは_かいひが_3_さがった！\n"},
      {"speed of the actor", 0, StatParameter(2, 1), Record::kCurrentStats + 2, 12,
       "ゆうは_すばやさが_1_あがった！\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    // The outcome is placed on the case's slot; slot 0 is the actor set by Begin.
    Pending(c.slot) = Status(18, c.parameter);
    battleScene.ApplyOutcomes();
    EXPECT_EQ(C(c.slot).values[c.value], c.after);
    EXPECT_EQ(Message(), TextOf(c.line));
  }
}

TEST_F(AnnounceTest, StatChangeOfAnUnknownStatIsIgnored) {
  // Stat indices 5 and -1, and raw parameters -1, kMax and kMin, match no stat, so nothing changes
  // and the action line stays with no wait.
  for (int32_t parameter : {StatParameter(5, 20), StatParameter(-1, 20), -1, kMax, kMin}) {
    SCOPED_TRACE(parameter);
    Begin();
    Pending(1) = Status(18, parameter);
    battleScene.ApplyOutcomes();
    for (int v = Record::kCurrentStats; v <= Record::kEvasion; ++v)
      EXPECT_EQ(C(1).values[v], 10) << v;
    EXPECT_EQ(battleScene.messageWait, 0);
    EXPECT_EQ(Message(), TextOf(kActionLine));
  }
}

// Theft from an enemy adds the sum to the party's money; theft from a member subtracts it,
// stopping at 0, while the member's theft total still records the full sum: 100 - 150 leaves 0
// with 150 recorded. A sum of -1 is a failure and 0 the empty purse.
TEST_F(AnnounceTest, TheftMovesTheMoney) {
  struct Case {
    const char* label;
    int slot;
    int32_t sum, money, moneyAfter, stolenAfter;
    const char* line;
  };
  const Case cases[] = {
      {"from an enemy", 4, 50, 100, 150, 50, "50R＿ぬすんだ。\n"},
      {"from a member", 1, 30, 100, 70, 30, "30R＿ぬすまれた。\n"},
      {"more than the party has", 1, 150, 100, 0, 150, "150R＿ぬすまれた。\n"},
      {"failed", 4, -1, 100, 100, 0, "ぬすめなかった。\n"},
      {"empty purse", 1, 0, 0, 0, 0, "もんなしだ…\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(4);
    battleScene.money = c.money;
    Pending(c.slot) = Status(22, c.sum);
    battleScene.ApplyOutcomes();
    EXPECT_EQ(battleScene.money, c.moneyAfter);
    EXPECT_EQ(C(c.slot).values[Record::kTheftTotal], c.stolenAfter);
    EXPECT_EQ(Message(), TextOf(c.line));
  }
}

TEST_F(AnnounceTest, OtherStatusCodes) {
  struct Case {
    const char* label;
    int32_t code, parameter;
    const char* line;
  };
  const Case cases[] = {
      {"airborne", 9, 0, "かには_たかく＿とびあがった。\n"},
      {"shield raised", 10, 0, "かにの＿まわりに＿シールドが＿はられた。\n"},
      {"shield absorbed", 10, -1, "シールドは＿きえさった。\n"},
      {"banished", 15, 0, "さようなら、かに…\n"},
      {"ESP reflection shield", 17, 3, "かにに＿シールドが＿はられた！\n"},
      {"crimson", 19, 0, "かには_くれないに＿そまった。\n"},
      {"fire immunity", 19, 1, "かには_ほのおに＿つよくなった。\n"},
      {"electricity immunity", 19, 2, "かには_でんきに＿つよくなった。\n"},
      {"earthquake immunity", 19, 7, "かには_じしんに＿つよくなった。\n"},
      {"failed instant kill", 19, -999, "かには＿バラバラに＿ならなかった。\n"},
      {"regeneration", 20, 0, "かには＿しぜんに＿たいりょくが＿かいふくする。\n"},
      {"ESP sealed", 21, 2, "かにに＿ESPを＿ふうじこめる\nシールドを＿はった。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& e = Member(4);
    // A raised shield on every case shows that only code 10 with parameter -1 clears it.
    e.status[Record::kShield] = 1;
    Pending(4) = Status(c.code, c.parameter);
    // An amount of 5 rides with each status code: HP falls from 50 to 45, except for a banished
    // enemy, which leaves with HP 50.
    Pending(4).amount = 5;
    battleScene.ApplyOutcomes();
    EXPECT_EQ(Message(), TextOf(c.line));
    EXPECT_EQ(battleScene.messageWait, 1);
    EXPECT_EQ(e.status[Record::kShield], c.code == 10 && c.parameter == -1 ? 0 : 1);
    EXPECT_EQ(e.status[Record::kAirborne], c.code == 9 ? 1 : 0);
    EXPECT_EQ(e.Present(), c.code != 15);
    // A banished enemy takes no amount.
    EXPECT_EQ(e.values[Record::kHp], c.code == 15 ? 50 : 45);
    EXPECT_EQ(e.values[Record::kEspReflectTurns], c.code == 17 ? 3 : 0);
    EXPECT_EQ(e.status[Record::kCrimson], c.code == 19 && c.parameter == 0 ? 1 : 0);
    for (int element : {1, 2, 7})
      EXPECT_EQ(e.attributes[element], c.code == 19 && c.parameter == element ? 1 : 0);
    EXPECT_EQ(e.attributes[Record::kRegenerates], c.code == 20 ? 1 : 0);
    EXPECT_EQ(e.status[Record::kEspSealed], c.code == 21 ? 2 : 0);
  }
}

// Attribute 16 blocks crimson but not the fire immunity of parameter 1; parameter 3 writes an
// empty message yet sets the wait; codes 5, 8, 16, 23 and -4 write nothing.
TEST_F(AnnounceTest, CrimsonResistedAndQuietParameters) {
  struct Case {
    int32_t code, parameter;
    int attribute;
    int wait;
    const char* line;
  };
  const Case cases[] = {
      {19, 0, 16, 1, "かには_くれないに＿そまらない。\n"},
      {19, 1, 16, 1, "かには_ほのおに＿つよくなった。\n"},
      {19, 3, 0, 1, ""},
      {5, 0, 0, 0, kActionLine},
      {8, 0, 0, 0, kActionLine},
      {16, 0, 0, 0, kActionLine},
      {23, 0, 0, 0, kActionLine},
      {-4, 0, 0, 0, kActionLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << "/" << c.parameter);
    Begin();
    Record& e = Member(4);
    if (c.attribute) e.attributes[c.attribute] = 1;
    Pending(4) = Status(c.code, c.parameter);
    battleScene.ApplyOutcomes();
    EXPECT_EQ(e.status[Record::kCrimson], 0);
    EXPECT_EQ(battleScene.messageWait, c.wait);
    EXPECT_EQ(Message(), TextOf(c.line));
  }
}

// ---- The mind read ----

TEST_F(AnnounceTest, MindReadShowsKindPointsStatsAndAttributes) {
  // The four stats are shown between two bars of 23 underscores, after the HP/PP line and before
  // the attribute names.
  const std::string bar(23, '_');
  const std::string stats = bar + "剣5 _盾6 _靴7 _魔8" + bar;
  struct Case {
    const char* label;
    int slot;
    int32_t id, kind;
    int32_t hp, maxHp, pp, maxPp;
    std::vector<int> attributes;
    std::string text;
  };
  // HP above 99999 shows as ?/?; a max HP of 10000 or more hides PP; PP above 999 shows as ?. At
  // most four attribute names are listed, in attribute order, and no kind is named for kinds 11,
  // 17 or -1, for enemy ids 0 or 800, or for a party member.
  const Case cases[] = {
      {"enemy", 4, 3, 2, 120, 150, 10, 20, {1, 3},
       "かに  クリーチャー\nHP:120/150_PP:10/20" + stats + "ほのお_こおり_"},
      {"a boss whose HP is beyond showing", 4, 3, 1, 100000, 100000, 5, 5, {},
       "かに  ボス\nHP:?/?" + stats},
      {"HP just below", 4, 3, 12, 99999, 99999, 5, 5, {},
       "かに  デスサイキック\nHP:99999/99999" + stats},
      {"max HP of 10000 hides PP", 4, 3, 3, 50, 10000, 5, 5, {}, "かに  どうぶつ\nHP:50/10000" + stats},
      {"PP beyond showing", 4, 3, 10, 50, 9999, 1000, 999, {},
       "かに  かいじん\nHP:50/9999_PP:?/999" + stats},
      {"at most four names", 4, 3, 0, 1, 1, 0, 0, {2, 4, 6, 8, 10, 14},
       "かに  \nHP:1/1_PP:0/0" + stats + "でんき_どく_ねむり_い_"},
      {"attributes beyond 14 have no name", 4, 3, 0, 1, 1, 0, 0, {0, 15, 36},
       "かに  \nHP:1/1_PP:0/0" + stats},
      {"kind 11 has an empty name", 4, 3, 11, 1, 1, 0, 0, {}, "かに  \nHP:1/1_PP:0/0" + stats},
      {"kind 17 has none", 4, 3, 17, 1, 1, 0, 0, {}, "かに  \nHP:1/1_PP:0/0" + stats},
      {"a negative kind has none", 4, 3, -1, 1, 1, 0, 0, {}, "かに  \nHP:1/1_PP:0/0" + stats},
      {"an enemy id outside the table", 4, 800, 2, 1, 1, 0, 0, {},
       "かに  \nHP:1/1_PP:0/0" + stats},
      {"enemy id 0", 4, 0, 2, 1, 1, 0, 0, {}, "かに  \nHP:1/1_PP:0/0" + stats},
      {"a party member shows no kind", 1, 3, 2, 1, 1, 0, 0, {}, "みか  \nHP:1/1_PP:0/0" + stats},
  };
  // Attribute k is named by item row 505 + k.
  const char* const names[] = {"ほのお", "でんき", "こおり", "どく", "まひ", "ねむり", "あ",
                               "い",     "う",     "え",     "お",   "か",   "き",     "く"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    // Names go into item rows 506..519 for attributes 1..14.
    for (int k = 1; k <= 14; ++k) NameItem(505 + k, names[k - 1]);
    // Row 0 and row 3 share the kind, so a wrong row would show it all the same.
    gameData.enemies[0].ints[EnemyRecord::kKind] = c.kind;
    gameData.enemies[3].ints[EnemyRecord::kKind] = c.kind;
    Record& t = Member(c.slot);
    t.values[Record::kId] = c.id;
    t.values[Record::kHp] = c.hp;
    t.values[Record::kMaxHp] = c.maxHp;
    t.values[Record::kPp] = c.pp;
    t.values[Record::kMaxPp] = c.maxPp;
    // The stats 5, 6, 7 and 8 are the digits in the expected stats text.
    for (int i = 0; i < 4; ++i) t.values[Record::kCurrentStats + i] = 5 + i;
    for (int a : c.attributes) t.attributes[a] = 1;
    // Status code 7 on a slot triggers the read of that slot.
    Pending(c.slot) = Status(7, 0);
    battleScene.ApplyOutcomes();
    EXPECT_EQ(Message(), TextOf(c.text));
    EXPECT_EQ(battleScene.messageWait, 1);
  }
}

// ---- Reflection notice and closing lines ----

TEST_F(AnnounceTest, ReflectionNoticeNamesEveryReflectingSlot) {
  struct Case {
    std::vector<std::pair<int, int32_t>> marks;
    const char* line;
  };
  // Mark 1 gives the ESP wording and 2 the attack wording, with an attack mark winning when both
  // are present. In the fourth case the line names slot 2 and an empty name, and slot 3's -1 mark
  // does not appear; a lone negative mark writes nothing.
  const Case cases[] = {
      {{{4, 1}}, "かには_ESPを_はねかえした！\n"},
      {{{4, 1}, {6, 1}}, "かにと_いかは_ESPを_はねかえした！\n"},
      {{{1, 1}, {4, 2}}, "みかと_かには_こうげきを_はねかえした！\n"},
      {{{2, 2}, {14, 1}, {3, -1}}, "れんと_は_こうげきを_はねかえした！\n"},
      {{{5, -2}}, kActionLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Begin();
    for (int s : {4, 5, 6}) Member(s);
    for (const auto& [slot, mark] : c.marks) battleScene.reflectMark[slot] = mark;
    battleScene.ApplyOutcomes();
    EXPECT_EQ(Message(), TextOf(c.line));
    // Every mark is cleared afterwards, whether or not it produced a name.
    for (int s = 0; s < BattleScene::kSlots; ++s) EXPECT_EQ(battleScene.reflectMark[s], 0) << s;
  }
}

TEST_F(AnnounceTest, ClosingLinesReplaceOrAppend) {
  // Nine full-width spaces indent the second line of the codes 95 and 96 texts.
  const std::string nine = "　　　　　　　　　";
  struct Case {
    int32_t code;
    std::string text;
  };
  // Codes 95, 96, 1681 and 1682 replace the reflection notice with their own text; 4971, 5001,
  // 5021 and 5041 append a line after it; 5040 adds nothing.
  const Case cases[] = {
      {95, "\n　きんきの＿わざ\n" + nine + "つかいこなせない…！\n"},
      {96, "\n　きんきの＿わざ\n" + nine + "ここに＿きわめたり…！\n"},
      {1681, "おめでとう！\n"},
      {1682, "…ざんねん！\n"},
      {4971, "かには_ESPを_はねかえした！\nいぬじに＿だった。\n"},
      {5001, "かには_ESPを_はねかえした！\nゆうは_テレポートに_しっぱいした。\n"},
      {5021, "かには_ESPを_はねかえした！\nゆうは_すでに_ジャンプしている。\n"},
      {5041, "かには_ESPを_はねかえした！\nこころを＿よむのに＿しっぱいした。\n"},
      {5040, "かには_ESPを_はねかえした！\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Begin();
    Member(4);
    battleScene.reflectMark[4] = 1;
    battleScene.specialMessageCode = c.code;
    battleScene.ApplyOutcomes();
    EXPECT_EQ(Message(), TextOf(c.text));
    EXPECT_EQ(battleScene.messageWait, 1);
  }
  // A closing line alone has something to show.
  Begin();
  // With no reflection marks and no outcomes, the closing line alone still replaces the action
  // line and sets the wait.
  battleScene.specialMessageCode = 1682;
  battleScene.ApplyOutcomes();
  EXPECT_EQ(Message(), TextOf("…ざんねん！\n"));
  EXPECT_EQ(battleScene.messageWait, 1);
}

}  // namespace
