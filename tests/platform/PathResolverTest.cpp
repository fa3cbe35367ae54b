/*
 * Checks how a backslash-separated game path, possibly holding CP932 characters, becomes a host
 * path. SplitGamePath alone is driven by a table of strings that shows which separators, dot
 * components and drive forms it accepts and what slash-separated relative path it gives back. A
 * fixture then builds a small temporary tree and checks that Resolve matches each component
 * against what exists on disk, folding ASCII letter case but not CP932 trail bytes, keeps
 * unmatched tails as written, and refuses what SplitGamePath refuses. One test points the kit's
 * shared data root at the same tree and restores it afterwards.
 */
#include "platform/PathResolver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Kit.h"

namespace {

using kit::PathResolver;

// Literals below are CP932: "ソ" is 0x83 0x5C and "表" is 0x95 0x5C, whose second byte is "\".
TEST(PathResolverCharsetTest, LiteralsAreCp932) {
  // Every CP932 case below depends on these bytes, so if the source were read in another charset
  // this test fails and names the cause.
  ASSERT_EQ(std::string("ソ"), "\x83\x5C");
  ASSERT_EQ(std::string("表"), "\x95\x5C");
  ASSERT_EQ(std::string("ポ"), "\x83\x7C");
  ASSERT_EQ(std::string("ア"), "\x83\x41");
}

// One SplitGamePath row: ok is the expected return value, and relative is the expected output,
// which is empty whenever ok is false.
struct SplitCase {
  const char* name;
  std::string gamePath;
  bool ok;
  std::string relative;
};

TEST(PathResolverSplitTest, Cases) {
  // A 0x5C trail byte is never a separator. For example, "ソ\\\\x" is the bytes 83 5C 5C 5C 78: 83
  // 5C is one character, and the two real separators around an empty component collapse, giving
  // "ソ/x". A lead byte followed by '\' takes it as its trail, so "a\x83\\" keeps no separator.
  const SplitCase cases[] = {
      {"backslashes", "img\\ci\\sc0.png", true, "img/ci/sc0.png"},
      {"slashes", "img/ci/sc0.png", true, "img/ci/sc0.png"},
      {"mixed separators", "img\\ci/sc0.png", true, "img/ci/sc0.png"},
      {"trail 0x5C inside a directory name", "img\\ソフト\\a.png", true, "img/ソフト/a.png"},
      {"trail 0x5C before a separator", "表\\a.txt", true, "表/a.txt"},
      {"trail 0x5C at the end", "data\\ソ", true, "data/ソ"},
      {"trail 0x5C then separator twice", "ソ\\\\x", true, "ソ/x"},
      {"trail 0x7C", "a\\ポ.txt", true, "a/ポ.txt"},
      {"trail byte in letter range", "ア\\B", true, "ア/B"},
      {"lead byte at the very end", "a\\b\x83", true, "a/b\x83"},
      {"lead byte eats the final separator", "a\x83\\", true, "a\x83\\"},
      {"half-width kana is one byte", "\xB1\\x", true, "\xB1/x"},
      {"empty components", "a\\\\b\\", true, "a/b"},
      {"dot components", ".\\a\\.\\b\\.", true, "a/b"},
      {"dot-dot inside", "a\\b\\..\\c", true, "a/c"},
      {"dot-dot twice", "a\\b\\..\\..\\c", true, "c"},
      {"three dots is a name", "...\\a", true, ".../a"},
      {"dot-dot at the root", "..\\a", false, ""},
      {"dot-dot climbing later", "a\\..\\..\\b", false, ""},
      {"dot-dot after leading separator", "\\..\\a", false, ""},
      {"leading backslash is relative", "\\img\\a.png", true, "img/a.png"},
      {"leading slash is relative", "/etc/passwd", true, "etc/passwd"},
      {"UNC-looking path is relative", "\\\\server\\share", true, "server/share"},
      {"drive letter", "C:\\Windows\\a.ini", false, ""},
      {"lower-case drive letter", "c:x.dat", false, ""},
      {"bare drive", "Z:", false, ""},
      {"colon later is a name", "a\\b:c", true, "a/b:c"},
      {"digit before colon is no drive", "1:\\a", true, "1:/a"},
      {"empty", "", false, ""},
      {"only separators", "\\\\", false, ""},
      {"only a dot", ".", false, ""},
      {"names the root", "a\\..", false, ""},
      {"NUL inside", std::string("a\0b", 3), false, ""},
      {"slash as trail byte", "\x83/x", false, ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from a non-empty value shows that a refusal clears the output rather than leaving
    // it untouched.
    std::string relative = "garbage";
    EXPECT_EQ(PathResolver::SplitGamePath(c.gamePath, relative), c.ok);
    EXPECT_EQ(relative, c.relative);
  }
}

// Each test gets a fresh temporary directory as the resolver's root, filled with empty files. dup
// holds two names that differ only in case, so folding finds two candidates.
class PathResolverTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "pathresolver-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so the buffer must be writable, and root_ is
    // read only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    resolver_.SetRoot(root_);
    // "ソフト" ends its first character with 0x5C; "ア" (0x83 0x41) has an 'A' as its
    // second byte.
    Touch("img/ci/sc0.png");
    Touch("img/ソフト/a.png");
    Touch("ア.txt");
    Touch("アb.TXT");
    Touch("dup/Save.dat");
    Touch("dup/SAVE.dat");
  }
  // Removes the whole tree, so no test sees files left by another.
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Touch(const std::string& relative) {
    const std::filesystem::path path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    // An empty file is enough, because Resolve only matches names that exist.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << relative;
    std::fclose(f);
  }

  std::string root_;
  PathResolver resolver_;
};

TEST_F(PathResolverTreeTest, Resolves) {
  // DUP\\save.DAT matches both dup entries only by folding, and the expected SAVE.dat is the
  // byte-wise smaller name, since 'A' is 0x41 and 'a' is 0x61. New.Dat and NewDir show that once
  // no entry matches, the rest of the path keeps its spelling.
  struct Case {
    const char* name;
    std::string gamePath;
    std::string hostRelative;  // empty: refused
  } const cases[] = {
      {"exact", "img\\ci\\sc0.png", "img/ci/sc0.png"},
      {"folded directories and file", "IMG\\Ci\\SC0.PNG", "img/ci/sc0.png"},
      {"leading separator", "\\img\\ci\\sc0.png", "img/ci/sc0.png"},
      {"CP932 directory with trail 0x5C", "img\\ソフト\\a.png", "img/ソフト/a.png"},
      {"CP932 directory, folded around it", "Img\\ソフト\\A.PNG", "img/ソフト/a.png"},
      {"letters after a CP932 character fold", "アB.txt", "アb.TXT"},
      // 0x83 0x61 is "ヂ", not "ア" (0x83 0x41) in another case.
      {"trail byte not folded", "ヂ.txt", "ヂ.txt"},
      {"new file under real folders", "Img\\CI\\New.Dat", "img/ci/New.Dat"},
      {"new folders keep spelling", "img\\NewDir\\Sub\\X.dat", "img/NewDir/Sub/X.dat"},
      {"exact spelling wins over a sibling", "dup\\Save.dat", "dup/Save.dat"},
      {"ambiguous fold picks the smallest name", "DUP\\save.DAT", "dup/SAVE.dat"},
      {"climbing out", "..\\x", ""},
      {"drive letter", "C:\\img\\ci\\sc0.png", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resolve returns the root, a '/', and the host spelling, or an empty string for a refused
    // path.
    const std::string expected = c.hostRelative.empty() ? "" : root_ + "/" + c.hostRelative;
    EXPECT_EQ(resolver_.Resolve(c.gamePath), expected);
  }
}

TEST_F(PathResolverTreeTest, ResolvedNamesOpen) {
  // The kit's own file calls go through the one resolver that SetDataRoot points.
  const std::string savedRoot = kit::Paths().Root();
  SetDataRoot(root_.c_str());
  for (const char* gamePath : {"IMG\\CI\\SC0.PNG", "img\\ソフト\\A.PNG", "アB.TXT"}) {
    SCOPED_TRACE(gamePath);
    // resolver_ and the kit's shared resolver now share the same root, so both must find the same
    // regular file.
    const std::string host = resolver_.Resolve(gamePath);
    EXPECT_TRUE(std::filesystem::is_regular_file(host)) << host;
    EXPECT_TRUE(GameFileExists(gamePath));
  }
  // With the root moved into img, the same file is reachable only by a path relative to it, which
  // shows that GameFileExists follows the current root.
  SetDataRoot((root_ + "/img").c_str());
  EXPECT_FALSE(GameFileExists("img\\ci\\sc0.png"));
  EXPECT_TRUE(GameFileExists("ci\\sc0.png"));
  SetDataRoot(savedRoot.c_str());
}

// An empty root becomes "." and is joined with '/'. Resolve still builds a path when nothing on
// disk matches, and a root of "/" is joined without doubling the slash.
TEST(PathResolverRootTest, EmptyRootIsWorkingDirectory) {
  PathResolver r;
  r.SetRoot("");
  EXPECT_EQ(r.Root(), ".");
  EXPECT_EQ(r.Resolve("no\\such\\File.txt"), "./no/such/File.txt");
  r.SetRoot("/");
  EXPECT_EQ(r.Resolve("no_such_dir_here\\a"), "/no_such_dir_here/a");
}

}  // namespace
