// The turn machine driven pass by pass: first strike and ambush, the order of a round, the
// start of a turn, the action and its hits, the end of a hit, flight, victory and defeat. The
// random draws are queued and their order read from the kit's draw list.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BattleFixture.h"

namespace {

using Record = CombatantRecord;
using Draws = std::vector<std::string>;
// The int32 limits feed the saturation and overflow cases, where a sum or difference would leave
// the int32 range if the scene did not clamp it.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Names of the party slots 0-3 and of the enemies.
const char* const kPartyNames[4] = {"ゆう", "みか", "れん", "そら"};
const char* const kEnemyName = "かに";

// Fixture for driving BattleScene::RunTurn. Each case starts from Begin(), places combatants with
// Member, queues the random draws it needs, then runs one pass (OnePass) or a whole frame
// (TurnFrame) and checks the state, the logged draws, the message and the sounds and slot effects
// recorded along the way.
class BattleTurnTest : public BattleTest {
 protected:
  // Seeds the draws and calls Begin once, so a single-case test starts from the same fresh scene
  // that table tests get from calling Begin per case.
  void SetUp() override {
    BattleTest::SetUp();
    SeedDraws(1);
    Begin();
  }

  // A fresh scene and a new list of draws, for each case of a table.
  void Begin() {
    // Begin can run again inside one test, so everything a case reads must be reset here and not
    // only in SetUp.
    Fresh();
    // No actor, and a turn order made only of -1 end marks. Tests then write just the entries they
    // need, and whatever they leave unwritten ends the order.
    battleScene.actor = -1;
    std::fill(std::begin(battleScene.turnOrder), std::end(battleScene.turnOrder), -1);
    // EndSlotEffects appends to effects_, so clearing it keeps one case's animations out of the
    // next case's comparison.
    effects_.clear();
    // The tests rely on this call starting the draw list afresh. FirstStrikeChance calls it before
    // each draw and still expects a list of exactly one entry.
    kit::SetRandomDrawLogEnabled(true);
  }

  // A present, conscious combatant with its name; speed 0 and HP 50 keep every combat rating
  // at 0.
  static Record& Member(int slot, int32_t hp = 50, int32_t speed = 0) {
    // The name is chosen by slot. Slots below kFirstEnemySlot index kPartyNames, which has four
    // entries, and every enemy slot shares kEnemyName. Expected messages are built from these same
    // names, so the two must stay in step.
    Record& c = Place(slot, hp, speed);
    const char* name = slot < BattleScene::kFirstEnemySlot ? kPartyNames[slot] : kEnemyName;
    TextRenderer::ConvertToGlyphCodes(name, c.name, Record::kNameBytes);
    return c;
  }
  // The combatant's command entry 0 set to the row, and chosen.
  static void Choose(int slot, int16_t row, int16_t count = 1) {
    // Only entry 0 is written. The cursor status of 0 points at that entry, so the scene's action
    // reads this row and this count. Negative counts such as -32 and -64 are used by the payment
    // test.
    Record& c = battleScene.combatants[slot];
    c.commands[0] = {row, count};
    c.status[Record::kCursor] = 0;
  }
  // A text as the message shows it (Shift-JIS, line breaks as the full-width yen sign).
  static std::string TextOf(const std::string& sjis) {
    // The buffer has the size of the scene's message, so a text goes through the same glyph-code
    // conversion the scene uses and can be compared exactly with Message().
    GlyphCode codes[BattleScene::kMessageBytes];
    TextRenderer::ConvertToGlyphCodes(sjis.c_str(), codes, sizeof(codes));
    return TextRenderer::GlyphCodesToText(codes);
  }
  // Each draw is logged as a string: "U n" for the up-to draws fed by QueueRandomUpTo and "G" for
  // the Gaussian ones fed by QueueGaussian. Comparing whole lists checks both how many draws there
  // were and their order.
  static Draws DrawList() { return kit::RandomDrawLog(); }

  // One frame of the turn logic as the scene's frame runs it: passes while one asks for
  // another. Slot animations end at the end of the pass that started them, as if their
  // frames had been drawn; the ones started are kept in effects_. Returns the state after
  // each pass.
  // One pass of the turn logic, as the first of a frame.
  static void OnePass() {
    // Clearing repeatPass first means its value after RunTurn reflects only what this pass asked
    // for. Tests check it for both 1 and 0.
    battleScene.repeatPass = 0;
    battleScene.RunTurn();
  }
  // A frame keeps passing while repeatPass is set, capped at 1000 so a state that keeps asking for
  // passes fails the test instead of hanging. A sound still playing at the end of the frame is
  // counted once and then stopped. A sound started on several hits of one frame therefore counts
  // 1, and a later frame can count it again.
  std::vector<int> TurnFrame() {
    std::vector<int> states;
    int passes = 0;
    do {
      OnePass();
      states.push_back(battleScene.state);
      // Effects are collected after every pass, not once per frame. The next pass then finds the
      // slot free, and effects_ keeps one entry for each start.
      EndSlotEffects();
    } while (battleScene.repeatPass && ++passes < 1000);
    EXPECT_LT(passes, 1000) << "a frame that never ends";
    for (int s : kSounds)
      if (Playing(s)) {
        ++sounds_[s];
        StopEffect(s);
      }
    return states;
  }
  // A started effect shows by its number on the slot (the tests start none numbered 0),
  // whether it still runs or has ended at once.
  void EndSlotEffects() {
    // Slots are scanned in order 0 to kSlots-1, so within a pass effects_ lists them by slot
    // number. The animation test compares against that order.
    SlotAnimations& a = battleScene.slotAnimations;
    for (int s = 0; s < BattleScene::kSlots; ++s)
      if (a.active[s] || a.number[s] != 0) {
        effects_.push_back({s, a.number[s]});
        // Both the active flag and the number are cleared. A slot that still had a number would
        // otherwise be recorded again after the next pass.
        a.active[s] = 0;
        a.number[s] = 0;
      }
  }

  // An animation start as (slot, animation number). The defaulted == lets EXPECT_EQ compare whole
  // vectors of them.
  struct Effect {
    int slot;
    int number;
    bool operator==(const Effect&) const = default;
  };
  std::vector<Effect> effects_;
};

// ---- First strike and ambush ----

TEST_F(BattleTurnTest, FirstStrikeAndAmbushDrawInOrderAndAnnounce) {
  // Party masks use bit s for slot s, and enemy masks use bit k for troop index k, meaning slot
  // 4+k. firstStrike is 1 for the party, -1 for an ambush and 0 for neither. leader and partySize
  // are the values left in strikeLeader and strikePartySize.
  struct Case {
    const char* label;
    int present, unconscious, strikesFirst, neverSurprised;  // party masks, bit = slot
    int enemyCount, enemyStrikesFirst, enemyNeverSurprised;   // enemy masks, bit = index
    std::vector<int> queued;
    Draws draws;
    int firstStrike, leader, partySize, state;
    const char* message;
  };
  // Read from the rows: each present, conscious member draws "U 99" in slot order until one wins.
  // Here 0 and 1 win and 50 loses. The winner then draws "U 100", which must be below t (13 at
  // zero ratings): 12 succeeds and 13 does not. partySize counts present members, unconscious ones
  // included (0x3 gives 2). If the party does not strike, an enemy that strikes first draws "U
  // 100" for an ambush, where 6 succeeds and 7 fails. A conscious never-surprised member prevents
  // that draw altogether.
  const Case cases[] = {
      {"second member wins the draw, 12 below t 13", 0xF, 0, 0, 0, 1, 0, 0, {50, 1, 12},
       {"U 99", "U 99", "U 100"}, 1, 1, 4, kBattleFirstStrikeMessage, "みかたちの＿せんせいこうげき！"},
      {"13 is not below t", 0xF, 0, 0, 0, 1, 0, 0, {50, 1, 13}, {"U 99", "U 99", "U 100"}, 0, 1, 4,
       kBattleTurnOrder, ""},
      {"attribute 31 leads without a draw", 0xF, 0, 0x1, 0, 1, 0, 0, {12}, {"U 100"}, 1, 0, 4,
       kBattleFirstStrikeMessage, "ゆうたちの＿せんせいこうげき！"},
      {"a party of one has no tachi", 0x4, 0, 0, 0, 1, 0, 0, {0, 0}, {"U 99", "U 100"}, 1, 2, 1,
       kBattleFirstStrikeMessage, "れんの＿せんせいこうげき！"},
      {"an unconscious member draws nothing", 0x3, 0x1, 0, 0, 1, 0, 0, {1, 0}, {"U 99", "U 100"},
       1, 1, 2, kBattleFirstStrikeMessage, "みかたちの＿せんせいこうげき！"},
      {"enemy attribute 32 cancels after the draw", 0x1, 0, 0, 0, 2, 0, 0x2, {0}, {"U 99"}, 0, -1,
       1, kBattleTurnOrder, ""},
      {"attribute 32 beyond the troop counts for nothing", 0x1, 0, 0, 0, 2, 0, 0x4, {0, 0},
       {"U 99", "U 100"}, 1, 0, 1, kBattleFirstStrikeMessage, "ゆうの＿せんせいこうげき！"},
      {"ambush after four lost draws", 0xF, 0, 0, 0, 1, 0x1, 0, {50, 50, 50, 50, 6},
       {"U 99", "U 99", "U 99", "U 99", "U 100"}, -1, -1, 4, kBattleFirstStrikeMessage,
       "ふいうちだ！"},
      {"ambush draw of 7 fails", 0xF, 0, 0, 0, 1, 0x1, 0, {50, 50, 50, 50, 7},
       {"U 99", "U 99", "U 99", "U 99", "U 100"}, 0, -1, 4, kBattleTurnOrder, ""},
      {"an alert member prevents the ambush", 0xF, 0, 0, 0x8, 1, 0x1, 0, {50, 50, 50, 50},
       {"U 99", "U 99", "U 99", "U 99"}, 0, -1, 4, kBattleTurnOrder, ""},
      {"an unconscious alert member does not", 0xF, 0x8, 0, 0x8, 1, 0x1, 0, {50, 50, 50, 0},
       {"U 99", "U 99", "U 99", "U 100"}, -1, -1, 4, kBattleFirstStrikeMessage, "ふいうちだ！"},
      {"a failed first strike leaves room for an ambush", 0x1, 0, 0x1, 0, 1, 0x1, 0, {13, 0},
       {"U 100", "U 100"}, -1, 0, 1, kBattleFirstStrikeMessage, "ふいうちだ！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    // strikeLeader is not part of battleScene, so it is reset here. Otherwise a leader from the
    // previous row could satisfy the expectation of a row that sets none.
    strikeLeader = -1;
    for (int s = 0; s < 4; ++s) {
      if (!(c.present >> s & 1)) continue;
      Record& m = Member(s);
      m.status[Record::kUnconscious] = c.unconscious >> s & 1;
      m.attributes[Record::kStrikesFirst] = c.strikesFirst >> s & 1;
      m.attributes[Record::kNeverSurprised] = c.neverSurprised >> s & 1;
    }
    // Enemy attributes are written for all eight enemy slots, including those past enemyCount. The
    // row with mask 0x4 and two enemies therefore really holds the attribute on index 2, and that
    // attribute must be ignored.
    for (int k = 0; k < 8; ++k) {
      if (k < c.enemyCount) Member(4 + k);
      battleScene.combatants[4 + k].attributes[Record::kStrikesFirst] = c.enemyStrikesFirst >> k & 1;
      battleScene.combatants[4 + k].attributes[Record::kNeverSurprised] =
          c.enemyNeverSurprised >> k & 1;
    }
    // enemyCount alone defines the troop. Member(4+k) only fills records and does not change the
    // count.
    battleScene.enemyCount = c.enemyCount;
    battleScene.state = kBattleFirstStrike;
    kit::QueueRandomUpTo(c.queued);
    OnePass();
    EXPECT_EQ(battleScene.state, c.state);
    // Every outcome, including the move to kBattleTurnOrder, asks for another pass in the same
    // frame.
    EXPECT_EQ(battleScene.repeatPass, 1);
    EXPECT_EQ(DrawList(), c.draws);
    EXPECT_EQ(battleScene.firstStrike, c.firstStrike);
    EXPECT_EQ(strikeLeader, c.leader);
    EXPECT_EQ(strikePartySize, c.partySize);
    EXPECT_EQ(Message(), TextOf(c.message));
  }
}

// The success bound t is (rating of leader - rating of enemy)/2 + 13, clamped to 8..38. With speed
// 0 and HP 50, both ratings are 0 and t is 13. For each row, a draw of t-1 must succeed and a draw
// of t must fail.
TEST_F(BattleTurnTest, FirstStrikeChanceFollowsTheRatingsWithinEightToThirtyEight) {
  struct Case {
    const char* label;
    int32_t leaderStats, leaderHp, enemyStats, enemyHp;
  };
  const Case cases[] = {
      {"even", 0, 50, 0, 50},
      {"strong leader", 1000, 5000, 0, 50},
      {"strong enemy", 0, 50, 1000, 50000},
  };
  for (const Case& c : cases) {
    Begin();
    Record& leader = Member(0, c.leaderHp, c.leaderStats);
    // A leader that strikes first skips the "U 99" contest. The pass then makes only the single "U
    // 100" draw that is checked below.
    leader.attributes[Record::kStrikesFirst] = 1;
    Member(4, c.enemyHp, c.enemyStats);
    battleScene.enemyCount = 1;
    // The difference is taken in 64 bits because two extreme int32 ratings could overflow when
    // subtracted.
    const int64_t rated =
        (int64_t{battleScene.CombatRating(0)} - battleScene.CombatRating(4)) / 2 + 13;
    const int t = static_cast<int>(std::clamp<int64_t>(rated, 8, 38));
    for (int drawn : {t - 1, t}) {
      SCOPED_TRACE(testing::Message() << c.label << ", t " << t << ", drawn " << drawn);
      // State and result are reset for each draw, so the second draw is judged on its own rather
      // than after the first draw's outcome.
      battleScene.state = kBattleFirstStrike;
      battleScene.firstStrike = 0;
      kit::SetRandomDrawLogEnabled(true);
      kit::QueueRandomUpTo({drawn});
      battleScene.RunTurn();
      EXPECT_EQ(DrawList(), (Draws{"U 100"}));
      EXPECT_EQ(battleScene.firstStrike, drawn < t ? 1 : 0);
    }
  }
}

// When the retry parameter is set and firstStrike already holds a result, the pass announces that
// result from strikeLeader and strikePartySize and draws nothing. A leader of 99, outside the
// party, is read as slot 0. If either the retry flag or the kept result is 0, four "U 99" draws of
// 50 all lose, and with no enemy striking first the state goes straight to the turn order.
TEST_F(BattleTurnTest, ARetryAnnouncesTheKeptResultWithoutDrawing) {
  struct Case {
    const char* label;
    int32_t retry, firstStrike, leader, partySize;
    Draws draws;
    int state;
    const char* message;
  };
  const Case cases[] = {
      {"kept first strike of a party of two", 1, 1, 3, 2, {}, kBattleFirstStrikeMessage,
       "そらたちの＿せんせいこうげき！"},
      {"kept first strike of one", 1, 1, 2, 1, {}, kBattleFirstStrikeMessage,
       "れんの＿せんせいこうげき！"},
      {"kept leader outside the party reads slot 0", 1, 1, 99, 1, {}, kBattleFirstStrikeMessage,
       "ゆうの＿せんせいこうげき！"},
      {"kept ambush", 1, -1, 0, 4, {}, kBattleFirstStrikeMessage, "ふいうちだ！"},
      {"a retry without a result decides anew", 1, 0, 0, 0, {"U 99", "U 99", "U 99", "U 99"},
       kBattleTurnOrder, ""},
      {"a first battle decides anew", 0, 1, 3, 2, {"U 99", "U 99", "U 99", "U 99"},
       kBattleTurnOrder, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    // Four members and one enemy, so the "decides anew" rows make exactly four losing "U 99"
    // draws, one per member.
    for (int s = 0; s < 4; ++s) Member(s);
    Member(4);
    battleScene.enemyCount = 1;
    battleScene.params[BattleScene::kRetry] = c.retry;
    battleScene.firstStrike = c.firstStrike;
    strikeLeader = c.leader;
    strikePartySize = c.partySize;
    battleScene.state = kBattleFirstStrike;
    kit::QueueRandomUpTo({50, 50, 50, 50});
    battleScene.RunTurn();
    EXPECT_EQ(DrawList(), c.draws);
    EXPECT_EQ(battleScene.state, c.state);
    EXPECT_EQ(Message(), TextOf(c.message));
  }
}

// ---- The order of a round ----

TEST_F(BattleTurnTest, TheFirstRoundHoldsOnlyTheSideThatStruckFirst) {
  // Keys come from speed plus a Gaussian deviate. Party slots also draw "U 5". With every draw 0,
  // the keys are 30, 25, 20 and 10, giving order 0, 4, 1, 5. In round 0 a first strike keeps only
  // the party and an ambush keeps only the enemies. Only the kept slots draw: the ambush log holds
  // no "U 5".
  struct Case {
    const char* label;
    int32_t firstStrike, round;
    std::vector<int> order;
    Draws draws;
  };
  const Case cases[] = {
      {"first strike, round 0", 1, 0, {0, 1}, {"G", "U 5", "G", "U 5"}},
      {"ambush, round 0", -1, 0, {4, 5}, {"G", "G"}},
      {"neither, round 0", 0, 0, {0, 4, 1, 5}, {"G", "U 5", "G", "U 5", "G", "G"}},
      {"first strike, later round", 1, 1, {0, 4, 1, 5}, {"G", "U 5", "G", "U 5", "G", "G"}},
      {"ambush, later round", -1, 3, {0, 4, 1, 5}, {"G", "U 5", "G", "U 5", "G", "G"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(0, 50, 30);
    Member(1, 50, 20);
    Member(4, 50, 25);
    Member(5, 50, 10);
    battleScene.enemyCount = 2;
    battleScene.firstStrike = c.firstStrike;
    battleScene.round = c.round;
    // A stale turnIndex of 5 must come back as 0, because building an order restarts the turn at
    // its first entry.
    battleScene.turnIndex = 5;
    battleScene.state = kBattleTurnOrder;
    kit::QueueGaussian({0, 0, 0, 0});
    kit::QueueRandomUpTo({0, 0});
    OnePass();
    EXPECT_EQ(battleScene.state, kBattleNextActor);
    EXPECT_EQ(battleScene.repeatPass, 1);
    EXPECT_EQ(battleScene.turnIndex, 0);
    EXPECT_EQ(battleScene.round, c.round + 1);
    EXPECT_EQ(DrawList(), c.draws);
    std::vector<int> expected = c.order;
    // Entries past the built order must be -1, so the expected list is padded to the full array
    // length.
    expected.resize(BattleScene::kTurnOrder, -1);
    EXPECT_EQ(std::vector<int>(std::begin(battleScene.turnOrder), std::end(battleScene.turnOrder)),
              expected);
  }
}

// Keys are truncated toward zero and ordered largest first. Ties do not keep slot order: keys 5,
// 5, 7 on slots 4, 5, 6 give 6, 5, 4, yet keys 2, 2, 3, 2 give 6, 5, 4, 7. The rows pin down that
// exact placement of ties.
TEST_F(BattleTurnTest, KeysOrderBySelectionWithTheFirstOfEqualKeysWinning) {
  struct Slot {
    int slot;
    int32_t speed;
    double g;
    // A party slot's "U 5" draw adds to its key. In the row that adds 4, slot 0 reaches 14, passes
    // the enemy's 13 and leaves slot 1 at 10 last.
    int upTo;  // party slots only
    bool unconscious = false;
  };
  struct Case {
    const char* label;
    std::vector<Slot> slots;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"keys 5, 5, 7 end as c, b, a", {{4, 5, 0, 0}, {5, 5, 0, 0}, {6, 7, 0, 0}}, {6, 5, 4}},
      {"keys 2, 2, 3, 2 end as c, b, a, d",
       {{4, 2, 0, 0}, {5, 2, 0, 0}, {6, 3, 0, 0}, {7, 2, 0, 0}},
       {6, 5, 4, 7}},
      // -1.5 truncates to -1 and ties with slot 5; rounding down would put slot 5 first.
      {"truncation toward zero", {{4, 0, -0.5, 0}, {5, -1, 0, 0}}, {4, 5}},
      // 100 + 1 x (9 + 3) = 112 passes 111 and not 113; 100 - 12 = 88 falls behind 89.
      {"the deviate scales with the speed",
       {{4, 100, 1.0, 0}, {5, 111, 0, 0}, {6, 113, 0, 0}, {7, 100, -1.0, 0}, {8, 89, 0, 0}},
       {6, 4, 5, 8, 7}},
      {"party slots add up to 5", {{0, 10, 0, 4}, {1, 10, 0, 0}, {4, 13, 0, 0}}, {0, 4, 1}},
      {"unconscious members keep their turn", {{0, 10, 0, 0, true}, {4, 5, 0, 0}}, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    std::vector<double> gs;
    std::vector<int> upTo;
    for (const Slot& s : c.slots) {
      Member(s.slot, 50, s.speed).status[Record::kUnconscious] = s.unconscious;
      gs.push_back(s.g);
      if (s.slot < 4) upTo.push_back(s.upTo);
    }
    // All eight enemy slots count as the troop, and round 2 is not the first round, so every
    // placed slot is ordered whichever side it is on.
    battleScene.enemyCount = 8;
    battleScene.round = 2;
    // Deviates are consumed in the order the slots are listed, and "U" values only for party
    // slots. The rows list slots in ascending order to match.
    kit::QueueGaussian(gs);
    kit::QueueRandomUpTo(upTo);
    battleScene.BuildTurnOrder();
    std::vector<int> expected = c.order;
    expected.resize(BattleScene::kTurnOrder, -1);
    EXPECT_EQ(std::vector<int>(std::begin(battleScene.turnOrder), std::end(battleScene.turnOrder)),
              expected);
  }
}

// Slot 5 has speed 1 but the acts-first attribute, so it leads the first order (5, 0, 4). From the
// second order on, it falls back to its speed. Each build also advances round by one, which the
// loop checks as 1, 2, 3.
TEST_F(BattleTurnTest, AttributeThirtyThreeActsFirstOnlyInTheFirstOrder) {
  Member(0, 50, 40);
  Member(4, 50, 30);
  Member(5, 50, 1).attributes[Record::kActsFirst] = 1;
  battleScene.enemyCount = 2;
  const std::vector<std::vector<int>> orders = {{5, 0, 4}, {0, 4, 5}, {0, 4, 5}};
  for (size_t r = 0; r < orders.size(); ++r) {
    SCOPED_TRACE(testing::Message() << "order " << r);
    kit::QueueGaussian({0, 0, 0});
    kit::QueueRandomUpTo({0});
    battleScene.BuildTurnOrder();
    EXPECT_EQ(battleScene.round, static_cast<int>(r) + 1);
    EXPECT_EQ(std::vector<int>(battleScene.turnOrder, battleScene.turnOrder + 4),
              (std::vector<int>{orders[r][0], orders[r][1], orders[r][2], -1}));
  }
}

// Speeds at the int32 limits must not overflow a key and push a slot out of the order. Slot 0,
// with maximum speed and acts-first, must lead every time, with slot 5 second. Since no draws are
// queued, the two lowest slots 1 and 4 may come in either order. All four must appear, and entry 4
// must stay the end mark.
TEST_F(BattleTurnTest, EveryPresentSlotKeepsItsTurnAtExtremeSpeeds) {
  Member(0, 50, kMax).attributes[Record::kActsFirst] = 1;
  Member(1, 50, kMin);
  Member(4, 50, -1000000);
  Member(5, 50, 10);
  battleScene.enemyCount = 2;
  for (int r = 0; r < 20; ++r) {
    SCOPED_TRACE(testing::Message() << "order " << r);
    battleScene.BuildTurnOrder();
    const int* order = battleScene.turnOrder;
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 5);
    EXPECT_TRUE((order[2] == 1 && order[3] == 4) || (order[2] == 4 && order[3] == 1));
    EXPECT_EQ(order[4], -1);
  }
}

// ---- The start of a turn ----

TEST_F(BattleTurnTest, StatusesCountDownTellAndCostTheTurn) {
  // byte is the status index under test, value is its count before the turn, and after is the
  // count expected once the turn is done. text follows the actor's name in the expected message.
  struct Case {
    const char* label;
    int slot;
    int32_t scripted;
    int byte;
    int8_t value;
    std::vector<int> queued;
    Draws draws;
    int8_t after;
    const char* text;
  };
  const char* const kFrozen = "は＿こおりついたまま＿うごけない。";
  const char* const kBack = "は＿もとに＿もどった。";
  const char* const kChoking = "は＿こきゅうが＿できず\nもだえている。";
  const char* const kStiff = "の＿からだは＿うごかない。";
  // Read from the rows: frozen members thaw only on a "U 100" draw of 0. An enemy in a scripted
  // battle makes a second "U 99" draw, and any earlier draw is consumed first. It thaws if the
  // first draw is 0 or the second is below 80: 79 thaws, 80 stays. Suffocation and sleep above 1
  // count down without a draw. Suffocation at 1 ends on a draw of 79 and stays on 80. Paralysis
  // ends on 14 and stays on 15.
  const Case cases[] = {
      {"frozen, thaws at 0", 0, 0, Record::kFrozen, 1, {0}, {"U 100"}, 0, kBack},
      {"frozen, stays at 1", 0, 0, Record::kFrozen, 1, {1}, {"U 100"}, 1, kFrozen},
      {"a member of a scripted battle draws once", 0, 1, Record::kFrozen, 1, {1}, {"U 100"}, 1,
       kFrozen},
      {"scripted enemy draws again after a thaw", 4, 1, Record::kFrozen, 1, {0, 99},
       {"U 100", "U 99"}, 0, kBack},
      {"scripted enemy thaws at 79", 4, 1, Record::kFrozen, 1, {50, 79}, {"U 100", "U 99"}, 0,
       kBack},
      {"scripted enemy stays at 80", 4, 1, Record::kFrozen, 1, {50, 80}, {"U 100", "U 99"}, 1,
       kFrozen},
      {"enemy outside a script draws once", 4, 0, Record::kFrozen, 1, {50}, {"U 100"}, 1, kFrozen},
      {"suffocating 3 counts down", 0, 0, Record::kSuffocating, 3, {}, {}, 2, kChoking},
      {"suffocating 1 ends at 79", 0, 0, Record::kSuffocating, 1, {79}, {"U 100"}, 0, kBack},
      {"suffocating 1 stays at 80", 4, 0, Record::kSuffocating, 1, {80}, {"U 100"}, 1, kChoking},
      {"the last turn of sleep wakes", 0, 0, Record::kAsleep, 1, {}, {}, 0, "は＿めを＿さました。"},
      {"asleep 15 sleeps on", 4, 0, Record::kAsleep, 15, {}, {}, 14, "は＿ねむっている。"},
      {"paralysis ends at 14", 0, 0, Record::kParalysed, 1, {14}, {"U 100"}, 0,
       "の＿からだは\nじゆうを＿とりもどした。"},
      {"paralysis stays at 15", 0, 0, Record::kParalysed, 1, {15}, {"U 100"}, 1, kStiff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(1);
    Record& a = Member(c.slot);
    a.status[c.byte] = c.value;
    battleScene.scripted = c.scripted;
    battleScene.enemyCount = 1;
    battleScene.turnOrder[0] = c.slot;
    battleScene.turnIndex = 0;
    battleScene.state = kBattleNextActor;
    kit::QueueRandomUpTo(c.queued);
    // A turn spent on a status ends in kBattleAfterHit after two passes, with messageWait 1, so
    // the message waits before the turn goes on.
    EXPECT_EQ(TurnFrame(), (std::vector<int>{kBattleAfterHit, kBattleAfterHit}));
    EXPECT_EQ(battleScene.actor, c.slot);
    EXPECT_EQ(DrawList(), c.draws);
    EXPECT_EQ(a.status[c.byte], c.after);
    EXPECT_EQ(battleScene.messageWait, 1);
    EXPECT_EQ(Message(), TextOf(std::string(c.slot < 4 ? kPartyNames[c.slot] : kEnemyName) + c.text));
  }
}

// Frozen is checked first. Its draw of 5 keeps it frozen, and the turn ends there, so the sleep
// and paralysis counts stay untouched.
TEST_F(BattleTurnTest, OnlyTheFirstStatusThatAppliesCountsDown) {
  Record& a = Member(0);
  a.status[Record::kFrozen] = 1;
  a.status[Record::kAsleep] = 3;
  a.status[Record::kParalysed] = 1;
  battleScene.turnOrder[0] = 0;
  battleScene.state = kBattleNextActor;
  kit::QueueRandomUpTo({5});
  TurnFrame();
  EXPECT_EQ(DrawList(), (Draws{"U 100"}));
  EXPECT_EQ(a.status[Record::kAsleep], 3);
  EXPECT_EQ(a.status[Record::kParalysed], 1);
  EXPECT_EQ(Message(), TextOf("ゆうは＿こおりついたまま＿うごけない。"));
}

TEST_F(BattleTurnTest, TheActorsTurnGoesToItsSide) {
  struct Case {
    const char* label;
    int entry;       // turnOrder[turnIndex]
    int turnIndex;
    int32_t presence;
    int8_t unconscious;
    int state;
  };
  // Presence 1 marks a member, -1 an enemy and 0 a gone slot. A conscious member goes to the
  // command step and a conscious enemy to the enemy choice. Any other entry, or an index outside
  // the order, skips to the end of the hit. No case draws.
  const Case cases[] = {
      {"conscious member", 1, 0, 1, 0, kBattleCommand},
      {"conscious enemy", 5, 0, -1, 0, kBattleEnemyChoice},
      {"unconscious member", 1, 0, 1, 1, kBattleEndOfHit},
      {"unconscious enemy", 5, 0, -1, 1, kBattleEndOfHit},
      {"gone", 5, 0, 0, 0, kBattleEndOfHit},
      {"an entry outside the slots", 99, 0, 1, 0, kBattleEndOfHit},
      {"a turn index outside the order", 1, 30, 1, 0, kBattleEndOfHit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(0);
    Member(4);
    battleScene.enemyCount = 2;
    if (c.entry < BattleScene::kSlots) {
      Record& a = Member(c.entry);
      a.values[Record::kPresence] = c.presence;
      a.status[Record::kUnconscious] = c.unconscious;
      a.status[Record::kFrozen] = c.unconscious;  // an unconscious turn tells of no status
    }
    battleScene.turnOrder[0] = c.entry;
    battleScene.turnIndex = c.turnIndex;
    battleScene.state = kBattleNextActor;
    // Setting input repeat 4 lets the test see whether the pass cancelled it. Only the move to the
    // command list is expected to clear it.
    inputState.repeatPhase[4] = inputState.repeatCount[4] = 1;
    OnePass();
    EXPECT_EQ(battleScene.state, c.state);
    EXPECT_EQ(battleScene.repeatPass, 1);
    EXPECT_TRUE(DrawList().empty());
    const bool cancelled = inputState.repeatPhase[4] == 0 && inputState.repeatCount[4] == 0;
    EXPECT_EQ(cancelled, c.state == kBattleCommand) << "the command list starts without a repeat";
  }
}

// With a draw of 0, 1 or 2 from "U 2", a regenerating member heals 11, 12 or 13, capped at max HP.
// At max HP kMax with HP one below, adding 13 would overflow, so the result must stop at kMax.
// Airborne and unconscious actors neither draw nor heal.
TEST_F(BattleTurnTest, RegenerationHealsUpToMaxHp) {
  struct Case {
    const char* label;
    int32_t maxHp, hp;
    int8_t airborne, unconscious;
    std::vector<int> queued;
    Draws draws;
    int32_t after;
  };
  const Case cases[] = {
      {"11", 100, 50, 0, 0, {0}, {"U 2"}, 61},
      {"12", 100, 50, 0, 0, {1}, {"U 2"}, 62},
      {"13", 100, 50, 0, 0, {2}, {"U 2"}, 63},
      {"capped", 100, 95, 0, 0, {2}, {"U 2"}, 100},
      {"airborne", 100, 50, 1, 0, {}, {}, 50},
      {"unconscious", 100, 0, 0, 1, {}, {}, 0},
      {"no overflow at the top", kMax, kMax - 1, 0, 0, {2}, {"U 2"}, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& a = Member(0, c.hp);
    a.values[Record::kMaxHp] = c.maxHp;
    a.status[Record::kAirborne] = c.airborne;
    a.status[Record::kUnconscious] = c.unconscious;
    a.attributes[Record::kRegenerates] = 1;
    battleScene.turnOrder[0] = 0;
    battleScene.state = kBattleNextActor;
    kit::QueueRandomUpTo(c.queued);
    TurnFrame();
    EXPECT_EQ(DrawList(), c.draws);
    EXPECT_EQ(a.values[Record::kHp], c.after);
    const PendingOutcome& p = battleScene.pending[0];
    // Regeneration goes through the pending outcome of slot 0. Every field OR-ed here must be zero
    // again once the frame has run.
    EXPECT_EQ(p.amount | p.heal | p.kill | p.miss | p.noNumber, 0) << "the outcome is cleared again";
  }
}

// At the start of the actor's turn, the counter stance fields of any combatant whose source is 2
// are cleared. Slot 1 is the actor, and source 3 is left alone, so the source holds one more than
// the actor's slot. The ESP seal and ESP reflect counts drop by one only while the actor is on the
// ground.
TEST_F(BattleTurnTest, TheActorsCounterStancesEndAndItsCountdownsRun) {
  for (int8_t airborne : {0, 1}) {
    SCOPED_TRACE(airborne ? "airborne" : "on the ground");
    Begin();
    Record& a = Member(1);
    a.status[Record::kAirborne] = airborne;
    a.status[Record::kEspSealed] = 3;
    a.values[Record::kEspReflectTurns] = 2;
    Record& guarded = Member(4);
    Record& other = Member(5);
    for (Record* r : {&guarded, &other})
      for (int v : {Record::kCounterStance, Record::kCounterChance, Record::kCounterColour})
        r->values[v] = 7;
    guarded.values[Record::kCounterSource] = 2;  // set up by slot 1
    other.values[Record::kCounterSource] = 3;
    battleScene.turnOrder[0] = 1;
    battleScene.state = kBattleNextActor;
    TurnFrame();
    for (int v : {Record::kCounterStance, Record::kCounterSource, Record::kCounterChance,
                  Record::kCounterColour})
      EXPECT_EQ(guarded.values[v], 0) << v;
    EXPECT_EQ(other.values[Record::kCounterStance], 7);
    EXPECT_EQ(other.values[Record::kCounterSource], 3);
    EXPECT_EQ(a.status[Record::kEspSealed], airborne ? 3 : 2);
    EXPECT_EQ(a.values[Record::kEspReflectTurns], airborne ? 2 : 1);
  }
}

// ---- The action ----

TEST_F(BattleTurnTest, EnemyChoiceClearsTheChoiceModeAndStartsTheAction) {
  Member(0);
  Member(4);
  battleScene.enemyCount = 1;
  battleScene.actor = 4;
  battleScene.choiceMode = 2;
  battleScene.state = kBattleEnemyChoice;
  OnePass();
  EXPECT_EQ(battleScene.choiceMode, 0);
  EXPECT_EQ(battleScene.state, kBattleActionStart);
  EXPECT_EQ(battleScene.repeatPass, 1);
}

// count is the command entry's use count. -32 keeps the entry and pays nothing. -64 keeps the
// count but pays the PP cost. 0 stays at 0. Positive counts drop by one for category 300 but not
// 301. PP is subtracted with saturation: kMin+1 minus 10 stops at kMin.
TEST_F(BattleTurnTest, PaymentKeepsUnlimitedAndPpPaidCounts) {
  struct Case {
    const char* label;
    int32_t category;
    int16_t count;
    int32_t pp, cost;
    int16_t countAfter;
    int32_t ppAfter;
  };
  const Case cases[] = {
      {"uses go down", 100, 3, 20, 5, 2, 15},
      {"unlimited stays", 100, -32, 20, 0, -32, 20},
      {"paid in PP stays", 100, -64, 20, 5, -64, 15},
      {"none left stays", 100, 0, 20, 0, 0, 20},
      {"category 300 still counts", 300, 3, 20, 0, 2, 20},
      {"category 301 does not", 301, 3, 20, 0, 3, 20},
      {"PP saturates", 301, 3, kMin + 1, 10, 3, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Record& a = Member(0);
    Member(4);
    battleScene.enemyCount = 1;
    a.values[Record::kPp] = c.pp;
    SetItem(40, {{ItemRecord::kCategory, c.category}, {ItemRecord::kPpCost, c.cost},
                 {ItemRecord::kHits, 1}});
    Choose(0, 40, c.count);
    battleScene.actor = 0;
    battleScene.state = kBattleActionStart;
    OnePass();
    EXPECT_EQ(a.commands[0].count, c.countAfter);
    EXPECT_EQ(a.values[Record::kPp], c.ppAfter);
    EXPECT_EQ(battleScene.state, kBattleOneHit);
    EXPECT_EQ(battleScene.repeatPass, 1);
  }
}

// A row's hit count of 0 still gives one hit, and a huge count is bounded at 255. Rows 215 and 231
// get one extra hit and set bonusHitPending when the actor has attribute 43. Row 216, or an actor
// without the attribute, gets neither. bonusHitPending starts at the opposite value, so each row
// proves the pass writes it.
TEST_F(BattleTurnTest, HitsComeFromTheRowWithTheExtraHitOfAttributeFortyThree) {
  struct Case {
    const char* label;
    int16_t row;
    int32_t hits;
    uint8_t extraHit;
    int32_t hitsLeft, bonus;
  };
  const Case cases[] = {
      {"no hit count is one hit", 40, 0, 0, 1, 0},
      {"three hits", 40, 3, 0, 3, 0},
      {"a count beyond any action is bounded", 40, kMax, 0, 255, 0},
      {"row 215 with attribute 43", 215, 2, 1, 3, 1},
      {"row 231 with attribute 43", 231, 1, 1, 2, 1},
      {"row 216 has no extra hit", 216, 2, 1, 2, 0},
      {"row 215 without attribute 43", 215, 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(0);
    Member(4).attributes[Record::kExtraHit] = c.extraHit;
    battleScene.enemyCount = 1;
    SetItem(c.row, {{ItemRecord::kCategory, 301}, {ItemRecord::kHits, c.hits}});
    Choose(4, c.row);
    battleScene.actor = 4;
    battleScene.bonusHitPending = 1 - c.bonus;
    battleScene.state = kBattleActionStart;
    battleScene.RunTurn();
    EXPECT_EQ(battleScene.hitsLeft, c.hitsLeft);
    EXPECT_EQ(battleScene.bonusHitPending, c.bonus);
    EXPECT_TRUE(DrawList().empty());
  }
}

// Confusion drops by one at the start of the action, and the first draw logged is "U 10". An actor
// that is not confused makes no such draw and keeps a count of 0.
TEST_F(BattleTurnTest, ConfusionCountsDownAndDrawsForARandomAction) {
  struct Case {
    const char* label;
    int slot;
    int8_t confused;
    std::vector<int> queued;
    int8_t after;
    bool draws;
  };
  const Case cases[] = {
      {"member", 0, 3, {9}, 2, true},
      {"enemy", 4, 2, {9}, 1, true},
      {"not confused", 4, 0, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(0);
    Member(4);
    battleScene.enemyCount = 1;
    SetItem(40, {{ItemRecord::kCategory, 301}, {ItemRecord::kHits, 1}});
    Choose(c.slot, 40);
    battleScene.combatants[c.slot].status[Record::kConfused] = c.confused;
    battleScene.actor = c.slot;
    battleScene.state = kBattleActionStart;
    kit::QueueRandomUpTo(c.queued);
    battleScene.RunTurn();
    EXPECT_EQ(battleScene.combatants[c.slot].status[Record::kConfused], c.after);
    const Draws draws = DrawList();
    EXPECT_EQ(!draws.empty() && draws[0] == "U 10", c.draws);
  }
}

// A charging action first spends a frame of two passes in kBattleCharge. That frame sets
// chargeCounter to 1, plays sound 39 and shows the actor's name with a particle. Each of the next
// 23 frames is one pass that raises the counter, reaching 24. The frame after that goes on to the
// hit and plays the row's sound 34. Sound 39 still counts once overall.
TEST_F(BattleTurnTest, AChargeWaitsTwentyFourFramesAfterTheOneThatBeganIt) {
  Member(0);
  Member(4);
  battleScene.enemyCount = 1;
  SetItem(40, {{ItemRecord::kCategory, 301}, {ItemRecord::kHits, 1}, {ItemRecord::kCharge, 1},
               {ItemRecord::kSound, 34}});
  Choose(4, 40);
  battleScene.actor = 4;
  battleScene.target = 0;
  battleScene.side = 1;
  battleScene.state = kBattleActionStart;
  EXPECT_EQ(TurnFrame(), (std::vector<int>{kBattleCharge, kBattleCharge}));
  EXPECT_EQ(battleScene.chargeCounter, 1);
  EXPECT_EQ(Sounds(39), 1);
  EXPECT_EQ(Sounds(34), 0);
  EXPECT_EQ(Message(), TextOf("かには＿"));
  for (int frame = 1; frame <= 23; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    EXPECT_EQ(TurnFrame(), (std::vector<int>{kBattleCharge}));
  }
  EXPECT_EQ(battleScene.chargeCounter, 24);
  const std::vector<int> states = TurnFrame();
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[0], kBattleOneHit);
  EXPECT_EQ(states[1], kBattleImpact);
  EXPECT_EQ(Sounds(34), 1);
  EXPECT_EQ(Sounds(39), 1);
}

TEST_F(BattleTurnTest, AThreeHitActionWaitsOnlyAfterItsLastHitThenPausesSevenPasses) {
  Member(0);
  // HP 1000000 keeps the enemy standing through all three hits, so no hit ends the battle.
  Member(4, 1000000);
  battleScene.enemyCount = 1;
  SetItem(40, {{ItemRecord::kCategory, 301}, {ItemRecord::kHits, 3}, {ItemRecord::kSound, 34},
               {ItemRecord::kAnimation, 5}});
  Choose(0, 40);
  battleScene.actor = 0;
  battleScene.target = 0;
  battleScene.side = -1;
  battleScene.messageWait = 0;
  battleScene.state = kBattleActionStart;
  // The state numbers show each of the three hits passing through the same four states. The last
  // hit stops after the third of them, leaving the frame with no further pass. Sound 34 plays on
  // every hit but counts once, because TurnFrame counts sounds at the end of the frame.
  EXPECT_EQ(TurnFrame(), (std::vector<int>{10, 3, 4, 11, 10, 3, 4, 11, 10, 3, 4, 4}));
  EXPECT_EQ(battleScene.hitsLeft, 0);
  EXPECT_EQ(battleScene.pause, 6) << "the first idle pass is the frame's last";
  EXPECT_EQ(Sounds(34), 1);
  // Each of the six remaining pause passes keeps the state and asks for no repeat. Together they
  // bring pause from 6 to 0.
  for (int pass = 0; pass < 6; ++pass) {
    OnePass();
    EXPECT_EQ(battleScene.state, kBattleAfterHit);
    EXPECT_EQ(battleScene.repeatPass, 0);
  }
  EXPECT_EQ(battleScene.pause, 0);
  battleScene.RunTurn();
  EXPECT_EQ(battleScene.state, kBattleAfterHit) << "the last hit waits for a key";
  EXPECT_EQ(battleScene.repeatPass, 0);
}

// With a pause set, a pass only lowers it by one. It makes no draw and takes no step, even from
// kBattleTurnOrder, which would otherwise build an order.
TEST_F(BattleTurnTest, APauseHoldsEveryState) {
  Member(0);
  battleScene.state = kBattleTurnOrder;
  battleScene.pause = 3;
  battleScene.RunTurn();
  EXPECT_EQ(battleScene.pause, 2);
  EXPECT_EQ(battleScene.state, kBattleTurnOrder);
  EXPECT_EQ(battleScene.repeatPass, 0);
  EXPECT_TRUE(DrawList().empty());
}

TEST_F(BattleTurnTest, WaitingStatesHaveNoLogic) {
  // These states, plus the unknown values 99 and -1, are left to other code or input. A pass must
  // leave them unchanged, without a repeat and without a draw.
  for (int state : std::vector<int>{kBattleAppearance, kBattleCommand, kBattleTarget, kBattleVictory,
                    kBattleWipedOut, kBattleContinuePrompt, kBattleReport,
                    kBattleFirstStrikeMessage, 99, -1}) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    Begin();
    Member(0);
    Member(4);
    battleScene.enemyCount = 1;
    battleScene.state = state;
    battleScene.RunTurn();
    EXPECT_EQ(battleScene.state, state);
    EXPECT_EQ(battleScene.repeatPass, 0);
    EXPECT_TRUE(DrawList().empty());
  }
}

// On the last hit of an action with a pending bonus, sound 65 plays instead of the row's 34. Any
// earlier hit, or a hit with no bonus, plays 34. A target index outside the troop or the party
// does not stop the sound. Every case lowers hitsLeft by one and moves to kBattleImpact.
TEST_F(BattleTurnTest, TheExtraHitFlashesAndSoundsInsteadOfTheRow) {
  struct Case {
    const char* label;
    int32_t target, side, hitsLeft, bonus;
    int sound34, sound65;
  };
  const Case cases[] = {
      {"the last hit of a bonus action", -1, -1, 1, 1, 0, 1},
      {"an earlier hit", -1, -1, 2, 1, 1, 0},
      {"no bonus", -1, 1, 1, 0, 1, 0},
      {"a target index beyond the troop", 9, -1, 1, 0, 1, 0},
      {"a party index beyond the party", 6, 1, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(0);
    Member(4);
    battleScene.enemyCount = 1;
    SetItem(40, {{ItemRecord::kSound, 34}, {ItemRecord::kAnimation, 5}});
    Choose(4, 40);
    battleScene.actor = 4;
    battleScene.target = c.target;
    battleScene.side = c.side;
    battleScene.hitsLeft = c.hitsLeft;
    battleScene.bonusHitPending = c.bonus;
    battleScene.state = kBattleOneHit;
    OnePass();
    EXPECT_EQ(battleScene.state, kBattleImpact);
    EXPECT_EQ(battleScene.repeatPass, 1);
    EXPECT_EQ(battleScene.hitsLeft, c.hitsLeft - 1);
    EXPECT_EQ(Playing(34), c.sound34 == 1);
    EXPECT_EQ(Playing(65), c.sound65 == 1);
  }
}

// One target gets the row's animation 5 on its slot: enemy index 2 maps to slot 6, and a member
// index is its own slot. An enemy index past the troop gets nothing. With the whole-side flag,
// enemies, party and everyone use group slots 12, 13 and 14. Without it, each present slot of the
// side gets the animation, unconscious members included, but slot 7 past the troop does not. An
// extra hit uses animation 11 and a group slot even without the flag.
TEST_F(BattleTurnTest, AnimationsGoToTheTargetTheGroupSlotOrEachSlotOfTheSide) {
  struct Case {
    const char* label;
    int32_t target, side, wholeSide, bonus;
    std::vector<Effect> effects;
  };
  const Case cases[] = {
      {"one enemy", 2, -1, 0, 0, {{6, 5}}},
      {"one member", 1, 1, 0, 0, {{1, 5}}},
      {"an enemy index beyond the troop", 9, -1, 0, 0, {}},
      {"all enemies at once", -1, -1, 1, 0, {{12, 5}}},
      {"the party at once", -1, 1, 1, 0, {{13, 5}}},
      {"everyone at once", -1, 0, 1, 0, {{14, 5}}},
      {"each enemy", -1, -1, 0, 0, {{4, 5}, {5, 5}, {6, 5}}},
      {"each member, the unconscious too", -1, 1, 0, 0, {{0, 5}, {2, 5}}},
      {"each of everyone", -1, 0, 0, 0, {{0, 5}, {2, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {"extra hit on one enemy", 2, -1, 0, 1, {{6, 11}}},
      {"extra hit on all enemies", -1, -1, 0, 1, {{12, 11}}},
      {"extra hit on the party", -1, 1, 0, 1, {{13, 11}}},
      {"extra hit on everyone", -1, 0, 1, 1, {{14, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(0);
    Member(2).status[Record::kUnconscious] = 1;
    for (int s = 4; s < 7; ++s) Member(s);
    Member(7);  // beyond the troop's count
    battleScene.enemyCount = 3;
    SetItem(40, {{ItemRecord::kSound, 34}, {ItemRecord::kAnimation, 5},
                 {ItemRecord::kWholeSideAnimation, c.wholeSide}});
    Choose(4, 40);
    battleScene.actor = 4;
    battleScene.target = c.target;
    battleScene.side = c.side;
    battleScene.hitsLeft = 1;
    battleScene.bonusHitPending = c.bonus;
    battleScene.state = kBattleOneHit;
    // RunTurn is called directly, so this pass's effects are collected by the explicit
    // EndSlotEffects on the next line.
    battleScene.RunTurn();
    EndSlotEffects();
    EXPECT_EQ(effects_, c.effects);
  }
}

// ---- The end of a hit ----

TEST_F(BattleTurnTest, PoisonAndSicknessCostASixthOfMaxHpAtTheEndOfTheTurn) {
  struct Case {
    const char* label;
    int slot;
    int32_t maxHp, hp;
    int byte;
    int8_t airborne;
    uint8_t fled;
    std::vector<int> queued;
    Draws draws;
    int32_t after;
    int8_t unconscious;
  };
  // With max HP 60, poison or sickness costs 11, 12 or 13 for a "U 2" draw of 0, 1 or 2. HP stops
  // at 0, also from kMin+1, and a member at 0 becomes unconscious. A fallen enemy also makes two
  // "U 120" draws and is expected to be left not unconscious. An airborne actor, or any turn after
  // a flight, neither draws nor loses HP.
  const Case cases[] = {
      {"poison 11", 0, 60, 50, Record::kPoisoned, 0, 0, {0}, {"U 2"}, 39, 0},
      {"poison 12", 0, 60, 50, Record::kPoisoned, 0, 0, {1}, {"U 2"}, 38, 0},
      {"poison 13", 0, 60, 50, Record::kPoisoned, 0, 0, {2}, {"U 2"}, 37, 0},
      {"sickness 13", 0, 60, 50, Record::kSick, 0, 0, {2}, {"U 2"}, 37, 0},
      {"exactly to 0", 0, 60, 13, Record::kPoisoned, 0, 0, {2}, {"U 2"}, 0, 1},
      {"to -5 stops at 0", 0, 60, 8, Record::kPoisoned, 0, 0, {2}, {"U 2"}, 0, 1},
      // The fallen enemy is taken off the field: its finds are drawn and its statuses cleared.
      {"an enemy falls too", 4, 60, 5, Record::kPoisoned, 0, 0, {0}, {"U 2", "U 120", "U 120"},
       0, 0},
      {"airborne", 0, 60, 50, Record::kPoisoned, 1, 0, {}, {}, 50, 0},
      {"after a flight", 0, 60, 50, Record::kPoisoned, 0, 1, {}, {}, 50, 0},
      {"no overflow at the bottom", 0, kMax, kMin + 1, Record::kPoisoned, 0, 0, {0}, {"U 2"}, 0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    // Slots 1 and 5 stay standing, so the actor's fall alone ends neither side. Without a flight,
    // the expected next state is kBattleNextActor.
    Member(1);
    Member(5);
    Record& a = Member(c.slot, c.hp);
    a.values[Record::kMaxHp] = c.maxHp;
    a.status[c.byte] = 1;
    a.status[Record::kAirborne] = c.airborne;
    battleScene.enemyCount = 2;
    battleScene.fled = c.fled;
    battleScene.actor = c.slot;
    battleScene.turnOrder[0] = c.slot;
    battleScene.turnOrder[1] = 1;
    battleScene.hitsLeft = 0;
    battleScene.state = kBattleEndOfHit;
    kit::QueueRandomUpTo(c.queued);
    battleScene.RunTurn();
    EXPECT_EQ(DrawList(), c.draws);
    EXPECT_EQ(a.values[Record::kHp], c.after);
    EXPECT_EQ(a.status[Record::kUnconscious], c.unconscious);
    EXPECT_EQ(battleScene.state, c.fled ? kBattleVictory : kBattleNextActor);
  }
}

// At the end of the turn, each of the four current stats moves by StatDriftStep toward its
// effective value. For a member, a step below -1 is halved. The result is clamped to int32, so
// kMin moving toward kMax cannot overflow. Evasion drifts from 300 toward 200 by the same step
// rule, without the halving.
TEST_F(BattleTurnTest, StatsDriftBackWithTheFallOfPartyMembersHalved) {
  for (int slot : {0, 4}) {
    SCOPED_TRACE(slot == 0 ? "member" : "enemy");
    Begin();
    Member(1);
    Member(5);
    Record& a = Member(slot);
    const int32_t current[4] = {200, 11, 0, kMin};
    const int32_t goal[4] = {0, 10, 200, kMax};
    for (int i = 0; i < 4; ++i) {
      a.values[Record::kCurrentStats + i] = current[i];
      a.values[Record::kEffectiveStats + i] = goal[i];
    }
    a.values[Record::kEvasion] = 300;
    battleScene.enemyCount = 2;
    battleScene.actor = slot;
    battleScene.turnOrder[0] = slot;
    battleScene.state = kBattleEndOfHit;
    battleScene.RunTurn();
    for (int i = 0; i < 4; ++i) {
      int64_t step = StatDriftStep(current[i], goal[i]);
      if (slot == 0 && step < -1) step /= 2;
      EXPECT_EQ(a.values[Record::kCurrentStats + i],
                std::clamp<int64_t>(int64_t{current[i]} + step, kMin, kMax))
          << "stat " << i;
    }
    EXPECT_EQ(a.values[Record::kEvasion], 300 + StatDriftStep(300, 200));
  }
}

// A flight ends the turn in kBattleVictory without sound 24, and turnIndex stays 0. The message
// uses the actor's name alone when it is the only member, and the group form when more members are
// present.
TEST_F(BattleTurnTest, AFlightEndsTheBattleWithOneOrAllNames) {
  struct Case {
    const char* label;
    int present;
    const char* message;
  };
  const Case cases[] = {
      {"alone", 1, "ゆうは_にげだした。"},
      {"together", 3, "ゆうたちは_にげだした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    for (int s = 0; s < c.present; ++s) Member(s);
    Member(4);
    battleScene.enemyCount = 1;
    battleScene.fled = 1;
    battleScene.actor = 0;
    battleScene.turnOrder[0] = 0;
    battleScene.turnOrder[1] = 4;
    battleScene.state = kBattleEndOfHit;
    EXPECT_EQ(TurnFrame(), (std::vector<int>{kBattleVictory, kBattleVictory}));
    EXPECT_EQ(battleScene.turnIndex, 0);
    EXPECT_EQ(Message(), TextOf(c.message));
    EXPECT_EQ(Sounds(24), 0);
  }
}

// After a turn with no hits left, turnIndex advances. A following entry that is a slot gives the
// next actor. The -1 mark or the end of the array starts a new order. Indices out of range, like
// 40 or -7, are set to 24, as at the array's end.
TEST_F(BattleTurnTest, TheNextActorOrANewRoundFollowsTheEndOfATurn) {
  struct Case {
    const char* label;
    int32_t turnIndex;
    int32_t indexAfter;
    int state;
  };
  const Case cases[] = {
      {"the next entry", 0, 1, kBattleNextActor},
      {"the end mark", 1, 2, kBattleTurnOrder},
      {"the last entry", 23, 24, kBattleTurnOrder},
      {"an index beyond the order", 40, 24, kBattleTurnOrder},
      {"a negative index", -7, 24, kBattleTurnOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(0);
    Member(4);
    battleScene.enemyCount = 1;
    // Every entry is slot 0 except entry 1 (slot 4) and entry 2 (the end mark). Only the index
    // therefore decides between the next actor and a new order.
    std::fill(std::begin(battleScene.turnOrder), std::end(battleScene.turnOrder), 0);
    battleScene.turnOrder[1] = 4;
    battleScene.turnOrder[2] = -1;
    battleScene.turnIndex = c.turnIndex;
    battleScene.actor = 0;
    battleScene.hitsLeft = 0;
    battleScene.state = kBattleEndOfHit;
    OnePass();
    EXPECT_EQ(battleScene.turnIndex, c.indexAfter);
    EXPECT_EQ(battleScene.state, c.state);
    EXPECT_EQ(battleScene.repeatPass, 1);
  }
}

// With hits left, the end of a hit goes straight back to kBattleOneHit. End-of-turn effects such
// as poison wait for the last hit: no draw, no HP loss, and no move in turnIndex.
TEST_F(BattleTurnTest, AHitWithHitsLeftGoesStraightToTheNext) {
  Record& a = Member(0, 60);
  a.status[Record::kPoisoned] = 1;
  battleScene.actor = 0;
  battleScene.hitsLeft = 2;
  battleScene.turnIndex = 0;
  battleScene.state = kBattleEndOfHit;
  battleScene.RunTurn();
  EXPECT_EQ(battleScene.state, kBattleOneHit);
  EXPECT_EQ(battleScene.turnIndex, 0);
  EXPECT_EQ(a.values[Record::kHp], 60);
  EXPECT_TRUE(DrawList().empty());
}

TEST_F(BattleTurnTest, VictoryTellsTheMoneyFoundAndSilencesTheMusic) {
  struct Case {
    const char* label;
    int32_t enemyCount;
    // Presence 0 means gone. An enemy that is present but unconscious still counts, so it prevents
    // the victory.
    int32_t presence, unconscious;  // of the troop's enemies
    int32_t money;
    bool won;
  };
  // A troop count of 0 or below is won at once. On a victory, sound 24 plays, the message gives
  // foundMoney and currentSong becomes -1. A battle that goes on leaves the music at 3.
  const Case cases[] = {
      {"all gone", 2, 0, 0, 123, true},
      {"no enemy at all", 0, -1, 0, 0, true},
      {"a troop count below 0", -3, -1, 0, 7, true},
      {"an unconscious enemy is still there", 2, -1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    Member(0);
    for (int s = 4; s < 6; ++s) {
      Record& e = Member(s);
      e.values[Record::kPresence] = c.presence;
      e.status[Record::kUnconscious] = c.unconscious;
    }
    battleScene.enemyCount = c.enemyCount;
    battleScene.foundMoney = c.money;
    battleScene.actor = 0;
    battleScene.turnOrder[0] = 0;
    battleScene.turnOrder[1] = 4;
    battleScene.state = kBattleEndOfHit;
    musicManager.currentSong = 3;
    OnePass();
    EXPECT_EQ(battleScene.repeatPass, 1);
    EXPECT_EQ(Playing(24), c.won);
    if (c.won) {
      EXPECT_EQ(battleScene.state, kBattleVictory);
      EXPECT_EQ(Message(), TextOf("てきを_ぜんめつさせた。\nてきの_からだから_" +
                                  std::to_string(c.money) + "R_みつけた。"));
      EXPECT_EQ(musicManager.currentSong, -1);
    } else {
      EXPECT_EQ(battleScene.state, kBattleNextActor);
      EXPECT_EQ(musicManager.currentSong, 3);
    }
  }
}

// Both sides fall in the same step here: the party is unconscious or absent, and enemy 4 has
// presence 0. The victory runs first and plays sound 24, then defeat replaces its state and
// message. The message uses the first present member's name, or slot 0's when no member is
// present. wipeOutCount rises by one.
TEST_F(BattleTurnTest, DefeatOverridesAVictoryOfTheSameAction) {
  struct Case {
    const char* label;
    int present, unconscious;  // party masks
    const char* message;
  };
  const Case cases[] = {
      {"all fallen", 0x3, 0x3, "ゆうたちは_ぜんめつした。"},
      {"the first present member names the party", 0xA, 0xA, "みかたちは_ぜんめつした。"},
      {"nobody present reads slot 0", 0x0, 0x0, "ゆうたちは_ぜんめつした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Begin();
    for (int s = 0; s < 4; ++s) {
      Record& m = Member(s);
      m.values[Record::kPresence] = c.present >> s & 1;
      m.status[Record::kUnconscious] = c.unconscious >> s & 1;
    }
    Member(4).values[Record::kPresence] = 0;
    battleScene.enemyCount = 1;
    battleScene.actor = 0;
    battleScene.turnOrder[0] = 0;
    gameData.wipeOutCount() = 4;
    battleScene.state = kBattleEndOfHit;
    EXPECT_EQ(TurnFrame(), (std::vector<int>{kBattleWipedOut, kBattleWipedOut}));
    EXPECT_EQ(Message(), TextOf(c.message));
    EXPECT_EQ(gameData.wipeOutCount(), 5);
    // The victory of the same step has played its sound and stopped the music before.
    EXPECT_EQ(Sounds(24), 1);
  }
  // Here the enemy stays, so there is no victory sound. A count already at kMax must not wrap when
  // a defeat is added.
  Begin();
  Member(0).status[Record::kUnconscious] = 1;
  Member(4);
  battleScene.enemyCount = 1;
  battleScene.turnOrder[0] = 0;
  battleScene.state = kBattleEndOfHit;
  gameData.wipeOutCount() = kMax;
  TurnFrame();
  EXPECT_EQ(battleScene.state, kBattleWipedOut);
  EXPECT_EQ(gameData.wipeOutCount(), kMax) << "the count stops at the top";
  EXPECT_EQ(Sounds(24), 0);
}

// One member against an empty troop: the "U 99" draw of 50 loses, so the first frame runs through
// the turn order and stops at the command step of round 1. The action then takes its hit and pause
// over the following frames. Setting kBattleEndOfHit by hand stands in for the key, and the
// victory then reports 0 money with sound 24.
TEST_F(BattleTurnTest, AnEmptyTroopIsWonAfterTheFirstAction) {
  Member(0);
  battleScene.enemyCount = 0;
  SetItem(40, {{ItemRecord::kCategory, 301}, {ItemRecord::kHits, 1}, {ItemRecord::kSound, 34},
               {ItemRecord::kRange, 10}});
  Choose(0, 40);
  battleScene.state = kBattleFirstStrike;
  kit::QueueRandomUpTo({50});  // no first strike
  EXPECT_EQ(TurnFrame(), (std::vector<int>{kBattleTurnOrder, kBattleNextActor, kBattleCommand,
                                           kBattleCommand}));
  EXPECT_EQ(battleScene.round, 1);
  EXPECT_EQ(battleScene.actor, 0);
  // The player's command and target, as the input step leaves them.
  battleScene.target = 0;
  battleScene.side = 1;
  battleScene.state = kBattleActionStart;
  EXPECT_EQ(TurnFrame(), (std::vector<int>{10, 3, 4, 4}));
  for (int pass = 0; pass < 6; ++pass) TurnFrame();
  EXPECT_EQ(battleScene.state, kBattleAfterHit);
  battleScene.state = kBattleEndOfHit;  // the key
  EXPECT_EQ(TurnFrame(), (std::vector<int>{kBattleVictory, kBattleVictory}));
  EXPECT_EQ(Message(), TextOf("てきを_ぜんめつさせた。\nてきの_からだから_0R_みつけた。"));
  EXPECT_EQ(Sounds(24), 1);
}

// ---- Growth and the return ----

TEST_F(BattleTurnTest, TheReturnEndsTheSceneWithoutARepeatedPass) {
  // The return moves the scene to the field in a single pass. The state is left at
  // kBattleAppearance, and no further pass follows.
  Member(0);
  battleScene.state = kBattleReturn;
  EXPECT_EQ(TurnFrame(), (std::vector<int>{kBattleAppearance}));
  EXPECT_EQ(SceneId, kSceneField);
}

// Which of the two states growth leads to depends on data this test does not set. Either is
// accepted, as long as the pass asks for another.
TEST_F(BattleTurnTest, GrowthLeadsToTheReportOrTheReturn) {
  Member(0);
  battleScene.state = kBattleGrowth;
  battleScene.RunTurn();
  EXPECT_TRUE(battleScene.state == kBattleReport || battleScene.state == kBattleReturn)
      << battleScene.state;
  EXPECT_EQ(battleScene.repeatPass, 1);
}

}  // namespace
