// Waiting while the window is inactive: the game stands still where it is, handling events,
// until the window is active again or is closed. The clock and the sound go on meanwhile.
#include <string>

#include "KitState.h"

namespace kit {

namespace {

// Every event ends a wait at once; the timeout only bounds a wait whose wake-up was lost.
constexpr uint32_t kInactiveWaitMs = 100;

std::string FramesSoFar() { return std::to_string(State().framesPresented) + " frames"; }

}  // namespace

void WaitWhileInactive() {
  KitState& s = State();
  if (!s.initialized || s.windowClosed || s.backend->IsActive()) return;
  AppLog("window inactive after " + FramesSoFar() + ": waiting");
  while (!s.backend->IsActive()) {
    if (s.backend->WaitForEvents(kInactiveWaitMs) != 0) {
      s.windowClosed = true;
      AppLog("window closed while inactive");
      return;
    }
  }
  AppLog("window active again after " + FramesSoFar());
}

void HandleEventsThenWait() {
  KitState& s = State();
  if (!s.initialized || s.windowClosed) return;
  if (s.backend->WaitForEvents(0) != 0) {
    s.windowClosed = true;
    return;
  }
  WaitWhileInactive();
}

}  // namespace kit
