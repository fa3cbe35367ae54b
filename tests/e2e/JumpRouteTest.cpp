// The jump routes: the headless runner continues from the title into the demo's meadow slot and,
// one key script each, takes the meadow's jump researcher's three gifts and uses them from the
// menu (jump-items.txt), and registers a JUMP point on the meadow and teleports back to it
// from the house (jump-teleport.txt); the jump-*.txt files say which keys do what. Each script
// is played once: the runner's report, flags and messages at its end are checked against what
// the test works out from the demo's own data — the item table, the meadow's script and the
// meadow slot, read from the data folder the runner plays with the game's own readers — and
// one frame of each telling moment is compared pixel for pixel with the goldens committed under
// golden/jump/. A frame that differs is written beside its golden as NAME.actual.png, to be
// looked at.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the frames are written over the goldens
// instead of being compared; scripts/regenerate-goldens.sh jump does that.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoFiles.h"
#include "GoldenRoute.h"
#include "RunnerHarness.h"
#include "demo/DemoField.h"
#include "demo/DemoScripts.h"
#include "demo/DemoTables.h"
#include "gamedata/DatabaseRecords.h"
#include "gamedata/GameData.h"
#include "gamedata/SaveImage.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFieldScene = 0;
// The load screen's second slot, on the meadow with the whole party: the one the routes load.
constexpr int kMeadowSlot = 1;
// The field-use effects the gifts are meant to have (the menu's item use).
constexpr int32_t kRaisesAttack = 7, kRaisesJumpCount = 17, kCuresBlindness = 18;
// The character the feather works for: the one who jumps.
constexpr int32_t kJumper = 1;

// One "@82,flag,id,0" line of the researcher's event: an item given once, under its flag.
struct Gift {
  int32_t flag, id;
  bool operator==(const Gift&) const = default;
};

struct MeadowWorld {
  std::vector<ItemRow> items;      // by id
  std::vector<std::string> names;  // by id, as the message box shows them
  std::vector<Gift> gifts;         // in the order the researcher gives them
  std::unique_ptr<saveimage::Contents> slot = std::make_unique<saveimage::Contents>();

  const ItemRow& Item(int32_t id) const { return items.at(static_cast<size_t>(id)); }
  const PartyMember& Member(int m) const { return slot->members[m]; }
  int32_t Counter(int counter) const { return slot->counters[counter]; }
  std::vector<int> EmptyEntries() const {
    std::vector<int> empty;
    for (int e = 0; e < GameData::kUsedInventory; ++e)
      if (slot->inventory[e].id == 0) empty.push_back(e);
    return empty;
  }
};

// The gifts of the researcher's first talk (event 20 of the meadow's script, up to the next
// label).
std::vector<Gift> ResearcherGifts(const std::string& script) {
  std::vector<Gift> gifts;
  const size_t begin = script.find("\n*20\n");
  if (begin == std::string::npos) return gifts;
  std::istringstream event(script.substr(begin + 1, script.find("\n*", begin + 1) - begin));
  for (std::string line; std::getline(event, line);) {
    if (line.rfind("@82,", 0) != 0) continue;
    std::vector<int32_t> args;
    std::istringstream fields(line.substr(4));
    for (std::string f; std::getline(fields, f, ',');) args.push_back(std::atoi(f.c_str()));
    if (args.size() >= 3 && args[2] == 0) gifts.push_back({args[0], args[1]});
  }
  return gifts;
}

// A member's attack as the game works it out: the base stat and the attack of all it wears.
int64_t EffectiveAttack(const MeadowWorld& w, int m) {
  int64_t attack = w.Member(m).ints[PartyMember::kBaseAttack];
  for (const EquipSlot& s : w.slot->equipment[m])
    if (s.id > 0) attack += w.Item(s.id)[ItemRecord::kBonusAttack];
  return attack;
}

const GoldenRoute kItems{"jump-items.txt",
                   878,
                   {{352, "feather-given.png", "the feather received, the researcher above"},
                    {484, "nut-used.png", "the nut on the first member: his attack rises"},
                    {554, "eye-drops-refused.png", "the eye drops refused: he is not blind"},
                    {634, "feather-refused.png", "the feather on the first member: no effect"},
                    {709, "feather-used.png", "the feather on the second: the JUMP count rises"},
                    {774, "attack-raised.png", "the first member's stats: attack 5 + 3"},
                    {829, "jump-rows.png", "the JUMP list: the house and two free rows"}},
                   " --flags 370,371,372 --items 91,92,93 --entries 4"};
const GoldenRoute kTeleport{"jump-teleport.txt",
                      760,
                      {{352, "registered.png", "the notice: the second row registered"},
                       {390, "meadow-listed.png", "the modes again, the meadow in the list"},
                       {664, "house-modes.png", "the house: registering barred, drawn black"},
                       {668, "house-refused.png", "the refusal's shake"},
                       {699, "house-list.png", "the house's list, the hand on the meadow"},
                       {760, "teleported.png", "the meadow at the registered cell"}},
                      " --flags 300"};

class JumpRouteTest : public RunnerFolderTest {
 protected:
  JumpRouteTest() : RunnerFolderTest("pelto-jump-route", Data::kDemo) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunnerFolderTest::SetUp());
    const fs::path data = dir_ / "data";
    world_.items = ReadItemRows(data, &world_.names);
    ASSERT_FALSE(world_.items.empty());
    world_.gifts = ResearcherGifts(ReadMapScript(data, demo::kDemoMeadowMap));
    ASSERT_TRUE(ReadSaveSlot(data, kMeadowSlot, *world_.slot));
    ASSERT_EQ(world_.Counter(GameData::kCurrentMap), demo::kDemoMeadowMap);
  }

  Played Play(const GoldenRoute& r) {
    return PlayGoldenRoute(r, dir_ / "data", dir_ / "out", "jump");
  }

  MeadowWorld world_;
};

TEST_F(JumpRouteTest, TheNutRaisesAttackTheFeatherTheJumpCountAndRefusedUsesCostNothing) {
  const std::vector<Gift> expected = {{demo::kFlagNutGiven, demo::kStrengthNutItem},
                                      {demo::kFlagFeatherGiven, demo::kJumpFeatherItem},
                                      {demo::kFlagEyeDropsGiven, demo::kEyeDropsItem}};
  ASSERT_EQ(world_.gifts, expected) << "the researcher gives the nut, the feather, the drops";
  const ItemRow& nut = world_.Item(demo::kStrengthNutItem);
  const ItemRow& feather = world_.Item(demo::kJumpFeatherItem);
  const ItemRow& drops = world_.Item(demo::kEyeDropsItem);
  ASSERT_EQ(nut[ItemRecord::kFieldUse], kRaisesAttack);
  ASSERT_EQ(feather[ItemRecord::kFieldUse], kRaisesJumpCount);
  ASSERT_EQ(drops[ItemRecord::kFieldUse], kCuresBlindness);
  for (const ItemRow* row : {&nut, &feather, &drops}) {
    ASSERT_LE((*row)[ItemRecord::kCategory], ItemRecord::kLastInventoryCategory) << "kept in the inventory";
    ASSERT_EQ((*row)[ItemRecord::kUses], 1) << "spent by one use";
  }
  // The route uses the gifts from entries 2, 3 and 4, on the first member and then the second.
  const std::vector<int> empty = world_.EmptyEntries();
  ASSERT_GE(empty.size(), 3u);
  ASSERT_EQ(std::vector<int>(empty.begin(), empty.begin() + 3), (std::vector<int>{2, 3, 4}));
  ASSERT_NE(world_.Member(0).ints[PartyMember::kCharacter], kJumper) << "the feather's refusal";
  ASSERT_EQ(world_.Member(1).ints[PartyMember::kCharacter], kJumper);
  ASSERT_EQ(world_.slot->memberStatus[0].bytes[StatusBytes::kBlind], 0) << "the drops' refusal";
  ASSERT_LT(world_.Counter(GameData::kJumpCount), 31) << "room for one more row";

  const Played p = Play(kItems);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("map"), demo::kDemoMeadowMap);
  EXPECT_EQ(p.At("playerX"), demo::kJumpResearcherX);
  EXPECT_EQ(p.At("playerY"), demo::kJumpResearcherY + 1);
  EXPECT_EQ(p.At("battles"), 0);
  for (const Gift& g : world_.gifts) {
    SCOPED_TRACE("item " + std::to_string(g.id));
    EXPECT_EQ(p.At("flag" + std::to_string(g.flag)), 1);
    EXPECT_EQ(p.Shown(world_.names.at(static_cast<size_t>(g.id)) + "を＿てにいれた！"), 1);
  }
  // From the inventory the user's stats count as 0: the nut gives its power and no more.
  EXPECT_EQ(p.At("member0Attack"), EffectiveAttack(world_, 0) + nut[ItemRecord::kPower]);
  // Raised once, by the second member; the first member's try changed nothing.
  EXPECT_EQ(p.At("jumpCount"), world_.Counter(GameData::kJumpCount) + 1);
  EXPECT_EQ(p.At("itemCount" + std::to_string(demo::kStrengthNutItem)), 0);
  EXPECT_EQ(p.At("itemCount" + std::to_string(demo::kJumpFeatherItem)), 0);
  EXPECT_EQ(p.At("itemCount" + std::to_string(demo::kEyeDropsItem)), 1);
  EXPECT_EQ(p.At("entryValue4"), drops[ItemRecord::kUses]) << "the refused drops are not spent";
}

TEST_F(JumpRouteTest, APointRegisteredOnTheMeadowTakesThePartyBackFromTheHouse) {
  const saveimage::Contents& slot = *world_.slot;
  // The route registers under the list's second row, empty in the slot, and teleports there.
  constexpr int kRow = 1;
  ASSERT_GE(world_.Counter(GameData::kJumpCount), kRow) << "the row is offered";
  ASSERT_EQ(slot.jumpPoints[kRow].map, -1);
  ASSERT_NE(slot.jumpPoints[0].map, -1) << "the route passes over a registered first row";
  ASSERT_EQ(world_.Counter(GameData::kFlagWord) & GameData::kTeleportForbidden, 0);
  bool jumper = false;
  for (const PartyMember& m : slot.members)
    jumper |= m.ints[PartyMember::kPresent] && m.ints[PartyMember::kCharacter] == kJumper;
  ASSERT_TRUE(jumper) << "teleporting needs the one who jumps";
  ASSERT_EQ(slot.flagWords[demo::kFlagHouseGreeted / 32], 0u) << "the house not yet seen";

  const Played p = Play(kTeleport);
  // Five cells right and three up from where the slot stands; the teleport lands facing down.
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("map"), demo::kDemoMeadowMap);
  EXPECT_EQ(p.At("playerX"), demo::kDemoMeadowStartX + 5);
  EXPECT_EQ(p.At("playerY"), demo::kDemoMeadowStartY - 3);
  EXPECT_EQ(p.At("playerDir"), 0);
  // The walk there and back to the house's door; the teleport takes no steps.
  EXPECT_EQ(p.At("steps"), world_.Counter(GameData::kSteps) + 16);
  EXPECT_EQ(p.At("battles"), 0);
  // The house was reached: its greeting ran.
  EXPECT_EQ(p.At("flag" + std::to_string(demo::kFlagHouseGreeted)), 1);
  // Registered once: the try in the house, which is not open, was refused without a notice.
  EXPECT_EQ(p.Shown(std::to_string(kRow + 1) + "ばんに＿とうろくしました。"), 1);
  EXPECT_EQ(p.messages.size(), 5u) << "two greetings of the meadow, the notice, two of the house";
  EXPECT_EQ(p.At("jumpCount"), world_.Counter(GameData::kJumpCount));
}

}  // namespace
