/*
 * Tests ReadGameSettings, which fills 256 int slots from a text stream. It skips the first token
 * as a header, then reads numbers until the first token that is not a number. Values are clamped
 * to the int range, and every slot not read is set to 0. Read wraps a string in an in-memory
 * stream and returns all 256 slots, so each case can check the whole array.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/GameSettings.h"

namespace {

std::vector<int32_t> Read(const std::string& text) {
  std::string buffer = text;
  // When fmemopen fails, f is null and ReadGameSettings gets null, which the last test shows
  // zeroes every slot; the close below is skipped in that case.
  FILE* f = fmemopen(buffer.data(), buffer.size(), "r");
  int32_t slots[256];
  // The 77s would survive in any slot the reader forgot to write, and would then fail the expected
  // 0, so this proves the tail is cleared.
  std::fill(std::begin(slots), std::end(slots), 77);
  ReadGameSettings(f, slots);
  if (f) std::fclose(f);
  return std::vector<int32_t>(slots, slots + 256);
}

TEST(GameSettings, ReadsNumbersAfterTheHeaderWord) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int32_t> expected;  // the first slots; every later one is 0
  } cases[] = {
      {"header and two numbers", "PECONFIG 1 1", {1, 1}},
      {"no header: the first number is lost to it", "1 1 0 0 1", {1, 0, 0, 1}},
      {"early end", "H\n5\n\n6", {5, 6}},
      {"stops at a token that is not a number", "H 1 2 x 4", {1, 2}},
      {"a number runs into letters", "H 12abc 5", {12}},
      {"signs", "H -3 +4 - 5", {-3, 4}},
      {"clamped beyond an int", "H 99999999999 -99999999999 2147483647 -2147483648",
       {INT_MAX, INT_MIN, INT_MAX, INT_MIN}},
      {"only a header", "H", {}},
      {"empty file", "", {}},
  };
  // The "no header" case shows the rule: "1 1 0 0 1" loses its first 1 as the header word, so the
  // slots begin 1 0 0 1. In "signs", a lone "-" ends the read after -3 and 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> slots = Read(c.text);
    for (size_t i = 0; i < 256; ++i) {
      // Slots past the case's expected list must be 0, not the 77 fill.
      int32_t want = i < c.expected.size() ? c.expected[i] : 0;
      ASSERT_EQ(slots[i], want) << "slot " << i;
    }
  }
}

TEST(GameSettings, KeepsOnly256Numbers) {
  std::string text = "H";
  for (int i = 1; i <= 300; ++i) text += " " + std::to_string(i);
  std::vector<int32_t> slots = Read(text);
  // Of 300 numbers only 1..256 are kept, one per slot, with nothing written past the array.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(slots[i], i + 1);
}

TEST(GameSettings, MissingFileLeavesEverySlotZero) {
  int32_t slots[256];
  std::fill(std::begin(slots), std::end(slots), 5);
  // Even with no stream, every slot is overwritten, so none of the 5s remain.
  ReadGameSettings(nullptr, slots);
  for (int32_t v : slots) ASSERT_EQ(v, 0);
}

}  // namespace
