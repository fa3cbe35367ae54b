// Copies one game file into another block by block, changing each block on the way: the
// shared loop of the coded-file readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

enum class GameFileCopyResult { kDone, kNoSource, kNoTarget, kFailed };

// The source is opened first, so nothing is created when it is missing. kFailed when a read
// or write fails; the target may then hold part of the source.
GameFileCopyResult CopyGameFile(const char* sourcePath, const char* targetPath, size_t blockSize,
                                const std::function<void(uint8_t*, size_t)>& transform);
