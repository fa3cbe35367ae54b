// The dictionary coder of the map files, the character sprite sheet and the save images.
//
// Stored form: the plain length as a little-endian 32-bit word, then a bit stream of codes
// (most significant bit first, the last byte padded with zero bits), then 128 zero bytes.
// A code is a flag bit 0 and 8 bits naming a one-byte phrase, or a flag bit 1 and W bits
// holding a dictionary node number minus 256, where W is the smallest width (at least 1)
// with 2^W above the number of non-root nodes handed out so far.
//
// The dictionary is plain module state: one conversion at a time, reset by each. The codec's
// source is kept free of non-ASCII literals so the fuzz targets, built with clang, compile it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DictionaryCodec {

inline constexpr int32_t kNodeLimit = 8192;
// The "no node" mark of every link.
inline constexpr int32_t kNone = 8192;
inline constexpr int32_t kRoots = 256;
// No phrase grows longer than this, so the phrase buffer never overflows.
inline constexpr int32_t kMaxPhrase = 100;
inline constexpr int32_t kTrailingZeros = 128;
inline constexpr int32_t kHeaderBytes = 4;

// Result codes of a conversion.
inline constexpr int32_t kDone = 0;
inline constexpr int32_t kCannotOpen = -1;
inline constexpr int32_t kWriteFailed = -4;
inline constexpr int32_t kTruncated = 417;
inline constexpr int32_t kBadNode = 573;
// The header claims more plain bytes than the caller takes; nothing is decoded.
inline constexpr int32_t kTooLong = -2;

// The whole state of the coder, in parallel arrays. Nodes 0-255 are the roots; the recency
// list holds every non-root node in use, most recently used first, each node behind its
// parent, so the tail is always a leaf and is the node recycled once all are handed out.
struct State {
  uint8_t byte[kNodeLimit];
  int32_t parent[kNodeLimit];
  int32_t firstChild[kNodeLimit];
  int32_t prevSibling[kNodeLimit];
  int32_t nextSibling[kNodeLimit];
  int32_t nodeCount;

  int32_t recentPrev[kNodeLimit];
  int32_t recentNext[kNodeLimit];
  int32_t recentHead;
  int32_t recentTail;

  int32_t width;
  uint32_t widthLimit;

  uint8_t outByte;
  int32_t outFree;
  uint8_t inByte;
  int32_t inLeft;

  uint8_t phrase[kMaxPhrase];
  int32_t result;
};

// Converts a game file: decode turns a stored file into the plain one, else the reverse.
// The target is created (or emptied) even when the source cannot be opened; a source that is
// the target itself is refused before anything is written. Output written before an error
// stays in the target. Returns one of the result codes above.
int32_t ConvertFile(const char* sourcePath, const char* targetPath, bool decode);

// The same conversions on memory, for the tools, the fuzz targets and the benchmark. The
// header holds 32 bits, so the data must stay below 4 GiB.
std::vector<uint8_t> EncodeBuffer(const uint8_t* data, size_t size);
// Appends the plain bytes to out (also those decoded before an error); returns a result code.
// Each code stands for up to 100 bytes, so a small hostile file could claim and produce
// gigabytes: a header claiming more than maxLength is refused with kTooLong before anything
// is decoded. Otherwise at most maxLength + kMaxPhrase - 1 bytes are appended, as the last
// phrase of a damaged stream may run past the claimed length.
int32_t DecodeBuffer(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                     uint32_t maxLength = UINT32_MAX);

// The state the last conversion left behind, for tests.
const State& LastState();

}  // namespace DictionaryCodec
