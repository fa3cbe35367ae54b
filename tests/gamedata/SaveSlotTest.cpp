// Loading save slots: slot files made by our own save writer, small maps made by the map
// writer, and the running game compared before and after a load that must not happen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "demo/DemoSaves.h"
#include "encoders/MapWriter.h"
#include "encoders/PngWriter.h"
#include "encoders/SaveWriter.h"
#include "encoders/TileDefWriter.h"
#include "field/FieldMap.h"
#include "frame/DictionaryCodec.h"
#include "frame/FrameGlobals.h"
#include "frame/XorCopyFile.h"
#include "gamedata/GameData.h"
#include "gamedata/SaveImage.h"
#include "gamedata/SlotSummaryRecords.h"
#include "platform/Kit.h"

namespace {

using Bytes = std::vector<uint8_t>;
using saveimage::Contents;

// Rows of gameData.mapFileNames that SetUp fills through WriteMap. The running game stands on the
// first and every Filled image starts on the second, so a load that really happened shows as
// loadedMapFile turning from first.map into second.map.
constexpr int kFirstMap = 33, kSecondMap = 34;

// WriteFile takes its contents as a std::string, so encoder output is copied into one byte for
// byte.
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Both arguments are references to arrays, so element type and count must match at compile time
// and sizeof(a) covers the whole array (N times sizeof(T)), not a pointer's size.
template <typename T, size_t N>
bool SameBytes(const T (&a)[N], const T (&b)[N]) {
  return std::memcmp(a, b, sizeof(a)) == 0;
}

// An image with a different value in every place a region holds, all in range, starting on
// the second map at (40, 50).
std::unique_ptr<Contents> Filled(bool current) {
  // The first load test compares most regions byte for byte after LoadSlot, so every value set
  // here must already be one that loading keeps. Fields not set here keep what
  // EmptySaveContents(current) gave.
  auto c = std::make_unique<Contents>(encoders::EmptySaveContents(current));
  for (int m = 0; m < 4; ++m) {
    // Distinct per member and index: member 2, int 5 holds 2012. The next three lines then
    // overwrite the fields that loading clamps.
    for (int i = 0; i < PartyMember::kInts; ++i) c->members[m].ints[i] = m * 1000 + i + 7;
    c->members[m].ints[PartyMember::kPresent] = 1;
    // 3 - m gives characters 3, 2, 1, 0. The range test shows loading pulls 9 down to 3 and -1 up
    // to 0, so these survive.
    c->members[m].ints[PartyMember::kCharacter] = 3 - m;
    c->members[m].ints[PartyMember::kSprite] = 10 + m;
    for (int b = 0; b < StatusBytes::kBytes; ++b)
      c->memberStatus[m].bytes[b] = static_cast<uint8_t>(m * 32 + b);
    // The command cursor and scroll bytes are set apart because loading adjusts the scroll against
    // the cursor: cursor 9 with scroll 0 comes back with scroll 6.
    c->memberStatus[m].bytes[StatusBytes::kCommandCursor] = static_cast<uint8_t>(5 + m);
    c->memberStatus[m].bytes[StatusBytes::kCommandScroll] = static_cast<uint8_t>(3 + m);
    std::snprintf(c->memberNames[m], sizeof(c->memberNames[m]), "NAME%d", m);
    // Ids run from 100 (member 0, slot 0) to 163 (member 3, slot 15), and values from -3 to 12.
    // Item 100 is the equipped one whose seen flag the older-format case checks.
    for (int s = 0; s < 16; ++s)
      c->equipment[m][s] = EquipSlot{static_cast<int16_t>(100 + m * 16 + s),
                                     static_cast<int16_t>(s - 3)};
  }
  for (int e = 0; e < 256; ++e) {
    // e * 3 % 780 keeps ids below 780, the id the range test shows being cleared. Entry 1 holds
    // item 3, checked as seen in the older format, and entry 11 holds 33, the "untouched entry" of
    // the range test.
    c->inventory[e] = InventoryEntry{static_cast<int16_t>(e * 3 % 780), static_cast<int16_t>(e)};
    // Ids 300 to 555 with counts 0 to 8. Entry 0's item 300 is the ESP whose seen flag the
    // older-format case expects.
    c->espStock[e] = EspStockEntry{static_cast<int16_t>(300 + e), static_cast<int16_t>(e % 9)};
  }
  for (int k = 0; k < 32; ++k) c->materials[k].count = static_cast<int16_t>(k * 2);
  for (int k = 0; k < 128; ++k) {
    c->fruitDeadlines[k] = 50000 + k;
    c->counters[k] = -70000 + k * 11;
  }
  // These counters are clamped on load (jumpCount 40 comes back as 31), so in-range values replace
  // the pattern. The play time is 12309 seconds, read back as 3 h 25 min 9 s.
  c->counters[GameData::kJumpCount] = 6;
  c->counters[GameData::kCurrentMap] = kSecondMap;
  c->counters[GameData::kPlaySeconds] = 3 * 3600 + 25 * 60 + 9;
  c->counters[GameData::kFieldAbility] = 2;
  c->counters[GameData::kLeaderSprite] = 12;
  // Map k % 600 while below 512, else -1: markers 0-511 use maps 0-511, and 512-599 plus 1112-1199
  // are unused. Map 512 itself is one the range test shows turned into -1.
  for (int k = 0; k < 2048; ++k)
    c->markers[k] = MapMarker{static_cast<int16_t>(k % 600 < 512 ? k % 600 : -1),
                              static_cast<int16_t>(k % 64), static_cast<int16_t>(k / 64),
                              static_cast<int16_t>(k % 5)};
  // Every fourth point (j = 3, 7, ...) is unregistered (map -1). The rest use maps up to 32 * 15 =
  // 480, below the 512 that loading refuses.
  for (int j = 0; j < 33; ++j) {
    c->jumpPoints[j] = JumpPoint{j % 4 == 3 ? -1 : j * 15, static_cast<int16_t>(j + 1),
                                 static_cast<int16_t>(200 - j), {}};
    std::snprintf(c->jumpPoints[j].name, sizeof(c->jumpPoints[j].name), "PLACE%02d", j);
  }
  // JUMP point 32 decides where the party stands after a load, so it is aimed at the second map at
  // a cell that can be checked.
  c->jumpPoints[32].map = kSecondMap;
  c->jumpPoints[32].x = 40;
  c->jumpPoints[32].y = 50;
  // Every word gets a bit pattern of its own, so a word restored from the wrong place fails the
  // exact comparison.
  for (int w = 0; w < 1024; ++w) c->flagWords[w] = 0x9E3779B9u * static_cast<uint32_t>(w + 1);
  // The older format is expected to restore only words 0-159 (flags 0-5119). Zeroing the rest
  // makes the image describe what that format can carry.
  if (!current)
    for (int w = 160; w < 1024; ++w) c->flagWords[w] = 0;
  return c;
}

// SetUp writes a small data tree: two 512 x 512 blank PNGs, a tile definition file whose rows all
// have one frame, a one-line script, and two maps that share them and differ only in name.
class SaveSlotTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(KitInit(), 0);
    FreshGameState();
    Pixmap tiles;
    tiles.Resize(512, 512);
    // The same blank image serves as both the tile sheet and black.png, and both are written
    // before fieldMap.LoadAssets runs.
    WriteFile("img/tiles.png", AsString(encoders::EncodePng(tiles)));
    WriteFile("img/black.png", AsString(encoders::EncodePng(tiles)));
    fieldMap.LoadAssets();
    std::vector<TileDef> rows(kTileDefs, TileDef{});
    for (TileDef& d : rows) d.frameCount = 1;
    WriteFile("map/t.tdf", AsString(encoders::TileDefFileBytes("tiles.png", rows)));
    // The script file is stored xor-coded, so the plain "*0" text goes through XorBytes before it
    // is written.
    std::string script = "*0\n";
    XorBytes(reinterpret_cast<uint8_t*>(script.data()), script.size());
    WriteFile("map/t.scr", script);
    WriteMap(kFirstMap, "first.map");
    WriteMap(kSecondMap, "second.map");
  }
  // Registers the map under its row in mapFileNames. The row is zeroed first and at most
  // kMapNameBytes - 1 characters are copied, so the name always ends with a zero.
  void WriteMap(int row, const char* name) {
    encoders::MapFileContents m;
    m.tileDefFile = "t.tdf";
    m.scriptFile = "t.scr";
    m.areaName = name;
    WriteFile(std::string("map/") + name, AsString(encoders::EncodeMapFile(m)));
    std::memset(gameData.mapFileNames[row], 0, GameData::kMapNameBytes);
    std::strncpy(gameData.mapFileNames[row], name, GameData::kMapNameBytes - 1);
  }
  // The host path uses a slash and a two-digit slot number: slot 7 is save/data07.dat.ico, which
  // the game reads as save\data07.dat.ico.
  void WriteSlot(int n, const Bytes& file) {
    char name[32];
    std::snprintf(name, sizeof(name), "save/data%02d.dat.ico", n);
    WriteFile(name, AsString(file));
  }
  // A running game on the first map with values of its own.
  void StartRunningGame() {
    // Every value set here differs from what Filled stores, so a region that a load overwrote, or
    // failed to overwrite, can be told apart.
    gameData.NewGameReset(0);
    gameData.cash() = 4321;
    gameData.inventory[3] = InventoryEntry{77, 5};
    std::strcpy(gameData.memberNames[1], "KEPT");
    gameData.jumpPoints[32] = JumpPoint{kFirstMap, 9, 8, "HOME"};
    eventFlags.Set(123, 1);
    eventFlags.Set(28805, 1);
    fieldMap.Warp(kFirstMap, 9, 8, 0, 0);
    // Flag 17 is set only after the warp. It lies in the 0-299 range that the load tests single
    // out as surviving a map load.
    eventFlags.Set(17, 1);
    // A base of 555 seconds, different from any image's play seconds, makes a restored clock
    // visible.
    playTimeClock.Start(555);
  }
};

TEST_F(SaveSlotTest, EveryRegionOfBothFormatsIsRestored) {
  for (const bool current : {true, false}) {
    SCOPED_TRACE(current ? "current" : "older");
    StartRunningGame();
    const std::unique_ptr<Contents> c = Filled(current);
    const Bytes plain = encoders::SaveImageBytes(*c);
    // The two sizes differ by 3456 bytes, which is 864 four-byte flag words: the words 160-1023
    // that Filled zeroes for the older format.
    ASSERT_EQ(plain.size(), current ? 28744u : 25288u);
    WriteSlot(5, encoders::SlotFileBytes(plain));

    // LoadSlot returns 0 on success; the refusal tests below expect 1.
    ASSERT_EQ(gameData.LoadSlot(5), 0);
    for (int m = 0; m < 4; ++m) {
      SCOPED_TRACE(m);
      EXPECT_TRUE(SameBytes(gameData.members[m].ints, c->members[m].ints));
      EXPECT_TRUE(SameBytes(gameData.memberStatus[m].bytes, c->memberStatus[m].bytes));
      EXPECT_STREQ(gameData.memberNames[m], c->memberNames[m]);
      EXPECT_TRUE(SameBytes(gameData.equipment[m], c->equipment[m]));
    }
    EXPECT_TRUE(SameBytes(gameData.inventory, c->inventory));
    EXPECT_TRUE(SameBytes(gameData.espStock, c->espStock));
    EXPECT_TRUE(SameBytes(gameData.materials, c->materials));
    EXPECT_TRUE(SameBytes(gameData.fruitDeadlines, c->fruitDeadlines));
    // The map entered sets currentMap, and flagWord and stepCost from its header and the
    // party's possessions.
    for (int k = 0; k < 128; ++k) {
      // These three counters are rewritten when the map is entered, as the comment above says, so
      // the image's values are not expected back.
      if (k != GameData::kCurrentMap && k != GameData::kFlagWord && k != GameData::kStepCost) {
        EXPECT_EQ(gameData.counters[k], c->counters[k]) << k;
      }
    }
    EXPECT_TRUE(SameBytes(gameData.markers, c->markers));
    for (int j = 0; j < 33; ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(gameData.jumpPoints[j].map, c->jumpPoints[j].map);
      EXPECT_EQ(gameData.jumpPoints[j].x, c->jumpPoints[j].x);
      EXPECT_EQ(gameData.jumpPoints[j].y, c->jumpPoints[j].y);
      EXPECT_STREQ(gameData.jumpPoints[j].name, c->jumpPoints[j].name);
    }
    // The party stands at JUMP point 32 on its map.
    EXPECT_EQ(gameData.currentMap(), kSecondMap);
    EXPECT_STREQ(fieldMap.loadedMapFile, "second.map");
    EXPECT_EQ(fieldMap.actors[0].cellX, 40);
    EXPECT_EQ(fieldMap.actors[0].cellY, 50);
    // The clock counts on from the image's play seconds.
    EXPECT_EQ(playTimeClock.baseSeconds, c->counters[GameData::kPlaySeconds]);
    // GetPart 0, 1 and 2 split the 12309 base seconds into 3 hours, 25 minutes and 9 seconds.
    EXPECT_EQ(playTimeClock.GetPart(0), 3);
    EXPECT_EQ(playTimeClock.GetPart(1), 25);
    EXPECT_EQ(playTimeClock.GetPart(2), 9);

    if (current) {
      // All 1,024 words, flags 0-299 as the image has them although a map was loaded, and
      // the seen flags as stored: nothing is rebuilt.
      for (int w = 0; w < 1024; ++w) ASSERT_EQ(eventFlags.words[w], c->flagWords[w]) << w;
    } else {
      for (int w = 0; w < 160; ++w) ASSERT_EQ(eventFlags.words[w], c->flagWords[w]) << w;
      // Above flag 5119 the reset's zeros, but the seen flags of what is held are rebuilt.
      for (int w = 160; w < 900; ++w) ASSERT_EQ(eventFlags.words[w], 0u) << w;
      // Seen flags are rebuilt from everything held, across the ESP stock, equipment and
      // inventory. Item 2 appears nowhere in Filled, so its flag stays clear.
      EXPECT_EQ(eventFlags.Test(EventFlags::kSeenItems + 300), 1) << "held in the ESP stock";
      EXPECT_EQ(eventFlags.Test(EventFlags::kSeenItems + 100), 1) << "equipped";
      EXPECT_EQ(eventFlags.Test(EventFlags::kSeenItems + 3), 1) << "in inventory entry 1";
      EXPECT_EQ(eventFlags.Test(EventFlags::kSeenItems + 2), 0) << "held by nobody";
      EXPECT_EQ(eventFlags.Test(EventFlags::kCatalogUpdated), 1);
    }
  }
}

TEST_F(SaveSlotTest, MapLocalFlagsSurviveTheWarpThatLoadsTheMap) {
  StartRunningGame();
  std::unique_ptr<Contents> c = Filled(true);
  // Ten words of 32 bits set flags 0-319, a superset of the 0-299 checked after the load.
  for (int w = 0; w < 10; ++w) c->flagWords[w] = 0xFFFFFFFFu;  // flags 0-319 all set
  WriteSlot(0, encoders::EncodeSlotFile(*c));
  ASSERT_EQ(gameData.LoadSlot(0), 0);
  EXPECT_STREQ(fieldMap.loadedMapFile, "second.map") << "the map was loaded anew";
  for (int32_t f = 0; f <= 299; ++f) ASSERT_EQ(eventFlags.Test(f), 1) << f;
}

TEST_F(SaveSlotTest, AFailedLoadLeavesTheRunningGameAsItWas) {
  const std::unique_ptr<Contents> good = Filled(true);
  const Bytes image = encoders::SaveImageBytes(*good);
  // 20000 bytes is shorter than both formats (25288 and 28744 bytes).
  Bytes cutImage(image.begin(), image.begin() + 20000);
  // The first 25288 bytes of a current image: the current format's mark with only the older
  // format's length.
  Bytes currentMarkOlderSize(image.begin(), image.begin() + 25288);
  auto noStart = std::make_unique<Contents>(*good);
  // Map -1 leaves JUMP point 32 unregistered. 512 is refused as a map the way markers on 512 are
  // refused, so neither gives a place to warp to.
  noStart->jumpPoints[32].map = -1;
  auto farStart = std::make_unique<Contents>(*good);
  farStart->jumpPoints[32].map = 512;
  Bytes cutStream = encoders::SlotFileBytes(image);
  cutStream.resize(cutStream.size() / 2);
  Bytes damagedStream = encoders::SlotFileBytes(image);
  // Damage starts at byte 800, past the 766-byte prefix the copy test shows, so the prefix and the
  // first 34 bytes of the coded stream stay intact.
  for (size_t i = 800; i < damagedStream.size(); i += 3) damagedStream[i] = 0xFF;
  // A header claiming a megabyte: refused before anything is decoded.
  Bytes bomb = encoders::SlotFileBytes(image);
  // Byte 2 after the 766-byte prefix is changed, which the comment above says makes the header
  // claim a megabyte.
  bomb[766 + 2] = 0x10;
  Bytes imagePlusSlack(image);
  // The real image padded with zeros to one byte past saveimage::kMaxPlainBytes.
  imagePlusSlack.resize(saveimage::kMaxPlainBytes + 1, 0);

  const struct {
    const char* what;
    bool present;
    Bytes file;
  } cases[] = {
      {"missing slot file", false, {}},
      {"empty slot file", true, {}},
      {"prefix only (766 bytes)", true, Bytes(766, 0)},
      {"image of 20000 bytes", true, encoders::SlotFileBytes(cutImage)},
      {"current mark with an older image's size", true,
       encoders::SlotFileBytes(currentMarkOlderSize)},
      {"coded stream cut in half", true, cutStream},
      {"damaged coded stream", true, damagedStream},
      {"header claims a megabyte", true, bomb},
      {"image longer than the slack allows", true, encoders::SlotFileBytes(imagePlusSlack)},
      {"JUMP point 32 unregistered", true, encoders::EncodeSlotFile(*noStart)},
      {"JUMP point 32 on map 512", true, encoders::EncodeSlotFile(*farStart)},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    // Each case restarts the backend with this input script and sets up a new running game, so one
    // refusal cannot leave state behind for the next.
    Restart("2\nx\n5");  // the notice waits for ×
    ASSERT_EQ(KitInit(), 0);
    StartRunningGame();
    std::filesystem::create_directories(HostPath("save"));
    // Removing the slot first keeps the "missing" case missing even after an earlier case wrote
    // slot 7.
    std::filesystem::remove(HostPath("save/data07.dat.ico"));
    if (t.present) WriteSlot(7, t.file);
    // GameData and EventFlags are copied to the heap as whole snapshots. The clock and the player
    // actor are small enough to copy on the stack.
    const auto before = std::make_unique<GameData>(gameData);
    const auto flagsBefore = std::make_unique<EventFlags>(eventFlags);
    const PlayTimeClock clockBefore = playTimeClock;
    const FieldActor playerBefore = fieldMap.actors[0];
    const int framesBefore = backend_.FrameCount();

    EXPECT_EQ(gameData.LoadSlot(7), 1);
    // Three frames pass between the call and its return, which the test reads as the notice
    // staying up until the × input of the script.
    EXPECT_EQ(backend_.FrameCount() - framesBefore, 3) << "the notice was shown until ×";
    EXPECT_TRUE(SameBytes(gameData.members, before->members));
    EXPECT_TRUE(SameBytes(gameData.memberNames, before->memberNames));
    EXPECT_TRUE(SameBytes(gameData.equipment, before->equipment));
    EXPECT_TRUE(SameBytes(gameData.inventory, before->inventory));
    EXPECT_TRUE(SameBytes(gameData.espStock, before->espStock));
    EXPECT_TRUE(SameBytes(gameData.counters, before->counters));
    EXPECT_TRUE(SameBytes(gameData.markers, before->markers));
    EXPECT_TRUE(SameBytes(gameData.jumpPoints, before->jumpPoints));
    EXPECT_TRUE(SameBytes(eventFlags.words, flagsBefore->words));
    EXPECT_EQ(playTimeClock.baseSeconds, clockBefore.baseSeconds);
    EXPECT_STREQ(fieldMap.loadedMapFile, "first.map");
    EXPECT_EQ(fieldMap.actors[0].cellX, playerBefore.cellX);
    EXPECT_EQ(fieldMap.actors[0].cellY, playerBefore.cellY);
    // A missing slot is left behind as an empty file; nothing else is written.
    ASSERT_TRUE(std::filesystem::exists(HostPath("save/data07.dat.ico")));
    // Only a missing slot is checked for size: the load leaves an empty file behind. Present files
    // keep what the case wrote.
    if (!t.present) {
      EXPECT_EQ(std::filesystem::file_size(HostPath("save/data07.dat.ico")), 0u);
    }
    // FilesWritten lists every path written, so a ".drv" entry would mean a temporary file was
    // left during the failed load.
    for (const std::string& f : FilesWritten())
      EXPECT_EQ(f.find(".drv"), std::string::npos) << f << ": no temporary file";
  }
}

TEST_F(SaveSlotTest, ValuesOutsideTheirTablesAreBroughtIntoRange) {
  std::unique_ptr<Contents> c = Filled(true);
  c->members[0].ints[PartyMember::kCharacter] = 9;
  c->members[1].ints[PartyMember::kCharacter] = -1;
  c->members[0].ints[PartyMember::kSprite] = 99;
  c->members[1].ints[PartyMember::kSprite] = -4;
  // Cursor 200 comes back as 11, and its scroll of 100 as 8. Cursor 9 is kept, but its scroll of 0
  // is raised to 6.
  c->memberStatus[0].bytes[StatusBytes::kCommandCursor] = 200;
  c->memberStatus[0].bytes[StatusBytes::kCommandScroll] = 100;
  c->memberStatus[1].bytes[StatusBytes::kCommandCursor] = 9;
  c->memberStatus[1].bytes[StatusBytes::kCommandScroll] = 0;
  // Filling every byte leaves the name without an end mark. It comes back 31 characters long, so
  // the last byte was made the end.
  std::memset(c->memberNames[2], 'A', sizeof(c->memberNames[2]));
  // Id 780 is out of range, and the whole slot is cleared to {0, 0}, value included.
  c->equipment[0][4] = EquipSlot{780, 9};
  c->equipment[1][0] = EquipSlot{-1, 9};
  c->inventory[10] = InventoryEntry{-300, 4};
  // An out-of-range ESP becomes {0, -1}, the same form Fresh uses for an empty stock entry.
  c->espStock[20] = EspStockEntry{2000, 4};
  // The entry's number is reset to its index (3), and a negative count becomes 0.
  c->materials[3] = MaterialEntry{17, -5};
  c->counters[GameData::kJumpCount] = 40;
  // An out-of-range field ability goes back to 0 rather than being clamped to a limit, while
  // jumpCount 40 is clamped to 31.
  c->counters[GameData::kFieldAbility] = 7;
  c->counters[GameData::kLeaderSprite] = -1;
  c->counters[GameData::kCurrentMap] = 100000;
  c->markers[6].map = 512;
  c->markers[7].map = -2;
  // Map 9999 becomes -1 (unregistered), x 300 is clamped to 255, y -7 to 0, and the 64-byte
  // unterminated name is cut to 63 characters.
  c->jumpPoints[4] = JumpPoint{9999, 300, -7, {}};
  std::memset(c->jumpPoints[4].name, 'B', sizeof(c->jumpPoints[4].name));
  WriteSlot(2, encoders::EncodeSlotFile(*c));

  ASSERT_EQ(gameData.LoadSlot(2), 0);
  const struct {
    const char* what;
    int32_t got, expected;
  } checks[] = {
      {"character 9", gameData.members[0].ints[PartyMember::kCharacter], 3},
      {"character -1", gameData.members[1].ints[PartyMember::kCharacter], 0},
      {"sprite 99", gameData.members[0].ints[PartyMember::kSprite], 63},
      {"sprite -4", gameData.members[1].ints[PartyMember::kSprite], 0},
      {"command cursor 200", gameData.memberStatus[0].bytes[StatusBytes::kCommandCursor], 11},
      {"its scroll 100", gameData.memberStatus[0].bytes[StatusBytes::kCommandScroll], 8},
      {"command cursor 9", gameData.memberStatus[1].bytes[StatusBytes::kCommandCursor], 9},
      {"scroll 0 below it", gameData.memberStatus[1].bytes[StatusBytes::kCommandScroll], 6},
      {"name without end", static_cast<int32_t>(std::strlen(gameData.memberNames[2])), 31},
      {"item 780 equipped", gameData.equipment[0][4].id, 0},
      {"its value", gameData.equipment[0][4].value, 0},
      {"item -1 equipped", gameData.equipment[1][0].id, 0},
      {"inventory item -300", gameData.inventory[10].id, 0},
      {"ESP 2000", gameData.espStock[20].id, 0},
      {"its count", gameData.espStock[20].count, -1},
      {"material entry 3's number", gameData.materials[3].number, 3},
      {"its count", gameData.materials[3].count, 0},
      {"jumpCount 40", gameData.jumpCount(), 31},
      {"FieldAbility 7", gameData.FieldAbility(), 0},
      {"leaderSprite -1", gameData.leaderSprite(), 0},
      {"marker on map 512", gameData.markers[6].map, -1},
      {"marker on map -2", gameData.markers[7].map, -1},
      {"JUMP point on map 9999", gameData.jumpPoints[4].map, -1},
      {"its x 300", gameData.jumpPoints[4].x, 255},
      {"its y -7", gameData.jumpPoints[4].y, 0},
      {"its name without end",
       static_cast<int32_t>(strnlen(gameData.jumpPoints[4].name, sizeof(JumpPoint::name))), 63},
      {"untouched entry", gameData.inventory[11].id, 33},
  };
  // Values are collected while checks is built, after LoadSlot, and compared only afterwards so
  // that each failure names its case.
  for (const auto& k : checks) EXPECT_EQ(k.got, k.expected) << k.what;
  // The warp entered JUMP point 32's map, whatever currentMap said.
  EXPECT_EQ(gameData.currentMap(), kSecondMap);
}

TEST_F(SaveSlotTest, SavingChangesNothing) {
  // A summary row for slot 3 is written as well, so SaveSlot finds both a slot file and a summary
  // to update if it wrote anything.
  const Bytes slot = encoders::EncodeSlotFile(*Filled(true));
  WriteSlot(3, slot);
  encoders::SlotSummaryRow row;
  row.slotId = 3;
  row.placeName = "TOWN";
  WriteFile("save/pelto.sav", AsString(encoders::SlotSummaryFileBytes({row})));
  StartRunningGame();
  gameData.saveCount() = 12;
  const std::vector<std::string> files = FilesWritten();
  const auto before = std::make_unique<GameData>(gameData);

  // The slot's bytes must match the file written before, saveCount must stay 12, and FilesWritten
  // must list no new path.
  gameData.SaveSlot(3);
  EXPECT_EQ(FilesWritten(), files);
  std::vector<uint8_t> now;
  // The game-side path uses a backslash. 1 << 20 bytes is the read limit, far above either image
  // size.
  ASSERT_TRUE(ReadWholeGameFile("save\\data03.dat.ico", now, 1 << 20));
  EXPECT_EQ(now, slot);
  EXPECT_EQ(gameData.saveCount(), 12);
  EXPECT_TRUE(SameBytes(gameData.counters, before->counters));
}

TEST_F(SaveSlotTest, SlotNumbersOutsideTheSixteenAreRefused) {
  StartRunningGame();
  const std::vector<std::string> files = FilesWritten();
  // -1, 16 and 1000 lie outside slots 0-15. Unlike a missing slot, these leave no empty file
  // behind: FilesWritten is unchanged.
  for (int n : {-1, 16, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(gameData.LoadSlot(n), 1);
    EXPECT_EQ(gameData.cash(), 4321);
  }
  EXPECT_EQ(FilesWritten(), files);
}

TEST_F(SaveSlotTest, CopySkippingHeaderLeavesOutThePrefix) {
  // Values are i * 7 cut to a byte, so a copy starting at the wrong offset would differ.
  Bytes long800(800);
  for (size_t i = 0; i < long800.size(); ++i) long800[i] = static_cast<uint8_t>(i * 7);
  const struct {
    const char* what;
    bool present;
    Bytes source;
    Bytes expected;
  } cases[] = {
      {"missing source", false, {}, {}},
      {"766 bytes", true, Bytes(766, 5), {}},
      {"800 bytes", true, long800, Bytes(long800.begin() + 766, long800.end())},
  };
  PackageFile package;
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    std::filesystem::create_directories(HostPath("save"));
    std::filesystem::remove(HostPath("save/data09.dat.ico"));
    // out.bin is rewritten with other text in each case, so an empty result proves
    // CopySkippingHeader truncated it.
    WriteFile("out.bin", "old contents");
    if (t.present) WriteSlot(9, t.source);
    // The return value is the number of bytes copied after the 766-byte prefix: 34 for the
    // 800-byte source and 0 otherwise.
    EXPECT_EQ(package.CopySkippingHeader("save\\data09.dat.ico", "out.bin"),
              static_cast<long>(t.expected.size()));
    std::vector<uint8_t> out, source;
    ASSERT_TRUE(ReadWholeGameFile("out.bin", out, 1 << 20));
    EXPECT_EQ(out, t.expected);
    ASSERT_TRUE(ReadWholeGameFile("save\\data09.dat.ico", source, 1 << 20))
        << "a missing source is left behind empty";
    EXPECT_EQ(source, t.source);
  }
}

// ParseImage reads from a pointer and a length, so each short case passes a shorter length over
// the same whole buffer instead of copying it.
TEST(SaveImageTest, ImagesShorterThanTheirFormatAreRefused) {
  const Bytes current = encoders::SaveImageBytes(encoders::EmptySaveContents(true));
  const Bytes older = encoders::SaveImageBytes(encoders::EmptySaveContents(false));
  auto out = std::make_unique<Contents>();
  const struct {
    const char* what;
    const Bytes& image;
    size_t size;
    bool good;
  } cases[] = {
      {"current whole", current, current.size(), true},
      {"current less one byte", current, current.size() - 1, false},
      {"older whole", older, older.size(), true},
      {"older less one byte", older, older.size() - 1, false},
      {"header only", current, 128, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(saveimage::ParseImage(t.image.data(), t.size, *out) == saveimage::ReadResult::kGood,
              t.good);
  }
  // The older image parses as good but with current set to 0, which is how a caller tells the two
  // formats apart.
  ASSERT_EQ(saveimage::ParseImage(older.data(), older.size(), *out), saveimage::ReadResult::kGood);
  EXPECT_EQ(out->current, 0);
}

TEST(DemoSavesTest, TheDemoSlotsStartOnTheTwoDemoMapsAndTheirSummariesMatch) {
  TempDataFolder folder("pelto-demo-saves");
  std::string error;
  ASSERT_TRUE(demo::WriteDemoSaves(folder.Root(), error)) << error;
  auto c = std::make_unique<Contents>();
  SlotSummary summaries[16];
  // Filling with 0x5A means a record that ReadSlotSummaryRecords did not write would not read as a
  // real slot id of -1.
  std::memset(summaries, 0x5A, sizeof(summaries));
  {
    FILE* f = std::fopen(folder.Host("save/pelto.sav").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadSlotSummaryRecords(f, summaries, 16), 16u);
    std::fclose(f);
  }
  // One map per demo slot, and the static_assert ties the table's length to kDemoSlots. A -1 entry
  // would mean the slot has no file and a summary id of -1.
  const int maps[] = {33, 34, 33, 37, 34, 34};
  static_assert(std::size(maps) == demo::kDemoSlots);
  for (int n = 0; n < demo::kDemoSlots; ++n) {
    SCOPED_TRACE(n);
    // "data0" plus the number forms two digits only while n stays below 10, which the six demo
    // slots do.
    const std::string path = folder.Host("save/data0" + std::to_string(n) + ".dat.ico");
    EXPECT_EQ(demo::DemoSlotUsed(n), maps[n] != -1);
    if (maps[n] == -1) {
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_EQ(summaries[n].slotId, -1);
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(saveimage::ReadSlotFile(file.data(), file.size(), *c), saveimage::ReadResult::kGood);
    EXPECT_EQ(c->current, 1);
    EXPECT_EQ(c->jumpPoints[32].map, maps[n]);
    EXPECT_EQ(summaries[n].slotId, n);
    EXPECT_EQ(summaries[n].playSeconds, c->counters[GameData::kPlaySeconds]);
    // The leader's HP and PP as the slot holds them.
    EXPECT_EQ(summaries[n].hp, c->members[0].ints[PartyMember::kHp]);
    EXPECT_EQ(summaries[n].maxHp, c->members[0].ints[PartyMember::kMaxHp]);
    EXPECT_EQ(summaries[n].pp, c->members[0].ints[PartyMember::kPp]);
    EXPECT_EQ(summaries[n].maxPp, c->members[0].ints[PartyMember::kMaxPp]);
    EXPECT_EQ(summaries[n].faces[0], c->members[0].ints[PartyMember::kSprite]);
    EXPECT_STREQ(summaries[n].leaderName, c->memberNames[0]);
  }
  // Slots past the demo ones must read back as unused records.
  for (int n = demo::kDemoSlots; n < 16; ++n) EXPECT_EQ(summaries[n].slotId, -1) << n;
}

// The stocked slot, read back through the game's own loader: what the menu route relies on.
TEST(DemoSavesTest, TheStockedSlotFillsEveryMenuList) {
  TempDataFolder folder("pelto-demo-stocked");
  std::string error;
  ASSERT_TRUE(demo::WriteDemoSaves(folder.Root(), error)) << error;
  std::ifstream in(folder.Host("save/data02.dat.ico"), std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto c = std::make_unique<Contents>();
  ASSERT_EQ(saveimage::ReadSlotFile(file.data(), file.size(), *c), saveimage::ReadResult::kGood);
  // Bringing it into range changes nothing: every id and count is one the game keeps.
  auto ranged = std::make_unique<Contents>(*c);
  // BringIntoRange works on a copy, so any id or count it changed would show as a difference from
  // the slot as read.
  saveimage::BringIntoRange(*ranged);
  EXPECT_EQ(std::memcmp(ranged->equipment, c->equipment, sizeof(c->equipment)), 0);
  EXPECT_EQ(std::memcmp(ranged->inventory, c->inventory, sizeof(c->inventory)), 0);
  EXPECT_EQ(std::memcmp(ranged->espStock, c->espStock, sizeof(c->espStock)), 0);
  EXPECT_EQ(std::memcmp(ranged->materials, c->materials, sizeof(c->materials)), 0);
  EXPECT_EQ(std::memcmp(ranged->members, c->members, sizeof(c->members)), 0);

  int present = 0;
  for (const PartyMember& m : c->members) present += m.ints[PartyMember::kPresent];
  EXPECT_EQ(present, 3);
  EXPECT_EQ(c->members[3].ints[PartyMember::kPresent], 0);
  EXPECT_EQ(c->memberStatus[2].bytes[StatusBytes::kPoisoned], 1);
  // The bat worn down, an ESP paid in PP.
  EXPECT_EQ(c->equipment[0][1].id, 121);
  EXPECT_EQ(c->equipment[0][1].value, 7);
  EXPECT_EQ(c->equipment[1][2].id, 331);
  EXPECT_EQ(c->equipment[1][2].value, EquipSlot::kPaidByPp);
  struct Stock {
    int entry;
    int16_t id, count;
  };
  // Entry 0 keeps count 0, and entry 4 is the {0, -1} form that closes the list, so menus see four
  // ESPs.
  const Stock stock[] = {{0, 340, 0}, {1, 441, 12}, {2, 388, 1}, {3, 402, 3}, {4, 0, -1}};
  for (const Stock& s : stock) {
    SCOPED_TRACE(s.entry);
    EXPECT_EQ(c->espStock[s.entry].id, s.id);
    EXPECT_EQ(c->espStock[s.entry].count, s.count);
  }
  const int16_t materials[6] = {3, 1, 2, 0, 0, 5};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    // Material entries are numbered by their index, and the counts include zeros that the lists
    // must still handle.
    EXPECT_EQ(c->materials[k].number, k);
    EXPECT_EQ(c->materials[k].count, materials[k]);
  }
  EXPECT_EQ(c->counters[GameData::kIdCards], 0x24);
  // Consumables that work on the field, and weapons.
  EXPECT_EQ(c->inventory[0].id, 1);
  EXPECT_EQ(c->inventory[1].id, 2);
  EXPECT_EQ(c->inventory[2].id, 133);
  EXPECT_EQ(c->inventory[9].id, 285);
  // Entry 13 is the first empty one, so the inventory list ends at 13 items.
  EXPECT_EQ(c->inventory[13].id, 0);
}

}  // namespace
