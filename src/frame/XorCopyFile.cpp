#include "frame/XorCopyFile.h"

#include <cstdio>

#include "platform/Kit.h"

void XorBytes(uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes[i] ^= kScriptXorKey;
}

bool XorCopyFile(const char* sourcePath, const char* targetPath) {
  FILE* source = OpenGameFile(sourcePath, "rb");
  // Creating the target first would leave an empty script behind for a missing one.
  if (!source) return false;
  FILE* target = OpenGameFile(targetPath, "wb");
  if (!target) {
    std::fclose(source);
    return false;
  }
  bool ok = true;
  uint8_t block[5000];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, source)) > 0) {
    XorBytes(block, n);
    if (std::fwrite(block, 1, n, target) != n) ok = false;
  }
  if (std::ferror(source)) ok = false;
  std::fclose(source);
  if (std::fclose(target) != 0) ok = false;
  return ok;
}
