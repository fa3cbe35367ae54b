// The battle's decisions: keys in the waiting states, the command list, the target choice,
// the continue prompt, the hands, target resolution by range and mode, the enemies' choice
// and a confused combatant's choice. The input step and the hand are driven pass by pass
// after the frame's poll, as the battle frame drives them, with scripted keys.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BattleFixture.h"

namespace {

using Record = CombatantRecord;

// HandDraws and the frame test keep only the DrawGraph lines whose handle equals this value, so
// the other images drawn in the same frame are filtered out.
constexpr int kHand = 0x7777;  // the hand's image handle while a test reads the draw log

// Builds n copies of one log line, so a run of identical draws, such as a hundred "U 121", can be
// compared with the draw log in one expectation.
std::vector<std::string> Repeat(const std::string& s, int n) {
  return std::vector<std::string>(n, s);
}

}  // namespace

// Extends BattleTest with the hand cursor given a known image, a frame that runs only the input
// step, queued random values, and helpers that set names and enemies with full command lists.
class BattleInputTest : public BattleTest {
 protected:
  // The base SetUp runs first because it calls Fresh, which would otherwise reset what this SetUp
  // prepares.
  void SetUp() override {
    BattleTest::SetUp();
    // The whole global hand is saved before its image is replaced, so TearDown can put it back
    // exactly.
    savedHand_ = handCursor;
    handCursor.image = kHand;
    // The bob state starts at known values, so the positions the hand is drawn at do not depend on
    // earlier tests.
    ResetHand();
  }
  // The hand is restored and both logs are switched off before the base TearDown, so later tests
  // neither log draws nor see the test image handle.
  void TearDown() override {
    handCursor = savedHand_;
    kit::SetRandomDrawLogEnabled(false);
    kit::SetDrawLogEnabled(false);
    BattleTest::TearDown();
  }

  // The state as if it had been running for a while: no cooldown left.
  static void Ready(int32_t state) {
    // With lastInputState equal to the state, the step does not treat the state as newly entered.
    // With the cooldown at 0, a key is taken on the first pass instead of the third.
    battleScene.state = state;
    lastInputState = state;
    battleScene.inputCooldown = 0;
  }
  // One frame: the poll, then the input step once per pass; sounds counted as RunFrame does.
  void InputFrame(int passes = 1) {
    // This mirrors RunFrame, but the scene's whole frame is replaced by the input step alone.
    // Nothing is animated or resolved between passes.
    PumpMessages();
    inputState.Poll();
    // Each pass is a separate HandleInput call on the same polled keys. The cooldown counts calls,
    // not frames, as the gauge test shows with two passes a frame.
    for (int i = 0; i < passes; ++i) battleScene.HandleInput();
    PresentFrame();
    for (int s : kSounds)
      if (Playing(s)) {
        ++sounds_[s];
        // The effect is stopped through the bank's handle for that slot. The next frame then
        // counts only sounds started afresh.
        StopSoundHandle(soundEffectBank.slotHandle[s]);
      }
  }
  // Values for the next draws; none left over from an earlier case.
  static void Queue(const std::vector<int>& values) {
    // Queued values stay queued until drawn. A case that drew fewer values than it queued would
    // otherwise feed its leftovers to the next case.
    kit::State().randomUpToQueue.clear();
    kit::QueueRandomUpTo(values);
  }
  // Position 0, speed -8 and counter 0 are the bob's first step. The expected positions in the
  // hand test assume this start.
  static void ResetHand() {
    handCursor.bobPosition = 0;
    handCursor.bobSpeed = -8;
    handCursor.counter = 0;
  }
  // The hand's draws of one frame with the keys of the script's first line: "x y faded".
  std::vector<std::string> HandDraws(const std::string& keys) {
    // Only one poll follows, so only the script's first line reaches the keys. The blank frames
    // Keys appends are never read here.
    Keys(keys);
    PumpMessages();
    inputState.Poll();
    // The bob is reset after the poll and before the draw, so the drawn offset is the first bob
    // step in every case.
    ResetHand();
    // The log is cleared and enabled only around DrawCursor, so it holds the cursor's draws and
    // nothing from the poll or an earlier frame.
    kit::SetDrawLogEnabled(true);
    kit::ClearDrawLog();
    battleScene.DrawCursor();
    kit::SetDrawLogEnabled(false);
    std::vector<std::string> draws;
    const std::string prefix = "DrawGraph ";
    for (const std::string& line : kit::DrawLog()) {
      // rfind at position 0 matches only a line that begins with the prefix; every other logged
      // call is skipped.
      if (line.rfind(prefix, 0) != 0) continue;
      int x = 0, y = 0, handle = 0, trans = 0, blend = 0;
      // Fields the line lacks stay 0. A line with no blend part therefore counts as unfaded, and
      // only a nonzero blend adds " faded".
      std::sscanf(line.c_str(), "DrawGraph %d %d %d %d | blend %d", &x, &y, &handle, &trans,
                  &blend);
      if (handle != kHand) continue;
      draws.push_back(std::to_string(x) + " " + std::to_string(y) + (blend ? " faded" : ""));
    }
    return draws;
  }
  // The Shift-JIS text is converted into the slot's name buffer, bounded by the buffer's size in
  // bytes.
  static void SetName(int slot, const char* sjis) {
    TextRenderer::ConvertToGlyphCodes(sjis, battleScene.combatants[slot].name, Record::kNameBytes);
  }
  // Rows 1-11 all usable, costing nothing, in the enemy's entries 0-10.
  static Record& PlaceEnemyWithEntries(int slot, int32_t id, int32_t pattern) {
    // Place already puts the fixed command in entry 11. This helper fills entries 0-10 with rows
    // 1-11, each with count -64, the value the command-list cases call paid by PP.
    Record& e = Place(slot);
    e.values[Record::kId] = id;
    // The pattern is written to the enemy table row named by the combatant's id, not to the
    // combatant itself.
    gameData.enemies[id].ints[EnemyRecord::kPattern] = pattern;
    for (int k = 0; k <= 10; ++k) {
      e.commands[k] = {static_cast<int16_t>(k + 1), -64};
      // Category 300 with PP cost 0 is a row that the command-list and enemy cases accept, so
      // every entry can be chosen unless a case changes its row.
      SetItem(k + 1, {{ItemRecord::kCategory, 300}, {ItemRecord::kPpCost, 0}});
    }
    return e;
  }

  HandCursor savedHand_;
};

// ---- key waits and the cooldown ----

TEST_F(BattleInputTest, KeyWaitsTakeAKeyFromTheThirdPassOfAState) {
  // fled is set on the scene before the first pass. next is the state expected after the third
  // pass, and repeat is the repeatPass flag expected with it.
  struct Case {
    int32_t state;
    uint8_t fled;
    const char* key;
    int32_t next;
    uint8_t repeat;
  };
  // Each waiting state has the ○ key (X) and the × key (C) tried. The two victory rows show that
  // the fled flag changes where the key leads.
  const Case cases[] = {
      {kBattleAppearance, 0, "X", kBattleFirstStrike, 0},
      {kBattleAppearance, 0, "C", kBattleFirstStrike, 0},
      {kBattleFirstStrikeMessage, 0, "X", kBattleTurnOrder, 0},
      {kBattleFirstStrikeMessage, 0, "C", kBattleTurnOrder, 0},
      {kBattleAfterHit, 0, "X", kBattleEndOfHit, 1},
      {kBattleAfterHit, 0, "C", kBattleEndOfHit, 1},
      {kBattleVictory, 0, "X", kBattleGrowth, 1},
      {kBattleVictory, 1, "C", kBattleReturn, 1},
      {kBattleReport, 0, "X", kBattleReturn, 1},
      {kBattleReport, 0, "C", kBattleReturn, 1},
      // States the logic runs take no key.
      {kBattleActionStart, 0, "X", kBattleActionStart, 0},
      {kBattleEnemyChoice, 0, "C", kBattleEnemyChoice, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + c.key);
    Fresh();
    battleScene.state = c.state;
    battleScene.fled = c.fled;
    // Any state other than the one under test marks the wait as newly entered, so the cooldown
    // count starts on the first pass.
    lastInputState = kBattleGrowth;  // the state before
    const std::string k = c.key;
    // The key is pressed on the first and third frames with a blank frame between. The third
    // frame's press follows a released key, and the first press falls within the cooldown.
    Keys(k + "\n\n" + k + "\n");
    InputFrame();
    EXPECT_EQ(battleScene.state, c.state);
    // The first pass in a new state takes no key and sets the cooldown to 1. The second pass
    // brings it to 0, and only the third can act.
    EXPECT_EQ(battleScene.inputCooldown, 1);
    InputFrame();
    EXPECT_EQ(battleScene.state, c.state);
    EXPECT_EQ(battleScene.inputCooldown, 0);
    InputFrame();
    EXPECT_EQ(battleScene.state, c.next);
    // repeatPass is expected set after the after-hit, victory and report waits, and clear after
    // the appearance and first-strike waits.
    EXPECT_EQ(battleScene.repeatPass, c.repeat);
  }
}

TEST_F(BattleInputTest, GaugesShowWhileSquareIsHeldFromTheThirdPassOfAState) {
  struct Case {
    const char* name;
    int passesPerFrame;
    std::vector<int> gauges;  // after each frame
  };
  // With one pass a frame, the gauges appear on the third frame. With two passes, passes three and
  // four both fall in the second frame.
  const Case cases[] = {
      {"one pass a frame", 1, {0, 0, 1, 1}},
      // The cooldown counts passes: two in one frame use it up.
      {"two passes a frame", 2, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Place(0);
    battleScene.actor = 0;
    battleScene.state = kBattleCommand;
    // A different earlier state makes the command list count as newly entered. □ (A) held from the
    // first frame is therefore ignored until the third pass.
    lastInputState = kBattleNextActor;
    // □ is held for four frames. The fifth frame, run after the loop, has no key, which shows the
    // gauges are cleared as soon as the key is released.
    Keys("A\nA\nA\nA\n");
    for (size_t f = 0; f < c.gauges.size(); ++f) {
      InputFrame(c.passesPerFrame);
      EXPECT_EQ(battleScene.showGauges, c.gauges[f]) << "frame " << f;
    }
    // Released: cleared on the next pass.
    InputFrame();
    EXPECT_EQ(battleScene.showGauges, 0);
  }
  // A state change during the frame starts a new count at once.
  Fresh();
  // Ready lets the after-hit wait take ○ on the first pass. □ held with it shows the gauges in
  // that same pass, before the state change is seen.
  Ready(kBattleAfterHit);
  Keys("X A\nA\nA\nA\n");
  InputFrame();
  EXPECT_EQ(battleScene.state, kBattleEndOfHit);
  EXPECT_EQ(battleScene.showGauges, 1);
  battleScene.HandleInput();  // the repeated pass meets the new state
  EXPECT_EQ(battleScene.showGauges, 0);
  EXPECT_EQ(battleScene.inputCooldown, 1);
  // The next frame is the second pass in the new state, so the gauges stay hidden. The frame after
  // it is the third pass, and they show again.
  InputFrame();
  EXPECT_EQ(battleScene.showGauges, 0);
  InputFrame();
  EXPECT_EQ(battleScene.showGauges, 1);
}

// ---- the command list ----

TEST_F(BattleInputTest, CommandCursorAndScrollMoveInOneFrame) {
  // Each case gives the entry cursor and list scroll before the frame, the keys held, and the
  // values expected after one input pass.
  struct Case {
    int8_t cursor, scroll;
    const char* keys;
    int8_t wantCursor, wantScroll;
  };
  // The scroll keeps the cursor among four shown lines where it can. For example, from 2/0, R
  // moves the cursor four entries to 6 and the scroll to 6 - 3 = 3.
  const Case cases[] = {
      {2, 0, "W", 6, 3},           // R: four down, the lines follow
      {6, 3, "Q", 2, 2},           // L: four up
      {9, 8, "W", 11, 8},          // R stops at the fixed command
      {1, 0, "Q", 0, 0},           // L stops at 0
      {0, 0, "UP", 0, 0},
      {11, 8, "DOWN", 11, 8},
      {3, 0, "DOWN", 4, 1},
      {4, 1, "UP", 3, 1},
      {0, 0, "DOWN W", 5, 2},      // down, then R, in one frame
      {3, 0, "DOWN W", 8, 4},      // five lines: the scroll lags one line behind
      {8, 4, "", 8, 5},            // and catches up on the next frame
      {5, 5, "UP Q", 0, 1},        // likewise upwards
      {6, 3, "UP DOWN", 6, 3},     // both: up first, then down
      // Bytes from outside: the cursor kept on entries 0-11, the scroll on 0-8.
      {40, -3, "", 11, 4},
      {-5, 100, "", 0, 4},
  };
  // Slot 2 acts, so the cursor and scroll are read from its status bytes rather than from the
  // first member's.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cursor) + "/" + std::to_string(c.scroll) + " " + c.keys);
    Fresh();
    Record& a = Place(2);
    battleScene.actor = 2;
    a.status[Record::kCursor] = c.cursor;
    a.status[Record::kScroll] = c.scroll;
    // The command state is entered ready, so the keys act on the first pass.
    Ready(kBattleCommand);
    Keys(c.keys);
    InputFrame();
    EXPECT_EQ(a.status[Record::kCursor], c.wantCursor);
    EXPECT_EQ(a.status[Record::kScroll], c.wantScroll);
    // Moving the cursor never leaves the command state, whatever the clamping does.
    EXPECT_EQ(battleScene.state, kBattleCommand);
  }
}

// Each case gives entry 5 a row, a count and a row's category, PP cost and uses. The expectation
// is whether ○ moves on to the target choice, with sound 3, or stays, with sound 4.
TEST_F(BattleInputTest, CommandIsRefusedOrAcceptedByItsRow) {
  struct Case {
    const char* name;
    int32_t category;
    int32_t ppCost;
    int32_t uses;  // item int 0
    int16_t id;
    int16_t count;
    bool accepted;
  };
  // In these cases, categories 1, 4, 201, 250, 299 and 315 refuse at any count. A count of 0
  // refuses at categories 20 and 50 but not at 51, 300 or 400. Uses of -32 are accepted only for
  // categories 101-199.
  const Case cases[] = {
      {"category 1", 1, 0, 0, 40, 5, false},
      {"category 4", 4, 0, 0, 40, 5, false},
      {"category 315", 315, 0, 0, 40, 5, false},
      {"category 201", 201, 0, 0, 40, 5, false},
      {"category 250", 250, 0, 0, 40, 5, false},
      {"category 299", 299, 0, 0, 40, 5, false},
      {"category 200 with uses", 200, 0, 0, 40, 5, true},
      {"PP cost above PP", 300, 9, 0, 40, -64, false},
      {"PP cost equal to PP", 300, 8, 0, 40, -64, true},
      {"row 0", 300, 0, 0, 0, 5, false},
      {"row outside the table", 300, 0, 0, 900, 5, false},
      {"row below 0", 300, 0, 0, -3, 5, false},
      {"category 300, count 0", 300, 0, 0, 40, 0, true},
      {"category 400, count 0", 400, 0, 0, 40, 0, true},
      {"category 20, count 3", 20, 0, 0, 40, 3, true},
      {"category 20, count 0", 20, 0, 0, 40, 0, false},
      {"category 20, paid by PP", 20, 0, 0, 40, -64, false},
      {"category 51, count 0", 51, 0, 0, 40, 0, true},
      {"category 50, count 0", 50, 0, 0, 40, 0, false},
      {"category 101, unlimited", 101, 0, -32, 40, 0, true},
      {"category 150, unlimited", 150, 0, -32, 40, 0, true},
      {"category 199, unlimited", 199, 0, -32, 40, 0, true},
      {"category 150, paid by PP", 150, 0, -64, 40, 0, false},
      {"category 100, unlimited", 100, 0, -32, 40, 0, false},
      {"category 200, unlimited", 200, 0, -32, 40, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Record& a = Place(1);
    // With PP 8, a cost of 8 is accepted and a cost of 9 refused, which shows that a cost equal to
    // PP is affordable.
    a.values[Record::kPp] = 8;
    battleScene.actor = 1;
    // With cursor 5 and scroll 2, ○ chooses entry 5, the entry each case fills.
    a.status[Record::kCursor] = 5;
    a.status[Record::kScroll] = 2;
    a.commands[5] = {c.id, c.count};
    // Row 0 looks usable: only its being row 0 refuses it.
    SetItem(0, {{ItemRecord::kCategory, 300}});
    // Rows outside 1 to kItems - 1 are not written, so an out-of-range id can only be refused by
    // its index.
    if (c.id > 0 && c.id < GameData::kItems)
      SetItem(c.id, {{ItemRecord::kCategory, c.category}, {ItemRecord::kPpCost, c.ppCost},
                     {ItemRecord::kUses, c.uses}, {ItemRecord::kRange, 1}});
    Place(0).values[Record::kPresence] = 0;  // absent: the first member is slot 1
    // Member slot 3 is present too, so the default target has to skip absent slot 0 rather than
    // take the only member there is.
    Place(3);
    // The side and target start at values no default would give, so the check below shows that
    // both were overwritten.
    battleScene.side = -1;
    battleScene.target = 5;
    Ready(kBattleCommand);
    Keys("X\n");
    InputFrame();
    EXPECT_EQ(battleScene.state, c.accepted ? kBattleTarget : kBattleCommand);
    EXPECT_EQ(Sounds(3), c.accepted ? 1 : 0);
    EXPECT_EQ(Sounds(4), c.accepted ? 0 : 1);
    // Neither accepting nor refusing a command sets repeatPass.
    EXPECT_EQ(battleScene.repeatPass, 0);
    // The default target is set before the checks, refused or not.
    if (c.id > 0 && c.id < GameData::kItems) {
      // With range 1, the default is the party side, at the first present member, slot 1.
      EXPECT_EQ(battleScene.side, 1);
      EXPECT_EQ(battleScene.target, 1);
    }
  }
}

// △ (Z) held with ○ in the first frame shows the information and plays neither sound. The entry is
// accepted only in the third frame, where ○ is pressed alone.
TEST_F(BattleInputTest, TriangleShowsTheInformationInsteadOfChoosing) {
  Record& a = Place(0);
  battleScene.actor = 0;
  a.commands[0] = {40, 3};
  SetItem(40, {{ItemRecord::kCategory, 20}});
  Ready(kBattleCommand);
  Keys("Z X\nZ\nX\n");
  InputFrame();
  EXPECT_EQ(battleScene.state, kBattleCommand);
  // Sounds 3 and 4 are the accept and refuse sounds of the command list. Neither plays while △ is
  // held.
  EXPECT_EQ(Sounds(3) + Sounds(4), 0);
  InputFrame();
  InputFrame();  // ○ without △ chooses
  EXPECT_EQ(battleScene.state, kBattleTarget);
  EXPECT_EQ(Sounds(3), 1);
}

// ---- the target choice ----

TEST_F(BattleInputTest, CrossGoesBackAndCircleStartsTheAction) {
  // backSounds counts sound 1, which the test expects only when × goes back to the command list.
  struct Case {
    const char* keys;
    int32_t next;
    int backSounds;
  };
  const Case cases[] = {
      {"C", kBattleCommand, 1},
      {"X", kBattleActionStart, 0},
      {"X C", kBattleCommand, 1},  // × first
      {"", kBattleTarget, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    Record& a = Place(0);
    battleScene.actor = 0;
    a.commands[0] = {40, 3};
    // Range 0 makes the target an enemy that can be moved, so RIGHT can show that the rest of the
    // step still runs.
    SetItem(40, {{ItemRecord::kRange, 0}});
    Place(4);
    Place(5);
    battleScene.enemyCount = 2;
    battleScene.side = -1;
    battleScene.target = 0;
    // The target state is entered ready, so the keys act in the frame's only pass.
    Ready(kBattleTarget);
    // The rest of the step runs in the same pass: the target still moves.
    Keys(std::string(c.keys) + " RIGHT\n");
    InputFrame();
    EXPECT_EQ(battleScene.state, c.next);
    EXPECT_EQ(Sounds(1), c.backSounds);
    EXPECT_EQ(Sounds(3) + Sounds(4), 0);
    // RIGHT moves the target from enemy 0 to enemy 1 in every case, even when × or ○ has already
    // changed the state in the same pass.
    EXPECT_EQ(battleScene.target, 1);
    EXPECT_EQ(battleScene.repeatPass, 0);
  }
}

TEST_F(BattleInputTest, LeftAndRightCycleOverPresentCombatantsWithTheWrap) {
  struct Case {
    const char* name;
    int32_t side;
    int32_t enemyCount;
    // Slots 0-3 are the party and slots 4-11 are enemies 0-7. Place is called for each set bit.
    uint16_t present;  // bit s: slot s present
    int32_t range;
    int32_t start;
    const char* key;
    int32_t want;
  };
  // kParty013 has members 0, 1 and 3; kEnemies023 has enemies 0, 2 and 3, in slots 4, 6 and 7.
  const uint16_t kParty013 = 0b1011, kEnemies023 = 0b1101 << 4;
  // Moving skips slots that are not present and wraps within the side. The enemy side wraps at
  // enemyCount and the party side at 4.
  const Case cases[] = {
      {"enemy: skips the gone one", -1, 4, kParty013 | kEnemies023, 0, 0, "RIGHT", 2},
      {"enemy: next", -1, 4, kParty013 | kEnemies023, 0, 2, "RIGHT", 3},
      {"enemy: right past the end wraps", -1, 4, kParty013 | kEnemies023, 0, 3, "RIGHT", 0},
      {"enemy: left past 0 wraps", -1, 4, kParty013 | kEnemies023, 0, 0, "LEFT", 3},
      {"enemy: left skips the gone one", -1, 4, kParty013 | kEnemies023, 0, 2, "LEFT", 0},
      {"enemy: eight, right wraps", -1, 8, 0x0FF0, 0, 7, "RIGHT", 0},
      {"enemy: eight, left wraps", -1, 8, 0x0FF0, 0, 0, "LEFT", 7},
      {"enemy: alone stays", -1, 3, kParty013 | 0b0010 << 4, 0, 1, "RIGHT", 1},
      {"everyone side moves as the enemy side", 0, 4, kParty013 | kEnemies023, 0, 0, "RIGHT", 2},
      // Slot 4 is the first enemy and slot 3 a member: neither wrap position is taken.
      {"party: right past 3 wraps to 0", 1, 4, kParty013 | kEnemies023, 1, 3, "RIGHT", 0},
      {"party: left past 0 wraps to 3", 1, 4, kParty013 | kEnemies023, 1, 0, "LEFT", 3},
      {"party: skips the absent one", 1, 4, kParty013 | kEnemies023, 1, 1, "RIGHT", 3},
      {"party: left", 1, 4, kParty013 | kEnemies023, 1, 1, "LEFT", 0},
      {"party: an unconscious member is chosen", 1, 4, kParty013 | kEnemies023, 1, 3, "LEFT", 1},
      {"party: alone stays", 1, 4, 0b0100 | kEnemies023, 1, 2, "LEFT", 2},
      {"range 10 does not move", 1, 4, kParty013 | kEnemies023, 10, 0, "RIGHT", 0},
      {"whole side does not move", -1, 4, kParty013 | kEnemies023, 2, -1, "RIGHT", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (int s = 0; s < 12; ++s)
      if (c.present & (1u << s)) Place(s);
    Record& a = battleScene.combatants[0];
    a.commands[0] = {40, 3};
    // The unconscious member is still present, and the case expecting 1 shows it can be chosen.
    battleScene.combatants[1].status[Record::kUnconscious] = 1;  // can be chosen all the same
    SetItem(40, {{ItemRecord::kRange, c.range}});
    battleScene.actor = 0;
    battleScene.enemyCount = c.enemyCount;
    battleScene.side = c.side;
    battleScene.target = c.start;
    Ready(kBattleTarget);
    Keys(c.key);
    InputFrame();
    EXPECT_EQ(battleScene.target, c.want);
    // Left and right never change the side, even on side 0.
    EXPECT_EQ(battleScene.side, c.side);
  }
}

TEST_F(BattleInputTest, UpAndDownSwitchTheSideForTheSwitchableRanges) {
  struct Case {
    int32_t range;
    int32_t side, target;
    const char* key;
    // When false, slots 6 and 7 stay empty, but enemyCount is still 4.
    bool enemies;  // any enemy present
    int32_t wantSide, wantTarget;
  };
  // Ranges 0 and 1 switch to the first present combatant of the other side. Ranges 2 and 3 switch
  // to a whole side, target -1. The other ranges tried ignore up and down.
  const Case cases[] = {
      {0, -1, 2, "DOWN", true, 1, 1},     // first present member
      {1, 1, 1, "UP", true, -1, 2},       // first present enemy
      {0, -1, 2, "UP", true, -1, 2},
      {0, 1, 1, "UP", false, -1, 0},      // no enemy: index 0
      {2, -1, -1, "DOWN", true, 1, -1},
      {3, 1, -1, "UP", true, -1, -1},
      {2, -1, 1, "UP", true, -1, -1},     // the whole side after either
      {0, 1, 3, "UP DOWN", true, 1, 1},   // up first, then down
      {4, -1, 2, "DOWN", true, -1, 2},    // not switchable
      {7, 1, -1, "UP", true, 1, -1},
      {8, 0, -1, "DOWN", true, 0, -1},
      {10, 1, 1, "UP", true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.range) + " " + c.key);
    Fresh();
    // Members 1 and 3 and enemies 2 and 3 (slots 6 and 7) are placed. The first present of each
    // side is therefore member 1 and enemy 2.
    Place(1);
    Place(3);
    if (c.enemies) {
      Place(6);
      Place(7);
    }
    battleScene.enemyCount = 4;
    Record& a = battleScene.combatants[1];
    a.commands[0] = {40, 3};
    SetItem(40, {{ItemRecord::kRange, c.range}});
    battleScene.actor = 1;
    battleScene.side = c.side;
    battleScene.target = c.target;
    Ready(kBattleTarget);
    Keys(c.key);
    InputFrame();
    EXPECT_EQ(battleScene.side, c.wantSide);
    EXPECT_EQ(battleScene.target, c.wantTarget);
  }
}

// ---- defeat and the continue prompt ----

TEST_F(BattleInputTest, WipedOutAsksToGoOnInTheLeadersName) {
  // fieldAbility picks the member named in the message; 7 and -1 fall back to slot 0. song chooses
  // between resuming the saved song with a fade and starting kSongAfter.
  struct Case {
    int32_t fieldAbility;
    int nameSlot;
    int32_t song;
  };
  const Case cases[] = {
      {2, 2, 0},
      {0, 0, 5},
      {7, 0, 0},   // a leader index from outside names slot 0
      {-1, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fieldAbility) + " song " + std::to_string(c.song));
    Fresh();
    // All four members are present and unconscious, which is the wiped-out condition this wait
    // reacts to.
    for (int m = 0; m < 4; ++m) Place(m).status[Record::kUnconscious] = 1;
    SetName(0, "テツ");
    SetName(1, "ナオ");
    SetName(2, "ミチル");
    gameData.FieldAbility() = c.fieldAbility;
    battleScene.params[BattleScene::kSong] = c.song;
    battleScene.params[BattleScene::kSongAfter] = 12;
    // The resume song and the current song differ, so the check shows which of them is playing
    // after the key.
    musicManager.resumeSong = 7;
    musicManager.currentSong = 3;
    musicManager.fadingIn = 0;
    // The target starts at 2 so the reset to answer 0 on entering the prompt can be seen.
    battleScene.target = 2;
    Ready(kBattleWipedOut);
    // The first frame has no key and the state stays. × (C) on the second frame opens the prompt.
    Keys("\nC\n");
    InputFrame();
    EXPECT_EQ(battleScene.state, kBattleWipedOut);
    InputFrame();
    EXPECT_EQ(battleScene.state, kBattleContinuePrompt);
    // Entering the prompt sets repeatPass and leaves the scene as the battle.
    EXPECT_EQ(battleScene.repeatPass, 1);
    EXPECT_EQ(battleScene.target, 0);
    EXPECT_EQ(SceneId, kSceneBattle);
    if (c.song == 0) {
      EXPECT_EQ(musicManager.currentSong, 7);
      EXPECT_EQ(musicManager.fadingIn, 1);
    } else {
      EXPECT_EQ(musicManager.currentSong, 12);
      EXPECT_EQ(musicManager.fadingIn, 0);
    }
    // The expected message is the first fixed line, then the leader's name bytes, then the second
    // fixed line, in a zero-filled buffer.
    GlyphCode want[BattleScene::kMessageBytes] = {};
    size_t n = TextRenderer::ConvertToGlyphCodes("この＿みじゅくものが……!\n", want, sizeof(want));
    const GlyphCode* name = battleScene.combatants[c.nameSlot].name;
    // n is advanced past the name, so the second line is written right after it. strcat finds the
    // end only because the buffer starts zeroed.
    n += std::strlen(reinterpret_cast<const char*>(name));
    std::strcat(reinterpret_cast<char*>(want), reinterpret_cast<const char*>(name));
    TextRenderer::ConvertToGlyphCodes("よ、たたかいつづける＿ゆうきは＿あるか?", want + n,
                                      sizeof(want) - n);
    // The whole buffer is compared, trailing zeros included. Anything written past the message's
    // end would show as a difference.
    EXPECT_EQ(std::memcmp(battleScene.message, want, sizeof(want)), 0)
        << Message() << " / " << TextRenderer::GlyphCodesToText(want);
  }
}

// The earlier state differs, so the first two frames fall within the cooldown. The third frame
// ends the game without any key.
TEST_F(BattleInputTest, LossThatEndsTheGameGoesToEndingThreeWithoutAKey) {
  Place(0).status[Record::kUnconscious] = 1;
  battleScene.params[BattleScene::kLossEndsGame] = 1;
  battleScene.state = kBattleWipedOut;
  lastInputState = kBattleEndOfHit;
  Keys("\n\n\n");
  InputFrame();
  InputFrame();
  EXPECT_EQ(SceneId, kSceneBattle);
  InputFrame();
  EXPECT_EQ(SceneId, kSceneTitle);
  EXPECT_EQ(titleScreen.titleState, kTitleEnding);
  EXPECT_EQ(titleScreen.endingNumber, 3);
  // Leaving for the title neither changes the battle state nor sets repeatPass.
  EXPECT_EQ(battleScene.state, kBattleWipedOut);
  EXPECT_EQ(battleScene.repeatPass, 0);
}

TEST_F(BattleInputTest, ContinuePromptCursorStaysOnTheThreeAnswers) {
  struct Case {
    int32_t start;
    const char* key;
    int32_t want;
  };
  // Answers are 0-2. DOWN stops at 2 and UP at 0, and a start of 5 or -4 is brought into range
  // even with no key.
  const Case cases[] = {
      {0, "DOWN", 1}, {1, "DOWN", 2}, {2, "DOWN", 2}, {0, "UP", 0},
      {2, "UP", 1},   {5, "", 2},     {-4, "", 0},    {1, "UP DOWN", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.key);
    Fresh();
    battleScene.target = c.start;
    Ready(kBattleContinuePrompt);
    Keys(c.key);
    InputFrame();
    EXPECT_EQ(battleScene.target, c.want);
    EXPECT_EQ(SceneId, kSceneBattle);
  }
}

TEST_F(BattleInputTest, ContinuePromptAnswers) {
  struct Case {
    const char* keys;
    bool retry;
    bool notice;
  };
  // Answer 0 retries at once. Answer 1 goes to the title. Answer 2 first opens a notice, and the
  // second ○ then goes to the title.
  const Case cases[] = {
      {"X\n", true, false},
      {"DOWN\n\nX\n", false, false},
      {"DOWN\n\nDOWN\n\nX\n\nX\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    std::vector<std::string> notices;
    // The hook captures notices by reference. It is cleared after the frames run, so it never
    // outlives the vector of this case.
    NoticeBox::openedHook = [&](const GlyphCode* codes) {
      notices.push_back(TextRenderer::GlyphCodesToText(codes));
    };
    const int32_t given[BattleScene::kGivenList] = {3, 5, 0, 0, 0, 0, 0, 0};
    int32_t params[BattleScene::kParams] = {};
    params[BattleScene::kSong] = 4;
    params[BattleScene::kEncounterSound] = 23;
    // A nonzero value at one more index shows that the whole params array, and not only the named
    // entries, is kept for the retry.
    params[9] = 77;
    std::copy(std::begin(given), std::end(given), battleScene.givenList);
    std::copy(std::begin(params), std::end(params), battleScene.params);
    battleScene.scripted = 1;
    gameData.EnemyTroop[0] = 3;
    gameData.EnemyTroop[1] = 5;
    // A nonzero cash value shows that going to the title starts a new game, whose cash is checked
    // as 0.
    gameData.cash() = 4321;
    const int64_t started = battleScene.battlesStarted;
    Ready(kBattleContinuePrompt);
    battleScene.target = 0;
    Keys(c.keys);
    // Frames run until the scene leaves the battle or a new battle has started. The limit of 8
    // stops a case that never gets there.
    for (int f = 0; f < 8 && SceneId == kSceneBattle && battleScene.battlesStarted == started; ++f)
      InputFrame();
    NoticeBox::openedHook = nullptr;
    if (c.retry) {
      EXPECT_EQ(battleScene.battlesStarted, started + 1);
      EXPECT_EQ(SceneId, kSceneBattle);
      EXPECT_TRUE(std::equal(std::begin(given), std::end(given), battleScene.givenList));
      // The retry keeps every param and adds kRetry = 1; the rest of the array is compared
      // unchanged.
      params[BattleScene::kRetry] = 1;
      EXPECT_TRUE(std::equal(std::begin(params), std::end(params), battleScene.params));
      EXPECT_EQ(battleScene.scripted, 1);
      EXPECT_TRUE(notices.empty());
    } else {
      EXPECT_EQ(battleScene.battlesStarted, started);
      EXPECT_EQ(SceneId, kSceneTitle);
      EXPECT_EQ(titleScreen.titleState, kTitleLogo);
      EXPECT_EQ(titleScreen.restartLabel, 0);
      EXPECT_EQ(gameData.cash(), 0);  // the new game's
      GlyphCode secret[64] = {};
      TextRenderer::ConvertToGlyphCodes("それは＿ひみつです。", secret, sizeof(secret));
      EXPECT_EQ(notices, c.notice ? std::vector<std::string>{TextRenderer::GlyphCodesToText(secret)}
                                  : std::vector<std::string>{});
    }
  }
}

// ---- the hands ----

TEST_F(BattleInputTest, HandsStandBesideTheListTheTargetAndThePrompt) {
  struct Case {
    const char* name;
    int32_t state;
    int32_t side, target;
    const char* keys;
    // Each expected draw is given as its "x y" text, with " faded" for a blended draw.
    std::vector<std::string> want;  // "x y" of each DrawGraph, as HandCursor places a hand
  };
  // A moving hand (first bob step) is drawn at (x - 23, y - 2), a still one at (x - 24,
  // y - 2), a faded one at (x - 16, y). The list line is (5 - 3 + 1) * 16 = 48.
  const Case cases[] = {
      {"list", kBattleCommand, 0, 0, "", {"143 46"}},
      {"list with the information shown", kBattleCommand, 0, 0, "Z", {}},
      {"one enemy", kBattleTarget, -1, 2, "", {"142 46", "153 84"}},
      {"one member", kBattleTarget, 1, 2, "", {"142 46", "209 214"}},
      {"all enemies", kBattleTarget, -1, -1, "",
       {"142 46", "94 74 faded", "154 84 faded"}},
      {"all party", kBattleTarget, 1, -1, "", {"142 46", "10 214 faded", "210 214 faded"}},
      {"everyone", kBattleTarget, 0, -1, "",
       {"142 46", "94 74 faded", "154 84 faded", "10 214 faded", "210 214 faded"}},
      {"target outside the side draws no second hand", kBattleTarget, 1, 4, "", {"142 46"}},
      {"continue prompt", kBattleContinuePrompt, 0, 2, "", {"189 142"}},
      {"no hand elsewhere", kBattleAfterHit, -1, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Record& a = Place(0);
    a.status[Record::kCursor] = 5;
    a.status[Record::kScroll] = 3;
    battleScene.actor = 0;
    Place(2);
    Place(4);
    // Enemy index 1 is absent, so the whole-enemy cases draw faded hands for indices 0 and 2 only.
    Place(6);  // enemy 1 gone (slot 5 absent), enemy 2 present
    for (int k = 0; k < 3; ++k) {
      battleScene.enemyX[k] = 100 + 30 * k;
      battleScene.enemyY[k] = 60 + 5 * k;
    }
    // Members 0 and 2 are present, so the whole-party cases draw faded hands for those two panels.
    for (int m = 0; m < 4; ++m) {
      battleScene.panelX[m] = 16 + 100 * m;
      battleScene.panelY[m] = 200;
    }
    battleScene.enemyCount = 3;
    // The state is set directly because only DrawCursor runs. The input step never sees it, and
    // the cooldown does not matter.
    battleScene.state = c.state;
    battleScene.side = c.side;
    battleScene.target = c.target;
    EXPECT_EQ(HandDraws(c.keys), c.want);
  }
}

// ---- target resolution ----

TEST_F(BattleInputTest, ResolveTargetByRangeAndMode) {
  struct Case {
    // mode is passed to ResolveTarget, and choiceMode is the scene's field read during it. queued
    // holds the values the draws will return.
    int32_t range;
    int32_t mode;
    int32_t choiceMode;
    int32_t actor;
    std::vector<int> queued;
    int32_t wantTarget, wantSide;
    std::vector<std::string> draws;
  };
  // Party: slot 0 absent, 1 and 3 conscious, 2 unconscious. Enemies 1, 2 and 4 present.
  // Enemy drawn: list {1, 2, 4}; member drawn: list {1, 3}.
  const std::vector<std::string> kEnemyDraw = {"U 2", "U 99"}, kMemberDraw = {"U 1", "U 99"};
  // For example, range 0, mode 1, actor 6 with {1, 30} lists members {1, 3}, takes position 1
  // (slot 3), and 30 keeps it. That gives target 3 on side 1.
  const Case cases[] = {
      {0, 0, 0, 1, {}, 1, -1, {}},
      {0, 1, 0, 6, {1, 30}, 3, 1, kMemberDraw},
      {0, 2, 0, 1, {1, 50}, 3, 1, kMemberDraw},   // a confused member hits its own side
      {0, 3, 0, 6, {2, 50}, 4, -1, kEnemyDraw},
      {1, 0, 0, 1, {}, 1, 1, {}},
      {1, 1, 0, 6, {1, 50}, 2, -1, kEnemyDraw},
      {1, 2, 0, 1, {2, 15}, 4, -1, kEnemyDraw},
      {1, 3, 0, 6, {1, 15}, 3, 1, kMemberDraw},
      {2, 0, 0, 1, {}, -1, -1, {}},
      {2, 1, 0, 6, {}, -1, 1, {}},
      {2, 2, 0, 1, {}, -1, 1, {}},
      {2, 3, 0, 6, {}, -1, -1, {}},
      {3, 0, 0, 1, {}, -1, 1, {}},
      {3, 1, 0, 6, {}, -1, -1, {}},
      {3, 2, 0, 1, {}, -1, -1, {}},
      {3, 3, 0, 6, {}, -1, 1, {}},
      {4, 0, 0, 1, {}, 1, -1, {}},
      {4, 1, 0, 6, {1, 24}, 1, 1, kMemberDraw},
      {4, 2, 0, 1, {0, 50}, 1, -1, kEnemyDraw},   // range 4 still hits an enemy
      {4, 3, 0, 6, {1, 14}, 1, 1, kMemberDraw},   // below 15: the first listed
      {5, 0, 0, 1, {}, 1, 1, {}},
      {5, 1, 0, 6, {2, 14}, 1, -1, kEnemyDraw},
      {5, 2, 0, 1, {1, 99}, 3, 1, kMemberDraw},
      {5, 3, 0, 6, {1, 99}, 2, -1, kEnemyDraw},
      {6, 0, 0, 1, {}, -1, -1, {}},
      {6, 1, 0, 6, {}, -1, 1, {}},
      {6, 2, 0, 1, {}, -1, -1, {}},
      {6, 3, 0, 6, {}, -1, 1, {}},
      {7, 0, 0, 1, {}, -1, 1, {}},
      {7, 1, 0, 6, {}, -1, -1, {}},
      {7, 2, 0, 1, {}, -1, 1, {}},
      {7, 3, 0, 6, {}, -1, -1, {}},
      {8, 0, 0, 1, {}, -1, 0, {}},
      {8, 3, 0, 6, {}, -1, 0, {}},
      {9, 1, 0, 6, {}, -1, 0, {}},
      {9, 2, 0, 1, {}, -1, 0, {}},
      {10, 0, 0, 3, {}, 3, 1, {}},
      {10, 1, 0, 6, {}, 2, -1, {}},
      {10, 2, 0, 3, {}, 3, -1, {}},
      {10, 3, 0, 6, {}, 2, -1, {}},
      // Asked to resolve as a confused enemy: mode 0 as 2, mode 1 as 3.
      {0, 0, 1, 6, {1, 50}, 3, 1, kMemberDraw},
      {0, 1, 1, 6, {1, 50}, 2, -1, kEnemyDraw},
      {2, 1, 1, 6, {}, -1, -1, {}},
      {10, 1, 1, 6, {}, 2, -1, {}},
      {10, 0, 1, 3, {}, 3, -1, {}},
      {0, 2, 1, 1, {1, 50}, 3, 1, kMemberDraw},
      // Nothing to resolve: target and side stay.
      {11, 0, 0, 1, {}, 77, 55, {}},
      {-1, 1, 0, 6, {}, 77, 55, {}},
      {0, 4, 0, 1, {}, 77, 55, {}},
      {0, -1, 0, 1, {}, 77, 55, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("range " + std::to_string(c.range) + " mode " + std::to_string(c.mode) +
                 " choice " + std::to_string(c.choiceMode));
    Fresh();
    // Slot 0 is left absent and slot 2 unconscious, so the member list is {1, 3}. Enemies are
    // placed at slots 5, 6 and 8, which are indices 1, 2 and 4.
    Place(1);
    Place(2).status[Record::kUnconscious] = 1;
    Place(3);
    Place(5);
    Place(6);
    Place(8);
    // enemyCount 5 covers index 4. Index 0 is within the count but absent, and it is never listed.
    battleScene.enemyCount = 5;
    SetItem(40, {{ItemRecord::kRange, c.range}});
    battleScene.actor = c.actor;
    battleScene.choiceMode = c.choiceMode;
    // 77 and 55 are values no resolution yields. The last four cases show that both stay
    // untouched.
    battleScene.target = 77;
    battleScene.side = 55;
    kit::SetRandomDrawLogEnabled(true);
    Queue(c.queued);
    battleScene.ResolveTarget(40, c.mode);
    EXPECT_EQ(kit::RandomDrawLog(), c.draws);
    EXPECT_EQ(battleScene.target, c.wantTarget);
    EXPECT_EQ(battleScene.side, c.wantSide);
  }
}

TEST_F(BattleInputTest, DrawFromAnEmptyListDrawsNothingAndTargetsIndexZero) {
  struct Case {
    int32_t range, mode;
    int32_t wantSide;
  };
  // In each case the list drawn from is empty. Enemies are missing on side -1, and members are all
  // unconscious on side 1.
  const Case cases[] = {{1, 1, -1}, {0, 3, -1}, {0, 1, 1}, {0, 2, 1}, {1, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.range) + " " + std::to_string(c.mode));
    Fresh();
    // Members present but unconscious, no enemies.
    Place(0).status[Record::kUnconscious] = 1;
    Place(1).status[Record::kUnconscious] = 1;
    SetItem(40, {{ItemRecord::kRange, c.range}});
    battleScene.choiceMode = 2;
    // The target starts at 3 so the fall back to index 0 can be seen.
    battleScene.target = 3;
    kit::SetRandomDrawLogEnabled(true);
    battleScene.ResolveTarget(40, c.mode);
    // No draw at all is made from an empty list; the log stays empty.
    EXPECT_TRUE(kit::RandomDrawLog().empty());
    EXPECT_EQ(battleScene.target, 0);
    EXPECT_EQ(battleScene.side, c.wantSide);
  }
}

TEST_F(BattleInputTest, EnemyRulesPushLaterMembersToTheFirst) {
  struct Case {
    const char* name;
    int32_t choiceMode;
    // Bit m sets member m's airborne or shield status.
    uint8_t airborne, shielded;  // bit m: member m
    std::vector<int> queued;
    int32_t want;
    std::vector<std::string> draws;
  };
  // The first draw picks a position among four members. Position 1 falls to the first below 25.
  // Position 2 needs a third draw of 25 or more, and position 3 a third draw of 66 or more.
  const Case cases[] = {
      {"first kept", 0, 0, 0, {0, 99}, 0, {"U 3", "U 99"}},
      {"below 25 gives the first", 0, 0, 0, {1, 24}, 0, {"U 3", "U 99"}},
      {"second kept", 0, 0, 0, {1, 25}, 1, {"U 3", "U 99"}},
      {"fourth below 66 gives the first", 0, 0, 0, {3, 25, 65}, 0, {"U 3", "U 99", "U 99"}},
      {"fourth kept at 66", 0, 0, 0, {3, 25, 66}, 3, {"U 3", "U 99", "U 99"}},
      {"fourth below 25 first", 0, 0, 0, {3, 10}, 0, {"U 3", "U 99"}},
      {"third below 25 gives the first", 0, 0, 0, {2, 30, 24}, 0, {"U 3", "U 99", "U 99"}},
      {"third kept at 25", 0, 0, 0, {2, 30, 25}, 2, {"U 3", "U 99", "U 99"}},
      {"airborne chosen without mode 2", 0, 0b0001, 0, {0, 99}, 0, {"U 3", "U 99"}},
      {"mode 2 draws again past airborne and shielded", 2, 0b0001, 0b0010,
       {0, 99, 1, 99, 2, 99, 99},
       2,
       {"U 3", "U 99", "U 3", "U 99", "U 3", "U 99", "U 99"}},
      {"mode 2 keeps a reachable first draw", 2, 0b0010, 0, {0, 99}, 0, {"U 3", "U 99"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (int m = 0; m < 4; ++m) {
      Record& r = Place(m);
      r.status[Record::kAirborne] = (c.airborne >> m) & 1;
      r.status[Record::kShield] = (c.shielded >> m) & 1;
    }
    Place(4);
    // Enemy slot 4 acts and ResolveTarget is called with mode 1, so each case draws among the four
    // members.
    battleScene.enemyCount = 1;
    battleScene.actor = 4;
    SetItem(40, {{ItemRecord::kRange, 0}});
    battleScene.choiceMode = c.choiceMode;
    kit::SetRandomDrawLogEnabled(true);
    Queue(c.queued);
    battleScene.ResolveTarget(40, 1);
    EXPECT_EQ(kit::RandomDrawLog(), c.draws);
    EXPECT_EQ(battleScene.target, c.want);
    EXPECT_EQ(battleScene.side, 1);
  }
}

// Every member is shielded and choiceMode is 2, so every pick is drawn again until the limit of
// 100 position draws.
TEST_F(BattleInputTest, EnemyRulesRedrawAtMostAHundredTimes) {
  for (int m = 0; m < 4; ++m) Place(m).status[Record::kShield] = 1;
  Place(4);
  battleScene.enemyCount = 1;
  battleScene.actor = 4;
  SetItem(40, {{ItemRecord::kRange, 4}});
  battleScene.choiceMode = 2;
  // Real draws from a fixed seed replace queued values, since this case needs 100 or more draws.
  SeedRandomUpTo(5);
  kit::SetRandomDrawLogEnabled(true);
  battleScene.ResolveTarget(40, 1);
  int draws = 0;
  // Only the position draws ("U 3") are counted; the percentage draws between them are not.
  for (const std::string& d : kit::RandomDrawLog()) draws += d == "U 3";
  EXPECT_EQ(draws, 100);
  EXPECT_EQ(kit::RandomDrawLog().front(), "U 3");
  EXPECT_GE(battleScene.target, 0);
  EXPECT_LE(battleScene.target, 3);
  EXPECT_EQ(battleScene.side, 1);
}

// Every value the draws can take, each counted with its weight: with three members the
// first listed is taken with 0.5625, the second 0.25, the third 0.1875.
TEST_F(BattleInputTest, EnemyRulesDistributionOverEveryDrawnValue) {
  struct Case {
    int members;
    // Each position and first percentage counts 100. Where a third draw follows, each of its 100
    // values counts 1, so every total sums to members * 10000.
    std::vector<int> want;  // out of members * 100 * 100
  };
  // For three members, position 0 gives 10000, position 1 below 25 gives 2500, and position 2
  // gives 2500 + 75 * 25 = 1875. That is 16875 for the first; 75 * 75 = 5625 stay at position 2.
  const Case cases[] = {
      {3, {16875, 7500, 5625}},
      {4, {24325, 7500, 5625, 2550}},
      {2, {12500, 7500}},
      {1, {10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    Fresh();
    for (int m = 0; m < c.members; ++m) Place(m);
    SetItem(40, {{ItemRecord::kRange, 0}});
    std::vector<int> taken(c.members, 0);
    for (int e = 0; e < c.members; ++e)
      for (int r = 0; r < 100; ++r) {
        // Only positions 2 and 3 with a first percentage of 25 or more take the third draw, so
        // only those loop over it.
        const bool further = r >= 25 && (e == 2 || e == 3);
        for (int f = 0; f < (further ? 100 : 1); ++f) {
          std::vector<int> queued = {e, r};
          if (further) queued.push_back(f);
          kit::SetRandomDrawLogEnabled(true);
          Queue(queued);
          battleScene.ResolveTarget(40, 1);
          // The log holds exactly as many draws as were queued, so no case makes an extra draw.
          ASSERT_EQ(kit::RandomDrawLog().size(), queued.size()) << e << " " << r;
          ASSERT_GE(battleScene.target, 0);
          ASSERT_LT(battleScene.target, c.members);
          taken[battleScene.target] += further ? 1 : 100;
        }
      }
    EXPECT_EQ(taken, c.want);
  }
}

// ---- the enemy's choice ----

TEST_F(BattleInputTest, EnemyEntryFollowsTheSquareRootOfTheDraw) {
  struct Case {
    int x;
    int8_t want;
  };
  // The entry is 10 minus the whole square root of the draw from 0-121, and draws of 100 and above
  // all give entry 0. For example, 80 gives 10 - 8 = 2.
  const Case cases[] = {{0, 10}, {1, 9},   {3, 9},   {4, 8},   {8, 8},  {9, 7},
                        {80, 2}, {81, 1},  {99, 1},  {100, 0}, {121, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Fresh();
    Record& e = PlaceEnemyWithEntries(5, 9, 0);
    kit::SetRandomDrawLogEnabled(true);
    Queue({c.x});
    battleScene.ChooseEnemyAction(5);
    EXPECT_EQ(e.status[Record::kCursor], c.want);
    // Every case makes one draw, "U 121", so the draw covers 0-121 inclusive.
    EXPECT_EQ(kit::RandomDrawLog(), std::vector<std::string>{"U 121"});
  }
  // The weights: 2(10 - a) + 1 of 122 for entries 1-10, 22 for entry 0.
  Fresh();
  Record& e = PlaceEnemyWithEntries(5, 9, 0);
  std::vector<int> count(12, 0);
  for (int x = 0; x <= 121; ++x) {
    Queue({x});
    battleScene.ChooseEnemyAction(5);
    ++count[e.status[Record::kCursor]];
  }
  // Entry a from 1-10 covers draws (10 - a)^2 to (11 - a)^2 - 1, which is 2(10 - a) + 1 values.
  // Entry 0 covers 100-121, 22 values, and entry 11 is never drawn.
  EXPECT_EQ(count, (std::vector<int>{22, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1, 0}));
}

TEST_F(BattleInputTest, EnemyDrawsAgainForAnUnusableOrUnpaidEntry) {
  struct Case {
    const char* name;
    int32_t category;
    int32_t ppCost;
    int16_t id;
    int8_t want;
    size_t draws;
  };
  // The first draw names entry 10, the second entry 0.
  const Case cases[] = {
      {"usable", 300, 0, 11, 10, 1},
      {"category 313 is usable", 313, 0, 11, 10, 1},
      {"category 200", 200, 0, 11, 10, 1},
      {"row 0", 300, 0, 0, 0, 2},
      {"row below 0", 300, 0, -4, 0, 2},
      {"category 1", 1, 0, 11, 0, 2},
      {"category 4", 4, 0, 11, 0, 2},
      {"category 315", 315, 0, 11, 0, 2},
      {"category 201", 201, 0, 11, 0, 2},
      {"category 299", 299, 0, 11, 0, 2},
      {"PP cost equal to PP", 300, 6, 11, 10, 1},
      {"PP cost above PP", 300, 7, 11, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Record& e = PlaceEnemyWithEntries(7, 9, 0);
    // With PP 6, a cost of 6 is kept and a cost of 7 is drawn again.
    e.values[Record::kPp] = 6;
    // Only entry 10's id is replaced, which lets rows 0 and -4 be tried.
    e.commands[10].id = c.id;
    SetItem(11, {{ItemRecord::kCategory, c.category}, {ItemRecord::kPpCost, c.ppCost}});
    kit::SetRandomDrawLogEnabled(true);
    Queue({0, 100});
    battleScene.ChooseEnemyAction(7);
    EXPECT_EQ(e.status[Record::kCursor], c.want);
    EXPECT_EQ(kit::RandomDrawLog().size(), c.draws);
  }
}

TEST_F(BattleInputTest, EnemyWithNothingToUseTakesTheFixedCommandAfterAHundredDraws) {
  struct Case {
    const char* name;
    int32_t category;
    int32_t ppCost;
    int32_t pattern;
  };
  const Case cases[] = {
      {"nothing usable", 250, 0, 0},
      {"nothing paid for", 300, 99, 0},
      {"nothing usable, boss pattern", 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Record& e = PlaceEnemyWithEntries(4, 9, c.pattern);
    e.values[Record::kPp] = 10;
    // Rows 1-11 and row 633 are all made unusable. The boss case (pattern 1, round 12) takes row
    // 633 at entry 4, as the boss test shows for rounds past 10.
    for (int k = 1; k <= 11; ++k)
      SetItem(k, {{ItemRecord::kCategory, c.category}, {ItemRecord::kPpCost, c.ppCost}});
    SetItem(633, {{ItemRecord::kCategory, c.category}, {ItemRecord::kPpCost, c.ppCost}});
    battleScene.round = 12;
    // Real draws from a fixed seed replace queued values, since the enemy draws 100 times before
    // taking the fixed entry.
    SeedRandomUpTo(11);
    kit::SetRandomDrawLogEnabled(true);
    battleScene.ChooseEnemyAction(4);
    EXPECT_EQ(e.status[Record::kCursor], Record::kFixedEntry);
    EXPECT_EQ(kit::RandomDrawLog(), Repeat("U 121", 100));
  }
}

TEST_F(BattleInputTest, ScriptedBossFollowsTheRound) {
  struct Case {
    const char* name;
    int32_t round;
    int x;                   // the draw: 0 entry 10, 9 entry 7, 16 entry 6, 121 entry 0
    int32_t reflect;         // value 141
    int32_t damage;          // value 128
    std::vector<int8_t> shields;
    int8_t want;
    int32_t wantChoiceMode;
  };
  // For the boss pattern, the round, not the draw, decides the entry. Reflection turns, damage
  // taken and summed shields change the choice in some rounds, and choiceMode is set to 1 or 2.
  const Case cases[] = {
      {"round 1", 1, 121, 0, 0, {}, 11, 2},
      {"round 2", 2, 121, 0, 0, {}, 6, 2},
      {"round 3", 3, 121, 0, 0, {}, 7, 2},
      {"round 4", 4, 121, 0, 0, {}, 9, 2},
      {"round 5, hurt", 5, 121, 0, 51, {}, 5, 2},
      {"round 5, not hurt enough", 5, 121, 0, 50, {}, 0, 2},
      {"round 6, no reflection", 6, 121, 0, 0, {}, 7, 2},
      {"round 6, reflection", 6, 121, 1, 0, {}, 0, 2},
      {"round 8, drawn 6 with reflection", 8, 16, 1, 0, {}, 9, 2},
      {"round 8, drawn 6 without", 8, 16, 0, 0, {}, 6, 2},
      {"round 7, reflection: the other way round", 7, 121, 1, 0, {}, 10, 1},
      {"round 8, drawn 7 with two reflections", 8, 9, 2, 0, {}, 10, 1},
      {"round 8, drawn 7 with one reflection", 8, 9, 1, 0, {}, 7, 2},
      {"round 8, shields above 2", 8, 121, 0, 0, {2, 1, 0, 0}, 8, 2},
      {"round 8, shields sum signed", 8, 121, 0, 0, {3, -1, 0, 0}, 0, 2},
      {"round 10, hurt and shielded", 10, 121, 0, 60, {3, 0, 0, 0}, 8, 2},
      {"round 11: row 633", 11, 121, 0, 0, {}, 4, 2},
      {"round 13", 13, 121, 0, 0, {}, 11, 2},
      {"round 26", 26, 121, 0, 0, {}, 11, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (int m = 0; m < 4; ++m) {
      Record& r = Place(m);
      // Shield values are signed bytes. The second round-8 row shows that 3 and -1 sum to 2, which
      // is not above 2.
      if (m < static_cast<int>(c.shields.size())) r.status[Record::kShield] = c.shields[m];
    }
    // Enemy id 21 gets pattern 1, the scripted boss, in slot 6.
    Record& e = PlaceEnemyWithEntries(6, 21, 1);
    e.values[Record::kEspReflectTurns] = c.reflect;
    e.values[Record::kDamageTaken] = c.damage;
    SetItem(633, {{ItemRecord::kCategory, 300}});
    battleScene.round = c.round;
    battleScene.choiceMode = 0;
    kit::SetRandomDrawLogEnabled(true);
    Queue({c.x});
    battleScene.ChooseEnemyAction(6);
    EXPECT_EQ(e.status[Record::kCursor], c.want);
    EXPECT_EQ(battleScene.choiceMode, c.wantChoiceMode);
    // The boss still makes its one draw, even when the round then overrides it.
    EXPECT_EQ(kit::RandomDrawLog(), std::vector<std::string>{"U 121"});
    // Entry 4's row is rewritten to 633 only from round 11 on. Otherwise it keeps id 5, as
    // PlaceEnemyWithEntries set it.
    EXPECT_EQ(e.commands[4].id, c.round > 10 ? 633 : 5);
  }
}

TEST_F(BattleInputTest, ScriptedBossTakesTheFixedCommandWhenItsRoundEntryIsEmpty) {
  Record& e = PlaceEnemyWithEntries(6, 21, 1);
  // Round 2 leads to entry 6, whose row is now 0. The choice is then drawn 100 times before the
  // fixed entry is taken.
  e.commands[6].id = 0;
  battleScene.round = 2;
  SeedRandomUpTo(3);
  kit::SetRandomDrawLogEnabled(true);
  battleScene.ChooseEnemyAction(6);
  EXPECT_EQ(e.status[Record::kCursor], Record::kFixedEntry);
  EXPECT_EQ(kit::RandomDrawLog(), Repeat("U 121", 100));
}

TEST_F(BattleInputTest, PatternTwoOpensWithTheFixedCommand) {
  struct Case {
    int32_t pattern;
    int32_t round;
    int8_t want;
  };
  // Only pattern 2 in round 1 takes the fixed entry 11. The other cases follow the queued draw of
  // 0 to entry 10.
  const Case cases[] = {{2, 1, 11}, {2, 2, 10}, {0, 1, 10}, {3, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pattern) + " round " + std::to_string(c.round));
    Fresh();
    Record& e = PlaceEnemyWithEntries(8, 30, c.pattern);
    battleScene.round = c.round;
    kit::SetRandomDrawLogEnabled(true);
    Queue({0});
    battleScene.ChooseEnemyAction(8);
    EXPECT_EQ(e.status[Record::kCursor], c.want);
    // Unlike the boss pattern, choiceMode is left at 0 here.
    EXPECT_EQ(battleScene.choiceMode, 0);
    EXPECT_EQ(kit::RandomDrawLog(), std::vector<std::string>{"U 121"});
  }
}

// ---- a confused combatant's choice ----

TEST_F(BattleInputTest, ConfusedChoiceDrawsUntilAUsableEntry) {
  struct Case {
    const char* name;
    std::vector<int> queued;
    int8_t want;
    size_t draws;
  };
  // Entries: 0 count 0, 1 row 0, 2 category 313, 3 too dear, 4 category 250, 5 category 4,
  // 6 category 315, 7 category 1, 8 usable by PP, 9 count 2, 10 category 300 count 0,
  // 11 the fixed command.
  const Case cases[] = {
      {"first draw usable", {8}, 8, 1},
      {"draws past every unusable one", {0, 1, 2, 3, 4, 5, 6, 7, 9}, 9, 9},
      {"count 0 even at category 300", {10, 11}, 11, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Record& p = Place(2);
    p.values[Record::kPp] = 5;
    const struct {
      int16_t id, count;
      int32_t category, ppCost;
    } entries[] = {{41, 0, 20, 0},   {0, 3, 20, 0},   {43, 3, 313, 0},  {44, -64, 300, 6},
                   {45, 3, 250, 0},  {46, 3, 4, 0},   {47, 3, 315, 0},  {48, 3, 1, 0},
                   {49, -64, 300, 5}, {50, 2, 20, 0}, {51, 0, 300, 0}};
    for (int k = 0; k < 11; ++k) {
      p.commands[k] = {entries[k].id, entries[k].count};
      // Entry 1's row is 0, so no table row is written for it.
      if (entries[k].id > 0)
        SetItem(entries[k].id, {{ItemRecord::kCategory, entries[k].category},
                                {ItemRecord::kPpCost, entries[k].ppCost}});
    }
    kit::SetRandomDrawLogEnabled(true);
    Queue(c.queued);
    battleScene.ChooseConfusedAction(2);
    EXPECT_EQ(p.status[Record::kCursor], c.want);
    // Every draw is "U 11", over entries 0-11, so the fixed command can be drawn like any other
    // entry.
    EXPECT_EQ(kit::RandomDrawLog(), Repeat("U 11", static_cast<int>(c.draws)));
  }
}

TEST_F(BattleInputTest, ConfusedWithNothingUsableTakesTheFixedCommandAfterAHundredDraws) {
  Record& p = Place(1);
  // Entries 0-10 and the fixed entry all have count 0. The 100 draws find nothing, and the fixed
  // entry is taken all the same.
  for (int k = 0; k < 11; ++k) p.commands[k] = {static_cast<int16_t>(60 + k), 0};
  p.commands[Record::kFixedEntry].count = 0;
  SeedRandomUpTo(21);
  kit::SetRandomDrawLogEnabled(true);
  battleScene.ChooseConfusedAction(1);
  EXPECT_EQ(p.status[Record::kCursor], Record::kFixedEntry);
  EXPECT_EQ(kit::RandomDrawLog(), Repeat("U 11", 100));
}

// ---- through the battle frame ----

TEST_F(BattleInputTest, BattleFrameTakesTheCommandFromTheThirdFrame) {
  // RunFrame steps the whole battle frame here, so the input step runs as part of it and not
  // through InputFrame.
  Record& a = Place(0);
  a.commands[0] = {40, 3};
  SetItem(40, {{ItemRecord::kCategory, 20}, {ItemRecord::kRange, 0}});
  Place(4);
  battleScene.enemyCount = 1;
  battleScene.enemyX[0] = 100;
  battleScene.enemyY[0] = 50;
  battleScene.actor = 0;
  battleScene.state = kBattleCommand;
  // A different earlier state makes the command list count as newly entered. ○ in the first frame
  // is then lost to the cooldown, and ○ in the third frame is taken.
  lastInputState = kBattleNextActor;
  Keys("X\n\nX\n");
  RunFrames(2);
  EXPECT_EQ(battleScene.state, kBattleCommand);
  EXPECT_EQ(Sounds(3) + Sounds(4), 0);
  // The bob is reset before the third frame, so the hands are drawn at the bob's first step.
  ResetHand();
  kit::SetDrawLogEnabled(true);
  kit::ClearDrawLog();
  RunFrame();
  kit::SetDrawLogEnabled(false);
  EXPECT_EQ(battleScene.state, kBattleTarget);
  EXPECT_EQ(Sounds(3), 1);
  // Range 0 with the only enemy at index 0 gives side -1 and target 0 as the default.
  EXPECT_EQ(battleScene.side, -1);
  EXPECT_EQ(battleScene.target, 0);
  // The hands of the target choice follow the input step in the same pass.
  std::vector<std::string> hands;
  for (const std::string& line : kit::DrawLog()) {
    int x = 0, y = 0, handle = 0;
    // sscanf returns 3 only when x, y and the handle were all read, so lines of other calls are
    // skipped.
    if (std::sscanf(line.c_str(), "DrawGraph %d %d %d", &x, &y, &handle) == 3 && handle == kHand)
      hands.push_back(std::to_string(x) + " " + std::to_string(y));
  }
  // Cursor 0 and scroll 0 put the list line at (0 - 0 + 1) * 16 = 16. A still hand is drawn at 16
  // - 2 = 14.
  EXPECT_EQ(hands, (std::vector<std::string>{"142 14", "93 64"}));
}
