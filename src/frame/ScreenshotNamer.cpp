/*
 * Turns the calendar clock into a screenshot file name, placed after an optional directory prefix.
 */
#include "frame/ScreenshotNamer.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Kit.h"

ScreenshotNamer::~ScreenshotNamer() = default;

namespace {

std::string InBase36(uint32_t v) {
  const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  // A do-while, so a value of zero still yields the single digit "0".
  do {
    s.insert(s.begin(), digits[v % 36]);
    v /= 36;
  } while (v != 0);
  return s;
}

}  // namespace

void ScreenshotNamer::MakeFileName(const char* dir, char* out, size_t size) const {
  if (!out || size == 0) return;
  int64_t seconds = 0;
  int millis = 0;
  GetCalendarTime(&seconds, &millis);
  // Milliseconds 0-999 become 400-7e7, always three hex digits.
  std::snprintf(out, size, "%sBRIGHTOWL%s%x.bmp", dir ? dir : "",
                InBase36(static_cast<uint32_t>(seconds)).c_str(), static_cast<unsigned>(millis + 1024));
}
