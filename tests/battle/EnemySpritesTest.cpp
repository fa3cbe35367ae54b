// The enemy image definitions of ene\enemydef.txt and the ring of 13 sheets: rows good and
// bad, odd and huge files, loading, reuse, eviction in ring order, unloading, the handles of
// the poses and the two pulse counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/EnemyDefinitions.h"
#include "encoders/PngWriter.h"
#include "platform/Pixmap.h"

namespace {

// Collects every row that Read hands to the callback and checks that Read's return value equals
// the number delivered, so each case also tests the count.
std::vector<EnemyDefinition> Parse(const std::string& text) {
  std::vector<EnemyDefinition> rows;
  const int n = EnemyDefinitions::Read(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                       [&](const EnemyDefinition& row) { rows.push_back(row); });
  EXPECT_EQ(n, int(rows.size()));
  return rows;
}

// A row as "image w h poses path".
std::string Describe(const EnemyDefinition& d) {
  // The ignored last word of a row is left out, so the expected strings compare only the fields
  // that are kept.
  return std::to_string(d.image) + ' ' + std::to_string(d.cellWidth) + ' ' +
         std::to_string(d.cellHeight) + ' ' + std::to_string(d.poseCount) + ' ' + d.path;
}

std::vector<std::string> Describe(const std::vector<EnemyDefinition>& rows) {
  std::vector<std::string> out;
  for (const EnemyDefinition& d : rows) out.push_back(Describe(d));
  return out;
}

}  // namespace

TEST(EnemyDefinitionsTest, ReadsRowsAfterTheHeaderAndRefusesRowsBeyondTheTables) {
  // The prefix "ene\" is four bytes, so with 27 letters this path is 31 bytes, and one more letter
  // makes the 32-byte path that sits just past the kept length.
  const std::string path31 = "ene\\" + std::string(27, 'p');
  const std::string path32 = path31 + "q";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"free words, then rows with Windows line ends",
       "image w h poses path note\r\n---\r\n0 64 48 2 ene\\a.png x\r\n249 8 9 8 ene\\b.png y\r\n",
       {"0 64 48 2 ene\\a.png", "249 8 9 8 ene\\b.png"}},
      {"no header: nothing", "0 64 48 2 ene\\a.png x\n", {}},
      {"a header glued to a word is no header", "x---\n0 1 1 0 a x\n", {}},
      {"ids outside 0-249 are refused, the rows after them read",
       "---\n250 1 1 0 a x\n-1 1 1 0 b x\n7 2 3 0 c x\n", {"7 2 3 0 c"}},
      {"pose counts outside 0-8 are refused", "---\n1 1 1 9 a x\n2 1 1 -1 b x\n3 1 1 8 c x\n",
       {"3 1 1 8 c"}},
      {"cell sizes negative or beyond 16 bits are refused",
       "---\n1 -1 5 0 a x\n2 5 32768 0 b x\n3 32767 0 0 c x\n", {"3 32767 0 0 c"}},
      {"a path of 31 bytes is kept, one of 32 refused rather than cut",
       "---\n1 1 1 0 " + path32 + " x\n2 1 1 0 " + path31 + " x\n", {"2 1 1 0 " + path31}},
      {"a word where a number belongs ends the reading",
       "---\n1 1 1 0 a x\n2 1 one 0 b x\n3 1 1 0 c x\n", {"1 1 1 0 a"}},
      {"a last row without its ignored word counts", "---\n1 1 1 0 a x\n2 3 4 1 b",
       {"1 1 1 0 a", "2 3 4 1 b"}},
      {"a row cut before its path does not", "---\n1 1 1 0 a x\n2 3 4 1", {"1 1 1 0 a"}},
      {"a later row of an image comes later", "---\n5 1 1 0 a x\n5 2 2 1 b x\n",
       {"5 1 1 0 a", "5 2 2 1 b"}},
      {"numbers far beyond 32 bits saturate and are refused",
       "---\n99999999999999999999 1 1 0 a x\n1 1 1 99999999999 b x\n2 1 1 0 c x\n", {"2 1 1 0 c"}},
      {"empty", "", {}},
  };
  // Each case is parsed on its own, and the trace names the failing case by its text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Describe(Parse(c.text)), c.rows);
  }
}

TEST(EnemyDefinitionsTest, OddAndLargeTextsEndWithRowsThatFit) {
  // Bytes of every value, NULs among them, after a header: whatever is read fits the tables.
  std::string noise = "---\n";
  uint32_t x = 12345;
  // This makes 1 << 20 bytes of noise. The multiply-add wraps in 32 bits, and the top byte of each
  // step becomes one character, so any byte value, NUL among them, can appear after the header.
  for (int i = 0; i < 1 << 20; ++i) {
    x = x * 1103515245u + 12345u;
    noise += char(x >> 24);
  }
  for (const EnemyDefinition& d : Parse(noise)) {
    EXPECT_GE(d.image, 0);
    EXPECT_LT(d.image, 250);
    EXPECT_LE(d.poseCount, 8);
    // A NUL must lie inside the fixed path array, so every kept path ends within its buffer.
    EXPECT_NE(std::memchr(d.path, 0, sizeof(d.path)), nullptr);
  }
  // A hundred thousand good rows are all read.
  std::string many = "---\n";
  // Using i % 250 keeps every id within 0-249 and repeats each id 400 times, so the count of
  // 100000 also shows that repeated images are all delivered.
  for (int i = 0; i < 100000; ++i) many += std::to_string(i % 250) + " 4 4 1 ene\\s.png -\n";
  EXPECT_EQ(Parse(many).size(), 100000u);
  // One path word of a megabyte is refused without harm.
  EXPECT_TRUE(Parse("---\n1 1 1 0 " + std::string(1 << 20, 'z') + " x\n").empty());
}

class EnemySpritesTest : public BattleTest {
 protected:
  // Writes a 60 x 10 sheet, which holds three cells of 20 x 10 side by side, for the rows of
  // DefineTwenty to cut.
  void SetUp() override {
    BattleTest::SetUp();
    Pixmap sheet;
    sheet.Resize(3 * 20, 10);
    for (uint32_t& p : sheet.pixels) p = 0xFF808080;
    const std::vector<uint8_t> png = encoders::EncodePng(sheet);
    WriteFile("ene/sheet.png", std::string(png.begin(), png.end()));
  }
  // Images 0-19 defined on the same sheet of three cells of 20 x 10 (two poses).
  void DefineTwenty() {
    std::string text = "enemy images\n---\n";
    for (int i = 0; i < 20; ++i) text += std::to_string(i) + " 20 10 2 ene\\sheet.png -\n";
    WriteFile("ene/enemydef.txt", text);
    enemySprites.LoadDefinitions();
  }
  // Images the kit holds.
  static int LiveImages() {
    // Counts the kit slots whose pix is set, so that loads and frees can be checked to balance.
    const auto& images = kit::State().images;
    return int(std::count_if(images.begin(), images.end(),
                             [](const kit::ImageSlot& i) { return i.pix != nullptr; }));
  }
  static bool Alive(int handle) {
    int w = 0, h = 0;
    // A handle counts as alive while GetImageSize succeeds on it.
    return GetImageSize(handle, &w, &h) == 0;
  }
};

TEST_F(EnemySpritesTest, LoadDefinitionsFillsTheTableAndEmptiesTheRing) {
  // These values are made dirty first, so the checks below show that LoadDefinitions resets each
  // of them.
  enemySprites.nextSlot = 5;
  enemySprites.counterA = enemySprites.counterB = 9;
  enemySprites.slotImage[3] = 7;
  WriteFile("ene/enemydef.txt", "---\n7 30 40 3 ene\\seven.png x\n300 1 1 0 ene\\no.png x\n");
  enemySprites.LoadDefinitions();
  EXPECT_EQ(enemySprites.nextSlot, 0);
  EXPECT_EQ(enemySprites.ringSize, 13);
  EXPECT_EQ(enemySprites.counterA, 0);
  EXPECT_EQ(enemySprites.counterB, 0);
  for (int s = 0; s < EnemySprites::kRing; ++s) {
    EXPECT_EQ(enemySprites.slotImage[s], -1);
    for (int handle : enemySprites.cellHandles[s]) EXPECT_EQ(handle, -1);
  }
  EXPECT_STREQ(enemySprites.filePath[7], "ene\\seven.png");
  EXPECT_EQ(enemySprites.CellWidth(7), 30);
  EXPECT_EQ(enemySprites.CellHeight(7), 40);
  EXPECT_EQ(enemySprites.poseCount[7], 3);
  // Ids outside 0-249 give a width and height of 0 instead of reading past the table.
  for (int image : {-1, 250, 300, 100000}) {
    EXPECT_EQ(enemySprites.CellWidth(image), 0);
    EXPECT_EQ(enemySprites.CellHeight(image), 0);
  }

  // Read again from a file without the row: nothing of the first reading stays.
  WriteFile("ene/enemydef.txt", "---\n");
  enemySprites.LoadDefinitions();
  EXPECT_EQ(enemySprites.CellWidth(7), 0);
  EXPECT_STREQ(enemySprites.filePath[7], "");

  // A missing or oversized file leaves the table empty.
  WriteFile("ene/enemydef.txt", "---\n7 30 40 3 ene\\seven.png x\n" +
                                    std::string(size_t(kMaxTableFileBytes), ' '));
  // The valid row plus kMaxTableFileBytes spaces puts the file over the limit by the row's length,
  // so the whole file is refused and the row at its start is not read.
  enemySprites.LoadDefinitions();
  EXPECT_EQ(enemySprites.CellWidth(7), 0);
}

TEST_F(EnemySpritesTest, RingLoadsReusesAndReplacesInOrder) {
  DefineTwenty();
  // Thirteen images fill slots 0-12 in order, and nextSlot wraps back to 0 after slot 12.
  for (int image = 0; image < 13; ++image) enemySprites.Require(image);
  for (int s = 0; s < 13; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(enemySprites.slotImage[s], s);
    // The 60-pixel sheet cuts into three 20-pixel cells: a base and two poses. The remaining cells
    // stay at -1.
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(Alive(enemySprites.cellHandles[s][c])) << c;
    for (int c = 3; c < EnemySprites::kCells; ++c) EXPECT_EQ(enemySprites.cellHandles[s][c], -1);
  }
  EXPECT_EQ(enemySprites.nextSlot, 0);

  // An image a slot holds changes nothing, not even the next slot.
  const int held = enemySprites.cellHandles[4][1];
  enemySprites.Require(4);
  EXPECT_EQ(enemySprites.nextSlot, 0);
  EXPECT_EQ(enemySprites.cellHandles[4][1], held);

  // A fourteenth image replaces the oldest sheet and frees its cells (whose numbers the new
  // cells may take again).
  const int live = LiveImages();
  enemySprites.Require(13);
  EXPECT_EQ(enemySprites.slotImage[0], 13);
  EXPECT_EQ(enemySprites.nextSlot, 1);
  EXPECT_EQ(LiveImages(), live);
  EXPECT_EQ(enemySprites.FrameHandle(0, 0), -1) << "image 0 is gone";
  EXPECT_EQ(enemySprites.BaseHandle(13), enemySprites.cellHandles[0][0]);
  // Pose p maps to cell p + 1, with cell 0 as the base: pose 1 is cell 2.
  EXPECT_EQ(enemySprites.FrameHandle(13, 1), enemySprites.cellHandles[0][2]);
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(enemySprites.FrameHandle(13, 0), &w, &h), 0);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  // Pose 2 would be cell 3, which stays -1 on a sheet with two poses.
  EXPECT_EQ(enemySprites.FrameHandle(13, 2), -1) << "beyond the two poses";

  // The end of a battle frees every sheet.
  std::vector<int> handles;
  for (const auto& slot : enemySprites.cellHandles)
    for (int handle : slot)
      if (handle != -1) handles.push_back(handle);
  enemySprites.UnloadAll();
  for (int handle : handles) EXPECT_FALSE(Alive(handle));
  // 13 slots times 3 cells gives the 39 handles that are freed.
  EXPECT_EQ(LiveImages(), live - 39);
  for (int s = 0; s < 13; ++s) {
    EXPECT_EQ(enemySprites.slotImage[s], -1);
    for (int handle : enemySprites.cellHandles[s]) EXPECT_EQ(handle, -1);
  }
  // UnloadAll leaves nextSlot at 1, so the next new image lands in slot 1.
  EXPECT_EQ(enemySprites.nextSlot, 1) << "the ring goes on where it was";
}

TEST_F(EnemySpritesTest, SlotsAndImagesOutsideTheTablesDoNothing) {
  DefineTwenty();
  // Ids outside 0-249 and slots outside 0-12 must leave the ring and nextSlot untouched.
  for (int image : {-1, 250, 100000}) enemySprites.Require(image);
  enemySprites.LoadSlot(300, 0);
  enemySprites.LoadSlot(3, 13);
  enemySprites.LoadSlot(3, -1);
  enemySprites.UnloadSlot(13);
  enemySprites.UnloadSlot(-1);
  EXPECT_EQ(enemySprites.nextSlot, 0);
  for (int s = 0; s < 13; ++s) EXPECT_EQ(enemySprites.slotImage[s], -1);
  // Empty slots hold -1, so a lookup of image -1 must not match them.
  EXPECT_EQ(enemySprites.FrameHandle(-1, 0), -1) << "an empty slot holds no image -1";

  // A slot that holds a sheet is not loaded over; an empty one is not unloaded.
  enemySprites.LoadSlot(3, 2);
  const int base = enemySprites.cellHandles[2][0];
  // Loading onto a slot that already holds a sheet keeps the old image and its handles.
  enemySprites.LoadSlot(4, 2);
  EXPECT_EQ(enemySprites.slotImage[2], 3);
  EXPECT_EQ(enemySprites.cellHandles[2][0], base);
  EXPECT_TRUE(Alive(base));
  enemySprites.UnloadSlot(5);
  EXPECT_TRUE(Alive(base));

  // Poses outside the nine cells have no handle.
  for (int pose : {-2, 8, 100000, -100000}) EXPECT_EQ(enemySprites.FrameHandle(3, pose), -1);
  // Pose -1 maps to cell 0, the base. Poses -2 and 8 map outside cells 0-8 and give -1.
  EXPECT_EQ(enemySprites.FrameHandle(3, -1), base);
}

TEST_F(EnemySpritesTest, AMissingSheetTakesItsSlotWithoutCells) {
  WriteFile("ene/enemydef.txt", "---\n9 20 10 2 ene\\missing.png x\n");
  enemySprites.LoadDefinitions();
  // A sheet that fails to load still claims its slot and advances nextSlot, so the slot holds
  // image 9 with no cells.
  enemySprites.Require(9);
  EXPECT_EQ(enemySprites.slotImage[0], 9);
  for (int handle : enemySprites.cellHandles[0]) EXPECT_EQ(handle, -1);
  EXPECT_EQ(enemySprites.nextSlot, 1);
  enemySprites.Require(9);
  EXPECT_EQ(enemySprites.nextSlot, 1) << "not tried again while the slot holds it";
}

TEST_F(EnemySpritesTest, CountersRunSixtyOneStepsAndSetPhaseRestartsB) {
  // LoadDefinitions zeroes both counters, so the count starts from 0.
  enemySprites.LoadDefinitions();
  for (int i = 1; i <= 60; ++i) {
    enemySprites.Tick();
    ASSERT_EQ(enemySprites.counterA, i);
    ASSERT_EQ(enemySprites.counterB, i);
  }
  // The 61st tick wraps both counters from 60 to 0, making a cycle of 61 steps.
  enemySprites.Tick();
  EXPECT_EQ(enemySprites.counterA, 0);
  EXPECT_EQ(enemySprites.counterB, 0);
  enemySprites.Tick();
  // After one tick both counters are 1. SetPhase moves counterB to 7 and leaves counterA at 1, and
  // the next tick takes counterB to 8.
  enemySprites.SetPhase();
  EXPECT_EQ(enemySprites.counterA, 1);
  EXPECT_EQ(enemySprites.counterB, 7);
  enemySprites.Tick();
  EXPECT_EQ(enemySprites.counterB, 8);
}
