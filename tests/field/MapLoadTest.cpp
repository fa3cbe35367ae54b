// Map loading through the real files: maps, tile definitions, scripts and the sprite sheet made
// by our own writers in a data folder of the test's, read by the warps as the game reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "encoders/MapWriter.h"
#include "encoders/PngWriter.h"
#include "encoders/TileDefWriter.h"
#include "field/FieldMap.h"
#include "frame/DictionaryCodec.h"
#include "frame/FrameGlobals.h"
#include "frame/XorCopyFile.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

using encoders::MapFileContents;
using Bytes = std::vector<uint8_t>;

// Map table rows for the test's town and forest. A warp is expected to set flag 10 again whenever
// inventory slot 0 holds item 32.
constexpr int kTown = 33, kForest = 34;
constexpr int32_t kHeldItemFlag = 10, kHeldItem = 32;

// Copies the bytes unchanged into a string, the form WriteFile takes.
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A picture of cols x rows cells of w x h, cell k filled with CellColour(k, salt).
uint32_t CellColour(int k, uint32_t salt) {
  // Setting the low bit of each channel keeps every cell colour nonzero, so it never equals the
  // colour 0 that ShownColour fills the corner with before drawing. The salt gives each picture
  // its own colours, so an old tileset and a new one can be told apart.
  return ((static_cast<uint32_t>(k + 1) * 0x9E3779B1u ^ salt) & 0xFFFFFFu) | 0x010101u;
}

// The cells are numbered row by row as y / h * cols + x / w. With 32 columns of 16 by 16, pixel
// (40, 20) lies in cell 1 * 32 + 2 = 34. Alpha is made opaque so that the drawn pixel keeps its
// colour.
Pixmap Cells(int cols, int rows, int w, int h, uint32_t salt) {
  Pixmap p;
  p.Resize(cols * w, rows * h);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.At(x, y) = 0xFF000000u | CellColour(y / h * cols + x / w, salt);
  return p;
}

// The colour an image handle shows at its top-left pixel, or -1 when nothing is drawn.
int64_t ShownColour(int handle) {
  // The corner is cleared first, so the pixel read afterwards comes from this draw and not from an
  // earlier one. A draw that fails, for example on handle -1, returns -1 instead.
  DrawRect(0, 0, 32, 32, 0, 1);
  if (DrawGraph(0, 0, handle, 0) != 0) return -1;
  return kit::ScreenPixels()[0] & 0xFFFFFFu;
}

// The test's town: a checked pattern in every layer, an open map header, events 0-9.
MapFileContents Town() {
  MapFileContents m;
  // The tile is (cell * 7 + layer * 3) % kTileDefs, so neighbouring cells differ. Cell 1 of layer
  // 0 gets tile 7, whose row TownTiles makes special, and cell 73 gets 511, the highest tile kept
  // in the bounds test.
  for (int layer = 0; layer < kMapLayers; ++layer)
    for (int cell = 0; cell < kMapCells; ++cell)
      m.layers[layer][static_cast<size_t>(cell)] =
          static_cast<int16_t>((cell * 7 + layer * 3) % kTileDefs);
  // Every header word is distinct, so a misplaced word shows in the comparison. Word 0 is then set
  // to 1, which the first warp test expects to raise flagWord from 6 to 7.
  for (int w = 0; w < MapHeader::kWords; ++w) m.header[w] = w * 1000 - 5;
  m.header[0] = 1;
  for (int e = 0; e < 10; ++e) {
    // Event e is placed at (100 + e, 120 + e) on page 0. The first warp test finds event 9 as
    // actor 9 at (109, 129) and actor 10 left inactive.
    int16_t* p = m.PlaceEvent(e, 100 + e, 120 + e);
    for (int f = 2; f < EventPage::kFields; ++f) p[f] = static_cast<int16_t>(e * 40 + f);
    p[EventPage::kKind] = 0;
    p[EventPage::kSprite] = static_cast<int16_t>(e + 1);
    p[EventPage::kDirection] = static_cast<int16_t>(e % 4);
    p[EventPage::kWalkDelay] = 1;
    p[EventPage::kSpeed] = 2;
    p[EventPage::kWalkChance] = 3;
    p[EventPage::kPassThrough] = 0;
    std::fill(p + EventPage::kConditions, p + EventPage::kConditions + 8, int16_t{0});
    // Pages 1 and later get distinct negative values, so reading a page into the wrong place would
    // fail the page comparison.
    for (int page = 1; page < kEventPages; ++page)
      for (int f = 0; f < EventPage::kFields; ++f)
        m.Page(e, page)[f] = static_cast<int16_t>(-(e * 100 + page * 33 + f));
  }
  m.tileDefFile = "town.tdf";
  m.areaName = "TOWN";
  m.scriptFile = "town.scr";
  return m;
}

// The chips count up from firstChip and the attributes from attributeBase, so each field read back
// can be checked by its position.
TileDef Row(int16_t frames, int16_t delay, int16_t firstChip, int16_t attributeBase) {
  TileDef d{};
  d.frameCount = frames;
  d.delayIndex = delay;
  for (int i = 0; i < TileDef::kFrames; ++i) d.chips[i] = static_cast<int16_t>(firstChip + i);
  for (int i = 0; i < TileDef::kAttributes; ++i)
    d.attributes[i] = static_cast<int16_t>(attributeBase + i);
  return d;
}

std::vector<TileDef> TownTiles() {
  std::vector<TileDef> rows(kTileDefs, TileDef{});
  for (int t = 0; t < kTileDefs; ++t)
    rows[static_cast<size_t>(t)] = Row(1, 0, static_cast<int16_t>(t), 0);
  // Tile 7 differs from every other row in frame count, delay, chips and attributes. Tile 7 sits
  // at cell 1 of layer 0, where the wall map is checked.
  rows[7] = Row(4, 3, 200, -8);  // 17 attributes -8 .. 8
  return rows;
}

class MapLoadTest : public GameTest {
 protected:
  // The two pictures must exist before LoadAssets. The town's map, tile definitions and script are
  // written next, and row kTown is pointed at town.map, so every test can warp there.
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(KitInit(), 0);
    FreshGameState();
    WritePng("img/black.png", Cells(32, 32, 16, 16, 0));
    WritePng("img/tiles.png", Cells(32, 32, 16, 16, 0x123456));
    fieldMap.LoadAssets();
    WriteMap("map/town.map", Town());
    WriteFile("map/town.tdf", AsString(encoders::TileDefFileBytes("tiles.png", TownTiles())));
    WriteScript("map/town.scr", "*0\n@1 2 3\n");
    SetRow(kTown, "town.map");
  }

  void WriteMap(const std::string& relative, const MapFileContents& m) const {
    WriteFile(relative, AsString(encoders::EncodeMapFile(m)));
  }
  void WritePng(const std::string& relative, const Pixmap& p) const {
    WriteFile(relative, AsString(encoders::EncodePng(p)));
  }
  void WriteScript(const std::string& relative, std::string text) const {
    // The text is XOR-coded before it is written. The first warp test finds it decoded again in
    // ScriptText.
    XorBytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
    WriteFile(relative, text);
  }
  static void SetRow(int n, const char* name) {
    // The whole field is zeroed and at most kMapNameBytes - 1 characters are copied, so a long
    // name still ends in NUL and no earlier longer name shows through.
    std::memset(gameData.mapFileNames[n], 0, GameData::kMapNameBytes);
    std::strncpy(gameData.mapFileNames[n], name, GameData::kMapNameBytes - 1);
  }
  // A map of its own file, tile definitions and script, with only the given events placed.
  void WriteSmallMap(int row, const std::string& name, std::initializer_list<int> events) {
    MapFileContents m;
    for (int e : events) m.PlaceEvent(e, 10, 10);
    m.tileDefFile = "town.tdf";
    m.scriptFile = "town.scr";
    WriteMap("map/" + name, m);
    SetRow(row, name.c_str());
  }
};

TEST_F(MapLoadTest, AWarpReadsEveryPartOfTheMapFile) {
  gameData.flagWord() = 6;
  // The arguments are map row, x, y, direction and keep-flags, as the later tests use them.
  fieldMap.Warp(kTown, 115, 132, 2, 0);

  const MapFileContents town = Town();
  for (int layer = 0; layer < kMapLayers; ++layer) {
    SCOPED_TRACE(layer);
    EXPECT_TRUE(
        std::equal(town.layers[layer].begin(), town.layers[layer].end(), fieldMap.layers[layer]));
  }
  EXPECT_TRUE(std::equal(std::begin(town.header), std::end(town.header), fieldMap.mapHeader.words));
  for (int e = 0; e < kEventRecords; ++e)
    for (int p = 0; p < kEventPages; ++p)
      ASSERT_TRUE(std::equal(town.records[e].pages[p].f,
                             town.records[e].pages[p].f + EventPage::kFields,
                             fieldMap.eventRecords[e].pages[p].f))
          << "event " << e << " page " << p;
  EXPECT_STREQ(fieldMap.mapStrings.tileDefFile, "town.tdf");
  EXPECT_STREQ(fieldMap.mapStrings.areaName, "TOWN");
  EXPECT_STREQ(fieldMap.mapStrings.scriptFile, "town.scr");

  GlyphCode expected[FieldMap::kAreaNameBytes];
  // The area name is kept both as text and as glyph codes. The five codes compared are "TOWN" and
  // its terminator.
  TextRenderer::ConvertToGlyphCodes("TOWN", expected, sizeof expected);
  EXPECT_EQ(std::memcmp(fieldMap.areaName, expected, 5), 0);
  EXPECT_EQ(fieldMap.eventCount, 10);
  EXPECT_EQ(gameData.flagWord(), 7) << "header word 0 is 1: JUMP registration allowed";
  EXPECT_STREQ(fieldMap.loadedMapFile, "town.map");
  // The tile definition name is stored with the "map\\" folder that the load put in front of it.
  EXPECT_STREQ(fieldMap.loadedTileDefFile, "map\\town.tdf");
  EXPECT_STREQ(fieldMap.loadedTilesetFile, "tiles.png");
  // The script ends with the "*" that the load appends, the same end that LoadScript imitates for
  // the interpreter tests.
  EXPECT_EQ(std::string(ScriptText), "*0\n@1 2 3\n*");

  // The warp's own steps after the load.
  EXPECT_EQ(gameData.currentMap(), kTown);
  const FieldActor& player = fieldMap.actors[0];
  EXPECT_EQ(player.cellX, 115);
  EXPECT_EQ(player.cellY, 132);
  EXPECT_EQ(player.direction, 2);
  // The player's box is set to the whole 0 to 255 range of cells.
  EXPECT_EQ(player.boxMinX, 0);
  EXPECT_EQ(player.boxMinY, 0);
  EXPECT_EQ(player.boxMaxX, 255);
  EXPECT_EQ(player.boxMaxY, 255);
  EXPECT_EQ(fieldMap.cameraCellX, 115);
  EXPECT_EQ(fieldMap.cameraCellY, 132);
  EXPECT_EQ(fieldMap.entryEventMark, 0);
  EXPECT_EQ(screenTransition.openingCounter, 33);
  // The pages became actors where page 0 puts them.
  EXPECT_EQ(fieldMap.actors[9].active, 1);
  EXPECT_EQ(fieldMap.actors[9].cellX, 109);
  EXPECT_EQ(fieldMap.actors[9].cellY, 129);
  EXPECT_EQ(fieldMap.actors[10].active, 0);
}

// The count is the highest placed record plus one, and never less than 1: with no events placed it
// is still 1. Each case uses a new row and file name, so no map is skipped as already loaded.
TEST_F(MapLoadTest, TheEventCountFollowsTheHighestPlacedRecord) {
  const struct {
    const char* name;
    std::initializer_list<int> placed;
    int count;
  } cases[] = {
      {"records 0-9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
      {"none placed", {}, 1},
      {"only the player's", {0}, 1},
      {"a gap below 40", {3, 39}, 40},
      {"the last record", {512}, 513},
  };
  int row = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSmallMap(row, "count" + std::to_string(row) + ".map", c.placed);
    fieldMap.Warp(row, 1, 1, 0, 0);
    EXPECT_EQ(gameData.currentMap(), row);
    EXPECT_EQ(fieldMap.eventCount, c.count);
    ++row;
  }
}

TEST_F(MapLoadTest, TileDefinitionsAreReadFieldByFieldAndRowZeroIsAHighWall) {
  std::vector<TileDef> rows = TownTiles();
  // Row 0 is written as open floor, so the wall and high attributes checked below must come from
  // the loader.
  rows[0] = Row(1, 0, 0, 0);  // the file says tile 0 is open floor
  WriteFile("map/town.tdf", AsString(encoders::TileDefFileBytes("tiles.png", rows)));
  fieldMap.tileDefs[7].currentFrame = 3;
  fieldMap.Warp(kTown, 0, 0, 0, 0);

  EXPECT_EQ(fieldMap.tileDefs[0].attributes[TileDef::kWall], 1);
  EXPECT_EQ(fieldMap.tileDefs[0].attributes[TileDef::kHigh], 1);
  // Row 0 was written with attributes counting from 0, so attribute 1 is stored as 1.
  EXPECT_EQ(fieldMap.tileDefs[0].attributes[1], 1) << "the rest of row 0 as stored";
  const TileDef& seven = fieldMap.tileDefs[7];
  EXPECT_EQ(seven.frameCount, 4);
  EXPECT_EQ(seven.delayIndex, 3);
  // The animation frame that was set to 3 before the warp is reset to 0 by the load.
  EXPECT_EQ(seven.currentFrame, 0);
  for (int i = 0; i < TileDef::kFrames; ++i) EXPECT_EQ(seven.chips[i], 200 + i) << i;
  for (int i = 0; i < TileDef::kAttributes; ++i) EXPECT_EQ(seven.attributes[i], i - 8) << i;
  EXPECT_EQ(fieldMap.tileDefs[511].chips[0], 511);
  // The wall map comes from the definitions just read: tile 7 has wall attribute -8.
  EXPECT_EQ(fieldMap.wallMap[1], 1);
  // The tileset replaced the chips' pictures, the handles staying what they were.
  EXPECT_EQ(ShownColour(fieldMap.chipImages[5]), CellColour(5, 0x123456));
}

// The tile definitions and the tileset are read again only when their names change.
TEST_F(MapLoadTest, TileDefinitionsAndTilesetAreReloadedOnlyWhenTheirNamesChange) {
  // The first warp reads town.tdf and the tileset named in it. Chip 9 then shows cell 9 of the
  // tileset with salt 0x123456.
  fieldMap.Warp(kTown, 0, 0, 0, 0);
  ASSERT_EQ(ShownColour(fieldMap.chipImages[9]), CellColour(9, 0x123456));
  fieldMap.tileDefs[7].currentFrame = 2;

  // Another map with the same tile definitions: nothing is read again, even changed files.
  WritePng("img/tiles.png", Cells(32, 32, 16, 16, 0x654321));
  WriteFile("map/town.tdf", AsString(encoders::TileDefFileBytes(
                                "tiles.png", std::vector<TileDef>(kTileDefs, Row(1, 0, 1, 1)))));
  WriteSmallMap(40, "other.map", {1});
  // Both files were changed on disk, but the definition name matches the one already loaded, so
  // the frame set to 2 and the old picture both survive.
  fieldMap.Warp(40, 0, 0, 0, 0);
  EXPECT_EQ(fieldMap.tileDefs[7].currentFrame, 2);
  EXPECT_EQ(fieldMap.tileDefs[7].frameCount, 4);
  EXPECT_EQ(ShownColour(fieldMap.chipImages[9]), CellColour(9, 0x123456));

  // Other tile definitions naming the same tileset: the rows are read, the picture is not.
  MapFileContents third;
  third.tileDefFile = "third.tdf";
  third.scriptFile = "town.scr";
  WriteMap("map/third.map", third);
  WriteFile("map/third.tdf", AsString(encoders::TileDefFileBytes(
                                 "tiles.png", std::vector<TileDef>(kTileDefs, Row(2, 5, 3, 0)))));
  SetRow(41, "third.map");
  // A new definition name makes the rows load, giving frame count 2. They name tiles.png again, so
  // the picture written with salt 0x654321 is still not read.
  fieldMap.Warp(41, 0, 0, 0, 0);
  EXPECT_EQ(fieldMap.tileDefs[7].frameCount, 2);
  EXPECT_EQ(ShownColour(fieldMap.chipImages[9]), CellColour(9, 0x123456));

  // Forgotten names load everything again.
  fieldMap.ForgetLoadedFiles();
  fieldMap.Warp(41, 0, 0, 0, 0);
  EXPECT_EQ(ShownColour(fieldMap.chipImages[9]), CellColour(9, 0x654321));
}

// The tested flags 0, 1, 11 and 299 are cleared only when the warp goes to another map with
// keep-flags 0. Flag 300 survives every case, and flag 10 is set again because slot 0 holds item
// 32. The names are forgotten at the start of each case so that the first warp really loads the
// town.
TEST_F(MapLoadTest, MapLocalFlagsAreClearedOnlyOnEnteringAnotherMapWithoutKeepFlags) {
  WriteSmallMap(kForest, "forest.map", {1});
  const struct {
    const char* name;
    int from, to, keepFlags;
    bool cleared;
  } cases[] = {
      {"same map", kTown, kTown, 0, false},
      {"same map, flags kept", kTown, kTown, 1, false},
      {"another map", kTown, kForest, 0, true},
      {"another map, flags kept", kTown, kForest, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fieldMap.ForgetLoadedFiles();
    fieldMap.Warp(c.from, 5, 5, 0, 0);
    gameData.inventory[0].id = kHeldItem;
    for (int f : {0, 1, 10, 11, 299, 300}) eventFlags.Set(f, 1);
    // Actor 3 has moved since the map was entered.
    fieldMap.actors[3].cellX = 50;
    fieldMap.actors[3].direction = 1;
    fieldMap.Warp(c.to, 6, 6, 0, c.keepFlags);
    for (int f : {0, 1, 11, 299}) EXPECT_EQ(eventFlags.Test(f), c.cleared ? 0 : 1) << f;
    EXPECT_EQ(eventFlags.Test(300), 1) << "not map-local";
    EXPECT_EQ(eventFlags.Test(kHeldItemFlag), 1) << "set again for the held item";
    EXPECT_EQ(fieldMap.actors[0].cellX, 6);
    // A warp to the same map does not place the actors from their pages again, so actor 3 keeps
    // the position and direction it was given.
    if (c.from == c.to) {
      EXPECT_EQ(fieldMap.actors[3].cellX, 50) << "no page applied again";
      EXPECT_EQ(fieldMap.actors[3].direction, 1);
    }
  }
}

// The tile is changed on disk, but the name is unchanged, so the first warp back keeps the old
// tile. Only after ForgetLoadedFiles is 444 read.
TEST_F(MapLoadTest, AMapIsReadAgainOnlyAfterItsNameIsForgotten) {
  fieldMap.Warp(kTown, 0, 0, 0, 0);
  MapFileContents changed = Town();
  changed.Tile(0, 3, 0) = 444;
  WriteMap("map/town.map", changed);
  fieldMap.Warp(kTown, 1, 1, 0, 0);
  EXPECT_EQ(fieldMap.layers[0][3], Town().Tile(0, 3, 0));
  fieldMap.ForgetLoadedFiles();
  fieldMap.Warp(kTown, 1, 1, 0, 0);
  EXPECT_EQ(fieldMap.layers[0][3], 444);
}

// A map that cannot be read is not entered: the old map stays whole, with its actors and
// flags, the player where they stood and currentMap with them. The name is recorded, so the
// file is not tried again until the names are forgotten.
TEST_F(MapLoadTest, AMapThatCannotBeReadIsNotEnteredNorTriedAgain) {
  // Five damaged files: half of an encoded map, the plain map bytes without coding, and the coded
  // bytes of a map one byte short or one byte long. The fifth has its first four bytes set to
  // 0xFF, a claimed length of 4 GiB as the case name says.
  Bytes cutShort = encoders::EncodeMapFile(Town());
  cutShort.resize(cutShort.size() / 2);
  const Bytes plain = encoders::MapFileBytes(Town());
  const Bytes oneShort = DictionaryCodec::EncodeBuffer(plain.data(), plain.size() - 1);
  Bytes oneLong = plain;
  oneLong.push_back(0);
  oneLong = DictionaryCodec::EncodeBuffer(oneLong.data(), oneLong.size());
  Bytes claimsTooMuch = encoders::EncodeMapFile(Town());
  claimsTooMuch[0] = claimsTooMuch[1] = claimsTooMuch[2] = claimsTooMuch[3] = 0xFF;
  const Bytes none;
  const struct {
    const char* name;
    const Bytes* file;  // nullptr: no file at all
  } cases[] = {
      {"missing", nullptr},
      {"empty", &none},
      {"cut short", &cutShort},
      {"plain, not coded", &plain},
      {"one byte short", &oneShort},
      {"one byte long", &oneLong},
      {"a length of 4 GiB claimed", &claimsTooMuch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed first so that the "missing" case finds no file. Every other case writes
    // its own.
    std::filesystem::remove(HostPath("map/broken.map"));
    if (c.file) WriteFile("map/broken.map", AsString(*c.file));
    SetRow(50, "broken.map");
    // The names are forgotten and the town entered afresh, then flag 5, actor 2's x and the
    // opening counter are set as markers the failed warp must not touch.
    fieldMap.ForgetLoadedFiles();
    fieldMap.Warp(kTown, 115, 132, 1, 0);
    eventFlags.Set(5, 1);
    fieldMap.actors[2].cellX = 77;
    screenTransition.openingCounter = 0;

    fieldMap.Warp(50, 9, 9, 0, 0);
    // The failed file's name is still recorded, which is what keeps the warp from trying it again
    // below.
    EXPECT_STREQ(fieldMap.loadedMapFile, "broken.map");
    EXPECT_EQ(gameData.currentMap(), kTown);
    EXPECT_EQ(fieldMap.actors[0].cellX, 115);
    EXPECT_EQ(fieldMap.actors[0].direction, 1);
    EXPECT_EQ(fieldMap.actors[2].cellX, 77);
    EXPECT_EQ(fieldMap.actors[2].active, 1);
    EXPECT_EQ(eventFlags.Test(5), 1);
    EXPECT_EQ(fieldMap.layers[0][1], Town().Tile(0, 1, 0));
    EXPECT_EQ(fieldMap.eventCount, 10);
    // The counter staying 0 shows that no opening transition was started for the refused map.
    EXPECT_EQ(screenTransition.openingCounter, 0);

    // Mended now, but not read again until the names are forgotten.
    WriteMap("map/broken.map", Town());
    fieldMap.Warp(50, 9, 9, 0, 0);
    EXPECT_EQ(gameData.currentMap(), kTown);
    EXPECT_EQ(fieldMap.actors[0].cellX, 115);
    fieldMap.ForgetLoadedFiles();
    // Once the names are forgotten, the mended file is read and the warp goes through.
    fieldMap.Warp(50, 9, 9, 0, 0);
    EXPECT_EQ(gameData.currentMap(), 50);
    EXPECT_EQ(fieldMap.actors[0].cellX, 9);
  }
}

TEST_F(MapLoadTest, AMapNumberOutsideTheTableDoesNothing) {
  fieldMap.Warp(kTown, 115, 132, 0, 0);
  // Row 512 and every negative row are refused, as are very large numbers. The map, the player and
  // the loaded name all stay the town's.
  for (int n : {-1, 512, 100000, -2147483647 - 1}) {
    SCOPED_TRACE(n);
    fieldMap.Warp(n, 3, 3, 1, 0);
    EXPECT_EQ(gameData.currentMap(), kTown);
    EXPECT_EQ(fieldMap.actors[0].cellX, 115);
    EXPECT_STREQ(fieldMap.loadedMapFile, "town.map");
  }
}

TEST_F(MapLoadTest, TheScriptEndsWithTheEndMarkWhateverCameBefore) {
  // The 1000-character script fills ScriptText well past index 500 before each case.
  const std::string longScript = "*0\n" + std::string(1000, 'x');
  WriteScript("map/town.scr", longScript);
  fieldMap.Warp(kTown, 0, 0, 0, 0);
  ASSERT_EQ(std::string(ScriptText), longScript + "*");

  const struct {
    const char* name;
    const char* script;  // nullptr: no script file
    std::string expected;
  } cases[] = {
      {"a shorter script", "*1\nab", "*1\nab*"},
      {"no script file", nullptr, "*"},
      {"an empty script file", "", "*"},
  };
  int row = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The long script is loaded first, so that the shorter text that follows can be seen to
    // overwrite only its own start.
    WriteScript("map/town.scr", "*0\n" + std::string(1000, 'x'));
    fieldMap.ForgetLoadedFiles();
    fieldMap.Warp(kTown, 0, 0, 0, 0);
    MapFileContents m;
    m.tileDefFile = "town.tdf";
    // Each case names its own script file, so none is skipped as already loaded. Case "no script
    // file" writes none.
    m.scriptFile = "s" + std::to_string(row) + ".scr";
    if (c.script) WriteScript("map/" + m.scriptFile, c.script);
    WriteMap("map/s.map", m);
    SetRow(row, "s.map");
    fieldMap.ForgetLoadedFiles();
    fieldMap.Warp(row, 0, 0, 0, 0);
    EXPECT_EQ(std::string(ScriptText), c.expected);
    // The new text, its "*" and the NUL are written over the start only. Bytes after them keep the
    // old script's 'x'.
    EXPECT_EQ(ScriptText[500], 'x') << "the rest of the text stays";
    ++row;
  }
}

TEST_F(MapLoadTest, AScriptLongerThanTheTextIsCut) {
  // The kept text reaches up to index kScriptTextBytes - 3. The 'z' placed there shows that the
  // cut falls right after it.
  std::string huge(kScriptTextBytes + 500, 'a');
  huge[kScriptTextBytes - 3] = 'z';
  WriteScript("map/town.scr", huge);
  fieldMap.Warp(kTown, 0, 0, 0, 0);
  EXPECT_EQ(ScriptText[kScriptTextBytes - 3], 'z');
  EXPECT_EQ(ScriptText[kScriptTextBytes - 2], '*');
  EXPECT_EQ(ScriptText[kScriptTextBytes - 1], '\0');
}

// The sheet is 48 by 16 cells of 16 by 32 and is stored coded. Each character takes 12 cells of a
// row, 3 per direction, so a row holds four characters. Character 5 is the second of row 1, and
// its direction 2 begins at column 12 + 2 * 3 = 18, cell 48 + 18 = 66. Its four frames show cells
// 67, 66, 67 and 68: stand, step, stand, other step.
TEST_F(MapLoadTest, SpriteFramesAreStandStepStandOtherStep) {
  const Bytes png = encoders::EncodePng(Cells(48, 16, 16, 32, 0xABCDEF));
  WriteFile("system/chargrp.png", AsString(DictionaryCodec::EncodeBuffer(png.data(), png.size())));
  fieldMap.LoadAssets();
  // The character images follow the tile chips at 16 per character, 4 per direction: character 5,
  // direction 2.
  const int* frames = fieldMap.chipImages + kTileChips + 5 * 16 + 2 * 4;
  const int cells[4] = {67, 66, 67, 68};
  for (int f = 0; f < 4; ++f)
    EXPECT_EQ(ShownColour(frames[f]), CellColour(cells[f], 0xABCDEF)) << f;
  EXPECT_EQ(frames[0], frames[2]);
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(frames[1], &w, &h), 0);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 32);
  // Character 63 facing left owns the sheet's last cells.
  EXPECT_EQ(ShownColour(fieldMap.chipImages[FieldMap::kChipImages - 1]), CellColour(767, 0xABCDEF));
}

// A sheet stored without coding, one cut short, and one a row short are each refused whole,
// leaving every character image at -1.
TEST_F(MapLoadTest, ASpriteSheetThatIsNotOneDrawsNoCharacter) {
  const Bytes png = encoders::EncodePng(Cells(48, 16, 16, 32, 1));
  Bytes cut = DictionaryCodec::EncodeBuffer(png.data(), png.size());
  cut.resize(cut.size() / 2);
  const Bytes small = encoders::EncodePng(Cells(48, 15, 16, 32, 1));
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"stored plain", png},
      {"cut short", cut},
      {"too few rows", DictionaryCodec::EncodeBuffer(small.data(), small.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("system/chargrp.png", AsString(c.file));
    fieldMap.LoadAssets();
    for (int i = kTileChips; i < FieldMap::kChipImages; ++i)
      ASSERT_EQ(fieldMap.chipImages[i], -1) << i;
  }
}

// Loading the assets, warping to a map and to a missing one, shutting down and deleting the sprite
// sheet file leave the data folder's list of files as it was before.
TEST_F(MapLoadTest, LoadingLeavesNoFileBehind) {
  const Bytes png = encoders::EncodePng(Cells(48, 16, 16, 32, 1));
  WriteFile("system/chargrp.png", AsString(DictionaryCodec::EncodeBuffer(png.data(), png.size())));
  const std::vector<std::string> before = FilesWritten();
  fieldMap.LoadAssets();
  fieldMap.Warp(kTown, 0, 0, 0, 0);
  SetRow(70, "missing.map");
  fieldMap.Warp(70, 0, 0, 0, 0);
  fieldMap.Shutdown();
  fieldMap.DeleteSpriteSheetFile();
  EXPECT_EQ(FilesWritten(), before);
}

TEST_F(MapLoadTest, StartValuesShutdownAndTheOldSpriteSheetName) {
  // These fields are dirtied first, so the checks show that LoadAssets sets them.
  fieldMap.cameraMode = 0;
  fieldMap.radarMode = 2;
  fieldMap.indicatorCounter = 40;
  fieldMap.LoadAssets();
  EXPECT_EQ(fieldMap.cameraMode, 1);
  EXPECT_EQ(fieldMap.shownCameraMode, 1);
  EXPECT_EQ(fieldMap.indicatorCounter, 0);
  EXPECT_EQ(fieldMap.radarMode, 0);
  // The first ring position compares equal only to 10.6f widened to double, not to the double
  // 10.6.
  EXPECT_EQ(fieldMap.ringPosition[0], static_cast<double>(10.6f));
  EXPECT_EQ(fieldMap.ringPosition[3], -19.0);
  EXPECT_EQ(fieldMap.ringSpeed[2], -1.175);

  fieldMap.Warp(kTown, 0, 0, 0, 0);
  fieldMap.effectTimers[3] = 9;
  fieldMap.Shutdown();
  // Shutdown clears the loaded map and definition names and the effect timers. The tileset name
  // survives.
  EXPECT_EQ(fieldMap.loadedMapFile[0], '\0');
  EXPECT_EQ(fieldMap.loadedTileDefFile[0], '\0');
  EXPECT_STREQ(fieldMap.loadedTilesetFile, "tiles.png");
  EXPECT_EQ(fieldMap.effectTimers[3], 0);

  // This program never writes a decoded sprite sheet; a file of that name is someone else's.
  WriteFile("map/9vwk2ju.msc", "kept");
  fieldMap.DeleteSpriteSheetFile();
  EXPECT_EQ(folder_.Read("map/9vwk2ju.msc"), "kept");
}

// Numbers from the files that index the field's tables are brought into range on loading,
// and texts end inside their fields.
TEST_F(MapLoadTest, OutOfRangeNumbersAndEndlessTextsAreBoundedOnLoading) {
  // Tiles outside 0 to 511 become 0. Event x and y are clamped to 0 to 255, except that an x of -1
  // stays as the empty mark, though its y is clamped. Frame counts are held to 0 to 8, delay
  // indexes to 0 to 31 and chips to 0 to 1023. The long names are cut to end inside their fields:
  // 255 characters for the map strings, 47 glyph codes, and 127 characters for the tileset name.
  MapFileContents m = Town();
  m.Tile(0, 0, 0) = -5;
  m.Tile(0, 1, 0) = 512;
  m.Tile(1, 2, 0) = 32767;
  m.Tile(3, 3, 0) = -32768;
  m.PlaceEvent(1, 300, -3);
  m.PlaceEvent(2, -7, 256);
  m.PlaceEvent(3, -1, 999);  // empty, its y bounded all the same
  m.areaName = std::string(300, 'A');
  m.scriptFile = std::string(300, 'b');
  WriteMap("map/town.map", m);
  std::vector<TileDef> rows = TownTiles();
  rows[1] = Row(9, 32, -1, 0);
  rows[2] = Row(-1, -2, 1020, 0);
  WriteFile("map/town.tdf", AsString(encoders::TileDefFileBytes(std::string(200, 't'), rows)));
  fieldMap.Warp(kTown, 0, 0, 0, 0);

  const struct {
    const char* name;
    int got, expected;
  } cases[] = {
      {"lower tile -5", fieldMap.layers[0][0], 0},
      {"lower tile 512", fieldMap.layers[0][1], 0},
      {"upper tile 32767", fieldMap.layers[1][2], 0},
      {"layer 3 tile -32768", fieldMap.layers[3][3], 0},
      {"tile 511 kept", fieldMap.layers[0][73], (73 * 7) % kTileDefs},
      {"x 300", fieldMap.eventRecords[1].pages[0].f[EventPage::kX], 255},
      {"y -3", fieldMap.eventRecords[1].pages[0].f[EventPage::kY], 0},
      {"x -7", fieldMap.eventRecords[2].pages[0].f[EventPage::kX], 0},
      {"y 256", fieldMap.eventRecords[2].pages[0].f[EventPage::kY], 255},
      {"x -1 stays the empty mark", fieldMap.eventRecords[3].pages[0].f[EventPage::kX], -1},
      {"y of the empty record", fieldMap.eventRecords[3].pages[0].f[EventPage::kY], 255},
      {"frame count 9", fieldMap.tileDefs[1].frameCount, 8},
      {"delay index 32", fieldMap.tileDefs[1].delayIndex, 31},
      {"chip -1", fieldMap.tileDefs[1].chips[0], 0},
      {"frame count -1", fieldMap.tileDefs[2].frameCount, 0},
      {"delay index -2", fieldMap.tileDefs[2].delayIndex, 0},
      {"chip 1023 kept", fieldMap.tileDefs[2].chips[3], 1023},
      {"chip 1024", fieldMap.tileDefs[2].chips[4], 1023},
      {"area name field", static_cast<int>(strnlen(fieldMap.mapStrings.areaName, 256)), 255},
      {"script name field", static_cast<int>(strnlen(fieldMap.mapStrings.scriptFile, 256)), 255},
      {"area name codes",
       static_cast<int>(
           strnlen(reinterpret_cast<const char*>(fieldMap.areaName), FieldMap::kAreaNameBytes)),
       47},
      {"tileset name", static_cast<int>(strnlen(fieldMap.loadedTilesetFile, 256)), 127},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  // The clamped positions carry over to the actors. Record 3, marked empty, places no actor.
  EXPECT_EQ(fieldMap.actors[1].cellX, 255);
  EXPECT_EQ(fieldMap.actors[2].cellY, 255);
  EXPECT_EQ(fieldMap.actors[3].active, 0);
}

// The files differ from the right size by one byte or are empty, and each is refused. Its name is
// recorded all the same. The town's definitions are loaded again between cases, so each odd file
// comes after a different name and is not skipped.
TEST_F(MapLoadTest, ATileDefinitionFileOfAnotherSizeIsRefused) {
  fieldMap.Warp(kTown, 0, 0, 0, 0);
  const Bytes good =
      encoders::TileDefFileBytes("tiles.png", std::vector<TileDef>(kTileDefs, Row(2, 1, 5, 1)));
  const struct {
    const char* name;
    size_t size;
  } cases[] = {
      {"one byte short", good.size() - 1}, {"one byte long", good.size() + 1}, {"empty", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = good;
    file.resize(c.size, 1);
    WriteFile("map/odd.tdf", AsString(file));
    fieldMap.LoadTileDefs("map\\odd.tdf");
    EXPECT_EQ(fieldMap.tileDefs[7].frameCount, 4) << "the last definitions stay";
    EXPECT_EQ(fieldMap.tileDefs[7].chips[0], 200);
    EXPECT_STREQ(fieldMap.loadedTileDefFile, "map\\odd.tdf") << "recorded, not tried again";
    fieldMap.LoadTileDefs("map\\town.tdf");
  }
}

// With no definition file, the loader's own row 0 still applies: tile 0 is a wall. LowerTileAt
// outside the map, at x -1, returns a tile with the high attribute set. Tile 7's wall map entry
// stays 0.
TEST_F(MapLoadTest, WithoutTileDefinitionsTileZeroIsStillAWall) {
  std::filesystem::remove(HostPath("map/town.tdf"));
  fieldMap.Warp(kTown, 0, 0, 0, 0);
  ASSERT_EQ(gameData.currentMap(), kTown);
  EXPECT_EQ(fieldMap.layers[0][0], 0);
  EXPECT_EQ(fieldMap.wallMap[0], 1);
  EXPECT_EQ(fieldMap.LowerTileAt(-1, 5).attributes[TileDef::kHigh], 1);
  EXPECT_EQ(fieldMap.wallMap[1], 0) << "tile 7 has no definition yet";
}

}  // namespace
