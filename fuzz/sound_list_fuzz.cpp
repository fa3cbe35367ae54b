// The row reader of the song and effect lists on any bytes: the reading ends, and every path
// it gives is terminated inside its buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/SoundListReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (f == nullptr) return 0;
  SoundListReader reader(f);
  constexpr size_t kPath = 32;
  char path[kPath + 8];
  size_t rows = 0;
  for (;;) {
    std::memset(path, 0x55, sizeof path);
    if (reader.ReadRow(path, kPath) != SoundListReader::kRow) break;
    if (std::memchr(path, '\0', kPath) == nullptr) std::abort();
    for (size_t i = kPath; i < sizeof path; ++i)
      if (path[i] != 0x55) std::abort();
    // A row takes at least "0,p": a reader that stops advancing would pass this.
    if (++rows > size / 3) std::abort();
  }
  std::fclose(f);
  return 0;
}
