// Encodes outside data and decodes it again; the result must be the data. With the first byte
// odd, the data is stretched to 20 KB of variations on itself, which with a busy mask hands out
// every node and recycles many.
#include <cstdlib>
#include <vector>

#include "frame/DictionaryCodec.h"

namespace dc = DictionaryCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> plain(data, data + size);
  if (size >= 2 && (data[0] & 1)) {
    // Runs of the input with some bytes changed, as a map's layers repeat with variations.
    const uint8_t mask = data[1];
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(size);
    while (plain.size() < 20000) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      plain.push_back(static_cast<uint8_t>(data[plain.size() % size] ^ (state & mask)));
    }
  }

  const std::vector<uint8_t> coded = dc::EncodeBuffer(plain.data(), plain.size());
  // No code is wider than 14 bits and each stands for at least one byte.
  if (coded.size() > 4 + (plain.size() * 14 + 7) / 8 + 128) std::abort();
  std::vector<uint8_t> back;
  if (dc::DecodeBuffer(coded.data(), coded.size(), back) != dc::kDone) std::abort();
  if (back != plain) std::abort();
  return 0;
}
