#include "demo/DemoTables.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "demo/DemoCanvas.h"
#include "demo/DemoCave.h"
#include "encoders/PngWriter.h"

namespace demo {

namespace {

namespace fs = std::filesystem;
using encoders::EnemyTableRow;
using encoders::ItemTableRow;

// Item ints by their place in the row.
enum : int {
  kUses = 0, kPrice = 1, kPpCost = 2, kCategory = 3, kAttack = 4, kDefence = 5, kSpeed = 6,
  kSpirit = 7, kMaxHp = 8, kMaxPp = 9, kRange = 10, kRestores = 11, kPower = 12, kMultiplier = 13,
  kEffect = 14, kDependence = 15, kHits = 17, kElement = 18, kAnimation = 20, kWholeSide = 21,
  kSound = 22, kFieldUse = 26, kRed = 27, kGreen = 28, kBlue = 29, kAttribute1 = 30,
  kDrop1 = 33, kDrop2 = 34,
};
// Categories the battle rows use. An ESP's damage is its multiplier times the user's spirit
// (its power counts only outside battle); a physical action's is the dependence stat times the
// multiplier plus the power, less the target's defence.
enum : int32_t {
  kEnemyMove = 51,    // an attack of the enemies' own; not in the catalog
  kAbility = 301,     // an ESP, paid in PP
  kOwnAbility = 313,  // a member's own ability: free, never taken off
  kAlwaysAccepted = 300,
  kNoCategory = 0,    // a row that only lends its name; not in the catalog
};
// Target ranges.
enum : int32_t {
  kOneOpponent = 0, kOneAlly = 1, kAllOpponents = 2, kAllAllies = 3, kOneOpponentFixed = 4,
  kUser = 10,
};
// Effect kinds. A physical action of kind 1 meets the target's defence three times over
// instead of five; an ESP meets none.
enum : int32_t {
  kNoRule = 0, kPlainDamage = 1, kPoisonChance = 9, kJump = 11, kShield = 12, kMindRead = 13,
  kWatch = 14, kSleepByRating = 18, kFreezing = 21, kMachineBreaker = 24, kStatChange = 27,
  kCure = 29,
};
// Elements and the attribute ids that make a combatant immune (1-7) or weak (8-14) to one.
enum : int32_t {
  kFire = 1, kElectricity = 2, kCold = 3, kEarthquake = 7,
  kWeakToFire = 7 + kFire,
};
constexpr int32_t kElementCount = 7;
// The statistic a stat change moves.
constexpr int32_t kDefenceStat = 1;
// Sound effects of the demo's list.
enum : int32_t {
  kOpenSound = 5, kHitSound = 9, kHardHitSound = 10, kHealSound = 12, kMagicSound = 13,
  kItemSound = 15, kEscapeSound = 16, kLaserSound = 20, kJumpSound = 21,
};
// Field-use effects: what an item does when used from the menu.
enum : int32_t { kHealHp = 1, kCurePoison = 19, kAreaMap = 21, kCatalog = 22 };
constexpr int32_t kKeyItem = 4;
// Slot animations. 36 jolts the target, 21 lifts it, 41 shakes it; 11 draws three bursts, 18
// a glow; 22 rises away and, after a successful flight, empties the party's panels; 28 a
// glow of its own.
enum : int32_t {
  kJoltAnimation = 36, kRiseAnimation = 21, kShakeAnimation = 41, kBurstAnimation = 11,
  kGlowAnimation = 18, kFlightAnimation = 22, kSenseAnimation = 28,
};
// Stored uses: any negative number is paid for in PP, 999 unlimited.
constexpr int32_t kPp = -1, kUnlimited = 999;
// Row 500 is the battle's escape, whatever its name says; rows 506-519 name attributes 1-14.
constexpr int32_t kEscapeRow = 500, kFirstAttributeNameRow = 506;

// Twenty 16 x 16 icons in one row: twelve nuts, then the chemicals and curiosities.
Pixmap MaterialIcons() {
  static const uint32_t kColours[20] = {
      0xC04040, 0x40A040, 0x4060D0, 0xD0A030, 0x9050C0, 0x40B0B0, 0xE07030, 0xE080B0,
      0x806040, 0xB0D050, 0xA0A0A0, 0x503080, 0xE0E0E0, 0x80C0F0, 0xF0D080, 0xF8F8F8,
      0xD0F0F0, 0x402060, 0x60E0F0, 0xF0E040,
  };
  Pixmap p = Blank(16 * 20, 16);
  for (int k = 0; k < 20; ++k) {
    const double x = 16.0 * k;
    if (k < 12) {
      FillEllipse(p, x + 8, 9, 6, 6, kColours[k]);
      FillEllipse(p, x + 6, 7, 2, 2, 0xFFFFFF);
      DrawLine(p, x + 8, 1, x + 9, 4, 1.5, 0x306020);
    } else if (k < 17) {
      FillPolygon(p, {{x + 6, 1}, {x + 10, 1}, {x + 10, 6}, {x + 14, 15}, {x + 2, 15}, {x + 6, 6}},
                  0xC0C0D0);
      FillPolygon(p, {{x + 4, 10}, {x + 12, 10}, {x + 14, 15}, {x + 2, 15}}, kColours[k]);
    } else {
      FillPolygon(p, {{x + 8, 1}, {x + 15, 8}, {x + 8, 15}, {x + 1, 8}}, kColours[k]);
    }
  }
  return p;
}

// The names of attributes 1-14, rows 506-519: immune to each element, then weak to it.
void AppendAttributeNames(std::vector<ItemTableRow>& rows) {
  static const char* const kElements[kElementCount] = {
      "ほのお", "でんき", "れいき", "みず", "かぜ", "じゅうりょく", "じしん",
  };
  for (int weak = 0; weak < 2; ++weak)
    for (int e = 0; e < kElementCount; ++e) {
      const std::string element = kElements[e];
      const std::string name = element + (weak ? "＿じゃくてん" : "＿むこう");
      const std::string description =
          element + (weak ? "の＿こうげきに＿よわい。" : "の＿こうげきが＿きかない。");
      rows.push_back(Item(kFirstAttributeNameRow + weak * kElementCount + e, name.c_str(),
                          description.c_str(), {{kCategory, kNoCategory}}));
    }
}

}  // namespace

ItemTableRow Item(int32_t id, const char* name, const char* description,
                  std::initializer_list<std::pair<int, int32_t>> ints) {
  ItemTableRow row;
  row.id = id;
  row.name = name;
  row.description = description;
  for (const auto& [index, value] : ints) row.ints[index] = value;
  return row;
}

EnemyTableRow Enemy(int32_t id, const char* name, std::initializer_list<int32_t> ints) {
  EnemyTableRow row;
  row.id = id;
  row.name = name;
  int i = 0;
  for (int32_t v : ints) row.ints[i++] = v;
  return row;
}

std::vector<ItemTableRow> DemoItems() {
  std::vector<ItemTableRow> rows = {
      // Drop values: list 1 gives a row whose value is at most the drop value, list 2 one
      // whose value lies near it; drop values are spirits, a few points.
      // Outside battle a medicine heals its power alone: there is no user whose stat counts.
      Item(1, "きずぐすり", "HPを＿30＿かいふくする。",
           {{kUses, 1}, {kPrice, 50}, {kCategory, 1}, {kRange, 1}, {kRestores, 1}, {kPower, 30},
            {kMultiplier, 1}, {kEffect, 1}, {kSound, kHealSound}, {kFieldUse, kHealHp},
            {kDrop1, 2}, {kDrop2, 3}}),
      Item(2, "どくけし", "どくを＿なおす。",
           {{kUses, 1}, {kPrice, 30}, {kCategory, 1}, {kRange, 1}, {kRestores, 1},
            {kEffect, kCure}, {kSound, kHealSound}, {kFieldUse, kCurePoison}, {kDrop1, 4},
            {kDrop2, 5}}),
      // The enemies' actions. The attribute ids on a row are its user's resistances: only
      // the enemy named beside it uses the row.
      Item(10, "たいあたり", "からだごと＿ぶつかる。",
           {{kUses, kUnlimited}, {kCategory, kEnemyMove}, {kRange, kOneOpponent}, {kPower, 15},
            {kMultiplier, 1}, {kEffect, kPlainDamage}, {kHits, 1}, {kAnimation, kJoltAnimation},
            {kSound, kHitSound}}),
      // The stray dog's: poisons one bite in seven; the dog fears fire.
      Item(11, "かみつく", "するどい＿きばで＿かみつく。＿どくが＿ある。",
           {{kUses, kUnlimited}, {kCategory, kEnemyMove}, {kRange, kOneOpponent}, {kPower, 30},
            {kMultiplier, 1}, {kEffect, kPoisonChance}, {kHits, 1},
            {kAnimation, kShakeAnimation}, {kSound, kHardHitSound}, {kAttribute1, kWeakToFire}}),
      // The crow's: two pecks a use; a bird the earthquake does not touch.
      Item(12, "つつく", "くちばしで＿2かい＿つつく。",
           {{kUses, kUnlimited}, {kCategory, kEnemyMove}, {kRange, kOneOpponent}, {kPower, 16},
            {kMultiplier, 1}, {kEffect, kPlainDamage}, {kHits, 2},
            {kAnimation, kBurstAnimation}, {kSound, kHitSound}, {kAttribute1, kEarthquake}}),
      // The guard robot's: electric, so electricity does nothing to it.
      Item(13, "ビーム", "めから＿こうせんを＿うつ。",
           {{kUses, kPp}, {kPpCost, 3}, {kCategory, kAbility}, {kRange, kOneOpponent},
            {kPower, 14}, {kMultiplier, 1}, {kEffect, kNoRule}, {kDependence, 3}, {kHits, 1},
            {kElement, kElectricity}, {kAnimation, kRiseAnimation}, {kSound, kLaserSound},
            {kRed, 64}, {kGreen, 224}, {kBlue, 255}, {kAttribute1, kElectricity}}),
      Item(14, "ほうでん", "でんきを＿まきちらす。",
           {{kUses, kPp}, {kPpCost, 5}, {kCategory, kAbility}, {kRange, kAllOpponents},
            {kPower, 9}, {kMultiplier, 1}, {kEffect, kNoRule}, {kDependence, 3}, {kHits, 1},
            {kElement, kElectricity}, {kAnimation, kShakeAnimation}, {kWholeSide, 1},
            {kSound, kLaserSound}, {kRed, 255}, {kGreen, 240}, {kBlue, 96}}),
      // The guard robot's too: its iron melts in fire.
      Item(15, "アームパンチ", "てつの＿うでで＿なぐる。",
           {{kUses, kUnlimited}, {kCategory, kEnemyMove}, {kRange, kOneOpponent}, {kPower, 12},
            {kMultiplier, 1}, {kEffect, kPlainDamage}, {kHits, 1}, {kAnimation, kJoltAnimation},
            {kSound, kHardHitSound}, {kAttribute1, kWeakToFire}}),
      Item(16, "やりで＿つく", "するどい＿やりで＿つく。",
           {{kUses, kUnlimited}, {kCategory, kEnemyMove}, {kRange, kOneOpponent}, {kPower, 14},
            {kMultiplier, 1}, {kEffect, kPlainDamage}, {kHits, 1},
            {kAnimation, kShakeAnimation}, {kSound, kHardHitSound}}),
      Item(17, "なぎはらい", "やりを＿ふりまわす。",
           {{kUses, kUnlimited}, {kCategory, kEnemyMove}, {kRange, kAllOpponents}, {kPower, 9},
            {kMultiplier, 1}, {kEffect, kPlainDamage}, {kHits, 1}, {kAnimation, kJoltAnimation},
            {kWholeSide, 1}, {kSound, kHitSound}}),
      // The guard robot mends itself: spirit plus the power, and its spirit once more.
      Item(18, "じこしゅうふく", "じぶんの＿からだを＿なおす。",
           {{kUses, kUnlimited}, {kCategory, kEnemyMove}, {kRange, kUser}, {kRestores, 1},
            {kPower, 12}, {kMultiplier, 1}, {kEffect, kNoRule}, {kDependence, 3}, {kHits, 1},
            {kAnimation, kGlowAnimation}, {kSound, kHealSound}, {kRed, 128}, {kGreen, 255},
            {kBlue, 128}}),
      // Key items used from the item list: they show something and are never spent.
      Item(kAreaMapItem, "デモのちず", "デモの＿せかいを＿みわたせる＿ちず。",
           {{kUses, 1}, {kCategory, kKeyItem}, {kSound, kItemSound}, {kFieldUse, kAreaMap}}),
      Item(kCatalogItem, "アイテムずかん", "みたことの＿ある＿アイテムが＿のっている。",
           {{kUses, 1}, {kCategory, kKeyItem}, {kSound, kOpenSound}, {kFieldUse, kCatalog}}),
      // Every combatant's twelfth command: it does nothing, costs nothing and is never
      // refused, so a turn can always be passed.
      Item(90, "ようすをみる", "なにもせず＿ようすを＿みる。",
           {{kUses, kPp}, {kCategory, kAlwaysAccepted}, {kRange, kUser}, {kEffect, kWatch},
            {kHits, 1}}),
      // The starting party's equipment and a few more.
      Item(121, "バット", "きの＿バット。",
           {{kUses, 60}, {kPrice, 300}, {kCategory, 101}, {kAttack, 6}, {kPower, 10},
            {kMultiplier, 2}, {kEffect, kPlainDamage}, {kHits, 1}, {kAnimation, kJoltAnimation},
            {kSound, kHitSound}, {kDrop2, 7}}),
      Item(133, "てつパイプ", "おもくて＿かたい＿パイプ。",
           {{kUses, 80}, {kPrice, 800}, {kCategory, 101}, {kAttack, 12}, {kPower, 16},
            {kMultiplier, 2}, {kEffect, kPlainDamage}, {kHits, 1}, {kAnimation, kJoltAnimation},
            {kSound, kHardHitSound}, {kDrop2, 16}}),
      // A fine blade of a high repair tier: mending it costs more than a purse of a few
      // thousand holds.
      Item(kSilverSwordItem, "ぎんのつるぎ", "ぎんの＿けん。＿なおすには＿おかねが＿かかる。",
           {{kUses, 60}, {kPrice, 2400}, {kCategory, 101}, {kAttack, 14}, {kPower, 20},
            {kMultiplier, 10}, {kEffect, kPlainDamage}, {kHits, 1}, {kAnimation, kJoltAnimation},
            {kSound, kHardHitSound}}),
      // A martial art, twice a use: (speed + attack) times 0.55 times the multiplier and a
      // factor that grows from about -0.5 on a fresh glove to 2 on its last use.
      Item(161, "グローブ", "こぶしを＿まもる＿グローブ。＿2かい＿なぐる。",
           {{kUses, 99}, {kPrice, 400}, {kCategory, 113}, {kAttack, 4}, {kPower, 4},
            {kMultiplier, 3}, {kEffect, kPlainDamage}, {kHits, 2}, {kAnimation, kBurstAnimation},
            {kSound, kHitSound}}),
      Item(202, "ヘアバンド", "あたまを＿まもる。",
           {{kUses, 40}, {kPrice, 120}, {kCategory, 201}, {kDefence, 2}, {kDrop1, 6}}),
      Item(211, "ジャージ", "うごきやすい＿ふく。",
           {{kUses, 50}, {kPrice, 200}, {kCategory, 203}, {kDefence, 4}, {kMaxHp, 5}}),
      Item(242, "リストバンド", "うでを＿まもる。",
           {{kUses, 40}, {kPrice, 150}, {kCategory, 202}, {kDefence, 2}, {kSpeed, 1},
            {kDrop2, 9}}),
      Item(285, "スニーカー", "はしりやすい＿くつ。",
           {{kUses, 40}, {kPrice, 180}, {kCategory, 204}, {kSpeed, 3}}),
      // The shop's dearest ware, beyond the stocked save's cash.
      Item(kBraceletItem, "きんのうでわ", "きんいろに＿かがやく＿うでわ。",
           {{kUses, 40}, {kPrice, 9800}, {kCategory, 206}, {kDefence, 2}, {kSpirit, 3}}),
      Item(331, "ヒール", "なかまの＿HPを＿かいふくする。",
           {{kUses, kPp}, {kPpCost, 4}, {kCategory, kAbility}, {kRange, kOneAlly},
            {kRestores, 1}, {kPower, 40}, {kMultiplier, 2}, {kEffect, kNoRule},
            {kDependence, 3}, {kHits, 1}, {kAnimation, kGlowAnimation}, {kSound, kHealSound},
            {kRed, 128}, {kGreen, 255}, {kBlue, 160}, {kFieldUse, 1}}),
      Item(340, "ファイア", "ほのおで＿こうげきする。",
           {{kUses, kPp}, {kPpCost, 3}, {kCategory, kAbility}, {kRange, kOneOpponent},
            {kPower, 20}, {kMultiplier, 3}, {kEffect, kNoRule}, {kDependence, 3}, {kHits, 1},
            {kElement, kFire}, {kAnimation, kRiseAnimation}, {kSound, kMagicSound},
            {kRed, 255}, {kGreen, 128}, {kBlue, 64}}),
      Item(351, "サーチ", "あたりを＿しらべる。",
           {{kUses, kPp}, {kPpCost, 2}, {kCategory, 315}, {kRange, 10}}),
      // A stat change of +3 defence on each member; a restoring row, so it is announced as
      // a use and not as an attack.
      Item(388, "バリア", "みんなの＿ぼうぎょを＿あげる。",
           {{kUses, kPp}, {kPpCost, 5}, {kCategory, kAbility}, {kRange, kAllAllies},
            {kRestores, 1}, {kPower, 3}, {kMultiplier, 0}, {kEffect, kStatChange},
            {kDependence, kDefenceStat}, {kHits, 1}, {kAnimation, kGlowAnimation},
            {kSound, kMagicSound}, {kRed, 255}, {kGreen, 255}, {kBlue, 128}}),
      // Sleep by the ratings of user and target: likely against a soldier, never against a
      // machine, which resists it.
      Item(401, "スリープ", "ねむけを＿おくって＿てきを＿ねむらせる。",
           {{kUses, kPp}, {kPpCost, 3}, {kCategory, kAbility}, {kRange, kOneOpponent},
            {kMultiplier, 0}, {kEffect, kSleepByRating}, {kDependence, 3}, {kHits, 1},
            {kAnimation, kRiseAnimation}, {kSound, kMagicSound}, {kRed, 160}, {kGreen, 160},
            {kBlue, 255}}),
      Item(402, "テレキネシス", "ものを＿うごかして＿ぶつける。",
           {{kUses, kPp}, {kPpCost, 4}, {kCategory, kAbility}, {kRange, kAllOpponents},
            {kPower, 12}, {kMultiplier, 2}, {kEffect, kNoRule}, {kDependence, 3}, {kHits, 1},
            {kAnimation, kJoltAnimation}, {kSound, kMagicSound}}),
      Item(421, "アイス", "こおりで＿こうげきし＿こおらせる。",
           {{kUses, kPp}, {kPpCost, 3}, {kCategory, kAbility}, {kRange, kOneOpponent},
            {kPower, 18}, {kMultiplier, 2}, {kEffect, kFreezing}, {kDependence, 3}, {kHits, 1},
            {kElement, kCold}, {kAnimation, kRiseAnimation}, {kSound, kMagicSound},
            {kRed, 160}, {kGreen, 224}, {kBlue, 255}}),
      // Electricity over every enemy, one animation over the whole side.
      Item(441, "サンダー", "かみなりで＿てき＿ぜんたいを＿うつ。",
           {{kUses, kPp}, {kPpCost, 5}, {kCategory, kAbility}, {kRange, kAllOpponents},
            {kPower, 16}, {kMultiplier, 3}, {kEffect, kNoRule}, {kDependence, 3}, {kHits, 1},
            {kElement, kElectricity}, {kAnimation, kShakeAnimation}, {kWholeSide, 1},
            {kSound, kLaserSound}, {kRed, 255}, {kGreen, 255}, {kBlue, 96}}),
      // The escape: the battle knows it by its row. A restoring row, so it is announced as a
      // use; it fails with the teleport's line in a scripted battle or on a bad draw.
      Item(kEscapeRow, "テレポート", "たたかいから＿にげだす。",
           {{kUses, kPp}, {kPpCost, 2}, {kCategory, kAbility}, {kRange, kUser}, {kRestores, 1},
            {kEffect, kNoRule}, {kHits, 1}, {kAnimation, kFlightAnimation},
            {kSound, kEscapeSound}}),
      // The members' own abilities, which serve in battle too.
      Item(501, "ブレイク", "みなみの＿ちから。＿かべや＿きかいを＿こわす。",
           {{kUses, kPp}, {kCategory, kOwnAbility}, {kRange, kOneOpponentFixed},
            {kEffect, kMachineBreaker}, {kHits, 1}, {kAnimation, kShakeAnimation},
            {kSound, kHardHitSound}}),
      Item(502, "ジャンプ", "しばの＿ちから。＿たかく＿とぶ。",
           {{kUses, kPp}, {kCategory, kOwnAbility}, {kRange, kUser}, {kEffect, kJump},
            {kHits, 1}, {kAnimation, kRiseAnimation}, {kSound, kJumpSound}}),
      Item(503, "シールド", "みさの＿ちから。＿みを＿まもる。",
           {{kUses, kPp}, {kCategory, kOwnAbility}, {kRange, kUser}, {kEffect, kShield},
            {kHits, 1}, {kAnimation, kGlowAnimation}, {kSound, kMagicSound}, {kRed, 160},
            {kGreen, 200}, {kBlue, 255}}),
      Item(504, "テレパシ", "あいねの＿ちから。＿こころを＿よむ。",
           {{kUses, kPp}, {kCategory, kOwnAbility}, {kRange, kOneOpponentFixed},
            {kEffect, kMindRead}, {kHits, 1}, {kAnimation, kSenseAnimation},
            {kSound, kMagicSound}}),
      Item(505, "ローラーシューズ", "はしれるように＿なる＿くつ。",
           {{kUses, kUnlimited}, {kPrice, 500}, {kCategory, 206}, {kSpeed, 2}}),
  };
  AppendAttributeNames(rows);
  AppendJumpItems(rows);
  AppendArenaItems(rows);
  // Rows come from more than one file; the table is written in id order.
  std::sort(rows.begin(), rows.end(),
            [](const ItemTableRow& a, const ItemTableRow& b) { return a.id < b.id; });
  return rows;
}

std::vector<EnemyTableRow> DemoEnemies() {
  // image, variant, kind, level, HP, PP, attack, defence, speed, spirit, actions 10-20,
  // pattern, common drop, rare drop, money.
  // Kinds: 3 animal, 5 machine (it resists every status but confusion), 6 soldier, 8
  // villain. Pattern 2 waits in the first round.
  std::vector<EnemyTableRow> rows = {
      Enemy(1, "のらいぬ", {1, 0, 3, 2, 30, 0, 8, 3, 6, 2, 11, 10, 11, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 1, 2, 12}),
      Enemy(2, "カラス", {2, 0, 3, 1, 20, 0, 6, 2, 10, 2, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          1, 0, 8}),
      Enemy(3, "ヤンキー", {3, 0, 8, 4, 55, 0, 12, 5, 5, 3, 10, 10, 121, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 2, 121, 40}),
      Enemy(4, "ガードロボ", {4, 0, 5, 5, 40, 20, 10, 9, 4, 6, 15, 13, 15, 14, 18, 0, 0, 0, 0, 0,
                              0, 0, 1, 2, 30}),
      Enemy(5, "もんばん", {5, 0, 6, 6, 90, 0, 14, 7, 7, 4, 16, 17, 16, 0, 0, 0, 0, 0, 0, 0, 0,
                            2, 1, 133, 120}),
  };
  AppendArenaEnemies(rows);
  return rows;
}

bool WriteDemoTables(const fs::path& dataDir, std::string& error) {
  std::string items, mapNames, enemies, parties, recipes;
  const std::vector<encoders::MapNameRow> maps = {
      {33, "demo33.map", "デモのまち"},
      {34, "demo34.map", "デモのもり"},
      {kDemoCaveMap, kDemoCaveFile, "デモのどうくつ"},
      {kDemoDarkRoomMap, kDemoDarkRoomFile, "くらいへや"},
      {36, "demo36.map", "いせきのにわ"},
      {37, "demo37.map", "とうぎじょう"},
      {39, "demo39.map", "いせきのおく"},
      {59, "demo59.map", "テストコース"},
  };
  if (!encoders::ItemTableText(DemoItems(), items, &error) ||
      !encoders::MapNameTableText(maps, mapNames, &error) ||
      !encoders::EnemyTableText(DemoEnemies(), enemies, &error) ||
      // Random battles on the meadow and the arena's practice: the house's row stays empty.
      !encoders::EnemyPartyTableText({{34, {1, 2, 3}}, {37, {10}}}, parties, &error) ||
      !encoders::RecipeTableText({{1, {0, 1, 2}}, {2, {0, 1, 4}}}, recipes, &error))
    return false;
  return WriteBytes(dataDir / "system" / "joker.orz", encoders::EncodeCodedTable(items), error) &&
         WriteBytes(dataDir / "system" / "filter.orz", encoders::EncodeCodedTable(mapNames),
                    error) &&
         WriteBytes(dataDir / "system" / "spread.orz", encoders::EncodeCodedTable(enemies), error) &&
         WriteBytes(dataDir / "system" / "scare.orz", encoders::EncodeCodedTable(recipes), error) &&
         WriteBytes(dataDir / "ene" / "party.txt", encoders::EncodePlainTable(parties), error) &&
         WriteBytes(dataDir / "system" / "fruit.png", encoders::EncodePng(MaterialIcons()), error);
}

}  // namespace demo
