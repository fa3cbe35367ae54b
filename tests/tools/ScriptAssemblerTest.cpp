// The script assembler: what it stores decodes with the game's own XOR coding into the lines
// the game's copy rules expect, what the game could not hold is refused with its line, and a
// label the plain-text search would find inside an earlier one is warned of.
#include "encoders/ScriptAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/TextRenderer.h"
#include "frame/XorCopyFile.h"
#include "platform/TextConv.h"

namespace {

// The glyph codes the game makes of a whole UTF-8 line, as the table writers measure names.
std::string GameCodes(const std::string& utf8) {
  // The text goes from UTF-8 to CP932 and then to glyph codes. The buffer gets one more slot than
  // the CP932 bytes, and only the n codes returned are kept.
  const std::string cp932 = kit::Utf8ToCp932(utf8);
  std::vector<GlyphCode> codes(cp932.size() + 1);
  const size_t n = TextRenderer::ConvertToGlyphCodes(cp932.c_str(), codes.data(), codes.size());
  return std::string(codes.begin(), codes.begin() + static_cast<long>(n));
}

std::string Decoded(const encoders::ScriptAssembly& a) {
  std::vector<uint8_t> bytes = a.coded;
  // Running XorBytes over a copy of the stored bytes yields the plain text, as the expected string
  // below confirms.
  XorBytes(bytes.data(), bytes.size());
  return std::string(bytes.begin(), bytes.end());
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The source mixes CRLF and LF endings and includes a comment line, a blank line, spaces inside a
// command and a trailing comment. None of these survive assembly.
TEST(ScriptAssemblerTest, StoresLabelsCommandsAndGlyphCodedMessagesXorCoded) {
  const std::string source =
      "# the house\r\n"
      "*0 entry\r\n"
      "@100, 5, 1   # once only\r\n"
      "\r\n"
      "ようこそ、デモのまちへ!\r\n"
      "@24,5,1\n"
      "+1 talk\n"
      "\\166ほし\\163 ○ です。\n"
      "@-1,+7,007\n"
      "*12\n"
      "+3\n"
      "ガッツ\n" +
      Repeat("あ", 159) + "\n";
  const encoders::ScriptAssembly a = encoders::AssembleScript(source);
  ASSERT_TRUE(a.ok()) << a.errors.front();
  EXPECT_TRUE(a.warnings.empty());
  // "*0 entry" keeps only "*0", and "@100, 5, 1" loses its spaces. The escapes \166 and \163
  // become the single bytes 0xA6 and 0xA3. "@-1,+7,007" keeps its signs and leading zeros. 159 あ
  // is the longest message allowed.
  const std::string expected = "*0\n@100,5,1\n" + GameCodes("ようこそ、デモのまちへ!") +
                               "\n@24,5,1\n+1\n\xA6" + GameCodes("ほし") + "\xA3" +
                               GameCodes(" ○ です。") + "\n@-1,+7,007\n*12\n+3\n" +
                               GameCodes("ガッツ") + "\n" + GameCodes(Repeat("あ", 159)) + "\n";
  EXPECT_EQ(Decoded(a), expected);
  EXPECT_EQ(a.plain, expected);
  // The stored bytes differ from the plain text, which shows the XOR coding was applied.
  EXPECT_NE(std::string(a.coded.begin(), a.coded.end()), expected) << "stored coded";
  // ガ gives two codes and ッ and ツ one each, making 4.
  EXPECT_EQ(GameCodes("ガッツ").size(), 4u) << "a voiced kana takes its mark and its kana";
}

TEST(ScriptAssemblerTest, RefusesWhatTheGameCannotHoldNamingTheLine) {
  // "@24," is 4 bytes, and 191 zeros bring it to 195. The fitting case below uses 190 zeros, which
  // makes 194 bytes.
  const std::string tooLong = "@24," + std::string(191, '0');  // 195 bytes
  const struct {
    const char* what;
    std::string line;  // the third line of a script made of "*1", "+1" and it
    const char* says;
  } cases[] = {
      {"code 0", "あ\\000い", "glyph code 0"},
      {"code 10", "\\010", "glyph code 10"},
      {"code 13", "あ\\013", "glyph code 13"},
      {"code of *", "\\042", "glyph code 42"},
      {"code of +", "い\\043", "glyph code 43"},
      {"leading @ code", "著です", "glyph code 64"},
      {"leading @ code by escape", "\\064", "glyph code 64"},
      {"160 codes", Repeat("あ", 160), "160 glyph codes"},
      {"voiced kana past 159", Repeat("が", 80), "160 glyph codes"},
      {"character without glyph", "漢字", "\"漢\" has no glyph"},
      {"kana the font leaves out", "ゎ", "\"ゎ\" has no glyph"},
      {"half-width kana", "ｱ", "\"ｱ\" has no glyph"},
      {"short escape", "\\12", "three digits"},
      {"escape past 255", "\\256", "three digits"},
      {"command over the slot", tooLong, "195 bytes"},
      {"command with 16 arguments", "@1" + Repeat(",0", 16), "at most 15 arguments"},
      {"command with a word", "@24,one", "numbers separated"},
      {"command with an empty argument", "@24,,1", "numbers separated"},
      {"argument past int32", "@24,2147483648", "numbers separated"},
      {"section 4", "+4", "+1, +2 and +3"},
      {"section twice", "+1", "+1 is already placed at line 2"},
      {"event twice", "*1", "*1 is already placed at line 1"},
      {"label without number", "*one", "followed by a number"},
      {"label with leading zero", "*01", "leading zeros"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const encoders::ScriptAssembly a = encoders::AssembleScript("*1\n+1\n" + c.line + "\n");
    ASSERT_EQ(a.errors.size(), 1u);
    EXPECT_EQ(a.errors[0].rfind("line 3: ", 0), 0u) << a.errors[0];
    EXPECT_NE(a.errors[0].find(c.says), std::string::npos) << a.errors[0];
    EXPECT_TRUE(a.coded.empty());
  }
  // What lies at the limits is kept.
  const encoders::ScriptAssembly fits =
      encoders::AssembleScript("*1\n@24," + std::string(190, '0') + "\n" + Repeat("が", 79) + "\n");
  EXPECT_TRUE(fits.ok()) << fits.errors.front();
}

TEST(ScriptAssemblerTest, RefusesLinesOutsideEventsAndPartsPastTheSlots) {
  const struct {
    const char* what;
    std::string source;
    const char* says;
  } cases[] = {
      {"message before any event", "# notes\nこんにちは\n*1\n", "line 2: a line outside"},
      {"section before any event", "+1\n*1\n", "line 1: a section outside"},
      {"256 lines in a section", "*1\nはい\n+1\n" + Repeat("@48,1\n", 256) + "*2\n",
       "line 3: the part holds 256 lines"},
      {"256 lines at the end", "*1\n" + Repeat("@48,1\n", 256), "line 1: the part holds 256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const encoders::ScriptAssembly a = encoders::AssembleScript(c.source);
    ASSERT_EQ(a.errors.size(), 1u);
    // Each source must give exactly one error, with the expected text somewhere in it.
    EXPECT_NE(a.errors[0].find(c.says), std::string::npos) << a.errors[0];
  }
  // 255 lines after *1 fit, and +1 then opens a new part.
  EXPECT_TRUE(encoders::AssembleScript("*1\n" + Repeat("@48,1\n", 255) + "+1\nはい\n").ok());
}

TEST(ScriptAssemblerTest, WarnsWhenAnEarlierLabelHidesALaterOne) {
  const encoders::ScriptAssembly hidden = encoders::AssembleScript("*12\nいち\n*3\n*1\nに\n");
  ASSERT_TRUE(hidden.ok());
  ASSERT_EQ(hidden.warnings.size(), 1u);
  EXPECT_EQ(hidden.warnings[0], "line 4: the search for *1 finds *12 at line 1 first");
  // The search the warning speaks of: plain text, the first occurrence.
  EXPECT_EQ(hidden.plain.find("*1"), 0u);

  // With *1 first, each label's first occurrence is its own line. That is why the first "*12"
  // follows a newline and no warning arises.
  const encoders::ScriptAssembly fine = encoders::AssembleScript("*1\nいち\n*12\nに\n*2\n");
  ASSERT_TRUE(fine.ok());
  EXPECT_TRUE(fine.warnings.empty());
  EXPECT_EQ(fine.plain.find("*12"), fine.plain.find("\n*12") + 1);
}

}  // namespace
