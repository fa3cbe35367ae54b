/*
 * Loads a font file into glyphs that Find can look up by code point. Load reads the file in 64 KiB
 * blocks and splits it at newlines, and ParseLine turns each line into a code point and a glyph.
 * The glyphs are then sorted by code point and duplicates are dropped. They go into two parallel
 * arrays, which Find binary-searches.
 */
#include "platform/ScreenFont.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

namespace kit {

namespace {

// Longest glyph line is 6 + 1 + 64 characters; anything much longer is not a glyph, and
// capping the line keeps a newline-free file from being gathered into memory whole.
constexpr std::size_t kMaxLine = 128;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseHex(std::string_view digits, uint32_t& value) {
  value = 0;
  for (char c : digits) {
    const int v = HexValue(c);
    if (v < 0) return false;
    value = value * 16 + static_cast<uint32_t>(v);
  }
  return true;
}

// Trailing CR, spaces and tabs are trimmed first. The code point takes 4 to 6 hex digits, up to
// 0x10FFFF. 32 bitmap digits give 2 per row and width 8; 64 digits give 4 per row and width 16. An
// 8-wide row "3C" is shifted to 0x3C00, so bit 15 is the leftmost pixel for both widths.
bool ParseLine(std::string_view line, char32_t& cp, ScreenFont::Glyph& glyph) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon < 4 || colon > 6) return false;
  uint32_t code = 0;
  if (!ParseHex(line.substr(0, colon), code) || code > 0x10FFFF) return false;

  const std::string_view bitmap = line.substr(colon + 1);
  if (bitmap.size() != 32 && bitmap.size() != 64) return false;
  const std::size_t digitsPerRow = bitmap.size() / 16;
  glyph.width = static_cast<uint8_t>(digitsPerRow * 4);
  for (std::size_t y = 0; y < 16; ++y) {
    uint32_t row = 0;
    if (!ParseHex(bitmap.substr(y * digitsPerRow, digitsPerRow), row)) return false;
    glyph.rows[y] = static_cast<uint16_t>(digitsPerRow == 2 ? row << 8 : row);
  }
  cp = static_cast<char32_t>(code);
  return true;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ScreenFont::Load(const std::string& hostPath) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(hostPath.c_str(), "rb"));
  if (!file) return false;
  // A FIFO or device has no end to wait for.
  struct stat st;
  if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;

  std::vector<std::pair<char32_t, Glyph>> loaded;
  std::string line;
  line.reserve(kMaxLine);
  // A line longer than kMaxLine is still read up to its newline, but is then dropped whole rather
  // than parsed cut short.
  bool overlong = false;
  auto finishLine = [&]() {
    std::pair<char32_t, Glyph> entry{};
    if (!overlong && ParseLine(line, entry.first, entry.second)) loaded.push_back(entry);
    line.clear();
    overlong = false;
  };

  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        finishLine();
      } else if (line.size() < kMaxLine) {
        line += c;
      } else {
        overlong = true;
      }
    }
  }
  // A read error returns before codes_ and glyphs_ are touched, so the glyphs held so far stay.
  if (std::ferror(file.get())) return false;
  // Parses a last line that has no newline after it. An empty one fails ParseLine and is skipped.
  finishLine();
  if (loaded.empty()) return false;

  // A stable sort keeps file order among equal code points, so unique keeps the first line for
  // each code point.
  std::stable_sort(loaded.begin(), loaded.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  loaded.erase(std::unique(loaded.begin(), loaded.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               loaded.end());

  codes_.clear();
  glyphs_.clear();
  codes_.reserve(loaded.size());
  glyphs_.reserve(loaded.size());
  for (const auto& [code, glyph] : loaded) {
    codes_.push_back(code);
    glyphs_.push_back(glyph);
  }
  codes_.shrink_to_fit();
  glyphs_.shrink_to_fit();
  return true;
}

const ScreenFont::Glyph* ScreenFont::Find(char32_t cp) const {
  // codes_ is sorted ascending, and the match's offset in codes_ is the same index into glyphs_.
  const auto it = std::lower_bound(codes_.begin(), codes_.end(), cp);
  if (it == codes_.end() || *it != cp) return nullptr;
  return &glyphs_[static_cast<std::size_t>(it - codes_.begin())];
}

}  // namespace kit
