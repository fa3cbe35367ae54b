// The interpreter over seeded random scripts: random labels and sections, command lines with
// random opcodes and arguments far outside every range, random message bytes, long and broken
// lines. Every start and every frame must come back, keep the interpreter's indexes inside its
// slots and keep every slot terminated; the sanitizer builds check the memory on the way.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "EventScriptFixture.h"
#include "field/ScriptText.h"

namespace {

class ScriptMaker {
 public:
  explicit ScriptMaker(uint32_t seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  int64_t Argument() {
    switch (Pick(0, 9)) {
      case 0: return INT32_MAX;
      case 1: return INT32_MIN;
      case 2: return 99999999999LL;
      case 3: return -Pick(1, 70000);
      case 4: return Pick(0, 70000);
      case 5: return Pick(-1, 3);
      default: return Pick(0, 40);
    }
  }

  std::string CommandLine() {
    std::string line = "@" + std::to_string(Pick(0, 1000));
    const int args = Pick(0, 17);
    for (int i = 0; i < args; ++i) {
      line += ",";
      if (Pick(0, 30) == 0) continue;  // a gap
      line += std::to_string(Argument());
    }
    return line;
  }

  // Any bytes a message may hold, now and then one it may not.
  std::string MessageLine() {
    std::string line;
    const int n = Pick(1, Pick(0, 8) == 0 ? 260 : 40);
    for (int i = 0; i < n; ++i) {
      char c = static_cast<char>(Pick(1, 255));
      if (Pick(0, 60) != 0 && (c == '\n' || c == '\r' || c == '*' || c == '+')) c = 'a';
      line += c;
    }
    if (line[0] == '@') line[0] = 'b';
    return line;
  }

  std::string Label(char mark) {
    std::string label(1, mark);
    const int64_t number = mark == '+' ? Pick(0, 4) : (Pick(0, 5) == 0 ? Argument() : Pick(0, 12));
    if (mark == '*') events_.push_back(static_cast<int32_t>(number));
    label += std::to_string(number);
    if (Pick(0, 4) == 0) label += " note";
    return label;
  }

  std::string Text() {
    std::string text;
    const int events = Pick(1, 6);
    for (int e = 0; e < events; ++e) {
      text += Label('*') + "\n";
      const int parts = Pick(0, 3);
      for (int part = 0; part <= parts; ++part) {
        if (part > 0) text += Label('+') + "\n";
        const int lines = Pick(0, Pick(0, 10) == 0 ? 300 : 12);
        for (int i = 0; i < lines; ++i) {
          const int what = Pick(0, 20);
          if (what == 0) text += "";                      // an empty line
          else if (what < 12) text += CommandLine();
          else text += MessageLine();
          text += Pick(0, 6) == 0 ? "\r\n" : "\n";
        }
      }
    }
    if (Pick(0, 3) == 0 && !text.empty()) text.pop_back();  // no final line feed
    return text;
  }

  // Mostly an event of the text, now and then any number.
  int32_t EventNumber() {
    if (events_.empty() || Pick(0, 4) == 0) return static_cast<int32_t>(Argument());
    return events_[Pick(0, static_cast<int>(events_.size()) - 1)];
  }
  // Mostly the main part, else a section, now and then a kind that has none.
  int32_t Kind() {
    const int k = Pick(0, 9);
    return k < 5 ? -1 : k < 9 ? Pick(1, 3) : Pick(0, 1) * 4;
  }

 private:
  std::mt19937 rng_;
  std::vector<int32_t> events_;
};

class EventScriptSoakTest : public EventScriptFixture {};

void ExpectSound() {
  const EventScript& s = eventScript;
  ASSERT_GE(s.lastSlot, 0);
  ASSERT_LE(s.lastSlot, EventScript::kLineSlots - 1);
  ASSERT_GE(s.programCounter, 0);
  ASSERT_LE(s.programCounter, EventScript::kLineSlots + 1);
  for (int j = 0; j < EventScript::kLineSlots; ++j)
    ASSERT_NE(std::memchr(s.lineSlots[j], 0, EventScript::kLineBytes), nullptr) << "slot " << j;
  ASSERT_NE(std::memchr(s.lastMessage, 0, sizeof(s.lastMessage)), nullptr);
}

TEST_F(EventScriptSoakTest, RandomScriptsNeverCrashHangOrLeaveTheSlots) {
  constexpr int kSeeds = 60, kStartsPerScript = 4, kFramesPerStart = 120;
  // A call runs at most 255 lines, each at most a notice box answered within a few frames.
  constexpr int kFramesPerCallCap = 255 * 40;
  int started = 0, calls = 0;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Fresh();
    ScriptMaker maker(seed);
    const std::string text = maker.Text();
    for (int start = 0; start < kStartsPerScript; ++start) {
      LoadScript(text);
      const int32_t n = maker.EventNumber();
      const int32_t kind = maker.Kind();
      const int32_t actor = maker.Pick(0, 3) == 0 ? static_cast<int32_t>(maker.Argument()) : maker.Pick(0, 12);
      const int32_t result = eventScript.StartEvent(n, kind, actor);
      ASSERT_TRUE(result == 0 || result == -1);
      if (result == 0) ++started;
      ExpectSound();
      for (int frame = 0; frame < kFramesPerStart && eventScript.running; ++frame) {
        AnswerEveryNotice(kFramesPerCallCap);
        QuitRequested = 0;
        // Scenes a command opened are left at once: the interpreter is what is tested.
        SceneId = kSceneField;
        const int before = presented_;
        eventScript.Run();
        ++calls;
        ASSERT_LE(presented_ - before, kFramesPerCallCap);
        ExpectSound();
      }
    }
  }
  // The scripts must reach the interpreter: events start, lines run, notices show.
  EXPECT_GT(started, kSeeds);
  EXPECT_GT(calls, kSeeds * 4);
  EXPECT_GT(presented_, kSeeds);
}

}  // namespace
