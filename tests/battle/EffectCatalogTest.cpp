// The effect catalog of system\effect.txt and the enemy sprites' drawing: the list's rows good,
// bad and huge, lazy loading and the release of the oldest of 80 loads, the frames a draw
// refuses, the cutting of a sheet by rows, names that would leave the data folder, the pulse
// tints of the enemy poses, and the demo's sheets as the game cuts and draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/EffectDefinitions.h"
#include "demo/DemoEffects.h"
#include "encoders/DefinitionListWriter.h"
#include "encoders/PngWriter.h"
#include "frame/GameMain.h"
#include "platform/Pixmap.h"

namespace {

std::vector<EffectDefinition> Parse(const std::string& text) {
  std::vector<EffectDefinition> rows;
  const int n = EffectDefinitions::Read(reinterpret_cast<const uint8_t*>(text.data()),
                                        text.size(),
                                        [&](const EffectDefinition& row) { rows.push_back(row); });
  EXPECT_EQ(n, int(rows.size()));
  return rows;
}

// A row as "effect frames rows w h name".
std::vector<std::string> Describe(const std::vector<EffectDefinition>& rows) {
  std::vector<std::string> out;
  for (const EffectDefinition& d : rows)
    out.push_back(std::to_string(d.effect) + ' ' + std::to_string(d.frameCount) + ' ' +
                  std::to_string(d.rows) + ' ' + std::to_string(d.cellWidth) + ' ' +
                  std::to_string(d.cellHeight) + ' ' + d.name);
  return out;
}

bool Alive(int handle) {
  int w = 0, h = 0;
  return GetImageSize(handle, &w, &h) == 0;
}

uint32_t ScreenAt(int x, int y) { return kit::ScreenPixels()[y * GetScreenWidth() + x] & 0xFFFFFFu; }

// A sheet of cells w x h in the given grid, cell k filled with colour 0x10 * (k + 1) in red
// and 0x40 in blue, so no cell is black.
std::string GridSheet(int columns, int rows, int w, int h) {
  Pixmap p;
  p.Resize(columns * w, rows * h);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t k = (y / h) * columns + x / w;
      p.At(x, y) = 0xFF000000u | ((0x10 * (k + 1)) << 16) | 0x40;
    }
  const std::vector<uint8_t> png = encoders::EncodePng(p);
  return std::string(png.begin(), png.end());
}

// The DrawGraph calls in the log since it was last cleared: "x y handle | mod r g b".
struct GraphCall {
  int x, y, handle, r, g, b;
};
std::vector<GraphCall> GraphCalls() {
  std::vector<GraphCall> out;
  for (const std::string& line : kit::DrawLog()) {
    std::istringstream in(line);
    std::string op, bar, blend, mod;
    int trans = 0, mode = 0, param = 0;
    GraphCall c{};
    if (!(in >> op >> c.x >> c.y >> c.handle >> trans >> bar >> blend >> mode >> param >> mod >>
          c.r >> c.g >> c.b) ||
        op != "DrawGraph")
      continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace

TEST(EffectDefinitionsTest, ReadsRowsAfterTheHeaderAndSkipsRowsBeyondTheLimits) {
  const std::string name31 = std::string(27, 'n') + ".png";
  const std::string name32 = "m" + name31;
  const std::string name40 = std::string(36, 'k') + ".png";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"free words, then rows with Windows line ends",
       "effect frames rows w h file note\r\n---\r\n0 8 2 48 40 a.png x\r\n511 16 4 9 7 b.png y\r\n",
       {"0 8 2 48 40 a.png", "511 16 4 9 7 b.png"}},
      {"no header: nothing", "0 8 2 48 48 a.png x\n", {}},
      {"a header glued to a word is no header", "x---\n0 1 1 1 1 a x\n", {}},
      {"effects outside 0-511 are skipped, the rows after them read",
       "---\n512 1 1 1 1 a x\n-1 1 1 1 1 b x\n7 1 1 2 3 c x\n", {"7 1 1 2 3 c"}},
      {"frame counts outside 1-16 are skipped",
       "---\n1 0 1 1 1 a x\n2 17 1 1 1 b x\n3 -1 1 1 1 c x\n4 1 1 1 1 d x\n5 16 1 1 1 e x\n",
       {"4 1 1 1 1 d", "5 16 1 1 1 e"}},
      {"rows below 1 or beyond 16 bits are skipped",
       "---\n1 8 0 1 1 a x\n2 8 -2 1 1 b x\n3 8 32768 1 1 c x\n4 8 32767 1 1 d x\n",
       {"4 8 32767 1 1 d"}},
      {"cell sizes negative or beyond 16 bits are skipped",
       "---\n1 8 2 -1 5 a x\n2 8 2 5 32768 b x\n3 8 2 70000 5 c x\n4 8 2 32767 0 d x\n",
       {"4 8 2 32767 0 d"}},
      {"a name of 31 bytes is kept, of 32 or 40 skipped rather than cut",
       "---\n1 1 1 1 1 " + name32 + " x\n2 1 1 1 1 " + name40 + " x\n3 1 1 1 1 " + name31 + " x\n",
       {"3 1 1 1 1 " + name31}},
      {"a word where a number belongs ends the reading",
       "---\n1 1 1 1 1 a x\n2 1 two 1 1 b x\n3 1 1 1 1 c x\n", {"1 1 1 1 1 a"}},
      {"a number with trailing letters is no number", "---\n1 1 1 1 1 a x\n2 8x 1 1 1 b x\n",
       {"1 1 1 1 1 a"}},
      {"a last row without its ignored word counts", "---\n1 1 1 1 1 a x\n2 3 1 4 5 b",
       {"1 1 1 1 1 a", "2 3 1 4 5 b"}},
      {"a row cut before its name does not", "---\n1 1 1 1 1 a x\n2 3 1 4 5", {"1 1 1 1 1 a"}},
      {"a later row of an effect comes later", "---\n5 1 1 1 1 a x\n5 2 1 2 2 b x\n",
       {"5 1 1 1 1 a", "5 2 1 2 2 b"}},
      {"numbers far beyond 32 bits saturate and are skipped",
       "---\n99999999999999999999 1 1 1 1 a x\n1 1 1 -99999999999 1 b x\n2 1 1 1 1 c x\n",
       {"2 1 1 1 1 c"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Describe(Parse(c.text)), c.rows);
  }
}

TEST(EffectDefinitionsTest, OddAndHugeTextsEndWithRowsThatFit) {
  // Bytes of every value, NULs among them, after a header: whatever is read fits the catalog.
  std::string noise = "---\n";
  uint32_t x = 777;
  for (int i = 0; i < 1 << 20; ++i) {
    x = x * 1103515245u + 12345u;
    noise += char(x >> 24);
  }
  for (const EffectDefinition& d : Parse(noise)) {
    EXPECT_GE(d.effect, 0);
    EXPECT_LT(d.effect, 512);
    EXPECT_GE(d.frameCount, 1);
    EXPECT_LE(d.frameCount, 16);
    EXPECT_GE(d.rows, 1);
    EXPECT_NE(std::memchr(d.name, 0, sizeof(d.name)), nullptr);
  }
  // Digits and blanks only: rows of numbers that run into the names.
  std::string digits = "---\n";
  for (int i = 0; i < 1 << 20; ++i) {
    x = x * 1103515245u + 12345u;
    digits += (x >> 28) < 3 ? ' ' : char('0' + (x >> 24) % 10);
  }
  for (const EffectDefinition& d : Parse(digits)) EXPECT_LT(d.effect, 512);
  // A hundred thousand good rows are all read.
  std::string many = "---\n";
  for (int i = 0; i < 100000; ++i) many += std::to_string(i % 512) + " 8 2 4 4 s.png -\n";
  EXPECT_EQ(Parse(many).size(), 100000u);
  // One name word of a megabyte is skipped without harm, and the row after it read.
  EXPECT_EQ(Describe(Parse("---\n1 1 1 1 1 " + std::string(1 << 20, 'z') + " x\n2 1 1 1 1 b x\n")),
            std::vector<std::string>{"2 1 1 1 1 b"});
}

class EffectCatalogTest : public BattleTest {
 protected:
  EffectCatalog& catalog() { return battleScene.effectCatalog; }
  void WriteList(const std::string& text) {
    WriteFile("system/effect.txt", text);
    catalog().ReadDefinitions();
  }
  // Effects 0 to count - 1, each one frame of 4 x 4 cut from the same sheet.
  void DefineSmall(int count) {
    WriteFile("img/effect/dot.png", GridSheet(1, 1, 4, 4));
    std::string text = "---\n";
    for (int i = 0; i < count; ++i) text += std::to_string(i) + " 1 1 4 4 dot.png -\n";
    WriteList(text);
  }
  // Images the kit holds.
  static int LiveImages() {
    const auto& images = kit::State().images;
    return int(std::count_if(images.begin(), images.end(),
                             [](const kit::ImageSlot& i) { return i.pix != nullptr; }));
  }
  int Loaded() {
    return int(std::count_if(std::begin(catalog().loadNumber), std::end(catalog().loadNumber),
                             [](int32_t n) { return n != -1; }));
  }
};

TEST_F(EffectCatalogTest, ReadingFillsTheTableAndForgetsWhatWasLoaded) {
  WriteFile("img/effect/dot.png", GridSheet(1, 1, 4, 4));
  WriteList("effects\n---\n3 8 2 30 20 three.png x\n7 1 1 4 4 dot.png y\n3 4 1 10 11 again.png z\n"
            "600 1 1 1 1 far.png w\n");
  EXPECT_STREQ(catalog().fileName[3], "again.png");
  EXPECT_EQ(catalog().frameCount[3], 4);
  EXPECT_EQ(catalog().rows[3], 1);
  EXPECT_EQ(catalog().cellWidth[3], 10);
  EXPECT_EQ(catalog().cellHeight[3], 11);
  for (int unlisted : {0, 4, 511}) {
    SCOPED_TRACE(unlisted);
    EXPECT_EQ(catalog().frameCount[unlisted], 0);
    EXPECT_EQ(catalog().rows[unlisted], 1);
    EXPECT_EQ(catalog().cellWidth[unlisted], 0);
    EXPECT_STREQ(catalog().fileName[unlisted], "");
  }
  EXPECT_EQ(catalog().loadCounter, 1);
  EXPECT_EQ(Loaded(), 0);

  // Reading again releases what was loaded and starts counting anew.
  catalog().DrawFrame(0, 0, 7, 0);
  const int handle = catalog().frameHandles[7][0];
  ASSERT_TRUE(Alive(handle));
  WriteList("---\n");
  EXPECT_FALSE(Alive(handle));
  EXPECT_EQ(catalog().frameHandles[7][0], -1);
  EXPECT_EQ(catalog().frameCount[7], 0);
  EXPECT_EQ(catalog().loadCounter, 1);
  EXPECT_EQ(Loaded(), 0);

  // A missing or oversized list leaves every effect unknown.
  WriteFile("system/effect.txt", "---\n7 1 1 4 4 dot.png y\n" +
                                     std::string(size_t(kMaxTableFileBytes), ' '));
  catalog().ReadDefinitions();
  EXPECT_EQ(catalog().frameCount[7], 0);
  std::filesystem::remove(HostPath("system/effect.txt"));
  catalog().ReadDefinitions();
  EXPECT_EQ(catalog().frameCount[7], 0);
}

TEST_F(EffectCatalogTest, TheEightiethLoadReleasesTheFirstAndEightyStayAtMost) {
  DefineSmall(100);
  const int before = LiveImages();
  for (int e = 0; e < 79; ++e) catalog().DrawFrame(0, 0, e, 0);
  EXPECT_EQ(Loaded(), 79);
  EXPECT_EQ(catalog().loadCounter, 80);
  EXPECT_EQ(LiveImages(), before + 79);

  // A loaded effect is drawn without loading it again.
  catalog().DrawFrame(0, 0, 40, 0);
  EXPECT_EQ(catalog().loadCounter, 80);

  struct Step {
    int drawn;              // the effect drawn
    int released;           // the effect that goes
    int32_t loadNumber;     // of the effect drawn
  };
  const Step steps[] = {
      {79, 0, 80},  // the 80th load releases the first
      {80, 1, 81},  // the 81st the second
      {0, 2, 82},   // a released effect drawn again loads as the newest
      {81, 3, 83},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.drawn);
    catalog().DrawFrame(0, 0, s.drawn, 0);
    EXPECT_EQ(catalog().loadNumber[s.drawn], s.loadNumber);
    EXPECT_TRUE(Alive(catalog().frameHandles[s.drawn][0]));
    EXPECT_EQ(catalog().loadNumber[s.released], -1);
    EXPECT_EQ(catalog().frameHandles[s.released][0], -1);
    EXPECT_EQ(Loaded(), 79);
    // The released frames are gone from the kit, not just forgotten.
    EXPECT_EQ(LiveImages(), before + 79);
  }
}

TEST_F(EffectCatalogTest, TheOldestIsTheSmallestLoadNumberAndTheLowestEffectOnATie) {
  DefineSmall(10);
  catalog().loadNumber[6] = 3;
  catalog().loadNumber[2] = 3;
  catalog().loadNumber[4] = 9;
  catalog().EvictOldest();
  EXPECT_EQ(catalog().loadNumber[2], -1);
  EXPECT_EQ(catalog().loadNumber[6], 3);
  catalog().EvictOldest();
  EXPECT_EQ(catalog().loadNumber[6], -1);
  EXPECT_EQ(catalog().loadNumber[4], 9);
  catalog().EvictOldest();
  catalog().EvictOldest();  // nothing left: nothing happens
  EXPECT_EQ(Loaded(), 0);
}

TEST_F(EffectCatalogTest, FramesOutsideTheEffectDrawAndLoadNothing) {
  DefineSmall(3);  // effects 0-2 of one frame; 3 and the rest unknown
  kit::SetDrawLogEnabled(true);
  struct Case {
    int32_t effect, frame;
  };
  const Case refused[] = {{1, 1}, {1, -1}, {1, 1000000}, {3, 0}, {-1, 0}, {512, 0}, {100000, 0}};
  for (const Case& c : refused) {
    SCOPED_TRACE(std::to_string(c.effect) + " frame " + std::to_string(c.frame));
    kit::ClearDrawLog();
    catalog().DrawFrame(5, 5, c.effect, c.frame);
    catalog().DrawFrameCentred(5, 5, c.effect, c.frame);
    EXPECT_TRUE(GraphCalls().empty());
    EXPECT_EQ(catalog().loadCounter, 1);
    EXPECT_EQ(Loaded(), 0);
  }
  catalog().DrawFrame(5, 5, 1, 0);
  EXPECT_EQ(catalog().loadNumber[1], 1);
  EXPECT_EQ(ScreenAt(6, 6), 0x100040u);
}

TEST_F(EffectCatalogTest, ASheetOfEightFramesInTwoRowsIsCutFourByTwo) {
  WriteFile("img/effect/grid.png", GridSheet(4, 2, 10, 6));
  WriteFile("img/effect/odd.png", GridSheet(3, 1, 9, 7));
  WriteList("---\n20 8 2 10 6 grid.png x\n21 3 1 9 7 odd.png y\n");
  for (int f = 0; f < 8; ++f) {
    SCOPED_TRACE(f);
    ClearDrawTarget();
    catalog().DrawFrame(100, 50, 20, f);
    // Frame f is cell f of the grid read row by row: frames 0-3 on top.
    EXPECT_EQ(ScreenAt(100, 50), (0x10u * (f + 1)) << 16 | 0x40u);
    EXPECT_EQ(ScreenAt(109, 55), (0x10u * (f + 1)) << 16 | 0x40u);
    EXPECT_EQ(ScreenAt(110, 50), 0u) << "one frame wide";
    EXPECT_EQ(ScreenAt(100, 56), 0u) << "one frame high";
  }
  EXPECT_EQ(catalog().loadCounter, 2) << "loaded once";

  // Centred: half the cell left and up, the halves rounded down.
  kit::SetDrawLogEnabled(true);
  kit::ClearDrawLog();
  catalog().DrawFrameCentred(100, 50, 21, 2);
  catalog().DrawFrameCentred(100, 50, 20, 7);
  const std::vector<GraphCall> calls = GraphCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].x, 96);
  EXPECT_EQ(calls[0].y, 47);
  EXPECT_EQ(calls[0].handle, catalog().frameHandles[21][2]);
  EXPECT_EQ(calls[1].x, 95);
  EXPECT_EQ(calls[1].y, 47);
  EXPECT_EQ(calls[1].handle, catalog().frameHandles[20][7]);
}

TEST_F(EffectCatalogTest, ASheetThatFailsToLoadCountsAsLoadedAndIsNotTriedAgain) {
  WriteList("---\n4 2 1 8 8 missing.png x\n5 5 2 8 8 missing.png x\n");
  catalog().DrawFrame(0, 0, 4, 1);
  EXPECT_EQ(catalog().loadNumber[4], 1);
  EXPECT_EQ(catalog().frameHandles[4][0], -1);
  WriteFile("img/effect/missing.png", GridSheet(2, 1, 8, 8));
  catalog().DrawFrame(0, 0, 4, 0);
  EXPECT_EQ(catalog().loadCounter, 2);
  EXPECT_EQ(catalog().frameHandles[4][0], -1);
  // Five frames cannot be cut from two rows of two: nothing is loaded, nothing breaks.
  catalog().DrawFrame(0, 0, 5, 4);
  for (int handle : catalog().frameHandles[5]) EXPECT_EQ(handle, -1);
}

// A picture just outside the data folder, and names that would reach it.
class OutsideTheDataFolderTest : public EffectCatalogTest {
 protected:
  void SetUp() override {
    EffectCatalogTest::SetUp();
    // A short name beside the folder, so that its absolute path fits a list's 31 bytes.
    const std::filesystem::path root(root_);
    const std::string folder = root.filename().string();
    outside_ = root.parent_path() / ("po-" + folder.substr(folder.size() - 6) + ".png");
    const std::string png = GridSheet(1, 1, 8, 8);
    std::ofstream(outside_, std::ios::binary).write(png.data(), std::streamsize(png.size()));
    // The same picture inside, as the control that the names are followed at all.
    WriteFile("img/inside.png", png);
  }
  void TearDown() override {
    std::filesystem::remove(outside_);
    EffectCatalogTest::TearDown();
  }
  std::filesystem::path outside_;
};

TEST_F(OutsideTheDataFolderTest, NamesInBothListsNeverLeaveIt) {
  const std::string file = outside_.filename().string();
  struct Case {
    const char* what;
    std::string effectName, enemyPath;  // each at most 31 bytes where the list allows
    bool loads;
  };
  std::vector<Case> cases = {
      {"inside the folder", "..\\inside.png", "img\\inside.png", true},
      {"climbing above the folder", "..\\..\\..\\" + file, "..\\" + file, false},
      {"a drive letter", "C:\\" + file, "C:\\" + file, false},
  };
  // An absolute path is taken from the folder, where there is no such file. (A temporary
  // folder too deep for 31 bytes leaves this case out.)
  if (outside_.string().size() <= 31)
    cases.push_back({"an absolute path", outside_.string(), outside_.string(), false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.effectName.size(), 31u);
    ASSERT_LE(c.enemyPath.size(), 31u);
    WriteList("---\n9 1 1 8 8 " + c.effectName + " x\n");
    ASSERT_EQ(catalog().frameCount[9], 1) << "the row is read";
    catalog().DrawFrame(0, 0, 9, 0);
    EXPECT_EQ(Alive(catalog().frameHandles[9][0]), c.loads);

    WriteFile("ene/enemydef.txt", "---\n9 8 8 0 " + c.enemyPath + " x\n");
    enemySprites.LoadDefinitions();
    ASSERT_STREQ(enemySprites.filePath[9], c.enemyPath.c_str());
    enemySprites.Require(9);
    EXPECT_EQ(Alive(enemySprites.BaseHandle(9)), c.loads);
    enemySprites.UnloadAll();
  }
}

class EnemyDrawTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // Image 3: two poses of 20 x 10 on a sheet of three cells.
    WriteFile("ene/sheet.png", GridSheet(3, 1, 20, 10));
    WriteFile("ene/enemydef.txt", "---\n3 20 10 2 ene\\sheet.png -\n4 20 10 2 ene\\sheet.png -\n");
    enemySprites.LoadDefinitions();
    enemySprites.Require(3);
    kit::SetDrawLogEnabled(true);
  }
  // Draws under the caller's modulation (10, 20, 30) and returns the calls made.
  std::vector<GraphCall> Draw(int32_t image, int32_t pose, int32_t poseType) {
    SetColorModulation(10, 20, 30);
    kit::ClearDrawLog();
    enemySprites.Draw(40, 60, image, pose, poseType);
    const kit::DrawState& d = kit::State().draw;
    EXPECT_EQ(d.modR, 255);
    EXPECT_EQ(d.modG, 255);
    EXPECT_EQ(d.modB, 255);
    return GraphCalls();
  }
};

TEST_F(EnemyDrawTest, ThePoseTypeTintsTheBaseCellWithThePulse) {
  struct Case {
    int32_t counterA, counterB, poseType;
    bool tinted;
    int r, g, b;
  };
  // Counter A at 0 and 60 gives F 90 and G 45; at 1, F 94 and G 47; at 30, F 243 clamped to
  // 200 and G 121; at 45 (15 below 60), F 166 and G 83. Counter B at 7 gives H 105, at 15
  // and 45 H 225, at 16 H 210.
  const Case cases[] = {
      {30, 0, -1, true, 121, 0, 200},  {0, 0, 2, true, 90, 90, 0},
      {1, 0, 3, true, 0, 94, 0},       {30, 0, 4, true, 128, 64, 200},
      {60, 0, 11, true, 90, 0, 45},    {30, 0, 12, true, 50, 0, 200},
      {1, 0, 12, true, 23, 0, 94},     {1, 0, 13, true, 47, 94, 0},
      {30, 0, 14, true, 200, 255, 255}, {45, 0, 21, true, 166, 166, 83},
      {0, 7, 1, true, 105, 105, 105},  {0, 15, 1, true, 225, 225, 225},
      {0, 45, 1, true, 225, 225, 225}, {0, 16, 1, true, 210, 210, 210},
      {0, 0, 1, true, 0, 0, 0},        {30, 7, 0, false, 0, 0, 0},
      {30, 7, 5, false, 0, 0, 0},      {30, 7, -2, false, 0, 0, 0},
      {30, 7, 100000, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("A " + std::to_string(c.counterA) + " B " + std::to_string(c.counterB) +
                 " type " + std::to_string(c.poseType));
    enemySprites.counterA = c.counterA;
    enemySprites.counterB = c.counterB;
    const std::vector<GraphCall> calls = Draw(3, 1, c.poseType);
    ASSERT_EQ(calls.size(), c.tinted ? 2u : 1u);
    // The pose in the caller's modulation, then the base cell in the tint.
    EXPECT_EQ(calls[0].handle, enemySprites.FrameHandle(3, 1));
    EXPECT_EQ(calls[0].x, 40);
    EXPECT_EQ(calls[0].y, 60);
    EXPECT_EQ(calls[0].r, 10);
    EXPECT_EQ(calls[0].b, 30);
    if (c.tinted) {
      EXPECT_EQ(calls[1].handle, enemySprites.BaseHandle(3));
      EXPECT_EQ(calls[1].x, 40);
      EXPECT_EQ(calls[1].y, 60);
      EXPECT_EQ(calls[1].r, c.r);
      EXPECT_EQ(calls[1].g, c.g);
      EXPECT_EQ(calls[1].b, c.b);
    }
  }
}

TEST_F(EnemyDrawTest, PosesTheSheetLacksAndImagesNoSlotHoldsDrawNothing) {
  struct Case {
    const char* what;
    int32_t image, pose;
    int cell;  // the cell drawn, -1 for nothing
  };
  const Case cases[] = {
      {"the base cell as pose -1", 3, -1, 0},
      {"the first pose", 3, 0, 1},
      {"the last pose", 3, 1, 2},
      {"one pose beyond the two", 3, 2, -1},
      {"a pose beyond the nine cells", 3, 8, -1},
      {"pose -2", 3, -2, -1},
      {"a huge pose", 3, 100000, -1},
      {"a defined image no slot holds", 4, 0, -1},
      {"an image outside the table", 300, 0, -1},
      {"image -1, the mark of an empty slot", -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDrawTarget();
    const std::vector<GraphCall> calls = Draw(c.image, c.pose, 3);
    if (c.cell < 0) {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(ScreenAt(45, 65), 0u);
    } else {
      ASSERT_EQ(calls.size(), 2u);
      EXPECT_EQ(calls[0].handle, enemySprites.cellHandles[0][c.cell]);
    }
  }
}

TEST_F(EffectCatalogTest, TheDemosSheetsAreCutAndDrawnAsTheGameReadsThem) {
  // The catalog is built before the data folder holds the list; the start-up reads it again.
  battleScene.effectCatalog = EffectCatalog();
  std::string error;
  ASSERT_TRUE(demo::WriteDemoEffects(root_, error)) << error;
  EXPECT_EQ(catalog().frameCount[13], 0);
  ReloadConstructorFiles();
  for (const demo::DemoEffectSheet& s : demo::DemoEffectSheets()) {
    SCOPED_TRACE(s.effect);
    ASSERT_EQ(catalog().frameCount[s.effect], s.frames);
    for (int f = 0; f < s.frames; ++f) {
      SCOPED_TRACE(f);
      ClearDrawTarget();
      catalog().DrawFrame(0, 0, s.effect, f);
      ASSERT_TRUE(Alive(catalog().frameHandles[s.effect][f]));
      int w = 0, h = 0;
      GetImageSize(catalog().frameHandles[s.effect][f], &w, &h);
      EXPECT_EQ(w, s.cellWidth);
      EXPECT_EQ(h, s.cellHeight);
      int lit = 0;
      for (int y = 0; y < std::min(h, GetScreenHeight()); ++y)
        for (int x = 0; x < std::min(w, GetScreenWidth()); ++x) lit += ScreenAt(x, y) != 0;
      EXPECT_GT(lit, 10) << "the frame shows";
    }
  }
}
