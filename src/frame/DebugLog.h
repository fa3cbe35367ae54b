// Holds the debug switch. It is set off at entry and nothing turns it on, so the program has
// no developer keys, read-outs or debug log file.
#pragma once

#include <cstdint>

class DebugLog {
 public:
  virtual ~DebugLog();
  void Init(uint8_t mode) { DebugMode = mode; }

  uint8_t DebugMode = 0;
};
