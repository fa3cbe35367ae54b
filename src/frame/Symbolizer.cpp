#include "frame/Symbolizer.h"

#include <cstdio>

#include "frame/GameFileCopy.h"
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

bool Symbolizer::ReadDecoded(const char* sourcePath, std::vector<uint8_t>& bytes,
                             long maxBytes) const {
  if (!ReadWholeGameFile(sourcePath, bytes, maxBytes)) {
    ScreenPrintf("%s", "xSymbolizeエラー(1);");
    return false;
  }
  Apply(bytes.data(), bytes.size());
  return true;
}

bool Symbolizer::xSymbolize(const char* sourcePath, const char* targetPath) const {
  switch (CopyGameFile(sourcePath, targetPath, 8192, [this](uint8_t* b, size_t n) { Apply(b, n); })) {
    case GameFileCopyResult::kNoSource:
      ScreenPrintf("%s", "xSymbolizeエラー(1);");
      return false;
    case GameFileCopyResult::kNoTarget:
      ScreenPrintf("%s", "xSymbolizeエラー(2);");
      return false;
    case GameFileCopyResult::kFailed:
      return false;
    case GameFileCopyResult::kDone:
      break;
  }
  return true;
}
