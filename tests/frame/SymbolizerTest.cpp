/*
 * Checks two ways of coding a file byte by byte: Symbolizer's 256-entry substitution table, and
 * XorCopyFile and XorBytes, which XOR each byte with kScriptXorKey. Each test writes a source
 * through the fixture, runs the coder on game-style backslash paths, then reads the result back
 * from the host path with forward slashes. Both codings undo themselves, so each output is coded a
 * second time and must equal the source. Symbolizer failures must return false and print exactly
 * one message; XorCopyFile failures must print nothing.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../platform/KitFixture.h"
#include "frame/Symbolizer.h"
#include "frame/XorCopyFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every byte value, then a pattern long enough to span several read blocks.
Bytes Sample(size_t n) {
  // For i below 256 the byte is i, so each value appears once; past that it is (i * 131 + i / 7)
  // truncated to a byte, for example i = 300 gives 39342, which is 174.
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i < 256 ? i : (i * 131 + i / 7));
  return out;
}

class CodedFileTest : public KitTest {
 protected:
  // A file that cannot be opened yields an empty vector, because the stream iterators then read
  // nothing.
  Bytes ReadHost(const std::string& relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(HostPath(relative));
  }
  // Only an exact match with a whole printed line counts.
  bool Printed(const char* text) const {
    for (const std::string& line : kit::ScreenPrintHistory())
      if (line == text) return true;
    return false;
  }
};

// t[t[b]] == b for every b means applying the table twice gives back the input, which is what lets
// one Symbolizer both code and decode. The fixed-point bound requires most bytes to change.
TEST(Symbolizer, TableIsANonTrivialInvolution) {
  const Symbolizer s;
  const uint8_t* t = s.Table();
  int fixed = 0;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(t[t[b]], b);
    if (t[b] == b) ++fixed;
  }
  EXPECT_LT(fixed, 32);
}

TEST_F(CodedFileTest, SymbolizeSubstitutesEveryByteAndUndoesItself) {
  const Symbolizer s;
  // Sizes run from the empty file through one of each byte value to one that goes past 8192 bytes.
  for (size_t size : {size_t{0}, size_t{1}, size_t{256}, size_t{8192 + 300}}) {
    SCOPED_TRACE(size);
    const Bytes plain = Sample(size);
    WriteFile("system/joker.orz", plain);
    ASSERT_TRUE(s.xSymbolize("system\\joker.orz", "system\\dllhost.out"));
    const Bytes coded = ReadHost("system/dllhost.out");
    ASSERT_EQ(coded.size(), plain.size());
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(coded[i], s.Table()[plain[i]]) << "at " << i;
    // The same table decodes, because it is its own inverse.
    ASSERT_TRUE(s.xSymbolize("system\\dllhost.out", "system\\back.orz"));
    EXPECT_EQ(ReadHost("system/back.orz"), plain);
  }
  // A run with no failure must not print anything.
  EXPECT_TRUE(kit::ScreenPrintHistory().empty());
}

TEST_F(CodedFileTest, SymbolizeFailuresAreReportedAndPrinted) {
  const Symbolizer s;
  struct Case {
    const char* name;
    bool writeSource;
    const char* target;
    const char* text;
  } cases[] = {
      {"missing source", false, "system\\dllhost.out", "xSymbolizeエラー(1);"},
      {"target folder missing", true, "nofolder\\dllhost.out", "xSymbolizeエラー(2);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The history is reset for each case so that the count checked below holds only this case's
    // message.
    kit::ResetKitForTests();
    // A temporary file left by an earlier run must not pass for this table's.
    WriteFile("system/dllhost.out", {1, 2, 3});
    // The first case needs no source at all, so any copy left by an earlier case is removed.
    std::filesystem::remove(HostPath("system/scare.orz"));
    if (c.writeSource) WriteFile("system/scare.orz", Sample(10));
    EXPECT_FALSE(s.xSymbolize("system\\scare.orz", c.target));
    EXPECT_TRUE(Printed(c.text));
    EXPECT_EQ(kit::ScreenPrintHistory().size(), 1u);
  }
}

TEST_F(CodedFileTest, SymbolizeAndXorCopyReportAFullDisk) {
  // Writes to /dev/full fail with no space left. The target is a symlink to it, so the source
  // opens and the failure comes only when writing.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_directories(HostPath("system"));
  std::filesystem::create_symlink("/dev/full", HostPath("system/full.out"));
  WriteFile("system/source.bin", Sample(20000));
  EXPECT_FALSE(Symbolizer().xSymbolize("system\\source.bin", "system\\full.out"));
  EXPECT_FALSE(XorCopyFile("system\\source.bin", "system\\full.out"));
}

TEST_F(CodedFileTest, XorCopyCodesEveryByteInBlocks) {
  // With a zero key the coded file would equal the source and the checks below could not tell
  // coding from copying.
  ASSERT_NE(kScriptXorKey, 0);
  std::filesystem::create_directories(HostPath("system"));
  // Sizes one below, at and one above 5000, plus one that spans several such lengths, test the
  // edges between blocks.
  for (size_t size : {size_t{0}, size_t{1}, size_t{4999}, size_t{5000}, size_t{5001},
                      size_t{12345}}) {
    SCOPED_TRACE(size);
    const Bytes plain = Sample(size);
    WriteFile("event/ev001.txt", plain);
    ASSERT_TRUE(XorCopyFile("event\\ev001.txt", "system\\ddraw9x.ocx"));
    const Bytes coded = ReadHost("system/ddraw9x.ocx");
    ASSERT_EQ(coded.size(), plain.size());
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(coded[i], plain[i] ^ kScriptXorKey) << "at " << i;
    ASSERT_TRUE(XorCopyFile("system\\ddraw9x.ocx", "event\\back.txt"));
    EXPECT_EQ(ReadHost("event/back.txt"), plain);
  }
}

// Unlike xSymbolize, these failures return false without printing, and no target file is left
// behind.
TEST_F(CodedFileTest, XorCopyWithoutASourceCreatesNothing) {
  EXPECT_FALSE(XorCopyFile("event\\missing.txt", "system\\ddraw9x.ocx"));
  EXPECT_FALSE(Exists("system/ddraw9x.ocx"));

  WriteFile("event/ev002.txt", Sample(10));
  EXPECT_FALSE(XorCopyFile("event\\ev002.txt", "nofolder\\ddraw9x.ocx"));
  EXPECT_TRUE(kit::ScreenPrintHistory().empty());
}

// The in-memory XOR must give the same bytes as the file copy, and a second pass restores the
// input.
TEST(XorBytes, MatchesTheFileCoding) {
  Bytes bytes = Sample(300);
  XorBytes(bytes.data(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], Sample(300)[i] ^ kScriptXorKey);
  XorBytes(bytes.data(), bytes.size());
  EXPECT_EQ(bytes, Sample(300));
}

}  // namespace
