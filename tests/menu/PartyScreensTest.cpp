// The main menu, the member choices, the formation and a member's slot screens, driven by
// scripted keys frame by frame; what layouts 0 and 1 draw is read from the draw log with every
// glyph, hand and icon named by its picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MenuDrawLog.h"

namespace {

// Returns the first logged draw at exactly this position with this handle, or nullptr. The draw
// log is read again on every call, so a test can call this after each LoggedFrame and get what
// that frame drew.
const Drawn* Find(int x, int y, int handle) {
  // The vector is static so the returned pointer still points at live storage after the return.
  // The next call overwrites the vector, so a pointer from an earlier call then points into the
  // new log and must not be kept.
  static std::vector<Drawn> all;
  all = DrawnGraphs();
  for (const Drawn& d : all)
    if (d.x == x && d.y == y && d.handle == handle) return &d;
  return nullptr;
}

// Counts the draws of one glyph on row y at any x. The tests use it to measure how many characters
// of a fixed-size name or word were drawn.
int CountGlyph(int y, const char* sjis) {
  const int handle = GlyphOf(sjis);
  int n = 0;
  for (const Drawn& d : DrawnGraphs())
    if (d.y == y && d.handle == handle) ++n;
  return n;
}

// Drives the party screens through the shared menu fixture. Every test starts with Start, which
// gives a fresh game on the wanted state and layout.
class PartyScreensTest : public MenuDrawTest {
 protected:
  void TearDown() override {
    // The hold counter is put back to 999 even when a test stops in the middle of a square hold,
    // so the next test starts with no hold running. The hold tests expect this same value once a
    // hold has ended.
    UnequipHoldCount = 999;
    MenuDrawTest::TearDown();
  }

  // A new game on the given screen with every slot emptied and the ID-card icons named.
  void Start(int state, int layout) {
    Fresh(state, layout);
    UnequipHoldCount = 999;
    // Card n gets the handle kIcon + n, so the layout 0 test can tell which card was drawn by
    // subtracting kIcon from the handle.
    for (int n = 0; n < MenuSystem::kIdCards; ++n) menuSystem.idCardImages[n] = kIcon + n;
    NothingHeld();
  }
  // Writes item row id with only its category, field use and PP cost set, and no description. The
  // slot, use and tint tests choose between cases through these three fields.
  static void Item(int id, int category, const char* name, int fieldUse = 0, int ppCost = 0) {
    ItemRow(id, name, nullptr,
            {{ItemRecord::kCategory, category},
             {ItemRecord::kFieldUse, fieldUse},
             {ItemRecord::kPpCost, ppCost}});
  }
};

// ---- state 0 ----

TEST_F(PartyScreensTest, TheMainMenuCursorWrapsOverItsEightEntries) {
  struct Case {
    const char* key;
    int16_t from, expected;
  };
  // With eight entries, 7 goes down to 0 and 0 goes up to 7. Down and up pressed in the same frame
  // cancel each other, so 4 stays on 4.
  const Case cases[] = {{"down", 7, 0}, {"up", 0, 7}, {"down", 2, 3}, {"up", 5, 4}, {"down up", 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
    Start(0, 0);
    menuSystem.mainCursor = c.from;
    Keys(c.key);
    RunFrame();
    EXPECT_EQ(menuSystem.mainCursor, c.expected);
    EXPECT_EQ(menuSystem.state, 0);
    // Moving the main cursor plays no sound at all.
    EXPECT_TRUE(sounds_.empty());
  }
}

TEST_F(PartyScreensTest, EachMainMenuEntryOpensItsScreen) {
  struct Case {
    int16_t entry;
    int state, layout;
  };
  // Each row is entry, state, layout. Entries 0, 2 and 3 open the member choices of states 1, 4
  // and 7 in layout 0, entry 1 opens the item list in layout 2, and entry 7 opens state 18 in
  // layout 6.
  const Case cases[] = {{0, 1, 0}, {1, 3, 2},  {2, 4, 0}, {3, 7, 0},
                        {4, 10, 4}, {5, 11, 0}, {6, 17, 5}, {7, 18, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry);
    Start(0, 0);
    menuSystem.mainCursor = c.entry;
    // itemMode is set to 1 first, so the check below shows that only entry 1 resets it to 0 and
    // the other entries leave it alone.
    menuSystem.itemMode = 1;
    Keys("x");
    RunFrame();
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(menuSystem.itemMode, c.entry == 1 ? 0 : 1) << "the item list opens in mode 0";
    EXPECT_EQ(menuSystem.mainCursor, c.entry);
    // Each opening plays sound 3 once, the same sound the member choice test counts as a confirm.
    EXPECT_EQ(Sounds(3), 1);
    EXPECT_EQ(SceneId, kSceneMenu);
  }
}

TEST_F(PartyScreensTest, CrossInTheMainMenuReturnsToTheField) {
  Start(0, 0);
  menuSystem.mainCursor = 4;
  Keys("c");
  RunFrame();
  EXPECT_EQ(SceneId, kSceneField);
  // × plays sound 1 once (the back sound) and no confirm.
  EXPECT_EQ(Sounds(1), 1);
  EXPECT_EQ(Sounds(3), 0);
  EXPECT_EQ(menuSystem.state, 0) << "the next opening finds the main menu where it was";
  EXPECT_EQ(menuSystem.mainCursor, 4);
}

TEST_F(PartyScreensTest, TheLastEntryLoadsOnlyWhileRIsHeldAtThePress) {
  struct Case {
    const char* what;
    const char* keys;  // two frames: the second presses ○
    const char* firstShown;
    const char* secondShown;
    int state;
  };
  // On the first frame R alone switches the label of the last row, at y 10 + 16 * 7 = 122. On the
  // second frame ○ opens state 20 only if R is still down. If R was let go, the label is back to
  // セーブ and ○ opens state 18, the same as with no R.
  const Case cases[] = {
      {"R held through the press", "w\nw x", "ロード", "ロード", 20},
      {"R let go at the press", "w\nx", "ロード", "セーブ", 18},
      {"no R", "\nx", "セーブ", "セーブ", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(0, 0);
    menuSystem.mainCursor = 7;
    Keys(c.keys);
    LoggedFrame();
    EXPECT_TRUE(DrawnText(226, 10 + 16 * 7, c.firstShown));
    EXPECT_TRUE(DrawnText(226, 10, "のうりょく"));
    LoggedFrame();
    EXPECT_TRUE(DrawnText(226, 10 + 16 * 7, c.secondShown));
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, 6);
    EXPECT_FALSE(inputState.IsRepeated(MenuSystem::kCircle)) << "the repeat was cancelled";
  }
}

// ---- states 1, 4, 7 ----

TEST_F(PartyScreensTest, MemberChoiceMovesOverAbsentMembersAndShakesOnThem) {
  struct Case {
    int state;
    int16_t from;
    const char* keys;
    int frames;
    int16_t cursor;
    int endState, endLayout, confirms, refusals, backs;
  };
  // Only member 0 is present. Down and up move onto absent members and wrap over the four, so 0
  // goes up to 3 and 3 goes down to 0. ○ on an absent member plays sound 4 and stays. ○ on member
  // 0 goes on to the next state in layout 1. × in state 7 goes back to the main menu.
  const Case cases[] = {
      {1, 0, "down", 1, 1, 1, 0, 0, 0, 0},
      {4, 0, "up", 1, 3, 4, 0, 0, 0, 0},
      {7, 3, "down", 1, 0, 7, 0, 0, 0, 0},
      {1, 0, "down\n\nx", 3, 1, 1, 0, 0, 1, 0},
      {4, 2, "x", 1, 2, 4, 0, 0, 1, 0},
      {7, 3, "x", 1, 3, 7, 0, 0, 1, 0},
      {1, 0, "x", 1, 0, 2, 1, 1, 0, 0},
      {4, 0, "x", 1, 0, 5, 1, 1, 0, 0},
      {7, 0, "x", 1, 0, 8, 1, 1, 0, 0},
      {7, 1, "c", 1, 1, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " from " << c.from << " keys "
                                    << c.keys);
    Start(c.state, 0);
    // Present appears to mark only the listed members as present. The cases then show that the
    // cursor still rests on absent members.
    Present({0});
    menuSystem.memberCursor = c.from;
    Keys(c.keys);
    // The frame count matches the lines of the key script. In "down\n\nx" the empty middle line is
    // a frame with no key down, so the ○ after it is a new press.
    RunFrames(c.frames);
    EXPECT_EQ(menuSystem.memberCursor, c.cursor);
    EXPECT_EQ(menuSystem.state, c.endState);
    EXPECT_EQ(menuSystem.layout, c.endLayout);
    EXPECT_EQ(Sounds(3), c.confirms);
    EXPECT_EQ(Sounds(4), c.refusals);
    EXPECT_EQ(Sounds(1), c.backs);
  }
}

// ---- state 11 ----

TEST_F(PartyScreensTest, TheFormationExchangesMembersZeroAndThreeWithTheirSlotCursors) {
  Start(11, 0);
  Present({0, 3});
  gameData.members[0].ints[PartyMember::kHp] = 11;
  gameData.members[3].ints[PartyMember::kHp] = 44;
  menuSystem.slotCursor[0] = 2;
  menuSystem.slotCursor[3] = 7;
  menuSystem.slotCursor[1] = 5;
  // ○ picks member 0, up wraps the cursor from 0 to 3, and the second ○ exchanges the two members.
  // The empty lines separate the presses.
  Keys("x\n\nup\n\nx");
  RunFrame();
  EXPECT_EQ(menuSystem.picked, 0);
  EXPECT_TRUE(LineIs(menuSystem.helpLine, "いれかえる＿いちを＿えらんでください"));
  LoggedFrame();
  // The picked member's hand is drawn 16 to the left of x 56, on member 0's row at y 44. It is
  // drawn with blend mode 1 while the live cursor has moved on.
  const Drawn* pickedHand = Find(56 - 16, 44, kHand);
  ASSERT_NE(pickedHand, nullptr) << "the picked hand stands at x 56, faded";
  EXPECT_EQ(pickedHand->blend, 1);
  RunFrames(3);
  EXPECT_EQ(menuSystem.memberCursor, 3);
  EXPECT_EQ(menuSystem.picked, -1);
  EXPECT_EQ(gameData.members[0].ints[PartyMember::kHp], 44);
  EXPECT_EQ(gameData.members[3].ints[PartyMember::kHp], 11);
  // The exchange carries each member's slot cursor with it. Member 0 now has 7, member 3 has 2,
  // and member 1's 5 is untouched.
  EXPECT_EQ(menuSystem.slotCursor[0], 7);
  EXPECT_EQ(menuSystem.slotCursor[3], 2);
  EXPECT_EQ(menuSystem.slotCursor[1], 5);
  // One confirm for the pick and one for the exchange.
  EXPECT_EQ(Sounds(3), 2);
  EXPECT_TRUE(LineIs(menuSystem.helpLine, "ならびかたの＿じゅんじょを＿へんこうします"));
  EXPECT_TRUE(LineIs(menuSystem.titleLine, "たいれつ"));

  // × with a member picked clears the pick on the way back.
  Start(11, 0);
  menuSystem.memberCursor = 1;
  Keys("x\n\nc");
  RunFrames(3);
  EXPECT_EQ(menuSystem.state, 0);
  EXPECT_EQ(menuSystem.picked, -1);
  // A single back sound means one × both cleared the pick and left the formation.
  EXPECT_EQ(Sounds(1), 1);
}

// ---- states 2, 5, 8: members and slots ----

TEST_F(PartyScreensTest, RightLeftRAndLStepToPresentMembersOnlyWithNothingPicked) {
  struct Case {
    std::vector<int> present;
    int state;
    int16_t from;
    int32_t picked;
    const char* keys;
    int frames;
    int16_t expected;
  };
  // Present members are 0 and 2. Right from 0 skips the absent 1 and lands on 2. A second right
  // wraps back to 0, left from 0 wraps to 2, and R and L step in the same way as right and left.
  // With only member 0 present every step stays on 0. With a pick standing (3), right and R do not
  // move the cursor.
  const Case cases[] = {
      {{0, 2}, 5, 0, -1, "right", 1, 2},
      {{0, 2}, 5, 0, -1, "right\n\nright", 3, 0},
      {{0, 2}, 8, 0, -1, "w", 1, 2},
      {{0, 2}, 2, 0, -1, "left", 1, 2},
      {{0, 2}, 5, 2, -1, "q", 1, 0},
      {{0}, 5, 0, -1, "right", 1, 0},
      {{0}, 5, 0, -1, "left", 1, 0},
      {{0}, 8, 0, -1, "w", 1, 0},
      {{0}, 2, 0, -1, "q", 1, 0},
      // The four keys are looked at one by one: right and R together make two steps.
      {{0, 1, 2}, 5, 0, -1, "right w", 1, 2},
      {{0, 1, 2}, 5, 0, -1, "right q", 1, 0},
      {{0, 2}, 2, 0, 3, "right", 1, 0},
      {{0, 2}, 2, 0, 3, "w", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " from " << c.from << " keys "
                                    << c.keys << " picked " << c.picked);
    Start(c.state, 1);
    // All members are cleared first, so only the case's list is present.
    Present({});
    for (int k : c.present) gameData.members[k].ints[PartyMember::kPresent] = 1;
    menuSystem.memberCursor = c.from;
    menuSystem.picked = c.picked;
    Keys(c.keys);
    RunFrames(c.frames);
    EXPECT_EQ(menuSystem.memberCursor, c.expected);
    // Stepping between members never changes the screen.
    EXPECT_EQ(menuSystem.state, c.state);
  }
}

TEST_F(PartyScreensTest, TheSlotCursorWrapsOverElevenSlotsPerMember) {
  struct Case {
    const char* key;
    int16_t from, expected;
  };
  // Slots run from 0 to 10 and wrap at both ends. Only the current member's slot cursor moves.
  const Case cases[] = {{"down", 10, 0}, {"up", 0, 10}, {"down", 4, 5}, {"up", 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
    Start(5, 1);
    Present({0, 1});
    menuSystem.memberCursor = 1;
    menuSystem.slotCursor[1] = c.from;
    menuSystem.slotCursor[0] = 6;
    Keys(c.key);
    LoggedFrame();
    EXPECT_EQ(menuSystem.slotCursor[1], c.expected);
    // Member 0's slot cursor is left as it was while member 1's moves.
    EXPECT_EQ(menuSystem.slotCursor[0], 6);
    bool handOnSlot = false;
    for (const Drawn& d : DrawnGraphs())
      if (d.handle == kHand && d.y == 37 + 16 * c.expected - 2) handOnSlot = true;
    EXPECT_TRUE(handOnSlot);
  }
}

TEST_F(PartyScreensTest, HoldingSquareStillsTheHandFromFrameNineAndUnequipsOnFrameTwentyOne) {
  Start(5, 1);
  Item(121, 100, "ナイフ");
  gameData.equipment[0][3] = {121, 5};
  menuSystem.slotCursor[0] = 3;
  // Square is held for 21 frames. The hand's bob speed is sampled around each frame to see whether
  // it is moving.
  Keys("21 a");
  for (int frame = 1; frame <= 21; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const int32_t speedBefore = handCursor.bobSpeed;
    RunFrame();
    const bool still = handCursor.bobSpeed == speedBefore;
    // bobSpeed stays unchanged only on frames 9 to 20. On frame 21 the item leaves the slot and
    // the hand moves again.
    EXPECT_EQ(still, frame >= 9 && frame <= 20);
    EXPECT_EQ(gameData.equipment[0][3].id, frame < 21 ? 121 : 0);
    EXPECT_EQ(Sounds(5), frame < 21 ? 0 : 1);
  }
  // The removed item goes into the first inventory entry with its stored value 5.
  EXPECT_EQ(gameData.inventory[0].id, 121);
  EXPECT_EQ(gameData.inventory[0].value, 5);
  EXPECT_EQ(Sounds(3), 1) << "the press";
  EXPECT_EQ(UnequipHoldCount, 999);
  EXPECT_EQ(menuSystem.state, 5);
}

TEST_F(PartyScreensTest, TheSquareHoldEndsInAnUnequipATapOrNothing) {
  struct Case {
    const char* what;
    const char* keys;
    int frames;
    int category;
    bool unequipped;
    int removals;
    int state, layout;
    int16_t mainCursor, slot;
  };
  // Only a square still held on the 21st frame unequips. Letting go on frame 20 or 21 counts as a
  // tap and goes on to the ESP screen, state 8, with the main cursor 3. A cursor move while
  // holding ends the hold and moves the slot to 4. × while holding goes back to the member choice,
  // state 4.
  const Case cases[] = {
      {"held 21 frames", "21 a", 21, 100, true, 1, 5, 1, 2, 3},
      {"let go on frame 20", "19 a\n", 20, 100, false, 0, 8, 1, 3, 3},
      {"let go on frame 21", "20 a\n", 21, 100, false, 0, 8, 1, 3, 3},
      {"a tap", "a\n", 2, 100, false, 0, 8, 1, 3, 3},
      {"a cursor move while holding", "5 a\n5 a down\n20 a\n", 31, 100, false, 0, 5, 1, 2, 4},
      {"cross while holding", "5 a\na c\n20 a\n", 27, 100, false, 0, 4, 0, 2, 3},
      // The rule refuses with its notice, which ○ closes; the hold still ends with sound 5.
      {"an own ability refused", "21 a\n\n\nx", 21, 313, false, 1, 5, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(5, 1);
    Item(121, c.category, "ナイフ");
    gameData.equipment[0][3] = {121, 5};
    menuSystem.slotCursor[0] = 3;
    menuSystem.mainCursor = 2;
    Keys(c.keys);
    RunFrames(c.frames);
    // The item ends up in exactly one place: in the slot, or in the first inventory entry.
    EXPECT_EQ(gameData.equipment[0][3].id, c.unequipped ? 0 : 121);
    EXPECT_EQ(gameData.inventory[0].id, c.unequipped ? 121 : 0);
    EXPECT_EQ(Sounds(5), c.removals);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(menuSystem.mainCursor, c.mainCursor);
    EXPECT_EQ(menuSystem.slotCursor[0], c.slot);
    // However the hold ends, the hold counter is back at 999.
    EXPECT_EQ(UnequipHoldCount, 999);
  }
}

TEST_F(PartyScreensTest, TapsOfSquareCycleTheThreeSlotScreensOfTheSameMember) {
  Start(2, 1);
  Present({0, 2});
  menuSystem.memberCursor = 2;
  menuSystem.mainCursor = 0;
  // Three taps of square, each followed by an empty frame, then ×.
  Keys("a\n\na\n\na\n\nc");
  struct Step {
    int state;
    int16_t mainCursor;
  };
  // A tap cycles the abilities, equipment and ESP screens (2, 5 and 8) and back. The main cursor
  // follows as 2, 3 and 0, the same entries that open states 4, 7 and 1 from the main menu, so ×
  // lands on the right member choice.
  const Step steps[] = {{5, 2}, {8, 3}, {2, 0}};
  for (const Step& s : steps) {
    RunFrames(2);
    EXPECT_EQ(menuSystem.state, s.state);
    EXPECT_EQ(menuSystem.layout, 1);
    EXPECT_EQ(menuSystem.mainCursor, s.mainCursor);
    // The member stays the same through the whole cycle.
    EXPECT_EQ(menuSystem.memberCursor, 2);
  }
  RunFrame();
  EXPECT_EQ(menuSystem.state, 1) << "× shows the member choice of abilities";
  EXPECT_EQ(menuSystem.layout, 0);
  EXPECT_EQ(menuSystem.mainCursor, 0);
  // Each tap plays one confirm.
  EXPECT_EQ(Sounds(3), 3);

  // With a slot picked in the abilities screen a tap does nothing.
  Start(2, 1);
  menuSystem.slotCursor[0] = 4;
  // ○ picks slot 4, then square is tapped with the pick standing.
  Keys("x\n\na\n");
  RunFrames(4);
  EXPECT_EQ(menuSystem.state, 2);
  EXPECT_EQ(menuSystem.picked, 4);
  EXPECT_EQ(menuSystem.mainCursor, 0);
}

TEST_F(PartyScreensTest, ASecondCircleOnThePickedSlotUsesItUnlessTheMemberCannot) {
  struct Case {
    const char* what;
    int statusByte;  // -1 none
    int16_t value;
    bool refused, used;
  };
  const Case cases[] = {
      {"paralysed", StatusBytes::kParalysed, 3, true, false},
      {"fainted", StatusBytes::kFainted, 3, true, false},
      {"used up", -1, 0, false, false},
      {"usable", -1, 3, false, true},
      {"paid in PP", -1, EquipSlot::kPaidByPp, false, true},
      {"sick but usable", StatusBytes::kSick, 3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(2, 1);
    Present({0, 2});
    Item(130, 20, "クスリ", 1);
    // The item's field use is 1. Value 0 means no uses are left, and kPaidByPp means the use is
    // paid from PP instead of a count.
    gameData.equipment[2][4] = {130, c.value};
    if (c.statusByte >= 0) gameData.memberStatus[2].bytes[c.statusByte] = 1;
    menuSystem.memberCursor = 2;
    menuSystem.slotCursor[2] = 4;
    // The use fields start at -7, so any field the screen writes shows up, and a refused or empty
    // use can be seen to leave them untouched.
    menuSystem.useMember = menuSystem.useSlot = menuSystem.useItem = -7;
    Keys("x\n\nx");
    RunFrames(3);
    EXPECT_EQ(menuSystem.picked, -1);
    // Paralysis and fainting refuse with sound 4. No uses left ends the pick quietly. Sickness
    // does not stop a use.
    EXPECT_EQ(menuSystem.state, c.used ? 50 : 2) << "a use goes on to the target choice";
    EXPECT_EQ(Sounds(3), 2);
    EXPECT_EQ(Sounds(4), c.refused ? 1 : 0);
    EXPECT_EQ(menuSystem.useMember, c.used ? 2 : -7);
    EXPECT_EQ(menuSystem.useSlot, c.used ? 4 : -7);
    EXPECT_EQ(menuSystem.useItem, c.used ? 130 : -7);
    // A use only records member, slot and item and moves to the target choice. The item stays
    // equipped.
    EXPECT_EQ(gameData.equipment[2][4].id, 130);
  }
}

TEST_F(PartyScreensTest, CircleOnAnotherSlotSwapsAndCrossOnlyClearsThePick) {
  Start(2, 1);
  Item(130, 20, "クスリ");
  Item(131, 100, "ナイフ");
  gameData.equipment[0][1] = {130, 3};
  gameData.equipment[0][3] = {131, 9};
  menuSystem.slotCursor[0] = 1;
  // ○ picks slot 1, two downs move the cursor to slot 3, and ○ there swaps the two slots.
  Keys("x\n\ndown\n\ndown\n\nx");
  RunFrames(7);
  EXPECT_EQ(gameData.equipment[0][1].id, 131);
  EXPECT_EQ(gameData.equipment[0][3].id, 130);
  // The whole entry moves with its item, so slot 3 now holds the value 3 that was in slot 1.
  EXPECT_EQ(gameData.equipment[0][3].value, 3);
  EXPECT_EQ(menuSystem.picked, -1);

  Start(2, 1);
  menuSystem.slotCursor[0] = 6;
  // ○ picks slot 6, the first × only clears the pick, and the second × leaves for the member
  // choice.
  Keys("x\n\nc\n\nc");
  RunFrames(3);
  EXPECT_EQ(menuSystem.state, 2);
  EXPECT_EQ(menuSystem.picked, -1);
  RunFrames(2);
  EXPECT_EQ(menuSystem.state, 1);
  EXPECT_EQ(menuSystem.layout, 0);
  // One back sound for each ×.
  EXPECT_EQ(Sounds(1), 2);

  // In the equipment and ESP screens ○ goes on to the list to equip from.
  for (int state : {5, 8}) {
    SCOPED_TRACE(state);
    Start(state, 1);
    Keys("x");
    RunFrame();
    // State 5 goes on to 6 in layout 2, and state 8 goes on to 9 in layout 3.
    EXPECT_EQ(menuSystem.state, state == 5 ? 6 : 9);
    EXPECT_EQ(menuSystem.layout, state == 5 ? 2 : 3);
    EXPECT_EQ(menuSystem.picked, -1);
  }
}

TEST_F(PartyScreensTest, TrianglePanelStopsTheKeysAndHidesTheSlotHand) {
  Start(2, 1);
  menuSystem.slotCursor[0] = 2;
  // Triangle and ○ are pressed in the same frame. Triangle opens the panel and ○ is ignored.
  Keys("z x");
  LoggedFrame();
  EXPECT_EQ(menuSystem.panelShown, 1);
  EXPECT_EQ(menuSystem.picked, -1) << "○ is not looked at under the panel";
  EXPECT_EQ(Sounds(3), 0);
  // No hand is drawn at all while the panel is up.
  for (const Drawn& d : DrawnGraphs()) EXPECT_NE(d.handle, kHand);
}

// ---- lines ----

TEST_F(PartyScreensTest, EachScreenSetsItsTitleAndHelp) {
  struct Case {
    int state, layout;
    const char* title;
    const char* help;
  };
  // The main menu's help is the area name. The abilities and equipment screens show the
  // description of the item under the slot cursor. The ESP screen's cursor rests on an empty slot,
  // so its help is empty.
  const Case cases[] = {
      {0, 0, "MENU", "TOWN"},
      {1, 0, "のうりょく", "のうりょくを_みたり_つかったり"},
      {4, 0, "そうび", "アイテムを_そうびします"},
      {7, 0, "ESPそうび", "ESPのうりょくを_そうびします"},
      {11, 0, "たいれつ", "ならびかたの＿じゅんじょを＿へんこうします"},
      {2, 1, "のうりょく", "よく＿きく＿くすり"},
      {5, 1, "そうび", "よく＿きく＿くすり"},
      {8, 1, "ESPそうび", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Start(c.state, c.layout);
    // The area name is zeroed first, so the converted text stays terminated whatever stood there
    // before.
    std::memset(fieldMap.areaName, 0, sizeof fieldMap.areaName);
    TextRenderer::ConvertToGlyphCodes("TOWN", fieldMap.areaName, sizeof fieldMap.areaName);
    Item(130, 20, "クスリ");
    TextRenderer::ConvertToGlyphCodes("よく＿きく＿くすり", gameData.items[130].description,
                                      sizeof gameData.items[130].description);
    gameData.equipment[0][5] = {130, 2};
    menuSystem.slotCursor[0] = c.state == 8 ? 6 : 5;
    // Both lines are set to OLD first, so each screen must overwrite the title and the help.
    menuSystem.SetLineText(0, "OLD");
    menuSystem.SetLineText(1, "OLD");
    RunFrame();
    EXPECT_TRUE(LineIs(menuSystem.titleLine, c.title));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, c.help));
  }
}

// ---- layout 0 ----

TEST_F(PartyScreensTest, OwnedIdCardsStandSideBySideAndNoneDimsTheLabel) {
  struct Case {
    int32_t cards;
    std::vector<int> icons;  // in the order drawn, from x 231
    bool dimmed;
  };
  // Bits 0 to 6 stand for the seven cards, and bit 7 has no card. Owned cards are drawn in bit
  // order from x 231, 6 pixels apart. With no card owned the ID label is dimmed.
  const Case cases[] = {
      {(1 << 2) | (1 << 5), {2, 5}, false},
      {0, {}, true},
      {(1 << 0) | (1 << 6), {0, 6}, false},
      {0x7F, {0, 1, 2, 3, 4, 5, 6}, false},
      {1 << 7, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cards " << c.cards);
    Start(0, 0);
    gameData.idCards() = c.cards;
    LoggedFrame();
    std::vector<int> icons;
    int x = 231;
    for (const Drawn& d : DrawnGraphs()) {
      if (d.handle < kIcon || d.handle >= kIcon + 7) continue;
      EXPECT_EQ(d.x, x);
      EXPECT_EQ(d.y, 151);
      x += 6;
      icons.push_back(d.handle - kIcon);
    }
    EXPECT_EQ(icons, c.icons);
    EXPECT_TRUE(DrawnText(208, 150, "ID"));
    // With colour arguments, DrawnText also matches the colour, so this is true only for the
    // dimmed label.
    EXPECT_EQ(DrawnText(208, 150, "ID", 100, 100, 128), c.dimmed);
  }
}

TEST_F(PartyScreensTest, StepsEndInPoOrHoByTheirLastDigitAndEightDigitsHaveNone) {
  struct Case {
    int32_t steps;
    const char* digits;
    const char* suffix;  // nullptr: none
  };
  // Last digits 0, 1, 3 and 6 take ぽ, and the others take ほ. Counts above 9999999 show no suffix,
  // and larger counts stop at 99999999.
  const Case cases[] = {
      {10, "10", "ぽ"},  {11, "11", "ぽ"},  {12, "12", "ほ"}, {13, "13", "ぽ"},
      {14, "14", "ほ"},  {15, "15", "ほ"},  {16, "16", "ぽ"}, {17, "17", "ほ"},
      {18, "18", "ほ"},  {19, "19", "ほ"},  {0, "0", "ぽ"},   {9999999, "9999999", "ほ"},
      {10000000, "10000000", nullptr},     {123456789, "99999999", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Start(0, 0);
    gameData.steps() = c.steps;
    LoggedFrame();
    const int width = c.suffix ? 7 : 8;
    // The digits are right-aligned in 7 columns, or 8 without a suffix. Example: "10" starts at
    // 208 + 8 * 5 = 248, and "99999999" starts at 208.
    const int x = 208 + 8 * (width - static_cast<int>(std::strlen(c.digits)));
    EXPECT_TRUE(DrawnText(x, 190, c.digits, 100, 100, 128));
    if (c.suffix) {
      EXPECT_TRUE(DrawnText(265, 190, c.suffix, 100, 100, 128));
      // A second draw at (267, 182) appears only for ぽ.
      EXPECT_EQ(AnyDrawAt(267, 182), std::strcmp(c.suffix, "ぽ") == 0) << "the mark of ぽ";
    } else {
      EXPECT_FALSE(AnyDrawAt(265, 190));
      EXPECT_FALSE(AnyDrawAt(267, 182));
    }
  }
}

TEST_F(PartyScreensTest, CashAndPlayTimeStandInTheirPlaces) {
  struct Case {
    int32_t seconds;
    int hoursX;
    const char* hours;
    const char* minutes;
  };
  // Play time is shown as hours and minutes, and seconds are dropped. 3900 s shows 1:05, and 59 s
  // shows 0:00. One-digit hours start at 240, two-digit hours at 232.
  const Case cases[] = {{3900, 240, "1", "05"}, {12 * 3600 + 34 * 60 + 59, 232, "12", "34"},
                        {59, 240, "0", "00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Start(0, 0);
    playTimeClock.baseSeconds = c.seconds;
    playTimeClock.elapsedSeconds = 0;
    gameData.cash() = 4321;
    LoggedFrame();
    EXPECT_TRUE(DrawnText(c.hoursX, 200, c.hours, 100, 100, 128));
    EXPECT_TRUE(DrawnText(248, 200, ":", 100, 100, 128));
    EXPECT_TRUE(DrawnText(256, 200, c.minutes, 100, 100, 128));
    // Cash has no dimming, followed by an R mark at x 265.
    EXPECT_TRUE(DrawnText(232, 166, "4321"));
    EXPECT_TRUE(DrawnText(265, 166, "R"));
    const auto graphs = DrawnGraphs();
    const Drawn* hand = nullptr;
    for (const Drawn& d : graphs)
      if (d.handle == kHand) hand = &d;
    ASSERT_NE(hand, nullptr);
    // The hand is drawn with full white modulation after the dimmed lines, so the colour changed
    // for those lines does not reach it.
    EXPECT_EQ(hand->r + hand->g + hand->b, 3 * 255) << "the modulation was put back";
  }
}

TEST_F(PartyScreensTest, OneDigitCurrentValuesStandEightFurtherRight) {
  struct Case {
    int layout;
    int32_t hp, pp;
    int hpX, hpY, ppX, ppY, maxHpX, maxHpY, maxPpX, maxPpY;
  };
  // A current value below 10 moves 8 pixels right. In layout 0, HP 7 is at 100 against 92 for 10,
  // and PP 9 is at 158 against 150 for 43. A negative HP of -3 is drawn as "0" in the one-digit
  // place.
  const Case cases[] = {
      {0, 7, 43, 100, 38, 150, 38, 108, 46, 166, 46},
      {0, 10, 9, 92, 38, 158, 38, 108, 46, 166, 46},
      {0, -3, 0, 100, 38, 158, 38, 108, 46, 166, 46},
      {1, 7, 43, 72, 86, 64, 118, 80, 94, 80, 126},
      {1, 10, 9, 64, 86, 72, 118, 80, 94, 80, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " HP " << c.hp);
    Start(c.layout == 0 ? 0 : 5, c.layout);
    int32_t* v = gameData.members[0].ints;
    v[PartyMember::kHp] = c.hp;
    v[PartyMember::kMaxHp] = 120;
    v[PartyMember::kPp] = c.pp;
    v[PartyMember::kMaxPp] = 50;
    LoggedFrame();
    EXPECT_TRUE(DrawnText(c.hpX, c.hpY, c.hp < 0 ? "0" : std::to_string(c.hp).c_str()));
    EXPECT_TRUE(DrawnText(c.ppX, c.ppY, std::to_string(c.pp).c_str()));
    // The maximum is drawn with its slash, one glyph to the left of the column given in the case.
    EXPECT_TRUE(DrawnText(c.maxHpX - 8, c.maxHpY, "/120"));
    EXPECT_TRUE(DrawnText(c.maxPpX - 8, c.maxPpY, "/50"));
  }
}

TEST_F(PartyScreensTest, MembersShowNameMarksAndSpriteWithShadow) {
  Start(0, 0);
  Present({0, 2});
  std::strcpy(gameData.memberNames[0], "AB");
  std::strcpy(gameData.memberNames[2], "CD");
  gameData.members[2].ints[PartyMember::kCharacter] = 0;
  gameData.members[0].ints[PartyMember::kCharacter] = 2;
  gameData.memberStatus[2].bytes[StatusBytes::kParalysed] = 1;
  LoggedFrame();
  EXPECT_TRUE(DrawnText(56, 28, "CD"));
  // Names come from the member's character index, not from the row. Member 0 (character 2) shows
  // "CD" on row y 28, and member 2 (character 0) shows "AB" 96 lower, with its paralysis mark at x
  // 104.
  EXPECT_TRUE(DrawnText(56, 124, "AB"));
  EXPECT_TRUE(DrawnText(104, 124, "マヒ"));
  EXPECT_FALSE(AnyDrawAt(56, 76)) << "member 1 is absent";
  // Each present member's sprite is drawn at x 60 with a second draw 2 pixels down and right, on
  // rows 48 apart.
  EXPECT_TRUE(AnyDrawAt(60, 38));
  EXPECT_TRUE(AnyDrawAt(62, 40));
  EXPECT_TRUE(AnyDrawAt(60, 134));
  EXPECT_TRUE(AnyDrawAt(62, 136));
}

// ---- layout 1 ----

TEST_F(PartyScreensTest, TheSlotWindowShowsNamesTintsAndTheValueColumn) {
  struct Case {
    int state;
    bool tinted;
  };
  // The field-use tints are shown only in the abilities screen, state 2.
  for (const Case& c : {Case{2, true}, Case{5, false}, Case{8, false}}) {
    SCOPED_TRACE(c.state);
    Start(c.state, 1);
    UsesLeftTint[0] = 10;
    UsesLeftTint[1] = 20;
    UsesLeftTint[2] = 30;
    Item(130, 20, "A");
    Item(131, 100, "B", 3);
    Item(132, 320, "C", 15, 10);
    Item(133, 320, "D", 0, 0);
    Item(134, 100, "E");
    gameData.members[0].ints[PartyMember::kPp] = 43;
    gameData.equipment[0][0] = {130, 5};
    gameData.equipment[0][1] = {131, EquipSlot::kUnlimited};
    gameData.equipment[0][2] = {132, EquipSlot::kPaidByPp};
    gameData.equipment[0][3] = {133, EquipSlot::kPaidByPp};
    gameData.equipment[0][5] = {134, 12};
    LoggedFrame();
    EXPECT_TRUE(DrawnText(161, 37, "A"));
    EXPECT_TRUE(DrawnText(249, 37, "5"));
    // In state 2, the item with field use 3 is drawn green (0, 255, 0) and the PP ability with
    // field use 15 is drawn (255, 32, 255). The other screens draw both white.
    const int green[3] = {c.tinted ? 0 : 255, 255, c.tinted ? 0 : 255};
    EXPECT_TRUE(DrawnText(161, 53, "B", green[0], green[1], green[2]));
    EXPECT_TRUE(DrawnText(249, 53, "-", green[0], green[1], green[2]));
    EXPECT_TRUE(DrawnText(161, 69, "C", 255, c.tinted ? 32 : 255, 255));
    // An entry paid by PP shows how many uses the PP buys: 43 / 10 gives 4, drawn in the
    // UsesLeftTint colour. An unlimited entry shows "-".
    EXPECT_TRUE(DrawnText(249, 69, "4", 10, 20, 30)) << "43 PP at 10 a use";
    EXPECT_TRUE(DrawnText(161, 85, "D"));
    EXPECT_FALSE(AnyDrawAt(249, 85)) << "an ability that costs no PP shows no uses";
    EXPECT_FALSE(AnyDrawAt(161, 101)) << "slot 4 is empty";
    // The two-digit value is right-aligned, starting 8 left of the one-digit column at 249.
    EXPECT_TRUE(DrawnText(241, 117, "12"));
  }
}

TEST_F(PartyScreensTest, TheMemberDetailShowsNameWordLevelStatsAndMarksInTheAbilitiesScreen) {
  for (int state : {2, 5}) {
    SCOPED_TRACE(state);
    Start(state, 1);
    Present({0, 3});
    menuSystem.memberCursor = 3;
    int32_t* v = gameData.members[3].ints;
    v[PartyMember::kCharacter] = 1;
    v[PartyMember::kEspLevel] = 12;
    v[PartyMember::kAttack] = 31;
    v[PartyMember::kSpirit] = 5;
    std::strcpy(gameData.memberNames[1], "NAME");
    std::strcpy(gameData.abilityWords[1], "WORD");
    std::strcpy(gameData.statWords[0], "ATK");
    gameData.memberStatus[3].bytes[StatusBytes::kBlind] = 1;
    LoggedFrame();
    // The name and word come from the tables at the member's character index, 1, not its row, 3.
    EXPECT_TRUE(DrawnText(74, 30, "NAME"));
    EXPECT_TRUE(DrawnText(74, 46, "WORD"));
    EXPECT_TRUE(DrawnText(110, 46, "12"));
    // Stat labels are drawn in cyan. The attack row uses statWords[0], and its value 31 stands at
    // x 106.
    EXPECT_TRUE(DrawnText(58, 78, "HP", 0, 255, 255));
    EXPECT_TRUE(DrawnText(58, 146, "ATK", 0, 255, 255));
    EXPECT_TRUE(DrawnText(106, 146, "31"));
    EXPECT_TRUE(DrawnText(114, 194, "5"));
    // The status mark is shown only in the abilities screen.
    EXPECT_EQ(DrawnText(109, 12, "くらやみ"), state == 2);
    EXPECT_TRUE(AnyDrawAt(52, 32));
    EXPECT_TRUE(AnyDrawAt(54, 34));
  }
}

// ---- data from outside ----

TEST_F(PartyScreensTest, ACharacterIndexOutsideTheFourDrawsNoNameOrWord) {
  struct Case {
    int32_t character;
    bool drawn;
  };
  // Only character indices 0 to 3 select a name and a word. Any other index draws neither, but the
  // rest of the member's row is still drawn.
  for (const Case& c : {Case{-1, false}, Case{4, false}, Case{1000, false}, Case{3, true}}) {
    SCOPED_TRACE(c.character);
    for (int layout : {0, 1}) {
      Start(layout == 0 ? 0 : 2, layout);
      for (int k = 0; k < 4; ++k) {
        std::strcpy(gameData.memberNames[k], "NM");
        std::strcpy(gameData.abilityWords[k], "WD");
      }
      gameData.members[0].ints[PartyMember::kCharacter] = c.character;
      LoggedFrame();
      if (layout == 0) {
        EXPECT_EQ(AnyDrawAt(56, 28), c.drawn);
        if (c.drawn) {
          EXPECT_TRUE(DrawnText(56, 28, "NM"));
        }
        EXPECT_TRUE(AnyDrawAt(60, 38)) << "the rest of the row stays";
      } else {
        EXPECT_EQ(AnyDrawAt(74, 30), c.drawn);
        EXPECT_EQ(AnyDrawAt(74, 46), c.drawn);
        if (c.drawn) {
          EXPECT_TRUE(DrawnText(74, 30, "NM") && DrawnText(74, 46, "WD"));
        }
      }
    }
  }
}

TEST_F(PartyScreensTest, NamesAndWordsEndAtTheirFieldsWithoutAnEndMark) {
  Start(0, 0);
  // Member 0's name fills its whole field with no terminating zero.
  std::memset(gameData.memberNames[0], 'A', GameData::kNameBytes);
  std::strcpy(gameData.memberNames[1], "B");
  LoggedFrame();
  EXPECT_EQ(CountGlyph(28, "A"), GameData::kNameBytes);
  // Drawing stops at kNameBytes, so the next name, "B", never appears on this row.
  EXPECT_EQ(CountGlyph(28, "B"), 0);

  Start(2, 1);
  std::memset(gameData.abilityWords[0], 'W', GameData::kWordBytes);
  std::strcpy(gameData.abilityWords[1], "X");
  std::memset(gameData.statWords[0], 'S', GameData::kWordBytes);
  std::strcpy(gameData.statWords[1], "T");
  LoggedFrame();
  EXPECT_EQ(CountGlyph(46, "W"), GameData::kWordBytes);
  EXPECT_EQ(CountGlyph(46, "X"), 0);
  EXPECT_EQ(CountGlyph(146, "S"), GameData::kWordBytes);
  EXPECT_EQ(CountGlyph(146, "T"), 0);
}

TEST_F(PartyScreensTest, ASpriteIdOutsideTheSixtyFourCharactersDrawsNoSprite) {
  struct Case {
    int32_t sprite;
    bool drawn;
  };
  // Sprite ids 0 to 63 draw a sprite and its second draw. Any other id draws neither, in both
  // layouts.
  for (const Case& c : {Case{-1, false}, Case{64, false}, Case{99999, false}, Case{0, true},
                        Case{63, true}}) {
    SCOPED_TRACE(c.sprite);
    Start(0, 0);
    gameData.members[0].ints[PartyMember::kSprite] = c.sprite;
    LoggedFrame();
    EXPECT_EQ(AnyDrawAt(60, 38), c.drawn);
    EXPECT_EQ(AnyDrawAt(62, 40), c.drawn);
    Start(5, 1);
    gameData.members[0].ints[PartyMember::kSprite] = c.sprite;
    LoggedFrame();
    EXPECT_EQ(AnyDrawAt(52, 32), c.drawn);
    EXPECT_EQ(AnyDrawAt(54, 34), c.drawn);
  }
}

TEST_F(PartyScreensTest, CursorsFromOutsideIndexOnlyTheirOwnArrays) {
  struct Case {
    int state;
    int16_t member, slot;
    const char* keys;
  };
  const Case cases[] = {
      {2, 4, 3, "down\n\nx\n\nx\n\na\n"},
      {5, -1, 3, "up\n\nright\n\na\n"},
      {8, 200, 40, "down\n\nq\n\nc"},
      {2, 7, -5, "20 a"},
      {11, 9, 0, "x\n\ndown\n\nx"},
      {1, -3, 0, "down\n\nx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " member " << c.member);
    Start(c.state, c.state == 2 || c.state == 5 || c.state == 8 ? 1 : 0);
    Present({0, 1, 2, 3});
    for (int16_t& s : menuSystem.slotCursor) s = c.slot;
    menuSystem.memberCursor = c.member;
    // itemCursor is set to a known value. If an out-of-range slot index wrote past the slot
    // cursors, this value would change.
    menuSystem.itemCursor = 17;  // the field after the slot cursors
    Keys(c.keys);
    for (int frame = 0; frame < 21; ++frame) {
      RunFrame();
      // The member cursor is brought inside 0 to 3 within the first frame and stays there.
      EXPECT_GE(menuSystem.memberCursor, 0);
      EXPECT_LE(menuSystem.memberCursor, 3);
    }
    EXPECT_EQ(menuSystem.itemCursor, 17);
    for (int16_t s : menuSystem.slotCursor)
      EXPECT_TRUE(s == c.slot || (s >= 0 && s <= 10)) << s;
  }
}

TEST_F(PartyScreensTest, APartyWithNoPresentMemberIsWalkedWithoutLeavingTheFour) {
  for (int state : {0, 1, 2, 5, 8, 11}) {
    SCOPED_TRACE(state);
    Start(state, state == 2 || state == 5 || state == 8 ? 1 : 0);
    Present({});
    // Every stepping, picking, tapping and back key is tried, one frame each, with no member
    // present.
    Keys("right\nw\nleft\nq\nx\n\nx\ndown\n\nx\nup\na\n\nc\n\nx");
    // The draw log is switched on by hand, and cleared before each RunFrame, so AnyDrawAt sees
    // only the frame just run.
    kit::SetDrawLogEnabled(true);
    for (int frame = 0; frame < 16; ++frame) {
      kit::ClearDrawLog();
      RunFrame();
      EXPECT_GE(menuSystem.memberCursor, 0);
      EXPECT_LE(menuSystem.memberCursor, 3);
      if (menuSystem.layout == 0) {
        // Sprites stand at x 60 on rows 48 apart. With nobody present, no row may hold one.
        for (int k = 0; k < 4; ++k) EXPECT_FALSE(AnyDrawAt(60, 38 + 48 * k)) << "no member sprite";
      }
    }
    kit::SetDrawLogEnabled(false);
    // The walk must end with the menu still open.
    EXPECT_EQ(SceneId, kSceneMenu);
  }
}

}  // namespace
