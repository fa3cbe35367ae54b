// The demo route replayed from the title's NEW GAME: one input script (demo-route.txt) run by
// the headless runner and cut at chosen frames, each cut checked by the runner's report, the
// texts the notice box showed and saved frames. The route wins the guard's battle and returns
// to his event; a second script (meadow-battle.txt) walks the meadow from a --warp into a
// random battle, loses it and gives up at the continue prompt. Both runs are deterministic on
// the virtual clock: the same keys on the same frames meet the same random draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RunnerHarness.h"
#include "platform/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

class ReplayTest : public ::testing::Test {
 protected:
  // One folder and one demo data set serve every cut.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempDataFolder>("pelto-replay");
    demoWritten_ = WriteDemoData(Dir() / "data");
  }
  static void TearDownTestSuite() { folder_.reset(); }
  static fs::path Dir() { return folder_->Root(); }
  void SetUp() override { ASSERT_TRUE(demoWritten_); }

  struct Cut {
    std::map<std::string, long> report;
    std::vector<std::pair<long, std::string>> messages;  // presented frame, text
    int exitCode = -1;
    fs::path out;

    // A saved frame (written at double size) at screen size; empty when it is missing.
    Pixmap Frame(int save) const {
      Pixmap big, frame;
      if (!ReadPng(out / SaveName(save), big)) return frame;
      frame.Resize(big.width / 2, big.height / 2);
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) frame.At(x, y) = big.At(2 * x, 2 * y) & 0xFFFFFF;
      return frame;
    }
    // A pixel of a saved frame as 0xRRGGBB, in screen coordinates; 0xDEADBEEF when missing.
    uint32_t Pixel(int save, int x, int y) const {
      const Pixmap frame = Frame(save);
      return frame.width > x && frame.height > y ? frame.At(x, y) : 0xDEADBEEF;
    }
  };

  // A route script cut after the given number of frames, saving the given presented frames.
  static Cut Run(const std::string& route, int frames, const std::vector<int>& saves,
                 const std::string& extra) {
    static int runs = 0;
    Cut cut;
    cut.out = Dir() / ("out-" + std::to_string(++runs));
    fs::create_directories(cut.out);
    cut.exitCode = RunRunner({.data = Quoted(Dir() / "data"),
                              .frames = frames,
                              .script = Quoted(route),
                              .saves = saves.empty() ? "0" : FrameList(saves),
                              .out = Quoted(cut.out),
                              .report = Quoted(cut.out / "report.txt"),
                              .messages = Quoted(cut.out / "messages.txt"),
                              .extra = extra});
    cut.report = ReadReport(cut.out / "report.txt");
    cut.messages = ReadMessages(cut.out / "messages.txt");
    return cut;
  }

  // The demo route cut after the given number of frames, saving one presented frame.
  static Cut RunRoute(int frames, int save) {
    return Run(PELTO_DEMO_ROUTE, frames, {save}, " --flags 300,301,302,303");
  }

  static std::unique_ptr<TempDataFolder> folder_;
  static bool demoWritten_;
};

std::unique_ptr<TempDataFolder> ReplayTest::folder_;
bool ReplayTest::demoWritten_ = false;

// The notice box fills the lower part of the screen with its blue; the house floor is brown.
bool Bluish(uint32_t argb) { return (argb & 0xFF) > ((argb >> 16) & 0xFF) + 40; }

// The texts the route's events show, in order, up to the meadow's entry message.
const std::vector<std::string> kTextsUpToTheMeadow = {
    "ようこそ　デモのまちへ！",
    "○で　はなす、×で　キャンセル。　ゆかの　パネルも　しらべてみよう。",
    "やあ！　ぼくは　まちの　あんないにん。",
    "ゆかの　パネルを　ふむと　なにかが　おきるよ。",
    "カチッ！　パネルが　しずんだ…。",
    "あたらしい　なかまが　くわわった！",
    "Lで　リーダーを　かえられるよ。",
    "ここは　デモのもり。",
    "くさむらを　あるくと　まものが　でるよ！",
};

TEST_F(ReplayTest, TheRouteWalksTheHouseAndReachesTheMeadow) {
  const struct {
    int frames;
    long map, x, y, running, event, greeted, pressed, party;
    size_t messages;
    bool boxShown;
    const char* where;
  } cuts[] = {
      {160, 33, 115, 132, 1, 0, 0, 0, 1, 1, true, "the entry message, waiting for circle"},
      {225, 33, 113, 133, 1, 2, 1, 0, 1, 3, true, "the townsman answers circle"},
      {325, 33, 119, 135, 1, 4, 1, 0, 1, 5, true, "the plate's first message"},
      {375, 33, 119, 135, 0, 4, 1, 1, 2, 7, false, "the plate's event is over"},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.where);
    // Presented frames run 5 ahead of the script's frames (the start-up screens).
    const int save = c.frames + 5 - 1;
    const Cut cut = RunRoute(c.frames, save);
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_EQ(cut.report.at("scene"), 0);
    EXPECT_EQ(cut.report.at("map"), c.map);
    EXPECT_EQ(cut.report.at("playerX"), c.x);
    EXPECT_EQ(cut.report.at("playerY"), c.y);
    EXPECT_EQ(cut.report.at("eventRunning"), c.running);
    EXPECT_EQ(cut.report.at("eventNumber"), c.event);
    EXPECT_EQ(cut.report.at("flag300"), c.greeted);
    EXPECT_EQ(cut.report.at("flag301"), c.pressed);
    EXPECT_EQ(cut.report.at("party"), c.party);
    EXPECT_EQ(cut.messages.size(), c.messages);
    EXPECT_EQ(Bluish(cut.Pixel(save, 200, 215)), c.boxShown);
  }
}

TEST_F(ReplayTest, TheWholeRouteShowsEveryTextOnceInOrder) {
  const Cut cut = RunRoute(560, 0);
  EXPECT_EQ(cut.exitCode, 0);
  EXPECT_EQ(cut.report.at("map"), 34);
  EXPECT_EQ(cut.report.at("playerX"), 128);
  EXPECT_EQ(cut.report.at("playerY"), 119);
  EXPECT_EQ(cut.report.at("eventRunning"), 0);
  EXPECT_EQ(cut.report.at("flag301"), 1) << "a warp keeps flags from 300 on";
  EXPECT_EQ(cut.report.at("flag303"), 1);
  EXPECT_EQ(cut.report.at("party"), 2);
  const std::vector<std::string>& texts = kTextsUpToTheMeadow;
  ASSERT_EQ(cut.messages.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cut.messages[i].second, texts[i]);
    if (i > 0) {
      EXPECT_GT(cut.messages[i].first, cut.messages[i - 1].first);
    }
  }
}

// The battle's states as the report gives them.
constexpr long kAppearance = 0, kCommandList = 1, kFirstStrikeMessage = 41, kVictoryMessage = 5,
               kLootReport = 21, kWipedOut = 12, kContinuePrompt = 13;
// The scenes as the report gives them.
constexpr long kFieldScene = 0, kBattleScene = 2, kTitleScene = 3;

// Pixels of a region that have exactly one colour.
int CountColour(const Pixmap& frame, int x0, int y0, int x1, int y1, uint32_t rgb) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += frame.At(x, y) == rgb;
  return n;
}

// The hand points at the first line of the command list, from a little left of x 166.
bool HandAtFirstCommand(const Pixmap& frame) {
  return CountColour(frame, 130, 10, 172, 36, 0xF8F8F0) > 10;
}

TEST_F(ReplayTest, TheRouteTalksToTheGuardIntoHisBattleAndItsCommandList) {
  // Facing the guard, his second line on screen: circle on it starts the battle.
  const Cut before = RunRoute(837, 0);
  EXPECT_EQ(before.exitCode, 0);
  EXPECT_EQ(before.report.at("scene"), 0);
  EXPECT_EQ(before.report.at("map"), 34);
  EXPECT_EQ(before.report.at("playerX"), 138);
  EXPECT_EQ(before.report.at("playerY"), 115);
  EXPECT_EQ(before.report.at("eventRunning"), 1);
  EXPECT_EQ(before.report.at("eventNumber"), 3);
  EXPECT_EQ(before.report.at("battles"), 0);

  // Ten frames into the battle: the appearance message over the star field's backdrop.
  const Cut appearance = Run(PELTO_DEMO_ROUTE, 848, {852}, " --flags 302");
  EXPECT_EQ(appearance.exitCode, 0);
  EXPECT_EQ(appearance.report.at("scene"), 2);
  EXPECT_EQ(appearance.report.at("battleState"), kAppearance);
  EXPECT_EQ(appearance.report.at("enemyCount"), 3);
  EXPECT_EQ(appearance.report.at("round"), 0);
  EXPECT_EQ(appearance.report.at("battles"), 1);
  EXPECT_EQ(appearance.report.at("eventRunning"), 1) << "the event waits for the battle";
  EXPECT_EQ(appearance.report.at("flag302"), 0);
  for (const char* counter : {"battleCount", "escapeCount", "wipeOutCount"})
    EXPECT_EQ(appearance.report.at(counter), 0) << counter << ": no battle has ended";
  const Pixmap shown = appearance.Frame(852);
  ASSERT_EQ(shown.width, 320);
  EXPECT_TRUE(Bluish(shown.At(200, 40))) << "the message window";
  // The star field's dark blue, with a few stars, where the other openings draw the borders.
  EXPECT_GT(CountColour(shown, 0, 90, 40, 170, 0x000010), 40 * 80 * 3 / 4);
  EXPECT_FALSE(HandAtFirstCommand(shown)) << "no hand before the command list";

  // Circle on the message: the first strike is decided and, unless it is announced, the
  // turn order built, all in that frame.
  const Cut circle = Run(PELTO_DEMO_ROUTE, 859, {863}, "");
  EXPECT_EQ(circle.exitCode, 0);
  EXPECT_EQ(circle.report.at("scene"), 2);
  const long state = circle.report.at("battleState");
  EXPECT_NE(state, kAppearance);
  EXPECT_TRUE(state == kFirstStrikeMessage || circle.report.at("round") == 1) << state;
  EXPECT_EQ(circle.Frame(863).width, 320);

  // The whole route: the first member's command list waits, with the hand on its first line.
  const Cut command = Run(PELTO_DEMO_ROUTE, 955, {900}, " --flags 302");
  EXPECT_EQ(command.exitCode, 0);
  EXPECT_EQ(command.report.at("scene"), 2);
  EXPECT_EQ(command.report.at("battleState"), kCommandList);
  EXPECT_EQ(command.report.at("enemyCount"), 3);
  EXPECT_EQ(command.report.at("round"), 1);
  EXPECT_EQ(command.report.at("battles"), 1);
  EXPECT_EQ(command.report.at("battleCount"), 0);
  EXPECT_EQ(command.report.at("flag302"), 0) << "the guard is not beaten";
  const Pixmap list = command.Frame(900);
  ASSERT_EQ(list.width, 320);
  EXPECT_TRUE(HandAtFirstCommand(list));
  std::vector<std::string> texts = kTextsUpToTheMeadow;
  texts.push_back("ここから　さきへは　とおさない！");
  texts.push_back("ちからを　みせてみろ！");
  ASSERT_EQ(command.messages.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(command.messages[i].second, texts[i]) << i;
}

TEST_F(ReplayTest, WalkingTheMeadowMeetsARandomBattleAndItsCommandList) {
  const std::string warp = " --warp 34,128,119";
  const Cut field = Run(PELTO_MEADOW_BATTLE_ROUTE, 449, {}, warp);
  EXPECT_EQ(field.exitCode, 0);
  EXPECT_EQ(field.report.at("scene"), 0);
  EXPECT_EQ(field.report.at("battles"), 0);

  const Cut appearance = Run(PELTO_MEADOW_BATTLE_ROUTE, 460, {450, 464}, warp);
  EXPECT_EQ(appearance.exitCode, 0);
  EXPECT_EQ(appearance.report.at("scene"), 2);
  EXPECT_EQ(appearance.report.at("battles"), 1);
  EXPECT_EQ(appearance.report.at("battleState"), kAppearance);
  // A lone member with little money meets one enemy, or two.
  EXPECT_GE(appearance.report.at("enemyCount"), 1);
  EXPECT_LE(appearance.report.at("enemyCount"), 2);
  EXPECT_EQ(appearance.report.at("round"), 0);
  const Pixmap walking = appearance.Frame(450), shown = appearance.Frame(464);
  ASSERT_EQ(walking.width, 320);
  ASSERT_EQ(shown.width, 320);
  EXPECT_TRUE(Bluish(shown.At(200, 40))) << "the message window";
  EXPECT_FALSE(Bluish(walking.At(200, 40)));
  EXPECT_FALSE(HandAtFirstCommand(shown));
  // The plain opening keeps the field's side borders, drawn again over every battle frame.
  int sameBorder = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 40; ++x) sameBorder += walking.At(x, y) == shown.At(x, y);
  EXPECT_EQ(sameBorder, 40 * 240);

  const Cut command = Run(PELTO_MEADOW_BATTLE_ROUTE, 567, {520}, warp);
  EXPECT_EQ(command.exitCode, 0);
  EXPECT_EQ(command.report.at("scene"), 2);
  EXPECT_EQ(command.report.at("battleState"), kCommandList);
  EXPECT_EQ(command.report.at("round"), 1);
  EXPECT_EQ(command.report.at("enemyCount"), appearance.report.at("enemyCount"));
  EXPECT_EQ(command.report.at("battleCount"), 0);
  EXPECT_TRUE(HandAtFirstCommand(command.Frame(520)));
}

// The route's frames in the guard's battle: the victory message, the report of the loot, and
// the field again after the guard's two last lines. The route's keys end at frame 1856.
constexpr int kVictoryCut = 1805, kLootCut = 1820, kRouteEnd = 1900;

TEST_F(ReplayTest, TheRouteWinsTheGuardsBattleAndHisEventGoesOn) {
  // The victory message waits: every enemy is gone, the counters are as before the battle.
  const Cut victory = Run(PELTO_DEMO_ROUTE, kVictoryCut, {kVictoryCut + 4}, " --flags 302");
  EXPECT_EQ(victory.exitCode, 0);
  EXPECT_EQ(victory.report.at("scene"), kBattleScene);
  EXPECT_EQ(victory.report.at("battleState"), kVictoryMessage);
  EXPECT_EQ(victory.report.at("enemyCount"), 3);
  EXPECT_GE(victory.report.at("round"), 2) << "a battle of a few rounds";
  EXPECT_EQ(victory.report.at("battleCount"), 0) << "counted only on the way back";
  EXPECT_EQ(victory.report.at("cash"), 0) << "the found money is added on the way back";
  EXPECT_EQ(victory.report.at("flag302"), 0);
  EXPECT_EQ(victory.report.at("eventRunning"), 1) << "the event waits for the battle";
  EXPECT_EQ(victory.Frame(kVictoryCut + 4).width, 320);

  // Circle on it: growth and loot, and their report waits for a key.
  const Cut loot = Run(PELTO_DEMO_ROUTE, kLootCut, {kLootCut + 4}, "");
  EXPECT_EQ(loot.exitCode, 0);
  EXPECT_EQ(loot.report.at("scene"), kBattleScene);
  EXPECT_EQ(loot.report.at("battleState"), kLootReport);
  EXPECT_EQ(loot.report.at("battleCount"), 0);
  EXPECT_EQ(loot.Frame(kLootCut + 4).width, 320);

  // The whole route: back on the field, the battle counted, the money found on the guard
  // (120) and his two robots (30 each) in the party's cash, and the event's lines after the
  // battle shown, the second after the flag it sets.
  const Cut back = Run(PELTO_DEMO_ROUTE, kRouteEnd, {}, " --flags 302");
  EXPECT_EQ(back.exitCode, 0);
  EXPECT_EQ(back.report.at("scene"), kFieldScene);
  EXPECT_EQ(back.report.at("map"), 34);
  EXPECT_EQ(back.report.at("playerX"), 138);
  EXPECT_EQ(back.report.at("playerY"), 115);
  EXPECT_EQ(back.report.at("battles"), 1);
  EXPECT_EQ(back.report.at("battleCount"), 1);
  EXPECT_EQ(back.report.at("escapeCount"), 0);
  EXPECT_EQ(back.report.at("wipeOutCount"), 0);
  EXPECT_EQ(back.report.at("cash"), 120 + 2 * 30);
  EXPECT_EQ(back.report.at("flag302"), 1) << "the guard is beaten";
  EXPECT_EQ(back.report.at("eventRunning"), 0) << "his event has ended";
  EXPECT_EQ(back.report.at("party"), 2);
  EXPECT_GT(back.report.at("member0Hp"), 0);
  std::vector<std::string> texts = kTextsUpToTheMeadow;
  texts.push_back("ここから　さきへは　とおさない！");
  texts.push_back("ちからを　みせてみろ！");
  texts.push_back("…なかなか　やるな。");
  texts.push_back("ここを　とおる　ことを　ゆるそう。");
  ASSERT_EQ(back.messages.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(back.messages[i].second, texts[i]) << i;
  // The event's next line comes only once the battle has returned to the field.
  EXPECT_GT(back.messages[texts.size() - 2].first, kLootCut + 5);
}

// The meadow run's frames: the defeat message, the continue prompt, and the title after the
// prompt is answered. Its keys end at frame 986.
constexpr int kWipedOutCut = 968, kPromptCut = 982, kMeadowEnd = 1000;

TEST_F(ReplayTest, LosingAMeadowBattleShowsTheContinuePromptAndGivingUpEndsAtTheTitle) {
  const std::string warp = " --warp 34,128,119";
  // The party is wiped out: the defeat is counted at once, the battle stays on screen.
  const Cut wipedOut = Run(PELTO_MEADOW_BATTLE_ROUTE, kWipedOutCut, {kWipedOutCut + 4}, warp);
  EXPECT_EQ(wipedOut.exitCode, 0);
  EXPECT_EQ(wipedOut.report.at("scene"), kBattleScene);
  EXPECT_EQ(wipedOut.report.at("battleState"), kWipedOut);
  EXPECT_EQ(wipedOut.report.at("wipeOutCount"), 1);
  EXPECT_EQ(wipedOut.report.at("battleCount"), 0) << "a lost battle is not counted as ended";
  EXPECT_GE(wipedOut.report.at("round"), 2);
  EXPECT_EQ(wipedOut.Frame(kWipedOutCut + 4).width, 320);

  // Circle: the continue prompt, the defeat still counted.
  const Cut prompt = Run(PELTO_MEADOW_BATTLE_ROUTE, kPromptCut, {kPromptCut + 4}, warp);
  EXPECT_EQ(prompt.exitCode, 0);
  EXPECT_EQ(prompt.report.at("scene"), kBattleScene);
  EXPECT_EQ(prompt.report.at("battleState"), kContinuePrompt);
  EXPECT_EQ(prompt.report.at("wipeOutCount"), 1);
  EXPECT_EQ(prompt.report.at("battles"), 1);
  EXPECT_EQ(prompt.Frame(kPromptCut + 4).width, 320);

  // Giving up: the title, and a new game's state, whose reset clears the counters too.
  const Cut title = Run(PELTO_MEADOW_BATTLE_ROUTE, kMeadowEnd, {}, warp);
  EXPECT_EQ(title.exitCode, 0);
  EXPECT_EQ(title.report.at("scene"), kTitleScene);
  EXPECT_EQ(title.report.at("wipeOutCount"), 0);
  EXPECT_EQ(title.report.at("battleCount"), 0);
  EXPECT_EQ(title.report.at("escapeCount"), 0);
  EXPECT_EQ(title.report.at("cash"), 0);
  EXPECT_EQ(title.report.at("party"), 1) << "the new game's lone member";
  EXPECT_EQ(title.report.at("member0Hp"), title.report.at("member0MaxHp") - 5)
      << "the new game's HP, below the maximum its track suit raises";
  EXPECT_EQ(title.report.at("battles"), 1) << "no battle again";
}

}  // namespace
