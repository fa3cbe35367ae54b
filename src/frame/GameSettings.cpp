#include "frame/GameSettings.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace {

int NextNonSpace(FILE* f) {
  int c;
  do c = std::fgetc(f);
  while (c != EOF && std::isspace(c));
  return c;
}

// One number as the C library's "%d" reads it: optional sign, then digits. False when there
// are no digits; the first character after the number is left unread.
bool ReadNumber(FILE* f, int32_t& out) {
  int c = NextNonSpace(f);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::fgetc(f);
  }
  if (c == EOF || !std::isdigit(c)) return false;
  int64_t value = 0;
  while (c != EOF && std::isdigit(c)) {
    if (value <= int64_t{INT_MAX} + 1) value = value * 10 + (c - '0');
    c = std::fgetc(f);
  }
  if (c != EOF) std::ungetc(c, f);
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

void ReadGameSettings(FILE* file, int32_t slots[256]) {
  std::memset(slots, 0, 256 * sizeof(int32_t));
  if (!file) return;
  // The header word: whatever stands before the first white space.
  int c = NextNonSpace(file);
  while (c != EOF && !std::isspace(c)) c = std::fgetc(file);
  for (int i = 0; i < 256; ++i)
    if (!ReadNumber(file, slots[i])) break;
}
