// The whole program, run by the headless runner as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerHarness.h"
#include "encoders/PngWriter.h"
#include "platform/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

class RunnerTest : public RunnerFolderTest {
 protected:
  RunnerTest() : RunnerFolderTest("pelto-e2e", Data::kEmpty) {}

  // Runs the runner; its report as key -> number.
  std::map<std::string, long> Run(const std::string& script, int frames, const std::string& save,
                                  const std::string& extra = "") {
    std::ofstream(dir_ / "script.txt") << script;
    exitCode_ = RunRunner({.data = Quoted(dir_ / "data"),
                           .frames = frames,
                           .script = Quoted(dir_ / "script.txt"),
                           .saves = save,
                           .out = Quoted(dir_ / "out"),
                           .report = Quoted(dir_ / "report.txt"),
                           .extra = extra});
    return ReadReport(dir_ / "report.txt");
  }

  // The demo data set, written into the data folder by its generator.
  bool WriteDemo() const { return WriteDemoData(dir_ / "data"); }

  int exitCode_ = -1;
};

TEST_F(RunnerTest, EmptyDataFolderBootsRunsBlackFramesAndQuitsOnEscape) {
  std::map<std::string, long> report = Run("4\nesc\n", 50, "0,4,5,8,9");
  EXPECT_EQ(exitCode_, 0);
  EXPECT_EQ(report["result"], 0);
  EXPECT_EQ(report["presented"], 5 + 4) << "five boot frames, four scene frames, none for Escape";
  EXPECT_EQ(report["frames"], 5);
  EXPECT_EQ(report["quit"], 1);
  EXPECT_EQ(report["scene"], 3);
  // The new-game reset ran without an item table: member 0 alone, with its starting HP.
  EXPECT_EQ(report["party"], 1);
  EXPECT_EQ(report["member0Hp"], 72);
  EXPECT_EQ(report["member0MaxHp"], 72);

  // From the database step on, the on-screen log shows the four tables that are missing; it
  // takes the top lines and leaves the rest of the boot screen black. The title's frames (5
  // on) draw under the same log.
  const struct {
    const char* name;
    int textRows;
    bool boot;
  } frames[] = {{"frame-00000.png", 0, true},
                {"frame-00004.png", 64, true},
                {"frame-00005.png", 64, false},
                {"frame-00008.png", 64, false}};
  for (const auto& [name, textRows, boot] : frames) {
    SCOPED_TRACE(name);
    Pixmap frame;
    ASSERT_TRUE(ReadPng(dir_ / "out" / name, frame));
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 240);
    bool text = false;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const uint32_t p = frame.pixels[static_cast<size_t>(y) * frame.width + x] & 0xFFFFFF;
        if (boot && y >= textRows) {
          ASSERT_EQ(p, 0u) << x << "," << y;
        }
        text = text || p == 0xFFFFFF;
      }
    EXPECT_EQ(text, textRows > 0);
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "frame-00009.png")) << "the Escape frame is not shown";

  // Without settings the kit keeps its log; the game itself writes nothing into the folder.
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "data"))
    files.push_back(fs::relative(e.path(), dir_ / "data").string());
  EXPECT_EQ(files, std::vector<std::string>{"AppLog.txt"});
}

TEST_F(RunnerTest, BadCommandLinesAreRefusedWithTheUsage) {
  const std::string data = Quoted(dir_ / "data");
  const std::string missing = Quoted(dir_ / "nothing-here");
  const struct {
    const char* what;
    std::string args;
  } cases[] = {
      {"help", "--help"},
      {"no such data folder", missing},
      {"unknown option", data + " --bogus 1"},
      {"option without its value", data + " --frames"},
      {"warp to a map beyond 511", data + " --warp 512,1,1"},
      {"warp to a cell off the map", data + " --warp 33,256,1"},
      {"warp facing no direction", data + " --warp 33,1,1,4"},
      {"warp without a cell", data + " --warp 33"},
      {"a flag beyond 32767", data + " --flags 1,32768"},
      {"an item beyond 779", data + " --items 1,780"},
      {"a negative item", data + " --items -1"},
      {"an item list with a gap", data + " --items 1,,2"},
      {"an inventory entry beyond 63", data + " --entries 64"},
      {"an entry that is not a number", data + " --entries 2x"},
      {"a sound effect beyond 255", data + " --sounds 5,256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string err = (dir_ / "err.txt").string();
    const int status = std::system(("'" + std::string(PELTO_HEADLESS_RUNNER) + "' " + c.args +
                                    " --frames 1 2>'" + err + "' >/dev/null")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string text = ReadText(err);
    EXPECT_EQ(text.rfind("usage: pelto_headless DATA_DIR", 0), 0u) << text;
  }
  EXPECT_FALSE(fs::exists(dir_ / "nothing-here"));
}

TEST_F(RunnerTest, WarpStartsOnTheFieldOfTheDemoMap) {
  ASSERT_TRUE(WriteDemo());
  auto listing = [&] {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "data"))
      files.push_back(fs::relative(e.path(), dir_ / "data").string());
    std::sort(files.begin(), files.end());
    return files;
  };
  std::vector<std::string> before = listing();
  const struct {
    const char* warp;
    long map, x, y, dir;
  } cases[] = {{"33,115,132", 33, 115, 132, 0}, {"34,128,119,2", 34, 128, 119, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warp);
    std::map<std::string, long> report =
        Run("", 40, "0", std::string(" --warp ") + c.warp + " --flags 10,299");
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(report["scene"], 0) << "on the field, not the title";
    EXPECT_EQ(report["map"], c.map);
    EXPECT_EQ(report["playerX"], c.x);
    EXPECT_EQ(report["playerY"], c.y);
    EXPECT_EQ(report["playerDir"], c.dir);
    EXPECT_EQ(report.count("flag10"), 1u);
    EXPECT_EQ(report["flag299"], 0) << "the map's own flags start cleared";
  }
  // Maps, scripts and the sprite sheet are decoded in memory: only the log and the slot
  // cursor kept by shutdown are new.
  before.push_back("AppLog.txt");
  if (std::find(before.begin(), before.end(), "system/filecursor.sav") == before.end())
    before.push_back("system/filecursor.sav");
  std::sort(before.begin(), before.end());
  EXPECT_EQ(listing(), before);
}

TEST_F(RunnerTest, TheUsageNamesEveryReportKeyAndTheBattleKeysStartAtZero) {
  std::map<std::string, long> report = Run(
      "", 3, "0",
      " --flags 7 --items 5 --entries 9 --sounds 5 --audio '" + (dir_ / "run.wav").string() + "'");
  EXPECT_EQ(exitCode_, 0);
  const std::string err = (dir_ / "usage.txt").string();
  std::system(("'" + std::string(PELTO_HEADLESS_RUNNER) + "' --help 2>'" + err + "'").c_str());
  const std::string usage = ReadText(err);
  ASSERT_FALSE(usage.empty());
  // Keys as whole words of the usage text; the flag keys are named by their pattern.
  std::set<std::string> words;
  for (std::string word; const char c : usage + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  // Keys numbered by an option or by a range are named in the usage by their pattern.
  const auto numberedBy = [](const std::string& key, const std::string& prefix) {
    return key.rfind(prefix, 0) == 0 && key.size() > prefix.size() &&
           std::isdigit(static_cast<unsigned char>(key[prefix.size()]));
  };
  const struct {
    const char* prefix;
    const char* pattern;
    size_t keys;
  } patterns[] = {{"flag", "flagN", 1},
                  {"itemCount", "itemCountID", 1},
                  {"entryValue", "entryValueE", 1},
                  {"sound", "soundN", 1},
                  {"material", "materialK", 20}};
  std::set<std::string> numbered;
  for (const auto& p : patterns) {
    SCOPED_TRACE(p.pattern);
    EXPECT_EQ(words.count(p.pattern), 1u);
    size_t keys = 0;
    for (const auto& [key, value] : report)
      if (numberedBy(key, p.prefix)) {
        ++keys;
        numbered.insert(key);
      }
    EXPECT_EQ(keys, p.keys);
  }
  for (const char* key :
       {"flag7", "itemCount5", "entryValue9", "sound5", "material0", "material19"})
    EXPECT_EQ(numbered.count(key), 1u) << key;
  for (const auto& [key, value] : report) {
    if (numbered.count(key)) continue;
    EXPECT_EQ(words.count(key), 1u) << key << " is reported but not in the usage";
  }
  // Before any battle: the battle's fields as at program start and no battle counted.
  for (const char* key :
       {"battleState", "enemyCount", "round", "firstStrike", "battleCount", "escapeCount",
        "wipeOutCount"}) {
    ASSERT_EQ(report.count(key), 1u) << key;
    EXPECT_EQ(report[key], 0) << key;
  }
}

TEST_F(RunnerTest, ScriptRunningOutEndsTheRunAsAClosedWindow) {
  std::map<std::string, long> report = Run("", 3, "0");
  EXPECT_EQ(exitCode_, 0);
  EXPECT_EQ(report["frames"], 3);
  EXPECT_EQ(report["presented"], 5 + 3);
}

TEST_F(RunnerTest, AudioOfTheRunIsWrittenAsAWavFile) {
  // The title plays its song from its first frame; O switches to the driving-test song.
  ASSERT_TRUE(WriteDemo());
  std::map<std::string, long> report =
      Run("10\no\n", 60, "0", " --audio '" + (dir_ / "run.wav").string() + "'");
  EXPECT_EQ(exitCode_, 0);
  const std::string bytes = ReadText(dir_ / "run.wav");
  const std::vector<uint8_t> wav(bytes.begin(), bytes.end());
  ASSERT_GT(wav.size(), 44u);
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(wav[at] | (wav[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(u16(22), 2u) << "stereo";
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u16(34), 16u);
  const size_t frames = (wav.size() - 44) / 4;
  EXPECT_EQ(static_cast<long>(frames), report["audio_frames"]);
  // 60 frames of 35 ms: the audio follows the game's clock.
  EXPECT_NEAR(static_cast<double>(frames), 60 * 35 * 44.1, 44.1 * 40);

  // Music on the title; the same run without O sounds the same up to O's frame and differs
  // after it, so the sound follows the game frame by frame.
  auto peak = [&](size_t from, size_t to) {
    int m = 0;
    for (size_t f = from; f < to && f < frames; ++f) {
      const int v = static_cast<int16_t>(u16(44 + 4 * f));
      m = std::max(m, std::abs(v));
    }
    return m;
  };
  EXPECT_GT(peak(static_cast<size_t>(6 * 35 * 44.1), static_cast<size_t>(10 * 35 * 44.1)), 1000);
  Run("10\n", 60, "0", " --audio '" + (dir_ / "title.wav").string() + "'");
  const std::string withO = ReadText(dir_ / "run.wav"), without = ReadText(dir_ / "title.wav");
  ASSERT_EQ(withO.size(), without.size());
  const size_t oFrame = 44 + 4 * static_cast<size_t>(10 * 35 * 44.1);
  EXPECT_EQ(withO.compare(44, oFrame - 44, without, 44, oFrame - 44), 0);
  EXPECT_NE(withO.substr(oFrame + 4 * 44100), without.substr(oFrame + 4 * 44100));
}

TEST_F(RunnerTest, OneScriptLineIsOneFrameWhateverThePacing) {
  // Busy-wait pacing pumps many times a frame, and the runner advances nothing per pump: the
  // same script must still see O (the driving test and its song 12) and then Escape, frame
  // for frame as with sleeping pacing, and make the same pictures and sound.
  ASSERT_TRUE(WriteDemo());
  const struct {
    const char* name;
    const char* settings;
  } cases[] = {
      {"sleeping", "PECONFIG\n1 1 1 1 1 0 0 0 0 0 0 0 0\n"},
      {"busy-wait", "PECONFIG\n1 1 1 1 1 0 0 0 0 0 1 0 0\n"},
  };
  std::vector<std::string> audio, lastFrame;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "data" / "system" / "peconfig.inf") << c.settings;
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    std::map<std::string, long> report =
        Run("10\no\n10\nesc\n", 200, "25", " --audio '" + (dir_ / "run.wav").string() + "'");
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(report["scene"], 5) << "O started the driving test";
    EXPECT_EQ(report["frames"], 22) << "ten frames, O, ten frames, Escape";
    EXPECT_EQ(report["presented"], 5 + 21);
    EXPECT_EQ(report["quit"], 1) << "ended by Escape, not by the script running out";
    // 22 frames of 35 ms on the virtual clock.
    EXPECT_NEAR(static_cast<double>(report["audio_frames"]), 22 * 35 * 44.1, 1);
    audio.push_back(ReadText(dir_ / "run.wav"));
    lastFrame.push_back(ReadText(dir_ / "out" / "frame-00025.png"));
    ASSERT_GT(audio.back().size(), 44u);
    ASSERT_FALSE(lastFrame.back().empty());

    // The song after O: the peak of the left channel over a range of frames.
    auto peak = [&](size_t from, size_t to) {
      const std::string& wav = audio.back();
      int m = 0;
      for (size_t at = 44 + 4 * from; at + 1 < wav.size() && at < 44 + 4 * to; at += 4) {
        const auto lo = static_cast<uint8_t>(wav[at]), hi = static_cast<uint8_t>(wav[at + 1]);
        m = std::max(m, std::abs(static_cast<int>(static_cast<int16_t>(lo | (hi << 8)))));
      }
      return m;
    };
    EXPECT_GT(peak(static_cast<size_t>(12 * 35 * 44.1), audio.back().size() / 4), 1000);
  }
  EXPECT_TRUE(audio[0] == audio[1]) << "the same sound in both pacings";
  EXPECT_TRUE(lastFrame[0] == lastFrame[1]) << "the same last frame in both pacings";
}

TEST_F(RunnerTest, ThePlayerWalksTheDemoHouseByTheScript) {
  ASSERT_TRUE(WriteDemo());
  // The entry event's two messages answered with circle, then two cells right and two down
  // from the house's start, two cells a key.
  std::map<std::string, long> report =
      Run("40\nx\n5\nx\n10\n16 right\n16 down\n", 110, "62,100", " --warp 33,115,132");
  EXPECT_EQ(exitCode_, 0);
  EXPECT_EQ(report["scene"], 0);
  EXPECT_EQ(report["map"], 33);
  EXPECT_EQ(report["playerX"], 117);
  EXPECT_EQ(report["playerY"], 134);
  EXPECT_EQ(report["playerDir"], 0);
  EXPECT_EQ(report["steps"], 4);
  EXPECT_EQ(report["battles"], 0) << "the house has no enemies";
  const std::string before = ReadText(dir_ / "out" / "frame-00062.png");
  const std::string after = ReadText(dir_ / "out" / "frame-00100.png");
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_NE(before, after) << "the view followed the player";
}

TEST_F(RunnerTest, TheDemoStartsOnTheTitleLogo) {
  ASSERT_TRUE(WriteDemo());
  std::map<std::string, long> report = Run("", 120, "110");
  EXPECT_EQ(report["scene"], 3);
  EXPECT_EQ(report["titleState"], 0);
  Pixmap frame;
  ASSERT_TRUE(ReadPng(dir_ / "out" / SaveName(110), frame));
  // The frame is shown at double size. At frame 110 the logo sits at (-26, -46) at alpha 91:
  // the gold line under its name crosses (150, 86); the bottom of the screen is the dark fill.
  const auto at = [&](int x, int y) { return frame.At(2 * x, 2 * y); };
  const uint32_t line = at(150, 86), empty = at(5, 230);
  EXPECT_GE((line >> 16) & 0xFF, 60u);
  EXPECT_GT((line >> 16) & 0xFF, line & 0xFF) << "gold, not the blue glow";
  EXPECT_EQ(empty & 0xFFFFFF, 0x080808u);
}

TEST_F(RunnerTest, NewGameFromTheTitleReachesTheDemoHouseThroughNameEntry) {
  ASSERT_TRUE(WriteDemo());
  // ○ to the menu, up to NEW_GAME, ○ to the prologue, ○ + R to start; then for each of the
  // four members □ (to the end command) and ○.
  std::string script = "20\nx\n5\nup\n5\nx\n5\nx w\n40\n";
  for (int member = 0; member < 4; ++member) script += "a\n5\nx\n5\n";
  script += "40\n";
  std::map<std::string, long> report = Run(script, 250, "0");
  EXPECT_EQ(exitCode_, 0);
  EXPECT_EQ(report["scene"], 0);
  EXPECT_EQ(report["map"], 33);
  EXPECT_EQ(report["playerX"], 115);
  EXPECT_EQ(report["playerY"], 132);
}

TEST_F(RunnerTest, ContinueLoadsTheDemoSlotUnderTheCursor) {
  ASSERT_TRUE(WriteDemo());
  // ○ to the menu (on CONTINUE), ○ to the load screen, ○ on the first slot.
  std::map<std::string, long> report = Run("20\nx\n5\nx\n20\nx\n60\n", 140, "0");
  EXPECT_EQ(exitCode_, 0);
  EXPECT_EQ(report["scene"], 0);
  EXPECT_EQ(report["map"], 33) << "the first demo slot's JUMP point 32";
  EXPECT_EQ(report["playerX"], 115);
  EXPECT_EQ(report["playerY"], 132);
  EXPECT_EQ(report["party"], 2) << "the slot's party, not a new game's";
}

// Title: ○ to the menu (on CONTINUE), ○ to the load screen, down twice to the third slot (the
// demo's stocked save) and ○; then ○ on each of the house's two entry messages.
const char kLoadStockedSlot[] = "20\nx\n5\nx\n20\ndown\n5\ndown\n5\nx\n60\nx\n5\nx\n10\n";

TEST_F(RunnerTest, TheStockedSlotsPartyPocketsAndMaterialsAreReported) {
  ASSERT_TRUE(WriteDemo());
  std::map<std::string, long> report = Run(kLoadStockedSlot, 140, "0",
                                           " --items 0,1,2,40,41,121,133,145,340,779"
                                           " --entries 0,2,6,10,12,13,63");
  EXPECT_EQ(exitCode_, 0);
  ASSERT_EQ(report["scene"], 0);
  EXPECT_EQ(report["map"], 33);
  EXPECT_EQ(report["party"], 3);
  EXPECT_EQ(report["cash"], 4321);
  // The stocked save's tables: HP as stored (the fourth member is absent), thirteen inventory
  // entries in use, materials 0, 1, 2 and 5.
  const struct {
    const char* key;
    long value;
  } keys[] = {
      {"member0Hp", 60},    {"member1Hp", 175},    {"member2Hp", 300},   {"member3Hp", 198},
      {"itemCount0", 64 - 13},  // the empty entries
      {"itemCount1", 3},    {"itemCount2", 2},     {"itemCount40", 1},   {"itemCount41", 1},
      {"itemCount121", 1},  // the equipped bat is not in the inventory
      {"itemCount133", 1},  {"itemCount145", 1},
      {"itemCount340", 0},  // an ESP, in the stock
      {"itemCount779", 0},  {"entryValue0", 1},    {"entryValue2", 10},  {"entryValue6", 60},
      {"entryValue10", 1},  {"entryValue12", 20},  {"entryValue13", 0},  {"entryValue63", 0},
      {"material0", 3},     {"material1", 1},      {"material2", 2},     {"material3", 0},
      {"material4", 0},     {"material5", 5},      {"material19", 0},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    ASSERT_EQ(report.count(k.key), 1u);
    EXPECT_EQ(report[k.key], k.value);
  }
}

// From the stocked slot's start at (115, 132), facing down: the walks to the shopkeeper across
// the booth's counter and to the three keepers across the workshop row's counter; ○ to talk
// and ○ on each line of the greeting opens the screen.
TEST_F(RunnerTest, TheStockedSlotWalksToEachShopAndOpensItsScreen) {
  ASSERT_TRUE(WriteDemo());
  const struct {
    const char* what;
    const char* walk;  // eight frames a cell
    int greetingLines;
    long x, y, dir, event, state, layout;
  } walks[] = {
      {"shopkeeper: up 4, left 6, turn up", "32 up\n48 left\n2 up\n", 1, 109, 128, 1, 5, 31, 7},
      {"concoction: up 2, right 5", "16 up\n40 right\n", 2, 120, 130, 2, 6, 41, 8},
      {"repair: down 1, right 5", "8 down\n40 right\n", 1, 120, 133, 2, 7, 60, 10},
      {"information: down 4, right 5", "32 down\n40 right\n", 1, 120, 136, 2, 8, 71, 12},
  };
  for (const auto& w : walks) {
    SCOPED_TRACE(w.what);
    // The load screen remembers its cursor between runs.
    fs::remove(dir_ / "data" / "system" / "filecursor.sav");
    std::string script = std::string(kLoadStockedSlot) + w.walk + "4\nx\n";
    for (int line = 0; line < w.greetingLines; ++line) script += "10\nx\n";
    script += "4\n";
    std::map<std::string, long> report = Run(script, 260, "0");
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(report["map"], 33);
    EXPECT_EQ(report["playerX"], w.x);
    EXPECT_EQ(report["playerY"], w.y);
    EXPECT_EQ(report["playerDir"], w.dir);
    EXPECT_EQ(report["steps"], std::abs(w.x - 115) + std::abs(w.y - 132));
    EXPECT_EQ(report["scene"], 1) << "the screen is open";
    EXPECT_EQ(report["eventNumber"], w.event) << "the keeper's own event";
    EXPECT_EQ(report["eventRunning"], 1) << "it goes on once the screen closes";
    EXPECT_EQ(report["menuState"], w.state);
    EXPECT_EQ(report["menuLayout"], w.layout);
  }
}

}  // namespace

namespace {

TEST_F(RunnerTest, MessagesListsEveryOpenedTextWithItsFirstFrame) {
  ASSERT_TRUE(WriteDemo());
  struct Case {
    const char* name;
    const char* script;
    bool answered;
  };
  // The demo house's entry event opens with a message; unanswered it waits there.
  const Case cases[] = {{"unanswered", "", false}, {"answered with ○", "40\nx\n20\nx\n20\nx\n20\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path messages = dir_ / "messages.txt";
    std::map<std::string, long> report =
        Run(c.script, 160, "0", " --warp 33,115,132 --messages '" + messages.string() + "'");
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(report.count("eventRunning"), 1u);
    EXPECT_EQ(report["eventNumber"], 0) << "the map's entry event";
    std::ifstream in(messages);
    std::vector<long> frames;
    std::string line;
    while (std::getline(in, line)) {
      SCOPED_TRACE(line);
      std::istringstream fields(line);
      long frame = -1;
      std::string text;
      ASSERT_TRUE(fields >> frame);
      std::getline(fields >> std::ws, text);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(text.find("\xE3\x80\x93"), std::string::npos) << "every code has a character";
      // A window slides in over three frames before it can be answered.
      if (!frames.empty()) {
        EXPECT_GE(frame, frames.back() + 4);
      }
      EXPECT_LE(frame, report["presented"]);
      frames.push_back(frame);
    }
    if (c.answered) {
      EXPECT_GE(frames.size(), 2u);
    } else {
      EXPECT_EQ(frames.size(), 1u);
      EXPECT_EQ(report["eventRunning"], 1) << "still waiting in the window";
    }
  }
}

TEST_F(RunnerTest, BattleMessagesListEachNewTextOfTheBattleWindowOnce) {
  ASSERT_TRUE(WriteDemo());
  // The meadow route's walk meets a random battle; its first command list waits from 567 on.
  const std::string script = ReadText(PELTO_MEADOW_BATTLE_ROUTE);
  const struct {
    const char* what;
    int frames;
    bool battle;
  } cases[] = {{"on the field", 440, false}, {"into the battle", 567, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path battle = dir_ / "battle.txt", messages = dir_ / "messages.txt";
    std::map<std::string, long> report =
        Run(script, c.frames, "0",
            " --warp 34,128,119 --battle-messages '" + battle.string() + "' --messages '" +
                messages.string() + "'");
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(report["battles"], c.battle ? 1 : 0);
    const std::vector<std::pair<long, std::string>> lines = ReadMessages(battle);
    if (!c.battle) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_FALSE(lines.empty());
    // The appearance message first, each text once while it stands, none of them in the
    // message box's list.
    const std::string appeared = "が＿あらわれた！";
    EXPECT_EQ(lines.front().second.find(appeared), lines.front().second.size() - appeared.size());
    for (size_t i = 1; i < lines.size(); ++i) {
      EXPECT_NE(lines[i].second, lines[i - 1].second);
      EXPECT_GT(lines[i].first, lines[i - 1].first);
    }
    EXPECT_LE(lines.back().first, report["presented"]);
    for (const auto& [frame, text] : ReadMessages(messages))
      EXPECT_EQ(text.find(appeared), std::string::npos) << text;
  }
  // A file that cannot be written is refused before the game starts.
  Run("", 1, "0", " --battle-messages '" + (dir_ / "no-folder" / "battle.txt").string() + "'");
  ASSERT_TRUE(WIFEXITED(exitCode_));
  EXPECT_EQ(WEXITSTATUS(exitCode_), 2);
}

}  // namespace
