#include "platform/TextConv.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace kit {

namespace {

// glibc's "CP932" rather than "SHIFT_JIS": the latter has no ～ (0x8160) and no Ⅲ (0x8756).
constexpr const char* kCp932 = "CP932";
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr char32_t kReplacement = U'\uFFFD';
constexpr const char kUtf8Replacement[] = "\xEF\xBF\xBD";

class Descriptor {
 public:
  Descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Descriptor() {
    if (Ok()) iconv_close(cd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Bytes an unconvertible sequence at `in` spans; at least 1, at most `left`.
using SkipFn = std::size_t (*)(const unsigned char* in, std::size_t left);

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::size_t SkipCp932(const unsigned char* in, std::size_t left) {
  // An unmapped pair is one bad character, but an ASCII second byte is given back, as
  // browsers do for Shift_JIS: a stray lead byte must not swallow the "\" or letter after it.
  if (left >= 2 && IsLeadByte(in[0]) && in[1] >= 0x80) return 2;
  return 1;
}

// The longest start of a well-formed UTF-8 sequence, so a truncated character or one that
// CP932 lacks becomes a single "?".
std::size_t SkipUtf8(const unsigned char* in, std::size_t left) {
  const unsigned char c = in[0];
  std::size_t continuation = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    continuation = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    continuation = 2;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    continuation = 3;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  std::size_t n = 1;
  while (n <= continuation && n < left) {
    const unsigned char t = in[n];
    const bool fits = n == 1 ? (t >= low && t <= high) : (t >= 0x80 && t <= 0xBF);
    if (!fits) break;
    ++n;
  }
  return n;
}

void EnsureRoom(std::string& out, std::size_t used, std::size_t needed) {
  if (out.size() - used < needed) out.resize(std::max(out.size() * 2, used + needed));
}

std::string Convert(iconv_t cd, std::string_view in, std::string_view replacement, SkipFn skip) {
  std::string out;
  if (in.empty()) return out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);

  // Enough for kanji to UTF-8 in one call; half-width kana and UTF-32 grow the buffer.
  out.resize(in.size() * 2 + 16);
  std::size_t used = 0;
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    used = static_cast<std::size_t>(outPtr - out.data());
    if (result != static_cast<std::size_t>(-1)) break;
    if (error == E2BIG) {
      EnsureRoom(out, used, inLeft * 4 + 16);
      continue;
    }
    // EILSEQ, EINVAL (truncated at the end) or anything unexpected: step over the bad
    // bytes, so every round makes progress.
    const std::size_t n =
        std::clamp<std::size_t>(skip(reinterpret_cast<const unsigned char*>(inPtr), inLeft), 1, inLeft);
    EnsureRoom(out, used, replacement.size());
    std::memcpy(out.data() + used, replacement.data(), replacement.size());
    used += replacement.size();
    inPtr += n;
    inLeft -= n;
  }
  EnsureRoom(out, used, 16);
  char* outPtr = out.data() + used;
  std::size_t outLeft = out.size() - used;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  used = static_cast<std::size_t>(outPtr - out.data());
  out.resize(used);
  return out;
}

// Without the CP932 module (a stripped gconv installation) ASCII still gets through.
std::u32string AsciiOnlyFromCp932(std::string_view in) {
  std::u32string out;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out += static_cast<char32_t>(c);
      ++i;
    } else {
      out += kReplacement;
      i += IsLeadByte(c) && i + 1 < in.size() ? 2 : 1;
    }
  }
  return out;
}

const Descriptor& Cp932ToUtf8Descriptor() {
  thread_local const Descriptor d("UTF-8", kCp932);
  return d;
}

const Descriptor& Cp932ToUtf32Descriptor() {
  thread_local const Descriptor d(kUtf32, kCp932);
  return d;
}

const Descriptor& Utf8ToCp932Descriptor() {
  thread_local const Descriptor d(kCp932, "UTF-8");
  return d;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  const Descriptor& d = Cp932ToUtf8Descriptor();
  if (d.Ok()) return Convert(d.Get(), cp932, kUtf8Replacement, SkipCp932);
  std::string out;
  for (char32_t c : AsciiOnlyFromCp932(cp932)) {
    if (c == kReplacement) {
      out += kUtf8Replacement;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::u32string Cp932ToUtf32(std::string_view cp932) {
  const Descriptor& d = Cp932ToUtf32Descriptor();
  if (!d.Ok()) return AsciiOnlyFromCp932(cp932);
  const std::string_view replacement(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement);
  const std::string bytes = Convert(d.Get(), cp932, replacement, SkipCp932);
  std::u32string out(bytes.size() / sizeof(char32_t), U'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(char32_t));
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  const Descriptor& d = Utf8ToCp932Descriptor();
  if (d.Ok()) return Convert(d.Get(), utf8, "?", SkipUtf8);
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      out += '?';
      i += SkipUtf8(reinterpret_cast<const unsigned char*>(utf8.data()) + i, utf8.size() - i);
    }
  }
  return out;
}

}  // namespace kit
