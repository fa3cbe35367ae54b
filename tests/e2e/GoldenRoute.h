// A route played once from its key script under tests/e2e/: the runner's report, the messages
// it showed and its golden frames. The script's header holds the command that replays exactly
// what the test plays, with DATA and OUT for the folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GoldenFrames.h"
#include "RunnerHarness.h"

struct GoldenRoute {
  const char* script;  // beside the goldens' folder
  int frames;
  // The frames the script saves, by the number the runner gives them (the script frame plus 4,
  // for the start-up screens).
  std::vector<GoldenFrame> goldens;
  std::string options = {};  // the runner's further options, each after a blank
  bool battleMessages = false;  // --battle-messages into the output folder, read into Played
};

inline RunnerArgs GoldenRouteArgs(const GoldenRoute& r, const std::string& data,
                                  const std::string& out, const std::string& script) {
  return RunnerArgs{
      .data = data,
      .frames = r.frames,
      .script = script,
      .saves = SaveList(r.goldens),
      .out = out,
      .report = out + "/report.txt",
      .messages = out + "/messages.txt",
      .extra = r.options + (r.battleMessages ? " --battle-messages " + out + "/battle.txt" : "")};
}

// The route's key script, beside the goldens' folder.
inline std::filesystem::path RouteScript(const GoldenRoute& r) {
  return std::filesystem::path(PELTO_DEMO_ROUTE).parent_path() / r.script;
}

// What the runner left in `out`: its report and the texts the message box showed, and the
// battle's window when it was asked to write them.
inline Played ReadPlayed(const std::filesystem::path& out) {
  Played played;
  played.report = ReadReport(out / "report.txt");
  for (const auto& [frame, text] : ReadMessages(out / "messages.txt"))
    played.messages.push_back(text);
  for (const auto& [frame, text] : ReadMessages(out / "battle.txt"))
    played.battle.push_back(text);
  return played;
}

// Plays the route on the data folder into the output folder, checks that its script starts
// with the command the test plays and that the runner succeeds, and compares its frames with
// the goldens of `set`.
inline Played PlayGoldenRoute(const GoldenRoute& r, const std::filesystem::path& data,
                              const std::filesystem::path& out, const std::string& set) {
  const std::string replay =
      "#   pelto_headless " + RunnerArguments(GoldenRouteArgs(r, "DATA", "OUT", r.script));
  EXPECT_NE(ReadText(RouteScript(r)).find(replay + "\n"), std::string::npos)
      << r.script << " does not start with the command the test plays:\n" << replay;

  const RunnerArgs args = GoldenRouteArgs(r, Quoted(data), Quoted(out), Quoted(RouteScript(r)));
  EXPECT_EQ(RunRunner(args), 0) << RunnerCommand(args);
  const Played played = ReadPlayed(out);
  CheckGoldens(out, set, r.goldens, r.script);
  return played;
}

// Plays only the first `frames` frames of the route, saving none: its report and messages at
// that point of the route.
inline Played PlayRouteCut(const GoldenRoute& r, int frames, const std::filesystem::path& data,
                           const std::filesystem::path& out) {
  RunnerArgs args = GoldenRouteArgs(r, Quoted(data), Quoted(out), Quoted(RouteScript(r)));
  args.frames = frames;
  args.saves = args.out = "";
  EXPECT_EQ(RunRunner(args), 0) << RunnerCommand(args);
  return ReadPlayed(out);
}
