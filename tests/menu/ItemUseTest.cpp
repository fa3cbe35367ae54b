// Using items and abilities outside battle: the rules of starting and applying a use, called
// directly with scripted draws, and the target choice, result message and area-map screens
// driven frame by frame with scripted keys; what layout 9 draws is read from the draw log and
// the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "MenuDrawLog.h"
#include "encoders/PngWriter.h"

namespace {

// The two 32-bit limits the saturation cases start from or expect, so an addition that wrapped
// would show up as a negative or small number instead.
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
// The sound the test items play when a use did something; the fixture counts it.
constexpr int kUseSound = 30;
// The sound the tests expect whenever a use is refused or did nothing: BeginUse without enough PP
// plays it, and an applied use plays exactly one of this and kUseSound.
constexpr int kRefusal = 4;
// The item row that UseItem fills; FromInventory and FromSlot put this id into the entry they use
// and into useItem.
constexpr int kItemId = 40;

// Renders a glyph line as its codes separated by spaces, for failure messages. It stops at the
// first zero code or after kHelpBytes codes, whichever comes first.
std::string LineText(const GlyphCode* line) {
  std::string out;
  for (int i = 0; i < MenuSystem::kHelpBytes && line[i]; ++i) out += std::to_string(line[i]) + " ";
  return out;
}

// What a use item's row holds; the rest of the row is 0.
struct ItemFields {
  // Effect 1 is the HP heal in the effect table below. Category 1 behaves as a medicine that
  // disappears at value 0, while 100 and 60 behave as tools that stay.
  int32_t effect = 1;
  int32_t category = 1;
  int32_t range = 0;
  int32_t power = 0;
  int32_t multiplier = 0;
  // Which of the user's four stats is added times the multiplier: 0 reads attack and 3 reads
  // spirit. Values 4 and -1 add nothing in the amount test.
  int32_t dependence = 0;
  // Subtracted from the user's PP only for uses from a member's slot; inventory uses ignore it,
  // and a negative cost still leaves PP at or below max PP.
  int32_t ppCost = 0;
  int32_t sound = kUseSound;
};

// A member as the use rules read it; base values equal the effective ones, so that the stats
// recomputed after a use stay as set.
struct MemberFields {
  bool present = true;
  int32_t character = 0;
  // Defaults leave HP and PP below their maxima, so a heal of 30 shows as 50 to 80 and a PP
  // restore of 20 as 10 to 30.
  int32_t hp = 50, maxHp = 100, pp = 10, maxPp = 40;
  int32_t attack = 10, defence = 10, speed = 10, spirit = 10;
  int32_t espLevel = 5;
  int ailments = 0;  // bit k: status byte k set
};

// Counts kit image slots that hold pixels. The area-map test compares this count before and after,
// to see that the picture is decoded on its first showing only.
int LoadedImages() {
  int n = 0;
  for (const kit::ImageSlot& s : kit::State().images)
    if (s.pix) ++n;
  return n;
}

// Fixture for the use rules; it also saves and restores the global area-map handle around each
// test, because a test's loads leave it set.
class ItemUseTest : public MenuDrawTest {
 protected:
  void SetUp() override {
    MenuDrawTest::SetUp();
    // Saved before it is cleared, so that TearDown can put back whatever the surrounding program
    // held.
    savedAreaMap_ = AreaMapImage;
    // Another test's kit may have left a handle here that now names nothing or something else.
    AreaMapImage = -1;
  }
  void TearDown() override {
    // Restored before the base teardown, in the reverse order of SetUp.
    AreaMapImage = savedAreaMap_;
    MenuDrawTest::TearDown();
  }

  // A new game on the screen with only member 0 present, nothing held and the help line "OLD".
  void Start(int state, int layout) {
    // Starts a fresh game on the given screen with an empty inventory and no equipment, so that
    // every test names its own item and entry.
    Fresh(state, layout);
    NothingHeld();
    // Every member gets its own character number, so character-bound effects (ESP items, JUMP
    // points) can tell them apart. Only member 0 is marked present.
    for (int k = 0; k < 4; ++k) SetMember(k, MemberFields{.present = k == 0, .character = k});
    gameData.jumpCount() = 10;
    // -7 is a marker no real screen uses: a test can see whether BeginUse recorded a return
    // screen, since it stays -7 when nothing began.
    menuSystem.returnState = menuSystem.returnLayout = -7;
    // "OLD" is the marker for an untouched help line; a use that writes no message leaves it, as
    // the effects without a rule show.
    menuSystem.SetLineText(1, "OLD");
  }
  // Writes a member's ints as the use rules read them. Base and effective values are set equal, so
  // recomputed stats match the base after a stat raise.
  static void SetMember(int k, const MemberFields& s) {
    int32_t* v = gameData.members[k].ints;
    v[PartyMember::kPresent] = s.present;
    v[PartyMember::kCharacter] = s.character;
    v[PartyMember::kHp] = s.hp;
    v[PartyMember::kMaxHp] = v[PartyMember::kBaseMaxHp] = s.maxHp;
    v[PartyMember::kPp] = s.pp;
    v[PartyMember::kMaxPp] = v[PartyMember::kBaseMaxPp] = s.maxPp;
    const int32_t stats[4] = {s.attack, s.defence, s.speed, s.spirit};
    // Relies on attack, defence, speed and spirit lying at four consecutive indices, in that
    // order, for both the base and the effective block.
    for (int i = 0; i < 4; ++i) v[PartyMember::kBaseAttack + i] = v[PartyMember::kAttack + i] = stats[i];
    v[PartyMember::kEspLevel] = s.espLevel;
    v[PartyMember::kSprite] = 0;
    // Only status bytes 0 to 4 can be set from the ailment bits; bits 5 and above are ignored and
    // every later byte is cleared.
    for (int b = 0; b < StatusBytes::kBytes; ++b)
      gameData.memberStatus[k].bytes[b] = b < 5 && (s.ailments >> b & 1) ? 1 : 0;
  }
  static void UseItem(int32_t id, const ItemFields& s) {
    ItemRecord& r = gameData.items[id];
    // The whole row is zeroed first, so fields left over from an earlier case cannot leak into the
    // next item.
    std::memset(r.ints, 0, sizeof r.ints);
    r.ints[ItemRecord::kFieldUse] = s.effect;
    r.ints[ItemRecord::kCategory] = s.category;
    r.ints[ItemRecord::kRange] = s.range;
    r.ints[ItemRecord::kPower] = s.power;
    r.ints[ItemRecord::kMultiplier] = s.multiplier;
    r.ints[ItemRecord::kDependence] = s.dependence;
    r.ints[ItemRecord::kPpCost] = s.ppCost;
    r.ints[ItemRecord::kSound] = s.sound;
    ItemRow(id, "クスリ", nullptr, {});
  }
  // The use of inventory entry 0 (value 3) or of member 0's slot 2 (value `value`).
  static void FromInventory(int16_t value = 3) {
    // useMember -1 marks an inventory use, and useSlot is then the inventory index. The entry and
    // the use record must name the same item for the use to count.
    gameData.inventory[0] = {kItemId, value};
    menuSystem.useMember = -1;
    menuSystem.useSlot = 0;
    menuSystem.useItem = kItemId;
  }
  static void FromSlot(int16_t value) {
    // A slot use: member 0's slot 2 holds the item, and the slot's value selects limited,
    // unlimited or PP-paid spending.
    gameData.equipment[0][2] = {kItemId, value};
    menuSystem.useMember = 0;
    menuSystem.useSlot = 2;
    menuSystem.useItem = kItemId;
  }
  // The target choice as the use rules leave it, to go back to the item list.
  static void InTargetChoice() {
    // State 50 with layout 9 is the target choice. Return screen 3 with layout 2 is the item list,
    // which both message timeout and × go back to.
    menuSystem.state = 50;
    menuSystem.layout = 9;
    menuSystem.returnState = 3;
    menuSystem.returnLayout = 2;
  }
  // ApplyUse with the draws given, checking that each was taken.
  static void Apply(int32_t target, const std::vector<int>& draws) {
    // The draws are consumed in order, one per target. For a whole-party use with three present
    // members, three values must be queued.
    kit::QueueRandomUpTo(draws);
    const uint64_t before = kit::RandomUpToCalls();
    menuSystem.ApplyUse(target);
    // A different count means the rules drew for an absent member, skipped a present one, or drew
    // more than once per target.
    EXPECT_EQ(kit::RandomUpToCalls() - before, draws.size()) << "one draw per target";
  }
  // Writes an opaque 320x240 PNG of one colour where the area-map effect loads its picture, so the
  // screen pixel test can recognise it.
  void WriteAreaMap(uint32_t colour) {
    Pixmap p;
    p.Resize(320, 240);
    // The high byte sets full alpha; the colour passed in carries only RGB.
    for (uint32_t& px : p.pixels) px = 0xFF000000u | colour;
    const std::vector<uint8_t> png = encoders::EncodePng(p);
    WriteFile("img/arcmap.png", std::string(png.begin(), png.end()));
  }

  int savedAreaMap_ = -1;
};

// Reads one int of a member after a use.
int32_t Int(int member, int index) { return gameData.members[member].ints[index]; }

// ---- the effects on one target ----

TEST_F(ItemUseTest, EachEffectChangesOneTargetAndSaysWhetherItDidAnything) {
  // Negative markers cannot collide with a member-int index: kNone checks nothing, and kJump
  // checks the party-wide jump count instead.
  constexpr int kNone = -1, kJump = -2;
  struct Case {
    const char* what;
    int32_t effect = 1, power = 0, dependence = 0;
    MemberFields target = {};
    int32_t jumpCount = 10;
    const char* message = nullptr;  // nullptr: the help line stays as it was
    bool spent = false;
    int field = kNone;  // the member int looked at after the use, or jumpCount
    int32_t expected = 0;
    int statusByte = kNone;
    int expectedByte = 0;
  };
  using P = PartyMember;
  // Each mask sets the ailment bit whose number equals the status byte, matching SetMember's
  // bit-k-to-byte-k rule.
  constexpr int kFainted = 1 << StatusBytes::kFainted, kSick = 1 << StatusBytes::kSick,
                kParalysed = 1 << StatusBytes::kParalysed, kPoisoned = 1 << StatusBytes::kPoisoned,
                kBlind = 1 << StatusBytes::kBlind;
  // Both HP and PP at their defaults' maxima (100 and 40), so any heal or restore has nothing to
  // do.
  const MemberFields full{.hp = 100, .pp = 40};
  // With multiplier 0 and an inventory use (no user stat), the amount is the power: HP 50 with
  // power 30 gives 80, power 70 is cut to max HP 100, and a revive with power 0 still gives 1 HP.
  const Case cases[] = {
      {.what = "HP healed", .power = 30, .message = "HPかいふく!", .spent = true, .field = P::kHp, .expected = 80},
      {.what = "HP up to its maximum", .power = 70, .message = "HPかいふく!", .spent = true, .field = P::kHp, .expected = 100},
      {.what = "HP already full", .power = 30, .target = full, .message = "かいふくできないぜ", .field = P::kHp, .expected = 100},
      {.what = "amount 0 without spirit", .message = "つかいかたが＿おかしいぜ", .field = P::kHp, .expected = 50},
      {.what = "amount 0 with spirit", .dependence = 3, .message = "せいしんが＿ひくいので＿かいふくできないぜ", .field = P::kHp, .expected = 50},
      {.what = "a fainted member is not healed", .power = 30, .target = {.hp = 0, .ailments = kFainted}, .message = "かいふくできないぜ", .field = P::kHp, .expected = 0},
      {.what = "a fainted member, amount 0 with spirit", .dependence = 3, .target = {.hp = 0, .ailments = kFainted}, .message = "せいしんが＿ひくいので＿かいふくできないぜ", .field = P::kHp, .expected = 0},
      {.what = "PP restored", .effect = 2, .power = 20, .message = "PPかいふく!", .spent = true, .field = P::kPp, .expected = 30},
      {.what = "PP already full", .effect = 2, .power = 20, .target = full, .message = "かいふくできないぜ", .field = P::kPp, .expected = 40},
      {.what = "PP of a fainted member", .effect = 2, .power = 20, .target = {.ailments = kFainted}, .message = "かいふくできないぜ", .field = P::kPp, .expected = 10},
      {.what = "poison cured and HP healed", .effect = 3, .power = 30, .target = {.ailments = kPoisoned}, .message = "げんきになった!", .spent = true, .field = P::kHp, .expected = 80, .statusByte = StatusBytes::kPoisoned},
      {.what = "no ailment, HP below max", .effect = 3, .power = 30, .message = "たいちょうは＿くずしていない", .spent = true, .field = P::kHp, .expected = 80},
      {.what = "no ailment, HP full", .effect = 3, .power = 30, .target = full, .message = "かいふくできないぜ", .field = P::kHp, .expected = 100},
      {.what = "sickness cured at full HP", .effect = 3, .power = 30, .target = {.hp = 100, .ailments = kSick}, .message = "げんきになった!", .spent = true, .statusByte = StatusBytes::kSick},
      {.what = "a fainted member keeps its poison", .effect = 3, .power = 30, .target = {.ailments = kFainted | kPoisoned}, .message = "かいふくできないぜ", .field = P::kHp, .expected = 50, .statusByte = StatusBytes::kPoisoned, .expectedByte = 1},
      {.what = "revived", .effect = 4, .power = 30, .target = {.hp = 0, .ailments = kFainted}, .message = "いしきを＿とりもどした!", .spent = true, .field = P::kHp, .expected = 30, .statusByte = StatusBytes::kFainted},
      {.what = "revived with amount 0 has 1 HP", .effect = 4, .target = {.hp = 0, .ailments = kFainted}, .message = "いしきを＿とりもどした!", .spent = true, .field = P::kHp, .expected = 1, .statusByte = StatusBytes::kFainted},
      {.what = "revived no higher than max HP", .effect = 4, .power = 500, .target = {.hp = 0, .ailments = kFainted}, .message = "いしきを＿とりもどした!", .spent = true, .field = P::kHp, .expected = 100},
      {.what = "conscious below max HP", .effect = 4, .power = 30, .message = "いしきは＿はっきりしている", .spent = true, .field = P::kHp, .expected = 80},
      {.what = "conscious at full HP", .effect = 4, .power = 30, .target = full, .message = "げんきですよ", .field = P::kHp, .expected = 100},
      {.what = "full recovery of HP", .effect = 5, .message = "かんぜんかいふく!", .spent = true, .field = P::kHp, .expected = 100},
      {.what = "full recovery of PP", .effect = 5, .target = {.hp = 100}, .message = "かんぜんかいふく!", .spent = true, .field = P::kPp, .expected = 40},
      {.what = "full recovery cures blindness", .effect = 5, .target = {.hp = 100, .pp = 40, .ailments = kBlind}, .message = "かんぜんかいふく!", .spent = true, .statusByte = StatusBytes::kBlind},
      {.what = "full recovery with nothing to do", .effect = 5, .target = full, .message = "かいふくできないぜ"},
      {.what = "full recovery of a fainted member", .effect = 5, .target = {.hp = 0, .ailments = kFainted}, .message = "かいふくできないぜ", .field = P::kHp, .expected = 0},
      {.what = "HP and PP", .effect = 6, .target = {.hp = 100}, .message = "HP・PPかいふく!", .spent = true, .field = P::kPp, .expected = 40},
      {.what = "HP and PP full, blindness stays", .effect = 6, .target = {.hp = 100, .pp = 40, .ailments = kBlind}, .message = "かいふくできないぜ", .statusByte = StatusBytes::kBlind, .expectedByte = 1},
      {.what = "attack raised", .effect = 7, .power = 30, .message = "こうげきが＿あがった!", .spent = true, .field = P::kAttack, .expected = 40},
      {.what = "defence raised", .effect = 8, .power = 30, .message = "ぼうぎょが＿あがった!", .spent = true, .field = P::kDefence, .expected = 40},
      {.what = "speed raised", .effect = 9, .power = 30, .message = "すばやさが＿あがった!", .spent = true, .field = P::kSpeed, .expected = 40},
      {.what = "spirit raised", .effect = 10, .power = 30, .message = "せいしんが＿あがった!", .spent = true, .field = P::kSpirit, .expected = 40},
      {.what = "max HP raised", .effect = 11, .power = 30, .message = "さいだいHPが＿あがった!", .spent = true, .field = P::kMaxHp, .expected = 130},
      {.what = "max PP raised", .effect = 12, .power = 30, .message = "さいだいPPが＿あがった!", .spent = true, .field = P::kMaxPp, .expected = 70},
      {.what = "attack of a fainted member", .effect = 7, .power = 30, .target = {.ailments = kFainted}, .message = "しんでるぜ", .field = P::kBaseAttack, .expected = 10},
      {.what = "max PP of a fainted member", .effect = 12, .power = 30, .target = {.ailments = kFainted}, .message = "しんでるぜ", .field = P::kBaseMaxPp, .expected = 40},
      {.what = "ESP level of character 0", .effect = 13, .message = "ESPレベルが＿あがった!", .spent = true, .field = P::kEspLevel, .expected = 6},
      {.what = "character 1's ESP item on character 0", .effect = 14, .message = "そのひとには＿こうかがない", .field = P::kEspLevel, .expected = 5},
      {.what = "character 1 at level 99", .effect = 14, .target = {.character = 1, .espLevel = 99}, .message = "ESPレベルは＿あがらなかった…", .field = P::kEspLevel, .expected = 99},
      {.what = "character 3 from 98 to 99", .effect = 16, .target = {.character = 3, .espLevel = 98}, .message = "ESPレベルが＿あがった!", .spent = true, .field = P::kEspLevel, .expected = 99},
      {.what = "ESP level of a fainted member", .effect = 15, .target = {.character = 2, .ailments = kFainted}, .message = "しんでるぜ", .field = P::kEspLevel, .expected = 5},
      {.what = "more JUMP points", .effect = 17, .target = {.character = 1}, .message = "ジャンプポイントの＿さいだいすうが＿じょうしょう!", .spent = true, .field = kJump, .expected = 11},
      {.what = "JUMP points at 31", .effect = 17, .target = {.character = 1}, .jumpCount = 31, .message = "これいじょう＿とうろくできないよ。", .field = kJump, .expected = 31},
      {.what = "JUMP points on another character", .effect = 17, .message = "そのひとには＿こうかがない", .field = kJump, .expected = 10},
      {.what = "JUMP points on a fainted member", .effect = 17, .target = {.character = 1, .ailments = kFainted}, .message = "しんでるぜ", .field = kJump, .expected = 10},
      {.what = "blindness cured", .effect = 18, .target = {.ailments = kBlind}, .message = "しりょくが＿かいふくした!", .spent = true, .statusByte = StatusBytes::kBlind},
      {.what = "eyes fine", .effect = 18, .message = "めは＿みえている"},
      {.what = "poison cured", .effect = 19, .target = {.ailments = kPoisoned}, .message = "どくが＿きえた!", .spent = true, .statusByte = StatusBytes::kPoisoned},
      {.what = "not poisoned", .effect = 19, .message = "どくには＿おかされていない"},
      {.what = "paralysis cured", .effect = 20, .target = {.ailments = kParalysed}, .message = "からだの＿じゆうを＿とりもどした!", .spent = true, .statusByte = StatusBytes::kParalysed},
      {.what = "not paralysed", .effect = 20, .message = "マヒしては＿いない"},
      {.what = "paralysis of a fainted member stays", .effect = 20, .target = {.ailments = kFainted | kParalysed}, .message = "しんでるぜ", .statusByte = StatusBytes::kParalysed, .expectedByte = 1},
      {.what = "an effect without a rule", .effect = 23, .power = 30, .field = P::kHp, .expected = 50},
      {.what = "a negative effect", .effect = -3, .power = 30, .field = P::kHp, .expected = 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(3, 2);
    MemberFields target = c.target;
    // Forced present because only a present target is used; the cases vary everything else.
    target.present = true;
    SetMember(0, target);
    // Set after Start, which resets it to 10, so that the case at 31 tests the upper limit.
    gameData.jumpCount() = c.jumpCount;
    UseItem(kItemId, {.effect = c.effect, .power = c.power, .dependence = c.dependence});
    FromInventory(3);
    InTargetChoice();
    // Member 0 with a halfway draw; multiplier 0 makes the draw irrelevant to the amount, and the
    // check inside Apply confirms that exactly one draw is taken.
    Apply(0, {16384});
    // Every applied use ends in the message state with a 30-frame timer, whether or not it did
    // anything or has a rule.
    EXPECT_EQ(menuSystem.state, 51);
    EXPECT_EQ(menuSystem.layout, 9);
    EXPECT_EQ(menuSystem.useTimer, 30);
    EXPECT_TRUE(LineIs(menuSystem.helpLine, c.message ? c.message : "OLD"))
        << LineText(menuSystem.helpLine);
    // A spent inventory use lowers the value from 3 to 2; otherwise it stays at 3.
    EXPECT_EQ(gameData.inventory[0].value, c.spent ? 2 : 3);
    // Exactly one of the two sounds plays: the item's sound when spent, the refusal sound when
    // not.
    EXPECT_EQ(Playing(kUseSound), c.spent);
    EXPECT_EQ(Playing(kRefusal), !c.spent);
    if (c.field == kJump) {
      EXPECT_EQ(gameData.jumpCount(), c.expected);
    } else if (c.field != kNone) {
      EXPECT_EQ(Int(0, c.field), c.expected);
    }
    if (c.statusByte != kNone) {
      EXPECT_EQ(gameData.memberStatus[0].bytes[c.statusByte], c.expectedByte);
    }
  }
}

// ---- the amount ----

TEST_F(ItemUseTest, TheAmountFollowsTheDrawTheUsersStatAndTheTargetsSpirit) {
  struct Case {
    const char* what;
    bool fromSlot = true;
    // Defaults are an item from member 0's slot with power 10, multiplier 2, and dependence on the
    // user's spirit (20), so draw 0 gives 10 + 20 x 2 = 50.
    int32_t category = 1, dependence = 3, multiplier = 2, power = 10;
    int32_t userSpirit = 20;
    int32_t targetSpirit = 7;
    int draw = 0;
    int32_t expected = 0;
  };
  // The draw scales the multiplier, with 32768 adding a whole 1: at multiplier 2 the draws 0,
  // 16384 and 32768 give x 2.0, 2.5 and 3.0, so 50, 60 and 70. With spirit 3 at x 2.5, 10 + 7.5
  // truncates to 17.
  const Case cases[] = {
      {.what = "x 2.0 at draw 0", .expected = 50},
      {.what = "x 3.0 at draw 32768", .draw = 32768, .expected = 70},
      {.what = "x 2.5 halfway", .draw = 16384, .expected = 60},
      {.what = "truncated toward zero", .userSpirit = 3, .draw = 16384, .expected = 17},
      {.what = "an ability adds the target's spirit times the multiplier", .category = 320, .dependence = 0, .expected = 64},
      {.what = "an ability at the top draw", .category = 320, .draw = 32768, .expected = 84},
      {.what = "category 300 is still an item", .category = 300, .expected = 50},
      {.what = "x of exactly 1.0 counts as 0", .multiplier = 1, .expected = 10},
      {.what = "multiplier 1 at the top draw", .multiplier = 1, .draw = 32768, .expected = 50},
      {.what = "multiplier 0 at the top draw is still 1.0", .multiplier = 0, .draw = 32768, .expected = 10},
      {.what = "the inventory lends no stat", .fromSlot = false, .expected = 10},
      {.what = "dependence on attack", .dependence = 0, .expected = 24},
      {.what = "a dependence past the four stats adds nothing", .dependence = 4, .expected = 10},
      {.what = "a negative dependence adds nothing", .dependence = -1, .expected = 10},
      {.what = "a power of 999,999 gives everything", .power = 999999, .expected = 100000039},
      {.what = "a power just below stays", .power = 999998, .expected = 1000038},
      {.what = "a negative sum becomes 0", .power = -100, .expected = 0},
      {.what = "a low target spirit can take the amount below 0", .category = 320, .targetSpirit = -100, .expected = 0},
      {.what = "the product stops at the 32-bit limit before the power", .multiplier = 5,
       .power = -2000000000, .userSpirit = 2000000000, .expected = 147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(2, 1);
    // Member 0 is the user; its attack 7 is read by dependence 0, giving 10 + 7 x 2 = 24.
    SetMember(0, {.attack = 7, .spirit = c.userSpirit});
    // Member 1 starts at HP 0 with a huge max HP and no ailment, so its HP after the use is
    // exactly the amount, never capped and never refused.
    SetMember(1, {.character = 1, .hp = 0, .maxHp = 1000000000, .spirit = c.targetSpirit});
    UseItem(kItemId, {.category = c.category, .power = c.power, .multiplier = c.multiplier,
                      .dependence = c.dependence});
    if (c.fromSlot) {
      // An unlimited slot is used so the amount test is never affected by the slot running out.
      FromSlot(EquipSlot::kUnlimited);
    } else {
      FromInventory();
    }
    InTargetChoice();
    Apply(1, {c.draw});
    EXPECT_EQ(Int(1, PartyMember::kHp), c.expected);
  }
}

// Each addition starts a few below or at a limit; the result must stop at the limit, with HP and
// PP never ending above their maxima.
TEST_F(ItemUseTest, AdditionsStopAtTheirLimitsWithoutWrapping) {
  constexpr int kJump = -2;
  struct Case {
    const char* what;
    int32_t effect, category = 1, multiplier = 0, power = 100;
    int field;
    int32_t before, expected;
    int32_t targetSpirit = 10;
  };
  using P = PartyMember;
  // ESP level clamps to 99 and JUMP points to 31 even when they start at kMax32. The last case
  // adds 2e9 x 2e9 as the target's spirit term, which must stop at kMax32 rather than wrap.
  const Case cases[] = {
      {"HP", 1, 1, 0, 100, P::kHp, kMax32 - 5, kMax32},
      {"PP", 2, 1, 0, 100, P::kPp, kMax32 - 5, kMax32},
      {"base attack", 7, 1, 0, 100, P::kBaseAttack, kMax32 - 5, kMax32},
      {"base spirit", 10, 1, 0, 100, P::kBaseSpirit, kMax32 - 5, kMax32},
      {"base max HP", 11, 1, 0, 100, P::kBaseMaxHp, kMax32 - 5, kMax32},
      {"ESP level", 13, 1, 0, 0, P::kEspLevel, kMax32, 99},
      {"JUMP points", 17, 1, 0, 0, kJump, kMax32, 31},
      {"the target's spirit times the multiplier", 1, 320, 2000000000, 0, P::kHp, 10, kMax32,
       2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(3, 2);
    // Character 1 only for the JUMP case, since the JUMP item has an effect on character 1 alone.
    // Max HP and PP at kMax32 keep the caps from hiding the saturation.
    SetMember(0, {.character = c.field == kJump ? 1 : 0, .maxHp = kMax32, .maxPp = kMax32,
                  .spirit = c.targetSpirit});
    int32_t* v = gameData.members[0].ints;
    if (c.field == kJump) {
      gameData.jumpCount() = c.before;
    } else {
      // Writes the starting value straight into the chosen int, after SetMember, so it is not
      // overwritten.
      v[c.field] = c.before;
    }
    UseItem(kItemId, {.effect = c.effect, .category = c.category, .power = c.power,
                      .multiplier = c.multiplier});
    FromInventory();
    InTargetChoice();
    Apply(0, {0});
    EXPECT_EQ(c.field == kJump ? gameData.jumpCount() : v[c.field], c.expected);
    // Whatever was raised, HP and PP must still respect their maxima.
    EXPECT_LE(v[P::kHp], v[P::kMaxHp]);
    EXPECT_LE(v[P::kPp], v[P::kMaxPp]);
  }
}

// ---- the whole party ----

TEST_F(ItemUseTest, AWholePartyUseCarriesItsFlagFromMemberToMember) {
  struct Case {
    const char* what;
    int32_t effect = 1, multiplier = 0, power = 30;
    // Bit k of present, fainted and blind applies to member k; by default members 0 to 2 are
    // present and draw once each.
    int present = 0b0111, fainted = 0, blind = 0;
    int32_t hp[4] = {50, 60, 100, 100};
    std::vector<int> draws = {0, 0, 0};
    const char* message;
    bool spent;
    int32_t hpAfter[4];
    int blindAfter = 0;
  };
  // The use is spent if any member was changed, and the message is the last member's. In the fifth
  // case member 0 gets 20 x 2 = 40, but member 1's amount 0 at draw 0 clears the flag, so nothing
  // is spent; a fainted member's amount 0 leaves it set.
  const Case cases[] = {
      {.what = "the last member already full: its message stays, the use is spent",
       .message = "かいふくできないぜ", .spent = true, .hpAfter = {80, 90, 100, 100}},
      {.what = "everyone full", .hp = {100, 100, 100, 100}, .message = "かいふくできないぜ",
       .spent = false, .hpAfter = {100, 100, 100, 100}},
      {.what = "a fainted last member after a heal", .present = 0b0011, .fainted = 0b0010,
       .hp = {50, 0, 100, 100}, .draws = {0, 0}, .message = "HPかいふく!", .spent = true,
       .hpAfter = {80, 0, 100, 100}},
      {.what = "a fainted last member after nobody was healed", .present = 0b0011,
       .fainted = 0b0010, .hp = {100, 0, 100, 100}, .draws = {0, 0},
       .message = "かいふくできないぜ", .spent = false, .hpAfter = {100, 0, 100, 100}},
      {.what = "a conscious member given nothing takes the flag back", .multiplier = 1,
       .power = 0, .present = 0b0011, .hp = {50, 50, 100, 100}, .draws = {32768, 0},
       .message = "つかいかたが＿おかしいぜ", .spent = false, .hpAfter = {90, 50, 100, 100}},
      {.what = "a fainted member given nothing leaves the flag", .multiplier = 1, .power = 0,
       .present = 0b0011, .fainted = 0b0010, .hp = {50, 0, 100, 100}, .draws = {32768, 0},
       .message = "つかいかたが＿おかしいぜ", .spent = true, .hpAfter = {90, 0, 100, 100}},
      {.what = "one draw per present member, in member order", .multiplier = 2, .power = 0,
       .present = 0b1101, .hp = {0, 0, 0, 0}, .draws = {32768, 0, 16384},
       .message = "HPかいふく!", .spent = true, .hpAfter = {60, 0, 40, 50}},
      {.what = "a cure on a healthy member after a cured one", .effect = 18, .present = 0b0011,
       .blind = 0b0001, .draws = {0, 0}, .message = "めは＿みえている", .spent = false,
       .hpAfter = {50, 60, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(2, 1);
    for (int k = 0; k < 4; ++k)
      SetMember(k, {.present = (c.present >> k & 1) != 0, .character = k, .hp = c.hp[k],
                    .attack = 20,
                    .ailments = (c.fainted >> k & 1) << StatusBytes::kFainted |
                                (c.blind >> k & 1) << StatusBytes::kBlind});
    UseItem(kItemId, {.effect = c.effect, .range = 2, .power = c.power,
                      .multiplier = c.multiplier, .dependence = 0});
    // A slot use so the user's attack 20 counts (dependence 0), with value 5 that drops to 4 when
    // spent.
    FromSlot(5);
    InTargetChoice();
    // Target -1 is the whole party; Apply checks one draw per present member.
    Apply(-1, c.draws);
    EXPECT_TRUE(LineIs(menuSystem.helpLine, c.message)) << LineText(menuSystem.helpLine);
    EXPECT_EQ(gameData.equipment[0][2].value, c.spent ? 4 : 5);
    EXPECT_EQ(Playing(kUseSound), c.spent);
    EXPECT_EQ(Playing(kRefusal), !c.spent);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Int(k, PartyMember::kHp), c.hpAfter[k]) << "member " << k;
    // Member 0's blindness is cured even in the cure case that ends unspent, because member 1's
    // "eyes fine" result clears the flag afterwards.
    EXPECT_EQ(gameData.memberStatus[0].bytes[StatusBytes::kBlind], c.blindAfter);
  }
}

// The user is also a target: if the second target read the raised attack 30, it would get 30 x 2 =
// 60.
TEST_F(ItemUseTest, TheUsersStatsAreReadOnceBeforeTheFirstTarget) {
  Start(2, 1);
  SetMember(0, {.attack = 10});
  SetMember(1, {.character = 1, .attack = 10});
  // Multiplier 2 with draw 0 gives x 2.0, power 0 and dependence on attack, so the amount is
  // attack x 2.
  UseItem(kItemId, {.effect = 7, .range = 2, .multiplier = 2, .dependence = 0});
  FromSlot(EquipSlot::kUnlimited);
  InTargetChoice();
  Apply(-1, {0, 0});
  // The user raised its own attack to 30 first; the second member still gets 10 x 2.
  EXPECT_EQ(Int(0, PartyMember::kAttack), 30);
  // Raising a stat writes the base value, and the effective one is recomputed from it.
  EXPECT_EQ(Int(1, PartyMember::kBaseAttack), 30);
  EXPECT_EQ(Int(1, PartyMember::kAttack), 30);
}

// ---- what is spent ----

TEST_F(ItemUseTest, AUseSpendsAValueOrPpOnlyWhenItDidSomething) {
  // kept tells whether the item id is still in the entry after the use; valueAfter and ppAfter are
  // the entry value and user PP that remain.
  struct Case {
    const char* what;
    bool fromSlot;
    int16_t value;
    int32_t category, ppCost;
    bool hurt;
    bool kept;  // the item is still there
    int16_t valueAfter;
    int32_t ppAfter;
  };
  // From a slot: value 5 goes to 4 and costs 3 PP; PP-paid and unlimited values never change; a
  // medicine at value 1 vanishes while a tool stays at 0; nothing done spends nothing. kMin32 as
  // the PP cost leaves PP at max 40.
  const Case cases[] = {
      {"slot value 5", true, 5, 100, 3, true, true, 4, 17},
      {"slot paid in PP", true, EquipSlot::kPaidByPp, 320, 3, true, true, EquipSlot::kPaidByPp, 17},
      {"slot unlimited", true, EquipSlot::kUnlimited, 100, 0, true, true, EquipSlot::kUnlimited, 20},
      {"slot medicine used up", true, 1, 1, 0, true, false, 0, 20},
      {"slot tool at 0 stays", true, 1, 100, 0, true, true, 0, 20},
      {"slot nothing done", true, 5, 100, 3, false, true, 5, 20},
      {"a negative PP cost never lifts PP past its maximum", true, EquipSlot::kPaidByPp, 320,
       kMin32, true, true, EquipSlot::kPaidByPp, 40},
      {"inventory value 3", false, 3, 1, 0, true, true, 2, 20},
      {"inventory medicine used up", false, 1, 1, 0, true, false, 0, 20},
      {"inventory firearm used up", false, 1, 112, 0, true, false, 0, 20},
      {"inventory tool at 0 stays", false, 1, 60, 0, true, true, 0, 20},
      {"inventory unlimited", false, EquipSlot::kUnlimited, 1, 0, true, true, EquipSlot::kUnlimited, 20},
      {"inventory ignores PP", false, 3, 1, 7, true, true, 2, 20},
      {"inventory nothing done", false, 3, 1, 0, false, true, 3, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(3, 2);
    // HP 50 leaves room for the heal of 10, while HP 100 makes the use do nothing.
    SetMember(0, {.hp = c.hurt ? 50 : 100, .pp = 20});
    // Multiplier 0 makes the amount the power 10, whatever the user's stats.
    UseItem(kItemId, {.category = c.category, .power = 10, .ppCost = c.ppCost});
    if (c.fromSlot) {
      FromSlot(c.value);
    } else {
      FromInventory(c.value);
    }
    InTargetChoice();
    Apply(0, {0});
    // Inventory entries and slots share one type, so the same checks apply to whichever entry the
    // case used.
    const EquipSlot& used = c.fromSlot ? gameData.equipment[0][2] : gameData.inventory[0];
    EXPECT_EQ(used.id, c.kept ? kItemId : 0);
    EXPECT_EQ(used.value, c.valueAfter);
    EXPECT_EQ(Int(0, PartyMember::kPp), c.ppAfter);
    EXPECT_EQ(Int(0, PartyMember::kHp), c.hurt ? 60 : 100);
  }
}

// ---- starting a use ----

TEST_F(ItemUseTest, BeginUseOpensTheScreenOfTheEffect) {
  // The expected screen and target cursor after BeginUse, and whether it played the use sound or
  // set the shake.
  struct Case {
    const char* what;
    bool fromSlot;
    int32_t effect, range = 0, ppCost = 0, pp = 20;
    int state, layout;
    int16_t targetCursor = 0;
    bool sound = false, shake = false;
  };
  // Effect 0 opens nothing; a heal opens the target choice. A slot needing 6 PP with 5 shakes for
  // 5 frames and stays, 6 is enough, and inventory uses never check PP. Effect 21 opens the area
  // map over the current layout, and effect 22 opens state 70 with layout 11.
  std::vector<Case> cases = {
      {"effect 0 from a slot", true, 0, 0, 0, 20, 2, 1},
      {"effect 0 from the inventory", false, 0, 0, 0, 20, 3, 2},
      {"a heal from a slot", true, 1, 0, 0, 20, 50, 9},
      {"a heal from the inventory", false, 1, 0, 0, 20, 50, 9},
      {"too little PP", true, 1, 0, 6, 5, 2, 1, 0, false, true},
      {"just enough PP", true, 1, 0, 6, 6, 50, 9},
      {"PP does not count for the inventory", false, 1, 0, 99, 0, 50, 9},
      {"the area map from a slot", true, 21, 0, 0, 20, 52, 1, 0, true},
      {"the area map from the inventory", false, 21, 0, 0, 20, 52, 2, 0, true},
      {"the catalog", false, 22, 0, 0, 20, 70, 11, 0, true},
      {"the area map needs its PP too", true, 21, 0, 6, 5, 2, 1, 0, false, true},
  };
  // Ranges 2, 3 and 6 to 9 start the cursor on the whole party (-1); ranges 0, 1, 4, 5, 10 and 11
  // start it on member 0, the only present member.
  for (int range : {2, 3, 6, 7, 8, 9}) cases.push_back({"a whole-party range", false, 1, range, 0, 20, 50, 9, -1});
  for (int range : {0, 1, 4, 5, 10, 11}) cases.push_back({"a one-member range", false, 1, range, 0, 20, 50, 9, 0});
  // Written once before the loop, so the area-map cases find a picture to load.
  WriteAreaMap(0x123456);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " range " << c.range);
    // A slot use starts from screen 2 with layout 1, an inventory use from screen 3 with layout 2.
    const int state = c.fromSlot ? 2 : 3, layout = c.fromSlot ? 1 : 2;
    Start(state, layout);
    for (int k = 0; k < 4; ++k) SetMember(k, {.character = k, .pp = c.pp});
    UseItem(kItemId, {.effect = c.effect, .range = c.range, .ppCost = c.ppCost});
    if (c.fromSlot) {
      FromSlot(5);
    } else {
      FromInventory(3);
    }
    menuSystem.BeginUse();
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    // A changed state means a screen was opened, and only then must the starting screen be
    // recorded for the way back.
    const bool began = c.state != state;
    EXPECT_EQ(menuSystem.returnState, began ? state : -7);
    EXPECT_EQ(menuSystem.returnLayout, began ? layout : -7);
    EXPECT_EQ(menuSystem.targetCursor, c.targetCursor);
    EXPECT_EQ(menuSystem.shakeFrames, c.shake ? 5 : 0);
    EXPECT_EQ(Playing(kUseSound), c.sound);
    if (c.state == 52) {
      EXPECT_EQ(menuSystem.useTimer, 30);
    }
    // Starting spends nothing, whatever it opens.
    EXPECT_EQ(c.fromSlot ? gameData.equipment[0][2].value : gameData.inventory[0].value,
              c.fromSlot ? 5 : 3);
    EXPECT_EQ(Int(0, PartyMember::kPp), c.pp);
  }
}

// The start of a use moves the cursor to a present member: forward from the remembered place,
// wrapping past 3 to 0.
TEST_F(ItemUseTest, TheRememberedTargetMovesOnToAPresentMember) {
  struct Case {
    int present;
    int16_t remembered, expected;
  };
  // 1 with members 0, 2 and 3 present goes to 2; 2 with only member 1 goes to 1. The whole-party
  // -1 and out-of-range 9 land on the first present member; with nobody present the cursor keeps
  // 2.
  const Case cases[] = {
      {0b0111, 3, 0}, {0b1111, 3, 3}, {0b1101, 1, 2}, {0b0010, 2, 1},
      {0b1000, -1, 3}, {0b0101, -1, 0}, {0b1110, 9, 1}, {0b0000, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "present " << c.present << " from " << c.remembered);
    Start(3, 2);
    for (int k = 0; k < 4; ++k) SetMember(k, {.present = (c.present >> k & 1) != 0, .character = k});
    UseItem(kItemId, {.effect = 1});
    FromInventory();
    menuSystem.targetCursor = c.remembered;
    menuSystem.BeginUse();
    EXPECT_EQ(menuSystem.state, 50);
    EXPECT_EQ(menuSystem.targetCursor, c.expected);
  }
}

// What was on the draw target when BeginUse ran is what the kept work screen shows afterwards; the
// centre pixel proves it.
TEST_F(ItemUseTest, BeginUseKeepsTheScreenForTheTargetChoice) {
  Start(3, 2);
  UseItem(kItemId, {.effect = 1});
  FromInventory();
  ClearDrawTarget();
  DrawRect(0, 0, 320, 240, 0x00AA5500u, 1);
  menuSystem.BeginUse();
  ClearDrawTarget();
  DrawGraph(0, 0, WorkScreen, 0);
  EXPECT_EQ(kit::ScreenPixels()[120 * 320 + 160] & 0xFFFFFFu, 0xAA5500u);
}

// PP 5 is below the ability's cost of 6 and PP 6 just reaches it. The three frames press ○, let
// go, and press ○ again on slot 3.
TEST_F(ItemUseTest, TooLittlePpShakesAndStaysInTheAbilitiesScreen) {
  for (int32_t pp : {5, 6}) {
    SCOPED_TRACE(pp);
    Start(2, 1);
    SetMember(0, {.pp = pp});
    UseItem(kItemId, {.effect = 1, .category = 320, .ppCost = 6});
    gameData.equipment[0][3] = {kItemId, EquipSlot::kPaidByPp};
    menuSystem.slotCursor[0] = 3;
    Keys("x\n\nx");
    RunFrames(3);
    EXPECT_EQ(menuSystem.picked, -1);
    EXPECT_EQ(menuSystem.state, pp < 6 ? 2 : 50);
    EXPECT_EQ(menuSystem.layout, pp < 6 ? 1 : 9);
    // A refusal plays once and spends no PP; starting the target choice also leaves PP as it was.
    EXPECT_EQ(Sounds(kRefusal), pp < 6 ? 1 : 0);
    EXPECT_EQ(Int(0, PartyMember::kPp), pp);
  }
}

// Opened twice, closed once with ○ and once with ×, to show that the second opening reuses the
// first load.
TEST_F(ItemUseTest, TheAreaMapIsLoadedOnceStaysUntilCircleOrCrossAndSpendsNothing) {
  Start(3, 2);
  WriteAreaMap(0x123456);
  UseItem(kItemId, {.effect = 21});
  gameData.inventory[0] = {kItemId, 2};
  menuSystem.itemCursor = 0;
  const int before = LoadedImages();
  int handle = -1;
  for (const char* close : {"x", "c"}) {
    SCOPED_TRACE(close);
    // A frame without keys first, so that the ○ that closed the picture is let go.
    Keys("\nx\n\nx");
    // The four frames give ○ on the second and fourth frames, with empty frames between so each
    // press is a new one.
    RunFrames(4);
    ASSERT_EQ(menuSystem.state, 52);
    EXPECT_EQ(menuSystem.layout, 2) << "the list stays under the picture";
    // The handle from the first opening must be the one the second opening finds.
    if (handle < 0) handle = AreaMapImage;
    EXPECT_GE(AreaMapImage, 0);
    EXPECT_EQ(AreaMapImage, handle);
    // before + 1 in both rounds: the second opening loads nothing new.
    EXPECT_EQ(LoadedImages(), before + 1) << "read at the first showing only";
    RunFrames(100);
    EXPECT_EQ(menuSystem.state, 52) << "no count-down";
    LoggedFrame();
    EXPECT_TRUE(DrawnAt(0, 0, AreaMapImage));
    EXPECT_FALSE(WindowDrawn(38, 0, 104, 22, 0)) << "no title window";
    EXPECT_FALSE(WindowDrawn(37, 216, 283, 239, 0)) << "no help window";
    // A pixel near the bottom shows the picture's colour, where the help window would otherwise
    // lie.
    EXPECT_EQ(kit::ScreenPixels()[230 * 320 + 100] & 0xFFFFFFu, 0x123456u);
    Keys(close);
    RunFrame();
    EXPECT_EQ(menuSystem.state, 3);
    EXPECT_EQ(menuSystem.layout, 2);
    EXPECT_EQ(gameData.inventory[0].value, 2);
    // The use sound plays once per opening, at the start; closing adds no second one.
    EXPECT_EQ(Sounds(kUseSound), 1);
    // Cleared so the next round counts its own sounds from zero.
    sounds_.clear();
  }
}

// ---- uses that name nothing ----

TEST_F(ItemUseTest, AUseNamingNothingInRangeDoesNothing) {
  struct Case {
    int32_t member, slot, item;
  };
  // Each triple names a member, slot or item the rules reject: inventory slots 64 and -1, member
  // slot 11 or -1, members 4 and -2, and items 780, -1, 0 and 100000.
  const Case cases[] = {{-1, 64, kItemId}, {-1, -1, kItemId}, {0, 11, kItemId}, {0, -1, kItemId},
                        {4, 0, kItemId},   {-2, 0, kItemId},  {0, 0, 780},      {0, 0, -1},
                        {-1, 0, 0},        {-1, 0, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.member << " " << c.slot << " " << c.item);
    Start(2, 1);
    UseItem(kItemId, {.effect = 1, .power = 30});
    menuSystem.useMember = c.member;
    menuSystem.useSlot = c.slot;
    menuSystem.useItem = c.item;
    menuSystem.BeginUse();
    EXPECT_EQ(menuSystem.state, 2);
    EXPECT_EQ(menuSystem.returnState, -7);
    EXPECT_EQ(menuSystem.shakeFrames, 0);
    // Placed in the target choice anyway, to show that ApplyUse also rejects the same record: no
    // draw, no message state, no heal, help line still "OLD".
    InTargetChoice();
    const uint64_t draws = kit::RandomUpToCalls();
    menuSystem.ApplyUse(0);
    EXPECT_EQ(kit::RandomUpToCalls(), draws);
    EXPECT_EQ(menuSystem.state, 50);
    EXPECT_EQ(Int(0, PartyMember::kHp), 50);
    EXPECT_TRUE(LineIs(menuSystem.helpLine, "OLD"));
  }
  // A valid inventory use with targets outside -1 to 3 draws nothing, spends nothing and plays no
  // refusal.
  for (int32_t target : {4, -2, 100, kMin32}) {
    SCOPED_TRACE(target);
    Start(3, 2);
    UseItem(kItemId, {.effect = 1, .power = 30});
    FromInventory();
    InTargetChoice();
    const uint64_t draws = kit::RandomUpToCalls();
    menuSystem.ApplyUse(target);
    EXPECT_EQ(kit::RandomUpToCalls(), draws);
    EXPECT_EQ(menuSystem.state, 50);
    EXPECT_EQ(gameData.inventory[0].value, 3);
    EXPECT_FALSE(Playing(kRefusal));
  }
}

// ---- the screens ----

TEST_F(ItemUseTest, TheTargetChoiceMovesOverEveryPlaceAndUsesOnlyPresentMembers) {
  // from and cursor are the target before and after the key; backSounds counts sound 1, and hp0
  // and hp2 are members 0 and 2 afterwards.
  struct Case {
    const char* what;
    int16_t from;
    const char* keys;
    int16_t cursor;
    int state, layout;
    int backSounds;
    int32_t hp0, hp2;
  };
  // Members 0 and 2 are present and 1 and 3 absent. The cursor wraps and can rest on absent
  // members, but ○ there does nothing; the whole party does not move; × returns to the list with
  // one sound.
  const Case cases[] = {
      {"up wraps to 3", 0, "up", 3, 50, 9, 0, 50, 50},
      {"down wraps to 0", 3, "down", 0, 50, 9, 0, 50, 50},
      {"down onto an absent member", 0, "down", 1, 50, 9, 0, 50, 50},
      {"down from an absent member", 1, "down", 2, 50, 9, 0, 50, 50},
      {"the whole party does not move down", -1, "down", -1, 50, 9, 0, 50, 50},
      {"the whole party does not move up", -1, "up", -1, 50, 9, 0, 50, 50},
      {"○ on an absent member", 1, "x", 1, 50, 9, 0, 50, 50},
      {"○ on a present member", 2, "x", 2, 51, 9, 0, 50, 80},
      {"○ on the whole party", -1, "x", -1, 51, 9, 0, 80, 80},
      {"× goes back", 2, "c", 2, 3, 2, 1, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(50, 9);
    // Member 2 is added as a second present member, so the whole-party case heals two members and
    // takes two draws.
    SetMember(2, {.character = 2});
    UseItem(kItemId, {.effect = 1, .power = 30});
    FromInventory();
    InTargetChoice();
    menuSystem.targetCursor = c.from;
    const uint64_t draws = kit::RandomUpToCalls();
    Keys(c.keys);
    RunFrame();
    EXPECT_EQ(menuSystem.targetCursor, c.cursor);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(Sounds(1), c.backSounds);
    EXPECT_EQ(Int(0, PartyMember::kHp), c.hp0);
    EXPECT_EQ(Int(2, PartyMember::kHp), c.hp2);
    // Two draws for the whole party (members 0 and 2), one for a single target, none when no use
    // was applied.
    const uint64_t expectedDraws = c.state != 51 ? 0 : c.from == -1 ? 2 : 1;
    EXPECT_EQ(kit::RandomUpToCalls() - draws, expectedDraws);
    if (c.state == 50) {
      EXPECT_TRUE(LineIs(menuSystem.helpLine, "OLD"));
    }
  }
}

TEST_F(ItemUseTest, TheMessageStandsThirtyFramesUnlessCircleOrCrossEndsIt) {
  struct Case {
    // The key string is one entry per frame: ○ applies the use on the first frame, then four empty
    // frames, then this key.
    const char* key;  // pressed on the fifth frame of the message, or nothing
    int framesInMessage;
  };
  for (const Case& c : {Case{"", 30}, Case{"x", 5}, Case{"c", 5}}) {
    SCOPED_TRACE(c.key);
    Start(50, 9);
    UseItem(kItemId, {.effect = 1, .power = 30});
    FromInventory();
    InTargetChoice();
    Keys(std::string("x\n\n\n\n\n") + c.key);
    RunFrame();
    ASSERT_EQ(menuSystem.state, 51);
    int frames = 0;
    // Counts frames spent in the message state, at most 100, checking the message stays up
    // throughout.
    while (menuSystem.state == 51 && frames < 100) {
      RunFrame();
      ++frames;
      if (menuSystem.state == 51) {
        EXPECT_TRUE(LineIs(menuSystem.helpLine, "HPかいふく!"));
      }
    }
    // Thirty frames with no key (the use timer), or five when ○ or × ends it early.
    EXPECT_EQ(frames, c.framesInMessage);
    EXPECT_EQ(menuSystem.state, 3);
    EXPECT_EQ(menuSystem.layout, 2);
    // Leaving the message plays no back sound, unlike × in the target choice.
    EXPECT_EQ(Sounds(1), 0);
  }
}

TEST_F(ItemUseTest, HandsPointAtTheTargetAndStandStillUnderTheMessage) {
  struct Case {
    int state;
    int16_t cursor;
    int present;
  };
  // One target in both states, member 0 alone, and the whole party with members 0, 2 and 3
  // present.
  const Case cases[] = {{50, 2, 0b0101}, {51, 2, 0b0101}, {50, 0, 0b0001},
                        {50, -1, 0b1101}, {51, -1, 0b1101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " cursor " << c.cursor);
    Start(c.state, 9);
    for (int k = 0; k < 4; ++k) SetMember(k, {.present = (c.present >> k & 1) != 0, .character = k});
    UseItem(kItemId, {.effect = 1});
    FromInventory();
    InTargetChoice();
    // Set after InTargetChoice, which always sets state 50, so the message-state cases are tested
    // too.
    menuSystem.state = c.state;
    menuSystem.useTimer = 30;
    menuSystem.targetCursor = c.cursor;
    menuSystem.SetLineText(0, "TITLE");
    // A hand that bobs is drawn 2 further right from here; a still one is not.
    handCursor.bobPosition = -16;
    handCursor.bobSpeed = 0;
    LoggedFrame();
    std::vector<Drawn> hands;
    for (const Drawn& d : DrawnGraphs())
      if (d.handle == kHand) hands.push_back(d);
    if (c.cursor >= 0) {
      ASSERT_EQ(hands.size(), 1u);
      // Bobbing in the target choice puts the hand at 80, still under the message at 78. Its y is
      // 2 above the row: 61 + 36 x 2 - 2 = 131 for member 2.
      EXPECT_EQ(hands[0].x, c.state == 51 ? 78 : 80);
      EXPECT_EQ(hands[0].y, 61 + 36 * c.cursor - 2);
      EXPECT_EQ(hands[0].blend, 0);
    } else {
      std::vector<int> rows;
      for (const Drawn& d : hands) {
        // A whole-party use draws one faded, still hand at x 86 on each present member's row; rows
        // are recovered from y, 36 apart from 61.
        EXPECT_EQ(d.x, 86);
        EXPECT_EQ(d.blend, 1) << "faded";
        rows.push_back((d.y - 61) / 36);
      }
      EXPECT_EQ(rows, (std::vector<int>{0, 2, 3}));
    }
    // Drawing changes neither the title nor the help line.
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "TITLE"));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, "OLD"));
  }
}

TEST_F(ItemUseTest, LayoutNineDrawsTheKeptScreenTheWindowAndRowsOfPresentMembersOnly) {
  Start(3, 2);
  SetMember(0, {.hp = 75, .maxHp = 120, .pp = 8, .maxPp = 33});
  SetMember(2, {.character = 2, .hp = 5, .maxHp = 40, .pp = 17, .maxPp = 19});
  UseItem(kItemId, {.effect = 1});
  FromInventory();
  ClearDrawTarget();
  DrawRect(0, 0, 320, 240, 0x00AA5500u, 1);
  // BeginUse keeps the orange screen drawn just before, which layout 9 must show underneath.
  menuSystem.BeginUse();
  ASSERT_EQ(menuSystem.state, 50);
  ClearDrawTarget();
  LoggedFrame();
  const std::vector<Drawn> all = DrawnGraphs();
  ASSERT_FALSE(all.empty());
  // The kept screen is the first graph drawn, at the origin and with transparency off, so
  // everything else lies above it.
  EXPECT_EQ(all[0].handle, WorkScreen) << "the kept screen comes first";
  EXPECT_EQ(all[0].x, 0);
  EXPECT_EQ(all[0].y, 0);
  EXPECT_EQ(all[0].trans, 0);
  EXPECT_EQ(kit::ScreenPixels()[10 * 320 + 10] & 0xFFFFFFu, 0xAA5500u);
  // The target window spans 88,38 to 232,198; the HP and PP headings above the columns are drawn
  // in the colour checked here.
  EXPECT_TRUE(WindowDrawn(88, 38, 232, 198, 1));
  EXPECT_FALSE(WindowDrawn(40, 5, 280, 239, 0)) << "no main frame";
  EXPECT_TRUE(DrawnText(133, 45, "HP", 0, 255, 255));
  EXPECT_TRUE(DrawnText(183, 45, "PP", 0, 255, 255));
  struct Row {
    int y;
    const char *hp, *maxHp, *pp, *maxPp;
  };
  // Member 0's row is at y 64 and member 2's at 136, 36 per member index. Each shows current HP
  // and PP 8 above, and "/" with the maximum on the row line.
  for (const Row& r : {Row{64, "75", "120", "8", "33"}, Row{136, "5", "40", "17", "19"}}) {
    SCOPED_TRACE(r.y);
    // The sprite is drawn at 102, y - 13; nothing at the offset 104, y - 11 means no shadow is
    // drawn.
    EXPECT_TRUE(AnyDrawAt(102, r.y - 13)) << "the sprite";
    EXPECT_FALSE(AnyDrawAt(104, r.y - 11)) << "no shadow";
    EXPECT_TRUE(DrawnText(125, r.y - 8, r.hp));
    EXPECT_TRUE(DrawnText(125, r.y, "/"));
    EXPECT_TRUE(DrawnText(133, r.y, r.maxHp));
    EXPECT_TRUE(DrawnText(175, r.y - 8, r.pp));
    EXPECT_TRUE(DrawnText(175, r.y, "/"));
    EXPECT_TRUE(DrawnText(183, r.y, r.maxPp));
  }
  // The rows of absent members 1 and 3, at y 100 and 172, stay empty: no sprite and no numbers.
  for (int y : {100, 172}) {
    SCOPED_TRACE(y);
    EXPECT_FALSE(AnyDrawAt(102, y - 13));
    EXPECT_FALSE(AnyDrawAt(125, y));
    EXPECT_FALSE(AnyDrawAt(175, y));
  }
}

}  // namespace
