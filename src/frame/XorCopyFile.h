// The coding of the event-script files: every byte stored XOR-ed with one key byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Part of the stored format of the event scripts: changing it makes every script unreadable.
inline constexpr uint8_t kScriptXorKey = 0xA7;

// Copies the source game file to the target in blocks of 5000 bytes, every byte XOR-ed with
// the key; applying it twice gives back the file. Nothing is created when the source cannot
// be opened. True only when the target holds the whole coded source.
bool XorCopyFile(const char* sourcePath, const char* targetPath);

// The same coding in memory.
void XorBytes(uint8_t* bytes, size_t size);

// Reads a whole coded game file of at most maxBytes and decodes it in memory, so no decoded
// copy is ever written. False, with bytes empty, when the file is missing or refused.
bool ReadXorCodedFile(const char* path, std::vector<uint8_t>& bytes, long maxBytes);
