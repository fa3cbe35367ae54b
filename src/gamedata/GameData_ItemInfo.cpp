// The item information panel: one frame's drawing of what an item row holds, over whatever the
// caller drew. It keeps no state.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "frame/FrameGlobals.h"
#include "gamedata/GameData.h"
#include "platform/Kit.h"

namespace {

struct Tint {
  int r, g, b;
};
constexpr Tint kLabel{0, 255, 255};
constexpr Tint kDim{48, 51, 129};
constexpr Tint kNegative{255, 0, 0};

constexpr int32_t kCategoryCodes[] = {
    1,   2,   3,   4,   51,  52,  101, 102, 103, 104, 105, 106, 107, 108,
    109, 110, 111, 112, 113, 114, 151, 201, 202, 203, 204, 205, 206, 301,
    302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315,
};
constexpr const char* kCategoryNames[] = {
    "くすり",           "バトルアイテム",     "とくしゅアイテム",   "キーアイテム",
    "とくしゅのうりょく", "とくしゅのうりょく", "つえ",               "こうぐ",
    "ナイフ",           "ソード",             "フレイル",           "どんき",
    "やり",             "むち",               "かぎづめ",           "とうき",
    "サイコウェポン",   "じゅうかき",         "かくとうぎ",         "サイコエレメンタル",
    "たて",             "ぼうぐ＿あたま",     "ぼうぐ＿うで",       "ぼうぐ＿からだ",
    "ぼうぐ＿あし",     "ぼうぐ＿ぜんしん",   "アクセサリ",         "サイコキネシス",
    "パイロキネシス",   "エレクトロキネシス", "ハイドロキネシス",   "エアロキネシス",
    "ジオキネシス",     "テレポーテーション", "パワーアップ",       "シールド",
    "テレパシー",       "ヒーリング",         "とくしゅ",           "こゆうのうりょく",
    "コピーアーツ",     "とくしゅこうか",
};
static_assert(std::size(kCategoryCodes) == std::size(kCategoryNames));
// What the panel calls a category it has no name for.
constexpr const char* kUnnamedCategory = "じぶん";

constexpr const char* kRangeNames[] = {
    "1たい",        "ひとり",         "てきぜんたい",       "みかたぜんたい",
    "てき１たい",   "みかたひとり",   "てきぜんたい",       "みかたぜんたい",
    "てきみかたぜんたい", "てきみかたぜんたい", "じぶん",
};

constexpr int32_t kSpirit = 3;
// The four stats a power depends on, then the max HP and PP of the bonus rows.
constexpr const char* kStatNames[] = {"こうげき", "ぼうぎょ", "すばやさ", "せいしん", "__HP", "__PP"};
constexpr int kDependenceStats = 4;

// Element 0 is none.
constexpr const char* kElementNames[] = {
    nullptr, "ほのお", "でんき", "れいき", "みず", "たつまき", "じゅうりょく", "じしん",
};

// Kinds without a name have nullptr.
constexpr const char* kEffectKindNames[] = {
    nullptr,
    "ぼうぎょ_4わりむし",  // 1
    "ぼうぎょ_むし",
    nullptr,
    "バラバラ",
    "マヒ",  // 5
    "マヒ",
    "こんらん",
    "こんらん",
    "もうどく",
    "もうどく",  // 10
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // 15
    "あてづらい",
    "しょうめつ",
    "ねむり",
    nullptr,
    "ちっそく",  // 20
    "とうけつ",
    "バイバイ",
    "そくし",
    "こしょう",
    nullptr,  // 25
    nullptr,
    "ドーピング",
    "ドーピング",
    "ステータスかいふく",
    "いきかえり",  // 30
    "もうもく",
    "もうもく",
    "びょうき",
    "びょうき",
    "くれない",  // 35
    "いきかえるといいな",
    "ESPしゃだん",
    "ほのおにつよくする",
    "でんきにつよくする",
    "じしんにつよくする",  // 40
    "ぬすむ",
    "いちげきひっさつ",
    "ぼうぎょ_4わりむし",
    "ランダムでひとり",  // 44
};

// Attribute 0 is none; the ids are the battle's attribute flags.
constexpr const char* kAttributeNames[] = {
    nullptr,
    "○ほのお",           "○でんき",         "○れいき",         "○みず",
    "○たつまき",         "○じゅうりょく",   "○じしん",         "×ほのお",
    "×でんき",           "×れいき",         "×みず",           "×たつまき",
    "×じゅうりょく",     "×じしん",         "○どく",           "○せいしん",
    "○こんらん",         "○もうもく",       "○びょうき",       "○マヒ",
    "○ちっそく",         "○ねむり",         "○じゃくてんたんち", "○スリップダメージ",
    "○カウンター",       "○そくし",         "○ぶつりこうげき", "○かたな",
    "○ESP",              "○じゅうかき",     "せんせいこうげき", "ふいうちかいひ",
    "さいしょにこうどう", "めいちゅうアップ", "かいひアップ",     "しぜんにかいふく",
    "ラーニング",         "＋じゅうかき",     "＋かたな",         "＋どんき",
    "＋かくとうぎ",       "＋ムチ",           "ついかこうげき",   "レーザーはんしゃ",
    "リベンジ３わり",     "リベンジ５わり",   "ESPはんしゃ",      "ESPはんげん",
    "ぬすみのちしき",     "どくをついかする",
};
static_assert(std::size(kAttributeNames) == 51);

// Row values index these tables; a value with no entry, or an entry of none, shows no text.
template <size_t N>
const char* NameOf(const char* const (&names)[N], int32_t value) {
  return value >= 0 && static_cast<uint64_t>(value) < N ? names[value] : nullptr;
}

void Text(int x, int y, const char* sjis) {
  if (sjis) textRenderer.DrawText(x, y, sjis);
}

void Tinted(int x, int y, const char* sjis, Tint tint) {
  SetColorModulation(tint.r, tint.g, tint.b);
  Text(x, y, sjis);
  SetColorModulation(255, 255, 255);
}

void Number(int x, int y, int32_t value) {
  textRenderer.DrawNumberClamped(x, y, value, 0, 9999, 0, false);
}

// The size of a negative number, which the panel shows after its own minus sign; the most
// negative int has no positive twin, and everything past 9999 shows as 9999 anyway.
int32_t Magnitude(int32_t negative) { return negative == INT32_MIN ? INT32_MAX : -negative; }

struct Label {
  int x, y;
  const char* text;
};
constexpr Label kPpCostLabel{74, 70, "しょうひPP"};
constexpr Label kBonusHeading{74, 86, "そうびとくてん"};
constexpr Label kRangeLabel{74, 178, "こうかはんい"};
constexpr Label kDependenceLabel{168, 70, "いぞん"};
constexpr Label kEffectLabel{168, 90, "こうか"};
constexpr Label kHitsLabel{168, 120, "コンボ"};
constexpr int kBonusRows = 6, kBonusLabelX = 84, kBonusTop = 102, kBonusStep = 12;

int BonusY(int k) { return kBonusTop + kBonusStep * k; }

void DrawLabel(const Label& label, Tint tint) { Tinted(label.x, label.y, label.text, tint); }

void DrawBonusLabel(int k, Tint tint) { Tinted(kBonusLabelX, BonusY(k), kStatNames[k], tint); }

// Range, PP cost, dependence, multiplier, power and hits: what an item that acts has.
void DrawAction(const ItemRecord& row, int32_t category) {
  const int32_t* v = row.ints;
  Text(130, 178, NameOf(kRangeNames, v[ItemRecord::kRange]));
  DrawLabel(kRangeLabel, kLabel);

  const int32_t ppCost = v[ItemRecord::kPpCost];
  // A member's own ability tells that it costs nothing.
  if (ppCost > 0 || category == 313) {
    DrawLabel(kPpCostLabel, kLabel);
    Number(130, 70, ppCost);
  }

  const int32_t power = v[ItemRecord::kPower];
  const int32_t multiplier = v[ItemRecord::kMultiplier];
  if (power > 0 || multiplier > 0 || ppCost > 0) {
    // ESP and abilities always go by spirit, whatever the row says.
    const int32_t stat =
        category > ItemRecord::kLastInventoryCategory ? kSpirit : v[ItemRecord::kDependence];
    if (multiplier > 0 || stat == kSpirit) {
      if (stat >= 0 && stat < kDependenceStats) Text(200, 70, kStatNames[stat]);
    } else {
      Text(200, 70, "----");
    }
    DrawLabel(kDependenceLabel, kLabel);
    DrawLabel(kEffectLabel, kLabel);
    if (multiplier != 0) {
      Text(200, 90, "×");
      Number(208, 90, multiplier);
    }
    if (power >= 500000) {
      Text(168, 100, "MAXIMIZE");
    } else if (power > 0) {
      Text(200, 100, "+");
      Number(208, 100, power);
    } else if (power <= -500000) {
      Text(168, 100, "MINIMIZE");
    } else if (power < 0) {
      Text(208, 100, "-");
      Number(216, 100, Magnitude(power));
    }
  }

  const int32_t hits = v[ItemRecord::kHits];
  if (hits >= 2) {
    DrawLabel(kHitsLabel, kLabel);
    Number(200, 120, hits);
  }
}

void DrawBonuses(const ItemRecord& row) {
  bool any = false;
  for (int k = 0; k < kBonusRows; ++k) {
    const int32_t bonus = row.ints[ItemRecord::kBonusAttack + k];
    const int y = BonusY(k);
    if (bonus > 0) {
      Text(124, y, "+");
      Number(132, y, bonus);
    } else if (bonus == 0) {
      DrawBonusLabel(k, kDim);
      Number(132, y, 0);
    } else {
      SetColorModulation(kNegative.r, kNegative.g, kNegative.b);
      Text(124, y, "-");
      Number(132, y, Magnitude(bonus));
      SetColorModulation(255, 255, 255);
    }
    any = any || bonus != 0;
  }
  if (!any) DrawLabel(kBonusHeading, kDim);
}

void DrawAttributes(const ItemRecord& row) {
  int y = 140;
  for (int i = 0; i < 3; ++i) {
    const int32_t id = row.ints[ItemRecord::kAttributes + i];
    if (id <= 0) continue;
    const char* name = NameOf(kAttributeNames, id);
    if (!name) continue;  // an id the battle does not know leaves no gap
    Text(168, y, name);
    y += 14;
  }
}

void DrawElementAndEffect(const ItemRecord& row) {
  const char* element = NameOf(kElementNames, row.ints[ItemRecord::kElement]);
  Text(168, 140, element);
  Text(168, element ? 154 : 140, NameOf(kEffectKindNames, row.ints[ItemRecord::kEffectKind]));
}

}  // namespace

int32_t GameData::CategoryNameIndex(int32_t code) {
  for (size_t i = 0; i < std::size(kCategoryCodes); ++i)
    if (kCategoryCodes[i] == code) return static_cast<int32_t>(i);
  return -1;
}

void GameData::DrawItemInfo(int32_t id) {
  const ItemRecord& row = Item(id);
  windowFrame.Draw(60, 24, 260, 200, 0);

  Tinted(74, 50, "ぶんるい", kLabel);
  DrawLabel(kPpCostLabel, kDim);
  DrawLabel(kBonusHeading, kDim);
  for (int k = 0; k < kBonusRows; ++k) DrawBonusLabel(k, kDim);
  DrawLabel(kRangeLabel, kDim);
  DrawLabel(kDependenceLabel, kDim);
  DrawLabel(kEffectLabel, kDim);
  DrawLabel(kHitsLabel, kDim);

  // An id outside the table comes here as row 0 too.
  if (&row == &items[0]) {
    Text(70, 36, "EMPTY");
    Text(130, 50, "おとなのじじょう");
    return;
  }

  DrawLabel(kBonusHeading, kLabel);
  for (int k = 0; k < kBonusRows; ++k) DrawBonusLabel(k, kLabel);

  textRenderer.DrawGlyphCodes(70, 36, 16, 1, Terminated(row.name).text);
  const int32_t category = row.ints[ItemRecord::kCategory];
  const int32_t position = CategoryNameIndex(category);
  Text(130, 50, position >= 0 ? kCategoryNames[position] : kUnnamedCategory);

  const bool armourLike = (category >= 200 && category <= 300) || category == 315;
  if (!armourLike) DrawAction(row, category);

  DrawBonuses(row);

  // Row 33 lists its attributes whatever its category.
  constexpr int32_t kRowWithAttributes = 33;
  if ((category >= 201 && category <= 299) || category == 315 || id == kRowWithAttributes)
    DrawAttributes(row);
  else
    DrawElementAndEffect(row);
}
