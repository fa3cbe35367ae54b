// The driving test's demo data as the game reads it: the pictures at the sizes and cell
// layouts the driving test cuts them into, with the wheels where the sand flies from and the
// digits lighting their segments; the test track loading through its table row, its start on
// dirt, closed by walls, a loop round the infield and paved with the three terrain tiles; and
// room to drive on the house map where the free drive starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "demo/DemoDriving.h"
#include "demo/DemoField.h"
#include "demo/DemoTables.h"
#include "encoders/ScriptAssembler.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/ImageCodec.h"
#include "platform/Kit.h"

namespace {

using demo::kDemoTrack;

struct Colour {
  int r, g, b;
};

Colour ColourOf(uint32_t p) {
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}
bool Ink(uint32_t p) { return (p & 0xFFFFFFu) != 0; }

class DemoDrivingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(
        LoadWrittenData({demo::WriteDemoTables, demo::WriteDemoField, demo::WriteDemoDriving}));
  }

  Pixmap Picture(const std::string& relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Pixmap p;
    EXPECT_TRUE(kit::DecodeImage(bytes.data(), bytes.size(), p)) << relative;
    return p;
  }

  void EnterTrack() {
    fieldMap.Warp(demo::kDemoTrackMap, demo::kDemoTrackStartX, demo::kDemoTrackStartY, 0, 0);
    ASSERT_EQ(fieldMap.loadedMapUnreadable, 0);
  }

  // The cells a car reaches from (x, y) over the given wall map. The car moves less than a
  // cell a frame and tests only the cell it enters, so a step may go to any of the eight
  // neighbours, corners included. Sets leftMap when the drive gets to the map's edge.
  static std::vector<bool> Reach(const std::vector<uint8_t>& walls, int x, int y, bool& leftMap) {
    std::vector<bool> seen(kMapCells, false);
    std::queue<int> open;
    open.push(y * kMapSide + x);
    seen[static_cast<size_t>(y * kMapSide + x)] = true;
    leftMap = false;
    while (!open.empty()) {
      const int cell = open.front();
      open.pop();
      const int cx = cell % kMapSide, cy = cell / kMapSide;
      if (cx == 0 || cy == 0 || cx == kMapSide - 1 || cy == kMapSide - 1) {
        leftMap = true;
        continue;
      }
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int next = cell + dy * kMapSide + dx;
          if (seen[static_cast<size_t>(next)] || walls[static_cast<size_t>(next)] != 0) continue;
          seen[static_cast<size_t>(next)] = true;
          open.push(next);
        }
    }
    return seen;
  }

  static std::vector<uint8_t> Walls() {
    return std::vector<uint8_t>(fieldMap.wallMap, fieldMap.wallMap + kMapCells);
  }
  static int Tile(int x, int y) { return fieldMap.layers[0][y * kMapSide + x]; }
};

// ---- the track -------------------------------------------------------------------------------

TEST_F(DemoDrivingTest, TheTrackLoadsThroughItsTableRowAndStartsOnDirt) {
  EXPECT_STREQ(gameData.mapFileNames[demo::kDemoTrackMap], demo::kDemoTrackFile);
  EnterTrack();
  EXPECT_EQ(gameData.currentMap(), demo::kDemoTrackMap);
  EXPECT_EQ(fieldMap.actors[0].cellX, demo::kDemoTrackStartX);
  EXPECT_EQ(fieldMap.actors[0].cellY, demo::kDemoTrackStartY);
  EXPECT_EQ(Tile(demo::kDemoTrackStartX, demo::kDemoTrackStartY), demo::kTileDirt);
  EXPECT_EQ(fieldMap.wallMap[demo::kDemoTrackStartY * kMapSide + demo::kDemoTrackStartX], 0);
  EXPECT_NE(fieldMap.areaName[0], 0);
  const encoders::ScriptAssembly script =
      encoders::AssembleScript(demo::DemoTrackScriptSource());
  ASSERT_TRUE(script.ok());
  EXPECT_EQ(std::string(ScriptText), script.plain + "*") << "the track's own script, decoded";
  // The other maps keep their rows.
  EXPECT_STREQ(gameData.mapFileNames[demo::kDemoHouseMap], "demo33.map");
  EXPECT_STREQ(gameData.mapFileNames[demo::kDemoMeadowMap], "demo34.map");
}

TEST_F(DemoDrivingTest, NoDriveFromTheStartGetsOutsideTheWalls) {
  EnterTrack();
  bool leftMap = true;
  const std::vector<bool> reach =
      Reach(Walls(), demo::kDemoTrackStartX, demo::kDemoTrackStartY, leftMap);
  EXPECT_FALSE(leftMap);
  int cells = 0;
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (!reach[static_cast<size_t>(cell)]) continue;
    ++cells;
    const int x = cell % kMapSide, y = cell / kMapSide;
    SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
    ASSERT_GT(x, kDemoTrack.outerX0);
    ASSERT_LT(x, kDemoTrack.outerX1);
    ASSERT_GT(y, kDemoTrack.outerY0);
    ASSERT_LT(y, kDemoTrack.outerY1);
    // Nothing but road: no scenery of the infield or outside has leaked in.
    const int t = Tile(x, y);
    ASSERT_TRUE(t == demo::kTileDirt || t == demo::kTileVerge || t == demo::kTileGravel ||
                t == demo::kTileStartLine)
        << "tile " << t;
  }
  // A road of several hundred cells a side, not a pen round the start.
  EXPECT_GT(cells, 3000);
}

TEST_F(DemoDrivingTest, TheRoadRunsRoundTheInfieldBackToTheStart) {
  EnterTrack();
  // The road closed across the start's row: from just ahead of the start, the cell just
  // behind it is reached only the long way round, through every straight.
  std::vector<uint8_t> walls = Walls();
  const int sx = demo::kDemoTrackStartX, sy = demo::kDemoTrackStartY;
  for (int x = sx; walls[static_cast<size_t>(sy * kMapSide + x)] == 0; --x)
    walls[static_cast<size_t>(sy * kMapSide + x)] = 1;
  for (int x = sx + 1; walls[static_cast<size_t>(sy * kMapSide + x)] == 0; ++x)
    walls[static_cast<size_t>(sy * kMapSide + x)] = 1;
  bool leftMap = true;
  const std::vector<bool> reach = Reach(walls, sx, sy - 1, leftMap);
  EXPECT_FALSE(leftMap);
  EXPECT_TRUE(reach[static_cast<size_t>((sy + 1) * kMapSide + sx)]);
  const demo::TrackOutline& t = kDemoTrack;
  const struct {
    const char* straight;
    int x, y;
  } kMidways[] = {
      {"left", (t.outerX0 + t.infieldX0) / 2, (t.infieldY0 + t.infieldY1) / 2},
      {"top", (t.infieldX0 + t.infieldX1) / 2, (t.outerY0 + t.infieldY0) / 2},
      {"right", (t.infieldX1 + t.outerX1) / 2, (t.infieldY0 + t.infieldY1) / 2},
      {"bottom", (t.infieldX0 + t.infieldX1) / 2, (t.infieldY1 + t.outerY1) / 2},
  };
  for (const auto& m : kMidways) {
    SCOPED_TRACE(m.straight);
    EXPECT_TRUE(reach[static_cast<size_t>(m.y * kMapSide + m.x)]);
    EXPECT_EQ(Tile(m.x, m.y), demo::kTileDirt) << "the middle of the road";
  }
  const int cx = (t.infieldX0 + t.infieldX1) / 2, cy = (t.infieldY0 + t.infieldY1) / 2;
  EXPECT_FALSE(reach[static_cast<size_t>(cy * kMapSide + cx)]) << "the infield is walled off";
}

TEST_F(DemoDrivingTest, TheTerrainTilesAreOpenGroundOnTheRoad) {
  EnterTrack();
  bool leftMap = true;
  const std::vector<bool> reach =
      Reach(Walls(), demo::kDemoTrackStartX, demo::kDemoTrackStartY, leftMap);
  // Drawn onto a cleared screen: every pixel of a ground chip covers it.
  const auto inkOfChip = [](int tile) {
    DrawRect(0, 0, 16, 16, 0, 1);
    DrawGraph(0, 0, fieldMap.chipImages[fieldMap.tileDefs[tile].chips[0]], 0);
    int ink = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ink += Ink(kit::ScreenPixels()[y * GetScreenWidth() + x]);
    return ink;
  };
  const struct {
    int tile;
    const char* ground;
  } kGrounds[] = {{demo::kTileDirt, "dirt: dust"},
                  {demo::kTileVerge, "grass verge: clods"},
                  {demo::kTileGravel, "gravel: stones"},
                  {demo::kTileStartLine, "start line: nothing"}};
  for (const auto& g : kGrounds) {
    SCOPED_TRACE(g.ground);
    const TileDef& d = fieldMap.tileDefs[g.tile];
    EXPECT_EQ(d.attributes[TileDef::kWall], 0);
    EXPECT_EQ(d.attributes[TileDef::kHigh], 0);
    EXPECT_EQ(d.attributes[TileDef::kDamage], 0);
    EXPECT_EQ(d.attributes[TileDef::kFloorType], 0);
    EXPECT_EQ(d.frameCount, 1);
    EXPECT_EQ(inkOfChip(g.tile), 256);
    int onRoad = 0;
    for (int cell = 0; cell < kMapCells; ++cell)
      onRoad += reach[static_cast<size_t>(cell)] && fieldMap.layers[0][cell] == g.tile;
    EXPECT_GT(onRoad, 12);
  }
  // The line runs right across the start straight, just behind the start.
  const demo::TrackOutline& t = kDemoTrack;
  for (int x = t.outerX0 + 1; x < t.infieldX0; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Tile(x, t.startLineY), demo::kTileStartLine);
  }
  EXPECT_EQ(t.startLineY, demo::kDemoTrackStartY + 1);
  // The chips of the house and the meadow are still where their tiles show them.
  EXPECT_EQ(fieldMap.tileDefs[demo::kTileWater].frameCount, 4);
  EXPECT_GT(inkOfChip(demo::kTileGrass), 200);
}

TEST_F(DemoDrivingTest, TheFreeDriveHasRoomAroundItsStartInTheHouse) {
  fieldMap.Warp(demo::kDemoHouseMap, demo::kDemoHouseStartX, demo::kDemoHouseStartY, 0, 0);
  ASSERT_EQ(fieldMap.loadedMapUnreadable, 0);
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const int x = demo::kDemoHouseStartX + dx, y = demo::kDemoHouseStartY + dy;
      SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
      EXPECT_EQ(fieldMap.wallMap[y * kMapSide + x], 0);
    }
  bool leftMap = true;
  const std::vector<bool> reach =
      Reach(Walls(), demo::kDemoHouseStartX, demo::kDemoHouseStartY, leftMap);
  EXPECT_FALSE(leftMap);
  EXPECT_GT(std::count(reach.begin(), reach.end(), true), 100);
}

// ---- the pictures ----------------------------------------------------------------------------

TEST_F(DemoDrivingTest, EveryPictureHasTheCellsTheDrivingTestCuts) {
  const struct {
    const char* file;
    int count, cols, rows, w, h;
  } kSheets[] = {
      {"img/car/z2.png", 28, 7, 4, 80, 32},     {"img/car/hi-low2.png", 2, 2, 1, 64, 48},
      {"img/car/digi_num.png", 22, 11, 2, 8, 16}, {"img/car/atmt.png", 2, 2, 1, 32, 16},
      {"img/car/sand.png", 6, 6, 1, 2, 2},
  };
  for (const auto& s : kSheets) {
    SCOPED_TRACE(s.file);
    const Pixmap p = Picture(s.file);
    EXPECT_EQ(p.width, s.cols * s.w);
    EXPECT_EQ(p.height, s.rows * s.h);
    std::string path = s.file;
    std::replace(path.begin(), path.end(), '/', '\\');
    std::vector<int> handles(static_cast<size_t>(s.count), -1);
    EXPECT_EQ(LoadImageTiles(path.c_str(), s.count, s.cols, s.rows, s.w, s.h, handles.data()), 0);
    for (int i = 0; i < s.count; ++i) {
      SCOPED_TRACE(testing::Message() << "cell " << i);
      EXPECT_NE(handles[static_cast<size_t>(i)], -1);
      int ink = 0;
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
          ink += Ink(p.At(i % s.cols * s.w + x, i / s.cols * s.h + y));
      EXPECT_GT(ink, 0);
    }
  }
  // Sky and haze are drawn whole: a hole would show the cleared screen.
  const struct {
    const char* file;
    int width;
  } kBands[] = {{"img/car/sora2.png", 640}, {"img/car/siro.png", 320}};
  for (const auto& b : kBands) {
    SCOPED_TRACE(b.file);
    const Pixmap p = Picture(b.file);
    EXPECT_EQ(p.width, b.width);
    EXPECT_EQ(std::count_if(p.pixels.begin(), p.pixels.end(), Ink),
              static_cast<long>(p.pixels.size()));
    std::string path = b.file;
    std::replace(path.begin(), path.end(), '/', '\\');
    EXPECT_NE(LoadImageFile(path.c_str()), -1);
  }
}

// The car sheet's cell of a view and row.
class CarCell {
 public:
  CarCell(const Pixmap& sheet, int view, int row) : sheet_(sheet), view_(view), row_(row) {}
  uint32_t At(int x, int y) const {
    return sheet_.At(view_ * demo::kCarCellW + x, row_ * demo::kCarCellH + y) & 0xFFFFFFu;
  }

 private:
  const Pixmap& sheet_;
  int view_, row_;
};

// Tyres and rims: grey, with no paint in them.
bool Grey(uint32_t p) {
  const Colour c = ColourOf(p);
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= 16;
}
bool Tyre(uint32_t p) { return Ink(p) && Grey(p) && ColourOf(p).r <= 0x50; }

TEST_F(DemoDrivingTest, TheViewsTurnTheCarLeftThenRightByDegrees) {
  const Pixmap sheet = Picture("img/car/z2.png");
  ASSERT_EQ(sheet.width, demo::kCarCellW * demo::kCarViews);
  for (int row = 0; row < demo::kCarRows; ++row)
    for (int view = 0; view < demo::kCarViews; ++view) {
      SCOPED_TRACE(testing::Message() << "row " << row << " view " << view);
      const CarCell cell(sheet, view, row), mirror(sheet, 6 - view, row);
      int differ = 0;
      for (int y = 0; y < demo::kCarCellH; ++y)
        for (int x = 0; x < demo::kCarCellW; ++x)
          differ += cell.At(x, y) != mirror.At(demo::kCarCellW - 1 - x, y);
      EXPECT_EQ(differ, 0) << "turned right is turned left mirrored";
    }
  // The more the car is turned, the more of its side shows.
  int lastWidth = 0;
  for (int view = 3; view >= 0; --view) {
    SCOPED_TRACE(view);
    const CarCell cell(sheet, view, 0);
    int left = demo::kCarCellW, right = -1;
    for (int y = 0; y < demo::kCarCellH; ++y)
      for (int x = 0; x < demo::kCarCellW; ++x)
        if (Ink(cell.At(x, y))) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    EXPECT_GT(right - left, lastWidth);
    lastWidth = right - left;
  }
}

TEST_F(DemoDrivingTest, TheSandFliesFromTheWheelsOfEveryView) {
  // The wheel points the sand is thrown from, by view column (views 0-3, and 6-4 mirrored):
  // x and y in the car's cell; the rear view shows two wheels.
  const struct {
    int x[3], y[3], wheels;
  } kColumns[4] = {{{13, 51, 67}, {25, 29, 27}, 3},
                   {{16, 41, 65}, {24, 31, 28}, 3},
                   {{20, 32, 60}, {23, 31, 28}, 3},
                   {{26, 55, 0}, {30, 30, 0}, 2}};
  const Pixmap sheet = Picture("img/car/z2.png");
  for (int view = 0; view < demo::kCarViews; ++view)
    for (int row = 0; row < 3; ++row) {
      const CarCell cell(sheet, view, row);
      const int column = view <= 3 ? view : 6 - view;
      for (int w = 0; w < kColumns[column].wheels; ++w) {
        const int px = view <= 3 ? kColumns[column].x[w] : 80 - kColumns[column].x[w];
        const int py = kColumns[column].y[w];
        SCOPED_TRACE(testing::Message() << "view " << view << " row " << row << " wheel " << w
                                        << " at " << px << ", " << py);
        // The grains start up to 3 pixels off the point.
        int tyre = 0;
        for (int y = std::max(py - 3, 0); y <= std::min(py + 3, demo::kCarCellH - 1); ++y)
          for (int x = px - 3; x <= px + 3; ++x) tyre += Tyre(cell.At(x, y));
        EXPECT_GT(tyre, 2);
      }
    }
}

TEST_F(DemoDrivingTest, TheWheelRowsTurnTheWheelsAlone) {
  const Pixmap sheet = Picture("img/car/z2.png");
  for (int view = 0; view < demo::kCarViews; ++view)
    for (int row = 0; row < 3; ++row) {
      const int next = (row + 1) % 3;
      SCOPED_TRACE(testing::Message() << "view " << view << " rows " << row << ", " << next);
      const CarCell a(sheet, view, row), b(sheet, view, next);
      int changed = 0;
      for (int y = 0; y < demo::kCarCellH; ++y)
        for (int x = 0; x < demo::kCarCellW; ++x) {
          ASSERT_EQ(Ink(a.At(x, y)), Ink(b.At(x, y))) << "the same outline at " << x << ", " << y;
          if (a.At(x, y) == b.At(x, y)) continue;
          ++changed;
          EXPECT_TRUE(Grey(a.At(x, y)) && Grey(b.At(x, y)))
              << "paint changed at " << x << ", " << y;
        }
      EXPECT_GT(changed, 3) << "the wheels turn";
    }
}

TEST_F(DemoDrivingTest, TheBrakeRowLightsTheTailLampsAlone) {
  const Pixmap sheet = Picture("img/car/z2.png");
  for (int view = 0; view < demo::kCarViews; ++view) {
    SCOPED_TRACE(view);
    const CarCell lamps(sheet, view, 3), car(sheet, view, 0);
    int lit = 0, leftHalf = 0, rightHalf = 0;
    for (int y = 0; y < demo::kCarCellH; ++y)
      for (int x = 0; x < demo::kCarCellW; ++x) {
        const uint32_t p = lamps.At(x, y);
        if (!Ink(p)) continue;
        ++lit;
        (x < demo::kCarCellW / 2 ? leftHalf : rightHalf) += 1;
        const Colour on = ColourOf(p), off = ColourOf(car.At(x, y));
        EXPECT_TRUE(Ink(car.At(x, y))) << "a light off the car at " << x << ", " << y;
        EXPECT_GE(on.r, 0xF0);
        EXPECT_GT(on.r, on.g);
        EXPECT_GT(on.r, on.b);
        EXPECT_GT(on.r + on.g + on.b, off.r + off.g + off.b) << "brighter than the lamp unlit";
        EXPECT_TRUE(off.r > 2 * off.g && off.r > 2 * off.b)
            << "over the unlit lamp at " << x << ", " << y;
      }
    EXPECT_GT(lit, 6);
    // Seen nearly from behind, both lamps show.
    if (view >= 2 && view <= 4) {
      EXPECT_GT(leftHalf, 2);
      EXPECT_GT(rightHalf, 2);
    }
  }
}

TEST_F(DemoDrivingTest, TheDigitsLightTheirSegmentsAndLeaveTheEighthColumnEmpty) {
  // A point inside each of the segments a-g.
  const int kProbe[7][2] = {{3, 1}, {5, 4}, {5, 10}, {3, 13}, {1, 10}, {1, 4}, {3, 7}};
  const char* const kLit[11] = {"abcdef", "bc",      "abdeg",  "abcdg", "bcfg", "acdfg",
                                "acdefg", "abc",     "abcdefg", "abcdfg", ""};
  const Pixmap p = Picture("img/car/digi_num.png");
  ASSERT_EQ(p.width, 88);
  ASSERT_EQ(p.height, 32);
  for (int row = 0; row < 2; ++row)
    for (int cell = 0; cell < 11; ++cell) {
      SCOPED_TRACE(testing::Message() << "row " << row << " cell " << cell);
      const int x0 = cell * 8, y0 = row * 16;
      for (int s = 0; s < 7; ++s) {
        const uint32_t px = p.At(x0 + kProbe[s][0], y0 + kProbe[s][1]);
        const Colour c = ColourOf(px);
        const bool lit =
            std::string(kLit[cell]).find(static_cast<char>('a' + s)) != std::string::npos;
        SCOPED_TRACE(testing::Message() << "segment " << static_cast<char>('a' + s));
        EXPECT_TRUE(Ink(px)) << "an unlit segment still shows, dimly";
        EXPECT_EQ(std::max({c.r, c.g, c.b}) >= 0xA0, lit);
        if (lit && row == 0) {
          EXPECT_GT(c.g, c.r);
        } else if (lit) {
          EXPECT_GT(c.r, c.g) << "the over-rev colour";
        }
      }
      // The digits stand 7 pixels apart.
      for (int y = 0; y < 16; ++y) EXPECT_FALSE(Ink(p.At(x0 + 7, y0 + y)));
    }
}

TEST_F(DemoDrivingTest, TheSandTakesTheColourOfTheGroundItFliesFrom) {
  // Terrain type k draws sand cells 2k and 2k + 1 and is thrown up by its tile.
  const int kTileOfType[3] = {demo::kTileDirt, demo::kTileVerge, demo::kTileGravel};
  const Pixmap tileset = demo::DemoTileset();
  const std::vector<TileDef> defs = demo::DemoTileDefs();
  const auto mean = [](const Pixmap& p, int x0, int y0, int w, int h) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        if (!Ink(p.At(x, y))) continue;
        const Colour c = ColourOf(p.At(x, y));
        r += c.r, g += c.g, b += c.b, ++n;
      }
    return std::array<double, 3>{r / std::max(n, 1), g / std::max(n, 1), b / std::max(n, 1)};
  };
  std::array<double, 3> ground[3];
  for (int k = 0; k < 3; ++k) {
    const int chip = defs[static_cast<size_t>(kTileOfType[k])].chips[0];
    ground[k] = mean(tileset, chip % 32 * 16, chip / 32 * 16, 16, 16);
  }
  const Pixmap sand = Picture("img/car/sand.png");
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(testing::Message() << "terrain " << k);
    const std::array<double, 3> grain = mean(sand, 4 * k, 0, 4, 2);
    int nearest = -1;
    double best = 1e30;
    for (int j = 0; j < 3; ++j) {
      double d = 0;
      for (int c = 0; c < 3; ++c) d += (grain[c] - ground[j][c]) * (grain[c] - ground[j][c]);
      if (d < best) best = d, nearest = j;
    }
    EXPECT_EQ(nearest, k);
  }
}

TEST_F(DemoDrivingTest, TheSkyIsSeamlessAndReachesTheHorizon) {
  const Pixmap sky = Picture("img/car/sora2.png");
  ASSERT_EQ(sky.width, 640);
  // Drawn from y 30; the ground starts at 91.
  EXPECT_GE(30 + sky.height, 92);
  const auto step = [](uint32_t a, uint32_t b) {
    const Colour x = ColourOf(a), y = ColourOf(b);
    return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
  };
  for (int y = 0; y < sky.height; ++y) {
    SCOPED_TRACE(y);
    int widest = 0;
    for (int x = 0; x + 1 < sky.width; ++x)
      widest = std::max(widest, step(sky.At(x, y), sky.At(x + 1, y)));
    EXPECT_LE(step(sky.At(sky.width - 1, y), sky.At(0, y)), widest)
        << "the two copies meet without an edge of their own";
  }
  // Bluer at the top than at the horizon.
  EXPECT_GT(ColourOf(sky.At(0, 0)).b - ColourOf(sky.At(0, 0)).r, 0x60);
}

TEST_F(DemoDrivingTest, TheGearPlatesLeaveTheSpeedWindowPlain) {
  const Pixmap plates = Picture("img/car/hi-low2.png");
  ASSERT_EQ(plates.width, 128);
  int differ = 0;
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    // The digits are drawn at x 16-37 and y 16-31 of the plate.
    const uint32_t under = plates.At(64 * g + 16, 16);
    EXPECT_TRUE(Ink(under));
    for (int y = 16; y < 32; ++y)
      for (int x = 16; x < 38; ++x) EXPECT_EQ(plates.At(64 * g + x, y), under) << x << ", " << y;
  }
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) differ += plates.At(x, y) != plates.At(64 + x, y);
  EXPECT_GT(differ, 20) << "LOW and HIGH";
}

}  // namespace
