// Reads the text of a database table: whitespace-separated tokens, a number token being a
// decimal integer and a word token any run of non-blank bytes, laid out in rows of a fixed
// shape. Only the text is handled here; what a row means is GameData's (GameData_Load.cpp).
// The source holds no text of the game's, so the fuzz build compiles it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class TableParser {
 public:
  // Longest word token kept, end mark included; the rest of a longer token is skipped.
  static constexpr size_t kWordBytes = 256;
  static constexpr int kMaxWords = 2;
  static constexpr int kMaxNumbers = 64;

  // How the rows of one table are laid out and placed.
  struct Layout {
    enum class Lead {
      kNone,       // rows start with their first number and fill rows 0, 1, ... in file order
      kIgnored,    // a leading number that is read and ignored; rows fill 0, 1, ... in order
      kRowNumber,  // a leading number that names the row filled
    };
    bool header = false;  // word tokens up to "---" come first; without "---" the table is empty
    Lead lead = Lead::kNone;
    int words = 0;        // word tokens after the leading number, 0..kMaxWords
    int numbers = 0;      // number tokens after the words, 0..kMaxNumbers
    int rows = 0;         // rows of the table
    int maxRowsRead = 0;  // reading stops after this many rows (skipped ones count); 0 = no limit
    // A row number of rows or more ends the table unstored; otherwise, like a negative one,
    // the row is skipped.
    bool stopAtHighRow = false;
  };

  struct Row {
    int32_t index = 0;  // the row it fills, 0..rows-1
    // A row cut short by the end of the text (or by a token that is not a number where one
    // belongs) holds only the fields read before it.
    int wordsRead = 0;
    int numbersRead = 0;
    char words[kMaxWords][kWordBytes] = {};
    int32_t numbers[kMaxNumbers] = {};
  };

  using Lead = Layout::Lead;
  // The game's tables. Items: a header, then rows in file order of an ignored number, name,
  // description and 64 ints. Map file names: rows placed by their number, of a file name and
  // a word that is ignored. Enemies: a header, then rows placed by their number, of a name and
  // 64 ints. Enemy parties: a header, then rows placed by their number, of 24 enemy ids.
  // Recipes: rows in file order of a result item id and three material numbers.
  static constexpr Layout kItemTable{true, Lead::kIgnored, 2, 64, 780, 780, false};
  static constexpr Layout kMapNameTable{false, Lead::kRowNumber, 2, 0, 512, 512, false};
  static constexpr Layout kEnemyTable{true, Lead::kRowNumber, 1, 64, 800, 0, true};
  static constexpr Layout kEnemyPartyTable{true, Lead::kRowNumber, 0, 24, 512, 0, true};
  static constexpr Layout kRecipeTable{false, Lead::kNone, 0, 4, 512, 512, false};

  TableParser(const uint8_t* text, size_t size);

  // The next word token, cut to outSize - 1 bytes, with an end mark. False at the end.
  bool NextWord(char* out, size_t outSize);
  // The next token as a decimal integer with an optional sign, saturated to the int32 range.
  // False at the end or when the token is not such a number (it is consumed all the same).
  bool NextNumber(int32_t& value);
  // Skips word tokens up to and including "---". False when the text ends first.
  bool SkipToHeader();

  // Reads the rows of the layout from the current position and hands every row that lands
  // inside the table to store. The number of rows handed over.
  int ReadRows(const Layout& layout, const std::function<void(const Row&)>& store);

  // Copies a word into a byte field of fieldSize with its end mark, cut to fieldSize - 1
  // bytes without splitting a double-byte Shift-JIS character; the rest of the field is
  // zeroed.
  static void CopyCut(const char* word, char* field, size_t fieldSize);
  // Whether b starts a double-byte Shift-JIS character.
  static bool IsLeadByte(uint8_t b);

 private:
  // The next token's bytes; false at the end of the text.
  bool NextToken(const uint8_t*& begin, size_t& length);

  const uint8_t* text_;
  size_t size_;
  size_t pos_ = 0;
};
