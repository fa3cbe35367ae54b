// Loading the database tables at start-up.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"
#include "gamedata/TableParser.h"
#include "platform/Kit.h"

namespace {

// A table that cannot be read keeps what it held; the player is told why on the terminal,
// since the game itself says nothing.
void ReportUnread(const char* path) { LogFileProblem(path, "not read, its table stays as it was"); }

bool ReadText(const char* path, std::vector<uint8_t>& text) {
  if (ReadWholeGameFile(path, text, kMaxTableFileBytes)) return true;
  ReportUnread(path);
  return false;
}

// Decoded in memory, so a table never comes from what another table or an earlier run left
// behind, and a data folder nobody may write to still loads.
bool ReadStoredTable(const char* storedPath, std::vector<uint8_t>& text) {
  if (symbolizer.ReadDecoded(storedPath, text, kMaxTableFileBytes)) return true;
  ReportUnread(storedPath);
  return false;
}

void ReadRows(const std::vector<uint8_t>& text, const TableParser::Layout& layout,
              const std::function<void(const TableParser::Row&)>& store) {
  TableParser(text.data(), text.size()).ReadRows(layout, store);
}

bool IsVoicingMark(GlyphCode c) { return c == 58 || c == 59 || c == 242 || c == 243; }

// Converts a name into a field of fieldSize codes: at most fieldSize - 1 codes and the end
// mark. A cut never ends on a voicing mark whose kana it cut off.
void ConvertCut(const char* word, GlyphCode* field, size_t fieldSize) {
  // A word of n bytes gives at most n codes, so the whole word fits here.
  GlyphCode converted[TableParser::kWordBytes];
  const size_t n = TextRenderer::ConvertToGlyphCodes(word, converted, sizeof(converted));
  size_t keep = n < fieldSize - 1 ? n : fieldSize - 1;
  if (keep < n)
    while (keep > 0 && IsVoicingMark(converted[keep - 1])) --keep;
  std::memset(field, 0, fieldSize);
  std::memcpy(field, converted, keep);
}

int32_t UsesWhenAcquired(int32_t stored) {
  if (stored < 0) return EquipSlot::kPaidByPp;
  if (stored >= 999) return EquipSlot::kUnlimited;
  return stored;
}

// An id that would index outside its table becomes 0, the empty id.
int32_t CheckedId(int32_t id, int32_t rows) { return id >= 0 && id < rows ? id : 0; }

static_assert(TableParser::kItemTable.rows == GameData::kItems &&
              TableParser::kItemTable.numbers == ItemRecord::kInts);
static_assert(TableParser::kMapNameTable.rows == GameData::kMapNames);
static_assert(TableParser::kEnemyTable.rows == GameData::kEnemies &&
              TableParser::kEnemyTable.numbers == EnemyRecord::kInts);
static_assert(TableParser::kEnemyPartyTable.rows == GameData::kEnemyParties &&
              TableParser::kEnemyPartyTable.numbers == EnemyParty::kIds);
static_assert(TableParser::kRecipeTable.rows == GameData::kRecipes);

}  // namespace

int32_t GameData::LoadDatabase() {
  packageFile.ReadPackage();
  std::memset(items[0].name, 0, sizeof(items[0].name));
  std::memset(items[0].description, 0, sizeof(items[0].description));
  LoadItemTable();
  // Row 0 keeps the name the file gave it but never shows a description.
  std::memset(items[0].description, 0, sizeof(items[0].description));
  LoadMapNameTable();
  ReadSlotSummaries();
  LoadEnemyTable();
  LoadEnemyParties();
  LoadRecipeTable();
  LoadImageTiles("system\\fruit.png", kMaterialKinds, kMaterialKinds, 1, 16, 16, materialIcons);
  NewGameReset(0);
  battleScene.BuildDropLists();
  BuildCatalog();
  return 0;
}

void GameData::LoadItemTable() {
  std::vector<uint8_t> text;
  if (!ReadStoredTable("system\\joker.orz", text)) return;
  ReadRows(text, TableParser::kItemTable, [this](const TableParser::Row& row) {
    ItemRecord& item = items[row.index];
    if (row.wordsRead > 0) ConvertCut(row.words[0], item.name, sizeof(item.name));
    if (row.wordsRead > 1) ConvertCut(row.words[1], item.description, sizeof(item.description));
    for (int i = 0; i < row.numbersRead; ++i) item.ints[i] = row.numbers[i];
    if (row.numbersRead > 0) item.ints[ItemRecord::kUses] = UsesWhenAcquired(row.numbers[0]);
  });
}

void GameData::LoadMapNameTable() {
  std::vector<uint8_t> text;
  if (!ReadStoredTable("system\\filter.orz", text)) return;
  ReadRows(text, TableParser::kMapNameTable, [this](const TableParser::Row& row) {
    if (row.wordsRead > 0)
      TableParser::CopyCut(row.words[0], mapFileNames[row.index], kMapNameBytes);
  });
}

void GameData::LoadEnemyTable() {
  std::vector<uint8_t> text;
  if (!ReadStoredTable("system\\spread.orz", text)) return;
  ReadRows(text, TableParser::kEnemyTable, [this](const TableParser::Row& row) {
    EnemyRecord& enemy = enemies[row.index];
    if (row.wordsRead > 0) ConvertCut(row.words[0], enemy.name, sizeof(enemy.name));
    for (int i = 0; i < row.numbersRead; ++i) enemy.ints[i] = row.numbers[i];
    for (int a = 0; a < EnemyRecord::kActionCount; ++a) {
      int32_t& action = enemy.ints[EnemyRecord::kActions + a];
      action = CheckedId(action, kItems);
    }
    enemy.ints[EnemyRecord::kCommonDrop] = CheckedId(enemy.ints[EnemyRecord::kCommonDrop], kItems);
    enemy.ints[EnemyRecord::kRareDrop] = CheckedId(enemy.ints[EnemyRecord::kRareDrop], kItems);
  });
}

void GameData::LoadEnemyParties() {
  std::vector<uint8_t> text;
  if (!ReadText("ene\\party.txt", text)) return;
  ReadRows(text, TableParser::kEnemyPartyTable, [this](const TableParser::Row& row) {
    for (int i = 0; i < row.numbersRead; ++i)
      enemyParties[row.index].ids[i] = CheckedId(row.numbers[i], kEnemies);
  });
}

void GameData::LoadRecipeTable() {
  std::vector<uint8_t> text;
  if (!ReadStoredTable("system\\scare.orz", text)) return;
  ReadRows(text, TableParser::kRecipeTable, [this](const TableParser::Row& row) {
    if (row.numbersRead > 0) recipeResults[row.index] = CheckedId(row.numbers[0], kItems);
    // Each material keeps only its low byte, read as signed.
    for (int m = 0; m + 1 < row.numbersRead; ++m)
      recipeMaterials[row.index][m] = static_cast<int8_t>(row.numbers[m + 1] & 0xFF);
  });
}
