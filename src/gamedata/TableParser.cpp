/*
 * Splits table text into tokens with one position that every call advances. NextToken skips blanks
 * and returns the next run of other bytes, and NextWord and NextNumber build on it. ReadRows
 * drives them by a Layout, fills a Row buffer and passes each row that lands in the table to a
 * callback. Because the position is shared, calls must follow the order of the text, and a token
 * that fails as a number is still consumed.
 */
#include "gamedata/TableParser.h"

#include <cstring>
#include <limits>

namespace {

// Blank is a space or a byte from 9 to 13: tab, newline, vertical tab, form feed and carriage
// return.
bool IsBlank(uint8_t b) { return b == ' ' || (b >= '\t' && b <= '\r'); }

}  // namespace

// A null text is taken as empty, so every read returns false.
TableParser::TableParser(const uint8_t* text, size_t size) : text_(text), size_(text ? size : 0) {}

bool TableParser::NextToken(const uint8_t*& begin, size_t& length) {
  while (pos_ < size_ && IsBlank(text_[pos_])) ++pos_;
  if (pos_ >= size_) return false;
  const size_t start = pos_;
  while (pos_ < size_ && !IsBlank(text_[pos_])) ++pos_;
  begin = text_ + start;
  length = pos_ - start;
  return true;
}

bool TableParser::NextWord(char* out, size_t outSize) {
  const uint8_t* begin = nullptr;
  size_t length = 0;
  if (!NextToken(begin, length)) return false;
  if (out && outSize > 0) {
    // A 300-byte token read into a 256-byte buffer keeps 255 bytes and the end mark; the rest of
    // the token is already consumed.
    const size_t n = length < outSize - 1 ? length : outSize - 1;
    std::memcpy(out, begin, n);
    out[n] = '\0';
  }
  return true;
}

bool TableParser::NextNumber(int32_t& value) {
  const uint8_t* p = nullptr;
  size_t length = 0;
  if (!NextToken(p, length)) return false;
  size_t i = 0;
  bool negative = false;
  if (p[0] == '+' || p[0] == '-') {
    negative = p[0] == '-';
    ++i;
  }
  // A lone sign is not a number.
  if (i == length) return false;
  // Kept as a magnitude that stops growing past the int32 range, so any run of digits is safe.
  constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < length; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    magnitude = magnitude * 10 + (p[i] - '0');
    // Capping at 2,147,483,648 keeps the multiply within int64 and lets -2147483648 come out
    // exact. 99999999999 saturates to 2,147,483,647, and -99999999999 to -2,147,483,648.
    if (magnitude > kCap) magnitude = kCap;
  }
  int64_t v = negative ? -magnitude : magnitude;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  value = static_cast<int32_t>(v);
  return true;
}

bool TableParser::SkipToHeader() {
  char word[kWordBytes];
  while (NextWord(word, sizeof(word)))
    if (std::strcmp(word, "---") == 0) return true;
  return false;
}

int TableParser::ReadRows(const Layout& layout, const std::function<void(const Row&)>& store) {
  if (layout.rows <= 0) return 0;
  if (layout.header && !SkipToHeader()) return 0;
  // Counts outside the row buffer are cut to 0 to 2 words and 0 to 64 numbers.
  const int words = layout.words < 0 ? 0 : (layout.words > kMaxWords ? kMaxWords : layout.words);
  const int numbers =
      layout.numbers < 0 ? 0 : (layout.numbers > kMaxNumbers ? kMaxNumbers : layout.numbers);
  // One row buffer for the whole table; each row is cleared before it is read.
  Row row;
  int stored = 0;
  for (int count = 0; layout.maxRowsRead <= 0 || count < layout.maxRowsRead; ++count) {
    row.wordsRead = 0;
    row.numbersRead = 0;
    std::memset(row.words, 0, sizeof(row.words));
    std::memset(row.numbers, 0, sizeof(row.numbers));
    int32_t lead = count;
    // With a leading number, the end of the text or a lead that is not a number ends the table.
    // When no lead is read, lead keeps the row counter.
    if (layout.lead != Layout::Lead::kNone && !NextNumber(lead)) break;
    row.index = layout.lead == Layout::Lead::kRowNumber ? lead : count;

    bool ended = false;
    // Once a field fails, no later field of the row is tried, and the row ends the table after it
    // is handled.
    while (!ended && row.wordsRead < words) {
      if (NextWord(row.words[row.wordsRead], kWordBytes))
        ++row.wordsRead;
      else
        ended = true;
    }
    while (!ended && row.numbersRead < numbers) {
      if (NextNumber(row.numbers[row.numbersRead]))
        ++row.numbersRead;
      else
        ended = true;
    }
    // Without a leading number a row is started only by its first field.
    if (layout.lead == Layout::Lead::kNone && row.wordsRead == 0 && row.numbersRead == 0) break;

    // With stopAtHighRow, as in the 800-row enemy table, row 800 ends reading. Without it, the row
    // is skipped and reading goes on.
    if (row.index >= layout.rows && layout.stopAtHighRow) break;
    if (row.index >= 0 && row.index < layout.rows) {
      store(row);
      ++stored;
    }
    // A row cut short is still stored before reading stops.
    if (ended) break;
  }
  return stored;
}

bool TableParser::IsLeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

void TableParser::CopyCut(const char* word, char* field, size_t fieldSize) {
  if (!field || fieldSize == 0) return;
  std::memset(field, 0, fieldSize);
  if (!word) return;
  size_t n = 0;
  while (n < fieldSize - 1 && word[n] != '\0') {
    if (IsLeadByte(static_cast<uint8_t>(word[n]))) {
      // A lead byte without its trail, or a pair that would reach the end-mark byte, is dropped
      // whole. With fieldSize 4 and three double-byte characters, n stops at 2.
      if (word[n + 1] == '\0' || n + 2 > fieldSize - 1) break;
      n += 2;
    } else {
      ++n;
    }
  }
  // The field was zeroed first, so copying n bytes leaves its end mark in place.
  std::memcpy(field, word, n);
}
