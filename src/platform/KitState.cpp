/*
 * Keeps the kit's log file, the fatal exit, the draw-call record and the test hooks, all on the
 * single KitState. AppLog stamps each line with GetMillis. Until StartAppLog runs, lines wait in
 * pendingLog; StartAppLog then rewrites AppLog.txt with them, and each later line is appended by
 * opening and closing the file.
 */
#include "KitState.h"

#include <cstdio>
#include <cstdlib>

#include "Kit.h"

namespace kit {

namespace {
constexpr size_t kDrawLogLimit = 100000;
constexpr size_t kPendingLogLimit = 256;
}

void AppLog(const std::string& line) {
  KitState& s = State();
  if (!s.logEnabled) return;
  std::string stamped = std::to_string(GetMillis()) + ": " + line + "\n";
  if (!s.logStarted) {
    // Past 256 waiting lines, new ones are dropped.
    if (s.pendingLog.size() < kPendingLogLimit) s.pendingLog.push_back(std::move(stamped));
    return;
  }
  FILE* f = OpenGameFileToWrite("AppLog.txt", "a");
  // A log that cannot be written (refused and named once) is given up for the run, rather
  // than refused again on every line.
  if (!f) {
    s.logEnabled = false;
    return;
  }
  std::fputs(stamped.c_str(), f);
  std::fclose(f);
}

void StartAppLog() {
  KitState& s = State();
  std::vector<std::string> pending;
  // The waiting lines are taken out first, so they are discarded even when the log is disabled.
  pending.swap(s.pendingLog);
  if (!s.logEnabled) return;
  FILE* f = OpenGameFileToWrite("AppLog.txt", "w");
  // Set before the open is checked, so later lines no longer wait; if the open failed, logEnabled
  // is false and they are dropped.
  s.logStarted = true;
  if (!f) {
    s.logEnabled = false;
    return;
  }
  for (const std::string& line : pending) std::fputs(line.c_str(), f);
  std::fclose(f);
}

void Fatal(const std::string& line) {
  AppLog("fatal: " + line);
  std::fprintf(stderr, "pelto: %s\n", line.c_str());
  std::exit(-1);
}

void RecordDrawCall(const char* op, std::initializer_list<long long> args) {
  KitState& s = State();
  std::string line = op;
  for (long long a : args) line += ' ' + std::to_string(a);
  // Each line carries the blend and modulation in force, e.g. "Op 1 2 | blend 0 255 mod 255 255
  // 255" with the default DrawState.
  const DrawState& d = s.draw;
  line += " | blend " + std::to_string(d.blendMode) + ' ' + std::to_string(d.blendParam) +
          " mod " + std::to_string(d.modR) + ' ' + std::to_string(d.modG) + ' ' +
          std::to_string(d.modB);
  // Bounded at 100000 lines; the oldest goes first.
  if (s.drawLog.size() >= kDrawLogLimit) s.drawLog.pop_front();
  s.drawLog.push_back(std::move(line));
}

void SetDrawLogEnabled(bool on) { drawLogEnabled = on; }
const std::deque<std::string>& DrawLog() { return State().drawLog; }
void ClearDrawLog() { State().drawLog.clear(); }
const std::deque<std::string>& ScreenPrintHistory() { return State().printHistory; }
const std::string& ScreenLogText() { return State().screenLog; }
const uint32_t* ScreenPixels() { return State().screen.data(); }

void ResetKitForTests() {
  KitState& s = State();
  if (s.initialized) KitEnd();
  Backend* backend = s.backend;
  // A fresh KitState has no backend, so the one set before is put back.
  s = KitState();
  s.backend = backend;
  // The flag lives outside KitState and must be cleared on its own.
  drawLogEnabled = false;
}

}  // namespace kit
