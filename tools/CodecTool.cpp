// Codes and decodes the game's stored data files on the host side:
//
//   pelto_codec symbolize IN OUT     byte substitution of the database tables (its own inverse)
//   pelto_codec dict-encode IN OUT   dictionary coding of maps, the sprite sheet and saves
//   pelto_codec dict-decode IN OUT
//   pelto_codec xor IN OUT           XOR coding of the event scripts (its own inverse)
//
// IN and OUT are host paths; OUT may be IN. The coding itself is the game's own code.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/DictionaryCodec.h"
#include "frame/Symbolizer.h"
#include "frame/XorCopyFile.h"

namespace {

bool ReadAll(const char* path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteAll(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

int Usage() {
  std::fprintf(stderr, "usage: pelto_codec symbolize|dict-encode|dict-decode|xor IN OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string mode = argv[1];
  std::vector<uint8_t> bytes;
  if (mode != "symbolize" && mode != "dict-encode" && mode != "dict-decode" && mode != "xor")
    return Usage();
  if (!ReadAll(argv[2], bytes)) {
    std::fprintf(stderr, "pelto_codec: cannot read %s\n", argv[2]);
    return 1;
  }

  int status = 0;
  if (mode == "symbolize") {
    Symbolizer().Apply(bytes.data(), bytes.size());
  } else if (mode == "xor") {
    XorBytes(bytes.data(), bytes.size());
  } else if (mode == "dict-encode") {
    if (bytes.size() > 0xFFFFFFFFu) {
      std::fprintf(stderr, "pelto_codec: %s is too large for the 32-bit length\n", argv[2]);
      return 1;
    }
    bytes = DictionaryCodec::EncodeBuffer(bytes.data(), bytes.size());
  } else {
    std::vector<uint8_t> plain;
    const int32_t result = DictionaryCodec::DecodeBuffer(bytes.data(), bytes.size(), plain);
    if (result != DictionaryCodec::kDone) {
      // What was decoded before the error is still written, as the game keeps it.
      std::fprintf(stderr, "pelto_codec: %s is damaged (result %d)\n", argv[2], result);
      status = 1;
    }
    bytes.swap(plain);
  }

  if (!WriteAll(argv[3], bytes)) {
    std::fprintf(stderr, "pelto_codec: cannot write %s\n", argv[3]);
    return 1;
  }
  return status;
}
