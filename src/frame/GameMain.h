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
// The pacing wait of a frame: the period minus the time since the last frame's end, within
// 0..period, taken on the wrapping 32-bit clock.
int32_t PacingWait(uint32_t lastFrameMillis, uint32_t now, int32_t period);
// Files read by constructors are read again, for a data root chosen after construction.
void ReloadConstructorFiles();
