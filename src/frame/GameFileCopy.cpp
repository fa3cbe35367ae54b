/*
 * Copies a file block by block, passing each block through the transform in place before writing
 * it. The source is opened first and then the target. The loop runs to the end of the source even
 * after a write fails. A short write, a read error or a failed close of the target each turn the
 * result into kFailed.
 */
#include "frame/GameFileCopy.h"

#include <cstdio>
#include <vector>

#include "platform/Kit.h"

GameFileCopyResult CopyGameFile(const char* sourcePath, const char* targetPath, size_t blockSize,
                                const std::function<void(uint8_t*, size_t)>& transform) {
  FILE* source = OpenGameFileToRead(sourcePath, kMaxCodedFileBytes);
  if (!source) return GameFileCopyResult::kNoSource;
  FILE* target = OpenGameFileToWrite(targetPath, "wb");
  if (!target) {
    std::fclose(source);
    return GameFileCopyResult::kNoTarget;
  }
  bool ok = true;
  // A block size of 0 becomes 1, so fread always has room to read and the loop ends at the end of
  // the source.
  std::vector<uint8_t> block(blockSize ? blockSize : 1);
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), source)) > 0) {
    transform(block.data(), n);
    if (std::fwrite(block.data(), 1, n, target) != n) ok = false;
  }
  if (std::ferror(source)) ok = false;
  std::fclose(source);
  if (std::fclose(target) != 0) ok = false;
  return ok ? GameFileCopyResult::kDone : GameFileCopyResult::kFailed;
}
