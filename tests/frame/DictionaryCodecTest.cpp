#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../platform/KitFixture.h"
#include "encoders/PngWriter.h"
#include "frame/DictionaryCodec.h"

namespace {

namespace dc = DictionaryCodec;
using Bytes = std::vector<uint8_t>;

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(gen());
  return out;
}

// Builds code streams by hand, most significant bit first, as the stored format has them.
class StreamBuilder {
 public:
  explicit StreamBuilder(uint32_t length) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(length >> (8 * i)));
  }
  StreamBuilder& Root(uint8_t b) {
    Bits(0, 1);
    return Bits(b, 8);
  }
  StreamBuilder& Node(uint32_t offset, int width) {
    Bits(1, 1);
    return Bits(offset, width);
  }
  StreamBuilder& Bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1u) bytes_.back() |= static_cast<uint8_t>(0x80u >> (used_ % 8));
      ++used_;
    }
    return *this;
  }
  // The finished file: padding bits and the 128 trailing zero bytes.
  Bytes Done() const {
    Bytes out = bytes_;
    out.insert(out.end(), 128, 0);
    return out;
  }

 private:
  Bytes bytes_;
  size_t used_ = 0;
};

// A byte sequence whose neighbouring pairs never repeat, so each one-byte code after the
// first adds exactly one node and no phrase longer than one byte ever matches: a, b for every
// a < b in order, whose neighbours are (a, b), (b, a) and (255, a + 1) at the end of a run.
Bytes DistinctPairs(size_t n) {
  Bytes out;
  for (int a = 0; a < 256 && out.size() < n; ++a)
    for (int b = a + 1; b < 256 && out.size() < n; ++b) {
      out.push_back(static_cast<uint8_t>(a));
      if (out.size() < n) out.push_back(static_cast<uint8_t>(b));
    }
  return out;
}

// The recency list holds every non-root node once, each behind its parent, with consistent
// links; the tail is a leaf.
void ExpectListSound(const dc::State& s) {
  std::vector<char> seen(dc::kNodeLimit, 0);
  int32_t count = 0, prev = dc::kNone;
  for (int32_t n = s.recentHead; n != dc::kNone; n = s.recentNext[n]) {
    ASSERT_GE(n, dc::kRoots);
    ASSERT_LT(n, s.nodeCount);
    ASSERT_FALSE(seen[n]) << "node " << n << " twice in the list";
    ASSERT_EQ(s.recentPrev[n], prev);
    const int32_t parent = s.parent[n];
    ASSERT_TRUE(parent < dc::kRoots || seen[parent]) << "node " << n << " before its parent";
    seen[n] = 1;
    prev = n;
    ++count;
  }
  EXPECT_EQ(s.recentTail, prev);
  EXPECT_EQ(count, s.nodeCount - dc::kRoots);
  if (prev != dc::kNone) {
    EXPECT_EQ(s.firstChild[prev], dc::kNone);
  }
}

int32_t LongestPhrase(const dc::State& s) {
  int32_t longest = 0;
  for (int32_t n = dc::kRoots; n < s.nodeCount; ++n) {
    int32_t depth = 0;
    for (int32_t m = n; m != dc::kNone && depth <= dc::kMaxPhrase + 1; m = s.parent[m]) ++depth;
    longest = std::max(longest, depth);
  }
  return longest;
}

// The parts of the state both directions must agree on after the same stream.
struct DictionarySnapshot {
  std::vector<int32_t> fields;
  explicit DictionarySnapshot(const dc::State& s) {
    fields.push_back(s.nodeCount);
    fields.push_back(s.recentHead);
    fields.push_back(s.recentTail);
    for (int32_t n = 0; n < s.nodeCount; ++n)
      fields.insert(fields.end(), {s.byte[n], s.parent[n], s.firstChild[n], s.prevSibling[n],
                                   s.nextSibling[n], s.recentPrev[n], s.recentNext[n]});
  }
};

Bytes WithHeader(uint32_t length, const Bytes& codes) {
  Bytes out = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  out.insert(out.end(), codes.begin(), codes.end());
  out.insert(out.end(), 128, 0);
  return out;
}

TEST(DictionaryCodec, SmallInputsCodeToTheExpectedBits) {
  struct Case {
    const char* name;
    std::string plain;
    Bytes codes;
  } cases[] = {
      {"empty", "", {}},
      {"one byte", "A", {0x20, 0x80}},
      // No node can match yet, so the second A is again a one-byte code: 18 bits.
      {"two equal bytes", "AA", {0x20, 0x90, 0x40}},
      // The third code is node 256 ("AA") in one bit.
      {"four equal bytes", "AAAA", {0x20, 0x90, 0x60}},
      // A, B, node 256 ("AB") in one bit, A.
      {"alternating", "ABABA", {0x20, 0x90, 0xA2, 0x08}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes plain = FromString(c.plain);
    const Bytes expected = WithHeader(static_cast<uint32_t>(plain.size()), c.codes);
    EXPECT_EQ(dc::EncodeBuffer(plain.data(), plain.size()), expected);
    Bytes decoded;
    EXPECT_EQ(dc::DecodeBuffer(expected.data(), expected.size(), decoded), dc::kDone);
    EXPECT_EQ(decoded, plain);
  }
}

// After m nodes are handed out, node codes take the smallest width W with 2^W > m.
TEST(DictionaryCodec, NodeCodesWidenWithTheNodeCount) {
  struct Case {
    int nodes;
    int width;
  } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {127, 7}, {128, 8}, {255, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nodes << " nodes");
    // nodes + 1 one-byte codes, then one node code. Node 256 + j stands for bytes j and j + 1;
    // the newest would not do, as its first byte could extend the last one-byte code.
    Bytes plain = DistinctPairs(static_cast<size_t>(c.nodes) + 1);
    const size_t j = c.nodes >= 2 ? static_cast<size_t>(c.nodes) - 2 : 0;
    const uint8_t first = plain[j], second = plain[j + 1];
    StreamBuilder stream(static_cast<uint32_t>(plain.size() + 2));
    for (uint8_t b : plain) stream.Root(b);
    stream.Node(static_cast<uint32_t>(j), c.width);
    plain.push_back(first);
    plain.push_back(second);

    EXPECT_EQ(dc::EncodeBuffer(plain.data(), plain.size()), stream.Done());
    Bytes decoded;
    const Bytes coded = stream.Done();
    EXPECT_EQ(dc::DecodeBuffer(coded.data(), coded.size(), decoded), dc::kDone);
    EXPECT_EQ(decoded, plain);
  }
}

Pixmap Picture() {
  Pixmap p;
  p.Resize(96, 64);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.At(x, y) = 0xFF000000u | static_cast<uint32_t>((x / 8) * 0x141000 + (y / 4) * 0x000C20 + ((x * y) % 7));
  return p;
}

// Round trips both through memory and through game files; the two must agree byte for byte,
// and the decoder must end with the same dictionary and recency list as the encoder.
class DictionaryRoundTrip : public KitTest {
 protected:
  void RoundTrip(const Bytes& plain) {
    const Bytes coded = dc::EncodeBuffer(plain.data(), plain.size());
    const DictionarySnapshot afterEncode(dc::LastState());
    ExpectListSound(dc::LastState());

    Bytes decoded;
    ASSERT_EQ(dc::DecodeBuffer(coded.data(), coded.size(), decoded), dc::kDone);
    EXPECT_TRUE(decoded == plain) << "memory round trip differs";
    EXPECT_TRUE(DictionarySnapshot(dc::LastState()).fields == afterEncode.fields)
        << "decoder out of step with the encoder";

    WriteFile("map/plain.bin", plain);
    ASSERT_EQ(dc::ConvertFile("map\\plain.bin", "map\\coded.map", false), dc::kDone);
    EXPECT_TRUE(ReadHost("map/coded.map") == coded) << "file encoder differs from memory";
    ASSERT_EQ(dc::ConvertFile("map\\coded.map", "map\\u8wh4kf.map", true), dc::kDone);
    EXPECT_TRUE(ReadHost("map/u8wh4kf.map") == plain) << "file round trip differs";
  }
  Bytes ReadHost(const std::string& relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(DictionaryRoundTrip, EmptyFile) {
  RoundTrip({});
  EXPECT_EQ(ReadHost("map/coded.map"), Bytes(132, 0));
}

TEST_F(DictionaryRoundTrip, RandomMegabyteRecyclesTheLeastRecentlyUsedLeaves) {
  const Bytes plain = RandomBytes(1 << 20, 7);
  RoundTrip(plain);
  EXPECT_EQ(dc::LastState().nodeCount, dc::kNodeLimit);
  EXPECT_EQ(dc::LastState().width, 13);
}

TEST_F(DictionaryRoundTrip, LongRunOfOneByteCapsPhrasesAtAHundred) {
  RoundTrip(Bytes(100 * 1024, 0x5C));
  EXPECT_EQ(LongestPhrase(dc::LastState()), dc::kMaxPhrase);
}

TEST_F(DictionaryRoundTrip, PngPicture) {
  const Bytes png = encoders::EncodePng(Picture());
  ASSERT_FALSE(png.empty());
  RoundTrip(png);
}

TEST_F(DictionaryRoundTrip, MixedRunsAndNoise) {
  Bytes plain;
  std::mt19937 gen(3);
  while (plain.size() < 300000) {
    const size_t run = gen() % 300;
    const uint8_t b = static_cast<uint8_t>(gen() % 5);
    if (gen() % 3 == 0)
      for (size_t i = 0; i < run; ++i) plain.push_back(static_cast<uint8_t>(gen()));
    else
      plain.insert(plain.end(), run, b);
  }
  RoundTrip(plain);
}

TEST(DictionaryCodec, NodeCodesAtOrAboveTheNodeCountAreRefused) {
  struct Case {
    size_t roots;
    int width;
    uint32_t offset;
    int32_t result;
  } cases[] = {
      {2, 1, 0, dc::kDone},
      {2, 1, 1, dc::kBadNode},
      {5000, 13, 4998, dc::kDone},
      {5000, 13, 4999, dc::kBadNode},
      // Beyond the node arrays themselves.
      {5000, 13, 8191, dc::kBadNode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.roots << " roots, offset " << c.offset);
    const Bytes roots = DistinctPairs(c.roots);
    StreamBuilder stream(static_cast<uint32_t>(c.roots + 2));
    for (uint8_t b : roots) stream.Root(b);
    stream.Node(c.offset, c.width);
    const Bytes coded = stream.Done();
    Bytes decoded;
    EXPECT_EQ(dc::DecodeBuffer(coded.data(), coded.size(), decoded), c.result);
    Bytes expected = roots;
    if (c.result == dc::kDone) expected.insert(expected.end(), roots.end() - 2, roots.end());
    EXPECT_EQ(decoded, expected);
  }
}

// With every node out, a phrase that extends the previous one through the tail itself must
// end the growth there: recycling the tail would make the node its own child.
TEST(DictionaryCodec, GrowthStopsAtTheTailItWouldRecycle) {
  // 7937 one-byte codes hand out all 7936 nodes; the first, 256 = (0, 1), is the tail.
  const Bytes roots = DistinctPairs(7937);
  StreamBuilder prefix(static_cast<uint32_t>(roots.size()));
  for (uint8_t b : roots) prefix.Root(b);
  const Bytes prefixCoded = prefix.Done();
  Bytes decoded;
  ASSERT_EQ(dc::DecodeBuffer(prefixCoded.data(), prefixCoded.size(), decoded), dc::kDone);
  ASSERT_EQ(dc::LastState().nodeCount, dc::kNodeLimit);
  ASSERT_EQ(dc::LastState().recentTail, 256);
  ASSERT_EQ(roots.back(), 16) << "(16, 0) must exist, so the next code adds no node";

  // Then 0 (adds nothing), node 766 = (1, 2), whose growth from 0 runs into the tail (0, 1),
  // and the tail itself.
  StreamBuilder stream(static_cast<uint32_t>(roots.size() + 5));
  for (uint8_t b : roots) stream.Root(b);
  stream.Root(0).Node(766 - 256, 13).Node(0, 13);
  Bytes expected = roots;
  expected.insert(expected.end(), {0, 1, 2, 0, 1});
  const Bytes coded = stream.Done();
  decoded.clear();
  EXPECT_EQ(dc::DecodeBuffer(coded.data(), coded.size(), decoded), dc::kDone);
  EXPECT_EQ(decoded, expected);
  ExpectListSound(dc::LastState());
}

TEST(DictionaryCodec, StreamsCutShortStopWithWhatWasDecoded) {
  const Bytes plain = RandomBytes(200000, 11);
  const Bytes coded = dc::EncodeBuffer(plain.data(), plain.size());
  const size_t codesEnd = coded.size() - 128;
  struct Case {
    const char* name;
    size_t keep;
    int32_t result;
  } cases[] = {
      {"inside the header", 2, dc::kTruncated},
      {"header only", 4, dc::kTruncated},
      {"a third of the codes", 4 + (codesEnd - 4) / 3, dc::kTruncated},
      {"last code byte missing", codesEnd - 1, dc::kTruncated},
      // The trailing zero bytes are never read.
      {"without the trailing zeros", codesEnd, dc::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes decoded;
    EXPECT_EQ(dc::DecodeBuffer(coded.data(), c.keep, decoded), c.result);
    ASSERT_LE(decoded.size(), plain.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), plain.begin())) << "not a prefix";
    if (c.keep > 4) {
      EXPECT_GT(decoded.size(), (c.keep - 4) / 2);
    }
  }
}

TEST(DictionaryCodec, AnAbsurdLengthEndsAtTheEndOfTheStream) {
  Bytes coded = dc::EncodeBuffer(reinterpret_cast<const uint8_t*>("AA"), 2);
  coded[0] = coded[1] = coded[2] = coded[3] = 0xFF;
  Bytes decoded;
  EXPECT_EQ(dc::DecodeBuffer(coded.data(), coded.size(), decoded), dc::kTruncated);
  // "AA", then the 6 padding bits and the trailing zeros read as 114 one-byte codes of 0.
  Bytes expected = {'A', 'A'};
  expected.insert(expected.end(), 114, 0);
  EXPECT_EQ(decoded, expected);
}

// A run of one byte codes into phrases of up to 100 bytes, so a file of a few kilobytes can
// claim and produce a million times its size: the caller's bound is checked against the
// header before a byte is decoded.
TEST(DictionaryCodec, AHeaderAboveTheCallersBoundIsRefusedBeforeDecoding) {
  const Bytes plain(1000000, 0);
  const Bytes coded = dc::EncodeBuffer(plain.data(), plain.size());
  ASSERT_LT(coded.size(), 50000u);
  Bytes absurd = coded;
  absurd[0] = absurd[1] = absurd[2] = absurd[3] = 0xFF;
  Bytes claims150 = coded;
  claims150[0] = 150;
  claims150[1] = claims150[2] = claims150[3] = 0;
  struct Case {
    const char* name;
    const Bytes& input;
    uint32_t maxLength;
    int32_t result;
    size_t minSize, maxSize;
  } cases[] = {
      {"one byte above the bound", coded, 999999, dc::kTooLong, 1, 1},
      {"exactly the bound", coded, 1000000, dc::kDone, 1000001, 1000001},
      {"4 GiB claimed", absurd, 16u << 20, dc::kTooLong, 1, 1},
      // The stream goes on past the claimed length: the last phrase may run over it, never
      // by a whole phrase.
      {"a short claim over a long stream", claims150, 150, dc::kDone, 151,
       150 + dc::kMaxPhrase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes decoded = {7};
    EXPECT_EQ(dc::DecodeBuffer(c.input.data(), c.input.size(), decoded, c.maxLength), c.result);
    EXPECT_GE(decoded.size(), c.minSize);
    EXPECT_LE(decoded.size(), c.maxSize);
    EXPECT_EQ(decoded[0], 7) << "what was in the output stays";
    EXPECT_EQ(std::count(decoded.begin() + 1, decoded.end(), 0),
              static_cast<std::ptrdiff_t>(decoded.size() - 1));
  }
}

TEST_F(KitTest, ConvertFileOpensTheTargetEvenWithoutASource) {
  WriteFile("save/HaKr8w.drv", {1, 2, 3});
  EXPECT_EQ(dc::ConvertFile("save\\missing.ico", "save\\HaKr8w.drv", true), dc::kCannotOpen);
  EXPECT_TRUE(std::filesystem::exists(HostPath("save/HaKr8w.drv")));
  EXPECT_EQ(std::filesystem::file_size(HostPath("save/HaKr8w.drv")), 0u);

  WriteFile("save/data00.dat.ico", WithHeader(0, {}));
  EXPECT_EQ(dc::ConvertFile("save\\data00.dat.ico", "nofolder\\out.drv", true), dc::kCannotOpen);
}

TEST_F(KitTest, ConvertFileRefusesToWriteOverItsSource) {
  const Bytes coded = dc::EncodeBuffer(reinterpret_cast<const uint8_t*>("ABABA"), 5);
  struct Case {
    const char* target;
    bool decode;
  } cases[] = {{"map\\m.map", true}, {"map\\m.map", false}, {"MAP\\M.MAP", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    WriteFile("map/m.map", coded);
    EXPECT_EQ(dc::ConvertFile("map\\m.map", c.target, c.decode), dc::kCannotOpen);
    std::ifstream in(HostPath("map/m.map"), std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), coded);
  }
}

// A file size limit stands in for a full disk: past it every write fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(KitTest, ConvertFileReportsAFullDisk) {
  WriteFile("map/plain.bin", RandomBytes(5000, 1));
  const Bytes coded = dc::EncodeBuffer(RandomBytes(5000, 1).data(), 5000);
  WriteFile("map/coded.map", coded);
  WriteFile("map/cut.map", Bytes(coded.begin(), coded.begin() + 1000));
  const FileSizeLimit full(1000);
  EXPECT_EQ(dc::ConvertFile("map\\plain.bin", "map\\full.map", false), dc::kWriteFailed);
  EXPECT_EQ(dc::ConvertFile("map\\coded.map", "map\\full.map", true), dc::kWriteFailed);
  // A stream error still outranks the write error.
  EXPECT_EQ(dc::ConvertFile("map\\cut.map", "map\\full.map", true), dc::kTruncated);
}

}  // namespace
