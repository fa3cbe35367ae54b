/*
 * Linux clock, sleep, calendar time and free memory for the backends, on clock_gettime,
 * clock_nanosleep and sysinfo; none of it keeps state.
 */
#include "HostSystem.h"

#include <sys/sysinfo.h>

#include <cerrno>
#include <ctime>

namespace kit {

void HostCalendarTime(int64_t& seconds, int& millis) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  seconds = ts.tv_sec;
  millis = static_cast<int>(ts.tv_nsec / 1000000);
}

int64_t HostFreeMemoryBytes() {
  struct sysinfo info{};
  if (sysinfo(&info) != 0) return 0;
  // freeram counts units of mem_unit bytes, so the product is in bytes; a failed sysinfo gives 0.
  return static_cast<int64_t>(info.freeram) * info.mem_unit;
}

uint64_t HostMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

void HostSleepMicros(uint64_t us) {
  timespec left{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
  // On EINTR clock_nanosleep writes the time still left into left, so the loop sleeps only the
  // remainder.
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
  }
}

}  // namespace kit
