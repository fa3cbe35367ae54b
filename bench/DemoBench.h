// What a frame benchmark on the demo's data shares: a temporary folder the demo's files are
// written into, the kit started on the headless backend with that folder as its data root and
// the font and window frame loaded; and all of it undone, the game data emptied, at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>

#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

class DemoBenchSetup {
 public:
  // Writes part of the data into the folder; false, with the error, when it cannot.
  using Writer = std::function<bool(const std::filesystem::path& dir, std::string& error)>;

  DemoBenchSetup(const std::string& prefix, std::initializer_list<Writer> writers) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    std::string templ = (temp / (prefix + "-XXXXXX")).string();
    if (ec || mkdtemp(templ.data()) == nullptr) {
      error_ = "cannot make " + templ;
      return;
    }
    dir_ = templ;
    for (const Writer& write : writers)
      if (!write(dir_, error_)) return;

    kit::ResetKitForTests();
    kit::SetBackend(&backend_);
    SetDataRoot(dir_.c_str());
    SetLogEnabled(0);
    KitInit();
    SetDrawTarget(kDrawTargetBack);
    textRenderer.LoadFont(0);
    windowFrame.Load();
    started_ = true;
  }
  // A benchmark's own globals are emptied by its setup's destructor, which runs first.
  ~DemoBenchSetup() {
    gameData = *std::make_unique<GameData>();
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
    SetDataRoot(".");
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  DemoBenchSetup(const DemoBenchSetup&) = delete;
  DemoBenchSetup& operator=(const DemoBenchSetup&) = delete;

  // False, and the benchmark skipped with the reason, unless the setup got to the end.
  bool Ready(benchmark::State& state) const {
    if (!ready_) state.SkipWithError(("the demo data: " + error_).c_str());
    return ready_;
  }

 protected:
  // Whether the data was written and the kit started, for the benchmark's own setup to go on.
  bool Started() const { return started_; }
  // The benchmark's own setup failed.
  void Fail(const std::string& error) { error_ = error; }
  // The benchmark's own setup got to the end.
  void MarkReady() { ready_ = true; }

 private:
  kit::HeadlessBackend backend_;
  std::string dir_, error_;
  bool started_ = false, ready_ = false;
};
