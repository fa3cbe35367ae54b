// The menu frame: opening and closing the scene, the cursor file, the shake, the member cursor,
// the list helpers every screen shares, and a state without a handler.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "encoders/PngWriter.h"

namespace {

using MenuFrameTest = MenuTest;

// Open resets the pick, the shake and the animation, and leaves the other cursors as they were.
// The jump cursor survives only while it names an offered row. Offered rows run from 0 to
// jumpCount, so with a count of 3 a cursor of 3 stays and 4 returns to 0. With a count of 0, a
// cursor of 1 returns to 0.
TEST_F(MenuFrameTest, OpenKeepsEveryCursorButPickedAndATooLargeJumpCursor) {
  struct Case {
    int32_t jumpCount;
    int16_t jumpCursor, expectedJump;
  };
  const Case cases[] = {{3, 3, 3}, {3, 4, 0}, {0, 1, 0}, {31, 31, 31}, {5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "jumpCount " << c.jumpCount << ", cursor " << c.jumpCursor);
    // Every cursor and each transient counter gets a value no fresh menu has, so both kinds of
    // outcome show: what Open resets and what it keeps.
    MenuSystem& m = menuSystem;
    m.mainCursor = 6;
    m.memberCursor = 2;
    m.slotCursor[1] = 9;
    m.itemCursor = 41;
    m.fileCursor = 12;
    m.fileTop = 10;
    m.jumpCursor = c.jumpCursor;
    m.picked = 5;
    m.shakeFrames = 3;
    m.animPhase = 2;
    m.animTick = 4;
    gameData.jumpCount() = c.jumpCount;
    // The area name is what Open copies into the help line, below the fixed title.
    std::strcpy(fieldMap.mapStrings.areaName, "TOWN");
    m.Open(0, 0);
    EXPECT_EQ(m.jumpCursor, c.expectedJump);
    EXPECT_EQ(m.picked, -1);
    EXPECT_EQ(m.shakeFrames, 0);
    EXPECT_EQ(m.animPhase, 0);
    EXPECT_EQ(m.animTick, 0);
    EXPECT_EQ(m.mainCursor, 6);
    EXPECT_EQ(m.memberCursor, 2);
    EXPECT_EQ(m.slotCursor[1], 9);
    EXPECT_EQ(m.itemCursor, 41);
    EXPECT_EQ(m.fileCursor, 12);
    EXPECT_EQ(m.fileTop, 10);
    // Five codes are compared in each line: four glyphs and the end mark. That proves the title is
    // exactly "MENU" and the help line exactly "TOWN".
    GlyphCode title[16], help[49];
    TextRenderer::ConvertToGlyphCodes("MENU", title, sizeof title);
    TextRenderer::ConvertToGlyphCodes("TOWN", help, sizeof help);
    EXPECT_EQ(0, std::memcmp(m.titleLine, title, 5));
    EXPECT_EQ(0, std::memcmp(m.helpLine, help, 5));
  }
}

TEST_F(MenuFrameTest, ALongAreaNameIsCutToTheHelpLine) {
  // The name buffer is filled to its end with no zero inside it, so only the help line's own
  // length bounds the copy.
  std::memset(fieldMap.mapStrings.areaName, 'A', sizeof fieldMap.mapStrings.areaName);
  menuSystem.Open(0, 0);
  const GlyphCode* h = menuSystem.helpLine;
  // Position 47 holds the same glyph as position 0, so all 48 code positions came from the name;
  // the end mark follows at 48.
  EXPECT_EQ(h[47], h[0]);
  EXPECT_EQ(h[48], 0) << "48 codes and the end mark";
  EXPECT_EQ(menuSystem.titleLine[4], 0);
}

TEST_F(MenuFrameTest, OpeningNameEntryStartsFromTheFirstMemberAndCell) {
  MenuSystem& m = menuSystem;
  // Each name-entry field starts away from zero, and cell 2 holds a character, so the reset of
  // Open(80, 13) is visible in every field.
  m.nameMember = 4;
  m.nameCell = 5;
  m.nameColumn = 10;
  m.nameRow = 8;
  m.nameSet = 2;
  std::strcpy(m.nameCells[2], "A");
  m.Open(80, 13);
  EXPECT_EQ(m.nameMember, 0);
  EXPECT_EQ(m.nameCell, 0);
  EXPECT_EQ(m.nameColumn, 0);
  EXPECT_EQ(m.nameRow, 0);
  EXPECT_EQ(m.nameSet, 0);
  EXPECT_EQ(m.nameCells[2][0], 0);
}

TEST_F(MenuFrameTest, TheScriptOpenersSetTheirScreensAndCursors) {
  MenuSystem& m = menuSystem;
  // Sets every field an opener might reset or keep, and moves the scene to the field, so each
  // opener below shows both what it clears and that it switches the scene back to the menu.
  auto dirty = [&m] {
    m.picked = 3;
    m.shakeFrames = m.animPhase = m.animTick = 2;
    m.shopCursor = m.buyCursor = m.sellCursor = m.repairCursor = 1;
    m.sellTop = m.chosenCount = 2;
    m.chosenMaterials[1] = 7;
    m.itemCursor = 9;
    SceneId = kSceneField;
  };
  dirty();
  const int32_t wares[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  m.OpenShop(wares);
  // Each opener pairs its state with a layout: shop 31 with 7, concoction 41 with 8, repair 60
  // with 10, information 71 with 12.
  EXPECT_EQ(m.state, 31);
  EXPECT_EQ(m.layout, 7);
  // The last of the eight wares copied over shows the whole list was taken in.
  EXPECT_EQ(m.wares[7], 8);
  // The six values the shop starts from zero are checked together as one sum.
  EXPECT_EQ(m.shopCursor + m.buyCursor + m.sellCursor + m.sellTop + m.shakeFrames + m.animTick, 0);
  EXPECT_EQ(m.chosenCount, 2) << "the shop keeps the concoction count";
  EXPECT_EQ(SceneId, kSceneMenu);

  dirty();
  m.OpenConcoction();
  EXPECT_EQ(m.state, 41);
  EXPECT_EQ(m.layout, 8);
  // Only the concoction clears the chosen count and the chosen materials, and drops the pick back
  // to -1.
  EXPECT_EQ(m.chosenCount, 0);
  EXPECT_EQ(m.chosenMaterials[1], 0);
  EXPECT_EQ(m.picked, -1);
  EXPECT_EQ(SceneId, kSceneMenu);

  dirty();
  m.OpenRepairShop();
  EXPECT_EQ(m.state, 60);
  EXPECT_EQ(m.layout, 10);
  // The repair shop resets its own cursor and leaves the cursors of the other shops.
  EXPECT_EQ(m.repairCursor, 0);
  EXPECT_EQ(m.shopCursor, 1) << "the repair shop leaves the shop's cursors";

  dirty();
  m.OpenInformation();
  EXPECT_EQ(m.state, 71);
  EXPECT_EQ(m.layout, 12);
  // Information resets the shake but keeps the walking phase and the item cursor.
  EXPECT_EQ(m.shakeFrames, 0);
  EXPECT_EQ(m.animPhase, 2) << "information keeps the walking phase";
  EXPECT_EQ(m.itemCursor, 9);
  EXPECT_EQ(SceneId, kSceneMenu);
}

// Possession flags, then the pages, then the walls, then the seen flags: an event whose page 1
// wants a possession flag becomes a wall, and its page 2, which wants the catalog mark set only
// by the last step, is not chosen.
TEST_F(MenuFrameTest, ReturnToFieldUpdatesFlagsPagesWallsThenSeenFlagsAndKeepsTheScreen) {
  FieldMap& f = fieldMap;
  // Starts from an empty map and clear flags, so only what this test sets can decide which page is
  // active.
  f = *std::make_unique<FieldMap>();
  eventFlags.Clear(0);
  // Page 0 of every record is placed at x -1. Only record 1, whose pages are written below, is
  // given a real position.
  for (EventRecord& r : f.eventRecords) r.pages[0].f[EventPage::kX] = -1;
  EventPage* p = f.eventRecords[1].pages;
  p[0].f[EventPage::kX] = 20;
  p[0].f[EventPage::kY] = 30;
  p[0].f[EventPage::kSprite] = 5;
  p[0].f[EventPage::kPassThrough] = 1;
  // Pages 1 and 2 copy page 0's position. Page 1 is solid with sprite 11 and wants condition 10.
  // Page 2 uses sprite 22 and wants the catalog mark.
  p[1] = p[0];
  p[1].f[EventPage::kSprite] = 11;
  p[1].f[EventPage::kKind] = 1;
  p[1].f[EventPage::kPassThrough] = 0;
  p[1].f[EventPage::kConditions] = 10;
  p[2] = p[1];
  p[2].f[EventPage::kSprite] = 22;
  p[2].f[EventPage::kConditions] = EventFlags::kCatalogUpdated;
  f.eventCount = 2;
  // Before the menu opens, condition 10 does not hold, so page 0 with sprite 5 is active and
  // passable.
  f.ActivateEventPages(1);
  f.BuildWallMap();
  ASSERT_EQ(f.actors[1].sprite, 5);
  gameData.inventory[0] = {32, 1};  // the item behind possession flag 10

  // ReturnToField runs from a menu left on state 18 and layout 6, and it must leave those two as
  // they are.
  menuSystem.Open(18, 6);
  menuSystem.ReturnToField();
  EXPECT_EQ(SceneId, kSceneField);
  EXPECT_EQ(f.actors[1].sprite, 11);
  // The wall map is indexed y * 256 + x. Cell (20, 30) is blocked once solid page 1 takes over.
  EXPECT_NE(f.wallMap[30 * 256 + 20], 0);
  EXPECT_EQ(eventFlags.Test(EventFlags::kCatalogUpdated), 1);
  // The seen flag of the held item 32 is set by the last step.
  EXPECT_EQ(eventFlags.Test(EventFlags::kSeenItems + 32), 1);
  EXPECT_EQ(menuSystem.state, 18);
  EXPECT_EQ(menuSystem.layout, 6);
}

TEST_F(MenuFrameTest, AStateWithoutAHandlerReadsNoInputAndDrawsItsLayoutOnly) {
  // State 13 has no handler. Layout 5, layout 20 and -1 are all tried, so drawing must cope with
  // each layout.
  for (int layout : {5, 20, -1}) {
    SCOPED_TRACE(layout);
    Fresh(13, layout);
    menuSystem.jumpMode = 1;
    // Cross, circle, a direction and cross again: each key would act in a handled state, yet here
    // none may change a field or play a sound.
    Keys("c\nx\nright\nc");
    RunFrames(4);
    EXPECT_EQ(menuSystem.state, 13);
    EXPECT_EQ(menuSystem.layout, layout);
    EXPECT_EQ(menuSystem.jumpMode, 1);
    EXPECT_EQ(SceneId, kSceneMenu);
    // Four frames ran, so the tick is 4 in every layout.
    EXPECT_EQ(menuSystem.animTick, 4) << "the animation runs whatever the layout";
    EXPECT_TRUE(sounds_.empty());
  }
}

TEST_F(MenuFrameTest, AnimationStepsEverySixFramesThroughFourPhases) {
  Fresh(13, 5);
  std::vector<int> phases;
  for (int i = 0; i < 30; ++i) {
    RunFrame();
    phases.push_back(menuSystem.animPhase);
  }
  // The phase is 0 until the sixth frame, at index 5, turns it to 1. It then steps on each sixth
  // frame after that and goes from 3 back to 0 at index 23.
  EXPECT_EQ(phases[4], 0);
  EXPECT_EQ(phases[5], 1);
  EXPECT_EQ(phases[11], 2);
  EXPECT_EQ(phases[17], 3);
  EXPECT_EQ(phases[23], 0);
}

// The shake's copies of the finished frame, by their x offsets, in the order drawn.
std::vector<int> ShakeOffsets() {
  // Keeps the x of each copy of the work screen that was drawn with blend 1 at 128.
  std::vector<int> xs;
  const std::string prefix = "DrawGraph ";
  for (const std::string& line : kit::DrawLog()) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream in(line.substr(prefix.size()));
    int x, y, handle, trans;
    in >> x >> y >> handle >> trans;
    // Only copies shifted right count as part of the shake, so a copy drawn unshifted at x 0 is
    // left out.
    if (handle == WorkScreen && x > 0 && line.find("blend 1 128") != std::string::npos) xs.push_back(x);
  }
  return xs;
}

TEST_F(MenuFrameTest, TwoRefusalsThreeFramesApartShakeEightFramesWithTwoSounds) {
  Fresh(17, 5);
  // The teleport mode is forbidden, so each ○ in mode choice is refused.
  gameData.flagWord() = GameData::kTeleportForbidden;
  kit::SetDrawLogEnabled(true);
  kit::ClearDrawLog();
  // The second ○ comes three frames after the first, while the first shake is at offset 3. The
  // shake restarts at 5 and runs all five steps: 3 + 5 = 8 copies, which is why ten frames are
  // run.
  Keys("x\n\n\nx");
  RunFrames(10);
  kit::SetDrawLogEnabled(false);
  EXPECT_EQ(ShakeOffsets(), (std::vector<int>{5, 4, 3, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Sounds(4), 2);
  EXPECT_EQ(menuSystem.state, 17) << "a refusal changes nothing else";
}

TEST_F(MenuFrameTest, StepMemberCursorSkipsAbsentMembers) {
  struct Case {
    std::vector<int> present;
    int16_t from;
    int forward, expected;
  };
  // Present members are visited in turn with wrap-around. From 3 going forward with members 1 and
  // 3 present, the cursor passes absent member 0 to reach 1. A lone member keeps the cursor in
  // either direction.
  const Case cases[] = {
      {{0, 2}, 0, 1, 2}, {{0, 2}, 0, -1, 2}, {{0}, 0, 1, 0}, {{0}, 0, -1, 0},
      {{0, 2}, 2, 1, 0}, {{1, 3}, 3, 1, 1}, {{0, 1, 2, 3}, 3, 1, 0}, {{0, 1, 2, 3}, 0, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " forward " << c.forward);
    // Members 0 to 3 are cleared first, so each case's present list is the whole party.
    for (int k = 0; k < 4; ++k) gameData.members[k].ints[PartyMember::kPresent] = 0;
    for (int k : c.present) gameData.members[k].ints[PartyMember::kPresent] = 1;
    menuSystem.memberCursor = c.from;
    menuSystem.StepMemberCursor(c.forward);
    EXPECT_EQ(menuSystem.memberCursor, c.expected);
  }
}

TEST_F(MenuFrameTest, RAndLPageTwoColumnListsOf64) {
  struct Case {
    const char* key;
    int16_t from, expected;
  };
  // Entries are laid out two to a row, and a page is 22 entries, which is 11 rows. R adds 22, so
  // 41 becomes 63. L subtracts 22 and stops at 0, so 21 becomes 0. Up and down move by 2, left and
  // right by 1. A move that would leave 0 to 63 is ignored, so down from 62 stays at 62.
  const Case cases[] = {
      {"w", 41, 63}, {"w", 40, 62}, {"w", 21, 43}, {"w", 22, 44},
      {"q", 41, 19}, {"q", 40, 18}, {"q", 21, 0},  {"q", 22, 0},
      {"down", 62, 62}, {"down", 61, 63}, {"up", 1, 1}, {"right", 63, 63}, {"left", 0, 0},
      {"right", 10, 11}, {"up", 12, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
    Fresh(13, 5);
    Keys(c.key);
    // Only the input is polled, so this frame's key reaches MoveInTwoColumns without the menu
    // frame running.
    PumpMessages();
    inputState.Poll();
    int16_t cursor = c.from;
    MenuSystem::MoveInTwoColumns(cursor, 64, true);
    EXPECT_EQ(cursor, c.expected);
    cursor = c.from;
    MenuSystem::MoveInTwoColumns(cursor, 64, false);
    // When paging is turned off, R and L leave the cursor alone. The other keys are not checked
    // for that call.
    if (c.key[0] == 'w' || c.key[0] == 'q') {
      EXPECT_EQ(cursor, c.from) << "no pages without R and L";
    }
  }
}

TEST_F(MenuFrameTest, TheScrollFollowsByKRowsAFrame) {
  int32_t top = 0;
  std::vector<int32_t> tops;
  for (int frame = 0; frame < 7; ++frame) {
    // The top moves toward the view that shows the cursor by k rows of two entries a frame, so 4
    // entries when k is 2. Cursor 44 sits on row 22. With 11 rows shown, the top row is 12, which
    // is entry 24, and the top stops there.
    MenuSystem::FollowScroll(top, 44, 2);
    tops.push_back(top);
  }
  EXPECT_EQ(tops, (std::vector<int32_t>{4, 8, 12, 16, 20, 24, 24}));
  tops.clear();
  for (int frame = 0; frame < 4; ++frame) {
    // The top scrolls back up at the same pace until the cursor's row, entry 8, is the top row.
    MenuSystem::FollowScroll(top, 9, 2);
    tops.push_back(top);
  }
  EXPECT_EQ(tops, (std::vector<int32_t>{20, 16, 12, 8}));
  top = 0;
  // With k set to 6, a single frame moves 12 entries, still short of the target of 24.
  MenuSystem::FollowScroll(top, 44, 6);
  EXPECT_EQ(top, 12);
}

TEST_F(MenuFrameTest, ListHandsAreDrawnOnlyInsideTheShownEntries) {
  // The list has two columns, at x 57 and x 173. ListY(21) is row 10, because two entries share a
  // row and rows are 16 pixels apart from y 36.
  EXPECT_EQ(MenuSystem::ListX(0), 57);
  EXPECT_EQ(MenuSystem::ListX(1), 173);
  EXPECT_EQ(MenuSystem::ListY(21), 36 + 16 * 10);
  struct Case {
    int entry, top;
    bool drawn;
  };
  // A top of 10 shows entries 10 to 31, which is 11 rows of 2. The hand is drawn there and nowhere
  // else, so entry 9 and entry 32 draw nothing at all.
  const Case cases[] = {{30, 10, true}, {31, 10, true}, {32, 10, false}, {9, 10, false},
                        {10, 10, true}};
  kit::SetDrawLogEnabled(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    kit::ClearDrawLog();
    MenuSystem::DrawListHand(c.entry, c.top, false, false);
    EXPECT_EQ(!kit::DrawLog().empty(), c.drawn);
  }
  kit::SetDrawLogEnabled(false);
}

TEST_F(MenuFrameTest, PickAndSwapPicksExchangesAndChoosesTheSameAgain) {
  MenuSystem& m = menuSystem;
  // The first choice is only remembered. A different second choice returns kSwapWith and leaves
  // the pick in place.
  EXPECT_EQ(m.PickOrSwap(4), MenuSystem::kPickedNow);
  EXPECT_EQ(m.picked, 4);
  EXPECT_EQ(m.PickOrSwap(7), MenuSystem::kSwapWith);
  EXPECT_EQ(m.picked, 4) << "the caller exchanges, then clears";
  m.picked = 4;
  // Choosing the picked entry again cancels the pick.
  EXPECT_EQ(m.PickOrSwap(4), MenuSystem::kSameAgain);
  EXPECT_EQ(m.picked, -1);
}

TEST_F(MenuFrameTest, TheTrianglePanelShowsWhileHeldAndStopsTheChain) {
  // While △ is held, ShowItemPanel marks the panel shown and returns true.
  Keys("z\n");
  PumpMessages();
  inputState.Poll();
  menuSystem.panelShown = 0;
  EXPECT_TRUE(menuSystem.ShowItemPanel(5));
  EXPECT_EQ(menuSystem.panelShown, 1);
  // The script's next line is blank. After this poll, △ is no longer held, so the call returns
  // false and leaves the mark as it found it.
  PresentFrame();
  PumpMessages();
  inputState.Poll();
  menuSystem.panelShown = 0;
  EXPECT_FALSE(menuSystem.ShowItemPanel(5));
  EXPECT_EQ(menuSystem.panelShown, 0);
}

// ---- system\filecursor.sav ----

std::string Bytes(std::initializer_list<int> b) {
  // Each int is cut to a single char, so the bytes 0xFD and 0xFF can be written.
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

TEST_F(MenuFrameTest, TheCursorFileIsWrittenAndReadBackAsTwoLittleEndianInts) {
  std::filesystem::create_directories(HostPath("system"));
  menuSystem.fileCursor = 7;
  menuSystem.fileTop = 5;
  menuSystem.SaveFileCursor();
  std::ifstream in(HostPath("system/filecursor.sav"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cursor 7 and top 5 are stored as two 4-byte ints, low byte first.
  EXPECT_EQ(bytes, Bytes({7, 0, 0, 0, 5, 0, 0, 0}));
  // A fresh menu, so the values below can only come from the file. Init also clears
  // openedFromGame.
  menuSystem = MenuSystem();
  menuSystem.openedFromGame = 1;
  menuSystem.Init();
  EXPECT_EQ(menuSystem.fileCursor, 7);
  EXPECT_EQ(menuSystem.fileTop, 5);
  EXPECT_EQ(menuSystem.openedFromGame, 0);
}

TEST_F(MenuFrameTest, ShortOrOutOfRangeCursorFilesNeverPointOutsideTheSlots) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    int16_t cursor;
    int32_t top;
  };
  // Rules shown by these cases: an unreadable field counts as 0, and only the cursor's low 16 bits
  // are kept. The cursor is held to slots 0 to 15. The top is held to the range from cursor minus
  // 2 to the cursor, and also to 0 through 13. So 9 with a top of 1 gives a top of 7, 40 gives
  // slot 15 with top 13, and 3 with a top of 12 gives a top of 3.
  const Case cases[] = {
      {"missing", "", 0, 0},
      {"two bytes", Bytes({7, 0}), 0, 0},
      {"cursor only: the top comes into view", Bytes({7, 0, 0, 0}), 7, 5},
      {"six bytes", Bytes({2, 0, 0, 0, 1, 0}), 2, 0},
      {"cursor beyond the slots", Bytes({40, 0, 0, 0, 99, 0, 0, 0}), 15, 13},
      {"negative", Bytes({0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0, 0},
      {"low 16 bits", Bytes({7, 0, 1, 0, 6, 0, 0, 0}), 7, 6},
      {"top below the view", Bytes({9, 0, 0, 0, 1, 0, 0, 0}), 9, 7},
      {"top above the cursor", Bytes({3, 0, 0, 0, 12, 0, 0, 0}), 3, 3},
      {"longer file", Bytes({4, 0, 0, 0, 3, 0, 0, 0, 9, 9}), 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(HostPath("system/filecursor.sav"));
    if (!c.bytes.empty()) WriteFile("system/filecursor.sav", c.bytes);
    menuSystem = MenuSystem();
    // Both fields start at 11, so a case that reads nothing shows zeros and not leftovers.
    menuSystem.fileCursor = 11;
    menuSystem.fileTop = 11;
    menuSystem.Init();
    EXPECT_EQ(menuSystem.fileCursor, c.cursor);
    EXPECT_EQ(menuSystem.fileTop, c.top);
  }
}

TEST_F(MenuFrameTest, InitCutsTheIdCardIconsAndZeroesTheCursors) {
  Pixmap p;
  p.Resize(42, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 42; ++x) p.At(x, y) = 0xFF000000u | static_cast<uint32_t>(x / 6 + 1) * 0x101010u;
  const std::vector<uint8_t> png = encoders::EncodePng(p);
  WriteFile("system/idcard.png", std::string(png.begin(), png.end()));
  menuSystem.itemCursor = 5;
  menuSystem.chosenCount = 2;
  menuSystem.catalogTop = 6;
  menuSystem.Init();
  EXPECT_EQ(menuSystem.itemCursor, 0);
  EXPECT_EQ(menuSystem.chosenCount, 0);
  EXPECT_EQ(menuSystem.catalogTop, 0);
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(menuSystem.idCardImages[k], &w, &h), 0);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 8);
    // Each icon is drawn at the origin and its first screen pixel is compared with the alpha
    // masked off.
    DrawGraph(0, 0, menuSystem.idCardImages[k], 0);
    EXPECT_EQ(kit::ScreenPixels()[0] & 0xFFFFFFu, static_cast<uint32_t>(k + 1) * 0x101010u);
  }
}

}  // namespace
