/*
 * Builds the text of the effect list and the enemy image list: a header, a line "---", then one
 * line per row of numbers, a name and a word. It also turns such text into CP932 bytes. Each
 * builder first checks that every row reads back as given, with numbers in range and name and word
 * single tokens that CP932 holds unchanged. On any failure it returns false, sets the message when
 * asked, and leaves text untouched.
 */
#include "encoders/DefinitionListWriter.h"

#include <sstream>

#include "platform/TextConv.h"

namespace encoders {

namespace {

// Longest name or path, counted in CP932 bytes.
constexpr size_t kNameBytes = 31;
constexpr int32_t kInt16Max = 32767;

// Space, tab, line feed, vertical tab, form feed and carriage return; any of them inside a word
// would split it in two.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool Within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// A word CP932 holds whole, of 1..limit bytes there.
bool IsWord(const std::string& w, size_t limit) {
  if (w.empty()) return false;
  for (char c : w)
    if (IsBlank(c) || c == '\0') return false;
  const std::string cp932 = kit::Utf8ToCp932(w);
  // The round trip rejects text that CP932 cannot hold unchanged; the limit counts converted
  // bytes, so a two-byte character counts twice.
  return kit::Cp932ToUtf8(cp932) == w && cp932.size() <= limit;
}

// Free words the reader skips: any text without the word "---" that ends the header.
bool IsHeader(std::string_view header) {
  std::istringstream words{std::string(header)};
  // Only a whole word "---" ends the header; "a---b" passes.
  for (std::string w; words >> w;)
    if (w == "---") return false;
  return kit::Cp932ToUtf8(kit::Utf8ToCp932(header)) == header;
}

// With a null error, only false is returned.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + " cannot be read back as given";
  return false;
}

std::string Row(std::initializer_list<int32_t> numbers, const std::string& name,
                const std::string& word) {
  std::string out;
  // Row({3, 1, 2}, "a", "b") gives "3 1 2 a b\n".
  for (int32_t n : numbers) out += std::to_string(n) + " ";
  return out + name + " " + word + "\n";
}

}  // namespace

bool EffectListText(const std::vector<EffectListRow>& rows, std::string_view header,
                    std::string& text, std::string* error) {
  if (!IsHeader(header)) return Fail(error, "the effect list's header");
  std::string out = std::string(header) + "\n---\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    const EffectListRow& row = rows[r];
    // The row number in the message is 0-based.
    if (!Within(row.effect, 0, 511) || !Within(row.frames, 1, 16) ||
        !Within(row.rows, 1, kInt16Max) || !Within(row.cellWidth, 0, kInt16Max) ||
        !Within(row.cellHeight, 0, kInt16Max) || !IsWord(row.name, kNameBytes) ||
        !IsWord(row.word, std::string::npos))
      return Fail(error, "effect row " + std::to_string(r));
    out += Row({row.effect, row.frames, row.rows, row.cellWidth, row.cellHeight}, row.name,
               row.word);
  }
  // text is replaced only after every row has passed.
  text = std::move(out);
  return true;
}

bool EnemyImageListText(const std::vector<EnemyImageRow>& rows, std::string_view header,
                        std::string& text, std::string* error) {
  if (!IsHeader(header)) return Fail(error, "the enemy image list's header");
  std::string out = std::string(header) + "\n---\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    const EnemyImageRow& row = rows[r];
    if (!Within(row.image, 0, 249) || !Within(row.cellWidth, 0, kInt16Max) ||
        !Within(row.cellHeight, 0, kInt16Max) || !Within(row.poses, 0, 8) ||
        !IsWord(row.path, kNameBytes) || !IsWord(row.word, std::string::npos))
      return Fail(error, "enemy image row " + std::to_string(r));
    out += Row({row.image, row.cellWidth, row.cellHeight, row.poses}, row.path, row.word);
  }
  text = std::move(out);
  return true;
}

std::vector<uint8_t> EncodeDefinitionList(std::string_view utf8Text) {
  const std::string cp932 = kit::Utf8ToCp932(utf8Text);
  return std::vector<uint8_t>(cp932.begin(), cp932.end());
}

}  // namespace encoders
