// The demo's effect sheets and system\effect.txt: the list names a sheet for every effect the
// demo's battles draw, each sheet is exactly the grid the game cuts, every frame shows and
// moves on from the one before, and the screen flash lights the whole screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DemoFolderTest.h"
#include "battle/EffectDefinitions.h"
#include "demo/DemoEffects.h"
#include "demo/DemoTables.h"

namespace {

class DemoEffectsTest : public DemoFolderTest<DemoEffectsTest> {
 public:
  static constexpr const char* kFolder = "pelto-demo-effects";
  static bool Write(const std::filesystem::path& dir, std::string& error) {
    return demo::WriteDemoEffects(dir, error);
  }

  // The list as the game reads it, by effect.
  static std::map<int32_t, EffectDefinition> List() {
    const std::string text = Read("system/effect.txt");
    std::map<int32_t, EffectDefinition> rows;
    int read = 0;
    EffectDefinitions::Read(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                            [&](const EffectDefinition& d) {
                              ++read;
                              EXPECT_TRUE(rows.emplace(d.effect, d).second)
                                  << "effect " << d.effect << " twice";
                            });
    EXPECT_GT(read, 0);
    EXPECT_EQ(size_t(read), text.empty() ? 0u : size_t(std::count(text.begin(), text.end(), '\n')) - 2)
        << "every row after the header line and \"---\" is read";
    return rows;
  }
};

constexpr int kAnimationInt = 20;

int Ink(const Pixmap& p, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += (p.At(x, y) & 0xFFFFFFu) != 0;
  return n;
}

std::vector<uint32_t> Cell(const Pixmap& p, int x0, int y0, int w, int h) {
  std::vector<uint32_t> out;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) out.push_back(p.At(x, y) & 0xFFFFFFu);
  return out;
}

TEST(DemoEffectSheetsTest, AnimationsDrawTheSheetsTheirScriptsName) {
  struct Case {
    int32_t animation;
    std::vector<int32_t> sheets;
  };
  const Case cases[] = {
      {0, {}},           {1, {1}},          {4, {2, 4}},       {10, {10}},
      {11, {11}},        {12, {12}},        {27, {26, 27}},    {31, {22}},
      {36, {}},          {38, {}},          {47, {47}},        {48, {47}},
      {50, {11, 50}},    {61, {11}},        {63, {61, 63}},    {99, {99}},
      {511, {511}},      {512, {}},         {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    EXPECT_EQ(demo::AnimationSheets(c.animation), c.sheets);
  }
}

TEST_F(DemoEffectsTest, TheListNamesEverySheetTheDemosBattlesDraw) {
  const std::map<int32_t, EffectDefinition> list = List();
  std::set<int32_t> listed;
  for (const auto& [effect, row] : list) listed.insert(effect);
  const std::vector<int32_t> numbers = demo::DemoEffectNumbers();
  EXPECT_EQ(listed, std::set<int32_t>(numbers.begin(), numbers.end()));

  // What the item rows name, read again here so that a row added later is covered too.
  std::set<int32_t> needed = {10, 11, 12, 13, 47, 50};
  for (const encoders::ItemTableRow& item : demo::DemoItems())
    for (int32_t sheet : demo::AnimationSheets(item.ints[kAnimationInt])) needed.insert(sheet);
  for (int32_t effect : needed) EXPECT_EQ(listed.count(effect), 1u) << "effect " << effect;
  EXPECT_EQ(Read("system/effect.txt").find("---"), Read("system/effect.txt").find("\n---\n") + 1)
      << "a header of free words before the separator";
}

TEST_F(DemoEffectsTest, EachSheetIsTheGridTheGameCutsAndEveryFrameShows) {
  // Frames the battle reaches on a sheet: the charge glow's frame c mod 8, the white-out's
  // eight frames of sheet 11, the burst of returned damage five, the default script eight;
  // the sparks of the sweep and the shape sixteen, the rising sparks ten, the falling object
  // two (in flight and landed), the bouncing one a single frame.
  const std::map<int32_t, int> kReached = {{10, 8}, {11, 8}, {12, 5}, {13, 8}, {21, 8},
                                            {41, 8}, {47, 8}, {50, 1}, {52, 16}, {53, 16},
                                            {56, 10}, {57, 10}, {58, 2}, {59, 1}};
  for (const auto& [effect, row] : List()) {
    SCOPED_TRACE(effect);
    const std::string name = row.name;
    EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos) << "a plain name under img\\effect";
    const Pixmap p = Load("img/effect/" + name);
    ASSERT_GE(row.rows, 1);
    ASSERT_EQ(row.frameCount % row.rows, 0) << "whole rows";
    const int columns = row.frameCount / row.rows;
    ASSERT_EQ(p.width, columns * row.cellWidth);
    ASSERT_EQ(p.height, row.rows * row.cellHeight);
    const auto reached = kReached.find(effect);
    EXPECT_GE(row.frameCount, reached == kReached.end() ? 8 : reached->second);

    std::vector<std::vector<uint32_t>> frames;
    for (int f = 0; f < row.frameCount; ++f) {
      SCOPED_TRACE(f);
      const int x = f % columns * row.cellWidth, y = f / columns * row.cellHeight;
      EXPECT_GT(Ink(p, x, y, row.cellWidth, row.cellHeight), row.cellWidth * row.cellHeight / 40);
      frames.push_back(Cell(p, x, y, row.cellWidth, row.cellHeight));
      if (f > 0) {
        EXPECT_NE(frames[f], frames[f - 1]) << "the animation moves";
      }
    }
  }
}

TEST_F(DemoEffectsTest, TheScreenFlashLightsEveryPixel) {
  const std::map<int32_t, EffectDefinition> list = List();
  ASSERT_EQ(list.count(50), 1u);
  const EffectDefinition& flash = list.at(50);
  EXPECT_EQ(flash.frameCount, 1);
  EXPECT_EQ(flash.cellWidth, 320);
  EXPECT_EQ(flash.cellHeight, 240);
  const Pixmap p = Load("img/effect/" + std::string(flash.name));
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 240);
  // Drawn with transparency at falling alpha over the screen: a black pixel would be a hole.
  EXPECT_EQ(Ink(p, 0, 0, 320, 240), 320 * 240);
}

}  // namespace
