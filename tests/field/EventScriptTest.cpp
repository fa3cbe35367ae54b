// The event interpreter: finding an event in the script text, the copy into line slots, the
// command-line reader, and the interpreter's frames on a bare field with scripted ○ presses.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "EventScriptFixture.h"
#include "field/ScriptText.h"

namespace {

enum Direction : int16_t { kDown = 0, kUp = 1, kRight = 2, kLeft = 3 };

const std::string kEnd = kScriptEndLine;

// FindSubstring gives the index of the first match that starts at or after start. A start below
// zero counts as zero, so the -5 and INT32_MIN cases both find "c" at 2. A start at or past the
// text's length gives -1, and so does an empty pattern or an empty text. The search is plain text:
// in "a*12\n*1" the pattern "*1" matches inside "*12" at index 1, before the real label at 5.
TEST(FindSubstringTest, FindsTheFirstOccurrenceAtOrAfterStart) {
  struct Case {
    const char* text;
    const char* pattern;
    int32_t start;
    int32_t expected;
  };
  // In {"abcabc", "bc", 2} the match at 1 lies before start, so the next one, at 4, is returned. A
  // pattern longer than the text gives -1.
  const Case cases[] = {
      {"abc", "c", -5, 2},   {"abc", "c", 0, 2},     {"abc", "c", 2, 2},   {"abc", "c", 3, -1},
      {"abc", "c", 4, -1},   {"abc", "", 0, -1},     {"", "a", 0, -1},     {"", "", 0, -1},
      {"abcabc", "bc", 2, 4}, {"abc", "abcd", 0, -1}, {"a*12\n*1", "*1", 0, 1},
      {"abc", "c", INT32_MIN, 2}, {"abc", "a", INT32_MAX, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" \"" << c.pattern << "\" from " << c.start);
    EXPECT_EQ(FindSubstring(c.text, c.pattern, c.start), c.expected);
  }
}

// The returned count is how many numbers were read after the "@", and at most sixteen are taken:
// the seventeenth value in the long line is ignored. Reading stops at the first gap, at any
// separator other than a comma, or when the line has no "@". Values outside int32 saturate:
// 99999999999 becomes INT32_MAX, and so does a 38-digit number. Leading zeros are read as a plain
// 42.
TEST(ParseCommandLineTest, ReadsUpToSixteenNumbersAndLeavesTheRestZero) {
  struct Case {
    const char* line;
    int count;
    std::vector<int32_t> args;  // the first values; the rest must be 0
  };
  const Case cases[] = {
      {"@11", 1, {11}},
      {"@48,30", 2, {48, 30}},
      {"@24,-5,1", 3, {24, -5, 1}},
      {"@20, 33,+4", 3, {20, 33, 4}},  // "%d" skips white space and takes a sign
      {"@1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", 16,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"@82,1,,3", 2, {82, 1}},            // a gap stops the reading
      {"@82 1", 1, {82}},                  // so does another separator
      {"@", 0, {}},
      {"@x", 0, {}},
      {"@-", 0, {}},
      {"message", 0, {}},
      {"@99999999999,-99999999999,2147483647,-2147483648,2147483648", 5,
       {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}},
      {"@1,000000000000000000000000000042", 2, {1, 42}},
      {"@1,99999999999999999999999999999999999999", 2, {1, INT32_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each argument is set to 1234 before the call, so a 0 past the count proves the parser wrote
    // it rather than found it there.
    int32_t args[kScriptCommandArgs];
    for (int32_t& a : args) a = 1234;
    EXPECT_EQ(ParseCommandLine(c.line, args), c.count);
    for (int i = 0; i < kScriptCommandArgs; ++i) {
      const int32_t expected = i < static_cast<int>(c.args.size()) ? c.args[i] : 0;
      EXPECT_EQ(args[i], expected) << "argument " << i;
    }
  }
}

// The fixture's present hook adds one to presented_ for each frame the headless backend shows, so
// frame counts can be taken around a single interpreter call.
class EventScriptTest : public EventScriptFixture {
 protected:
  // One interpreter call; how many frames it presented (the notice boxes' frames).
  int RunOnce() {
    // The difference in presented_ is the number of frames the notice boxes drew during this call.
    // It is 0 when the call showed no message.
    const int before = presented_;
    eventScript.Run();
    return presented_ - before;
  }
  static std::string Slot(int j) { return eventScript.lineSlots[j]; }
  static std::string LastMessage() { return eventScript.lastMessage; }
};

// A successful start leaves slot 0 holding the label line and then one slot per line up to the
// next "*" or "+". The copy stops at that mark even in mid-line, and kEnd follows at lastSlot + 1.
// A text that ends with a line feed leaves an empty line before the mark, so "*12\nA\n*1" gives
// "*12", "A", "" with lastSlot 2. A section is looked for only before the next "*"; +1 placed
// after *4 gives -1. A slot holds 195 characters counting a carriage return: 193 plus CR makes 194
// and fits, while 194 plus CR reaches 195 and leaves an extra empty slot.
TEST_F(EventScriptTest, StartEventCopiesTheEventOrItsSectionByTheCopyRules) {
  const std::string a195(195, 'a'), a194(194, 'a'), a193(193, 'a'), a200(200, 'a');
  struct Case {
    const char* name;
    std::string text;
    int32_t n, kind;
    int32_t result;
    std::vector<std::string> slots;  // from slot 0; checked when the event starts
    int32_t lastSlot;
  };
  const Case cases[] = {
      {"a label found as plain text: *1 finds *12 placed before it", "*12\nA\n*1\nB\n", 1, -1, 0,
       {"*12", "A", "", kEnd}, 2},
      {"the main part ends at the first section", "*3 rest ignored\nmain\n+1\ntalk\n*4\n", 3, -1, 0,
       {"*3 rest ignored", "main", "", kEnd}, 2},
      {"section 1 for ○", "*3\nmain\n+2\ntele\n+1\ntalk\n*4\n", 3, 1, 0, {"+1", "talk", "", kEnd}, 2},
      {"section 2 for telepathy", "*3\nmain\n+2\ntele\n+1\ntalk\n*4\n", 3, 2, 0,
       {"+2", "tele", "", kEnd}, 2},
      {"section 3 for break", "*3\n+3\n@11\n", 3, 3, 0, {"+3", "@11", "", kEnd}, 2},
      {"a section that belongs to the next event", "*3\nmain\n*4\n+1\ntalk\n", 3, 1, -1, {}, 0},
      {"○ on an event without section 1", "*3\nmain\n+2\ntele\n", 3, 1, -1, {}, 0},
      {"an event that is not there", "*3\nmain\n", 9, -1, -1, {}, 0},
      {"a 200-character line goes on in the next slot", "*1\n" + a200 + "\n", 1, -1, 0,
       {"*1", a195, std::string(5, 'a'), "", kEnd}, 3},
      {"195 characters and CR LF leave an empty slot", "*1\n" + a195 + "\r\nnext\n", 1, -1, 0,
       {"*1", a195, "", "next", "", kEnd}, 4},
      {"194 characters and CR LF: the carriage return counts", "*1\n" + a194 + "\r\nnext\n", 1, -1,
       0, {"*1", a194, "", "next", "", kEnd}, 4},
      {"193 characters and CR LF fit", "*1\n" + a193 + "\r\nnext\n", 1, -1, 0,
       {"*1", a193, "next", "", kEnd}, 3},
      {"carriage returns are not stored", "*1\r\nab\r\ncd\r\n", 1, -1, 0,
       {"*1", "ab", "cd", "", kEnd}, 3},
      {"a + inside a message ends the part there", "*1\nab+cd\nmore\n", 1, -1, 0,
       {"*1", "ab", kEnd, ""}, 1},
      {"a last line without a line feed ends at the end mark", "*1\nfirst\nlast", 1, -1, 0,
       {"*1", "first", "last", kEnd, ""}, 2},
      {"an empty event", "*1", 1, -1, 0, {"*1", kEnd, ""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    LoadScript(c.text);
    // These fields are dirtied before the start, so the checks below prove that StartEvent resets
    // them. The enemy list is reset even when the start fails.
    eventScript.enemyList[3] = 7;
    eventScript.wait = 9;
    eventScript.espFailed = 1;
    EXPECT_EQ(eventScript.StartEvent(c.n, c.kind, 4), c.result);
    // The event number, kind and actor are recorded whether or not the event is found.
    EXPECT_EQ(eventScript.eventNumber, c.n);
    EXPECT_EQ(eventScript.entryKind, c.kind);
    EXPECT_EQ(eventScript.actor, 4);
    EXPECT_EQ(eventScript.enemyList[3], 0) << "cleared with the slots";
    if (c.result != 0) {
      EXPECT_EQ(eventScript.running, 0);
      EXPECT_EQ(Slot(0), "") << "a failed start has still emptied the slots";
      continue;
    }
    EXPECT_EQ(eventScript.running, 1);
    // The program counter starts at 1 because slot 0 holds the label line.
    EXPECT_EQ(eventScript.programCounter, 1);
    EXPECT_EQ(eventScript.wait, 0);
    EXPECT_EQ(eventScript.espFailed, 0);
    EXPECT_EQ(eventScript.lastSlot, c.lastSlot);
    for (size_t j = 0; j < c.slots.size(); ++j) EXPECT_EQ(Slot(j), c.slots[j]) << "slot " << j;
  }
}

// The slots are static and zeroed here. CopyEventLines is called directly on a text without the
// "*" that LoadScript appends.
TEST(CopyEventLinesTest, AnUnfinishedLastLineAtTheEndOfTheTextIsDropped) {
  // Without the loader's end mark the copy meets NUL inside the line.
  static char slots[kScriptLineSlots][kScriptLineBytes];
  std::memset(slots, 0, sizeof(slots));
  int32_t last = -1;
  // "last" is never closed by a line feed or a mark, so it is not kept. The end line is written at
  // slot 2, where "last" would have gone, and slot 3 also holds it.
  ASSERT_EQ(CopyEventLines("*1\nfirst\nlast", 1, -1, slots, &last), 0);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(std::string(slots[1]), "first");
  EXPECT_EQ(std::string(slots[2]), kEnd);
  EXPECT_EQ(std::string(slots[3]), kEnd);
}

TEST_F(EventScriptTest, AnEventThatFillsEverySlotEndsAfterSlot255) {
  std::string text = "*1\n";
  for (int i = 0; i < 300; ++i) text += "@24,5,1\n";
  LoadScript(text);
  ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
  EXPECT_EQ(eventScript.lastSlot, 255);
  EXPECT_EQ(Slot(255), "@24,5,1") << "no room for the end line";
  // Every line lets the next run in the same frame, so one call runs to the last slot.
  RunOnce();
  EXPECT_EQ(eventScript.running, 0);
  EXPECT_EQ(eventScript.programCounter, 256);
  EXPECT_EQ(eventFlags.Test(5), 1);
  const int32_t pc = eventScript.programCounter;
  RunOnce();
  EXPECT_EQ(eventScript.programCounter, pc) << "an ended event runs nothing more";
}

// Frame 0 shows "first" and then runs "@48,30", which sets a wait of 30. Frames 1 to 30 count that
// wait down, and frame 31 shows "second", after which the event ends. A wait of N therefore puts
// the next line N + 1 calls later.
TEST_F(EventScriptTest, AMessageAWaitOf30AndTheNextMessageOnFrame31) {
  LoadScript("*1\nfirst\n@48,30\nsecond\n");
  ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
  std::vector<int> shownOn;
  std::vector<std::string> shown;
  for (int frame = 0; frame < 40 && eventScript.running; ++frame) {
    if (RunOnce() > 0) {
      shownOn.push_back(frame);
      shown.push_back(LastMessage());
    }
    if (frame == 0) {
      EXPECT_EQ(fieldMap.cameraHold, 1) << "held while the event waits";
    }
  }
  EXPECT_EQ(shownOn, (std::vector<int>{0, 31}));
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(eventScript.running, 0);
  EXPECT_EQ(fieldMap.cameraHold, 0) << "released when the event ends";
  // The notice box keeps the text of the last message it showed.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(noticeBox.text)), "second");
}

// "@24,7,1" sets flag 7 and lets the message run in the same call. The sprite refresh, which
// copies the leader sprite 77 onto actor 0, happens only after Run returns. The hook records the
// player's sprite on every shown frame to prove this. "@48,1" keeps the event running so the call
// ends on a wait.
TEST_F(EventScriptTest, ContinueRunsTheNextLineAndRefreshComesOnceAfterTheCall) {
  struct Case {
    const char* name;
    const char* text;
    bool refreshed;
  };
  const Case cases[] = {
      {"a flag set with continue and refresh, then a message", "*1\n@24,7,1\nmsg\n@48,1\n", true},
      {"no refreshing command", "*1\nmsg\n@48,1\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    gameData.leaderSprite() = 77;
    fieldMap.actors[0].sprite = 5;
    std::vector<int> spriteWhileShown;
    // This hook replaces the fixture's, so it must count presented_ itself or RunOnce would report
    // no frames.
    backend_.SetPresentHook([&](const kit::HeadlessFrame&) {
      ++presented_;
      spriteWhileShown.push_back(fieldMap.actors[0].sprite);
    });
    LoadScript(c.text);
    ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
    EXPECT_GT(RunOnce(), 0) << "the message runs in the same frame";
    EXPECT_EQ(LastMessage(), "msg");
    EXPECT_EQ(eventScript.running, 1) << "the wait gives the frame back";
    ASSERT_FALSE(spriteWhileShown.empty());
    EXPECT_EQ(spriteWhileShown.back(), 5) << "no refresh before the call ends";
    EXPECT_EQ(fieldMap.actors[0].sprite, c.refreshed ? 77 : 5);
    EXPECT_EQ(eventFlags.Test(7), c.refreshed ? 1 : 0);
  }
}

// The script has a main part and sections 1 and 3 for event 2, so every kind starts. Each part
// sets a flag and ends in one call. Only the break kind with espFailed still 0 plays sound 19 and
// starts break effect 1.
TEST_F(EventScriptTest, ABreakEventEndsWithSound19AndTheBreakAnimationUnlessEspFailed) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t espFailed;
    bool effect;
  };
  const Case cases[] = {
      {"break", 3, 0, true},
      {"break after a refused ESP test", 3, 1, false},
      {"talk", 1, 0, false},
      {"touch", -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    fieldMap.actors[0].direction = kLeft;
    LoadScript("*2\n@24,1,1\n+1\n@24,1,1\n+3\n@24,1,1\n");
    ASSERT_EQ(eventScript.StartEvent(2, c.kind, 2), 0);
    // espFailed is set after StartEvent because a successful start resets it to 0.
    eventScript.espFailed = c.espFailed;
    RunOnce();
    EXPECT_EQ(eventScript.running, 0);
    EXPECT_EQ(Playing(kBreakSound), c.effect);
    EXPECT_EQ(fieldMap.effectTimers[1], c.effect ? 16 : 0);
    if (c.effect) {
      // The player stands at (10, 10) facing left, so the cell in front has x 9.
      EXPECT_EQ(fieldMap.effectCells[1][0], 9) << "in front of the player";
    }
  }
}

// The player is at (10, 10). On a diagonal the actor turns up or down toward the player's row:
// (12, 13) is below, so it turns up, and (8, 7) and (11, 9) are above, so they turn down. On the
// same row or column it faces the player straight on. On the same cell, with sprite 59 or 60, and
// for telepathy (kind 2), the direction stays as set. Talk (kind 1) and break (kind 3) turn it.
TEST_F(EventScriptTest, TurnActorToPlayerFacesThePlayerByTheOrderedTests) {
  struct Case {
    const char* name;
    int x, y;
    int32_t sprite, kind;
    int16_t expected;
  };
  const Case cases[] = {
      {"diagonal below right: up toward the row", 12, 13, 1, 1, kUp},
      {"diagonal above left: down toward the row", 8, 7, 1, 1, kDown},
      {"diagonal above right", 11, 9, 1, 1, kDown},
      {"same row, right", 14, 10, 1, 1, kLeft},
      {"same row, left", 6, 10, 1, 1, kRight},
      {"same column, below", 10, 12, 1, 1, kUp},
      {"same column, above", 10, 3, 1, 1, kDown},
      {"same cell keeps its direction", 10, 10, 1, 1, kRight},
      {"sprite 59 is never turned", 14, 10, 59, 1, kRight},
      {"sprite 60 is never turned", 14, 10, 60, 1, kRight},
      {"not for telepathy", 14, 10, 1, 2, kRight},
      {"break turns it", 14, 10, 1, 3, kLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    FieldActor& a = fieldMap.actors[5];
    a.cellX = static_cast<int16_t>(c.x);
    a.cellY = static_cast<int16_t>(c.y);
    a.sprite = c.sprite;
    a.direction = kRight;
    eventScript.actor = 5;
    eventScript.entryKind = c.kind;
    eventScript.TurnActorToPlayer();
    EXPECT_EQ(a.direction, c.expected);
  }
  // An actor index from outside the actors changes nothing.
  for (int32_t bad : {-1, FieldMap::kActors, INT32_MAX}) {
    eventScript.actor = bad;
    eventScript.entryKind = 1;
    eventScript.TurnActorToPlayer();
  }
}

// The actor stands right of the player, so a character turns left when the first message shows and
// actorTurned is set. An object (kind 1) is left facing down. After the direction is put back, the
// wait of 0 lets "two" show on the next call without turning it again.
TEST_F(EventScriptTest, AMessageTurnsACharacterOncePerEventAndNeverAnObject) {
  for (int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "character" : "object");
    Fresh();
    FieldActor& a = fieldMap.actors[5];
    a.cellX = 13;
    a.cellY = 10;
    a.kind = kind;
    a.direction = kDown;
    LoadScript("*5\n+1\none\n@48,0\ntwo\n");
    ASSERT_EQ(eventScript.StartEvent(5, 1, 5), 0);
    RunOnce();
    EXPECT_EQ(a.direction, kind == 0 ? kLeft : kDown);
    EXPECT_EQ(eventScript.actorTurned, kind == 0 ? 1 : 0);
    a.direction = kDown;
    RunOnce();
    EXPECT_EQ(LastMessage(), "two");
    EXPECT_EQ(a.direction, kDown) << "turned only once";
  }
}

// Starting event 2 while event 1 waits 5 replaces event 1 outright: the wait is cleared, the
// counter goes back to 1 and the last message is emptied. "@48,3" then runs on frame 0 and "three"
// shows on frame 4.
TEST_F(EventScriptTest, AStartReplacesTheRunningEventAndAFailedStartEndsItAtTheNextLine) {
  LoadScript("*1\none\n@48,5\ntwo\n*2\n@48,3\nthree\n");
  ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
  RunOnce();
  EXPECT_EQ(eventScript.wait, 5);
  ASSERT_EQ(eventScript.StartEvent(2, -1, 0), 0);
  EXPECT_EQ(eventScript.wait, 0);
  EXPECT_EQ(eventScript.programCounter, 1);
  EXPECT_EQ(LastMessage(), "");
  std::vector<int> shownOn;
  for (int frame = 0; frame < 10 && eventScript.running; ++frame) {
    if (RunOnce() > 0) shownOn.push_back(frame);
  }
  EXPECT_EQ(shownOn, std::vector<int>{4});
  EXPECT_EQ(LastMessage(), "three");

  // The failed start empties the slots but leaves running at 1. The wait is forced to 0 so that
  // the next call reaches a line at once instead of counting down the 5 left by "@48,5".
  ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
  RunOnce();
  EXPECT_EQ(eventScript.StartEvent(9, -1, 0), -1);
  EXPECT_EQ(eventScript.running, 1) << "the old event still counts as running";
  eventScript.wait = 0;
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_EQ(eventScript.running, 0) << "its next line is an emptied slot";
}

// While the scene is the battle scene, Run returns before doing anything. Back on the field, two
// calls count the wait from 2 to 0, and the third shows "one" and ends the event.
TEST_F(EventScriptTest, NothingRunsInTheBattleScene) {
  LoadScript("*1\none\n");
  ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
  eventScript.wait = 2;
  SceneId = kSceneBattle;
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_EQ(eventScript.wait, 2) << "not even the wait counts down";
  EXPECT_EQ(eventScript.programCounter, 1);
  SceneId = kSceneField;
  RunOnce();
  RunOnce();
  EXPECT_EQ(eventScript.wait, 0);
  EXPECT_GT(RunOnce(), 0);
  EXPECT_EQ(eventScript.running, 0);
}

// The Escape presses replace the fixture's ○ presses for the rest of this test.
TEST_F(EventScriptTest, QuittingStopsTheEventAtOnce) {
  LoadScript("*1\none\ntwo\nthree\nfour\n");
  ASSERT_EQ(eventScript.StartEvent(1, -1, 0), 0);
  std::string escape;
  for (int i = 0; i < 100; ++i) escape += "ESC\n";
  Script(escape);
  // The first notice slides in over its three frames and then sees Escape; no other follows.
  EXPECT_EQ(RunOnce(), 3);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(LastMessage(), "one");
  // After the quit request, the next call shows nothing and "two" is never reached.
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_EQ(LastMessage(), "one");
}

}  // namespace
