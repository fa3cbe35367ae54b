// Reads the text of system\effect.txt: free words up to "---", then rows of an effect number,
// the frame count, the rows of the sheet, the cell width and height, the sheet's file name
// and one ignored word, all separated by white space. Only the text is handled here;
// EffectCatalog keeps the table. The source holds no text of the game's, so the fuzz build
// compiles it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// One accepted row.
struct EffectDefinition {
  int32_t effect;
  int16_t frameCount;
  int16_t rows;
  int16_t cellWidth;
  int16_t cellHeight;
  char name[32];  // NUL-terminated, at most 31 bytes
};

class EffectDefinitions {
 public:
  static constexpr int32_t kEffects = 512, kMaxFrames = 16;
  static constexpr size_t kNameBytes = sizeof(EffectDefinition::name);

  // Hands every accepted row to store in file order (a later row of the same effect is meant
  // to overwrite an earlier one) and returns how many it handed over.
  //
  // A row is refused, and reading goes on with the next, when its effect number is outside
  // 0-511, its frame count outside 1-16, its rows below 1 or beyond 16 bits, a cell size
  // negative or beyond 16 bits, or its name longer than 31 bytes: the table holds 16 frame
  // handles per effect, and a cut name could name another sheet. A token that is not a
  // number where a number belongs ends the reading, as the rows cannot be told apart after
  // it; so does the end of the text (a last row that lacks only its ignored word still
  // counts).
  static int Read(const uint8_t* text, size_t size,
                  const std::function<void(const EffectDefinition&)>& store);
};
