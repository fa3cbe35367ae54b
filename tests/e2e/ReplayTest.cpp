// The demo route replayed from the title's NEW GAME: one input script (demo-route.txt) run by
// the headless runner and cut at chosen frames, each cut checked by the runner's report, the
// texts the notice box showed and a saved frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

class ReplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string templ = ::testing::TempDir() + "pelto-replay-XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = new fs::path(templ);
    fs::create_directories(*dir_ / "data");
    const std::string cmd =
        "'" + std::string(PELTO_DEMO_DATA) + "' '" + (*dir_ / "data").string() + "' >/dev/null";
    demoWritten_ = std::system(cmd.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*dir_, ec);
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(demoWritten_); }

  struct Cut {
    std::map<std::string, long> report;
    std::vector<std::pair<long, std::string>> messages;  // presented frame, text
    int exitCode = -1;
  };

  // The route cut after the given number of frames, saving one presented frame.
  static Cut RunRoute(int frames, int save) {
    const fs::path out = *dir_ / ("out-" + std::to_string(frames));
    fs::create_directories(out);
    std::ostringstream cmd;
    cmd << "'" << PELTO_HEADLESS_RUNNER << "' '" << (*dir_ / "data").string() << "' --frames "
        << frames << " --script '" << PELTO_DEMO_ROUTE << "' --save " << save << " --out '"
        << out.string() << "' --report '" << (out / "report.txt").string() << "' --messages '"
        << (out / "messages.txt").string() << "' --flags 300,301,303";
    Cut cut;
    cut.exitCode = std::system(cmd.str().c_str());
    std::ifstream report(out / "report.txt");
    std::string key;
    long value;
    while (report >> key >> value) cut.report[key] = value;
    std::ifstream messages(out / "messages.txt");
    for (std::string line; std::getline(messages, line);) {
      const size_t blank = line.find(' ');
      if (blank == std::string::npos) continue;
      cut.messages.emplace_back(std::atol(line.substr(0, blank).c_str()), line.substr(blank + 1));
    }
    return cut;
  }

  // A pixel of a saved frame, in screen coordinates (the frame is written at double size).
  static uint32_t PixelOf(int frames, int save, int x, int y) {
    std::ostringstream name;
    name << "frame-" << std::string(5 - std::to_string(save).size(), '0') << save << ".png";
    std::ifstream in(*dir_ / ("out-" + std::to_string(frames)) / name.str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Pixmap frame;
    if (!kit::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), frame))
      return 0xDEADBEEF;
    return frame.At(2 * x, 2 * y);
  }

  static fs::path* dir_;
  static bool demoWritten_;
};

fs::path* ReplayTest::dir_ = nullptr;
bool ReplayTest::demoWritten_ = false;

// The notice box fills the lower part of the screen with its blue; the house floor is brown.
bool Bluish(uint32_t argb) { return (argb & 0xFF) > ((argb >> 16) & 0xFF) + 40; }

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
    EXPECT_EQ(Bluish(PixelOf(c.frames, save, 200, 215)), c.boxShown);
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
  const std::vector<std::string> texts = {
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
  ASSERT_EQ(cut.messages.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cut.messages[i].second, texts[i]);
    if (i > 0) {
      EXPECT_GT(cut.messages[i].first, cut.messages[i - 1].first);
    }
  }
}

}  // namespace
