// What the end-to-end tests share to run the game as a separate process: a folder of the
// test's own with the demo data written into it, the headless runner's command line, and
// reading back what the runner wrote (its report, its messages, its saved frames).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../TempDataFolder.h"
#include "platform/ImageCodec.h"

// A path as one word for the shell.
inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// A whole file as bytes; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the demo data set into `data` (made when missing) with its generator.
inline bool WriteDemoData(const std::filesystem::path& data) {
  std::filesystem::create_directories(data);
  const std::string cmd = Quoted(PELTO_DEMO_DATA) + " " + Quoted(data) + " >/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// The runner's arguments after its own name, each word as the shell is to read it: Quoted
// paths for a run, plain names where a route file's header shows the command. An option left
// empty is not given.
struct RunnerArgs {
  std::string data = {};
  int frames = 0;
  std::string script = {};
  std::string saves = {};  // presented frames, split by commas
  std::string out = {};
  std::string report = {};
  std::string messages = {};
  std::string extra = {};  // further options, each after a blank
};

inline std::string RunnerArguments(const RunnerArgs& a) {
  std::ostringstream s;
  s << a.data << " --frames " << a.frames << " --script " << a.script;
  if (!a.saves.empty()) s << " --save " << a.saves;
  if (!a.out.empty()) s << " --out " << a.out;
  if (!a.report.empty()) s << " --report " << a.report;
  if (!a.messages.empty()) s << " --messages " << a.messages;
  return s.str() + a.extra;
}

// The runner writes its report to standard output only when it has no --report file; its
// errors still show.
inline std::string RunnerCommand(const RunnerArgs& a) {
  return Quoted(PELTO_HEADLESS_RUNNER) + " " + RunnerArguments(a) + " >/dev/null";
}

// The exit status of one run, as std::system gives it.
inline int RunRunner(const RunnerArgs& a) { return std::system(RunnerCommand(a).c_str()); }

// Frame numbers as --save takes them.
inline std::string FrameList(const std::vector<int>& frames) {
  std::string list;
  for (int f : frames) list += (list.empty() ? "" : ",") + std::to_string(f);
  return list;
}

// The runner's --report file: a key and a number a line.
inline std::map<std::string, long> ReadReport(const std::filesystem::path& path) {
  std::map<std::string, long> report;
  std::ifstream in(path);
  std::string key;
  long value;
  while (in >> key >> value) report[key] = value;
  return report;
}

// A test with a folder of its own, removed after it: data/ for the runner to play from (the
// demo data written into it when asked) and out/ for what the runner writes.
class RunnerFolderTest : public ::testing::Test {
 protected:
  enum class Data { kEmpty, kDemo };
  RunnerFolderTest(const std::string& prefix, Data data)
      : folder_(prefix), dir_(folder_.Root()), data_(data) {}

  void SetUp() override {
    std::filesystem::create_directories(dir_ / "data");
    std::filesystem::create_directories(dir_ / "out");
    if (data_ == Data::kDemo) {
      ASSERT_TRUE(WriteDemoData(dir_ / "data")) << "the demo data generator failed on " << dir_;
    }
  }

  // Plays the first `frames` frames of `script` on data/, saving the presented frames listed
  // (none when empty) into out/; the report, of a run that must exit 0.
  std::map<std::string, long> PlayRoute(const std::filesystem::path& script, int frames,
                                        const std::string& saves) {
    const std::filesystem::path out = dir_ / "out";
    RunnerArgs args{.data = Quoted(dir_ / "data"), .frames = frames, .script = Quoted(script)};
    if (!saves.empty()) {
      args.saves = saves;
      args.out = Quoted(out);
    }
    args.report = Quoted(out / "report.txt");
    EXPECT_EQ(RunRunner(args), 0) << RunnerCommand(args);
    return ReadReport(out / "report.txt");
  }

  TempDataFolder folder_;
  const std::filesystem::path dir_;

 private:
  Data data_;
};

// The runner's --messages file: each text the message box showed (UTF-8), after the presented
// frame it opened on.
inline std::vector<std::pair<long, std::string>> ReadMessages(const std::filesystem::path& path) {
  std::vector<std::pair<long, std::string>> messages;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    messages.emplace_back(std::atol(line.substr(0, blank).c_str()), line.substr(blank + 1));
  }
  return messages;
}

// What one play of a route left: the runner's report and the texts the message box and the
// battle's message window showed.
struct Played {
  std::map<std::string, long> report;
  std::vector<std::string> messages;  // UTF-8, without the frame number
  std::vector<std::string> battle;    // each new text of the battle's window, likewise
  // A key the report lacks fails the test rather than reading as 0.
  long At(const std::string& key) const {
    const auto found = report.find(key);
    if (found != report.end()) return found->second;
    ADD_FAILURE() << "the report has no " << key;
    return std::numeric_limits<long>::min();
  }
  int Shown(const std::string& text) const {
    return static_cast<int>(std::count(messages.begin(), messages.end(), text));
  }
};

// The file the runner's --save writes for a presented frame (at double size).
inline std::string SaveName(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", frame);
  return name;
}

inline bool ReadPng(const std::filesystem::path& path, Pixmap& out) {
  const std::string bytes = ReadText(path);
  return !bytes.empty() &&
         kit::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}
