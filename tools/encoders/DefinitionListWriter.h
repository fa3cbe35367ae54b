// The two lists of sheet definitions the battle reads: system\effect.txt (the effect
// animations' sheets under img\effect\) and ene\enemydef.txt (the enemy images). Both are
// free words up to "---", then one row of words per sheet, stored as CP932 text. Texts are
// UTF-8 here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace encoders {

struct EffectListRow {
  int32_t effect = 0;      // 0-511; a later row of the same effect replaces an earlier one
  int32_t frames = 1;      // 1-16
  int32_t rows = 1;        // rows of cells in the sheet, 1-32767; frames / rows columns
  int32_t cellWidth = 0;   // 0-32767
  int32_t cellHeight = 0;  // 0-32767
  std::string name;        // the sheet under img\effect\, at most 31 bytes in CP932
  std::string word;        // a word the game skips
};

struct EnemyImageRow {
  int32_t image = 0;       // 0-249
  int32_t cellWidth = 0;   // 0-32767
  int32_t cellHeight = 0;  // 0-32767
  int32_t poses = 0;       // 0-8 poses after the base cell
  std::string path;        // the sheet, from the data folder, at most 31 bytes in CP932
  std::string word;        // a word the game skips
};

// The readable text of each list: the header's words, "---", then the rows. False with a
// message naming the row when a row would not be read back as given (a number outside its
// range, an empty word or one with a blank, a name too long), or when the header holds the
// word "---".
bool EffectListText(const std::vector<EffectListRow>& rows, std::string_view header,
                    std::string& text, std::string* error = nullptr);
bool EnemyImageListText(const std::vector<EnemyImageRow>& rows, std::string_view header,
                        std::string& text, std::string* error = nullptr);

// The stored file of either list: the text in CP932.
std::vector<uint8_t> EncodeDefinitionList(std::string_view utf8Text);

}  // namespace encoders
