// The ruins' routes: the headless runner continues from the title into the demo's ruins slot on
// the meadow and walks through the archway into the ruins (ruins-walk.txt), or on to the inner
// hall's altar and its ending (ruins-ending.txt); and it opens the title's jukebox
// (ruins-jukebox.txt). Each route is played once: its report and messages are checked against
// what the test works out from the demo's own data — the ruins' coded scripts, the ruins slot
// and the song list, read from the data folder the runner plays with — and the frames that show
// each thing are compared pixel for pixel with the goldens committed under golden/ruins/. A frame
// that differs is written beside its golden as NAME.actual.png, to be looked at.
//
// With PELTO_REGENERATE_GOLDENS=1 in the environment the frames are written over the goldens
// instead of being compared; scripts/regenerate-goldens.sh ruins does that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoFiles.h"
#include "GoldenRoute.h"
#include "demo/DemoSaves.h"
#include "gamedata/GameData.h"
#include "gamedata/SaveImage.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFieldScene = 0, kTitleScene = 3;
constexpr long kLogoState = 0, kMenuState = 1, kJukeboxState = 3;
constexpr int kMeadowMap = 34, kCourtMap = 36, kHallMap = 39;
constexpr long kTitleSong = 14;

// Saved frames are numbered as the runner presents them: the script frame plus 4.
const GoldenRoute kWalk{"ruins-walk.txt",
                  990,
                  {{272, "court.png", "the courtyard without a tint, the player before the shut gate"},
                   {285, "gate-refused.png", "the gate asks for the green card"},
                   {418, "portraits.png", "both portraits while the scholar says his line again"},
                   {452, "card.png", "the green card given, the leader's portrait gone"},
                   {515, "fruit-unripe.png", "the fig tree picked: its fruit not yet ripe"},
                   {688, "radar.png", "the radar with the fig tree's mark beside the player's"},
                   {708, "gate-open.png", "the gate gone, its message"},
                   {940, "machine.png", "UNDEFINED CODE. on the screen over the machine's message"}},
                  " --flags 303,330,331,332,333"};
const GoldenRoute kEnding{"ruins-ending.txt",
                    2460,
                    {{700, "ending-text.png", "the ending's text rising, cut at its window's foot"},
                     {830, "ending-circle.png", "still the ending after a circle before frame 2000"},
                     {2390, "ending-closing.png", "the closing picture faded in"},
                     {2450, "title-restart.png", "the title's menu offering RESTART"}}};
const GoldenRoute kJukebox{"ruins-jukebox.txt",
                     340,
                     {{80, "jukebox.png", "the jukebox at song 0"},
                      {110, "jukebox-3.png", "song 3 chosen"},
                      {135, "jukebox-left.png", "the logo again after cross"},
                      {280, "jukebox-last.png", "the number held at the list's last song"}}};

// The arguments of the first command line of `opcode` in a decoded script.
std::vector<int> CommandArgs(const std::string& script, int opcode) {
  const std::string head = "@" + std::to_string(opcode);
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(head, 0) != 0 || (line.size() > head.size() && line[head.size()] != ',')) continue;
    std::vector<int> args;
    std::istringstream fields(line.substr(head.size()));
    for (std::string field; std::getline(fields, field, ',');)
      if (!field.empty()) args.push_back(std::stoi(field));
    return args;
  }
  ADD_FAILURE() << "no command " << opcode << " in the script";
  return {};
}

class RuinsRouteTest : public RunnerFolderTest {
 protected:
  // Fresh demo data for every run: the load screen remembers the slot last loaded.
  RuinsRouteTest() : RunnerFolderTest("pelto-ruins-route", Data::kDemo) {}

  std::unique_ptr<saveimage::Contents> RuinsSlot() {
    auto slot = std::make_unique<saveimage::Contents>();
    EXPECT_TRUE(ReadSaveSlot(dir_ / "data", demo::kRuinsSlot, *slot));
    return slot;
  }

  Played Play(const GoldenRoute& r) {
    return PlayGoldenRoute(r, dir_ / "data", dir_ / "out", "ruins");
  }
  Played PlayCut(const GoldenRoute& r, int frames) {
    return PlayRouteCut(r, frames, dir_ / "data", dir_ / "out");
  }

  // The last song the jukebox can choose: the song list's last row (the music manager counts
  // one read more than there are rows).
  int LastSong() {
    std::istringstream rows(ReadText(dir_ / "data" / "Org" / "music.csv"));
    int count = 0;
    for (std::string row; std::getline(rows, row);) count += row.find(',') != std::string::npos;
    return count - 1;
  }
};

TEST_F(RuinsRouteTest, TheRuinsRefuseWithoutTheCardGiveHealAndPrintTheUndefinedCode) {
  const std::string court = ReadMapScript(dir_ / "data", kCourtMap),
                    hall = ReadMapScript(dir_ / "data", kHallMap);
  const std::vector<int> fruit = CommandArgs(court, 84), gift = CommandArgs(court, 82),
                         card = CommandArgs(court, 85), gate = CommandArgs(court, 101),
                         hallSong = CommandArgs(hall, 61);
  ASSERT_EQ(fruit.size(), 4u);
  ASSERT_EQ(gift.size(), 4u);
  ASSERT_EQ(gift[2], 2) << "a material";
  ASSERT_EQ(card.size(), 1u);
  ASSERT_EQ(gate.size(), 2u);
  ASSERT_EQ(gate[0], card[0]) << "the gate wants the card the scholar gives";
  ASSERT_EQ(gate[1], 0) << "a gate that says what it wants";
  ASSERT_GE(hallSong.size(), 2u);
  ASSERT_NE(hallSong[1], 0) << "the hall's song fades in";
  const auto slot = RuinsSlot();
  ASSERT_EQ(slot->jumpPoints[32].map, kMeadowMap);
  // The tree bears at once (its deadline 0 lies behind the slot's steps) and then asks for
  // its regrowing steps: the second picking finds the fruit that far from ripe.
  ASSERT_GT(slot->counters[GameData::kEncounterSteps], 0);
  const int regrow = fruit[3];
  const char* unripe = regrow < 1000    ? "あと＿すこしで＿しゅうかく＿できそうだ。"
                       : regrow < 15000 ? "かじつは＿まだ＿じゅくしていない…。"
                                        : "かじつは＿まだまだ＿なりそうにない…。";
  const std::string cardName = "グリーンIDカード";
  ASSERT_EQ(card[0], 0) << "the card the test names";

  const Played p = Play(kWalk);
  EXPECT_EQ(p.At("scene"), kFieldScene);
  EXPECT_EQ(p.At("map"), kHallMap);
  EXPECT_EQ(p.At("battles"), 0);
  EXPECT_EQ(p.At("song"), hallSong[0]);
  ASSERT_EQ(slot->counters[GameData::kIdCards] & (1 << card[0]), 0) << "the card is new";
  EXPECT_EQ(p.At("idCards"), slot->counters[GameData::kIdCards] | (1 << card[0]));
  for (int k = 0; k < GameData::kMaterialKinds; ++k) {
    SCOPED_TRACE("material " + std::to_string(k));
    const int added = (k == fruit[1] ? fruit[2] : 0) + (k == gift[1] ? gift[3] : 0);
    EXPECT_EQ(p.At("material" + std::to_string(k)), slot->materials[k].count + added);
  }
  // The spring healed everyone to the full.
  EXPECT_EQ(p.At("member0Hp"), p.At("member0MaxHp"));
  for (int m = 1; m < 3; ++m) {
    SCOPED_TRACE("member " + std::to_string(m));
    ASSERT_LT(slot->members[m].ints[PartyMember::kHp], slot->members[m].ints[PartyMember::kMaxHp]);
    EXPECT_EQ(p.At("member" + std::to_string(m) + "Hp"), slot->members[m].ints[PartyMember::kMaxHp]);
  }
  for (const int flag : {303, 330, 331, 332, 333}) EXPECT_EQ(p.At("flag" + std::to_string(flag)), 1) << flag;
  // One fruit-tree mark; passage marks where the party left the two open maps it crossed.
  EXPECT_EQ(p.At("fruitTreeMarkers"), 1);
  EXPECT_EQ(p.At("passageMarkers"), 2);
  EXPECT_EQ(p.At("screenPrints"), 1) << "UNDEFINED CODE. once";

  // The gate refused before the card came, the scholar's line twice in a row, the fig tree
  // once picked and once unripe.
  const std::vector<std::string>& m = p.messages;
  const auto at = [&m](const std::string& text) {
    return std::find(m.begin(), m.end(), text) - m.begin();
  };
  EXPECT_EQ(p.Shown(cardName + "＿が＿ひつようだ…。"), 1);
  EXPECT_EQ(p.Shown(cardName + "＿を＿てにいれた！"), 1);
  EXPECT_LT(at(cardName + "＿が＿ひつようだ…。"), at(cardName + "＿を＿てにいれた！"));
  const std::string repeated = "ひがしの　ゲートは　みどりの　カードで　ひらくんじゃ。";
  ASSERT_EQ(p.Shown(repeated), 2);
  EXPECT_EQ(m.at(static_cast<size_t>(at(repeated)) + 1), repeated);
  const std::string picked = "を＿" + std::to_string(fruit[2]) + "こ＿てにいれた！";
  const auto pickedAt = std::find_if(m.begin(), m.end(), [&picked](const std::string& t) {
    return t.rfind("ざいりょう:", 0) == 0 && t.size() > picked.size() &&
           t.compare(t.size() - picked.size(), picked.size(), picked) == 0;
  });
  ASSERT_NE(pickedAt, m.end());
  ASSERT_NE(pickedAt + 1, m.end());
  EXPECT_EQ(*(pickedAt + 1), unripe);
  EXPECT_EQ(p.Shown("みどりの　ゲートが　ひらいた！"), 1);
  EXPECT_EQ(p.Shown("…なにも　おこらない。"), 1);
}

TEST_F(RuinsRouteTest, TheAltarEndsTheGameAndTheEndingGoesBackToTheTitlesRestart) {
  const auto slot = RuinsSlot();
  const Played p = Play(kEnding);
  EXPECT_EQ(p.At("scene"), kTitleScene);
  EXPECT_EQ(p.At("titleState"), kMenuState);
  EXPECT_EQ(p.At("restartLabel"), 1) << "ending 0 leaves RESTART";
  EXPECT_EQ(p.At("clearCount"), slot->counters[GameData::kClearCount] + 1);
  EXPECT_EQ(p.At("song"), kTitleSong);
  EXPECT_EQ(p.At("map"), kHallMap) << "the field stays where the altar was";
}

TEST_F(RuinsRouteTest, TheJukeboxOpensOnTheSixthTriangleAndCrossLeavesIt) {
  const Played p = Play(kJukebox);
  EXPECT_EQ(p.At("scene"), kTitleScene);
  EXPECT_EQ(p.At("titleState"), kLogoState);
  EXPECT_EQ(p.At("song"), kTitleSong);
  EXPECT_EQ(p.At("jukeboxNumber"), LastSong()) << "held right stops at the list's last song";
}

// The same route cut where the jukebox has just played what it chose: the song changes with
// each circle. Played several times, so not under the sanitizers.
TEST_F(RuinsRouteTest, TheJukeboxPlaysTheSongItsNumberNames) {
  const int last = LastSong();
  const struct {
    int frames;
    long number;
  } cuts[] = {{115, 3}, {305, last}};
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.frames);
    const Played p = PlayCut(kJukebox, c.frames);
    EXPECT_EQ(p.At("titleState"), kJukeboxState);
    EXPECT_EQ(p.At("jukeboxNumber"), c.number);
    EXPECT_EQ(p.At("song"), c.number);
  }
  const Played opened = PlayCut(kJukebox, 85);
  EXPECT_EQ(opened.At("titleState"), kJukeboxState);
  EXPECT_EQ(opened.At("song"), -1) << "silence until a song is chosen";
}

}  // namespace
