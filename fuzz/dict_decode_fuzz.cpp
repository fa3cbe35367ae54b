// Decodes outside data as a dictionary-coded file. With the first byte odd, the rest follows a
// prefix that has already handed out every node, so the recycling paths and the widest codes
// are reached without a large input.
#include <cstdlib>
#include <vector>

#include "frame/DictionaryCodec.h"

namespace {

namespace dc = DictionaryCodec;

// The coded form of runs of every byte value, 60 of each, without its trailing zeros and with
// a length of 0xFFFFFFFF, so decoding carries on into whatever follows. The runs build chains
// of long phrases, which hand out every node with few codes and short sibling lists, keeping
// each run of the fuzzer quick.
std::vector<uint8_t> FullDictionaryPrefix() {
  std::vector<uint8_t> plain;
  for (int v = 0; v < 256; ++v) plain.insert(plain.end(), 60, static_cast<uint8_t>(v));
  std::vector<uint8_t> coded = dc::EncodeBuffer(plain.data(), plain.size());
  if (dc::LastState().nodeCount != dc::kNodeLimit) std::abort();
  coded.resize(coded.size() - dc::kTrailingZeros);
  for (int i = 0; i < dc::kHeaderBytes; ++i) coded[static_cast<size_t>(i)] = 0xFF;
  return coded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> prefix = FullDictionaryPrefix();
  std::vector<uint8_t> input;
  if (size > 0 && (data[0] & 1)) {
    input = prefix;
    input.insert(input.end(), data + 1, data + size);
  } else {
    input.assign(data, data + size);
  }

  std::vector<uint8_t> out;
  const int32_t result = dc::DecodeBuffer(input.data(), input.size(), out);
  if (result != dc::kDone && result != dc::kTruncated && result != dc::kBadNode) std::abort();
  // Every code takes at least two bits and stands for at most 100 bytes.
  if (out.size() > input.size() * 4 * dc::kMaxPhrase) std::abort();
  // Under a caller's bound, a longer claim decodes nothing and a shorter one stops within a
  // phrase of it.
  const uint32_t bound = size > 1 ? static_cast<uint32_t>(data[size - 1]) * 64u : 0u;
  std::vector<uint8_t> bounded;
  const int32_t boundedResult = dc::DecodeBuffer(input.data(), input.size(), bounded, bound);
  if (boundedResult == dc::kTooLong ? !bounded.empty() : bounded.size() >= bound + dc::kMaxPhrase)
    std::abort();
  if (result == dc::kDone) {
    const uint32_t length = static_cast<uint32_t>(input[0]) | static_cast<uint32_t>(input[1]) << 8 |
                            static_cast<uint32_t>(input[2]) << 16 |
                            static_cast<uint32_t>(input[3]) << 24;
    if (out.size() < length) std::abort();
  }
  return 0;
}
