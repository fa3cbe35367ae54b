// Game paths come from data files and saves; whatever they hold must stay under the root.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/PathResolver.h"

namespace {

// A small tree, so that case folding and CP932 names are walked and not only missed.
class FuzzRoot {
 public:
  FuzzRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "path_fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    for (const char* dir : {"img/ci", "img/\x83\x5C\x83\x74\x83\x67", "Save", "\x83\x41"}) {
      std::filesystem::create_directories(root_ + "/" + dir);
    }
    for (const char* file : {"img/ci/sc0.png", "Save/a.DAT", "\x83\x41/b.txt"}) {
      if (std::FILE* f = std::fopen((root_ + "/" + file).c_str(), "wb")) std::fclose(f);
    }
    resolver_.SetRoot(root_);
  }
  ~FuzzRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::string& Root() const { return root_; }
  const kit::PathResolver& Resolver() const { return resolver_; }

 private:
  std::string root_;
  kit::PathResolver resolver_;
};

bool HasDotComponent(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzRoot fuzzRoot;
  const std::string gamePath(reinterpret_cast<const char*>(data), size);

  std::string relative;
  const bool ok = kit::PathResolver::SplitGamePath(gamePath, relative);
  if (ok && (relative.empty() || HasDotComponent(relative))) std::abort();
  if (!ok && !relative.empty()) std::abort();

  const std::string host = fuzzRoot.Resolver().Resolve(gamePath);
  if (host.empty() != !ok) std::abort();
  if (host.empty()) return 0;
  const std::string& root = fuzzRoot.Root();
  if (host.compare(0, root.size() + 1, root + "/") != 0) std::abort();
  if (host.find("/../") != std::string::npos) std::abort();
  if (host.size() >= 3 && host.compare(host.size() - 3, 3, "/..") == 0) std::abort();
  // Folding swaps a name for one of equal length, never adds or drops components.
  if (host.size() != root.size() + 1 + relative.size()) std::abort();
  if (HasDotComponent(host.substr(root.size() + 1))) std::abort();
  return 0;
}
