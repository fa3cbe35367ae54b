#include "frame/Symbolizer.h"

#include <cstdio>

#include "platform/Kit.h"

namespace {

uint8_t ReverseBits(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (((b >> i) & 1) << (7 - i)));
  return r;
}

}  // namespace

// The pairs exchanged are b and its bit-reversed complement. Reversal and complement commute,
// so the mapping is its own inverse; it leaves only the 16 bytes whose high nibble is the
// reversed complement of the low nibble in place. The table is part of the stored format of
// the database tables: changing it makes every coded table unreadable.
Symbolizer::Symbolizer() {
  for (int b = 0; b < 256; ++b) table_[b] = static_cast<uint8_t>(b);
  for (int b = 0; b < 256; ++b) {
    const int partner = static_cast<uint8_t>(~ReverseBits(static_cast<uint8_t>(b)));
    if (b < partner) {
      const uint8_t t = table_[b];
      table_[b] = table_[partner];
      table_[partner] = t;
    }
  }
}

void Symbolizer::Apply(uint8_t* bytes, size_t size) const {
  for (size_t i = 0; i < size; ++i) bytes[i] = table_[bytes[i]];
}

bool Symbolizer::xSymbolize(const char* sourcePath, const char* targetPath) const {
  FILE* source = OpenGameFile(sourcePath, "rb");
  if (!source) {
    ScreenPrintf("%s", "xSymbolizeエラー(1);");
    return false;
  }
  FILE* target = OpenGameFile(targetPath, "wb");
  if (!target) {
    ScreenPrintf("%s", "xSymbolizeエラー(2);");
    std::fclose(source);
    return false;
  }
  bool ok = true;
  uint8_t block[8192];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, source)) > 0) {
    Apply(block, n);
    if (std::fwrite(block, 1, n, target) != n) ok = false;
  }
  if (std::ferror(source)) ok = false;
  std::fclose(source);
  if (std::fclose(target) != 0) ok = false;
  return ok;
}
