// The arena routes: the headless runner continues from the title into the demo's arena slot
// and, one key script each (the arena-*.txt files say which keys do what), fights the
// champion, the lizard, the bull and the scarecrow the arena's keepers stage, and leaves the
// arena through its doors and comes back to flee a random battle of the practice sand. Each
// script is played once: what the runner reports, the texts of the message box and of the
// battle's message window are checked against what the test works out from the demo's own
// data — the item and enemy tables, the arena's script and the arena slot, read from the data
// folder the runner plays with the game's own readers — and the frames that show each rule
// at work are compared pixel for pixel with the goldens committed under golden/arena/. A
// frame that differs is written beside its golden as NAME.actual.png, to be looked at.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the frames are written over the goldens
// instead of being compared; scripts/regenerate-goldens.sh arena does that.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DemoFiles.h"
#include "GoldenRoute.h"
#include "RunnerHarness.h"
#include "demo/DemoArena.h"
#include "gamedata/DatabaseRecords.h"
#include "gamedata/GameData.h"
#include "gamedata/SaveImage.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFieldScene = 0, kBattleScene = 2;
constexpr long kCommandList = 1;
constexpr int kKen = 0, kMiho = 1;
// The blows a body with attribute 44 throws back, and the ones attribute 43 adds a hit to.
constexpr int32_t kThrownBackBlows[] = {211, 212, 216, 233, 234};
constexpr int32_t kExtraHitBlows[] = {215, 217, 218, 219, 221, 222, 231};
constexpr int32_t kStrikesFirst = 31, kRegenerates = 36, kExtraHit = 43, kReflectsBlows = 44;
constexpr int32_t kEscapeRow = 500;

// A text as the runner writes it: the game's glyph codes turned back into text.
std::string AsShown(const GlyphCode* codes) {
  return kit::Cp932ToUtf8(TextRenderer::GlyphCodesToText(codes));
}
std::string AsShown(const std::string& cp932) {
  GlyphCode codes[256] = {};
  TextRenderer::ConvertToGlyphCodes(cp932.c_str(), codes, std::size(codes));
  return AsShown(codes);
}

// ---- the demo as the runner plays it ----

struct Enemy {
  std::string name;  // as shown
  std::array<int32_t, EnemyRecord::kInts> ints{};
};

struct ArenaWorld {
  std::vector<ItemRow> items;
  std::vector<std::string> itemNames;  // as shown
  std::map<int32_t, Enemy> enemies;
  std::string script;  // the arena's, decoded: labels, commands and glyph-coded messages
  std::unique_ptr<saveimage::Contents> slot = std::make_unique<saveimage::Contents>();
  int32_t chick = 0;   // the one enemy of the arena's random battles

  const ItemRow& Item(int32_t id) const { return items.at(static_cast<size_t>(id)); }
  const std::string& Name(int32_t id) const { return itemNames.at(static_cast<size_t>(id)); }
  bool Has(int32_t id, int32_t attribute) const {
    const ItemRow& row = Item(id);
    return std::count(row.begin() + ItemRecord::kAttributes,
                      row.begin() + ItemRecord::kAttributes + 3, attribute) > 0;
  }
  const Enemy& Foe(int32_t id) const { return enemies.at(id); }
  int32_t Cash() const { return slot->counters[GameData::kCash]; }
  std::string Member(int m) const {
    return AsShown(slot->memberNames[slot->members[m].ints[PartyMember::kCharacter]]);
  }
  int32_t Entry(int member, int entry) const { return slot->equipment[member][entry].id; }
  // Whether a row the member carries names the attribute.
  bool Wears(int member, int32_t attribute) const {
    const EquipSlot* e = slot->equipment[member];
    return std::any_of(e, e + GameData::kUsedEquipSlots,
                       [&](const EquipSlot& s) { return s.id != 0 && Has(s.id, attribute); });
  }
  // The lines of a label of the arena's script, up to the next label.
  std::vector<std::string> Lines(int label) const {
    const std::string mark = "*" + std::to_string(label) + "\n";
    const size_t at = script.find(mark);
    std::vector<std::string> lines;
    if (at == std::string::npos) {
      ADD_FAILURE() << "no label " << label;
      return lines;
    }
    std::istringstream in(script.substr(at + mark.size()));
    for (std::string line; std::getline(in, line) && line.rfind("*", 0) != 0;)
      lines.push_back(line);
    return lines;
  }
  // The texts a label shows, as the runner writes them; only those before its battle when
  // the battle is still on.
  std::vector<std::string> Texts(int label, bool beforeBattle = false) const {
    std::vector<std::string> texts;
    for (const std::string& line : Lines(label)) {
      if (beforeBattle && line.rfind("@124,", 0) == 0) break;
      if (line.empty() || line[0] == '@' || line[0] == '+') continue;
      std::vector<GlyphCode> codes(line.begin(), line.end());
      codes.push_back(0);
      texts.push_back(AsShown(codes.data()));
    }
    return texts;
  }
  // The first enemy of the label's battle (its command 125).
  int32_t Staged(int label) const {
    for (const std::string& line : Lines(label))
      if (line.rfind("@125,", 0) == 0) return std::stoi(line.substr(5));
    ADD_FAILURE() << "label " << label << " stages no battle";
    return 0;
  }
  int32_t Action(int32_t enemy, int entry) const {
    return Foe(enemy).ints[EnemyRecord::kActions + entry];
  }
};

void ReadArenaWorld(const fs::path& data, ArenaWorld& world) {
  world.items = ReadItemRows(data, &world.itemNames);
  ASSERT_FALSE(world.items.empty());
  const std::vector<uint8_t> enemies = ReadCodedTable(data, "spread.orz");
  ASSERT_FALSE(enemies.empty());
  TableParser(enemies.data(), enemies.size())
      .ReadRows(TableParser::kEnemyTable, [&world](const TableParser::Row& r) {
        if (r.wordsRead == 0) return;
        Enemy& e = world.enemies[r.index];
        e.name = AsShown(r.words[0]);
        std::copy(r.numbers, r.numbers + r.numbersRead, e.ints.begin());
      });
  world.script = ReadMapScript(data, demo::kDemoArenaMap);
  ASSERT_FALSE(world.script.empty());

  const std::vector<uint8_t> parties = ReadFileBytes(data / "ene" / "party.txt");
  TableParser(parties.data(), parties.size())
      .ReadRows(TableParser::kEnemyPartyTable, [&world](const TableParser::Row& r) {
        if (r.index == demo::kDemoArenaMap) world.chick = r.numbers[0];
      });
  ASSERT_NE(world.chick, 0) << "the arena has random battles";
  ASSERT_TRUE(ReadSaveSlot(data, demo::kArenaSlot, *world.slot));
}

// ---- the routes ----

constexpr const char* kFlags = " --flags 350,351,352";

const GoldenRoute kChampion{
    "arena-champion.txt",
    605,
    {{192, "champion-blow-back.png", "the hammer's blow thrown back: Ken's number, the line"},
     {315, "champion-white-out.png", "the blast fist's white-out, its bursts around Ken"},
     {445, "champion-mirror.png", "the mirror's rings round the middle of the screen"},
     {547, "champion-esp-back.png", "the ball turned back: Miho's number, the line"},
     {570, "champion-storm.png", "the storm's cloud over the shaken party"}},
    kFlags, true};
const GoldenRoute kLizard{
    "arena-lizard.txt",
    420,
    {{186, "lizard-first-strike.png", "the first strike's line over the lizard"},
     {222, "lizard-extra-hit.png", "\"おまけ！\" and the extra hit's white burst"},
     {330, "lizard-grows-back.png", "the lizard's green number while its tail hits Ken"}},
    kFlags, true};
const GoldenRoute kBull{
    "arena-bull.txt",
    380,
    {{215, "bull-ambush.png", "\"ふいうちだ！\" over the red opening"},
     {220, "bull-charge.png", "the charge: the black disc and the glow on the bull"},
     {265, "bull-blow.png", "the charge's blow: dust rising over the party"}},
    kFlags, true};
const GoldenRoute kScarecrow{
    "arena-scarecrow.txt",
    689,
    {{206, "esp-spark.png", "the spark's yellow pieces on the scarecrow"},
     {300, "esp-psycho-wave.png", "the psycho wave's motes swirling round the screen"},
     {405, "esp-bonfire.png", "the bonfire's sparks writing their shape"},
     {465, "esp-fire-rain.png", "the rain of sparks sweeping the screen"},
     {527, "esp-water-pillar.png", "the water pillar's drops over the blue screen"},
     {577, "esp-meteor.png", "the meteor striking the scarecrow"},
     {621, "esp-ball.png", "the ball bounced off the scarecrow, fading"},
     {662, "esp-tidal-wave.png", "the tidal wave's crests rolling over the enemies"}},
    kFlags, true};
const GoldenRoute kFlight{
    "arena-flight.txt",
    471,
    {{210, "flight-meadow-door.png", "the meadow, the arena's door in its south trees"},
     {366, "flight-coach.png", "the coach's offer in the arena"},
     {445, "flight-teleport.png", "the teleport over Ken's panel, the chicks"},
     {459, "flight-fled.png", "the flight's line, every panel empty"}},
    kFlags, true};

// Where the battle showed a line that starts with the text, from `from` on; -1 when it did not.
long Line(const Played& p, const std::string& start, long from = 0) {
  for (size_t i = static_cast<size_t>(std::max(from, 0L)); i < p.battle.size(); ++i)
    if (p.battle[i].rfind(start, 0) == 0) return static_cast<long>(i);
  return -1;
}
int Count(const Played& p, const std::string& line) {
  return static_cast<int>(std::count(p.battle.begin(), p.battle.end(), line));
}

class ArenaRouteTest : public RunnerFolderTest {
 protected:
  // Fresh demo data for every run: the load screen remembers the slot last loaded.
  ArenaRouteTest() : RunnerFolderTest("pelto-arena-route", Data::kDemo) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunnerFolderTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(ReadArenaWorld(dir_ / "data", world_));
  }

  Played Play(const GoldenRoute& r) {
    return PlayGoldenRoute(r, dir_ / "data", dir_ / "out", "arena");
  }

  // The line of an action aimed at one combatant, as the battle announces it.
  std::string Aimed(const std::string& who, int32_t row, const std::string& at) const {
    return who + "は＿" + world_.Name(row) + "で￥" + at + "を＿こうげき！￥";
  }

  ArenaWorld world_;
};

TEST_F(ArenaRouteTest, TheChampionKeepsToHisPatternAndThrowsBlowAndEspBack) {
  const int32_t champion = world_.Staged(demo::kArenaKeepers[2].event);
  ASSERT_EQ(world_.Foe(champion).ints[EnemyRecord::kPattern], 1) << "the boss pattern";
  bool reflects = false;
  for (int e = 0; e < EnemyRecord::kActionCount; ++e)
    reflects = reflects || world_.Has(world_.Action(champion, e), kReflectsBlows);
  ASSERT_TRUE(reflects) << "a row of his throws blows back";
  // The route swings Ken's entry 1 at him in round 1 and Miho's ESP of entry 5 in round 4.
  const int32_t hammer = world_.Entry(kKen, 1), ball = world_.Entry(kMiho, 5);
  ASSERT_EQ(std::count(std::begin(kThrownBackBlows), std::end(kThrownBackBlows), hammer), 1);
  ASSERT_GT(world_.Item(ball)[ItemRecord::kCategory], ItemRecord::kLastInventoryCategory);

  const Played p = Play(kChampion);
  // Round 5 has begun: the pattern's first four rounds are over, the battle goes on.
  EXPECT_EQ(p.At("scene"), kBattleScene);
  EXPECT_EQ(p.At("battleState"), kCommandList);
  EXPECT_EQ(p.At("round"), 5);
  EXPECT_EQ(p.At("battles"), 1);
  EXPECT_EQ(p.At("battleCount"), 0);
  EXPECT_EQ(p.At("enemyCount"), 1);

  const std::string him = world_.Foe(champion).name, ken = world_.Member(kKen),
                    miho = world_.Member(kMiho);
  const long blow = Line(p, Aimed(ken, hammer, him));
  ASSERT_GE(blow, 0);
  EXPECT_EQ(Line(p, him + "は＿こうげきを＿はねかえした！￥"), blow + 1);
  const long esp = Line(p, Aimed(miho, ball, him));
  ASSERT_GE(esp, 0);
  EXPECT_EQ(Line(p, him + "は＿ESPを＿はねかえした！￥"), esp + 1);

  // His rounds, in order: the wait every combatant has (entry 11), then entries 6, 7 and 9.
  const long wait = Line(p, him + "は＿ようすを＿うかがっている。");
  const long blast = Line(p, him + "は＿" + world_.Name(world_.Action(champion, 6)) + "で￥");
  const long mirror = Line(p, him + "は＿" + world_.Name(world_.Action(champion, 7)) +
                             "を＿つかった！￥");
  const long storm = Line(p, Aimed(him, world_.Action(champion, 9), ken + "たち"));
  EXPECT_GE(wait, 0);
  EXPECT_GT(blast, wait);
  EXPECT_GT(mirror, blast);
  EXPECT_EQ(Line(p, him + "に＿シールドが＿はられた！￥"), mirror + 1);
  EXPECT_GT(esp, mirror) << "the ball meets the mirror";
  EXPECT_GT(storm, mirror);
  // His texts after the battle are still to come: the event waits for the battle's end.
  EXPECT_EQ(p.messages, world_.Texts(demo::kArenaKeepers[2].event, true));
  EXPECT_EQ(p.At("eventRunning"), 1);
}

TEST_F(ArenaRouteTest, ThePartyStrikesTheLizardFirstWithExtraHitsAndItGrowsBack) {
  const int32_t lizard = world_.Staged(demo::kArenaKeepers[1].event);
  ASSERT_TRUE(world_.Has(world_.Action(lizard, 0), kRegenerates));
  const int32_t nunchaku = world_.Entry(kMiho, 1);
  ASSERT_EQ(std::count(std::begin(kExtraHitBlows), std::end(kExtraHitBlows), nunchaku), 1);
  ASSERT_TRUE(world_.Wears(kKen, kStrikesFirst)) << "Ken leads the first strike";
  ASSERT_TRUE(world_.Wears(kMiho, kExtraHit)) << "Miho's blows earn the extra hit";

  const Played p = Play(kLizard);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("map"), demo::kDemoArenaMap);
  EXPECT_EQ(p.At("battles"), 1);
  EXPECT_EQ(p.At("battleCount"), 1);
  EXPECT_EQ(p.At("firstStrike"), 1);
  EXPECT_EQ(p.At("cash"), world_.Cash() + world_.Foe(lizard).ints[EnemyRecord::kMoney]);
  EXPECT_EQ(p.At("flag352"), 1) << "the lizard is beaten";
  EXPECT_EQ(p.At("flag351"), 0);
  EXPECT_EQ(p.At("eventRunning"), 0);

  const std::string it = world_.Foe(lizard).name;
  const long first = Line(p, world_.Member(kKen) + "たちの＿せんせいこうげき！");
  EXPECT_EQ(first, 1) << "right after the appearance message";
  // Each swing of the nunchaku is followed by its extra hit, the first in the first strike.
  const std::string swing = Aimed(world_.Member(kMiho), nunchaku, it);
  EXPECT_EQ(Count(p, swing), 2);
  for (long at = Line(p, swing); at >= 0; at = Line(p, swing, at + 1))
    EXPECT_EQ(Line(p, "おまけ！", at), at + 1);
  EXPECT_EQ(Line(p, swing), first + 1);
  EXPECT_GE(Line(p, it + "は＿" + world_.Name(world_.Action(lizard, 0)) + "で￥"), 0)
      << "its turn, which it opens by growing back";
  EXPECT_EQ(Count(p, it + "は＿しんだ。￥"), 1);
  EXPECT_EQ(p.battle.back(), "てきを＿ぜんめつさせた。￥てきの＿からだから＿" +
                                 std::to_string(world_.Foe(lizard).ints[EnemyRecord::kMoney]) +
                                 "R＿みつけた。");
  EXPECT_EQ(p.messages, world_.Texts(demo::kArenaKeepers[1].event));
}

TEST_F(ArenaRouteTest, TheBullAmbushesThePartyAndChargesUpBeforeItsBlow) {
  const int32_t bull = world_.Staged(demo::kArenaKeepers[0].event);
  const int32_t charge = world_.Action(bull, 0);
  ASSERT_GT(world_.Item(charge)[ItemRecord::kCharge], 0) << "the charge-up";
  ASSERT_TRUE(world_.Has(charge, kStrikesFirst)) << "the bull may ambush";

  const Played p = Play(kBull);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("battleCount"), 1);
  EXPECT_EQ(p.At("firstStrike"), -1);
  EXPECT_EQ(p.At("cash"), world_.Cash() + world_.Foe(bull).ints[EnemyRecord::kMoney]);
  EXPECT_EQ(p.At("flag351"), 1) << "the bull is tamed";
  EXPECT_EQ(p.At("eventRunning"), 0);

  const std::string it = world_.Foe(bull).name;
  ASSERT_GE(p.battle.size(), 4u);
  EXPECT_EQ(p.battle[0], it + "￥が＿あらわれた！");
  EXPECT_EQ(p.battle[1], "ふいうちだ！");
  // The ambush's round is the bull's alone: it charges up, named in the window, then hits.
  EXPECT_EQ(p.battle[2], it + "は＿");
  EXPECT_EQ(p.battle[3].rfind(it + "は＿" + world_.Name(charge) + "で￥", 0), 0u) << p.battle[3];
  EXPECT_EQ(Count(p, it + "は＿しんだ。￥"), 1);
  EXPECT_EQ(p.messages, world_.Texts(demo::kArenaKeepers[0].event));
}

TEST_F(ArenaRouteTest, EveryEspOfThePairPlaysItsAnimationOnTheScarecrow) {
  const int32_t scarecrow = world_.Staged(demo::kArenaKeepers[3].event);
  // The route casts Ken's ESPs of entries 3-6 and Miho's of entries 2-5, one each a round.
  std::vector<std::pair<int, int32_t>> casts;
  for (int e = 3; e <= 6; ++e) casts.emplace_back(kKen, world_.Entry(kKen, e));
  for (int e = 2; e <= 5; ++e) casts.emplace_back(kMiho, world_.Entry(kMiho, e));

  const Played p = Play(kScarecrow);
  EXPECT_EQ(p.At("scene"), kBattleScene);
  EXPECT_EQ(p.At("battleState"), kCommandList);
  EXPECT_EQ(p.At("round"), 5);
  const std::string it = world_.Foe(scarecrow).name;
  for (const auto& [member, row] : casts) {
    SCOPED_TRACE(world_.Name(row));
    const bool whole = world_.Item(row)[ItemRecord::kRange] == 2;
    EXPECT_EQ(Count(p, Aimed(world_.Member(member), row, whole ? "てきぜんたい" : it)), 1);
  }
  EXPECT_EQ(Count(p, it + "は＿ようすを＿うかがっている。"), 4);

  // Between them the arena's routes play every slot animation the arena is built to show:
  // these eight, the champion's entries 6, 7 and 9 and the bull's charge.
  std::set<int32_t> played;
  for (const auto& [member, row] : casts)
    played.insert(world_.Item(row)[ItemRecord::kAnimation]);
  const int32_t champion = world_.Staged(demo::kArenaKeepers[2].event);
  for (int e : {6, 7, 9})
    played.insert(world_.Item(world_.Action(champion, e))[ItemRecord::kAnimation]);
  const int32_t bull = world_.Staged(demo::kArenaKeepers[0].event);
  played.insert(world_.Item(world_.Action(bull, 0))[ItemRecord::kAnimation]);
  EXPECT_EQ(played, (std::set<int32_t>{23, 26, 38, 50, 52, 53, 55, 56, 58, 59, 63, 66}));
}

TEST_F(ArenaRouteTest, TheDoorsLeadToTheMeadowAndBackAndThePracticeBattleIsFled) {
  const Played p = Play(kFlight);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("map"), demo::kDemoArenaMap);
  EXPECT_EQ(p.At("battles"), 1);
  EXPECT_EQ(p.At("battleCount"), 1);
  EXPECT_EQ(p.At("escapeCount"), 1);
  EXPECT_EQ(p.At("cash"), world_.Cash()) << "nothing found before the flight";
  EXPECT_EQ(p.At("flag350"), 1);
  // Out through the meadow and back: leaving the open meadow marks the cell it was left from,
  // leaving the arena, which is not open, marks nothing.
  const MapMarker* markers = world_.slot->markers;
  const long marked = std::count_if(markers, markers + std::size(world_.slot->markers),
                                    [](const MapMarker& m) { return m.map != -1 && m.kind == 0; });
  EXPECT_EQ(p.At("passageMarkers"), marked + 1);
  EXPECT_GE(p.At("enemyCount"), 1);
  EXPECT_LE(p.At("enemyCount"), 3) << "a pair meets one to three";

  const std::string ken = world_.Member(kKen);
  ASSERT_GE(p.battle.size(), 3u);
  EXPECT_EQ(p.battle.front(), world_.Foe(world_.chick).name + "￥が＿あらわれた！");
  EXPECT_GE(Line(p, ken + "は＿" + world_.Name(kEscapeRow) + "を＿つかった！￥"), 1);
  EXPECT_EQ(p.battle.back(), ken + "たちは＿にげだした。");
  // Through both doors without a word: the pair has been greeted on both maps. Then the
  // coach's lines, which turn the random battles on.
  EXPECT_EQ(p.messages, world_.Texts(demo::kArenaKeepers[4].event));
}

}  // namespace
