// Concoction and the repair shop driven by scripted keys frame by frame: the material choice
// with its refusals and put-backs, both kinds of result, the repair prices and codes, the cash
// check of the confirmations, and what layouts 8 and 10 and the confirmation boxes draw, read
// from the draw log with every glyph, hand and window named by its picture. Prices are worked
// out by hand from the repair rules on the items defined here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "MenuDrawLog.h"

namespace {

// Items of the tests.
enum : int16_t {
  // Each id is a row of gameData.items that Start fills through Item; the enumerator comments give
  // the numbers the repair prices below are worked from.
  kPotion = 30,   // category 1: never repaired
  kSword = 31,    // durability 20, multiplier 9 (tier 60), no power, range 0, one hit
  kSpear = 32,    // the sword's tier with power 100, range 2, two hits
  kCharm = 33,    // unlimited: no durability
  kHerb = 40,     // what materials 1, 3 and 4 make
  kBuckler = 60,  // category 151 priced 3: a repair worth nothing
  kShield = 61,   // category 151 priced 400, durability 10
  // The second recipe makes this id, so the result checks can see that an id this far above the
  // others comes back unchanged in concoctResult; 900 in the price cases lies outside the table.
  kLastItem = 779,
};
// A sword at 5 of 20: (60 + 0) x 15 x 1 x 1.
constexpr int32_t kSwordAt5 = 900;
// A spear at 5 of 20: power part trunc(100 x 0.51 - 15) = 36, so (60 + 36) x 15 x 3 x 2.
constexpr int32_t kSpearAt5 = 8640;
// A shield at 5 of 10: 400 / 4 x 5 / 10.
constexpr int32_t kShieldAt5 = 50;

// Compared through NoticeShown with the one notice opened when a confirmed repair finds the cash
// below the price.
const char* const kShortOfCash = "おいっ＿ぜにが＿たんねーぞ。";
// Compared with the one notice opened when a confirmed concoction finds every used inventory entry
// taken.
const char* const kCannotCarry = "これいじょう_アイテムを_もてませんぜ。";

// Whether a window from (x1, y1) to (x2, y2) was drawn with either background.
bool AnyWindowAt(int x1, int y1, int x2, int y2) {
  // Tries both backgrounds so that a false result means no window at all was drawn at that
  // rectangle, whatever its style.
  return WindowDrawn(x1, y1, x2, y2, 0) || WindowDrawn(x1, y1, x2, y2, 1);
}

// Place of material k in the list: its hand and its icon.
int MaterialX(int k) { return 57 + 116 * (k % 2); }
// Two columns 116 apart and rows 17 apart; material 3, for example, has its hand at (173, 57) and,
// from MaterialIconY, its icon 4 higher at (173, 53).
int MaterialHandY(int k) { return 40 + 17 * (k / 2); }
int MaterialIconY(int k) { return 36 + 17 * (k / 2); }

// Adds a record of opened notices and a fixed set of items, recipes and materials to the draw-log
// fixture, so that each case starts from the same game through Start.
class WorkshopScreensTest : public MenuDrawTest {
 protected:
  void SetUp() override {
    MenuDrawTest::SetUp();
    // The hook gets a zero-terminated code array and copies everything before the terminator into
    // a vector of its own, one entry per opened notice.
    NoticeBox::openedHook = [this](const GlyphCode* codes) {
      size_t n = 0;
      while (codes[n] != 0) ++n;
      notices_.emplace_back(codes, codes + n);
    };
  }
  void TearDown() override {
    // The lambda captures this, so the static hook is cleared before the fixture goes away;
    // otherwise a later test's notices would be pushed into a destroyed vector.
    NoticeBox::openedHook = nullptr;
    // RepairPrice is global and outlives the test, so it is reset for the next one.
    RepairPrice = 0;
    MenuDrawTest::TearDown();
  }

  // A new game on the given screen: the test's items, recipes and materials, all four members
  // present, nothing equipped or carried.
  void Start(int state, int layout) {
    // Start is called once per case inside a single test, so the notices and RepairPrice of the
    // case before are cleared here as well as in TearDown.
    Fresh(state, layout);
    notices_.clear();
    RepairPrice = 0;
    NothingHeld();
    Present({0, 1, 2, 3});
    Item(kPotion, 1, 1, "やくそう", "HPを＿すこし＿かいふく");
    // Item returns the row it filled, so the multiplier can be set after Item zeroed every number.
    Item(kSword, 101, 20, "ソード", "よく＿きれる＿けん").ints[ItemRecord::kMultiplier] = 9;
    ItemRecord& spear = Item(kSpear, 102, 20, "スピア", "ながい＿やり");
    spear.ints[ItemRecord::kMultiplier] = 9;
    spear.ints[ItemRecord::kPower] = 100;
    spear.ints[ItemRecord::kRange] = 2;
    spear.ints[ItemRecord::kHits] = 2;
    Item(kCharm, 201, EquipSlot::kUnlimited, "おまもり");
    Item(kHerb, 1, 3, "ハーブ", "ちょうごうした＿くすり");
    Item(kBuckler, 151, 10, "バックラー").ints[ItemRecord::kPrice] = 3;
    Item(kShield, 151, 10, "シールド").ints[ItemRecord::kPrice] = 400;
    Item(kLastItem, 2, 1, "ラスト", "さいごの＿しな");
    // The recipe rows match any order of their three materials, as the put-back test shows with 1,
    // 4 and then 3.
    Recipe(0, {4, 1, 3}, kHerb);
    Recipe(1, {1, 4, 0}, kLastItem);
    // A recipe that names material 25 lets the out-of-range case show that a chosen place past the
    // twenty never matches, although material 25 has a count.
    Recipe(2, {1, 25, 3}, kSword);  // materials past the twenty places
    // Material 2 is left empty so the refusal cases have something to refuse; the counts 2, 1, 5
    // and 1 of materials 0, 1, 3 and 4 are what the result test subtracts from.
    const int16_t counts[] = {2, 1, 0, 5, 1};
    for (int k = 0; k < GameData::kMaterialKinds; ++k) {
      gameData.materials[k].count = k < 5 ? counts[k] : 0;
      // Each material gets its own icon picture, so the draw log tells which material was drawn at
      // a place.
      gameData.materialIcons[k] = kIcon + k;
    }
    // Nine of material 25, so a count unchanged after the out-of-range choice shows nothing was
    // taken from it.
    gameData.materials[25].count = 9;
    // Only material 3 is given a name; the concoction draw looks for it at column 1, row 1.
    std::strcpy(gameData.materialNames[3], "いし");
  }
  // A row of the test's items: every number 0 but the category and the uses.
  static ItemRecord& Item(int32_t id, int32_t category, int32_t uses, const char* name,
                          const char* description = "") {
    ItemRecord& r = gameData.items[id];
    // gameData is global and Start runs again for each case, so every number is zeroed first; a
    // price or multiplier left over from an earlier row would change the worked prices.
    std::fill(std::begin(r.ints), std::end(r.ints), 0);
    return ItemRow(id, name, description,
                   {{ItemRecord::kCategory, category}, {ItemRecord::kUses, uses}});
  }
  static void Recipe(int row, std::initializer_list<int8_t> materials, int32_t result) {
    // Copies all three material ids into the row; each recipe the tests define has exactly three.
    std::copy(materials.begin(), materials.end(), gameData.recipeMaterials[row]);
    gameData.recipeResults[row] = result;
  }
  // Chooses the materials one after another with the cursor put on each.
  void Choose(const std::vector<int16_t>& materials) {
    for (int16_t m : materials) {
      // The cursor is put on the material directly, so no movement keys or their frames come
      // between two choices.
      menuSystem.materialCursor = m;
      // One frame with ○ followed by a frame with no key, so each choice is a press of its own.
      Play("x\n");
    }
  }

  // Whether the hands of the frame bobbed as one moving hand from rest does: still hands leave
  // the bob alone. Called after the logged frame, so the reference hand stays out of the log.
  static bool BobbedOnce() {
    // Works on a copy, so the real cursor and the draw log are left as the frame left them.
    HandCursor one = handCursor;
    one.bobPosition = 0;
    one.bobSpeed = 0;
    // One draw of a moving hand from rest; if the real cursor's bob matches this copy's, the frame
    // moved it exactly once, which assumes HandAtRest was called before the logged frame.
    one.Draw(0, 0, false, false);
    return one.bobPosition == handCursor.bobPosition && one.bobSpeed == handCursor.bobSpeed;
  }
  bool NoticeShown(const char* sjis) const {
    // Fails when a second notice opened as well, not only when the one shown differs.
    return notices_.size() == 1 && notices_[0] == Codes(sjis);
  }

  // Each entry holds one notice's codes without the terminator, in the order the notices opened.
  std::vector<std::vector<GlyphCode>> notices_;
};

// ---- concoction: choosing ----

TEST_F(WorkshopScreensTest, AnEmptyOrAlreadyChosenMaterialIsRefusedWithTheShake) {
  struct Case {
    const char* what;
    int16_t cursor;
    const char* keys;
    int16_t emptyCount;  // the count of material 2
    int32_t chosenCount;
    std::vector<int32_t> chosen;
    // Expected counts of sound 3, the confirmation, and sound 4, the refusal.
    int confirm, refusal;
  };
  const Case cases[] = {
      {"a material none of which is held", 2, "x", 0, 0, {}, 0, 1},
      {"a count below zero holds none either", 2, "x", -3, 0, {}, 0, 1},
      {"the same material twice", 3, "x\n\nx", 0, 1, {3}, 1, 1},
      {"chosen earlier, left and come back to", 1, "x\ndown\n\nup\n\nx", 0, 1, {1}, 1, 1},
      {"two different materials", 1, "x\ndown\n\nx", 0, 2, {1, 3}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(41, 8);
    // A count of -3 is set here too, to show that a negative count is refused like zero.
    gameData.materials[2].count = c.emptyCount;
    menuSystem.materialCursor = c.cursor;
    Play(c.keys);
    EXPECT_EQ(menuSystem.state, 41);
    EXPECT_EQ(menuSystem.chosenCount, c.chosenCount);
    // Only as many entries as were expected to be chosen are compared.
    for (size_t k = 0; k < c.chosen.size(); ++k) EXPECT_EQ(menuSystem.chosenMaterials[k], c.chosen[k]);
    EXPECT_EQ(Sounds(3), c.confirm);
    // The shake sounds the refusal; it is the only sound 4.
    EXPECT_EQ(Sounds(4), c.refusal);
    // Counting every sound makes sure that neither case plays anything besides the confirmations
    // and refusals.
    EXPECT_EQ(AllSounds(), c.confirm + c.refusal);
    EXPECT_EQ(SceneId, kSceneMenu);
  }
  // The refusal is the shake itself: five frames from the ○.
  Start(41, 8);
  menuSystem.materialCursor = 2;
  Play("x");
  // A single ○ frame starts the shake and already uses up one of its five frames.
  EXPECT_EQ(menuSystem.shakeFrames, 4) << "one of the five shaken already";
  // The refused material is taken from nothing: its count stays at zero.
  EXPECT_EQ(gameData.materials[2].count, 0);
}

TEST_F(WorkshopScreensTest, CrossPutsBackTheLastChoiceOrLeavesWithNoneChosen) {
  struct Case {
    const char* what;
    std::vector<int16_t> choose;
    const char* keys;
    int state;
    int32_t chosenCount;
    int32_t scene;
    // Expected count of sound 1, played once for each × that puts a choice back or leaves.
    int back;
  };
  const Case cases[] = {
      {"none chosen: back to the field", {}, "c", 41, 0, kSceneField, 1},
      {"after one, none", {1}, "c", 41, 0, kSceneMenu, 1},
      {"after two, only the second goes back", {1, 3}, "c", 41, 1, kSceneMenu, 1},
      {"twice after two, both", {1, 3}, "c\n\nc", 41, 0, kSceneMenu, 2},
      {"in the result, only the third goes back", {1, 3, 4}, "c", 41, 2, kSceneMenu, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(41, 8);
    Choose(c.choose);
    // The third choice moves the screen on to the result, state 42; fewer keep it at 41.
    EXPECT_EQ(menuSystem.state, c.choose.size() == 3 ? 42 : 41);
    Play(c.keys);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, 8);
    EXPECT_EQ(menuSystem.chosenCount, c.chosenCount);
    EXPECT_EQ(SceneId, c.scene);
    EXPECT_EQ(Sounds(1), c.back);
    // Each choice played sound 3 once, and × adds none.
    EXPECT_EQ(Sounds(3), static_cast<int>(c.choose.size()));
    // The choices that stay are the leading ones, in the order they were made.
    for (size_t k = 0; k < static_cast<size_t>(c.chosenCount); ++k)
      EXPECT_EQ(menuSystem.chosenMaterials[k], c.choose[k]);
  }
}

TEST_F(WorkshopScreensTest, AChoicePutBackIsChosenAnewAndTheResultWorkedOutAgain) {
  Start(41, 8);
  Choose({1, 3});
  // × puts back material 3, the second choice, so the next choice fills entry 1.
  Play("c");
  Choose({4});
  EXPECT_EQ(menuSystem.chosenCount, 2);
  EXPECT_EQ(menuSystem.chosenMaterials[1], 4);
  // 1, 4 and then 3: the recipe of 4, 1 and 3 in any order.
  Choose({3});
  EXPECT_EQ(menuSystem.state, 42);
  EXPECT_EQ(menuSystem.concoctResult, kHerb);
  // × in the result keeps 1 and 4; 0 instead of 3 makes the other recipe.
  Play("c");
  Choose({0});
  EXPECT_EQ(menuSystem.state, 42);
  EXPECT_EQ(menuSystem.concoctResult, kLastItem) << "an item id stays whole in the result";
  // Material 0 still has its 2, since the result was only shown, not made.
  EXPECT_EQ(gameData.materials[0].count, 2) << "asking uses nothing";
}

// ---- concoction: results ----

TEST_F(WorkshopScreensTest, TheResultIsMadeOnConfirmationOrReturnsToTheChoice) {
  struct Case {
    const char* what;
    std::vector<int16_t> choose;
    std::function<void()> setup;
    int16_t result;
    const char* keys;  // from the result shown
    // Counts of sound 30 for the item made, sound 1 for the return and sound 3 for the
    // confirmations made after the result appeared.
    int made, back, confirm;  // sound 3 counted from the result on
    bool used;
    int32_t placedId;  // in inventory entry 1, entry 0 being taken
    const char* notice;
  };
  // Fills every used inventory entry with a potion, leaving no place for the result.
  const auto fullBag = [] {
    for (int e = 0; e < GameData::kUsedInventory; ++e) gameData.inventory[e] = {kPotion, 1};
  };
  const Case cases[] = {
      {"an item, confirmed", {1, 3, 4}, nullptr, kHerb, "x\n\nx", 1, 0, 1, true, kHerb, nullptr},
      {"the last item id", {0, 1, 4}, nullptr, kLastItem, "x\n\nx", 1, 0, 1, true, kLastItem, nullptr},
      {"an item, declined", {1, 3, 4}, nullptr, kHerb, "x\n\nc", 0, 1, 1, false, 0, nullptr},
      {"nothing: ○ returns", {0, 1, 3}, nullptr, -1, "x", 0, 1, 0, false, 0, nullptr},
      {"no room: the rule tells it", {1, 3, 4}, fullBag, kHerb, "x\n\nx\n\nx", 0, 1, 1, false,
       kPotion, kCannotCarry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(41, 8);
    // Entry 0 is taken so that a made item shows up in entry 1, the first free one.
    gameData.inventory[0] = {kSpear, 3};
    if (c.setup) c.setup();
    Choose(c.choose);
    ASSERT_EQ(menuSystem.state, 42);
    EXPECT_EQ(menuSystem.concoctResult, c.result);
    EXPECT_EQ(Sounds(3), 3) << "each choice confirmed";
    // The three choice sounds have been checked, so the counts below start from the result.
    sounds_.clear();
    Play(c.keys);
    EXPECT_EQ(menuSystem.state, 41);
    EXPECT_EQ(menuSystem.chosenCount, 0);
    EXPECT_EQ(Sounds(30), c.made);
    EXPECT_EQ(Sounds(1), c.back);
    EXPECT_EQ(Sounds(3), c.confirm);
    for (int16_t m : c.choose) {
      // The starting counts of the chosen materials: 2 for material 0, 5 for material 3 and 1 for
      // materials 1 and 4.
      const int16_t before = m == 0 ? 2 : m == 3 ? 5 : 1;
      EXPECT_EQ(gameData.materials[m].count, c.used ? before - 1 : before) << "material " << m;
    }
    // The four held counts add up to 2 + 1 + 5 + 1 = 9, and a made item takes one of each of its
    // three materials, leaving 6.
    EXPECT_EQ(gameData.materials[3].count + gameData.materials[0].count + gameData.materials[1].count +
                  gameData.materials[4].count,
              c.used ? 9 - 3 : 9);
    EXPECT_EQ(gameData.inventory[1].id, c.placedId);
    if (c.made) {
      // A new item starts with its uses as its value, 3 for the herb.
      EXPECT_EQ(gameData.inventory[1].value, gameData.items[c.placedId].ints[ItemRecord::kUses]);
    }
    // The full-bag case left entry 0 a potion; otherwise the spear stays in it.
    EXPECT_EQ(gameData.inventory[0].id, c.setup ? kPotion : kSpear);
    if (c.notice) {
      EXPECT_TRUE(NoticeShown(c.notice));
    } else {
      EXPECT_TRUE(notices_.empty());
    }
    EXPECT_EQ(SceneId, kSceneMenu);
  }
}

TEST_F(WorkshopScreensTest, TheConcoctionScreenShowsMaterialsHandsAndTheResult) {
  struct Case {
    const char* what;
    int state;
    int16_t result;
    int listStyle;
    bool nothingBox, panel, question;
    // The result's own description replaces the help line whenever the herb is shown.
    const char* help;  // nullptr: the herb's description
  };
  const Case cases[] = {
      {"choosing", 41, 0, 1, false, false, false, "ざいりょうを＿3つ＿えらんでください。"},
      {"an item shown", 42, kHerb, 1, false, true, false, nullptr},
      {"nothing shown", 42, -1, 0, true, false, false, "なーんにも＿できませんぜ。"},
      {"the question", 43, kHerb, 0, false, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.state, 8);
    menuSystem.concoctResult = c.result;
    menuSystem.chosenMaterials[0] = 3;
    menuSystem.chosenMaterials[1] = 0;
    menuSystem.chosenMaterials[2] = 4;
    // Two chosen materials while choosing; in the other states none are counted, so the faded-hand
    // checks apply only to state 41.
    menuSystem.chosenCount = c.state == 41 ? 2 : 0;
    menuSystem.materialCursor = 1;
    // Puts the hand at rest, so BobbedOnce can compare the frame's bob with a single draw from
    // rest.
    HandAtRest();
    PlayLogged("");
    EXPECT_TRUE(WindowDrawn(40, 5, 280, 239, 0));
    EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, c.listStyle));
    EXPECT_FALSE(WindowDrawn(44, 26, 276, 216, 1 - c.listStyle));
    // Held materials at their places, the others left empty.
    for (int k : {0, 1, 3, 4}) EXPECT_TRUE(DrawnAt(MaterialX(k), MaterialIconY(k), kIcon + k)) << k;
    // Material 2 has a count of 0, and materials 5 and 19 none at all, so no icon is drawn for
    // them.
    for (int k : {2, 5, 19}) EXPECT_EQ(CountDrawn(kIcon + k), 0) << k;
    // Material 3 sits in column 1 and row 1, so its name is drawn 116 right and 17 down from
    // material 0's place.
    EXPECT_TRUE(DrawnText(101 + 116, 40 + 17, "いし"));
    EXPECT_TRUE(DrawnText(81 + 116, 40 + 17, "5")) << "one digit in a width of two";
    EXPECT_EQ(WindowDrawn(70, 100, 250, 128, 1), c.nothingBox);
    EXPECT_EQ(DrawnText(80, 110, "この＿くみあわせでは＿なにもつくれない。"), c.nothingBox);
    // The information panel of the result: its window and the item's name.
    EXPECT_EQ(WindowDrawn(60, 24, 260, 200, 0), c.panel);
    EXPECT_EQ(DrawnText(70, 36, "ハーブ"), c.panel);
    EXPECT_EQ(WindowDrawn(133, 2, 270, 25, 1), c.question);
    EXPECT_EQ(DrawnText(140, 11, "こいつを＿ちょうごうしますか？"), c.question);
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "ちょうごう"));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, c.help ? c.help : "ちょうごうした＿くすり"));
    if (c.state == 41) {
      EXPECT_TRUE(HandAt(MaterialX(1), MaterialHandY(1)));
      // A still, faded hand at each chosen material, and no other hand.
      EXPECT_TRUE(FadedHandAt(MaterialX(3), MaterialHandY(3)));
      EXPECT_TRUE(FadedHandAt(MaterialX(0), MaterialHandY(0)));
      // Material 4 is in the chosen array, but only the first two entries count.
      EXPECT_FALSE(FadedHandAt(MaterialX(4), MaterialHandY(4))) << "only the first two are chosen";
      // The cursor's hand and the two faded hands; a third faded hand would make four.
      EXPECT_EQ(HandsDrawn(), 3);
      EXPECT_TRUE(BobbedOnce()) << "only the cursor's hand moves";
    } else {
      EXPECT_EQ(HandsDrawn(), 0);
    }
  }
}

// ---- the repair shop: whose belongings ----

TEST_F(WorkshopScreensTest, TheRepairMenuWrapsOverFiveEntriesAndOpensTheChosenOne) {
  struct Case {
    const char* what;
    int16_t from;
    const char* keys;
    int16_t cursor;
    int state, layout;
    int32_t scene;
    int16_t member;
    int back, confirm;
  };
  const Case cases[] = {
      {"down from the inventory wraps", 4, "down", 0, 60, 10, kSceneMenu, 0, 0, 0},
      {"up from the first member wraps", 0, "up", 4, 60, 10, kSceneMenu, 0, 0, 0},
      {"down", 2, "down", 3, 60, 10, kSceneMenu, 0, 0, 0},
      {"a move takes the frame from ×", 1, "down c", 2, 60, 10, kSceneMenu, 0, 0, 0},
      {"× leaves", 3, "c", 3, 60, 10, kSceneField, 0, 1, 0},
      {"a present member", 1, "x", 1, 61, 1, kSceneMenu, 1, 0, 1},
      {"an absent member does nothing", 2, "x", 2, 60, 10, kSceneMenu, 0, 0, 0},
      {"the inventory", 4, "x", 4, 63, 2, kSceneMenu, 0, 0, 1},
      {"a cursor past the entries is the last", 12, "x", 4, 63, 2, kSceneMenu, 0, 0, 1},
      {"a cursor below them is the first", -3, "down", 1, 60, 10, kSceneMenu, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(60, 10);
    // Member 2 is left absent, so choosing it is ignored without a sound or a shake.
    Present({0, 1, 3});
    menuSystem.repairCursor = c.from;
    // Any value would do; 37 shows that opening the inventory does not move the item list's
    // cursor.
    menuSystem.itemCursor = 37;
    Play(c.keys);
    EXPECT_EQ(menuSystem.repairCursor, c.cursor);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(SceneId, c.scene);
    EXPECT_EQ(menuSystem.memberCursor, c.member);
    EXPECT_EQ(menuSystem.itemCursor, 37) << "the inventory keeps the item list's cursor";
    EXPECT_EQ(Sounds(1), c.back);
    EXPECT_EQ(Sounds(3), c.confirm);
    EXPECT_EQ(menuSystem.shakeFrames, 0);
    // Only the back and confirmation sounds may have played in any case.
    EXPECT_EQ(AllSounds(), c.back + c.confirm);
  }
}

TEST_F(WorkshopScreensTest, TheRepairMenuShowsThePresentMembersAndItsHand) {
  Start(60, 10);
  Present({0, 2});
  // Names are kept per character, not per member: member 0 is character 3 and shows "CD", member 2
  // is character 1 and shows "AB".
  std::strcpy(gameData.memberNames[1], "AB");
  std::strcpy(gameData.memberNames[3], "CD");
  gameData.members[0].ints[PartyMember::kCharacter] = 3;
  gameData.members[2].ints[PartyMember::kCharacter] = 1;
  gameData.members[1].ints[PartyMember::kCharacter] = 0;
  for (PartyMember& m : gameData.members) m.ints[PartyMember::kSprite] = 5;
  menuSystem.repairCursor = 3;
  HandAtRest();
  PlayLogged("");
  EXPECT_TRUE(WindowDrawn(40, 5, 280, 239, 0));
  EXPECT_TRUE(WindowDrawn(88, 28, 232, 208, 1));
  EXPECT_TRUE(DrawnText(125, 46, "CD"));
  // Rows are 36 apart, so member 2's name is at 46 + 36 × 2 = 118.
  EXPECT_TRUE(DrawnText(125, 118, "AB"));
  // Each present member's sprite is drawn 5 above the name's row, at x 102.
  EXPECT_TRUE(AnyDrawAt(102, 41));
  EXPECT_TRUE(AnyDrawAt(102, 113));
  EXPECT_FALSE(AnyDrawAt(102, 77)) << "member 1 is absent";
  EXPECT_FALSE(AnyDrawAt(125, 82));
  EXPECT_FALSE(AnyDrawAt(104, 43)) << "no shadow";
  EXPECT_TRUE(DrawnText(104, 190, "アイテムからえらぶ"));
  // The hand at entry 3 is at 46 + 36 × 3 = 154, even though member 3 is absent.
  EXPECT_TRUE(HandAt(102, 46 + 36 * 3));
  EXPECT_EQ(HandsDrawn(), 1);
  EXPECT_TRUE(BobbedOnce());
  EXPECT_TRUE(LineIs(menuSystem.titleLine, "しゅうりや"));
  EXPECT_TRUE(LineIs(menuSystem.helpLine, "だれの＿もちものを＿なおすんだ？"));

  // A character outside the four has no name to draw.
  Start(60, 10);
  Present({0});
  // Every name is filled with 'A', so any name drawn would leave the glyph for A in the log.
  std::memset(gameData.memberNames, 'A', sizeof gameData.memberNames);
  gameData.members[0].ints[PartyMember::kCharacter] = 4;
  gameData.members[0].ints[PartyMember::kSprite] = 5;
  PlayLogged("");
  EXPECT_EQ(CountDrawn(GlyphPicture(Codes("A")[0])), 0);
  // Although no name is drawn, the sprite of member 0 is still drawn.
  EXPECT_TRUE(AnyDrawAt(102, 41));
}

// ---- the repair shop: equipped items ----

TEST_F(WorkshopScreensTest, TheSlotsMoveAndStepMembersLikeTheSlotScreens) {
  struct Case {
    const char* what;
    std::vector<int> present;
    int16_t member, slot;
    const char* keys;
    int16_t expectedMember;
    // The slot of the starting member after the keys, read again after the member has changed.
    int16_t slotLeft;    // the slot of the member the keys started on
    int16_t slotShown;   // the slot of the member shown after them
  };
  // Every member's slot starts at 4 but the first member's.
  const Case cases[] = {
      {"right to the next present member", {0, 2}, 0, 3, "right", 2, 3, 4},
      {"R does the same", {0, 2}, 0, 3, "w", 2, 3, 4},
      {"left goes round backward", {0, 2}, 0, 3, "left", 2, 3, 4},
      {"L backward", {0, 1, 2}, 1, 3, "q", 0, 3, 4},
      {"alone the member stays", {0}, 0, 3, "right", 0, 3, 3},
      {"right and left in one frame", {0, 1, 2, 3}, 1, 3, "right left", 1, 3, 3},
      {"down from the last slot wraps", {0}, 0, 10, "down", 0, 0, 0},
      {"up from the first slot wraps", {0}, 0, 0, "up", 0, 10, 10},
      {"the slot moves, then the member steps", {0, 1}, 0, 5, "down right", 1, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(61, 1);
    Present(c.present);
    // Every member gets slot 4 first, so a member stepped to shows 4 unless it is the starting
    // one.
    for (int16_t& s : menuSystem.slotCursor) s = 4;
    menuSystem.memberCursor = c.member;
    menuSystem.slotCursor[c.member] = c.slot;
    HandAtRest();
    PlayLogged(c.keys);
    EXPECT_EQ(menuSystem.memberCursor, c.expectedMember);
    EXPECT_EQ(menuSystem.slotCursor[c.member], c.slotLeft);
    EXPECT_EQ(menuSystem.slotCursor[c.expectedMember], c.slotShown);
    // Slot rows are 16 apart from y 37; slot 10 has its hand at 197.
    EXPECT_TRUE(HandAt(160, 37 + 16 * c.slotShown));
    EXPECT_EQ(menuSystem.state, 61);
    // Moving the slot or the member plays nothing.
    EXPECT_TRUE(sounds_.empty());
  }
}

TEST_F(WorkshopScreensTest, CrossFromTheSlotsPutsTheRepairCursorOnTheMember) {
  Start(61, 1);
  Present({0, 2});
  menuSystem.memberCursor = 0;
  menuSystem.repairCursor = 0;
  // Right skips absent member 1 and lands on member 2, and × then puts the repair cursor on entry
  // 2.
  Play("right\n\nc");
  EXPECT_EQ(menuSystem.state, 60);
  EXPECT_EQ(menuSystem.layout, 10);
  EXPECT_EQ(menuSystem.repairCursor, 2);
  EXPECT_EQ(Sounds(1), 1);
  // And × from the inventory leaves it where it was.
  Start(63, 2);
  menuSystem.repairCursor = 4;
  menuSystem.memberCursor = 2;
  Play("c");
  EXPECT_EQ(menuSystem.state, 60);
  EXPECT_EQ(menuSystem.layout, 10);
  // The inventory's × keeps repairCursor at 4, although memberCursor is 2.
  EXPECT_EQ(menuSystem.repairCursor, 4);
  EXPECT_EQ(Sounds(1), 1);
}

// ---- the repair shop: prices and codes ----

TEST_F(WorkshopScreensTest, TheRepairCostDecidesBetweenConfirmationRefusalSoundAndNothing) {
  struct Case {
    const char* what;
    EquipSlot item;
    int32_t price;
    bool asks;
    int refusal;
  };
  const Case cases[] = {
      {"a sword at 5 of 20", {kSword, 5}, kSwordAt5, true, 0},
      {"a spear at 5 of 20", {kSpear, 5}, kSpearAt5, true, 0},
      {"a shield at 5 of 10", {kShield, 5}, kShieldAt5, true, 0},
      {"no durability: -1", {kCharm, EquipSlot::kUnlimited}, -1, false, 1},
      {"never repaired: -2", {kPotion, 0}, -2, false, 1},
      {"nothing to repair: -4", {kSword, 20}, -4, false, 1},
      {"a repair worth nothing: 0", {kBuckler, 5}, 0, false, 1},
      {"an empty place: -10", {0, 0}, -10, false, 0},
      {"an id outside the table counts as empty", {900, 3}, -10, false, 0},
  };
  for (const bool inventory : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (inventory ? " in the inventory" : " equipped"));
      const int list = inventory ? 63 : 61, asked = inventory ? 64 : 62;
      Start(list, inventory ? 2 : 1);
      // Cash of 1 is below every positive price here, yet the confirmation still opens, because
      // the cash is not checked in the list.
      gameData.cash() = 1;  // the price is not held against the cash before the confirmation
      menuSystem.memberCursor = 1;
      // Member 1 slot 6 and inventory entry 9 are where the case's item goes.
      menuSystem.slotCursor[1] = 6;
      menuSystem.itemCursor = 9;
      menuSystem.itemTop = 0;
      if (inventory)
        gameData.inventory[9] = c.item;
      else
        gameData.equipment[1][6] = c.item;
      Play("x");
      EXPECT_EQ(RepairPrice, c.price);
      EXPECT_EQ(menuSystem.state, c.asks ? asked : list);
      EXPECT_EQ(Sounds(3), c.asks ? 1 : 0);
      EXPECT_EQ(Sounds(4), c.refusal);
      EXPECT_EQ(menuSystem.shakeFrames, 0) << "the refusal sounds without the shake";
      // The list's ○ only works out the price; the cash is not touched.
      EXPECT_EQ(gameData.cash(), 1);
      EXPECT_TRUE(notices_.empty());
    }
  }
}

TEST_F(WorkshopScreensTest, TheConfirmationWorksThePriceOutAgainAndChecksTheCash) {
  struct Case {
    const char* what;
    bool inventory;
    EquipSlot item;
    int32_t cash;
    const char* keys;
    int32_t price;  // RepairPrice afterwards: 1, the price shown before, when not worked out
    int32_t cashAfter;
    int16_t valueAfter;
    bool stays, shortage;
    int back;
  };
  const Case cases[] = {
      {"equipped, one short", false, {kSword, 5}, kSwordAt5 - 1, "x\n\nx", kSwordAt5, kSwordAt5 - 1,
       5, false, true, 0},
      {"equipped, exactly the price", false, {kSword, 5}, kSwordAt5, "x", kSwordAt5, 0, 20, false,
       false, 0},
      {"equipped, with change", false, {kSword, 5}, 1000, "x", kSwordAt5, 1000 - kSwordAt5, 20, false,
       false, 0},
      {"in the inventory, one short", true, {kSpear, 5}, kSpearAt5 - 1, "x\n\nx", kSpearAt5,
       kSpearAt5 - 1, 5, false, true, 0},
      {"in the inventory, with change", true, {kSpear, 5}, 10000, "x", kSpearAt5, 10000 - kSpearAt5,
       20, false, false, 0},
      {"equipped, nothing to repair any more", false, {kSword, 20}, 1000, "x", -4, 1000, 20, true,
       false, 0},
      {"in the inventory, a repair worth nothing", true, {kBuckler, 5}, 1000, "x", 0, 1000, 5, true,
       false, 0},
      {"equipped, declined", false, {kSword, 5}, 1000, "c", 1, 1000, 5, false, false, 1},
      {"in the inventory, declined", true, {kSpear, 5}, 10000, "c", 1, 10000, 5, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int list = c.inventory ? 63 : 61, asked = c.inventory ? 64 : 62;
    // Starts in the confirmation state directly, with the item placed after Start.
    Start(asked, c.inventory ? 2 : 1);
    gameData.cash() = c.cash;
    // The price shown before is not what the confirmation pays.
    RepairPrice = 1;
    menuSystem.memberCursor = 2;
    // Member 2 with slot 10 and entry 63 with top 42 are the last places, so the confirmation
    // reads the very ends of both tables.
    menuSystem.slotCursor[2] = 10;
    menuSystem.itemCursor = 63;
    menuSystem.itemTop = 42;
    // A reference to the place, so the id and the value can be checked after the keys.
    EquipSlot& place = c.inventory ? gameData.inventory[63] : gameData.equipment[2][10];
    place = c.item;
    Play(c.keys);
    EXPECT_EQ(menuSystem.state, c.stays ? asked : list);
    EXPECT_EQ(RepairPrice, c.price);
    EXPECT_EQ(gameData.cash(), c.cashAfter);
    // A repair changes only the value, never the id.
    EXPECT_EQ(place.id, c.item.id);
    // A paid repair restores the full durability of 20; every other case leaves the value at 5.
    EXPECT_EQ(place.value, c.valueAfter);
    if (c.shortage) {
      EXPECT_TRUE(NoticeShown(kShortOfCash));
    } else {
      EXPECT_TRUE(notices_.empty());
    }
    EXPECT_EQ(Sounds(4), c.shortage ? 1 : 0);
    EXPECT_EQ(Sounds(1), c.back);
    // The confirmation plays no sound 3, whether it is paid, short or declined.
    EXPECT_EQ(Sounds(3), 0);
    EXPECT_EQ(menuSystem.shakeFrames, 0);
  }
}

TEST_F(WorkshopScreensTest, TheConfirmationBoxesShowNameDurabilityPriceAndQuestion) {
  for (const bool inventory : {false, true}) {
    SCOPED_TRACE(inventory ? "inventory" : "equipped");
    Start(inventory ? 64 : 62, inventory ? 2 : 1);
    gameData.cash() = 4321;
    // The shield would cost 50, but the box shows 8640, the stored price, without working it out
    // again.
    RepairPrice = 8640;  // as the list's ○ left it
    menuSystem.memberCursor = 0;
    menuSystem.slotCursor[0] = 2;
    menuSystem.itemCursor = 5;
    if (inventory)
      gameData.inventory[5] = {kShield, 5};
    else
      gameData.equipment[0][2] = {kShield, 5};
    HandAtRest();
    PlayLogged("");
    EXPECT_TRUE(WindowDrawn(80, 80, 240, 136, 1));
    EXPECT_TRUE(DrawnText(98, 90, "シールド"));
    // The durability shown is the item's uses, 10, not the current value of 5.
    EXPECT_TRUE(DrawnText(192, 90, "10")) << "its durability when new";
    EXPECT_TRUE(DrawnText(208, 90, "かい"));
    // Right-aligned in seven places of 8: the four digits start at 160 + 3 × 8 = 184 and end at
    // 216, where "R" follows.
    EXPECT_TRUE(DrawnText(160 + 3 * 8, 100, "8640"));
    EXPECT_TRUE(DrawnText(216, 100, "R"));
    EXPECT_TRUE(DrawnText(98, 118, "このねだんで＿なおしますか？"));
    // The list behind waits: the slot window or the inventory in style 0; the cash window only
    // over the slots.
    if (inventory) {
      EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, 0));
      EXPECT_FALSE(AnyWindowAt(145, 2, 270, 25));
    } else {
      EXPECT_TRUE(WindowDrawn(148, 26, 270, 215, 0));
      EXPECT_TRUE(WindowDrawn(145, 2, 270, 25, 0));
      // The cash is right-aligned the same way: four digits after three empty places from 192.
      EXPECT_TRUE(DrawnText(192 + 3 * 8, 11, "4321"));
    }
    // The list's lines stay: the hand at the item and the list's help.
    EXPECT_TRUE(inventory ? HandAt(57 + 116, 36 + 32) : HandAt(160, 37 + 32));
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "しゅうりや"));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, inventory ? "どの＿アイテムを＿なおせばいいんだ？"
                                                      : "どの＿そうびを＿なおせばいいんだ？"));
  }
}

TEST_F(WorkshopScreensTest, TheListsShowTheirHandAndHelpOrThePanelWithTheDescription) {
  struct Case {
    const char* what;
    bool inventory;
    const char* keys;
    bool panel;
    const char* help;
  };
  const Case cases[] = {
      {"slots", false, "", false, "どの＿そうびを＿なおせばいいんだ？"},
      {"slots with △", false, "z", true, "よく＿きれる＿けん"},
      {"inventory", true, "", false, "どの＿アイテムを＿なおせばいいんだ？"},
      {"inventory with △", true, "z", true, "よく＿きれる＿けん"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.inventory ? 63 : 61, c.inventory ? 2 : 1);
    gameData.cash() = 5000;
    menuSystem.memberCursor = 0;
    menuSystem.slotCursor[0] = 1;
    menuSystem.itemCursor = 3;
    gameData.equipment[0][1] = {kSword, 5};
    gameData.inventory[3] = {kSword, 5};
    HandAtRest();
    // The second frame presses ○ together with the case's keys; with △ among them, ○ is ignored
    // and the panel shows instead.
    PlayLogged(std::string(c.keys) + "\nx " + c.keys);
    // △ takes the frame from ○.
    EXPECT_EQ(menuSystem.state, c.panel ? (c.inventory ? 63 : 61) : (c.inventory ? 64 : 62));
    EXPECT_EQ(WindowDrawn(60, 24, 260, 200, 0), c.panel);
    EXPECT_EQ(HandsDrawn(), c.panel ? 0 : 1);
    if (!c.panel) {
      // Entry 3 is in column 1 and row 1, and slot 1 is one row down from slot 0.
      EXPECT_TRUE(c.inventory ? HandAt(57 + 116, 36 + 16) : HandAt(160, 37 + 16));
    }
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "しゅうりや"));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, c.help));
  }
}

TEST_F(WorkshopScreensTest, TheInventoryPagesWithItsViewFollowingAndKeepsTheHelpWhileHidden) {
  Start(63, 2);
  menuSystem.itemCursor = 21;
  menuSystem.itemTop = 0;
  menuSystem.SetLineText(1, "OLD");
  // R pages the cursor 22 entries down, from 21 to 43, and in this frame the view moves only from
  // 0 to 4.
  PlayLogged("w");
  EXPECT_EQ(menuSystem.itemCursor, 43);
  EXPECT_EQ(menuSystem.itemTop, 4) << "two corrections of a row each";
  EXPECT_EQ(HandsDrawn(), 0) << "the cursor is still below the view";
  EXPECT_TRUE(LineIs(menuSystem.helpLine, "OLD"));
  Play("\n\n\n\n");
  // Four more frames bring the view to 22, and the list's help is written again.
  EXPECT_EQ(menuSystem.itemTop, 22);
  EXPECT_TRUE(LineIs(menuSystem.helpLine, "どの＿アイテムを＿なおせばいいんだ？"));
}

// ---- values that do not fit ----

TEST_F(WorkshopScreensTest, CursorsOutsideTheirListsIndexOnlyTheirOwnPlaces) {
  struct Case {
    const char* what;
    int state, layout;
    std::function<void()> setup;
    const char* keys;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a member and slot past the ends repair the last slot of the last member", 61, 1,
       [] {
         menuSystem.memberCursor = 9;
         menuSystem.slotCursor[3] = 99;
         gameData.equipment[3][10] = {kSword, 5};
       },
       "x",
       [] {
         EXPECT_EQ(menuSystem.memberCursor, 3);
         EXPECT_EQ(menuSystem.slotCursor[3], 10);
         EXPECT_EQ(menuSystem.state, 62);
         EXPECT_EQ(RepairPrice, kSwordAt5);
       }},
      {"a member below the first repairs for member 0", 62, 1,
       [] {
         menuSystem.memberCursor = -4;
         menuSystem.slotCursor[0] = -7;
         gameData.equipment[0][0] = {kSword, 5};
         // -4 and -7 count as member 0 and slot 0; 1000 minus the sword's 900 leaves 100.
         gameData.cash() = 1000;
       },
       "x",
       [] {
         EXPECT_EQ(gameData.equipment[0][0].value, 20);
         EXPECT_EQ(gameData.cash(), 1000 - kSwordAt5);
         EXPECT_EQ(menuSystem.state, 61);
       }},
      {"an entry past the inventory is its last", 63, 2,
       [] {
         menuSystem.itemCursor = 500;
         // An item cursor of 500 is clamped to 63 and a top of 9999 to 42.
         menuSystem.itemTop = 9999;
         gameData.inventory[63] = {kSpear, 5};
       },
       "x",
       [] {
         EXPECT_EQ(menuSystem.itemCursor, 63);
         EXPECT_EQ(menuSystem.itemTop, 42);
         EXPECT_EQ(menuSystem.state, 64);
         EXPECT_EQ(RepairPrice, kSpearAt5);
       }},
      {"an entry below the inventory is its first", 64, 2,
       [] {
         menuSystem.itemCursor = -2;
         menuSystem.itemTop = -6;
         gameData.inventory[0] = {kSword, 5};
         // Exactly the sword's 900, so the repair is paid and the cash left is 0.
         gameData.cash() = 900;
       },
       "x",
       [] {
         EXPECT_EQ(gameData.inventory[0].value, 20);
         EXPECT_EQ(gameData.cash(), 0);
         EXPECT_EQ(menuSystem.state, 63);
       }},
      {"a material cursor past the places is the last place", 41, 8,
       [] { menuSystem.materialCursor = 40; }, "",
       [] { EXPECT_EQ(menuSystem.materialCursor, 19); }},
      {"chosen materials outside the places make nothing and show no hand", 41, 8,
       [] {
         // Place 25 is not one of the twenty, so the recipe naming it is not matched even though 3
         // and 1 make up its other two materials.
         menuSystem.chosenMaterials[0] = 25;
         menuSystem.chosenMaterials[1] = 3;
         menuSystem.chosenCount = 2;
         menuSystem.materialCursor = 1;
       },
       "x",
       [] {
         EXPECT_EQ(menuSystem.state, 42);
         EXPECT_EQ(menuSystem.concoctResult, -1) << "though a recipe names material 25";
         EXPECT_EQ(gameData.materials[25].count, 9);
       }},
      {"too many chosen: the next choice is the third", 41, 8,
       [] {
         menuSystem.chosenMaterials[0] = 1;
         menuSystem.chosenMaterials[1] = 3;
         // A count of 9 is treated as 2, so the next choice goes into entry 2 and, with 1 and 3,
         // makes the herb.
         menuSystem.chosenCount = 9;
         menuSystem.materialCursor = 4;
       },
       "x",
       [] {
         EXPECT_EQ(menuSystem.state, 42);
         EXPECT_EQ(menuSystem.chosenCount, 3);
         EXPECT_EQ(menuSystem.chosenMaterials[2], 4);
         EXPECT_EQ(menuSystem.concoctResult, kHerb);
       }},
      {"fewer than none chosen: × leaves", 41, 8, [] { menuSystem.chosenCount = -2; }, "c",
       [] { EXPECT_EQ(SceneId, kSceneField); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.state, c.layout);
    c.setup();
    // These are taken after the setup, so only the keys can change them.
    const int16_t itemCursor = menuSystem.itemCursor, repairCursor = menuSystem.repairCursor;
    Play(c.keys);
    c.check();
    // In layout 2 the cases clamp itemCursor themselves, so it is compared only elsewhere.
    if (c.layout != 2) {
      EXPECT_EQ(menuSystem.itemCursor, itemCursor);
    }
    EXPECT_EQ(menuSystem.repairCursor, repairCursor);
  }
  // Chosen places outside the twenty draw no hand in the choice.
  Start(41, 8);
  // Places 25 and -3 are outside the twenty, so neither draws a faded hand.
  menuSystem.chosenMaterials[0] = 25;
  menuSystem.chosenMaterials[1] = -3;
  menuSystem.chosenCount = 2;
  menuSystem.materialCursor = 0;
  HandAtRest();
  PlayLogged("");
  // Only the cursor's hand is drawn.
  EXPECT_EQ(HandsDrawn(), 1);
  EXPECT_TRUE(HandAt(MaterialX(0), MaterialHandY(0)));
}

}  // namespace
