/*
 * Checks EventFlags as flags 0-32767 packed into 32-bit words, with flag n at bit n % 32 of word n
 * / 32 (28799 = 899 × 32 + 31). Any nonzero value sets a flag, and numbers outside 0-32767 neither
 * read nor write. Clear with a nonzero keep value empties only flags below 28800, while Clear(0)
 * empties all of them. ReadFromSave takes 1024 little-endian words when its second argument is 1
 * and 160 otherwise. It stops at the end of a short file and leaves the words it did not read
 * unchanged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "gamedata/EventFlags.h"

namespace {

TEST(EventFlags, FlagNIsBitNMod32OfWordNDiv32) {
  struct Case {
    int32_t flag;
    int word;
    uint32_t bits;
  };
  std::vector<Case> cases = {
      {0, 0, 0x1u},       {31, 0, 0x80000000u},       {32, 1, 0x1u}, {28799, 899, 0x80000000u},
      {28800, 900, 0x1u}, {32767, 1023, 0x80000000u},
  };
  // Every bit of a word, each on its own.
  for (int k = 0; k < 32; ++k) cases.push_back({7 * 32 + k, 7, 1u << k});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    auto flags = std::make_unique<EventFlags>();
    flags->Set(c.flag, 1);
    // Every other word must stay 0, which catches a flag landing in a neighbouring word.
    for (int w = 0; w < EventFlags::kWords; ++w)
      ASSERT_EQ(flags->words[w], w == c.word ? c.bits : 0u) << w;
    EXPECT_EQ(flags->Test(c.flag), 1);
    if (c.flag > 0) {
      EXPECT_EQ(flags->Test(c.flag - 1), 0);
    }
    if (c.flag < 32767) {
      EXPECT_EQ(flags->Test(c.flag + 1), 0);
    }
    flags->Set(c.flag, 0);
    EXPECT_EQ(flags->words[c.word], 0u);
    EXPECT_EQ(flags->Test(c.flag), 0);
  }
}

TEST(EventFlags, AnyNonZeroValueSetsAndClearingLeavesTheNeighbours) {
  EventFlags flags;
  // -1 and 7 count as set just like 1. Bits 8, 9 and 10 of word 1 make 0x700, and clearing flag 41
  // (bit 9) leaves 0x500.
  flags.Set(40, -1);
  flags.Set(41, 7);
  flags.Set(42, 1);
  EXPECT_EQ(flags.words[1], 0x700u);
  flags.Set(41, 0);
  EXPECT_EQ(flags.words[1], 0x500u);
  EXPECT_EQ(flags.Test(40), 1);
  EXPECT_EQ(flags.Test(41), 0);
}

TEST(EventFlags, NumbersOutsideTheFlagsDoNothingAndTestZero) {
  EventFlags flags;
  for (uint32_t& w : flags.words) w = 0xFFFFFFFFu;
  // INT_MIN and INT_MAX are included, so a division or shift of an extreme number must not reach
  // any word.
  for (int32_t n : {-1, -32, 32768, 32800, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(flags.Test(n), 0);
    flags.Set(n, 0);
  }
  for (uint32_t w : flags.words) ASSERT_EQ(w, 0xFFFFFFFFu);
  for (uint32_t& w : flags.words) w = 0;
  for (int32_t n : {-1, 32768, INT_MIN, INT_MAX}) flags.Set(n, 1);
  for (uint32_t w : flags.words) ASSERT_EQ(w, 0u);
}

TEST(EventFlags, KeepingClearEmptiesFlagsBelow28800Only) {
  // keep = -1 behaves like the other nonzero values.
  for (int32_t keep : {1, 5, -1}) {
    SCOPED_TRACE(keep);
    EventFlags flags;
    for (int32_t n : {0, 299, 28799, 28800, 28890, 32767}) flags.Set(n, 1);
    flags.Clear(keep);
    EXPECT_EQ(flags.Test(0), 0);
    EXPECT_EQ(flags.Test(299), 0);
    EXPECT_EQ(flags.Test(28799), 0);
    EXPECT_EQ(flags.Test(28800), 1);
    EXPECT_EQ(flags.Test(28890), 1);
    EXPECT_EQ(flags.Test(32767), 1);
    flags.Clear(0);
    for (uint32_t w : flags.words) ASSERT_EQ(w, 0u);
  }
}

class EventFlagsSave : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    if (file_) std::fclose(file_);
  }
  // Word w of the image is 0x01000000 * (w % 200) + w, little-endian; then extra bytes.
  void Write(int words, int extraBytes) {
    for (int w = 0; w < words; ++w) {
      const uint32_t v = Word(w);
      const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16),
                                  static_cast<unsigned char>(v >> 24)};
      std::fwrite(b, 1, 4, file_);
    }
    for (int i = 0; i < extraBytes; ++i) std::fputc(0xAB, file_);
    std::rewind(file_);
  }
  static uint32_t Word(int w) {
    // The high byte w % 200 makes words differ in all four bytes. A byte-swapped or misaligned
    // read therefore shows up: w = 205 gives 0x05000000 + 205 = 0x050000CD.
    return 0x01000000u * static_cast<uint32_t>(w % 200) + static_cast<uint32_t>(w);
  }

  FILE* file_ = nullptr;
};

TEST_F(EventFlagsSave, ReadsAllWordsOfACurrentImageAnd160OfAnOlderOne) {
  const struct Case {
    int32_t current;
    int fileWords;
    int extraBytes;
    int wordsRead;
  } cases[] = {
      {1, 1024, 8, 1024},                     // bytes after the flags are not read
      {0, 1024, 0, 160},  {2, 1024, 0, 160},  // only 1 marks the current format
      {1, 10, 2, 10},  // a short image: the half word at its end is not taken
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << ", " << c.fileWords << " words");
    std::fclose(file_);
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
    Write(c.fileWords, c.extraBytes);
    auto flags = std::make_unique<EventFlags>();
    // 0xDEADBEEF marks words the read must leave untouched.
    for (uint32_t& w : flags->words) w = 0xDEADBEEFu;
    flags->ReadFromSave(file_, c.current);
    for (int w = 0; w < EventFlags::kWords; ++w)
      ASSERT_EQ(flags->words[w], w < c.wordsRead ? Word(w) : 0xDEADBEEFu) << w;
  }
}

}  // namespace
