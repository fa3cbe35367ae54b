// The arena's rows: the party's gear and ESPs, and the five foes with their actions. Each rule
// the arena shows hangs on a row: the attribute ids a row names are its user's attributes,
// so the bull's charge, the lizard's tail and the champion's jab carry what those three can
// do, and the boots and the ring carry what their wearers can.
#include <cstdint>
#include <iterator>
#include <vector>

#include "demo/DemoArena.h"
#include "demo/DemoTables.h"
#include "gamedata/DatabaseRecords.h"

namespace demo {

namespace {

using encoders::EnemyTableRow;
using encoders::ItemTableRow;
using I = ItemRecord;

// Stored uses: any negative number is paid for in PP, 999 unlimited.
constexpr int32_t kPp = -1, kUnlimited = 999;
enum : int32_t { kWeapon = 101, kShoes = 204, kAccessory = 206, kEnemyMove = 51, kAbility = 301 };
enum : int32_t { kOneOpponent = 0, kAllOpponents = 2, kUser = 10 };
// Effect kinds: a physical blow of kind 1 meets defence three times over instead of five.
enum : int32_t { kHeavy = 1, kWatch = 14, kEspMirror = 26, kStatChange = 27 };
enum : int32_t { kFire = 1, kElectricity = 2, kWater = 4, kWind = 5, kEarthquake = 7 };
// The attributes the arena shows.
enum : int32_t {
  kStrikesFirst = 31, kNeverSurprised = 32, kRegenerates = 36, kExtraHit = 43,
  kReflectsBlows = 44,
};
// Sound effects of the demo's list.
enum : int32_t {
  kHitSound = 9, kHardHitSound = 10, kHealSound = 12, kMagicSound = 13, kLaserSound = 20,
};
// Slot animations of the older rows.
enum : int32_t { kNothing = 0, kJolt = 36, kShake = 41, kGlow = 18 };

// An ESP aimed at the enemies: its damage is its multiplier times the user's spirit.
ItemTableRow Esp(int32_t id, const char* name, const char* description, int32_t cost,
                 int32_t range, int32_t multiplier, int32_t element, int32_t animation,
                 int32_t red, int32_t green, int32_t blue) {
  return Item(id, name, description,
              {{I::kUses, kPp}, {I::kPpCost, cost}, {I::kCategory, kAbility}, {I::kRange, range},
               {I::kPower, 10}, {I::kMultiplier, multiplier}, {I::kDependence, 3},
               {I::kHits, 1}, {I::kElement, element}, {I::kAnimation, animation},
               {I::kWholeSideAnimation, range == kAllOpponents ? 1 : 0},
               {I::kSound, kMagicSound}, {I::kRed, red}, {I::kGreen, green}, {I::kBlue, blue}});
}

// A blow of the enemies' own, at one member.
ItemTableRow Blow(int32_t id, const char* name, const char* description, int32_t power,
                  int32_t animation, int32_t sound) {
  return Item(id, name, description,
              {{I::kUses, kUnlimited}, {I::kCategory, kEnemyMove}, {I::kRange, kOneOpponent},
               {I::kPower, power}, {I::kMultiplier, 1}, {I::kEffectKind, kHeavy},
               {I::kHits, 1}, {I::kAnimation, animation}, {I::kSound, sound}});
}

}  // namespace

void AppendArenaItems(std::vector<ItemTableRow>& rows) {
  const ItemTableRow kRows[] = {
      // Blows that the rules single out by their row: the hammer's is thrown back by a foe
      // that reflects blows, the nunchaku's is followed by the extra hit of a wearer of the
      // ring.
      Item(kHammerItem, "てつハンマー", "おもい＿ハンマー。＿はねかえされる＿ことも＿ある。",
           {{I::kUses, 50}, {I::kPrice, 900}, {I::kCategory, kWeapon}, {I::kBonusAttack, 6},
            {I::kPower, 20}, {I::kMultiplier, 2}, {I::kEffectKind, kHeavy}, {I::kHits, 1},
            {I::kAnimation, kJolt}, {I::kSound, kHardHitSound}}),
      Item(kNunchakuItem, "ヌンチャク", "すばやく＿ふりまわす＿ぶき。",
           {{I::kUses, 60}, {I::kPrice, 600}, {I::kCategory, kWeapon}, {I::kBonusAttack, 4},
            {I::kPower, 12}, {I::kMultiplier, 2}, {I::kEffectKind, kHeavy}, {I::kHits, 1},
            {I::kAnimation, kShake}, {I::kSound, kHitSound}}),
      Item(kSwiftBootsItem, "はやてのくつ", "せんせいこうげきを＿ねらえる＿くつ。",
           {{I::kUses, 40}, {I::kPrice, 700}, {I::kCategory, kShoes}, {I::kBonusSpeed, 3},
            {I::kAttributes, kStrikesFirst}}),
      Item(kComboRingItem, "れんげきのリング", "ときどき＿おまけの＿いちげきが＿はいる。",
           {{I::kUses, 40}, {I::kPrice, 1200}, {I::kCategory, kAccessory}, {I::kBonusAttack, 1},
            {I::kAttributes, kExtraHit}}),
      // The ESPs, one slot animation each. Those aimed at every enemy play once over the side.
      Esp(kPsychoWaveItem, "サイコウェーブ", "ねんりきの＿うずで＿てき＿ぜんたいを＿うつ。", 6,
          kAllOpponents, 2, 0, 23, 200, 160, 255),
      Esp(kSparkItem, "スパーク", "きいろい＿でんきの＿かけらを＿ぶつける。", 3, kOneOpponent, 2,
          kElectricity, 26, 255, 255, 255),
      Esp(kFireRainItem, "ひばなのあめ", "ひばなを＿ふらせて＿てき＿ぜんたいを＿やく。", 6,
          kAllOpponents, 2, kFire, 52, 255, 160, 64),
      Esp(kBonfireItem, "だいもんじ", "ひばなで＿だいのじを＿えがく。", 8, kAllOpponents, 3, kFire,
          53, 255, 200, 96),
      Esp(kWaterPillarItem, "みずばしら", "あおい＿しぶきを＿たちのぼらせる。", 4, kOneOpponent, 2,
          kWater, 55, 160, 224, 255),
      Esp(kMeteorItem, "いんせき", "そらから＿いわを＿おとす。", 5, kOneOpponent, 3, kEarthquake,
          58, 255, 255, 255),
      Esp(kBallItem, "はずむボール", "ねんりきで＿ボールを＿はずませる。", 2, kOneOpponent, 1, 0,
          59, 255, 255, 255),
      Esp(kTidalWaveItem, "つなみ", "おおなみで＿てき＿ぜんたいを＿のみこむ。", 8, kAllOpponents,
          3, kWater, 66, 128, 192, 255),

      // The bull's only action: it charges up first, and the row makes the bull strike first
      // and never be caught off guard.
      Item(kChargeAction, "とっしん", "ちからを＿ためて＿つっこむ。",
           {{I::kUses, kUnlimited}, {I::kCategory, kEnemyMove}, {I::kRange, kOneOpponent},
            {I::kPower, 26}, {I::kMultiplier, 1}, {I::kEffectKind, kHeavy}, {I::kHits, 1},
            {I::kAnimation, 56}, {I::kSound, kHardHitSound}, {I::kCharge, 1},
            {I::kAttributes, kStrikesFirst}, {I::kAttributes + 1, kNeverSurprised}}),
      // The lizard's: the row lets it grow back a tenth of its HP at each of its turns.
      Item(kTailAction, "しっぽ", "しっぽで＿はたく。",
           {{I::kUses, kUnlimited}, {I::kCategory, kEnemyMove}, {I::kRange, kOneOpponent},
            {I::kPower, 14}, {I::kMultiplier, 1}, {I::kEffectKind, kHeavy}, {I::kHits, 1},
            {I::kAnimation, kShake}, {I::kSound, kHitSound}, {I::kAttributes, kRegenerates}}),
      // The champion's. The jab's row turns the party's heavy blows back on them.
      Item(kJabAction, "ジャブ", "かるく＿すばやい＿パンチ。",
           {{I::kUses, kUnlimited}, {I::kCategory, kEnemyMove}, {I::kRange, kOneOpponent},
            {I::kPower, 10}, {I::kMultiplier, 1}, {I::kEffectKind, kHeavy}, {I::kHits, 1},
            {I::kAnimation, kJolt}, {I::kSound, kHitSound}, {I::kAttributes, kReflectsBlows}}),
      Blow(kStraightAction, "ストレート", "まっすぐな＿パンチ。", 16, kShake, kHardHitSound),
      Blow(kUppercutAction, "アッパー", "したから＿つきあげる。", 20, kShake, kHardHitSound),
      Blow(kBlastFistAction, "ばくれつけん", "あたりを＿まっしろに＿する＿いちげき。", 22, 50,
           kHardHitSound),
      // The shield that turns ESP back for three of his turns.
      Item(kMirrorAction, "ミラーバリア", "ESPを＿はねかえす＿バリアを＿はる。",
           {{I::kUses, kPp}, {I::kPpCost, 6}, {I::kCategory, kAbility}, {I::kRange, kUser},
            {I::kRestores, 1}, {I::kPower, 1}, {I::kEffectKind, kEspMirror}, {I::kHits, 1},
            {I::kAnimation, 38}, {I::kSound, kMagicSound}, {I::kRed, 160}, {I::kGreen, 224},
            {I::kBlue, 255}}),
      Item(kFocusAction, "きあいだめ", "きあいを＿ためて＿こうげきを＿あげる。",
           {{I::kUses, kUnlimited}, {I::kCategory, kEnemyMove}, {I::kRange, kUser},
            {I::kRestores, 1}, {I::kPower, 5}, {I::kEffectKind, kStatChange}, {I::kHits, 1},
            {I::kAnimation, kGlow}, {I::kSound, kMagicSound}, {I::kRed, 255}, {I::kGreen, 160},
            {I::kBlue, 96}}),
      Item(kStormAction, "あらし", "はげしい＿かぜで＿みんなを＿うつ。",
           {{I::kUses, kPp}, {I::kPpCost, 8}, {I::kCategory, kAbility}, {I::kRange, kAllOpponents},
            {I::kPower, 10}, {I::kMultiplier, 1}, {I::kDependence, 3}, {I::kHits, 1},
            {I::kElement, kWind}, {I::kAnimation, 63}, {I::kWholeSideAnimation, 1},
            {I::kSound, kLaserSound}, {I::kRed, 200}, {I::kGreen, 255}, {I::kBlue, 200}}),
      Item(kRestAction, "ひとやすみ", "いきを＿ととのえて＿HPを＿もどす。",
           {{I::kUses, kUnlimited}, {I::kCategory, kEnemyMove}, {I::kRange, kUser},
            {I::kRestores, 1}, {I::kPower, 40}, {I::kMultiplier, 1}, {I::kHits, 1},
            {I::kAnimation, kGlow}, {I::kSound, kHealSound}, {I::kRed, 128}, {I::kGreen, 255},
            {I::kBlue, 128}}),
      Blow(kChampionKickAction, "チャンピオンキック", "チャンピオンの＿ひっさつわざ。", 40, 54,
           kHardHitSound),
      // The scarecrow only sways, a use announced as a wait.
      Item(kSwayAction, "ゆらゆら", "かぜに＿ゆれる。",
           {{I::kUses, kUnlimited}, {I::kCategory, kEnemyMove}, {I::kRange, kUser},
            {I::kRestores, 1}, {I::kPower, 1}, {I::kEffectKind, kWatch}, {I::kHits, 1},
            {I::kAnimation, kNothing}}),
      Blow(kPeckAction, "ついばむ", "ちいさな＿くちばしで＿つつく。", 3, kJolt, kHitSound),
  };
  rows.insert(rows.end(), std::begin(kRows), std::end(kRows));
}

void AppendArenaEnemies(std::vector<EnemyTableRow>& rows) {
  // image, variant, kind, level, HP, PP, attack, defence, speed, spirit, actions 10-20,
  // pattern, common drop, rare drop, money. Kinds: 1 boss, 2 creature, 3 animal, 4 plant.
  // The champion's entries follow his pattern: entry 11 (the wait every combatant has) in
  // round 1, then entries 6, 7 and 9; entry 5 when he is hurt, 8 when the party hides behind
  // shields, 10 when his mirror is up.
  const EnemyTableRow kRows[] = {
      Enemy(kBullEnemy, "あばれうし",
            {kBullEnemy, 0, 3, 5, 40, 0, 16, 4, 12, 2, kChargeAction, kChargeAction, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 1, 0, 60}),
      Enemy(kLizardEnemy, "トカゲ",
            {kLizardEnemy, 0, 2, 4, 90, 0, 12, 4, 5, 3, kTailAction, kTailAction, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 2, 0, 50}),
      Enemy(kChampionEnemy, "チャンピオン",
            {kChampionEnemy, 0, 1, 9, 1500, 60, 20, 8, 9, 10, kJabAction, kStraightAction,
             kJabAction, kStraightAction, kUppercutAction, kUppercutAction, kBlastFistAction,
             kMirrorAction, kFocusAction, kStormAction, kRestAction, 1, 0, 0, 500}),
      Enemy(kScarecrowEnemy, "かかし",
            {kScarecrowEnemy, 0, 4, 1, 3000, 0, 1, 2, 1, 10, kSwayAction, kSwayAction, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0, 0, 5}),
      Enemy(kChickEnemy, "ひよこ",
            {kChickEnemy, 0, 3, 1, 12, 0, 3, 1, 4, 2, kPeckAction, kPeckAction, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 1, 0, 3}),
  };
  rows.insert(rows.end(), std::begin(kRows), std::end(kRows));
}

}  // namespace demo
