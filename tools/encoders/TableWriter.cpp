/*
 * Builds the readable text of each database table from typed rows, and turns text into stored
 * bytes. Each *TableText function checks every row, builds the text locally and moves it into text
 * only when all rows passed. On failure text is unchanged and Fail names the row. Names are
 * checked by converting them to CP932 and then to glyph codes. EncodeCodedTable converts text to
 * CP932 and applies Symbolizer, while EncodePlainTable only converts.
 */
#include "encoders/TableWriter.h"

#include <set>

#include "frame/Symbolizer.h"
#include "frame/TextRenderer.h"
#include "platform/TextConv.h"

namespace encoders {

namespace {

constexpr int32_t kItemRows = 780, kMapRows = 512, kEnemyRows = 800, kPartyRows = 512,
                  kRecipeRows = 512, kPartyIds = 24;
constexpr size_t kNameCodes = 15, kDescriptionCodes = 47, kFileBytes = 47;

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsWord(const std::string& w) {
  if (w.empty()) return false;
  for (char c : w)
    if (IsBlank(c) || c == '\0') return false;
  return true;
}

// A word CP932 holds whole that the game converts to 1..limit glyph codes.
bool IsName(const std::string& w, size_t limit) {
  if (!IsWord(w)) return false;
  const std::string cp932 = kit::Utf8ToCp932(w);
  if (kit::Cp932ToUtf8(cp932) != w) return false;
  std::vector<GlyphCode> codes(cp932.size() + 1);
  const size_t n = TextRenderer::ConvertToGlyphCodes(cp932.c_str(), codes.data(), codes.size());
  return n > 0 && n <= limit;
}

// Always returns false, so callers can return it directly.
bool Fail(std::string* error, const std::string& what, size_t row) {
  if (error) *error = what + " row " + std::to_string(row) + " cannot be read back as given";
  return false;
}

void AppendInts(std::string& out, const int32_t* ints, int count) {
  for (int i = 0; i < count; ++i) out += " " + std::to_string(ints[i]);
}

}  // namespace

bool ItemTableText(const std::vector<ItemTableRow>& rows, std::string& text, std::string* error) {
  // Ids must rise strictly, since next becomes row.id + 1, which also refuses duplicates. Gaps are
  // filled: rows with ids 0 and 3 also write "1 - -" and "2 - -", each with 64 zeros.
  std::string out = "id name description int0-63\n---\n";
  int32_t next = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const ItemTableRow& row = rows[r];
    if (row.id < next || row.id >= kItemRows || !IsName(row.name, kNameCodes) ||
        !IsName(row.description, kDescriptionCodes))
      return Fail(error, "item", r);
    static const int32_t kBlank[64] = {};
    for (; next < row.id; ++next) {
      out += std::to_string(next) + " - -";
      AppendInts(out, kBlank, 64);
      out += "\n";
    }
    out += std::to_string(row.id) + " " + row.name + " " + row.description;
    AppendInts(out, row.ints, 64);
    out += "\n";
    next = row.id + 1;
  }
  text = std::move(out);
  return true;
}

bool MapNameTableText(const std::vector<MapNameRow>& rows, std::string& text, std::string* error) {
  // Too many rows are reported as row 512, not as a row that was given.
  if (rows.size() > static_cast<size_t>(kMapRows)) return Fail(error, "map name", kMapRows);
  std::string out;
  std::set<int32_t> seen;
  for (size_t r = 0; r < rows.size(); ++r) {
    const MapNameRow& row = rows[r];
    // Map numbers must be unique but may come in any order. The file name's limit is measured in
    // CP932 bytes, while the title is only checked to be a single word.
    if (row.map < 0 || row.map >= kMapRows || !seen.insert(row.map).second || !IsWord(row.file) ||
        kit::Utf8ToCp932(row.file).size() > kFileBytes || !IsWord(row.title))
      return Fail(error, "map name", r);
    out += std::to_string(row.map) + " " + row.file + " " + row.title + "\n";
  }
  text = std::move(out);
  return true;
}

bool EnemyTableText(const std::vector<EnemyTableRow>& rows, std::string& text, std::string* error) {
  std::string out = "id name int0-63\n---\n";
  std::set<int32_t> seen;
  for (size_t r = 0; r < rows.size(); ++r) {
    const EnemyTableRow& row = rows[r];
    // Id 0 is refused, and each id may appear only once.
    if (row.id <= 0 || row.id >= kEnemyRows || !seen.insert(row.id).second ||
        !IsName(row.name, kNameCodes))
      return Fail(error, "enemy", r);
    out += std::to_string(row.id) + " " + row.name;
    AppendInts(out, row.ints, 64);
    out += "\n";
  }
  text = std::move(out);
  return true;
}

bool EnemyPartyTableText(const std::vector<EnemyPartyRow>& rows, std::string& text,
                         std::string* error) {
  std::string out = "map enemies\n---\n";
  std::set<int32_t> seen;
  for (size_t r = 0; r < rows.size(); ++r) {
    const EnemyPartyRow& row = rows[r];
    if (row.map < 0 || row.map >= kPartyRows || !seen.insert(row.map).second ||
        row.enemies.size() > static_cast<size_t>(kPartyIds))
      return Fail(error, "enemy party", r);
    // A party with fewer than 24 enemies is padded with zeros to the full row.
    int32_t ids[kPartyIds] = {};
    for (size_t i = 0; i < row.enemies.size(); ++i) {
      if (row.enemies[i] < 0 || row.enemies[i] >= kEnemyRows) return Fail(error, "enemy party", r);
      ids[i] = row.enemies[i];
    }
    out += std::to_string(row.map);
    AppendInts(out, ids, kPartyIds);
    out += "\n";
  }
  text = std::move(out);
  return true;
}

bool RecipeTableText(const std::vector<RecipeRow>& rows, std::string& text, std::string* error) {
  // Only the result is range-checked; the three materials are written as given.
  if (rows.size() > static_cast<size_t>(kRecipeRows)) return Fail(error, "recipe", kRecipeRows);
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    const RecipeRow& row = rows[r];
    if (row.result < 0 || row.result >= kItemRows) return Fail(error, "recipe", r);
    out += std::to_string(row.result);
    AppendInts(out, row.materials, 3);
    out += "\n";
  }
  text = std::move(out);
  return true;
}

std::vector<uint8_t> EncodeCodedTable(std::string_view utf8Text) {
  std::vector<uint8_t> bytes = EncodePlainTable(utf8Text);
  // Symbolizer rewrites the CP932 bytes in place.
  Symbolizer().Apply(bytes.data(), bytes.size());
  return bytes;
}

std::vector<uint8_t> EncodePlainTable(std::string_view utf8Text) {
  const std::string cp932 = kit::Utf8ToCp932(utf8Text);
  return std::vector<uint8_t>(cp932.begin(), cp932.end());
}

}  // namespace encoders
