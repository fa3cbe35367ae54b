// The database tables: readable rows become the table's text, and the text its stored file.
// Items, map file names, enemies and recipes are stored substituted by the game's own
// Symbolizer; the enemy parties are stored as plain text. Texts are UTF-8 here and CP932 in
// the stored files. Tokens are separated by blanks, so a name is one word ("_" and "＿"
// stand for spaces in names).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace encoders {

struct ItemTableRow {
  // The file order gives the ids, so rows are written in id order and the ids between them
  // are filled with blank rows ("-" for name and description, all ints 0).
  int32_t id = 0;
  std::string name;         // at most 15 glyph codes
  std::string description;  // at most 47 glyph codes
  int32_t ints[64] = {};    // int 0 as stored: any negative number is read as PP-paid, 999 as
                            // unlimited
};

struct MapNameRow {
  int32_t map = 0;    // 0-511; the number places the row
  std::string file;   // at most 47 bytes
  std::string title;  // a word the game skips
};

struct EnemyTableRow {
  int32_t id = 0;  // 1-799; the number places the row
  std::string name;
  int32_t ints[64] = {};
};

struct EnemyPartyRow {
  int32_t map = 0;               // 0-511
  std::vector<int32_t> enemies;  // at most 24; the rest of the row is 0
};

struct RecipeRow {
  int32_t result = 0;
  int32_t materials[3] = {};
};

// The readable text of each table. False with a message naming the row when a row would not
// be read back as given (an id out of range or out of order, an empty word or one with a
// blank, a name longer than its field, too many rows).
bool ItemTableText(const std::vector<ItemTableRow>& rows, std::string& text,
                   std::string* error = nullptr);
bool MapNameTableText(const std::vector<MapNameRow>& rows, std::string& text,
                      std::string* error = nullptr);
bool EnemyTableText(const std::vector<EnemyTableRow>& rows, std::string& text,
                    std::string* error = nullptr);
bool EnemyPartyTableText(const std::vector<EnemyPartyRow>& rows, std::string& text,
                         std::string* error = nullptr);
bool RecipeTableText(const std::vector<RecipeRow>& rows, std::string& text,
                     std::string* error = nullptr);

// The stored file of a substituted table (system\joker.orz, filter.orz, spread.orz,
// scare.orz) from any UTF-8 text, checked or not, so tests can store broken tables too.
std::vector<uint8_t> EncodeCodedTable(std::string_view utf8Text);
// The stored file of ene\party.txt: the text in CP932.
std::vector<uint8_t> EncodePlainTable(std::string_view utf8Text);

}  // namespace encoders
