// The item information panel on the draw log: for each hand-made row, every text the panel
// should show, where and in which tint, in order. The expected draws are turned into log lines
// by drawing each text alone through the same renderer, so a case reads as the panel's texts.
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "RulesFixture.h"
#include "frame/WindowFrame.h"

namespace {

// The numeric values also appear in each expected text's trace label through std::to_string.
enum Tone { W, C, D, R };  // white, label cyan, dim, red

// One expected text draw. The tone defaults to white, so most entries give only a position and
// text.
struct PanelText {
  int x, y;
  const char* text;
  Tone tone = W;
};

// These modulations must match the ones the panel sets, since the expected log lines are produced
// under them.
void SetTone(Tone tone) {
  switch (tone) {
    case W: SetColorModulation(255, 255, 255); break;
    case C: SetColorModulation(0, 255, 255); break;
    case D: SetColorModulation(48, 51, 129); break;
    case R: SetColorModulation(255, 0, 0); break;
  }
}

// Concatenates in order. The order matters, because the panel's draws are matched in sequence.
std::vector<PanelText> Join(std::initializer_list<std::vector<PanelText>> parts) {
  std::vector<PanelText> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Before anything of the row: the header in cyan and every other label dim.
const std::vector<PanelText> kLabels = {
    {74, 50, "ぶんるい", C},   {74, 70, "しょうひPP", D},    {74, 86, "そうびとくてん", D},
    {84, 102, "こうげき", D},  {84, 114, "ぼうぎょ", D},     {84, 126, "すばやさ", D},
    {84, 138, "せいしん", D},  {84, 150, "__HP", D},         {84, 162, "__PP", D},
    {74, 178, "こうかはんい", D}, {168, 70, "いぞん", D},    {168, 90, "こうか", D},
    {168, 120, "コンボ", D},
};
// Every row but row 0 lights the bonus labels.
const std::vector<PanelText> kBonusLabels = {
    {74, 86, "そうびとくてん", C}, {84, 102, "こうげき", C}, {84, 114, "ぼうぎょ", C},
    {84, 126, "すばやさ", C},      {84, 138, "せいしん", C}, {84, 150, "__HP", C},
    {84, 162, "__PP", C},
};
// Six zero bonuses: each label dim again with 0, then the heading dim.
const std::vector<PanelText> kNoBonuses = {
    {84, 102, "こうげき", D}, {132, 102, "0"}, {84, 114, "ぼうぎょ", D}, {132, 114, "0"},
    {84, 126, "すばやさ", D}, {132, 126, "0"}, {84, 138, "せいしん", D}, {132, 138, "0"},
    {84, 150, "__HP", D},     {132, 150, "0"}, {84, 162, "__PP", D},     {132, 162, "0"},
    {74, 86, "そうびとくてん", D},
};
// Row 0's whole panel after the labels: just these two texts, whatever the row holds.
const std::vector<PanelText> kEmpty = {{70, 36, "EMPTY"}, {130, 50, "おとなのじじょう"}};

// A bonus far below the shown range. The armour case expects it drawn as a red "-" with 9999.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
using I = ItemRecord;

// id and row can differ. For id 780 or -1, row 779 is filled while row 0's empty panel is
// expected, showing that the filled row is not read.
struct Case {
  const char* what;
  int id;        // what the caller asks for
  int row;       // the row the case fills
  const char* name;
  std::vector<std::pair<int, int32_t>> ints;
  // When set, kBonusLabels is left out of the expected draws.
  bool emptyPanel;  // row 0's panel
  std::vector<PanelText> shown;  // after kLabels, and kBonusLabels unless emptyPanel
};

const std::vector<Case>& Cases() {
  // Out-of-range values are clamped in the display. Power 499999 shows 9999, while 500000 and
  // -500000 show MAXIMIZE and MINIMIZE. Bonuses of 12000 and kMin show 9999, the negative one in
  // red. Multiplier -2 shows 0, and a single hit shows no combo line.
  static const std::vector<Case> cases = {
      {"row 0 shows only its two texts whatever it holds", 0, 0, "ドス",
       {{I::kCategory, 104}, {I::kRange, 1}, {I::kPower, 9}, {I::kBonusAttack, 3}, {I::kElement, 1}},
       true, kEmpty},
      {"an id past the table is row 0", 780, 779, "ドス",
       {{I::kCategory, 104}, {I::kRange, 1}, {I::kPower, 9}, {I::kBonusAttack, 3}},
       true, kEmpty},
      {"a negative id is row 0", -1, 779, "ドス",
       {{I::kCategory, 104}, {I::kRange, 1}, {I::kPower, 9}},
       true, kEmpty},
      {"a weapon", 31, 31, "ドス",
       {{I::kCategory, 104}, {I::kRange, 1}, {I::kPower, 30}, {I::kMultiplier, 2},
        {I::kDependence, 0}, {I::kHits, 3}, {I::kElement, 1}, {I::kEffectKind, 5},
        {I::kBonusAttack, 12}},
       false,
       {{70, 36, "ドス"}, {130, 50, "ソード"},
        {130, 178, "ひとり"}, {74, 178, "こうかはんい", C},
        {200, 70, "こうげき"}, {168, 70, "いぞん", C}, {168, 90, "こうか", C},
        {200, 90, "×"}, {208, 90, "2"}, {200, 100, "+"}, {208, 100, "30"},
        {168, 120, "コンボ", C}, {200, 120, "3"},
        {124, 102, "+"}, {132, 102, "12"},
        {84, 114, "ぼうぎょ", D}, {132, 114, "0"}, {84, 126, "すばやさ", D}, {132, 126, "0"},
        {84, 138, "せいしん", D}, {132, 138, "0"}, {84, 150, "__HP", D}, {132, 150, "0"},
        {84, 162, "__PP", D}, {132, 162, "0"},
        {168, 140, "ほのお"}, {168, 154, "マヒ"}}},
      {"a member's own ability shows its PP cost of 0", 320, 320, "テレポ",
       {{I::kCategory, 313}, {I::kRange, 10}, {I::kEffectKind, 36}},
       false,
       Join({{{70, 36, "テレポ"}, {130, 50, "こゆうのうりょく"},
              {130, 178, "じぶん"}, {74, 178, "こうかはんい", C},
              {74, 70, "しょうひPP", C}, {130, 70, "0"}},
             kNoBonuses,
             {{168, 140, "いきかえるといいな"}}})},
      {"an ESP goes by spirit whatever its row says, MINIMIZE", 330, 330, "ひのたま",
       {{I::kCategory, 301}, {I::kPpCost, 8}, {I::kPower, -500000}, {I::kDependence, 1},
        {I::kRange, 2}, {I::kHits, 1}, {I::kElement, 2}, {I::kEffectKind, 37}},
       false,
       Join({{{70, 36, "ひのたま"}, {130, 50, "サイコキネシス"},
              {130, 178, "てきぜんたい"}, {74, 178, "こうかはんい", C},
              {74, 70, "しょうひPP", C}, {130, 70, "8"},
              {200, 70, "せいしん"}, {168, 70, "いぞん", C}, {168, 90, "こうか", C},
              {168, 100, "MINIMIZE"}},
             kNoBonuses,
             {{168, 140, "でんき"}, {168, 154, "ESPしゃだん"}}})},
      {"armour: mixed bonuses and its attributes, nothing of an action", 201, 201, "ヨロイ",
       {{I::kCategory, 203}, {I::kRange, 2}, {I::kPpCost, 5}, {I::kPower, 10},
        {I::kMultiplier, 1}, {I::kHits, 4}, {I::kElement, 1}, {I::kEffectKind, 5},
        {I::kBonusAttack, -5}, {I::kBonusDefence, 20}, {I::kBonusSpirit, kMin},
        {I::kBonusMaxHp, 12000}, {I::kAttributes, 1}, {I::kAttributes + 2, 31}},
       false,
       {{70, 36, "ヨロイ"}, {130, 50, "ぼうぐ＿からだ"},
        {124, 102, "-", R}, {132, 102, "5", R}, {124, 114, "+"}, {132, 114, "20"},
        {84, 126, "すばやさ", D}, {132, 126, "0"}, {124, 138, "-", R}, {132, 138, "9999", R},
        {124, 150, "+"}, {132, 150, "9999"}, {84, 162, "__PP", D}, {132, 162, "0"},
        {168, 140, "○ほのお"}, {168, 154, "せんせいこうげき"}}},
      {"category 200 skips the action but shows element and effect", 40, 40, "ナゾ",
       {{I::kCategory, 200}, {I::kPpCost, 5}, {I::kRange, 1}, {I::kPower, 3}, {I::kHits, 2},
        {I::kElement, 7}, {I::kEffectKind, 44}, {I::kAttributes, 1}},
       false,
       Join({{{70, 36, "ナゾ"}, {130, 50, "じぶん"}}, kNoBonuses,
             {{168, 140, "じしん"}, {168, 154, "ランダムでひとり"}}})},
      {"category 300 likewise; an effect without element goes first", 41, 41, "ナゾ",
       {{I::kCategory, 300}, {I::kPpCost, 5}, {I::kRange, 1}, {I::kMultiplier, 3},
        {I::kEffectKind, 2}, {I::kAttributes, 1}},
       false,
       Join({{{70, 36, "ナゾ"}, {130, 50, "じぶん"}}, kNoBonuses,
             {{168, 140, "ぼうぎょ_むし"}}})},
      {"row 33 shows attributes though a medicine", 33, 33, "クスリ",
       {{I::kCategory, 1}, {I::kRange, 0}, {I::kPower, 50}, {I::kDependence, 2},
        {I::kElement, 3}, {I::kEffectKind, 5},
        {I::kAttributes + 1, 50}, {I::kAttributes + 2, 15}},
       false,
       Join({{{70, 36, "クスリ"}, {130, 50, "くすり"},
              {130, 178, "1たい"}, {74, 178, "こうかはんい", C},
              {200, 70, "----"}, {168, 70, "いぞん", C}, {168, 90, "こうか", C},
              {200, 100, "+"}, {208, 100, "50"}},
             kNoBonuses,
             {{168, 140, "どくをついかする"}, {168, 154, "○どく"}}})},
      {"unknown category (above 300: spirit), range 11, multiplier -2, clamped power", 50, 50, "ナゾ",
       {{I::kCategory, 999}, {I::kRange, 11}, {I::kMultiplier, -2}, {I::kPower, 499999},
        {I::kDependence, 1}, {I::kHits, 2}, {I::kElement, 8}, {I::kEffectKind, 3}},
       false,
       Join({{{70, 36, "ナゾ"}, {130, 50, "じぶん"},
              {74, 178, "こうかはんい", C},
              {200, 70, "せいしん"}, {168, 70, "いぞん", C}, {168, 90, "こうか", C},
              {200, 90, "×"}, {208, 90, "0"}, {200, 100, "+"}, {208, 100, "9999"},
              {168, 120, "コンボ", C}, {200, 120, "2"}},
             kNoBonuses})},
      {"dependence stat 7 shows no stat; a small negative power", 60, 60, "ツエ",
       {{I::kCategory, 101}, {I::kRange, 3}, {I::kMultiplier, 3}, {I::kDependence, 7},
        {I::kPower, -7}, {I::kElement, 9}, {I::kEffectKind, 2}},
       false,
       Join({{{70, 36, "ツエ"}, {130, 50, "つえ"},
              {130, 178, "みかたぜんたい"}, {74, 178, "こうかはんい", C},
              {168, 70, "いぞん", C}, {168, 90, "こうか", C},
              {200, 90, "×"}, {208, 90, "3"}, {208, 100, "-"}, {216, 100, "7"}},
             kNoBonuses,
             {{168, 140, "ぼうぎょ_むし"}}})},
      {"MAXIMIZE from 500000; one hit is no combo", 61, 61, "バクダン",
       {{I::kCategory, 2}, {I::kRange, 4}, {I::kPower, 500000}, {I::kDependence, 1},
        {I::kHits, 1}, {I::kEffectKind, 43}},
       false,
       Join({{{70, 36, "バクダン"}, {130, 50, "バトルアイテム"},
              {130, 178, "てき１たい"}, {74, 178, "こうかはんい", C},
              {200, 70, "----"}, {168, 70, "いぞん", C}, {168, 90, "こうか", C},
              {168, 100, "MAXIMIZE"}},
             kNoBonuses,
             {{168, 140, "ぼうぎょ_4わりむし"}}})},
      {"attribute 51 and a negative one show nothing and leave no gap", 205, 205, "ユビワ",
       {{I::kCategory, 206}, {I::kAttributes, 51}, {I::kAttributes + 1, -1},
        {I::kAttributes + 2, 2}, {I::kElement, 1}},
       false,
       Join({{{70, 36, "ユビワ"}, {130, 50, "アクセサリ"}}, kNoBonuses,
             {{168, 140, "○でんき"}}})},
      {"category 315: no action, its attributes", 340, 340, "ヌスミ",
       {{I::kCategory, 315}, {I::kPpCost, 3}, {I::kRange, 1}, {I::kAttributes + 2, 49}},
       false,
       Join({{{70, 36, "ヌスミ"}, {130, 50, "とくしゅこうか"}}, kNoBonuses,
             {{168, 140, "ぬすみのちしき"}}})},
      {"a name filling its field is drawn without the text behind it", 70, 70,
       "ABCDEFGHIJKLMNOP",
       {{I::kCategory, 4}},
       false,
       Join({{{70, 36, "ABCDEFGHIJKLMNOP"}, {130, 50, "キーアイテム"},
              {130, 178, "1たい"}, {74, 178, "こうかはんい", C}},
             kNoBonuses})},
  };
  return cases;
}

// Gives the window frame fixed image ids, kFrameImages through kFrameImages + 7, so the frame's
// draws log predictably. The frame saved in SetUp is restored in TearDown.
class ItemInfoTest : public RulesTest {
 protected:
  static constexpr int kFrameImages = 800000;

  void SetUp() override {
    RulesTest::SetUp();
    // Saved before being overwritten, so that TearDown can put the global frame back.
    savedFrame_ = windowFrame;
    for (int k = 0; k < 4; ++k) windowFrame.corners[k] = kFrameImages + k;
    windowFrame.horizontalEdge = kFrameImages + 4;
    windowFrame.verticalEdge = kFrameImages + 5;
    windowFrame.backgrounds[0] = kFrameImages + 6;
    windowFrame.backgrounds[1] = kFrameImages + 7;
  }
  void TearDown() override {
    // Switches off the draw log that the test turned on before handing back to the base fixture.
    kit::SetDrawLogEnabled(false);
    windowFrame = savedFrame_;
    RulesTest::TearDown();
  }

  void Fill(const Case& c) {
    // Copies the case's ints into the row. The name is converted to glyph codes and copied over a
    // zeroed field; the ASSERT stops the case if it would not fit.
    ItemRecord& row = d_->items[c.row];
    for (const auto& [index, value] : c.ints) row.ints[index] = value;
    const std::vector<GlyphCode> name = Glyphs(c.name);
    ASSERT_LE(name.size(), sizeof(row.name));
    std::memset(row.name, 0, sizeof(row.name));
    std::memcpy(row.name, name.data(), name.size());
    // Text right behind the name: a name without an end mark must not run into it.
    std::memset(row.description, Glyphs("Q")[0], sizeof(row.description));
  }

  // The log lines of one expected text, drawn alone in its tint.
  static std::vector<std::string> LinesOf(const PanelText& s) {
    // Draws the text alone through the real renderer, so expectations hold whatever lines the
    // renderer logs for a text.
    kit::ClearDrawLog();
    SetTone(s.tone);
    textRenderer.DrawText(s.x, s.y, s.text);
    // Returns to white so that every expected block and the panel start from the same tint.
    SetTone(W);
    const std::deque<std::string>& log = kit::DrawLog();
    return {log.begin(), log.end()};
  }
  static std::vector<std::string> FrameLines() {
    kit::ClearDrawLog();
    // The panel is expected to begin by drawing its frame at exactly this rectangle.
    windowFrame.Draw(60, 24, 260, 200, 0);
    const std::deque<std::string>& log = kit::DrawLog();
    return {log.begin(), log.end()};
  }

  WindowFrame savedFrame_;
};

TEST_F(ItemInfoTest, PanelShowsEachTextInPlaceAndTintThenWhite) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Fresh();
    Fill(c);
    // Logging is enabled only after Fill, so the panel's own draws are the first thing recorded.
    kit::SetDrawLogEnabled(true);
    SetTone(W);
    // The expected lines and the panel's lines are both drawn under this same blend setting.
    SetBlendMode(kBlendNone, 0);

    const std::vector<PanelText> shown =
        c.emptyPanel ? Join({kLabels, c.shown}) : Join({kLabels, kBonusLabels, c.shown});
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    expected.emplace_back("the frame", FrameLines());
    for (const PanelText& s : shown) {
      expected.emplace_back(std::string(s.text) + " at " + std::to_string(s.x) + "," +
                                std::to_string(s.y) + " tone " + std::to_string(s.tone),
                            LinesOf(s));
      // An empty block would always match. Requiring at least one line keeps a missing draw from
      // going unnoticed.
      ASSERT_FALSE(expected.back().second.empty()) << expected.back().first;
    }

    kit::ClearDrawLog();
    d_->DrawItemInfo(c.id);
    const std::vector<std::string> actual(kit::DrawLog().begin(), kit::DrawLog().end());

    // Walks the actual log, consuming each expected block in order. Every line must match exactly,
    // and nothing may be left over.
    size_t at = 0;
    for (const auto& [label, lines] : expected) {
      SCOPED_TRACE(label);
      ASSERT_LE(at + lines.size(), actual.size()) << "the panel drew less";
      const std::vector<std::string> got(actual.begin() + at, actual.begin() + at + lines.size());
      ASSERT_EQ(got, lines);
      at += lines.size();
    }
    // Names the first extra line to make the failure easy to locate.
    EXPECT_EQ(at, actual.size()) << "the panel drew more, first: "
                                 << (at < actual.size() ? actual[at] : "");
    const auto& draw = kit::State().draw;
    // The panel must leave the colour modulation at white.
    EXPECT_EQ(draw.modR, 255);
    EXPECT_EQ(draw.modG, 255);
    EXPECT_EQ(draw.modB, 255);
  }
}

TEST_F(ItemInfoTest, CategoryNameIndexFollowsTheListOrder) {
  // Listed ranges map to consecutive positions. Codes 1-4 take 0-3, 51-52 take 4-5, and 101 starts
  // at 6, so 114 gives 6 + 13 = 19 and 151 gives 20. Codes between ranges (0, 5, 50, 200, 300,
  // 316) and negatives give -1.
  const std::pair<int32_t, int32_t> cases[] = {
      {1, 0},    {4, 3},    {51, 4},   {52, 5},   {101, 6},  {114, 19}, {151, 20},
      {201, 21}, {206, 26}, {301, 27}, {313, 39}, {315, 41}, {0, -1},   {5, -1},
      {50, -1},  {115, -1}, {150, -1}, {200, -1}, {207, -1}, {300, -1}, {316, -1},
      {-1, -1},  {kMin, -1},
  };
  for (const auto& [code, position] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(GameData::CategoryNameIndex(code), position);
  }
}

}  // namespace
