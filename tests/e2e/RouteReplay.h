// A route played once through by the headless runner, as the route tests that check one run's
// report, messages and golden frames do: the route's options, the command its file names at
// its top, and what the run left.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GoldenFrames.h"
#include "RunnerHarness.h"

struct Route {
  const char* script;  // under tests/e2e/
  int frames;
  // The frames the run saves, by the number the runner gives them (the script frame plus 4,
  // for the start-up screens), each taken a few frames into a screen that holds still.
  std::vector<GoldenFrame> goldens;
  const char* items;    // --items
  const char* entries;  // --entries
  const char* flags = "";
  bool battleMessages = false;  // --battle-messages, read into Played::battle
};

// The runner's arguments for a route, with the data folder, the output folder and the script
// as given.
inline RunnerArgs RouteArgs(const Route& r, const std::string& data, const std::string& out,
                            const std::string& script) {
  RunnerArgs a{.data = data,
               .frames = r.frames,
               .script = script,
               .saves = SaveList(r.goldens),
               .out = out,
               .report = out + "/report.txt",
               .messages = out + "/messages.txt"};
  if (*r.flags) a.extra += std::string(" --flags ") + r.flags;
  if (*r.items) a.extra += std::string(" --items ") + r.items;
  if (*r.entries) a.extra += std::string(" --entries ") + r.entries;
  if (r.battleMessages) a.extra += " --battle-messages " + out + "/battle.txt";
  return a;
}

// Plays the route once on `data`, writing into `out`, and checks its saved frames against the
// goldens of `set`; the report and messages (and the battle's, when the route asks for them).
inline Played PlayOnce(const Route& r, const std::filesystem::path& data,
                       const std::filesystem::path& out, const std::string& set) {
  const std::filesystem::path script =
      std::filesystem::path(PELTO_DEMO_ROUTE).parent_path() / r.script;
  // The command at the top of the script replays exactly what the test plays.
  const std::string replay =
      "#   pelto_headless " + RunnerArguments(RouteArgs(r, "DATA", "OUT", r.script));
  EXPECT_NE(ReadText(script).find(replay + "\n"), std::string::npos)
      << r.script << " does not start with the command the test plays:\n" << replay;

  const RunnerArgs args = RouteArgs(r, Quoted(data), Quoted(out), Quoted(script));
  EXPECT_EQ(RunRunner(args), 0) << RunnerCommand(args);

  Played played;
  played.report = ReadReport(out / "report.txt");
  for (const auto& [frame, text] : ReadMessages(out / "messages.txt"))
    played.messages.push_back(text);
  if (r.battleMessages)
    for (const auto& [frame, text] : ReadMessages(out / "battle.txt"))
      played.battle.push_back(text);
  CheckGoldens(out, set, r.goldens, r.script);
  return played;
}
