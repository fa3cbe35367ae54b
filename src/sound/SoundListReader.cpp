#include "sound/SoundListReader.h"

#include <cstring>

namespace {

// The blanks that scanf skips and that end a %s field.
bool IsBlank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int SkipBlanks(FILE* f) {
  int c = std::getc(f);
  while (c != EOF && IsBlank(c)) c = std::getc(f);
  return c;
}

}  // namespace

SoundListReader::Result SoundListReader::ReadRow(char* path, size_t pathSize) {
  if (file_ == nullptr || path == nullptr || pathSize < 2) return kBad;

  // The number: its value is never used, so its digits are only counted.
  int c = SkipBlanks(file_);
  if (c == EOF) return kEnd;
  if (c == '+' || c == '-') c = std::getc(file_);
  size_t digits = 0;
  while (c >= '0' && c <= '9') {
    ++digits;
    c = std::getc(file_);
  }
  if (digits == 0 || c != ',') return kBad;

  // The path: at least one byte, up to the next comma or the end of the file.
  char scratch[256];
  const size_t room = pathSize - 1 < sizeof scratch ? pathSize - 1 : sizeof scratch - 1;
  size_t n = 0;
  c = std::getc(file_);
  while (c != EOF && c != ',') {
    if (n == room) return kBad;
    scratch[n++] = static_cast<char>(c);
    c = std::getc(file_);
  }
  if (n == 0) return kBad;
  scratch[n] = '\0';

  // The word starts with the comma that ended the path, since the pattern has no literal
  // comma before it. A file that ends before it still gave its path.
  if (c == ',') {
    size_t word = 1;
    c = std::getc(file_);
    while (c != EOF && !IsBlank(c)) {
      if (++word > kMaxWord) return kBad;
      c = std::getc(file_);
    }
  }
  std::memcpy(path, scratch, n + 1);
  return kRow;
}
