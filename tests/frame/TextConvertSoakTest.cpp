// Glyph conversion on random and mutated Shift-JIS. The converter holds the game's CP932
// tables, which clang cannot compile into a fuzz target, so this seeded soak stands in for
// one: CI runs it again under AddressSanitizer, where the exact-size input buffers catch any
// read past the end mark.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/TextRenderer.h"

namespace {

using Codes = std::vector<GlyphCode>;

constexpr GlyphCode kVoiced = 58, kHalfVoiced = 59;
constexpr GlyphCode kUntouched = 0xEE;
constexpr int kRounds = 3000;

// Texts of the game's kind: kana with voicing marks, full-width letters, digits and
// punctuation, ASCII and line feeds.
const char* const kSeedTexts[] = {
    "ファイルにアクセスできません",
    "ガギグゲゴ　パピプペポ、ヴ！",
    "キーキャストの設定をします。\n○,×,□,△,Ｒ,Ｌボタンの順に設定します。",
    "ＰＥＬＴＯ　０１２３４５６７８９",
    "HP 120/300 [Lv.5] {ok}?",
    "ばびぶべぼ・ぱぴぷぺぽ「はい」",
};

// The input as the game hands it over: its own allocation, ending at the end mark.
std::unique_ptr<char[]> Terminated(const std::string& text) {
  std::unique_ptr<char[]> c(new char[text.size() + 1]);
  std::memcpy(c.get(), text.data(), text.size());
  c[text.size()] = '\0';
  return c;
}

// Converts into outSize codes and checks that nothing past the end mark is written.
Codes Convert(const char* sjis, size_t outSize) {
  std::vector<GlyphCode> out(outSize + 8, kUntouched);
  const size_t n = TextRenderer::ConvertToGlyphCodes(sjis, out.data(), outSize);
  if (outSize == 0) {
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(out[0], kUntouched) << "written with no room";
    return {};
  }
  EXPECT_LT(n, outSize);
  if (n >= outSize) return {};
  EXPECT_EQ(out[n], 0) << "end mark";
  for (size_t i = n + 1; i < out.size(); ++i)
    EXPECT_EQ(out[i], kUntouched) << "written after the end mark at " << i;
  return Codes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
}

// Every code is the soft space, the line feed or one of the font's glyphs; a voicing mark
// always comes with the kana it marks.
void CheckCodes(const Codes& codes) {
  for (size_t i = 0; i < codes.size(); ++i) {
    const GlyphCode c = codes[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(c == 1 || c == 5 || (c >= 48 && (c <= 228 ? c - 48 : c - 47) < 208)) << int{c};
    if (c == kVoiced || c == kHalfVoiced) {
      ASSERT_LT(i + 1, codes.size()) << "a mark without its kana";
      ASSERT_NE(codes[i + 1], kVoiced);
      ASSERT_NE(codes[i + 1], kHalfVoiced);
    }
  }
}

bool IsPrefix(const Codes& part, const Codes& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

class TextSource {
 public:
  explicit TextSource(uint32_t seed) : rng_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Random bytes, most of them single ASCII or a first byte of the kana and symbol rows
  // with any second byte, so the tables are hit as often as the gaps between them.
  std::string Random() {
    std::string s;
    const int length = Below(400);
    while (static_cast<int>(s.size()) < length) {
      const int kind = Below(10);
      if (kind < 4) {
        s += static_cast<char>(1 + Below(127));
      } else if (kind < 8) {
        s += static_cast<char>(0x81 + Below(4));
        s += static_cast<char>(0x40 + Below(0xBD));
      } else {
        s += static_cast<char>(1 + Below(255));
      }
    }
    return s;
  }

  // A seed text with a few bytes flipped, dropped, added or cut (also inside a character),
  // or another seed's tail spliced on.
  std::string Mutated() {
    std::string s = kSeedTexts[Below(std::size(kSeedTexts))];
    for (int edits = 1 + Below(4); edits > 0; --edits) {
      const size_t at = s.empty() ? 0 : static_cast<size_t>(Below(static_cast<int>(s.size())));
      switch (Below(6)) {
        case 0:
          if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << Below(8)));
          break;
        case 1:
          if (!s.empty()) s[at] = static_cast<char>(1 + Below(255));
          break;
        case 2:
          if (!s.empty()) s.erase(at, 1);
          break;
        case 3: s.insert(at, 1, static_cast<char>(Below(256))); break;
        case 4: s.resize(at); break;
        default: {
          const std::string other = kSeedTexts[Below(std::size(kSeedTexts))];
          s += other.substr(static_cast<size_t>(Below(static_cast<int>(other.size()))));
        }
      }
    }
    return s;
  }

  std::string Next() { return Below(2) ? Random() : Mutated(); }

 private:
  std::mt19937 rng_;
};

TEST(TextConvertSoak, CodesAreValidBoundedAndCutOnlyAtTheRoom) {
  TextSource source(0x5EED1);
  for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
    SCOPED_TRACE(round);
    const std::string text = source.Next();
    const auto sjis = Terminated(text);
    const size_t length = std::strlen(sjis.get());
    // Each byte gives at most one code, so this room never cuts.
    const Codes full = Convert(sjis.get(), length + 1);
    CheckCodes(full);
    EXPECT_EQ(Convert(sjis.get(), length + 1), full) << "not deterministic";
    for (const size_t room : {size_t{0}, size_t{1}, size_t{2}, full.size(), full.size() + 1,
                              1 + static_cast<size_t>(source.Below(static_cast<int>(length + 1)))}) {
      SCOPED_TRACE(room);
      const Codes cut = Convert(sjis.get(), room);
      CheckCodes(cut);
      ASSERT_TRUE(IsPrefix(cut, full));
      if (room == 0) {
        EXPECT_TRUE(cut.empty());
      } else if (full.size() < room) {
        EXPECT_EQ(cut.size(), full.size());
      } else if (cut.size() + 1 < room) {
        // Only a voiced kana that would not fit whole leaves a code of room unused.
        EXPECT_EQ(cut.size() + 2, room);
        EXPECT_TRUE(full[cut.size()] == kVoiced || full[cut.size()] == kHalfVoiced);
      }
    }
  }
  EXPECT_TRUE(Convert(nullptr, 4).empty());
}

// The first limit bytes of a text without splitting a character, as the appends take them.
std::string CutAtCharacter(const std::string& text, size_t limit) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t len = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
    if (i + len > limit) break;
    i += len;
  }
  return text.substr(0, i);
}

TEST(TextConvertSoak, AppendsFillTheComposeBufferInOrderAndNeverPastItsEnd) {
  TextSource source(0x5EED2);
  TextRenderer renderer;
  renderer.ClearCompose();
  auto composed = [&renderer] {
    const auto* c = renderer.compose;
    return Codes(c, c + ::strnlen(reinterpret_cast<const char*>(c), TextRenderer::kComposeSize));
  };
  for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
    SCOPED_TRACE(round);
    if (source.Below(20) == 0) renderer.ClearCompose();
    const Codes before = composed();
    ASSERT_LT(before.size(), TextRenderer::kComposeSize);
    const size_t room = TextRenderer::kComposeSize - 1 - before.size();
    // What the append would add with room enough, and whether a voiced kana may stop it one
    // code short of the room.
    Codes whole;
    bool kana = false;
    switch (source.Below(3)) {
      case 0: {
        const std::string text = source.Next();
        // Stops at an end mark inside the text, as the game's own texts do.
        const std::string shown = CutAtCharacter(text.substr(0, std::strlen(text.c_str())),
                                                 TextRenderer::kTextBytes);
        whole = Convert(Terminated(shown).get(), shown.size() + 1);
        kana = true;
        renderer.AppendText(Terminated(text).get());
        break;
      }
      case 1: {
        const auto n = static_cast<int32_t>(source.Below(1 << 30) - (1 << 29)) * 3;
        const std::string digits = std::to_string(n);
        whole = Codes(digits.begin(), digits.end());
        renderer.AppendNumber(n);
        break;
      }
      default: {
        const std::string text = source.Next();
        whole = Convert(Terminated(text).get(), text.size() + 1);
        Codes codes = whole;
        codes.push_back(0);
        renderer.AppendGlyphCodes(codes.data());
      }
    }
    const Codes after = composed();
    ASSERT_LT(after.size(), TextRenderer::kComposeSize);
    ASSERT_TRUE(IsPrefix(before, after)) << "an append changed earlier text";
    const Codes added(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
    ASSERT_TRUE(IsPrefix(added, whole));
    if (kana) CheckCodes(added);
    if (whole.size() <= room) {
      EXPECT_EQ(added.size(), whole.size());
    } else if (added.size() != room) {
      EXPECT_TRUE(kana && added.size() + 1 == room &&
                  (whole[added.size()] == kVoiced || whole[added.size()] == kHalfVoiced))
          << "stopped " << room - added.size() << " short of the room";
    }
    GlyphCode copy[TextRenderer::kComposeSize + 4];
    std::memset(copy, kUntouched, sizeof(copy));
    ASSERT_EQ(renderer.CopyComposed(copy), static_cast<int32_t>(after.size() + 1));
    ASSERT_EQ(Codes(copy, copy + after.size()), after);
    ASSERT_EQ(copy[after.size()], 0);
    ASSERT_EQ(copy[after.size() + 1], kUntouched);
  }
}

}  // namespace
