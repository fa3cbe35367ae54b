// The title scene driven as the main loop drives it, with scripted keys through the input
// state: the story files, the entry, the logo, menu, prologue, jukebox and ending steps, and
// the drawing of chosen frames on the draw log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "encoders/PngWriter.h"
#include "frame/FrameGlobals.h"
#include "frame/GameMain.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

// The keys of the default configuration: ○ X, × C, △ Z, R W.
constexpr int kLogo = 0, kMenu = 1, kPrologue = 2, kJukebox = 3, kEnding = 1000;

// Fixture for the title tests. Each test writes four small title pictures into the data folder,
// resets the title, menu, music and input globals, and feeds keys through a headless backend whose
// script the parser turns into one input step per frame.
class TitleTest : public GameTest {
 protected:
  // KitInit must succeed before anything else runs. The pictures must exist before Fresh, because
  // entering the title loads them.
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
    // Four small pictures, so that each has a handle of its own in the draw log.
    for (const char* name : {"tt_b", "tt_t1", "title2", "fin"}) {
      Pixmap p;
      p.Resize(4, 4);
      // The pixel value is the same everywhere. The tests only need four files that decode into
      // separate images.
      std::fill(p.pixels.begin(), p.pixels.end(), 0xFF808080u);
      std::filesystem::create_directories(HostPath("img/title"));
      ASSERT_TRUE(encoders::WritePngFile(HostPath(std::string("img/title/") + name + ".png"), p));
    }
    // Runs last, so Enter finds the picture files just written.
    Fresh();
  }
  // A title object as constructed on this data folder, entered, with the menu and the
  // input as new.
  void Fresh(int restart = 0) {
    // Copies a newly constructed TitleScreen over the global, so every field goes back to its
    // constructed value before Enter. The heap object is freed at the end of the statement.
    titleScreen = *std::make_unique<TitleScreen>();
    menuSystem = MenuSystem();
    // A list of 21 songs gives the jukebox a last number of 19 (songCount − 2), as
    // JukeboxNumberStaysWithinTheSongList checks. Setting -1 lets the tests see that Enter picks
    // song 14.
    musicManager.songCount = 21;
    musicManager.currentSong = -1;
    // Cleared so that the tests see Enter itself switch the scene to the title.
    SceneId = kSceneNone;
    titleScreen.Enter(restart);
    // The input is reset after Enter and the key configuration is loaded again, so the X, C, Z and
    // W keys reach ○, ×, △ and R.
    inputState = InputState();
    inputState.LoadKeyConfig();
  }
  // A new backend, so that a script that ran out (the key-cast screen waits for that) does
  // not leave the window closed for the next case.
  void Keys(const std::string& script) {
    // Replacing the backend discards whatever is left of the previous script.
    backend_ = kit::HeadlessBackend();
    kit::SetBackend(&backend_);
    // The trailing 300 idle frames keep the script from running out while the test is still
    // stepping frames.
    Script(script + "\n300\n");
  }
  // One frame as the main loop makes it: the poll, then the scene step.
  static void RunFrame() {
    // Same order as the main loop: messages, then the input poll, then the current scene's step.
    // Scenes other than title and menu get no step, so a test that opens the menu stops there.
    PumpMessages();
    inputState.Poll();
    switch (SceneId) {
      case kSceneTitle: titleScreen.Frame(); break;
      case kSceneMenu: menuSystem.Frame(); break;
      default: break;
    }
    PresentFrame();
  }
  static void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  // Runs one script line per frame.
  void Drive(const std::vector<std::string>& lines) {
    std::string script;
    for (const std::string& l : lines) script += l + "\n";
    std::vector<kit::InputStep> steps;
    std::string error;
    ASSERT_TRUE(kit::ParseInputScript(script, steps, error)) << error;
    Keys(script);
    RunFrames(static_cast<int>(steps.size()));
  }
  // Draws the title's frame c (stateFrames is c - 1 before) and returns the draw log.
  static std::vector<std::string> DrawFrame(int c) {
    // Draw advances stateFrames by one before it draws, so setting c − 1 draws frame c.
    // LogoFadesAndSlidesIn checks that stateFrames ends at c.
    titleScreen.stateFrames = c - 1;
    // The log is switched on only around Draw, and it is copied out before the next clear.
    kit::SetDrawLogEnabled(true);
    kit::ClearDrawLog();
    titleScreen.Draw();
    kit::SetDrawLogEnabled(false);
    return {kit::DrawLog().begin(), kit::DrawLog().end()};
  }
  // Keeps the log lines that begin with prefix; rfind with position 0 is a starts-with test.
  static std::vector<std::string> Starting(const std::vector<std::string>& log,
                                           const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // The trailing space keeps handle 1 from matching lines that draw handle 10 or 100.
  static std::string Graph(int x, int y, int handle) {
    return "DrawGraph " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(handle) + " ";
  }
  // Ending k is written to names[k]: 0 heaven, 1 storm, 2 porky, 3 rosa. The prologue goes to
  // jealousy.ps.
  void WriteStories(const std::string& prologue, const std::vector<std::string>& endings) {
    // An empty text stands for a missing file.
    if (!prologue.empty()) WriteFile("system/jealousy.ps", prologue);
    const char* names[4] = {"heaven", "storm", "porky", "rosa"};
    for (size_t k = 0; k < endings.size(); ++k)
      if (!endings[k].empty()) WriteFile(std::string("system/") + names[k] + ".ps", endings[k]);
  }
  // Each ending sits kEndingBytes apart in one flat buffer. The string stops at that ending's
  // first zero byte.
  static std::string Ending(int k) {
    return titleScreen.endingTexts + TitleScreen::kEndingBytes * static_cast<size_t>(k);
  }
};

// ---- story files and entry ----------------------------------------------------------------

TEST_F(TitleTest, ReloadReadsTheFirstWordOfEachStoryAndCutsAnOverlongOne) {
  // 1702 bytes with no blank. The test expects only the first 1699 to survive, and 999 of the
  // 1001-byte ending.
  const std::string longPrologue = std::string(1699, 'a') + "bcd";
  const std::string longEnding = std::string(999, 'e') + "fg";
  struct Case {
    const char* name;
    std::string prologue;
    std::vector<std::string> endings;
    std::string wantPrologue;
    std::vector<std::string> wantEndings;
  };
  // Leading blanks, including \r\n\t, are skipped. A word ends at a space or newline, while
  // full-width ＿ and ￥ stay inside it. The "\n豚" ending shows the skip for endings too.
  const Case cases[] = {
      {"first word of each, blanks before and after",
       " \r\n\tはじまり＿の￥日 second\n", {"天国 x", "嵐", "\n豚", "薔薇\n"},
       "はじまり＿の￥日", {"天国", "嵐", "豚", "薔薇"}},
      {"missing files are empty", "", {"一"}, "", {"一", "", "", ""}},
      {"an over-long word is cut at the buffer", longPrologue, {longEnding, "B", "C", longEnding},
       std::string(1699, 'a'), {std::string(999, 'e'), "B", "C", std::string(999, 'e')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every story file is removed before each case, so an empty text really means a missing file
    // and nothing is left over from the case before.
    for (const char* n : {"jealousy", "heaven", "storm", "porky", "rosa"})
      std::filesystem::remove(HostPath(std::string("system/") + n + ".ps"));
    WriteStories(c.prologue, c.endings);
    // 77 is a marker, so the checks below can see which first glyphs the reload clears.
    std::fill(std::begin(titleScreen.endingGlyphs), std::end(titleScreen.endingGlyphs), 77);
    ReloadConstructorFiles();
    EXPECT_EQ(std::string(titleScreen.prologueText), c.wantPrologue);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Ending(k), c.wantEndings[static_cast<size_t>(k)]) << k;
    // Endings 0-2 lose their first glyph, so the next entry converts again; ending 3 keeps it.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(titleScreen.endingGlyphs[1000 * k], 0) << k;
    EXPECT_EQ(titleScreen.endingGlyphs[3000], 77);
    // Reloading the story files also clears the flag that the pictures were loaded.
    EXPECT_EQ(titleScreen.imagesLoaded, 0);
  }
}

// The entry converts the texts only while ending 0's first glyph is zero. The reload leaves it
// zero, so the first Enter here converts.
TEST_F(TitleTest, EntryConvertsTheTextsOnlyWhileEndingZeroIsEmpty) {
  WriteStories("ぷろろーぐ", {"あ", "い", "う", "え"});
  ReloadConstructorFiles();
  titleScreen.Enter(0);
  GlyphCode want[16];
  TextRenderer::ConvertToGlyphCodes("ぷろろーぐ", want, sizeof(want));
  // Compares the converted prologue as bytes, up to and including the first zero byte of the
  // expected glyphs.
  EXPECT_EQ(std::memcmp(titleScreen.prologueGlyphs, want, std::strlen(reinterpret_cast<char*>(want)) + 1), 0);
  TextRenderer::ConvertToGlyphCodes("え", want, sizeof(want));
  // Each ending's glyphs start 1000 entries apart, so ending 3 begins at index 3000.
  EXPECT_EQ(titleScreen.endingGlyphs[3000], want[0]);

  // Converted once: a changed text is not converted again on the next entry.
  std::strcpy(titleScreen.prologueText, "ABC");
  const GlyphCode before = titleScreen.prologueGlyphs[0];
  titleScreen.Enter(0);
  EXPECT_EQ(titleScreen.prologueGlyphs[0], before);
  // With ending 0 empty every entry converts.
  titleScreen.endingGlyphs[0] = 0;
  titleScreen.Enter(0);
  TextRenderer::ConvertToGlyphCodes("ABC", want, sizeof(want));
  EXPECT_EQ(titleScreen.prologueGlyphs[0], want[0]);
}

TEST_F(TitleTest, EnterResetsTheTitleAndLoadsThePicturesOnce) {
  // Any nonzero restart (1 or 7 here) gives restartLabel 1.
  for (int restart : {0, 1, 7}) {
    SCOPED_TRACE(restart);
    // Every field below is moved off its start value, so each expectation proves that Enter reset
    // it.
    TitleScreen& t = titleScreen;
    const int logo = t.logoImage;
    t.stateFrames = 500;
    t.titleState = kJukebox;
    t.menuCursor = 2;
    t.triangleCount = 4;
    t.jukeboxNumber = 9;
    t.sparkX[0] = 12.0f;
    t.sparkX[511] = 3.0f;
    t.spawnerX = 200;
    t.spawnerY = 80;
    t.spawnerStep = 4;
    t.spawnerLimit = 420;
    SceneId = kSceneField;
    musicManager.currentSong = 3;
    t.Enter(restart);
    EXPECT_EQ(t.restartLabel, restart ? 1 : 0);
    EXPECT_EQ(SceneId, kSceneTitle);
    EXPECT_EQ(t.stateFrames, 0);
    EXPECT_EQ(t.titleState, kLogo);
    EXPECT_EQ(t.menuCursor, 1);
    EXPECT_EQ(t.triangleCount, 0);
    EXPECT_EQ(t.jukeboxNumber, 0);
    EXPECT_EQ(musicManager.currentSong, 14);
    // -1 marks a free spark slot; Enter frees all of them.
    EXPECT_TRUE(std::all_of(std::begin(t.sparkX), std::end(t.sparkX), [](float x) { return x == -1.0f; }));
    EXPECT_EQ(t.spawnerX, 0);
    EXPECT_EQ(t.spawnerY, 93);
    EXPECT_EQ(t.spawnerStep, 3);
    EXPECT_EQ(t.spawnerLimit, 480);
    EXPECT_EQ(t.imagesLoaded, 1);
    // imagesLoaded stays 1 after the first entry, so the later entries in this loop keep the same
    // handles.
    EXPECT_EQ(t.logoImage, logo);  // not loaded again
    const int handles[4] = {t.backImage, t.logoImage, t.closingImage, t.glowImage};
    // The kit's image handles are expected to be 0x10000 or above. The four pictures must have
    // distinct handles.
    for (int h : handles) EXPECT_GE(h, 0x10000);
    EXPECT_EQ(std::set<int>(std::begin(handles), std::end(handles)).size(), 4u);
  }
}

// ---- logo and menu -------------------------------------------------------------------------

TEST_F(TitleTest, TrianglesOpenTheJukeboxAtExactlySix) {
  // Each press is followed by one idle frame ("1"), so the next press is a new press rather than a
  // held key.
  struct Case {
    const char* name;
    std::vector<std::string> frames;
    int state, count, song;
  };
  // When the jukebox opens, the current song becomes -1. The × case shows that × in the menu sends
  // the title back to the logo and zeroes the count, so only the last three △ count.
  const Case cases[] = {
      {"three in the logo, three in the menu", {"z", "1", "z", "1", "z", "1", "x", "1", "z", "1", "z", "1", "z"},
       kJukebox, 6, -1},
      {"x in the menu resets the count", {"z", "1", "z", "1", "z", "1", "x", "1", "c", "1", "z", "1", "z", "1", "z"},
       kLogo, 3, 14},
      {"six in the logo", {"z", "1", "z", "1", "z", "1", "z", "1", "z", "1", "z"}, kJukebox, 6, -1},
      // △ and ○ in one frame: the jukebox opens and the menu follows at once; the count is then
      // past six and a seventh △ opens nothing.
      {"triangle and circle in one frame", {"z", "1", "z", "1", "z", "1", "z", "1", "z", "1", "z x"},
       kMenu, 6, -1},
      {"the seventh opens nothing",
       {"z", "1", "z", "1", "z", "1", "z", "1", "z", "1", "z x", "1", "z"}, kMenu, 7, -1},
      {"return goes to the menu", {"return"}, kLogo + kMenu, 0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Drive(c.frames);
    EXPECT_EQ(titleScreen.titleState, c.state);
    EXPECT_EQ(titleScreen.triangleCount, c.count);
    EXPECT_EQ(musicManager.currentSong, c.song);
  }
}

// Fresh leaves the cursor at 1 and ○ opens the menu. Up and down move it by one within 0 to 2, and
// it stops at either end.
TEST_F(TitleTest, MenuCursorStartsOnContinueAndStopsAtTheEnds) {
  struct Case {
    std::vector<std::string> frames;
    int cursor;
  };
  const Case cases[] = {
      {{"x"}, 1},
      {{"x", "1", "up"}, 0},
      {{"x", "1", "up", "1", "up", "1", "up"}, 0},
      {{"x", "1", "down"}, 2},
      {{"x", "1", "down", "1", "down", "1", "down"}, 2},
      // Held: the press, then the repeat 13 polls later.
      {{"x", "1", "40 up"}, 0},
      {{"x", "1", "up", "1", "down"}, 1},
  };
  for (const Case& c : cases) {
    // Cases are told apart by their last script line.
    SCOPED_TRACE(c.frames.back());
    Fresh();
    Drive(c.frames);
    EXPECT_EQ(titleScreen.titleState, kMenu);
    EXPECT_EQ(titleScreen.menuCursor, c.cursor);
  }
}

// The key-cast screen is seen through the screen-print history, which is empty until that screen
// runs.
TEST_F(TitleTest, KeyCastOpensOnceCircleIsReleasedOrAtOnceWithReturn) {
  const auto keyCastRan = [] { return !kit::ScreenPrintHistory().empty(); };
  // ○ held for four frames on KEY_CAST: nothing until the frame after the last.
  Drive({"x", "1", "down"});
  ASSERT_EQ(titleScreen.menuCursor, 2);
  // ○ held for four frames and then released.
  Keys("4 x\n1\n");
  RunFrames(4);
  EXPECT_EQ(titleScreen.keyCastPending, 1);
  EXPECT_FALSE(keyCastRan());
  RunFrame();
  EXPECT_TRUE(keyCastRan());
  EXPECT_EQ(titleScreen.keyCastPending, 0);

  ClearScreenPrint();
  // The kit is reset and set up again on the same data root and backend, with the print history
  // cleared. The second half therefore starts empty after the key-cast screen has run.
  kit::ResetKitForTests();
  SetDataRoot(root_.c_str());
  kit::SetBackend(&backend_);
  SetLogEnabled(0);
  ASSERT_EQ(KitInit(), 0);
  Fresh();
  Drive({"x", "1", "down"});
  ASSERT_TRUE(kit::ScreenPrintHistory().empty());
  // return opens the key-cast screen in the same frame, with nothing left pending.
  Keys("return\n");
  RunFrame();
  EXPECT_TRUE(keyCastRan());
  EXPECT_EQ(titleScreen.keyCastPending, 0);
}

// Continue (cursor 1) opens menu state 20 with layout 6 and clears openedFromGame. New game
// (cursor 0) goes through the prologue; ○ with R there opens state 80 with layout 13.
TEST_F(TitleTest, ContinueAndNewGameOpenTheMenuScreens) {
  struct Case {
    const char* name;
    int restart;
    std::vector<std::string> frames;
    int state, layout, label, titleState;
    // With restart 1, clearCount stays 5; with restart 0, the new game resets it to 0.
    int32_t clearCount;  // what NewGameReset leaves from 5
  };
  const Case cases[] = {
      {"continue opens the load screen", 1, {"x", "1", "x"}, 20, 6, 0, kMenu, 5},
      {"new game after the prologue, keeping", 1, {"x", "1", "up", "1", "x", "1", "x w", "20"}, 80, 13, 1,
       kPrologue, 5},
      {"new game after the prologue, afresh", 0, {"x", "1", "up", "1", "x", "1", "x w", "20"}, 80, 13, 0,
       kPrologue, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.restart);
    gameData.clearCount() = 5;
    // Set to 1 so the test can see which path clears it.
    menuSystem.openedFromGame = 1;
    // The menu's frame would hand on to the field; stop at the frame that opened it.
    std::string script;
    for (const std::string& l : c.frames) script += l + "\n";
    Keys(script);
    while (SceneId == kSceneTitle && backend_.StepsUsed() < 60) RunFrame();
    EXPECT_EQ(SceneId, kSceneMenu);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(menuSystem.openedFromGame, c.state == 20 ? 0 : 1);
    EXPECT_EQ(titleScreen.restartLabel, c.label);
    EXPECT_EQ(titleScreen.titleState, c.titleState);
    EXPECT_EQ(gameData.clearCount(), c.clearCount);
  }
}

// ---- prologue ------------------------------------------------------------------------------

TEST_F(TitleTest, PrologueScrollsOnePixelEveryThreeFramesAndFourMoreWithCircle) {
  // With prologueTick reset, the first pixel moves on the third frame. Nine idle frames give 240 −
  // 3, two give none, and five frames with ○ held give one tick pixel plus 5 × 4 = 20.
  struct Case {
    const char* name;
    const char* script;
    int frames, y, state;
  };
  const Case cases[] = {
      {"idle", "9", 9, 240 - 3, kPrologue},
      {"idle, two frames", "2", 2, 240, kPrologue},
      {"circle held", "5 x", 5, 240 - 1 - 20, kPrologue},
      {"cross back to the menu", "2\nc", 3, 239, kMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // ○ opens the menu, up moves to new game, and ○ opens the prologue, followed by one idle
    // frame.
    Drive({"x", "1", "up", "1", "x", "1"});
    ASSERT_EQ(titleScreen.titleState, kPrologue);
    // Known start values, so the scroll is counted from a fixed point.
    titleScreen.prologueY = 240;
    titleScreen.prologueTick = 0;
    Keys(c.script);
    RunFrames(c.frames);
    EXPECT_EQ(titleScreen.prologueY, c.y);
    EXPECT_EQ(titleScreen.titleState, c.state);
    EXPECT_EQ(SceneId, kSceneTitle);
  }
}

TEST_F(TitleTest, PrologueStartsTheGameBelowMinus512OrWithCircleAndR) {
  struct Case {
    const char* name;
    const char* keys;
    int y, tick;
    bool starts;
  };
  // With tick 2 the next frame moves the text one pixel up. From -511 it reaches -512, which does
  // not start the game; from -512 it reaches -513, which does. ○ and R together start the game at
  // any height, while R alone does not.
  const Case cases[] = {
      {"reaching -512 is not enough", "1", -511, 2, false},
      {"-513 starts", "1", -512, 2, true},
      {"circle and R at the top", "x w", 240, 0, true},
      {"R alone", "w", 240, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    titleScreen.titleState = kPrologue;
    titleScreen.prologueY = c.y;
    titleScreen.prologueTick = c.tick;
    // The 20 idle frames after the key feed the wipe that runs inside the starting frame.
    Keys(std::string(c.keys) + "\n20");
    RunFrame();
    EXPECT_EQ(SceneId, c.starts ? kSceneMenu : kSceneTitle);
    EXPECT_EQ(menuSystem.state, c.starts ? 80 : 0);
    EXPECT_EQ(menuSystem.layout, c.starts ? 13 : 0);
    // Starting the game opens the menu but leaves titleState at the prologue.
    EXPECT_EQ(titleScreen.titleState, kPrologue);
    if (c.starts) {
      EXPECT_GT(backend_.StepsUsed(), 5);  // the wipe ran its frames
    }
  }
}

// ---- jukebox -------------------------------------------------------------------------------

TEST_F(TitleTest, JukeboxNumberStaysWithinTheSongList) {
  struct Case {
    const char* name;
    int songCount;
    std::vector<std::string> frames;
    int number, song, state;
  };
  // The song stays at 14 from Enter until ○ plays a row, because these cases set the jukebox state
  // directly instead of opening it with △. With 21 songs the number stops at 19; with 2 songs only
  // row 0 exists, and with 0 songs ○ plays nothing.
  const Case cases[] = {
      {"right to the last row", 21, {"200 right"}, 19, 14, kJukebox},
      {"and plays it", 21, {"200 right", "x"}, 19, 19, kJukebox},
      {"left stops at 0", 21, {"right", "1", "right", "1", "40 left"}, 0, 14, kJukebox},
      {"no songs: stays at 0", 0, {"200 right"}, 0, 14, kJukebox},
      {"no songs: plays nothing", 0, {"right", "x"}, 0, 14, kJukebox},
      {"one row: song 0 only", 2, {"200 right", "x"}, 0, 0, kJukebox},
      {"cross back to the logo", 21, {"right", "c"}, 1, 14, kLogo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    musicManager.songCount = c.songCount;
    titleScreen.titleState = kJukebox;
    // Six, as if the jukebox had been opened with △. × back to the logo zeroes the count.
    titleScreen.triangleCount = 6;
    Drive(c.frames);
    EXPECT_EQ(titleScreen.jukeboxNumber, c.number);
    EXPECT_EQ(musicManager.currentSong, c.song);
    EXPECT_EQ(titleScreen.titleState, c.state);
    EXPECT_EQ(titleScreen.triangleCount, c.state == kLogo ? 0 : 6);
  }
}

// ---- endings -------------------------------------------------------------------------------

TEST_F(TitleTest, EndingIsLeftWithCircleAfterFrame2000OrWithHomeAtOnce) {
  struct Case {
    int ending;
    const char* key;
    int framesBefore;  // stateFrames before the frame of the key
    bool leaves;
    int label;
  };
  // With framesBefore 1999 the key falls on frame 2000, which is not enough; from 2000 it falls on
  // 2001 and leaves. ○ and × both work, and home leaves at once. Only ending 3 sets restartLabel
  // to 0; other numbers, 9 included, set it to 1.
  const Case cases[] = {
      {0, "x", 1999, false, 1}, {0, "x", 2000, true, 1}, {1, "c", 1999, false, 1},
      {2, "c", 2000, true, 1},  {3, "x", 2000, true, 0}, {3, "home", 0, true, 0},
      {1, "home", 10, true, 1}, {9, "x", 2000, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ending " << c.ending << " " << c.key << " at " << c.framesBefore);
    Fresh();
    titleScreen.EnterEnding(c.ending);
    EXPECT_EQ(titleScreen.titleState, kEnding);
    // Entering an ending switches to song 29. Leaving goes back to 14 with the cursor and frame
    // count zeroed.
    EXPECT_EQ(musicManager.currentSong, 29);
    titleScreen.stateFrames = c.framesBefore;
    Keys(c.key);
    RunFrame();
    EXPECT_EQ(titleScreen.titleState, c.leaves ? kLogo : kEnding);
    if (c.leaves) {
      EXPECT_EQ(titleScreen.menuCursor, 0);
      EXPECT_EQ(titleScreen.restartLabel, c.label);
      EXPECT_EQ(titleScreen.stateFrames, 0);
      EXPECT_EQ(musicManager.currentSong, 14);
    }
  }
}

TEST_F(TitleTest, EndingStarsTakeTheirNumbersInTheOrderXYAGR) {
  // The first star takes the first five numbers and the second star starts at the sixth, so each
  // star draws its numbers in turn.
  kit::QueueRandomUpTo({10, 20, 30, 5, 7, 300, 150});
  titleScreen.EnterEnding(0);
  const TitleScreen::Star& s = titleScreen.endingStars[0];
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.y, 20);
  EXPECT_EQ(s.colour, MakeScreenColor(37, 35, 38));
  EXPECT_EQ(titleScreen.endingStars[1].x, 300);
  EXPECT_EQ(titleScreen.endingStars[1].y, 150);
  const auto log = DrawFrame(1);
  const auto pixels = Starting(log, "DrawPixel");
  // 512 stars, each drawn as one pixel per frame.
  ASSERT_EQ(pixels.size(), 512u);
  // The part before " |" holds the draw arguments; the blend and tint state follows it.
  EXPECT_EQ(pixels[0].substr(0, pixels[0].find(" |")),
            "DrawPixel 10 20 " + std::to_string(MakeScreenColor(37, 35, 38)));
  // Ending 3 tints the stars and the picture red.
  titleScreen.EnterEnding(3);
  const auto red = DrawFrame(1);
  EXPECT_NE(Starting(red, "DrawPixel")[0].find("mod 255 0 0"), std::string::npos);
  EXPECT_NE(Starting(red, Graph(0, 0, titleScreen.backImage))[0].find("mod 255 0 0"), std::string::npos);
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(TitleTest, LogoFadesAndSlidesIn) {
  struct Case {
    int c, x, y;
    const char* blend;
  };
  // The logo starts at (-32, -50) at alpha 64 and moves toward (0, 0), brightening on the way (89
  // at frame 100). It is drawn opaque by frame 768 and rests at (0, 0) by 1200.
  const Case cases[] = {
      {1, -32, -50, "blend 1 64 "},
      {100, -26, -46, "blend 1 89 "},
      {768, 0, -18, "blend 0 "},
      {1200, 0, 0, "blend 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    Fresh();
    const auto log = DrawFrame(c.c);
    EXPECT_EQ(titleScreen.stateFrames, c.c);
    const auto logo = Starting(log, Graph(c.x, c.y, titleScreen.logoImage));
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_NE(logo[0].find(c.blend), std::string::npos) << logo[0];
  }
}

TEST_F(TitleTest, PictureRisesAfterFrame2900WithItsGhost) {
  struct Case {
    int c;
    int y, ghost;  // -1: not drawn
  };
  // From 2901 the picture rises one pixel every two frames, from 100 to 0 at 3100, and then stays
  // there. On the frames between steps (2901, 3001) a half-blended ghost is drawn one pixel
  // higher.
  const Case cases[] = {{2900, -1, -1}, {2901, 100, 99}, {2902, 99, -1}, {3000, 50, -1},
                        {3001, 50, 49}, {3100, 0, -1}, {5000, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    Fresh();
    const auto log = DrawFrame(c.c);
    const auto pictures = Starting(log, "DrawGraph 0 ");
    std::vector<std::string> back;
    for (const std::string& l : pictures)
      if (l.find(" " + std::to_string(titleScreen.backImage) + " ") != std::string::npos) back.push_back(l);
    // One draw of the back picture, plus one more when the ghost is drawn.
    ASSERT_EQ(back.size(), static_cast<size_t>((c.y >= 0) + (c.ghost >= 0)));
    if (c.y >= 0) {
      // The line must begin with this prefix, so the position, the handle, the argument after it
      // and an opaque blend all match.
      EXPECT_EQ(back[0].rfind(Graph(0, c.y, titleScreen.backImage) + "1 | blend 0 ", 0), 0u) << back[0];
    }
    if (c.ghost >= 0) {
      EXPECT_EQ(back[1].rfind(Graph(0, c.ghost, titleScreen.backImage) + "1 | blend 1 128 ", 0), 0u) << back[1];
    }
  }
}

TEST_F(TitleTest, GlowAddsTheSecondLogoAgain) {
  struct Case {
    int t;
    const char* glow;  // the second additive draw; nullptr: none
  };
  // The kit clamps the blend parameter: a glow of 256 shows as 255.
  const Case cases[] = {{0, nullptr}, {1, "blend 2 16 "}, {15, "blend 2 240 "}, {16, "blend 2 255 "},
                        {127, "blend 2 3 "}, {128, nullptr}, {479, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Fresh();
    // Maps phase t to a frame in the second 480-frame cycle, where t = (frame + 120) % 480. For
    // example, t 1 gives (361 % 480) + 480 = 841, and (841 + 120) % 480 = 1.
    const int frame = (c.t + 480 - 120) % 480 + 480;
    const auto draws = Starting(DrawFrame(frame), Graph(0, 50, titleScreen.glowImage));
    ASSERT_EQ(draws.size(), c.glow ? 2u : 1u);
    // The first additive draw of the glow is always at full strength.
    EXPECT_NE(draws[0].find("blend 2 255 "), std::string::npos);
    if (c.glow) {
      EXPECT_NE(draws[1].find(c.glow), std::string::npos) << draws[1];
    }
  }
}

TEST_F(TitleTest, EndingTextRisesOnePixelEverySixFramesWithItsOutline) {
  WriteStories("P", {"ABC", "ABC", "ABC", "ABC"});
  ReloadConstructorFiles();
  // A loaded font is needed for the ending text to produce draw lines.
  textRenderer.LoadFont(0);
  // Fresh after the reload, so the entry converts the new texts; the reload left ending 0's first
  // glyph zero.
  Fresh();
  struct Case {
    int ending, c, y;
  };
  // The text starts at y 130 and rises one pixel every six frames: frame 600 gives 130 − 600 / 6 =
  // 30.
  const Case cases[] = {{0, 5, 130}, {0, 6, 129}, {3, 6, 129}, {1, 600, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ending << " at " << c.c);
    titleScreen.EnterEnding(c.ending);
    const auto log = DrawFrame(c.c);
    const std::string mod = " | blend 0 255 mod ";
    // Copies one pixel left, one pixel right and one pixel lower form the outline. The white text
    // is drawn at x 40 on the row itself.
    EXPECT_EQ(Starting(log, "DrawGraph 41 " + std::to_string(c.y) + " ").size(), 1u);
    EXPECT_EQ(Starting(log, "DrawGraph 39 " + std::to_string(c.y) + " ").size(), 1u);
    const auto outline = Starting(log, "DrawGraph 40 " + std::to_string(c.y + 1) + " ");
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_NE(outline[0].find("mod 16 16 128"), std::string::npos);
    const auto white = Starting(log, "DrawGraph 40 " + std::to_string(c.y) + " ");
    ASSERT_EQ(white.size(), 1u);
    EXPECT_NE(white[0].find("mod 255 255 255"), std::string::npos);
  }
  // A script's ending number outside 0-3 shows no text.
  for (int n : {-1, 4, 1000000}) {
    titleScreen.EnterEnding(n);
    const auto log = DrawFrame(6);
    EXPECT_TRUE(Starting(log, "DrawGraph 40 ").empty()) << n;
  }
}

TEST_F(TitleTest, ClosingPictureFadesInAfterFrame1900) {
  struct Case {
    int c;
    const char* dark;  // nullptr: no closing picture
    const char* picture;
  };
  // After frame 1900 a full-screen dark rectangle and the closing picture fade in together. For c
  // − 1900 = n, the rectangle's alpha is n capped at 64 and the picture's is 4n capped at 255
  // (1950 gives 50 and 200).
  const Case cases[] = {{1900, nullptr, nullptr}, {1901, "blend 1 1 ", "blend 1 4 "},
                        {1950, "blend 1 50 ", "blend 1 200 "}, {2500, "blend 1 64 ", "blend 1 255 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    // No Fresh is needed here: each EnterEnding starts the ending again.
    titleScreen.EnterEnding(1);
    const auto log = DrawFrame(c.c);
    const auto fin = Starting(log, Graph(112, 68, titleScreen.closingImage));
    const auto rects = Starting(log, "DrawRect 0 0 320 240 0 1");
    // Without the picture, the rectangle is not checked.
    ASSERT_EQ(fin.size(), c.picture ? 1u : 0u);
    if (!c.picture) continue;
    EXPECT_NE(fin[0].find(c.picture), std::string::npos) << fin[0];
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NE(rects[0].find(c.dark), std::string::npos) << rects[0];
  }
}

TEST_F(TitleTest, MenuWordsWithShadowAndTheHandOnTheCursor) {
  for (int restart : {0, 1}) {
    SCOPED_TRACE(restart);
    Fresh(restart);
    titleScreen.titleState = kMenu;
    titleScreen.menuCursor = 2;
    kit::SetDrawLogEnabled(true);
    kit::ClearDrawLog();
    titleScreen.Draw();
    // The hand is drawn after the words, so it is the last entry in the log.
    titleScreen.DrawCursor();
    kit::SetDrawLogEnabled(false);
    const std::vector<std::string> log(kit::DrawLog().begin(), kit::DrawLog().end());
    // "RESTART" has seven letters, "NEW_GAME" eight.
    const size_t first = restart ? 7 : 8;
    EXPECT_EQ(Starting(log, "DrawGraph " + std::to_string(129 + 8 * (first - 1)) + " 169 ").size(), 1u);
    EXPECT_TRUE(Starting(log, "DrawGraph " + std::to_string(129 + 8 * first) + " 169 ").empty());
    const auto shadow = Starting(log, "DrawGraph 129 185 ");
    ASSERT_EQ(shadow.size(), 1u);
    EXPECT_NE(shadow[0].find("mod 16 16 16"), std::string::npos);
    const auto word = Starting(log, "DrawGraph 128 200 ");
    ASSERT_EQ(word.size(), 1u);
    EXPECT_NE(word[0].find("mod 255 255 255"), std::string::npos);
    // The hand beside KEY_CAST: 24 left of the text, 2 up, less its bob.
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(" 198 " + std::to_string(handCursor.image)), std::string::npos) << log.back();
  }
}

TEST_F(TitleTest, SparksAreSpawnedIntoTheLowestFreeSlotsAndFadeOut) {
  TitleScreen& t = titleScreen;
  // Slot 1 taken: the four go to 0, 2, 3, 4. Wobble 5 lifts, 95 lowers.
  t.sparkX[1] = 50.0f;
  t.sparkY[1] = 100.0f;
  t.sparkBrightness[1] = 100;
  // Three numbers per spark. Against spark 0's 0 and 0, spark 2's 740 and 177 move its speed from
  // -0.4 to -2.7125 and its brightness from 128 to 305.
  kit::QueueRandomUpTo({5, 0, 0, 95, 740, 177, 50, 0, 0, 50, 0, 0});
  t.SpawnSparks(10, 80);
  EXPECT_EQ(t.sparkX[0], 10.0f);
  EXPECT_EQ(t.sparkY[0], 79.0f);
  EXPECT_FLOAT_EQ(t.sparkSpeed[0], -0.4f);
  EXPECT_EQ(t.sparkBrightness[0], 128);
  EXPECT_EQ(t.sparkY[2], 81.0f);
  EXPECT_FLOAT_EQ(t.sparkSpeed[2], -2.7125f);
  EXPECT_EQ(t.sparkBrightness[2], 305);
  EXPECT_EQ(t.sparkX[4], 10.0f);
  // Slot 5 stays free, so one call fills only four slots.
  EXPECT_EQ(t.sparkX[5], -1.0f);

  // Brightness 305 - 4 = 301: colour (301, 285, 340) keeps the low bytes (45, 29, 84).
  t.sparkBrightness[1] = 18;
  kit::SetDrawLogEnabled(true);
  kit::ClearDrawLog();
  t.UpdateSparks();
  kit::SetDrawLogEnabled(false);
  const std::vector<std::string> log(kit::DrawLog().begin(), kit::DrawLog().end());
  EXPECT_EQ(t.sparkX[1], -1.0f);  // 18 - 4 falls below 16: freed
  // The freed spark's brightness is left at 16.
  EXPECT_EQ(t.sparkBrightness[1], 16);
  // Two draws per live spark, in slot order: a full pixel, then a half-blended pixel one to its
  // left.
  ASSERT_EQ(log.size(), 10u);
  // The freed spark is drawn once more where it was, in the colour of brightness 16.
  EXPECT_EQ(log[2].substr(0, log[2].find(" |")), "DrawPixel 50 100 " + std::to_string(MakeScreenColor(16, 0, 198)));
  // Spark 2 moved from x 10 to 7 with its speed of -2.7125.
  EXPECT_EQ(log[4].substr(0, log[4].find(" |")), "DrawPixel 7 81 " + std::to_string(MakeScreenColor(45, 29, 84)));
  EXPECT_NE(log[5].find("DrawPixel 6 81 "), std::string::npos);
  EXPECT_NE(log[5].find("blend 1 128"), std::string::npos);
}

TEST_F(TitleTest, SpawnerRestartsPastItsLimitWithFreshRandomNumbers) {
  TitleScreen& t = titleScreen;
  // Two short of the 480 limit that Enter set, so one drawn frame carries the spawner past it.
  t.spawnerX = 478;
  // The three queued numbers give y 97, step 4 and limit 529.
  kit::QueueRandomUpTo({24, 1, 129});
  DrawFrame(1);
  EXPECT_EQ(t.spawnerX, 0);
  EXPECT_EQ(t.spawnerY, 97);
  EXPECT_EQ(t.spawnerStep, 4);
  EXPECT_EQ(t.spawnerLimit, 529);
  // Its four calls put sixteen sparks at x 0-3.
  EXPECT_EQ(std::count_if(std::begin(t.sparkX), std::end(t.sparkX), [](float x) { return x != -1.0f; }), 16);
}

}  // namespace
