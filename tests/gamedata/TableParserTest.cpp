/*
 * Unit tests of TableParser, which reads tokens from a byte buffer it does not own. They cover
 * signed numbers that saturate to int32, blank-separated words cut to a buffer, the search for a
 * whole "---" token, CopyCut into a fixed field, and ReadRows. ReadRows reads rows as a Layout
 * describes and passes each one to a callback. The Layouts here are filled in order as: header
 * needed, kind of leading number, words per row, numbers per row, table rows, row limit (0 where
 * none is set), and stopAtHighRow.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "gamedata/TableParser.h"

namespace {

// The parser reads the caller's string in place, so it must outlive the parser.
TableParser Parser(const std::string& text) {
  // The parser keeps only this pointer and length, so `text` must stay alive and unchanged while
  // the parser is used.
  return TableParser(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(TableParser, NumbersAreSignedDecimalsSaturatedToInt32) {
  const struct {
    const char* token;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-5", true, -5},
      {"+7", true, 7},
      {"007", true, 7},
      {"2147483647", true, INT32_MAX},
      {"2147483648", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"-2147483649", true, INT32_MIN},
      {"99999999999999999999999999", true, INT32_MAX},
      {"-", false, 0},
      {"+", false, 0},
      {"12a", false, 0},
      {"a12", false, 0},
      {"1-2", false, 0},
      {"---", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    // Blanks, a tab and CR LF surround each token, and a trailing 9 shows that the parser moved
    // past the token whatever the result.
    const std::string text = std::string(" \t") + c.token + "\r\n 9";
    TableParser p = Parser(text);
    // The sentinel value is checked only for tokens that parse.
    int32_t v = -12345;
    EXPECT_EQ(p.NextNumber(v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
    // A token that is not a number is consumed all the same.
    ASSERT_TRUE(p.NextNumber(v));
    EXPECT_EQ(v, 9);
    EXPECT_FALSE(p.NextNumber(v));
  }
}

TEST(TableParser, WordsAreRunsOfNonBlankBytesCutToTheirBuffer) {
  const std::string longWord(300, 'x');
  // Tab, vertical tab, form feed and newline all separate words. Bytes from 0x80 up belong to a
  // word.
  const std::string text = "a\tbc\v\fd\xe3\x81\x82 \n" + longWord + " end";
  TableParser p = Parser(text);
  char word[8];
  const char* expected[] = {"a", "bc", "d\xe3\x81\x82"};
  for (const char* e : expected) {
    ASSERT_TRUE(p.NextWord(word, sizeof(word)));
    EXPECT_STREQ(word, e);
  }
  ASSERT_TRUE(p.NextWord(word, sizeof(word)));
  // An 8-byte buffer holds 7 bytes and the terminator. The other 293 x's are consumed, so the next
  // word is "end".
  EXPECT_EQ(std::string(word), std::string(7, 'x')) << "cut to the buffer, the rest skipped";
  ASSERT_TRUE(p.NextWord(word, sizeof(word)));
  EXPECT_STREQ(word, "end");
  EXPECT_FALSE(p.NextWord(word, sizeof(word)));
}

TEST(TableParser, HeaderIsFoundOnlyAsAWholeToken) {
  const struct {
    const char* text;
    bool found;
    const char* next;
  } cases[] = {
      {"id name ---\n1", true, "1"},
      {"--- 2", true, "2"},
      {"---- -- x---", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    TableParser p = Parser(text);
    EXPECT_EQ(p.SkipToHeader(), c.found);
    char word[16] = "";
    if (c.found) {
      ASSERT_TRUE(p.NextWord(word, sizeof(word)));
      EXPECT_STREQ(word, c.next);
    }
  }
}

struct Stored {
  int32_t index;
  int words, numbers;
  std::vector<std::string> wordText;
  std::vector<int32_t> values;
};

std::vector<Stored> ReadAll(const std::string& text, const TableParser::Layout& layout,
                            int* count = nullptr) {
  std::vector<Stored> rows;
  TableParser p = Parser(text);
  // Each row the callback sees is copied into a Stored value, so the tests can check rows after
  // ReadRows returns. The return value goes to `count`.
  const int n = p.ReadRows(layout, [&](const TableParser::Row& row) {
    Stored s{row.index, row.wordsRead, row.numbersRead, {}, {}};
    for (int i = 0; i < row.wordsRead; ++i) s.wordText.emplace_back(row.words[i]);
    for (int i = 0; i < row.numbersRead; ++i) s.values.push_back(row.numbers[i]);
    rows.push_back(s);
  });
  if (count) *count = n;
  return rows;
}

TEST(TableParser, RowsArePlacedByFileOrderOrByTheirNumber) {
  // kIgnored drops each row's leading number, so rows take indices 0, 1, 2 in file order.
  TableParser::Layout ignored{false, TableParser::Lead::kIgnored, 1, 1, 10, 0, false};
  auto rows = ReadAll("5 a 1\n9 b 2\n11 c 3\n", ignored);
  ASSERT_EQ(rows.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].index, i);

  TableParser::Layout numbered{false, TableParser::Lead::kRowNumber, 1, 1, 10, 0, false};
  // With kRowNumber and 10 table rows, rows 10 and -1 are skipped while reading continues.
  rows = ReadAll("5 a 1\n9 b 2\n10 c 3\n-1 d 4\n2 e 5\n", numbered);
  ASSERT_EQ(rows.size(), 3u) << "rows 10 and -1 lie outside the table and are skipped";
  EXPECT_EQ(rows[0].index, 5);
  EXPECT_EQ(rows[1].index, 9);
  EXPECT_EQ(rows[2].index, 2);
  EXPECT_EQ(rows[2].wordText[0], "e");

  // With stopAtHighRow, a row at or past the table size ends reading, while a negative row is
  // still only skipped.
  numbered.stopAtHighRow = true;
  rows = ReadAll("5 a 1\n-1 d 4\n10 c 3\n2 e 5\n", numbered);
  ASSERT_EQ(rows.size(), 1u) << "a negative row is skipped, row 10 ends the table";
  EXPECT_EQ(rows[0].index, 5);
}

TEST(TableParser, ReadingStopsAfterTheRowLimitCountingSkippedRows) {
  TableParser::Layout layout{false, TableParser::Lead::kRowNumber, 0, 1, 4, 3, false};
  int count = 0;
  // Row 9 lies outside the 4 rows and is skipped, but it counts toward the limit of 3. The third
  // row, numbered 1, is therefore the last one read.
  auto rows = ReadAll("0 1\n9 2\n1 3\n2 4\n", layout, &count);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(rows[1].index, 1);
}

TEST(TableParser, ARowCutShortKeepsTheFieldsReadAndEndsTheTable) {
  TableParser::Layout layout{true, TableParser::Lead::kIgnored, 2, 4, 10, 0, false};
  // The second row's x is not a number. The row keeps its two words and the one number 5, and
  // reading ends there.
  auto rows = ReadAll("--- 0 n d 1 2 3 4 1 m e 5 x 7 8 9 3 3 3", layout);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].numbers, 4);
  EXPECT_EQ(rows[1].words, 2);
  EXPECT_EQ(rows[1].numbers, 1);
  EXPECT_EQ(rows[1].values, std::vector<int32_t>{5});

  // A row cut off inside its words is still handed on, with one word and no numbers.
  rows = ReadAll("--- 0 n", layout);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].words, 1);
  EXPECT_EQ(rows[0].numbers, 0);

  // Without a leading number a row needs its first field.
  TableParser::Layout plain{false, TableParser::Lead::kNone, 0, 4, 10, 0, false};
  rows = ReadAll("1 2 3 4\n5 6\n", plain);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].values, (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(ReadAll(" \n", plain).empty());
  // With kNone, a row whose first field is not a number is not a row at all, and reading ends
  // before any row is stored.
  EXPECT_TRUE(ReadAll("x 1 2 3", plain).empty());
}

TEST(TableParser, WithoutTheHeaderTheTableIsEmpty) {
  TableParser::Layout layout{true, TableParser::Lead::kRowNumber, 0, 1, 10, 0, false};
  EXPECT_TRUE(ReadAll("1 5\n2 6\n", layout).empty());
  // The header may sit anywhere. Tokens before it are skipped, so both rows after it are read.
  EXPECT_EQ(ReadAll("x --- 1 5\n2 6\n", layout).size(), 2u);
}

TEST(TableParser, CopyCutNeverSplitsADoubleByteCharacter) {
  const struct {
    std::string word;
    size_t field;
    std::string expected;
  } cases[] = {
      {"town.map", 48, "town.map"},
      {std::string(50, 'a'), 48, std::string(47, 'a')},
      {std::string(46, 'a') + "\x83\x41", 48, std::string(46, 'a')},  // would end half-way
      {std::string(45, 'a') + "\x83\x41", 48, std::string(45, 'a') + "\x83\x41"},
      {"ab\x83", 48, "ab"},                  // a lead byte with nothing after it
      {"\xe0\x40\xa0x", 4, "\xe0\x40\xa0"},  // half-width kana are single bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Four guard bytes past the field show any write beyond it.
    std::vector<char> field(c.field + 4, '#');
    TableParser::CopyCut(c.word.c_str(), field.data(), c.field);
    EXPECT_EQ(std::string(field.data()), c.expected);
    for (size_t i = c.expected.size(); i < c.field; ++i) ASSERT_EQ(field[i], 0) << i;
    for (size_t i = c.field; i < field.size(); ++i)
      ASSERT_EQ(field[i], '#') << "written past the field";
  }
}

}  // namespace
