// Reads outside data as the text of one of the game's database tables; the first byte picks
// the table. Whatever the text, every row handed over lies inside its table with its fields
// inside their buffers, and a map file name copied into its field ends there whole.
#include <cstdlib>
#include <cstring>

#include "gamedata/TableParser.h"

namespace {

const TableParser::Layout kLayouts[] = {
    TableParser::kItemTable,       TableParser::kMapNameTable, TableParser::kEnemyTable,
    TableParser::kEnemyPartyTable, TableParser::kRecipeTable,
};

void CheckCopy(const char* word) {
  char field[48 + 4];
  std::memset(field, '#', sizeof(field));
  TableParser::CopyCut(word, field, 48);
  for (size_t i = 48; i < sizeof(field); ++i)
    if (field[i] != '#') std::abort();
  if (field[47] != '\0') std::abort();
  const size_t n = std::strlen(field);
  for (size_t i = 0; i < n;) {
    if (TableParser::IsLeadByte(static_cast<uint8_t>(field[i]))) {
      if (i + 1 >= n) std::abort();
      i += 2;
    } else {
      ++i;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const TableParser::Layout& layout = kLayouts[data[0] % (sizeof(kLayouts) / sizeof(kLayouts[0]))];
  TableParser parser(data + 1, size - 1);
  int handed = 0;
  const int stored = parser.ReadRows(layout, [&](const TableParser::Row& row) {
    if (row.index < 0 || row.index >= layout.rows) std::abort();
    if (row.wordsRead < 0 || row.wordsRead > layout.words) std::abort();
    if (row.numbersRead < 0 || row.numbersRead > layout.numbers) std::abort();
    for (int w = 0; w < row.wordsRead; ++w) {
      if (std::memchr(row.words[w], 0, TableParser::kWordBytes) == nullptr) std::abort();
      CheckCopy(row.words[w]);
    }
    ++handed;
  });
  if (stored != handed) std::abort();
  if (layout.maxRowsRead > 0 && stored > layout.maxRowsRead) std::abort();
  return 0;
}
