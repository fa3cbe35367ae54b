// The 32,768 event flags of the game: flag n is bit n mod 32 of word n / 32.
#pragma once

#include <cstdint>
#include <cstdio>

class EventFlags {
 public:
  static constexpr int32_t kFlags = 32768;
  static constexpr int kWords = kFlags / 32;
  // Words 0-899 (flags 0-28799) are what a keeping clear empties; the seen flags and the
  // rest above them survive it.
  static constexpr int kKeptFromWord = 900;
  // The older save image holds flags 0-5119 only.
  static constexpr int kOlderSaveWords = 160;
  // Fixed flag numbers.
  static constexpr int32_t kLastMapFlag = 299;
  static constexpr int32_t kClearedOnce = 14;
  static constexpr int32_t kSeenItems = 28800;  // + item id
  static constexpr int32_t kCatalogUpdated = 28890;

  EventFlags();
  virtual ~EventFlags();

  // value non-zero sets flag n, zero clears it. Flags outside 0..32767 do nothing.
  void Set(int32_t n, int32_t value);
  // 1 when flag n is set, else 0; 0 outside 0..32767.
  int32_t Test(int32_t n) const;
  // keep = 0 clears every flag; keep non-zero clears flags 0-28799 only.
  void Clear(int32_t keep);
  // Reads 1,024 little-endian words when current is 1, else 160, from the open save image.
  // A short file leaves the words it does not reach as they were.
  void ReadFromSave(FILE* file, int32_t current);

  uint32_t words[kWords] = {};
  uint32_t masks[32] = {};
};
