// The JUMP list, the save and load screens and name entry, driven by scripted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "encoders/MapWriter.h"
#include "encoders/SaveWriter.h"

namespace {

class MenuScreensTest : public MenuTest {
 protected:
  // An empty map file under row n of the map table.
  void WriteMap(int n, const std::string& name) {
    // The map file holds only an area name. Row n of the map table is zeroed and then given the
    // file name, cut to leave room for its end.
    encoders::MapFileContents m;
    m.areaName = "PLACE";
    const std::vector<uint8_t> bytes = encoders::EncodeMapFile(m);
    WriteFile("map/" + name, std::string(bytes.begin(), bytes.end()));
    std::memset(gameData.mapFileNames[n], 0, GameData::kMapNameBytes);
    std::strncpy(gameData.mapFileNames[n], name.c_str(), GameData::kMapNameBytes - 1);
  }
  // The log lines of the glyphs drawn at (x, y).
  static std::vector<std::string> DrawnAt(int x, int y) {
    // Collects every DrawGraph at exactly (x, y), whatever handle it drew.
    std::vector<std::string> lines;
    const std::string prefix = "DrawGraph " + std::to_string(x) + " " + std::to_string(y) + " ";
    for (const std::string& line : kit::DrawLog())
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
};

// ---- JUMP ----

TEST_F(MenuScreensTest, TheJumpListWrapsOverTheOfferedRows) {
  struct Case {
    const char* key;
    int16_t from, expected;
  };
  // Rows 0 to jumpCount are offered, so a count of 3 gives four rows. Up and down wrap over them,
  // so down from 3 gives 0 and up from 0 gives 3. A cursor beyond the rows, such as 7, comes to 1
  // on down.
  const Case cases[] = {{"down", 3, 0}, {"up", 0, 3}, {"down", 1, 2}, {"up", 2, 1}, {"down", 7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
    Fresh(12, 5);
    gameData.jumpCount() = 3;
    menuSystem.jumpCursor = c.from;
    Keys(c.key);
    RunFrame();
    EXPECT_EQ(menuSystem.jumpCursor, c.expected);
  }
}

TEST_F(MenuScreensTest, TheJumpViewFollowsOneRowAFrame) {
  Fresh(12, 5);
  // Rows 0 to 19 and 11 shown. Cursor 11 needs top 1; wrapping up to 19 needs top 9, which the
  // view reaches one row a frame: 1 after the first frame, 4 after three more, 9 by the end.
  gameData.jumpCount() = 19;
  menuSystem.jumpCursor = 10;
  Keys("down");
  RunFrame();
  EXPECT_EQ(menuSystem.jumpCursor, 11);
  EXPECT_EQ(menuSystem.jumpTop, 1);
  Fresh(12, 5);
  gameData.jumpCount() = 19;
  menuSystem.jumpCursor = 0;
  Keys("up");
  RunFrame();
  EXPECT_EQ(menuSystem.jumpCursor, 19);
  EXPECT_EQ(menuSystem.jumpTop, 1) << "one row a frame";
  RunFrames(3);
  EXPECT_EQ(menuSystem.jumpTop, 4);
  RunFrames(10);
  EXPECT_EQ(menuSystem.jumpTop, 9);
}

TEST_F(MenuScreensTest, RowsBeyondTheCountAreEmptyEvenWhereAPointIsRegistered) {
  Fresh(12, 5);
  gameData.jumpCount() = 3;
  // Row 5 is registered, but a count of 3 offers only rows 0 to 3, so row 5 stays blank.
  for (const int row : {1, 5}) gameData.jumpPoints[row] = JumpPoint{34, 20, 21, "PLACE"};
  kit::SetDrawLogEnabled(true);
  kit::ClearDrawLog();
  RunFrame();
  kit::SetDrawLogEnabled(false);
  // Rows 0-3: a name or "- みとうろく -"; rows 4-10 nothing, the registered row 5 too.
  for (int row = 0; row <= 10; ++row) {
    SCOPED_TRACE(row);
    // Each row's first glyph is drawn at list column x 57 and y 36 + 16 * row.
    EXPECT_EQ(DrawnAt(57, 36 + 16 * row).empty(), row > 3);
  }
}

TEST_F(MenuScreensTest, ModesAreRefusedAndDrawnBlackExactlyWhileTheFlagWordForbidsThem) {
  const int labelX[3] = {136, 188, 228};
  for (int32_t word = 0; word < 4; ++word) {
    // Mode 0 is allowed while bit 2 of the flag word is clear, and mode 1 only while bit 1 is set.
    // Mode 2 is always allowed. For example, word 3 refuses mode 0 and allows mode 1.
    const bool allowed[3] = {(word & 2) == 0, (word & 1) != 0, true};
    for (int16_t mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(testing::Message() << "flagWord " << word << ", mode " << mode);
      Fresh(17, 5);
      gameData.flagWord() = word;
      menuSystem.jumpMode = mode;
      kit::SetDrawLogEnabled(true);
      kit::ClearDrawLog();
      Keys("x");
      RunFrame();
      kit::SetDrawLogEnabled(false);
      // An allowed mode enters state 12 with sound 3. A refusal stays in state 17 with sound 4.
      EXPECT_EQ(menuSystem.state, allowed[mode] ? 12 : 17);
      EXPECT_EQ(Sounds(3), allowed[mode] ? 1 : 0);
      EXPECT_EQ(Sounds(4), allowed[mode] ? 0 : 1);
      for (int m = 0; m < 3; ++m) {
        // The first glyph of each label shows its modulation. Forbidden labels are drawn with 0 0
        // 0.
        const std::vector<std::string> glyphs = DrawnAt(labelX[m], 11);
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(glyphs[0].find("mod 0 0 0") != std::string::npos, !allowed[m]) << "label " << m;
      }
    }
  }
}

TEST_F(MenuScreensTest, ModeChoiceMovesWithinItsThreeModesAndCrossGoesBackToTheMainMenu) {
  Fresh(17, 5);
  // Three presses of right stop at mode 2 rather than wrapping, left then gives mode 1, and ×
  // returns to the main menu with sound 1.
  Keys("right\n\nright\n\nright\n\nleft\n\nc");
  RunFrames(6);
  EXPECT_EQ(menuSystem.jumpMode, 2);
  RunFrames(2);
  EXPECT_EQ(menuSystem.jumpMode, 1);
  RunFrame();
  EXPECT_EQ(menuSystem.state, 0);
  EXPECT_EQ(menuSystem.layout, 0);
  EXPECT_EQ(Sounds(1), 1);
  EXPECT_EQ(SceneId, kSceneMenu);
}

TEST_F(MenuScreensTest, RegisteringUnderRowFourNamesRowFiveAndGoesBackToTeleport) {
  char notice[64];
  // The notice counts rows from one, so index 4 names row 5.
  MenuSystem::RegisteredNotice(4, notice, sizeof notice);
  EXPECT_STREQ(notice, "5ばんに＿とうろくしました。");
  MenuSystem::RegisteredNotice(30, notice, sizeof notice);
  EXPECT_STREQ(notice, "31ばんに＿とうろくしました。");

  Fresh(12, 5);
  gameData.flagWord() = GameData::kJumpRegistrationAllowed;
  gameData.jumpCount() = 6;
  gameData.currentMap() = 40;
  fieldMap.actors[0].cellX = 12;
  fieldMap.actors[0].cellY = 13;
  menuSystem.jumpMode = 1;
  menuSystem.jumpCursor = 4;
  const int presented = backend_.FrameCount();
  // The first ○ registers the row. Its notice then holds the frame and reads the following lines
  // itself until the second ○, all within one RunFrame.
  Keys("x\n\n\nx");
  RunFrame();
  EXPECT_GE(backend_.FrameCount() - presented, 3) << "the notice waited for ○";
  // The entry takes the current map and the leader's cell.
  EXPECT_EQ(gameData.jumpPoints[4].map, 40);
  EXPECT_EQ(gameData.jumpPoints[4].x, 12);
  EXPECT_EQ(gameData.jumpPoints[4].y, 13);
  EXPECT_EQ(menuSystem.state, 17);
  EXPECT_EQ(menuSystem.layout, 5);
  EXPECT_EQ(menuSystem.jumpMode, 0);
}

TEST_F(MenuScreensTest, RearrangingPicksAndSwapsRowsAndCrossFirstDropsThePick) {
  Fresh(12, 5);
  gameData.jumpCount() = 5;
  gameData.jumpPoints[1].map = 11;
  gameData.jumpPoints[3].map = 33;
  menuSystem.jumpMode = 2;
  menuSystem.jumpCursor = 1;
  // The sequence is: ○ picks row 1; two downs reach row 3; ○ swaps the two and clears the pick; ○
  // picks row 3; × drops it; × again leaves for mode choice. Blank lines separate the presses.
  Keys("x\ndown\n\ndown\n\nx\n\nx\n\nc\n\nc");
  RunFrame();
  EXPECT_EQ(menuSystem.picked, 1);
  RunFrames(5);
  EXPECT_EQ(menuSystem.jumpCursor, 3);
  EXPECT_EQ(gameData.jumpPoints[1].map, 33);
  EXPECT_EQ(gameData.jumpPoints[3].map, 11);
  EXPECT_EQ(menuSystem.picked, -1);
  RunFrames(2);
  EXPECT_EQ(menuSystem.picked, 3);
  RunFrames(2);
  EXPECT_EQ(menuSystem.picked, -1);
  EXPECT_EQ(menuSystem.state, 12) << "× first drops the pick";
  RunFrames(2);
  EXPECT_EQ(menuSystem.state, 17);
}

TEST_F(MenuScreensTest, TeleportRefusesAnEmptyRowAndOtherwiseWarpsAfterTheWipe) {
  Fresh(12, 5);
  // In the first case, row 1 of a new game was never registered, so ○ is refused with sound 4.
  gameData.flagWord() = 0;
  gameData.jumpCount() = 3;
  menuSystem.jumpCursor = 1;
  Keys("x");
  RunFrame();
  EXPECT_EQ(menuSystem.state, 12);
  EXPECT_EQ(SceneId, kSceneMenu);
  EXPECT_EQ(Sounds(4), 1);

  Fresh(12, 5);
  WriteMap(34, "forest.map");
  gameData.flagWord() = 0;
  gameData.jumpCount() = 3;
  // In the second case, row 2 points to map 34, whose file now exists, at cell (7, 9).
  gameData.jumpPoints[2] = JumpPoint{34, 7, 9, {}};
  menuSystem.jumpCursor = 2;
  // Flag 10 is cleared while item 32 is held, so the flag comes back set only if the menu leaves
  // through its normal way out.
  eventFlags.Set(10, 0);
  gameData.inventory[0] = {32, 1};
  const int presented = backend_.FrameCount();
  Keys("x");
  RunFrame();
  EXPECT_EQ(Sounds(6), 1);
  EXPECT_EQ(SceneId, kSceneField);
  EXPECT_EQ(menuSystem.state, 0);
  EXPECT_EQ(menuSystem.layout, 0);
  EXPECT_EQ(eventFlags.Test(10), 1) << "the menu closed through its way out";
  EXPECT_GE(backend_.FrameCount() - presented, 11) << "the wipe ran";
  EXPECT_EQ(gameData.currentMap(), 34);
  EXPECT_EQ(fieldMap.actors[0].cellX, 7);
  EXPECT_EQ(fieldMap.actors[0].cellY, 9);
  EXPECT_EQ(fieldMap.actors[0].direction, 0);
  // The actor faces direction 0, and the opening counter is 33 once the wipe is over.
  EXPECT_EQ(screenTransition.openingCounter, 33) << "the opening starts after the wipe";
}

// ---- save and load ----

TEST_F(MenuScreensTest, TheSlotListMovesByOneAndThreeWithoutWrapping) {
  struct Case {
    int state;
    const char* key;
    int16_t from;
    int32_t top;
    int16_t expected;
    int32_t expectedTop;
  };
  // Slots 0 to 15 work the same in save state 18 and load state 20. Up and down move 1 slot and R
  // and L move 3, stopping at the ends without wrapping. The top then keeps the cursor within
  // three rows: w from 2 gives 5 with top 3, and down from 2 gives 3 with top 1.
  const Case cases[] = {
      {18, "w", 14, 13, 15, 13}, {20, "q", 1, 0, 0, 0},   {20, "down", 15, 13, 15, 13},
      {18, "up", 0, 0, 0, 0},    {20, "w", 2, 0, 5, 3},   {18, "down", 2, 0, 3, 1},
      {20, "q", 9, 9, 6, 6},     {20, "up", 5, 5, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.key << " from " << c.from);
    Fresh(c.state, 6);
    menuSystem.fileCursor = c.from;
    menuSystem.fileTop = c.top;
    Keys(c.key);
    RunFrame();
    EXPECT_EQ(menuSystem.fileCursor, c.expected);
    EXPECT_EQ(menuSystem.fileTop, c.expectedTop);
  }
}

TEST_F(MenuScreensTest, ConfirmingASaveStoresNothing) {
  Fresh(18, 6);
  gameData.slotSummaries[2].slotId = 2;
  gameData.slotSummaries[2].hp = 40;
  gameData.saveCount() = 3;
  menuSystem.fileCursor = 2;
  const std::vector<SlotSummary> before(std::begin(gameData.slotSummaries),
                                        std::end(gameData.slotSummaries));
  // The written files are listed now, so the check below shows this sequence wrote none.
  const std::vector<std::string> files = FilesWritten();
  // ○ opens the confirmation, state 19. ○ there returns to 18 with sound 7. ○ opens it again, and
  // × leaves it without a second sound 7.
  Keys("x\n\nx\n\nx\n\nc");
  RunFrame();
  EXPECT_EQ(menuSystem.state, 19);
  RunFrames(2);
  EXPECT_EQ(menuSystem.state, 18);
  EXPECT_EQ(Sounds(7), 1);
  RunFrames(2);
  EXPECT_EQ(menuSystem.state, 19);
  RunFrames(2);
  EXPECT_EQ(menuSystem.state, 18) << "× leaves the confirmation";
  EXPECT_EQ(Sounds(7), 1);
  EXPECT_EQ(FilesWritten(), files);
  EXPECT_EQ(gameData.saveCount(), 3);
  EXPECT_EQ(0, std::memcmp(before.data(), gameData.slotSummaries, sizeof gameData.slotSummaries));
}

TEST_F(MenuScreensTest, CrossInTheLoadScreenGoesBackWhereItWasOpenedFrom) {
  struct Case {
    int state, openedFromGame, scene, nextState;
  };
  // From the title, with openedFromGame 0, × returns to the title scene and leaves the state at
  // 20. Opened from the game, both 18 and 20 return to main-menu state 0.
  const Case cases[] = {{20, 0, kSceneTitle, 20}, {20, 1, kSceneMenu, 0}, {18, 1, kSceneMenu, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " from the game " << c.openedFromGame);
    Fresh(c.state, 6);
    menuSystem.openedFromGame = c.openedFromGame;
    Keys("c");
    RunFrame();
    EXPECT_EQ(SceneId, c.scene);
    EXPECT_EQ(menuSystem.state, c.nextState);
    EXPECT_EQ(Sounds(1), 1);
  }
}

TEST_F(MenuScreensTest, LoadingAnEmptySlotIsRefused) {
  Fresh(20, 6);
  menuSystem.fileCursor = 4;
  // A slot id of -1 marks an empty slot, so ○ gets refusal sound 4 and not sound 3.
  gameData.slotSummaries[4].slotId = -1;
  Keys("x");
  RunFrame();
  EXPECT_EQ(menuSystem.state, 20);
  EXPECT_EQ(SceneId, kSceneMenu);
  EXPECT_EQ(Sounds(4), 1);
  EXPECT_EQ(Sounds(3), 0);
}

TEST_F(MenuScreensTest, ASlotThatDoesNotLoadKeepsTheGameAndTheLoadScreen) {
  Fresh(20, 6);
  menuSystem.fileCursor = 4;
  menuSystem.mainCursor = 3;
  gameData.slotSummaries[4].slotId = 4;
  gameData.cash() = 1234;
  // The slot's file is too short to load.
  WriteFile("save/data04.dat.ico", "short");
  Keys("x\n\n\nx");
  RunFrame();
  EXPECT_EQ(SceneId, kSceneMenu);
  EXPECT_EQ(menuSystem.state, 20);
  EXPECT_EQ(menuSystem.layout, 6);
  // Cash and the main cursor keep their values, so nothing of the slot was taken in.
  EXPECT_EQ(gameData.cash(), 1234);
  EXPECT_EQ(menuSystem.mainCursor, 3);
}

TEST_F(MenuScreensTest, LoadingASlotEntersItsGameAndResetsEveryCursorButTheSlots) {
  Fresh(20, 6);
  WriteMap(34, "forest.map");
  // The slot holds cash 777 and map 34. Its jump-list entry places the leader at (21, 22), and
  // that is where the leader appears after loading.
  saveimage::Contents c = encoders::EmptySaveContents(true);
  c.counters[GameData::kCash] = 777;
  c.counters[GameData::kCurrentMap] = 34;
  c.jumpPoints[GameData::kJumpList] = JumpPoint{34, 21, 22, {}};
  const std::vector<uint8_t> slot = encoders::EncodeSlotFile(c);
  WriteFile("save/data07.dat.ico", std::string(slot.begin(), slot.end()));
  gameData.slotSummaries[7].slotId = 7;
  menuSystem.fileCursor = 7;
  // These cursors start away from zero. Loading resets all of them except the file cursor and the
  // file top.
  menuSystem.fileTop = 5;
  menuSystem.mainCursor = 4;
  menuSystem.itemCursor = 30;
  menuSystem.jumpCursor = 2;
  menuSystem.nameMember = 2;
  const int presented = backend_.FrameCount();
  Keys("x");
  RunFrame();
  EXPECT_EQ(Sounds(3), 1);
  EXPECT_EQ(SceneId, kSceneField);
  EXPECT_GE(backend_.FrameCount() - presented, 11) << "the wipe ran";
  EXPECT_EQ(gameData.cash(), 777);
  EXPECT_EQ(gameData.currentMap(), 34);
  EXPECT_EQ(fieldMap.actors[0].cellX, 21);
  EXPECT_EQ(menuSystem.state, 0);
  EXPECT_EQ(menuSystem.layout, 0);
  EXPECT_EQ(menuSystem.mainCursor, 0);
  EXPECT_EQ(menuSystem.itemCursor, 0);
  EXPECT_EQ(menuSystem.jumpCursor, 0);
  EXPECT_EQ(menuSystem.nameMember, 0);
  EXPECT_EQ(menuSystem.fileCursor, 7);
  EXPECT_EQ(menuSystem.fileTop, 5);
  EXPECT_EQ(screenTransition.openingCounter, 33);
}

// ---- name entry ----

class NameEntryTest : public MenuScreensTest {
 protected:
  // Name entry as the title opens it, past its first frame.
  void Begin() {
    Fresh(80, 13);
    // Open resets nameMember to 0, and the first frame moves state 80 on to 81. Clearing the
    // counted sounds here means only the test's own keys are counted.
    menuSystem.nameMember = 3;  // what an earlier entry left
    menuSystem.Open(80, 13);
    Keys("");
    RunFrame();
    ASSERT_EQ(menuSystem.state, 81);
    sounds_.clear();
  }
  // Joins all the cells, so empty cells add nothing to the string.
  std::string Cells() const {
    std::string s;
    for (int k = 0; k < MenuSystem::kNameCells; ++k) s += menuSystem.nameCells[k];
    return s;
  }
};

TEST_F(NameEntryTest, SevenCharactersKeepTheFirstFiveAndTheSeventhAndSquareThenCircleConfirms) {
  Begin();
  // Seven ○ presses separated by six rights take 13 frames. The first five fill cells 0 to 4. The
  // sixth and seventh both go into the last cell, so the seventh replaces the sixth. Each ○ plays
  // sound 3.
  Keys("x\nright\nx\nright\nx\nright\nx\nright\nx\nright\nx\nright\nx\na\nx");
  RunFrames(13);
  EXPECT_EQ(Cells(), "あいうえおぃ");
  EXPECT_EQ(menuSystem.nameCell, 5);
  EXPECT_EQ(Sounds(3), 7);
  RunFrame();
  // □ moves the cursor to column 10, row 0, and ○ there confirms the name.
  EXPECT_EQ(menuSystem.nameColumn, 10);
  EXPECT_EQ(menuSystem.nameRow, 0);
  RunFrame();
  // The confirmed name goes to the current member, and entry moves on to the next member with
  // empty cells.
  EXPECT_STREQ(gameData.memberNames[0], "あいうえおぃ");
  EXPECT_EQ(menuSystem.nameMember, 1);
  EXPECT_EQ(menuSystem.nameCell, 0);
  EXPECT_EQ(menuSystem.nameColumn, 0);
  EXPECT_EQ(Cells(), "");
}

TEST_F(NameEntryTest, CrossDeletesTheLastCharacterAndTheLastTwoOfAFullName) {
  Begin();
  Keys("c");
  RunFrame();
  EXPECT_EQ(Sounds(1), 1) << "× on an empty first cell only sounds";
  EXPECT_EQ(menuSystem.nameCell, 0);
  EXPECT_EQ(Cells(), "");

  Begin();
  // ○, ○, × leaves one character and the cursor on cell 1.
  Keys("x\n\nx\n\nc");
  RunFrames(5);
  EXPECT_EQ(Cells(), "あ");
  EXPECT_EQ(menuSystem.nameCell, 1);

  Begin();
  // Six ○ fill all five cells, the last one twice. × on the full name then removes two characters
  // and leaves cell 4 current.
  Keys("x\n\nx\n\nx\n\nx\n\nx\n\nx\n\nc");
  RunFrames(13);
  EXPECT_EQ(Cells(), "ああああ");
  EXPECT_EQ(menuSystem.nameCell, 4);
}

TEST_F(NameEntryTest, CursorsAndSetsWrap) {
  struct Case {
    const char* key;
    int16_t column, row, set;
    int16_t toColumn, toRow, toSet;
  };
  // Columns 0 to 10, rows 0 to 8 and sets 0 to 2 all wrap. L and R step the set backward and
  // forward, and △ steps it forward, so 2 goes to 0. □ jumps to column 10, row 0 and keeps the
  // set.
  const Case cases[] = {
      {"left", 0, 0, 0, 10, 0, 0}, {"right", 10, 3, 0, 0, 3, 0}, {"up", 4, 0, 0, 4, 8, 0},
      {"down", 4, 8, 0, 4, 0, 0},  {"q", 0, 0, 0, 0, 0, 2},      {"w", 0, 0, 2, 0, 0, 0},
      {"z", 0, 0, 2, 0, 0, 0},     {"z", 0, 0, 0, 0, 0, 1},      {"a", 5, 7, 1, 10, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Begin();
    menuSystem.nameColumn = c.column;
    menuSystem.nameRow = c.row;
    menuSystem.nameSet = c.set;
    Keys(c.key);
    RunFrame();
    EXPECT_EQ(menuSystem.nameColumn, c.toColumn);
    EXPECT_EQ(menuSystem.nameRow, c.toRow);
    EXPECT_EQ(menuSystem.nameSet, c.toSet);
  }
}

TEST_F(NameEntryTest, TheCommandRowsSwitchSetsAndTheEmptyRowsDoNothing) {
  Begin();
  menuSystem.nameColumn = 10;
  // At column 10, rows 2 to 4 switch to set row - 2. Rows 1, 5 and 7 neither switch the set nor
  // enter a character.
  for (int row : {4, 3, 2, 1, 5, 7}) {
    SCOPED_TRACE(row);
    menuSystem.nameRow = static_cast<int16_t>(row);
    menuSystem.nameSet = 1;
    // A blank line comes first, so the ○ of each row is a fresh press after the previous row's ○.
    Keys("\nx");
    RunFrames(2);
    EXPECT_EQ(menuSystem.nameSet, row >= 2 && row <= 4 ? row - 2 : 1);
    EXPECT_EQ(Cells(), "");
  }
}

TEST_F(NameEntryTest, RandomCharactersFollowTheirDrawsAndAreNeverTheSpace) {
  Begin();
  // Column 10, row 6 is the cell that enters a random character.
  menuSystem.nameColumn = 10;
  menuSystem.nameRow = 6;
  // The draws of the rule, made again from the same seed.
  auto expected = [](uint32_t seed, bool& retried, bool& replaced) {
    SeedRandomUpTo(seed);
    int r;
    for (;;) {
      // A draw above 180 is replaced by RandomUpTo(179) when a second draw is below 80. A result
      // that is the space starts the whole rule over.
      r = RandomUpTo(269);
      if (r > 180) {
        const int keep = RandomUpTo(99);
        if (keep < 80) {
          r = RandomUpTo(179);
          replaced = true;
        }
      }
      if (std::strcmp(MenuSystem::kNameTable[r], "\x81\x40") != 0) return r;
      retried = true;
    }
  };
  bool anyRetried = false, anyReplaced = false, anyKatakana = false;
  std::string script;
  // Each seed gets one ○ frame and one blank frame, so every ○ is a new press.
  for (int i = 0; i < 150; ++i) script += "x\n\n";
  Keys(script);
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    bool retried = false, replaced = false;
    const int r = expected(seed, retried, replaced);
    anyRetried = anyRetried || retried;
    anyReplaced = anyReplaced || replaced;
    anyKatakana = anyKatakana || (r >= 90 && r < 180);
    // Reseeding before the frame makes the menu's draws the same as the replay's. Resetting the
    // cell to 0 puts each pick in cell 0.
    SeedRandomUpTo(seed);
    menuSystem.nameCell = 0;
    RunFrame();
    EXPECT_STREQ(menuSystem.nameCells[0], MenuSystem::kNameTable[r]);
    EXPECT_STRNE(menuSystem.nameCells[0], "\x81\x40");
    EXPECT_EQ(menuSystem.nameSet, 0);
    RunFrame();
  }
  // The three flags show that the 150 seeds reached the retry, the replacement and table entries
  // 90 to 179.
  EXPECT_TRUE(anyRetried) << "some seed drew the space first";
  EXPECT_TRUE(anyReplaced);
  EXPECT_TRUE(anyKatakana);
}

TEST_F(NameEntryTest, BackReturnsToThePreviousMemberOrToTheTitle) {
  // Entry leaves for the title, which changes the title screen, so it is saved here and restored
  // at the end.
  const TitleScreen savedTitle = titleScreen;
  Begin();
  std::strcpy(gameData.memberNames[0], "NAME");
  menuSystem.nameMember = 1;
  std::strcpy(menuSystem.nameCells[0], "A");
  menuSystem.nameCell = 1;
  // Column 10, row 8 is the back command.
  menuSystem.nameColumn = 10;
  menuSystem.nameRow = 8;
  Keys("x\n\nx");
  RunFrame();
  // Going back from member 1 clears the cells and returns to member 0 without touching the name
  // already stored for it.
  EXPECT_EQ(menuSystem.nameMember, 0);
  EXPECT_EQ(menuSystem.nameCell, 0);
  EXPECT_EQ(Cells(), "");
  EXPECT_STREQ(gameData.memberNames[0], "NAME");
  EXPECT_EQ(SceneId, kSceneMenu);
  // Back from member 0 leaves nameMember at -1 and enters the title scene. Each back plays sound
  // 3.
  RunFrames(2);
  EXPECT_EQ(menuSystem.nameMember, -1);
  EXPECT_EQ(SceneId, kSceneTitle);
  EXPECT_EQ(Sounds(3), 2);
  titleScreen = savedTitle;
}

TEST_F(NameEntryTest, TheFourthNameStartsTheGameOnTheFieldWithTheFourNames) {
  const TitleScreen savedTitle = titleScreen;
  Begin();
  WriteMap(33, "start.map");
  titleScreen.restartLabel = 1;
  gameData.clearCount() = 2;
  const char* names[3] = {"AA", "BB", "CC"};
  for (int k = 0; k < 3; ++k) std::strcpy(gameData.memberNames[k], names[k]);
  // Member 3 is the last. Set 2 at column 0, row 0 enters "A", □ moves to the confirm cell, and
  // the ○ timed below confirms.
  menuSystem.nameMember = 3;
  menuSystem.nameSet = 2;
  // The clock starts at 500, so the reset to 0 when the game starts is visible.
  playTimeClock.Start(500);
  Keys("x\na\nx");
  RunFrames(2);
  const int presented = backend_.FrameCount();
  RunFrame();
  EXPECT_GE(backend_.FrameCount() - presented, 11) << "the wipe ran";
  EXPECT_EQ(SceneId, kSceneField);
  EXPECT_STREQ(gameData.memberNames[3], "A");
  for (int k = 0; k < 3; ++k) EXPECT_STREQ(gameData.memberNames[k], names[k]);
  // The game starts on map 33 with the leader at (115, 132), and nameMember is then 4, past the
  // last member.
  EXPECT_EQ(gameData.currentMap(), 33);
  EXPECT_EQ(fieldMap.actors[0].cellX, 115);
  EXPECT_EQ(fieldMap.actors[0].cellY, 132);
  EXPECT_EQ(playTimeClock.baseSeconds, 0);
  EXPECT_EQ(gameData.clearCount(), 2) << "the second reset keeps what the title's kept";
  EXPECT_EQ(menuSystem.nameMember, 4);
  titleScreen = savedTitle;
}

}  // namespace
