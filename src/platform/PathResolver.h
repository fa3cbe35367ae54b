// Maps game paths ("img\ci\sc0.png", CP932) to host paths under a data root.
//
// "\" is a separator except where it is the second byte of a two-byte CP932 character.
// A component that does not exist as spelled is looked up case-insensitively (ASCII letters
// only) in its directory. Paths that would leave the data root (absolute paths, ".."
// climbing above the root) are refused.
#pragma once

#include <string>

namespace kit {

class PathResolver {
 public:
  void SetRoot(const std::string& hostRoot) { root_ = hostRoot.empty() ? "." : hostRoot; }
  const std::string& Root() const { return root_; }
  // The host path, or an empty string when the game path is refused.
  std::string Resolve(const std::string& gamePath) const;
  // The same path relative to the root ("/" separated), or an empty string when refused.
  std::string ResolveRelative(const std::string& gamePath) const;

  // The game path's components in host form ("/" separated, CP932 trail bytes kept); false
  // when it is refused. Exposed for tests.
  static bool SplitGamePath(const std::string& gamePath, std::string& relative);

 private:
  std::string root_ = ".";
};

PathResolver& Paths();

}  // namespace kit
