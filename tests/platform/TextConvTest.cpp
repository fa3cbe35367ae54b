/*
 * Tests the conversions between CP932, UTF-8 and UTF-32: known texts must convert every way and
 * back, bad CP932 must become U+FFFD, and bad or unmappable UTF-8 must become '?'. The tables rely
 * on plain literals being compiled as CP932, which the first test confirms before the others use
 * them.
 */
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plain literals in this file are CP932; u8 literals stay UTF-8.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// If the compiler encoded plain literals as UTF-8, every plain string in the tables below would
// hold the wrong bytes; this test fails first so that cause is plain.
TEST(TextConvCharsetTest, LiteralsAreCp932) {
  ASSERT_EQ(std::string("～"), "\x81\x60");
  ASSERT_EQ(std::string("Ⅲ"), "\x87\x56");
  ASSERT_EQ(Utf8(u8"～"), "\xEF\xBD\x9E");
}

// One text in all three encodings; each case must convert from CP932 to both others and from UTF-8
// back to CP932.
struct RoundTrip {
  const char* name;
  std::string cp932;
  std::string utf8;
  std::u32string utf32;
};

TEST(TextConvTest, ConvertsBothWays) {
  const RoundTrip cases[] = {
      {"sentence", "ファイルが＿ありませぬ。", Utf8(u8"ファイルが＿ありませぬ。"), U"ファイルが＿ありませぬ。"},
      // Both are missing from plain Shift_JIS.
      {"full-width tilde", "～", Utf8(u8"～"), U"～"},
      {"roman numeral", "Ⅲ", Utf8(u8"Ⅲ"), U"Ⅲ"},
      {"trail byte 0x5C", "ソ表", Utf8(u8"ソ表"), U"ソ表"},
      {"ASCII incl. backslash and tilde", "Save\\a~1.dat", "Save\\a~1.dat", U"Save\\a~1.dat"},
      {"half-width kana", "ｱｲｳ", Utf8(u8"ｱｲｳ"), U"ｱｲｳ"},
      {"empty", "", "", U""},
      {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::Cp932ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(kit::Cp932ToUtf32(c.cp932), c.utf32);
    // Converting back must give exactly the original bytes, so characters such as the full-width
    // tilde and the roman numeral must map to the same CP932 code they came from.
    EXPECT_EQ(kit::Utf8ToCp932(c.utf8), c.cp932);
  }
}

// Only the forward direction is checked; each bad byte or unmapped pair yields one U+FFFD and
// decoding goes on normally after it.
TEST(TextConvTest, BadCp932BecomesReplacementCharacter) {
  struct Case {
    const char* name;
    std::string cp932;
    const char8_t* utf8;
    std::u32string utf32;
  } const cases[] = {
      {"undefined single byte", "a\x80z", u8"a\uFFFDz", U"a\uFFFDz"},
      {"0xFF", "\xFF", u8"\uFFFD", U"\uFFFD"},
      {"lone lead byte at the end", "ab\x82", u8"ab\uFFFD", U"ab\uFFFD"},
      {"lead byte before a space", "\x81 x", u8"\uFFFD x", U"\uFFFD x"},
      // An unmapped pair is one character, but an ASCII second byte survives.
      {"unmapped pair", "\x85\x80z", u8"\uFFFDz", U"\uFFFDz"},
      {"unmapped pair, ASCII second byte", "\x85\x40", u8"\uFFFD@", U"\uFFFD@"},
      {"lead byte before a backslash", "\xEB\\x", u8"\uFFFD\\x", U"\uFFFD\\x"},
      {"bad byte between characters", "あ\xFFい", u8"あ\uFFFDい", U"あ\uFFFDい"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::Cp932ToUtf8(c.cp932), Utf8(c.utf8));
    EXPECT_EQ(kit::Cp932ToUtf32(c.cp932), c.utf32);
  }
}

// A truncated sequence gives one '?', as in "a\xE3\x81" to "a?", while an overlong form or an
// encoded surrogate gives one '?' per byte.
TEST(TextConvTest, BadUtf8BecomesQuestionMark) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string expected;
  } const cases[] = {
      {"invalid byte", "a\xFF" "b", "a?b"},
      {"truncated at the end", "a\xE3\x81", "a?"},
      {"truncated in the middle", "\xE3\x81z", "?z"},
      {"stray continuation bytes", "\x80\x80", "??"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"encoded surrogate", "\xED\xA0\x80", "???"},
      {"not in CP932", Utf8(u8"a😀b€"), "a?b?"},
      {"kept around a bad byte", Utf8(u8"あ") + "\xFE" + Utf8(u8"Ⅲ"), "あ?Ⅲ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kit::Utf8ToCp932(c.utf8), c.expected);
  }
}

// Long enough that the output buffer has to grow several times, with bad bytes mixed in.
TEST(TextConvTest, ConvertsLongText) {
  std::string cp932;
  std::string utf8;
  std::u32string utf32;
  // 20000 repeats of three characters make 60000 characters, one of them replaced in each repeat.
  for (int i = 0; i < 20000; ++i) {
    cp932 += "ｱ表\x80";
    utf8 += Utf8(u8"ｱ表\uFFFD");
    utf32 += U"ｱ表\uFFFD";
  }
  // A lone lead byte last checks the end of input after the buffer has grown.
  cp932 += "\x82";
  utf8 += Utf8(u8"\uFFFD");
  utf32 += U"\uFFFD";
  EXPECT_EQ(kit::Cp932ToUtf8(cp932), utf8);
  EXPECT_EQ(kit::Cp932ToUtf32(cp932), utf32);
}

}  // namespace
