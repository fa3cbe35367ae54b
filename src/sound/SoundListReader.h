// Reads the rows of the song list and the effect list: "number,path,word", the number
// ignored, the path running to the next comma (line breaks included), the word ending at the
// next blank. The rows are read the way a scanf of "%d,%[^,]%s" reads them, but every field
// is bounded and a row that does not fit the pattern ends the reading.
#pragma once

#include <cstddef>
#include <cstdio>

class SoundListReader {
 public:
  static constexpr size_t kMaxWord = 99;

  enum Result {
    kRow,  // a row was read; its path is in the caller's buffer
    kEnd,  // the file ended before a row began
    kBad,  // the row does not fit the pattern or a field is too long: nothing is stored
  };

  // The file stays the caller's.
  explicit SoundListReader(FILE* file) : file_(file) {}

  // Reads the next row. On kRow, path holds the path NUL-terminated; a path needs at least
  // 1 and at most pathSize - 1 bytes. On any other result path is left as it was.
  Result ReadRow(char* path, size_t pathSize);

 private:
  FILE* file_;
};
