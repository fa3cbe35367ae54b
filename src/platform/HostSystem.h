// What the real host tells about itself, shared by the backends that run on it.
#pragma once

#include <cstdint>

namespace kit {

void HostCalendarTime(int64_t& seconds, int& millis);
int64_t HostFreeMemoryBytes();
// The monotonic clock in microseconds.
uint64_t HostMicros();
// Sleeps on the monotonic clock, resuming after signals, for us microseconds.
void HostSleepMicros(uint64_t us);

}  // namespace kit
