// The program's spine: entry, start-up, the frame loop, the end of every frame and shutdown.
#pragma once

#include <cstdint>

// The whole program on the chosen kit backend. 0 after a normal end, 1 when the kit could
// not start. enterFirstScene, when given, replaces the title as the first scene (tools).
int GameMain(void (*enterFirstScene)() = nullptr);
// 0 when ready, -1 when the kit could not start.
int32_t StartUp();
// Runs the frame loop until the program is to end.
void RunMainLoop();
// The end of every frame of every loop: 1 when the program is to end.
int32_t EndFrame();
int32_t ShutDown();
// The pacing of one frame that ends at `now` while the next frame is `due`: the wait, and
// when the frame after it is due. Frames are due one period apart, so a late wake-up does not
// push the frames after it; a frame that ends after its due time is followed at once and the
// schedule starts again from now, so nothing is caught up and no frame is skipped. A due
// time more than a period ahead (the clock stepped back) waits one period at most.
struct PacingStep {
  uint64_t waitMicros;
  uint64_t nextDue;
};
PacingStep PlanPacing(uint64_t due, uint64_t now, uint64_t period);
// Files read by constructors are read again, for a data root chosen after construction.
void ReloadConstructorFiles();
