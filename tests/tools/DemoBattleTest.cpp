// The demo's battle data as files: the pictures the battle cuts into cells, the enemy sheets
// and ene\enemydef.txt that sizes them, and the guard's scripted battle in the meadow script.
#include <gtest/gtest.h>

#include "DemoFolderTest.h"
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo/DemoBattle.h"
#include "demo/DemoScripts.h"
#include "demo/DemoSounds.h"
#include "demo/DemoTables.h"
#include "encoders/ScriptAssembler.h"
#include "platform/ImageCodec.h"
#include "platform/TextConv.h"

namespace {

namespace fs = std::filesystem;

class DemoBattleTest : public DemoFolderTest<DemoBattleTest> {
 public:
  static constexpr const char* kFolder = "pelto-demo-battle";
  static bool Write(const fs::path& dir, std::string& error) {
    return demo::WriteDemoBattle(dir, error) && demo::WriteDemoSounds(dir, error);
  }
};

uint32_t Rgb(uint32_t p) { return p & 0xFFFFFFu; }

// Pixels of a cell that are drawn (black is the transparent colour).
int Ink(const Pixmap& p, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += Rgb(p.At(x, y)) != 0;
  return n;
}

std::vector<uint32_t> Cell(const Pixmap& p, int x0, int y0, int w, int h) {
  std::vector<uint32_t> out;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) out.push_back(Rgb(p.At(x, y)));
  return out;
}

// The grids the battle's start-up cuts: count, columns, rows, cell width and height.
struct Grid {
  const char* path;
  int count, columns, rows, w, h;
};
constexpr Grid kGrids[] = {
    {"system/battleletter.png", 40, 10, 4, 16, 16},
    {"img/battlechar_new.png", 25, 5, 5, 48, 64},
    {"img/blight.png", 2, 1, 2, 32, 16},
    {"img/hpgauge.png", 40, 5, 8, 48, 8},
};

TEST_F(DemoBattleTest, EachBattlePictureIsExactlyTheGridTheGameCuts) {
  for (const Grid& g : kGrids) {
    SCOPED_TRACE(g.path);
    const Pixmap p = Load(g.path);
    EXPECT_EQ(p.width, g.columns * g.w);
    EXPECT_EQ(p.height, g.rows * g.h);
    EXPECT_LE(g.count, g.columns * g.rows);
  }
}

TEST_F(DemoBattleTest, LettersHoldTenDistinctDigitsTwiceAndTheTwoWords) {
  const Pixmap p = Load("system/battleletter.png");
  ASSERT_EQ(p.width, 160);
  ASSERT_EQ(p.height, 64);
  std::set<std::vector<uint32_t>> cells;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    const int x = k % 10 * 16, y = k / 10 * 16;
    const int ink = Ink(p, x, y, 16, 16);
    if (k < 24) {
      EXPECT_GT(ink, 20);
      // A number is drawn every 9 pixels: the ink of a digit stays within its first 9
      // columns, so neighbours never cover each other.
      if (k < 20) {
        EXPECT_EQ(Ink(p, x + 9, y, 7, 16), 0);
      }
      cells.insert(Cell(p, x, y, 16, 16));
    } else {
      EXPECT_EQ(ink, 0) << "cells 24-39 are never drawn";
    }
  }
  EXPECT_EQ(cells.size(), 24u) << "damage and healing digits and the word halves all differ";
}

TEST_F(DemoBattleTest, PanelsAreOpaqueTheOverlayIsAFrameAndUnusedCellsAreEmpty) {
  const Pixmap p = Load("img/battlechar_new.png");
  ASSERT_EQ(p.width, 240);
  ASSERT_EQ(p.height, 320);
  std::set<std::vector<uint32_t>> panels;
  for (int k = 0; k < 25; ++k) {
    SCOPED_TRACE(k);
    const int x = k % 5 * 48, y = k / 5 * 64;
    const int ink = Ink(p, x, y, 48, 64);
    if (k == 4 || k == 9 || k == 14) {
      EXPECT_EQ(ink, 0);
    } else if (k == 19) {
      // Drawn over every panel in white when no status holds: it must leave the face seen.
      EXPECT_GT(ink, 0);
      EXPECT_LT(ink, 48 * 64 / 5);
      EXPECT_EQ(Ink(p, x + 8, y + 8, 32, 48), 0);
    } else {
      // Drawn with transparency over the backdrop: a black pixel would be a hole.
      EXPECT_EQ(ink, 48 * 64);
      panels.insert(Cell(p, x, y, 48, 64));
    }
  }
  EXPECT_EQ(panels.size(), 21u) << "every character and pose looks different";
}

TEST_F(DemoBattleTest, GaugesEmptyStepByStepAndShowTheLastPoint) {
  const Pixmap p = Load("img/hpgauge.png");
  ASSERT_EQ(p.width, 240);
  ASSERT_EQ(p.height, 64);
  // The filled part is the colour of the middle row that differs from the empty cell's.
  const std::vector<uint32_t> empty = Cell(p, 4 * 48, 7 * 8 + 3, 48, 1);
  int previous = 1 << 30;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    const std::vector<uint32_t> row = Cell(p, k % 5 * 48, k / 5 * 8 + 3, 48, 1);
    int filled = 0;
    for (size_t i = 0; i < row.size(); ++i) filled += row[i] != empty[i];
    EXPECT_LE(filled, previous);
    if (k == 0) {
      EXPECT_EQ(filled, 46) << "full";
    }
    if (k == 38) {
      EXPECT_GT(filled, 0) << "one point of HP still shows";
    }
    previous = filled;
  }
  EXPECT_EQ(previous, 0);
}

TEST_F(DemoBattleTest, TheStarHasTwoDifferentPhases) {
  const Pixmap p = Load("img/blight.png");
  ASSERT_EQ(p.height, 32);
  EXPECT_GT(Ink(p, 0, 0, 32, 16), 10);
  EXPECT_GT(Ink(p, 0, 16, 32, 16), 5);
  EXPECT_NE(Cell(p, 0, 0, 32, 16), Cell(p, 0, 16, 32, 16));
}

// A row of ene\enemydef.txt as the game reads it.
struct Definition {
  int image = -1, w = 0, h = 0, poses = -1;
  std::string path, word;
};

// Words up to "---" are free text; then rows of six words. Fails the test on a malformed row.
std::vector<Definition> ParseDefinitions(const std::string& cp932) {
  std::istringstream in(cp932);
  std::string word;
  int freeWords = 0;
  while (in >> word && word != "---") ++freeWords;
  EXPECT_EQ(word, "---");
  EXPECT_GT(freeWords, 0) << "a header text before the separator";
  std::vector<Definition> rows;
  Definition d;
  while (in >> d.image) {
    EXPECT_TRUE(static_cast<bool>(in >> d.w >> d.h >> d.poses >> d.path >> d.word))
        << "row " << rows.size();
    rows.push_back(d);
  }
  EXPECT_TRUE(in.eof()) << "a word where a number belongs";
  return rows;
}

TEST_F(DemoBattleTest, EnemyDefinitionsNameSheetsOfTheirSize) {
  const std::vector<Definition> rows = ParseDefinitions(Read("ene/enemydef.txt"));
  ASSERT_EQ(rows.size(), demo::DemoEnemySheets().size());
  std::set<int> images;
  for (const Definition& d : rows) {
    SCOPED_TRACE(d.path);
    EXPECT_TRUE(images.insert(d.image).second) << "image " << d.image << " twice";
    EXPECT_GE(d.image, 0);
    EXPECT_LT(d.image, 250);
    EXPECT_GE(d.poses, 1);
    EXPECT_LE(d.poses, 8);
    EXPECT_LE(d.path.size(), 31u);
    EXPECT_FALSE(kit::Cp932ToUtf8(d.word).empty());
    // Centred on y = 128, a sprite taller than 92 would reach the party panels at y = 174.
    EXPECT_GT(d.h, 0);
    EXPECT_LE(d.h, 92);
    EXPECT_GT(d.w, 0);
    EXPECT_LE(d.w, 80);

    std::string file = d.path;
    std::replace(file.begin(), file.end(), '\\', '/');
    const Pixmap sheet = Load(file);
    ASSERT_EQ(sheet.width, (d.poses + 1) * d.w);
    ASSERT_EQ(sheet.height, d.h);
    for (int c = 1; c <= d.poses; ++c) {
      EXPECT_GT(Ink(sheet, c * d.w, 0, d.w, d.h), d.w * d.h / 5) << "pose cell " << c;
    }
    // The base cell is drawn, tinted, over a pose: it lies inside the first pose's shape and
    // traces its edge.
    int rim = 0;
    for (int y = 0; y < d.h; ++y)
      for (int x = 0; x < d.w; ++x) {
        const bool base = Rgb(sheet.At(x, y)) != 0;
        const bool pose = Rgb(sheet.At(d.w + x, y)) != 0;
        if (base) {
          EXPECT_TRUE(pose) << x << "," << y;
        }
        rim += base && Rgb(sheet.At(x, y)) == 0xFFFFFF;
      }
    EXPECT_GT(rim, d.w + d.h);
  }
}

TEST_F(DemoBattleTest, EveryEnemyImageAndVariantHasACell) {
  std::map<int, Definition> byImage;
  for (const Definition& d : ParseDefinitions(Read("ene/enemydef.txt"))) byImage[d.image] = d;
  int machines = 0;
  for (const encoders::EnemyTableRow& e : demo::DemoEnemies()) {
    SCOPED_TRACE(e.id);
    ASSERT_EQ(byImage.count(e.ints[0]), 1u) << "image " << e.ints[0];
    // The variant is drawn as pose cell variant + 1.
    EXPECT_GE(e.ints[1], 0);
    EXPECT_LT(e.ints[1], byImage[e.ints[0]].poses);
    machines += e.ints[2] == 5;
  }
  EXPECT_GE(machines, 1) << "a machine, kind 5";
}

// The numbers of the first line of the source that starts with the opcode's "@N,".
std::vector<int> CommandArgs(const std::string& plain, int opcode) {
  std::istringstream in(plain);
  const std::string mark = "@" + std::to_string(opcode) + ",";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(mark, 0) != 0) continue;
    std::vector<int> args;
    std::istringstream fields(line.substr(1));
    for (std::string f; std::getline(fields, f, ',');) args.push_back(std::atoi(f.c_str()));
    return args;
  }
  return {};
}

TEST_F(DemoBattleTest, TheGuardsBattleNamesRealEnemiesASongAndTheStarField) {
  const encoders::ScriptAssembly script =
      encoders::AssembleScript(demo::DemoMeadowScriptSource());
  ASSERT_TRUE(script.ok());
  const size_t guard = script.plain.find("\n*3");
  ASSERT_NE(guard, std::string::npos);
  const std::string event = script.plain.substr(guard, script.plain.find("\n*4") - guard);

  const std::vector<int> enemies = CommandArgs(event, 125);
  ASSERT_EQ(enemies.size(), 9u) << "opcode and eight ids";
  std::set<int32_t> known;
  for (const encoders::EnemyTableRow& e : demo::DemoEnemies()) known.insert(e.id);
  int count = 0;
  for (size_t i = 1; i < enemies.size(); ++i) {
    if (enemies[i] == 0) continue;
    EXPECT_EQ(i, static_cast<size_t>(count + 1)) << "the ids come first, without gaps";
    EXPECT_EQ(known.count(enemies[i]), 1u) << enemies[i];
    ++count;
  }
  EXPECT_GE(count, 2);
  EXPECT_LE(count, 3);

  // a1 scripted, then the parameters from a2 on: song, song after, unused, opening style.
  const std::vector<int> battle = CommandArgs(event, 124);
  ASSERT_EQ(battle.size(), 16u);
  EXPECT_LT(event.find("@125,"), event.find("@124,")) << "the list is set before the battle";
  EXPECT_NE(battle[1], 0);
  EXPECT_EQ(battle[5], 2) << "the star-field opening";
  EXPECT_EQ(battle[7], 0) << "a scripted battle has no retry";
  std::map<int, std::string> songs;
  std::istringstream list(Read("Org/music.csv"));
  for (std::string line; std::getline(list, line);) {
    const size_t a = line.find(','), b = line.rfind(',');
    songs[std::atoi(line.c_str())] = line.substr(a + 1, b - a - 1);
  }
  for (int song : {battle[2], battle[3]}) {
    SCOPED_TRACE(song);
    ASSERT_EQ(songs.count(song), 1u);
    std::string file = songs[song];
    std::replace(file.begin(), file.end(), '\\', '/');
    EXPECT_TRUE(fs::exists(*dir_ / file)) << file;
  }
  EXPECT_NE(songs[battle[2]], songs[battle[3]]) << "the battle has a song of its own";
}

}  // namespace
