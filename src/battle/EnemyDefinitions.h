// Reads the text of ene\enemydef.txt: free words up to "---", then rows of an image id, the
// cell width and height, the pose count, the sheet's file path and one ignored word, all
// separated by white space. Only the text is handled here; EnemySprites keeps the table. The
// source holds no text of the game's, so the fuzz build compiles it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// One accepted row.
struct EnemyDefinition {
  int32_t image;
  int16_t cellWidth;
  int16_t cellHeight;
  int16_t poseCount;
  char path[32];  // NUL-terminated, at most 31 bytes
};

class EnemyDefinitions {
 public:
  static constexpr int32_t kImages = 250, kMaxPoses = 8;
  static constexpr size_t kPathBytes = sizeof(EnemyDefinition::path);

  // Hands every accepted row to store in file order (a later row of the same image is meant
  // to overwrite an earlier one) and returns how many it handed over.
  //
  // A row is refused, and reading goes on with the next, when its image id is outside 0-249,
  // its pose count outside 0-8, a cell size negative or beyond 16 bits, or its path longer
  // than 31 bytes: a cut path could name another file, and the sheet holds at most nine
  // cells. A token that is not a number where a number belongs ends the reading, as the rows
  // cannot be told apart after it; so does the end of the text (a last row that lacks only
  // its ignored word still counts).
  static int Read(const uint8_t* text, size_t size,
                  const std::function<void(const EnemyDefinition&)>& store);
};
