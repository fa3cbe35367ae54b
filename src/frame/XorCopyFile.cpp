#include "frame/XorCopyFile.h"

#include <cstdio>

#include "frame/GameFileCopy.h"
#include "platform/Kit.h"

void XorBytes(uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes[i] ^= kScriptXorKey;
}

bool XorCopyFile(const char* sourcePath, const char* targetPath) {
  // The source is opened first: a missing script leaves no empty file behind.
  return CopyGameFile(sourcePath, targetPath, 5000, XorBytes) == GameFileCopyResult::kDone;
}

bool ReadXorCodedFile(const char* path, std::vector<uint8_t>& bytes, long maxBytes) {
  if (!ReadWholeGameFile(path, bytes, maxBytes)) return false;
  XorBytes(bytes.data(), bytes.size());
  return true;
}
