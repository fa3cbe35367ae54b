// The cave routes: the headless runner continues from the title into the demo's cave slot (on
// the meadow beside the cave mouth) and, one key script each, walks the cave's floors and
// objects (cave-floors.txt), breaks into the dark room and hears its statue by telepathy
// (cave-dark-room.txt), and falls on the embers (cave-wipe-out.txt); the cave-*.txt files say
// which keys do what. Each script is played once: the runner's report, the sounds it counted
// and the messages shown are checked against what the test works out from the demo's own data
// — the cave slot, the cave's map file, tile definitions and event script, read from the data
// folder the runner plays with the game's own readers — and the telling frames are compared
// pixel for pixel with the goldens committed under golden/cave/. A frame that differs is
// written beside its golden as NAME.actual.png, to be looked at.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the frames are written over the goldens
// instead of being compared; scripts/regenerate-goldens.sh cave does that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoFiles.h"
#include "GoldenRoute.h"
#include "RunnerHarness.h"
#include "demo/DemoCave.h"
#include "demo/DemoField.h"
#include "demo/DemoSaves.h"
#include "demo/DemoScripts.h"
#include "field/MapFile.h"
#include "frame/DictionaryCodec.h"
#include "frame/XorCopyFile.h"
#include "gamedata/GameData.h"
#include "gamedata/SaveImage.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFieldScene = 0, kTitleScene = 3;
constexpr int kDown = 0, kUp = 1;
// The field abilities, by the character who leads: break, jump, shield, telepathy.
constexpr int32_t kBreaker = 0, kShielder = 2, kTelepath = 3, kCharacters = 4;
// The damage the shield stops by its member's ESP level 0, 1, 2, 3, 4 and 5 or more.
constexpr int32_t kShieldStops[] = {0, 75, 125, 250, 500, 999};
// Sounds: the leader switch, the ring, the floor's hurt, the break, the jump, telepathy.
constexpr int kLeaderSound = 5, kRingSound = 6, kHurtSound = 10, kBreakSound = 19,
              kJumpSound = 20, kTelepathySound = 21;
constexpr const char kRefusal[] = "ESPレベルが＿たりません。";
constexpr const char kWipedOut[] = "ちからつきた…";

// ---- the cave as the runner plays it ----

struct CaveWorld {
  std::unique_ptr<saveimage::Contents> slot = std::make_unique<saveimage::Contents>();
  std::unique_ptr<int16_t[][kMapCells]> layers = std::make_unique<int16_t[][kMapCells]>(kMapLayers);
  MapHeader header = {};
  std::vector<EventRecord> records = std::vector<EventRecord>(kEventRecords);
  MapStrings strings = {};
  std::vector<TileDef> tiles = std::vector<TileDef>(kTileDefs);
  std::string script;  // the cave's event script, decoded

  const TileDef& Tile(int x, int y) const { return tiles[layers[0][y * kMapSide + x]]; }
  bool Hurts(int x, int y) const { return Tile(x, y).attributes[TileDef::kDamage] != 0; }
  bool Slides(int x, int y) const {
    return Tile(x, y).attributes[TileDef::kFloorType] == TileDef::kSlide;
  }
  const PartyMember& Member(int m) const { return slot->members[m]; }
  // The last member record playing the character, as the game's ESP test looks it up.
  int32_t EspLevelOf(int32_t character) const {
    int32_t level = -1;
    for (const PartyMember& m : slot->members)
      if (m.ints[PartyMember::kCharacter] == character) level = m.ints[PartyMember::kEspLevel];
    return level;
  }
  // The ESP level the break section of the script's event asks of the break member: the
  // second argument of its "@102,0," line.
  int32_t BreakLevelOf(int event) const {
    const size_t label = script.find("*" + std::to_string(event) + "\n");
    const size_t section = script.find("+3\n", label);
    const size_t next = script.find("\n*", label);
    const size_t test = script.find("@102,0,", section);
    EXPECT_NE(label, std::string::npos) << event;
    EXPECT_LT(section, next) << "event " << event << " has no break section";
    EXPECT_LT(test, next) << "event " << event << " tests no ESP level";
    return test < next ? std::stoi(script.substr(test + 7)) : -1;
  }
  // The cell of the first event whose first page shows this sprite.
  demo::Cell CellOf(int sprite) const {
    for (int e = 1; e < kEventRecords; ++e) {
      const int16_t* f = records[static_cast<size_t>(e)].pages[0].f;
      if (f[EventPage::kX] != -1 && f[EventPage::kSprite] == sprite)
        return {f[EventPage::kX], f[EventPage::kY]};
    }
    ADD_FAILURE() << "no event shows sprite " << sprite;
    return {-1, -1};
  }
};

// Reads what the runner will play from the data folder: the cave slot's file, the cave's coded
// map file, the tile definitions it names and its coded event script.
void ReadCaveWorld(const fs::path& data, CaveWorld& world) {
  ASSERT_TRUE(ReadSaveSlot(data, demo::kCaveSlot, *world.slot));

  const std::vector<uint8_t> coded = ReadFileBytes(data / "map" / demo::kDemoCaveFile);
  std::vector<uint8_t> map;
  ASSERT_EQ(DictionaryCodec::DecodeBuffer(coded.data(), coded.size(), map), DictionaryCodec::kDone);
  ASSERT_TRUE(MapFile::ReadMap(map.data(), map.size(),
                               {world.layers.get(), &world.header, world.records.data(),
                                &world.strings}));

  const std::vector<uint8_t> tiles = ReadFileBytes(data / "map" / world.strings.tileDefFile);
  char tileset[kTilesetNameBytes];
  ASSERT_TRUE(MapFile::ReadTileDefs(tiles.data(), tiles.size(), tileset, world.tiles.data()));

  world.script = ReadMapScript(data, demo::kDemoCaveMap);
  ASSERT_FALSE(world.script.empty());
}

// Leader switches from one character to another with the whole party present: L steps through
// the characters in order, wrapping.
int Switches(int32_t from, int32_t to) { return (to - from + kCharacters) % kCharacters; }

// ---- the routes ----

const GoldenRoute kFloors{
    "cave-floors.txt",
    626,
    {{152, "mouth.png", "the cave mouth in the meadow's west tree line, the party beside it"},
     {200, "hall.png", "inside the cave door: rings rising over the pedestal, the ice west"},
     {252, "slide.png", "the party sliding over the ice, frozen in its pose"},
     {328, "embers-flash.png", "a step onto the embers: the screen flashes red"},
     {480, "jump.png", "the jump member in the air over the pit, the stalagmite beside"},
     {578, "ladder.png", "down the ladder, facing up it"},
     {611, "ring.png", "on the ring at the ladder's foot: the light circle grows"}},
    " --sounds 5,6,10,20"};
const GoldenRoute kDarkRoom{
    "cave-dark-room.txt",
    952,
    {{486, "boulder-refused.png", "the refusal over the boulder, the break member leading"},
     {575, "wall-broken.png", "the break's burst where the cracked wall stood"},
     {700, "camera-held.png", "the dark room, the camera at the door, the party two cells in"},
     {730, "camera-follows.png", "the camera caught up with the party"},
     {860, "telepathy.png", "the telepathy indicator over the party before the statue"},
     {951, "lit.png", "the room lit, rings rising over the statue"}},
    " --flags 310,311,312 --sounds 5,10,19,21"};
const GoldenRoute kWipeOut{
    "cave-wipe-out.txt",
    420,
    {{390, "wiped-out.png", "the message over the last step's red flash"},
     {419, "title.png", "the title"}},
    " --sounds 10"};

long Sound(const Played& p, int n) { return p.At("sound" + std::to_string(n)); }
long Hp(const Played& p, int m) { return p.At("member" + std::to_string(m) + "Hp"); }

class CaveRouteTest : public RunnerFolderTest {
 protected:
  // Fresh demo data for every run: the load screen remembers the slot last loaded.
  CaveRouteTest() : RunnerFolderTest("pelto-cave-route", Data::kDemo) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunnerFolderTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(ReadCaveWorld(dir_ / "data", world_));
    // The routes start on the meadow beside the mouth, with the whole party.
    const JumpPoint& start = world_.slot->jumpPoints[32];
    ASSERT_EQ(start.map, demo::kDemoMeadowMap);
    ASSERT_EQ(start.x, demo::kMeadowFromCave.x + 1);
    ASSERT_EQ(start.y, demo::kMeadowFromCave.y);
    for (const PartyMember& m : world_.slot->members) ASSERT_EQ(m.ints[PartyMember::kPresent], 1);
  }

  Played Play(const GoldenRoute& r) {
    return PlayGoldenRoute(r, dir_ / "data", dir_ / "out", "cave");
  }

  // The cells of row y from column x0 to x1 whose floor is as asked.
  int CellsAlong(int y, int x0, int x1, bool (CaveWorld::*floor)(int, int) const) const {
    int n = 0;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) n += (world_.*floor)(x, y);
    return n;
  }
  int32_t Damage() const { return world_.header.words[2]; }

  CaveWorld world_;
};

TEST_F(CaveRouteTest, FloorsSlideHurtAndClimbAndTheJumpClearsThePitButNotTheStalagmite) {
  using namespace demo;
  // The route's walk, cell to cell: on the meadow a cell west; in the cave from the door west
  // along the passage to the pit's first column, north to its edge, a column east, the jump
  // over the pit onto the ledge, west along it and down the ladder onto the ring.
  const Cell ledge = {kPitX0 + 1, kPitY0 - 1}, edge = {kPitX0, kPitY1 + 1};
  ASSERT_EQ(world_.CellOf(kTileStalagmite).x, edge.x) << "the first column's jump is blocked";
  const Cell ring = world_.CellOf(600);
  ASSERT_EQ(ring.x, kLadderX);
  const struct {
    Cell from, to;
  } legs[] = {{kCaveArrival, {edge.x, kCaveArrival.y}},
              {{edge.x, kCaveArrival.y}, edge},
              {edge, {edge.x + 1, edge.y}},
              {{edge.x + 1, edge.y}, ledge},
              {ledge, {kLadderX, ledge.y}},
              {{kLadderX, ledge.y}, ring}};
  int cells = 1;  // the meadow's
  for (const auto& leg : legs)
    cells += std::abs(leg.to.x - leg.from.x) + std::abs(leg.to.y - leg.from.y);
  // Only the passage row has embers and ice; the ice is crossed without a step counted.
  const int embers = CellsAlong(kCaveArrival.y, edge.x, kCaveArrival.x, &CaveWorld::Hurts);
  const int ice = CellsAlong(kCaveArrival.y, edge.x, kCaveArrival.x, &CaveWorld::Slides);
  ASSERT_GT(embers, 0);
  ASSERT_GT(ice, 1);
  ASSERT_EQ(world_.header.words[0], 0) << "a map that is not open: the jump is allowed";
  ASSERT_GE(world_.EspLevelOf(1), 3) << "the jump member reaches the four cells over the pit";

  const Played p = Play(kFloors);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("map"), kDemoCaveMap);
  EXPECT_EQ(p.At("eventRunning"), 0);
  EXPECT_EQ(p.At("battles"), 0);
  EXPECT_EQ(p.At("playerX"), ring.x);
  EXPECT_EQ(p.At("playerY"), ring.y);
  // Walked down the ladder, and still facing up it.
  EXPECT_EQ(p.At("playerDir"), kUp);
  EXPECT_EQ(p.At("steps"), cells - ice);
  // The ring lets a JUMP point be registered on a map that is not open, while the party
  // stands on it.
  EXPECT_NE(p.At("flagWord") & GameData::kJumpRegistrationAllowed, 0);
  EXPECT_EQ(Sound(p, kRingSound), 1);
  EXPECT_EQ(Sound(p, kHurtSound), embers);
  // One L to the jump member; of the two squares only the second jumped.
  EXPECT_EQ(Sound(p, kLeaderSound), Switches(kBreaker, 1));
  EXPECT_EQ(Sound(p, kJumpSound), 1);
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE("member " + std::to_string(m));
    const int32_t hp = world_.Member(m).ints[PartyMember::kHp];
    ASSERT_GE(hp, embers * Damage()) << "nobody falls";
    EXPECT_EQ(Hp(p, m), hp - embers * Damage());
  }
  // Only the cave's greeting: nothing on the way speaks.
  EXPECT_EQ(p.messages.size(), 1u);
}

TEST_F(CaveRouteTest, TheShieldWalksTheEmbersTheBreakOpensTheWallAndTelepathyLightsTheDarkRoom) {
  using namespace demo;
  const int32_t breakLevel = world_.EspLevelOf(kBreaker);
  ASSERT_GT(world_.BreakLevelOf(kBoulderEvent), breakLevel) << "the boulder must refuse";
  ASSERT_LE(world_.BreakLevelOf(kCrackedWallEvent), breakLevel) << "the wall must break";
  const int32_t shield = world_.EspLevelOf(kShielder);
  ASSERT_LE(Damage(), kShieldStops[std::clamp(shield, 0, 5)]) << "the shield must stop the embers";

  const Played p = Play(kDarkRoom);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("map"), kDemoDarkRoomMap);
  EXPECT_EQ(p.At("eventRunning"), 0);
  // A step back from the statue, facing away from it.
  EXPECT_EQ(p.At("playerX"), kStatue.x);
  EXPECT_EQ(p.At("playerY"), kStatue.y + 2);
  EXPECT_EQ(p.At("playerDir"), kDown);
  // Over the embers behind the shield: nobody hurt.
  EXPECT_EQ(Sound(p, kHurtSound), 0);
  for (int m = 0; m < 4; ++m)
    EXPECT_EQ(Hp(p, m), world_.Member(m).ints[PartyMember::kHp]) << "member " << m;
  // The boulder refused with the game's own words and without the break's sound; the wall
  // broke with it.
  EXPECT_EQ(p.Shown(kRefusal), 1);
  EXPECT_EQ(p.At("flag" + std::to_string(kFlagCaveWallBroken)), 1);
  EXPECT_EQ(Sound(p, kBreakSound), 1);
  // Into the dark room once, and its light given back by the statue's telepathy section.
  EXPECT_EQ(p.At("flag" + std::to_string(kFlagDarkRoomEntered)), 1);
  EXPECT_EQ(p.At("flag" + std::to_string(kFlagDarkRoomLit)), 1);
  EXPECT_EQ(Sound(p, kTelepathySound), 1);
  EXPECT_EQ(Sound(p, kLeaderSound), Switches(kBreaker, kShielder) +
                                       Switches(kShielder, kBreaker) +
                                       Switches(kBreaker, kTelepath));
}

TEST_F(CaveRouteTest, ThePartyFallsOnTheEmbersWhenTheLastStandingHasNoHpLeftAndTheTitleFollows) {
  // Each member falls on the step that takes it below 0: the step after its HP runs out. The
  // last one standing is held at 1 HP; the party is wiped out on the step that finds every
  // member it hits at 1 HP or less, which for the last is the one it would fall on when at
  // most 1 HP is left before it, else the next.
  const int32_t d = Damage();
  ASSERT_GT(d, 1);
  int last = 0, lastFalls = 0, fallsTogether = 0;
  for (int m = 0; m < 4; ++m) {
    const int falls = world_.Member(m).ints[PartyMember::kHp] / d + 1;
    if (falls > lastFalls) {
      last = m;
      lastFalls = falls;
      fallsTogether = 1;
    } else if (falls == lastFalls) {
      ++fallsTogether;
    }
  }
  ASSERT_EQ(fallsTogether, 1) << "one member stands last";
  const int32_t left = world_.Member(last).ints[PartyMember::kHp] % d;
  const int wipeStep = lastFalls + (left > 1 ? 1 : 0);

  const Played p = Play(kWipeOut);
  EXPECT_EQ(p.At("scene"), kTitleScene);
  EXPECT_EQ(p.At("map"), demo::kDemoCaveMap);
  EXPECT_EQ(Sound(p, kHurtSound), wipeStep);
  ASSERT_FALSE(p.messages.empty());
  EXPECT_EQ(p.messages.back(), kWipedOut);
  EXPECT_EQ(p.Shown(kWipedOut), 1);
  for (int m = 0; m < 4; ++m) EXPECT_EQ(Hp(p, m), m == last ? 1 : 0) << "member " << m;
}

}  // namespace
