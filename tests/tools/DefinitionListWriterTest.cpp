// The writer of the two sheet definition lists: what it writes the game's own readers read
// back row for row, and a row or header the game would not read as given is refused with the
// row named.
#include "encoders/DefinitionListWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/EffectDefinitions.h"
#include "battle/EnemyDefinitions.h"
#include "platform/TextConv.h"

namespace {

using encoders::EffectListRow;
using encoders::EnemyImageRow;

std::vector<EffectDefinition> ReadEffects(const std::vector<uint8_t>& bytes) {
  std::vector<EffectDefinition> rows;
  EffectDefinitions::Read(bytes.data(), bytes.size(),
                          [&](const EffectDefinition& d) { rows.push_back(d); });
  return rows;
}

std::vector<EnemyDefinition> ReadEnemies(const std::vector<uint8_t>& bytes) {
  std::vector<EnemyDefinition> rows;
  EnemyDefinitions::Read(bytes.data(), bytes.size(),
                         [&](const EnemyDefinition& d) { rows.push_back(d); });
  return rows;
}

// Twenty-seven letters plus ".png" make 31 bytes, the longest name the writer accepts; prefixing
// one more letter, as the refusal cases do, makes 32 and is refused.
const std::string kName31 = std::string(27, 'n') + ".png";

TEST(DefinitionListWriterTest, EffectRowsReadBackAsWritten) {
  // Boundary rows: effect 511 and 16 frames are the largest accepted (512 and 17 are refused
  // below), 32767 is the most a signed 16-bit field holds, and a backslash path and a repeated
  // effect number must also pass.
  const std::vector<EffectListRow> rows = {
      {0, 1, 1, 0, 0, "a.png", "はじめ"},
      {511, 16, 32767, 32767, 1, kName31, "-"},
      {3, 8, 2, 48, 40, "sub\\b.png", "x"},
      {3, 4, 1, 9, 7, "again.png", "y"},
  };
  std::string text, error;
  ASSERT_TRUE(encoders::EffectListText(rows, "こうか の いちらん", text, &error)) << error;
  // The encoded bytes must equal the CP932 form of the text, so the reader below sees what the
  // game would load from disk.
  const std::vector<uint8_t> bytes = encoders::EncodeDefinitionList(text);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kit::Utf8ToCp932(text));
  const std::vector<EffectDefinition> read = ReadEffects(bytes);
  ASSERT_EQ(read.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].effect, rows[i].effect);
    // The writer's frames field comes back as the reader's frameCount; each other field keeps its
    // meaning under the same or a similar name.
    EXPECT_EQ(read[i].frameCount, rows[i].frames);
    EXPECT_EQ(read[i].rows, rows[i].rows);
    EXPECT_EQ(read[i].cellWidth, rows[i].cellWidth);
    EXPECT_EQ(read[i].cellHeight, rows[i].cellHeight);
    EXPECT_EQ(std::string(read[i].name), rows[i].name);
  }
}

TEST(DefinitionListWriterTest, EnemyRowsReadBackAsWritten) {
  const std::vector<EnemyImageRow> rows = {
      {0, 0, 0, 0, "a.png", "のらいぬ"},
      {249, 32767, 32767, 8, "ene\\" + std::string(23, 'p') + ".png", "-"},
      {5, 56, 88, 2, "ene\\guard.png", "もんばん"},
  };
  std::string text, error;
  ASSERT_TRUE(encoders::EnemyImageListText(rows, "てきの がぞう", text, &error)) << error;
  const std::vector<EnemyDefinition> read = ReadEnemies(encoders::EncodeDefinitionList(text));
  ASSERT_EQ(read.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].image, rows[i].image);
    EXPECT_EQ(read[i].cellWidth, rows[i].cellWidth);
    EXPECT_EQ(read[i].cellHeight, rows[i].cellHeight);
    EXPECT_EQ(read[i].poseCount, rows[i].poses);
    EXPECT_EQ(std::string(read[i].path), rows[i].path);
  }
}

TEST(DefinitionListWriterTest, RowsTheGameWouldNotReadAsGivenAreRefused) {
  const EffectListRow good{7, 8, 2, 16, 16, "a.png", "w"};
  struct Case {
    const char* what;
    EffectListRow row;
  };
  // Each case copies the accepted row and changes one field, so a refusal can only come from that
  // field.
  auto with = [&](auto change) {
    EffectListRow r = good;
    change(r);
    return r;
  };
  const Case cases[] = {
      {"effect 512", with([](EffectListRow& r) { r.effect = 512; })},
      {"effect -1", with([](EffectListRow& r) { r.effect = -1; })},
      {"no frames", with([](EffectListRow& r) { r.frames = 0; })},
      {"17 frames", with([](EffectListRow& r) { r.frames = 17; })},
      {"no rows", with([](EffectListRow& r) { r.rows = 0; })},
      {"rows beyond 16 bits", with([](EffectListRow& r) { r.rows = 32768; })},
      {"a negative width", with([](EffectListRow& r) { r.cellWidth = -1; })},
      {"a height beyond 16 bits", with([](EffectListRow& r) { r.cellHeight = 40000; })},
      {"a name of 32 bytes", with([](EffectListRow& r) { r.name = "m" + kName31; })},
      {"a name of 16 kana is 32 bytes in CP932",
       with([](EffectListRow& r) { r.name = "あいうえおかきくけこさしすせそた"; })},
      {"an empty name", with([](EffectListRow& r) { r.name = ""; })},
      {"a name with a blank", with([](EffectListRow& r) { r.name = "a b.png"; })},
      {"an empty word", with([](EffectListRow& r) { r.word = ""; })},
      {"a word with a tab", with([](EffectListRow& r) { r.word = "a\tb"; })},
      {"a word CP932 cannot hold", with([](EffectListRow& r) { r.word = "\xF0\x9F\x98\x80"; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The output starts as "kept" to prove a refused list leaves the caller's text untouched.
    std::string text = "kept", error;
    // The faulty row sits second, after an accepted one, so the message must name it as row 1;
    // rows are counted from zero.
    EXPECT_FALSE(encoders::EffectListText({good, c.row}, "h", text, &error));
    EXPECT_NE(error.find("row 1"), std::string::npos) << error;
    EXPECT_EQ(text, "kept");
  }
  std::string text, error;
  // 15 kana: 45 bytes of UTF-8 but 30 of CP932, which is what the game measures.
  EXPECT_TRUE(encoders::EffectListText(
      {with([](EffectListRow& r) { r.name = "あいうえおかきくけこさしすせそ"; })}, "h", text));
  // A header containing the word "---" on its own would end the header early, but "---" inside a
  // longer word or "----" is only text.
  EXPECT_FALSE(encoders::EffectListText({good}, "a --- b", text, &error)) << "ends the header";
  EXPECT_TRUE(encoders::EffectListText({good}, "a---b ---- -", text)) << "not the word ---";

  const EnemyImageRow enemy{4, 8, 8, 1, "ene\\a.png", "w"};
  // Each enemy row breaks one rule: image 250 or -1, 9 or -1 poses, a negative width, a height of
  // 32768, a 32-byte path, or an empty word.
  for (EnemyImageRow bad : {EnemyImageRow{250, 8, 8, 1, "p", "w"}, EnemyImageRow{-1, 8, 8, 1, "p", "w"},
                            EnemyImageRow{1, 8, 8, 9, "p", "w"}, EnemyImageRow{1, 8, 8, -1, "p", "w"},
                            EnemyImageRow{1, -8, 8, 1, "p", "w"}, EnemyImageRow{1, 8, 32768, 1, "p", "w"},
                            EnemyImageRow{1, 8, 8, 1, "m" + kName31, "w"},
                            EnemyImageRow{1, 8, 8, 1, "p", ""}}) {
    SCOPED_TRACE(bad.image);
    EXPECT_FALSE(encoders::EnemyImageListText({enemy, bad}, "h", text, &error));
    EXPECT_NE(error.find("row 1"), std::string::npos) << error;
  }
  // A header that is just the separator is refused for the enemy list too.
  EXPECT_FALSE(encoders::EnemyImageListText({enemy}, "---", text, &error));
}

}  // namespace
