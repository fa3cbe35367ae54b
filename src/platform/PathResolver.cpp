#include "platform/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <vector>

namespace kit {

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Equal ignoring ASCII letter case, except that the second byte of a CP932 character is
// compared exactly: 0x83 0x41 ("ア") and 0x83 0x61 ("ダ") are different characters. Lead
// bytes are never letters, so both names agree on where characters start as long as they
// agree so far.
bool EqualsFolded(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (cb == 0) return false;
    if (IsLeadByte(ca)) {
      if (ca != cb) return false;
      if (i + 1 == a.size()) return b[i + 1] == '\0';
      ++i;
      if (a[i] != b[i]) return false;
      continue;
    }
    if (FoldAscii(ca) != FoldAscii(cb)) return false;
  }
  return b[i] == '\0';
}

bool EntryExists(const std::string& hostPath) {
  struct stat st;
  // lstat so a dangling symbolic link still counts as the name being taken.
  return lstat(hostPath.c_str(), &st) == 0;
}

// The real name of the entry in `dir` matching `name` ignoring case; empty when none.
std::string FindFolded(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (const dirent* e = readdir(d)) {
    if (!EqualsFolded(name, e->d_name)) continue;
    // readdir order depends on the file system; the smallest name makes the choice
    // among "A.png" and "a.png" the same on every machine.
    std::string candidate(e->d_name);
    if (best.empty() || candidate < best) best = std::move(candidate);
  }
  closedir(d);
  return best;
}

}  // namespace

bool PathResolver::SplitGamePath(const std::string& gamePath, std::string& relative) {
  relative.clear();
  if (gamePath.empty()) return false;
  if (gamePath.find('\0') != std::string::npos) return false;
  const auto first = static_cast<unsigned char>(gamePath[0]);
  if (gamePath.size() >= 2 && gamePath[1] == ':' &&
      ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
    return false;
  }

  std::vector<std::string> parts;
  std::string current;
  auto finish = [&]() -> bool {
    if (current == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!current.empty() && current != ".") {
      parts.push_back(std::move(current));
    }
    current.clear();
    return true;
  };

  for (std::size_t i = 0; i < gamePath.size(); ++i) {
    const char c = gamePath[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < gamePath.size()) {
      // 0x2F is no valid trail byte and no host file name can hold it; taking it for a
      // separator instead would split the name differently from what the game meant.
      if (gamePath[i + 1] == '/') return false;
      current += c;
      current += gamePath[++i];
    } else if (IsSeparator(c)) {
      if (!finish()) return false;
    } else {
      current += c;
    }
  }
  if (!finish()) return false;
  // A path naming the data root itself ("." or "a\..") names no file to open or create.
  if (parts.empty()) return false;

  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) relative += '/';
    relative += parts[i];
  }
  return true;
}

std::string PathResolver::ResolveRelative(const std::string& gamePath) const {
  std::string relative;
  if (!SplitGamePath(gamePath, relative)) return {};

  // Splitting refuses a "/" trail byte, so every "/" in `relative` is a separator.
  std::string dir = root_;
  std::string resolved;
  bool folding = true;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string component = relative.substr(start, end - start);
    start = end + 1;

    if (folding) {
      std::string path = dir;
      if (path.back() != '/') path += '/';
      if (!EntryExists(path + component)) {
        std::string real = FindFolded(dir, component);
        // Nothing below a missing directory can exist, so stop scanning; the spelling as
        // given is what a file created here will be called.
        if (real.empty())
          folding = false;
        else
          component = std::move(real);
      }
      dir = path + component;
    }
    if (!resolved.empty()) resolved += '/';
    resolved += component;
  }
  return resolved;
}

std::string PathResolver::Resolve(const std::string& gamePath) const {
  const std::string relative = ResolveRelative(gamePath);
  if (relative.empty()) return {};
  return root_.back() == '/' ? root_ + relative : root_ + '/' + relative;
}

PathResolver& Paths() {
  static PathResolver resolver;
  return resolver;
}

}  // namespace kit
