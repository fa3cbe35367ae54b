// Names screenshot files after the time they were taken.
#pragma once

#include <cstddef>

class ScreenshotNamer {
 public:
  virtual ~ScreenshotNamer();
  // dir + "BRIGHTOWL" + the seconds since 1970 in base 36 + (the milliseconds + 1024) in
  // hexadecimal + ".bmp", into out (size bytes, always terminated).
  void MakeFileName(const char* dir, char* out, size_t size = 256) const;
};
