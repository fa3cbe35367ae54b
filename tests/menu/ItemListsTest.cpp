// The inventory, ESP stock and material lists driven by scripted keys: their chains of keys,
// the stock's sorting and arranging by hand, and what layouts 2-4 draw, read from the draw log
// with every picture named by its handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MenuDrawLog.h"

namespace {

// The sound of the stock's sorting, which the fixture does not count by itself.
constexpr int kSortSound = 2;

// Fixture for the item, stock and material screens: it counts the sort sound, starts games with
// the material icons given known handles, and searches the draw log for a picture at a given
// place.
class ItemListsTest : public MenuDrawTest {
 protected:
  // The base setup has to run first; only then is the sort sound added, so Sounds(kSortSound)
  // reports it along with the sounds the base already counts.
  void SetUp() override {
    MenuDrawTest::SetUp();
    CountSound(kSortSound);
  }

  // A new game on the given screen with the material icons named.
  void Start(int state, int layout) {
    // Material k gets handle kIcon + k, so a test finds material 5's icon in the draw log as kIcon
    // + 5.
    Fresh(state, layout);
    // Material icons are named after Fresh, so their handles hold for the whole case.
    for (int k = 0; k < GameData::kMaterialKinds; ++k) gameData.materialIcons[k] = kIcon + k;
  }

  // Gives the row only a category and a field-use value; the description defaults to empty, so the
  // help line has nothing to add for these items.
  static void Item(int32_t id, int32_t category, int32_t fieldUse, const char* name,
                   const char* description = "") {
    ItemRow(id, name, description,
            {{ItemRecord::kCategory, category}, {ItemRecord::kFieldUse, fieldUse}});
  }

  // The log line of a picture drawn at (x, y), or "".
  static std::string DrawnLine(int x, int y, int handle) {
    // A position in the prefix is matched exactly: (173, 52) needs the line to start "DrawGraph
    // 173 52 <handle> 1 ". The rest of the returned line, such as a "mod r g b" tint, is left for
    // the caller to search.
    const std::string prefix = "DrawGraph " + std::to_string(x) + " " + std::to_string(y) + " " +
                               std::to_string(handle) + " 1 ";
    // Only the first matching line is returned; a second drawing at the same place is not seen.
    for (const std::string& line : kit::DrawLog())
      if (line.rfind(prefix, 0) == 0) return line;
    return "";
  }
  // Whether any hand was drawn in the row of list entries at y.
  static bool AnyHandInRow(int y) {
    // The hand sits two pixels above its row, so AnyHandInRow(36) looks for " 34 <kHand> 1 |"
    // inside the line. The x is left free, so a hand in either column counts.
    const std::string part = " " + std::to_string(y - 2) + " " + std::to_string(kHand) + " 1 |";
    for (const std::string& line : kit::DrawLog())
      if (line.rfind("DrawGraph ", 0) == 0 && line.find(part) != std::string::npos) return true;
    return false;
  }
};

// ---- the inventory ----

TEST_F(ItemListsTest, PickSwapDiscardAndUseFollowTheModeAndTheEntry) {
  // mode 0 is use and 1 is discard. confirm and remove count sounds 3 and 5, and useSlot/useItem
  // hold -7 where no use may happen.
  struct Case {
    const char* what;
    int16_t mode, cursor;
    const char* keys;
    InventoryEntry entry4, entry5;
    int confirm, remove;
    int32_t useSlot, useItem;
  };
  // Discard: ○ twice on entry 4 empties it, with one confirm and one remove. Swap: ○ on 4, right,
  // ○ on 5 exchanges the two entries. Entry 5 holds value 0, so ○ twice there only picks and drops
  // it. Used on entry 4, useSlot becomes 4 and useItem 10.
  const Case cases[] = {
      {"discard on the second ○", 1, 4, "x\n\nx", {0, 0}, {11, 0}, 1, 1, -7, -7},
      {"discard mode swaps two entries", 1, 4, "x\n\nright\n\nx", {11, 0}, {10, 3}, 2, 0, -7, -7},
      {"use mode swaps two entries", 0, 4, "x\n\nright\n\nx", {11, 0}, {10, 3}, 2, 0, -7, -7},
      {"value 0 is not used, only unpicked", 0, 5, "x\n\nx", {10, 3}, {11, 0}, 2, 0, -7, -7},
      {"a value is used", 0, 4, "x\n\nx", {10, 3}, {11, 0}, 2, 0, 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(3, 2);
    Item(10, 1, 1, "やくそう");
    Item(11, 100, 0, "ナイフ");
    gameData.inventory[4] = {10, 3};
    gameData.inventory[5] = {11, 0};
    menuSystem.itemMode = c.mode;
    menuSystem.itemCursor = c.cursor;
    // -7 is neither a slot nor -1, so any value the menu writes, including a reset, shows up as a
    // change.
    menuSystem.useSlot = menuSystem.useItem = -7;
    Play(c.keys);
    EXPECT_EQ(gameData.inventory[4].id, c.entry4.id);
    EXPECT_EQ(gameData.inventory[4].value, c.entry4.value);
    EXPECT_EQ(gameData.inventory[5].id, c.entry5.id);
    EXPECT_EQ(gameData.inventory[5].value, c.entry5.value);
    // Whatever happened, no pick may be left over once the keys are played.
    EXPECT_EQ(menuSystem.picked, -1);
    // A use goes wherever the use rules send it; everything else stays in the list.
    if (c.useSlot < 0) {
      EXPECT_EQ(menuSystem.state, 3);
    }
    EXPECT_EQ(Sounds(3), c.confirm);
    EXPECT_EQ(Sounds(5), c.remove);
    EXPECT_EQ(menuSystem.useSlot, c.useSlot);
    EXPECT_EQ(menuSystem.useItem, c.useItem);
    // A use clears the chosen member to -1; without a use, useMember is left unchecked.
    if (c.useSlot >= 0) {
      EXPECT_EQ(menuSystem.useMember, -1);
    }
  }
}

TEST_F(ItemListsTest, CrossLeavesEachScreenItsOwnWay) {
  struct Case {
    int state, layout, picked;
    int expectedState, expectedLayout;
    bool flagsUpdated;
  };
  // Each × plays sound 1 and nothing else. Flag 10 being set afterwards shows the possession flags
  // were rebuilt from the inventory, which the main-menu exit does not do.
  const Case cases[] = {
      {3, 2, -1, 15, 2, true},  // the mode choice
      {3, 2, 7, 3, 2, true},    // only the pick is dropped
      {6, 2, -1, 5, 1, true},   // back to the member's slots
      {15, 2, -1, 0, 0, false}, // the main menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", picked " << c.picked);
    Start(c.state, c.layout);
    // Flag 10 is cleared first, so only a rebuild from inventory[0] can set it.
    eventFlags.Set(10, 0);
    gameData.inventory[0] = {32, 1};  // the item behind possession flag 10
    menuSystem.picked = c.picked;
    Play("c");
    EXPECT_EQ(menuSystem.state, c.expectedState);
    EXPECT_EQ(menuSystem.layout, c.expectedLayout);
    EXPECT_EQ(menuSystem.picked, -1);
    EXPECT_EQ(Sounds(1), 1);
    EXPECT_EQ(AllSounds(), 1);
    EXPECT_EQ(eventFlags.Test(10), c.flagsUpdated ? 1 : 0);
  }
}

TEST_F(ItemListsTest, TheModeChoiceMovesSortsInPlaceOrOpensTheList) {
  struct Case {
    const char* what;
    int16_t mode;
    const char* keys;
    int expectedState;
    int16_t expectedMode;
    bool sorted;
    int confirm;
    const char* help;
  };
  // Sort stays in state 15 and resets the mode to 0. It plays the sort sound, not the confirm
  // sound. Right three times from 0 ends at 2, and left three times from 2 ends at 0, so the mode
  // choice does not wrap.
  const Case cases[] = {
      {"use", 0, "x", 3, 0, false, 1, "アイテムを_つかいます"},
      {"discard", 1, "x", 3, 1, false, 1, "すてるときの_かくにんメッセージは_ありません"},
      {"sort", 2, "x", 15, 0, true, 0, "アイテムを_つかいます"},
      {"right stops at sort", 0, "right\n\nright\n\nright", 15, 2, false, 0,
       "アイテムリストを＿しゅるいごとに＿せいとんします"},
      {"left stops at use", 2, "left\n\nleft\n\nleft", 15, 0, false, 0, "アイテムを_つかいます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(15, 2);
    Item(20, 150, 0, "ぼうし");
    Item(21, 5, 1, "くすり");
    gameData.inventory[1] = {20, 1};
    gameData.inventory[2] = {21, 2};
    menuSystem.itemMode = c.mode;
    // A cursor of 30 and a top of 20 are set so the sort's reset to 0 can be seen, and so can
    // every other choice leaving them alone.
    menuSystem.itemCursor = 30;
    menuSystem.itemTop = 20;
    Play(c.keys);
    EXPECT_EQ(menuSystem.state, c.expectedState);
    EXPECT_EQ(menuSystem.layout, 2);
    EXPECT_EQ(menuSystem.itemMode, c.expectedMode);
    EXPECT_EQ(Sounds(3), c.confirm);
    EXPECT_EQ(Sounds(kSortSound), c.sorted ? 1 : 0);
    // Entries 1 and 2 close up to 0 and 1, and item 21 (category 5) ends up ahead of item 20
    // (category 150).
    if (c.sorted) {
      EXPECT_EQ(gameData.inventory[0].id, 21);
      EXPECT_EQ(gameData.inventory[1].id, 20);
      EXPECT_EQ(gameData.inventory[2].id, 0);
      EXPECT_EQ(menuSystem.itemCursor, 0);
      EXPECT_EQ(menuSystem.itemTop, 0);
    } else {
      EXPECT_EQ(gameData.inventory[1].id, 20);
      EXPECT_EQ(menuSystem.itemCursor, 30);
    }
    // Title and help are only checked while the mode choice is still on screen.
    if (c.expectedState == 15) {
      EXPECT_TRUE(LineIs(menuSystem.titleLine, "アイテム"));
      EXPECT_TRUE(LineIs(menuSystem.helpLine, c.help));
    }
  }
}

TEST_F(ItemListsTest, AnEquipRefusedByTheRuleReturnsWithoutTheConfirmSound) {
  struct Case {
    const char* what;
    int16_t member;
    bool armourWorn;
    const char* keys;
    bool equipped;
    int confirm, refusal;
  };
  // Every outcome returns to the member's slots, state 5 on layout 1. Only an accepted equip plays
  // the confirm sound. Member 9 is not present, so nothing is equipped and neither sound plays.
  const Case cases[] = {
      {"accepted", 0, false, "x", true, 1, 0},
      // The rule tells the refusal with its notice, which ○ closes.
      {"the member already wears that kind", 0, true, "x\n\n\nx", false, 0, 1},
      {"no such member", 9, false, "x", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(6, 2);
    Item(50, 201, 0, "ぼうし");
    Item(51, 201, 0, "かぶと");
    // Only member 0 is present, and all its slots start empty. In the refused case, item 51 in
    // slot 0 has the same category, 201, as the hat.
    gameData.members[0].ints[PartyMember::kPresent] = 1;
    for (EquipSlot& slot : gameData.equipment[0]) slot = EquipSlot{};
    // The hat waits in inventory entry 6 and goes into slot 2 (slotCursor[0] = 2). If it is
    // accepted, entry 6 empties.
    if (c.armourWorn) gameData.equipment[0][0] = {51, 10};
    gameData.inventory[6] = {50, 8};
    menuSystem.memberCursor = c.member;
    menuSystem.slotCursor[0] = 2;
    menuSystem.itemCursor = 6;
    Keys(c.keys);
    RunFrame();
    EXPECT_EQ(menuSystem.state, 5);
    EXPECT_EQ(menuSystem.layout, 1);
    EXPECT_EQ(Sounds(3), c.confirm);
    EXPECT_EQ(Sounds(4), c.refusal);
    EXPECT_EQ(gameData.equipment[0][2].id, c.equipped ? 50 : 0);
    EXPECT_EQ(gameData.inventory[6].id, c.equipped ? 0 : 50);
  }
}

TEST_F(ItemListsTest, SquareOpensTheStockFromTheEquipListAndIsSwallowedByTheItemList) {
  struct Case {
    int state, layout;
    const char* keys;
    int expectedState, expectedLayout, confirm;
  };
  // The □ cycle goes from equip list 6 to stock 9, then to the sort menu 75, then back to 6 on
  // layout 2. Each step plays exactly one confirm sound. On the plain item list, □ does nothing
  // and makes no sound.
  const Case cases[] = {
      {3, 2, "a c", 3, 2, 0},  // □ takes the frame: the × beside it is not looked at
      {6, 2, "a c", 9, 3, 1},
      {9, 3, "a", 75, 3, 1},
      {75, 3, "a", 6, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    Start(c.state, c.layout);
    Play(c.keys);
    EXPECT_EQ(menuSystem.state, c.expectedState);
    EXPECT_EQ(menuSystem.layout, c.expectedLayout);
    EXPECT_EQ(Sounds(3), c.confirm);
    EXPECT_EQ(AllSounds(), c.confirm);
  }
}

TEST_F(ItemListsTest, TheViewFollowsAJumpOfTwentyTwoByTheScreensCorrectionsPerFrame) {
  struct Case {
    int state, layout;
    std::vector<int32_t> tops;  // after each frame
  };
  // "w" moves the cursor from 21 to 43 in one frame, while the top follows: 4 per frame on layout
  // 2, 6 in state 9 and 8 in state 76. It stops at 22, and the repeated 22 shows it then holds.
  const Case cases[] = {
      {3, 2, {4, 8, 12, 16, 20, 22, 22}},
      {6, 2, {4, 8, 12, 16, 20, 22, 22}},
      {9, 3, {6, 12, 18, 22, 22}},
      {76, 3, {8, 16, 22, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    Start(c.state, c.layout);
    // References let one loop drive the item list or the stock, depending on the layout.
    int16_t& cursor = c.layout == 2 ? menuSystem.itemCursor : menuSystem.stockCursor;
    int32_t& top = c.layout == 2 ? menuSystem.itemTop : menuSystem.stockTop;
    cursor = 21;
    Keys("w");
    for (size_t f = 0; f < c.tops.size(); ++f) {
      RunFrame();
      EXPECT_EQ(cursor, 43);
      EXPECT_EQ(top, c.tops[f]) << "frame " << f + 1;
    }
  }
}

TEST_F(ItemListsTest, TriangleHeldTakesTheFrameFromCircle) {
  struct Case {
    int state, layout;
  };
  // With △ and ○ on the same step, only the panel opens. Nothing is used, equipped, picked or
  // played, and no list hand is drawn in the first row, y 36.
  const Case cases[] = {{3, 2}, {6, 2}, {9, 3}, {76, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    Start(c.state, c.layout);
    gameData.members[0].ints[PartyMember::kPresent] = 1;
    Item(12, 1, 1, "やくそう");
    Item(401, 310, 0, "ファイア");
    gameData.inventory[0] = {12, 3};
    gameData.espStock[0] = {401, 2};
    // On the item list a pick is set beforehand, to show that it survives the △ frame.
    menuSystem.picked = c.state == 3 ? 0 : -1;
    PlayLogged("z x");
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(menuSystem.panelShown, 1);
    EXPECT_EQ(menuSystem.picked, c.state == 3 ? 0 : -1);
    EXPECT_EQ(gameData.inventory[0].id, 12);
    EXPECT_EQ(gameData.espStock[0].count, 2);
    EXPECT_EQ(AllSounds(), 0);
    EXPECT_FALSE(AnyHandInRow(36)) << "no list hand under the panel";
  }
}

// ---- the ESP stock ----

TEST_F(ItemListsTest, EquippingFromTheStockConfirmsWhateverTheRuleAnswers) {
  struct Case {
    int16_t count, member;
    int16_t expectedId;
  };
  // The confirm sound plays in every case, and the screen always returns to state 8. Only count 2
  // with present member 1 equips 401 into slot 4, taking the stock count from 2 to 1. A count of
  // 0, or absent member 9, leaves both unchanged.
  const Case cases[] = {{2, 1, 401}, {0, 1, 0}, {2, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", member " << c.member);
    Start(9, 3);
    Item(401, 310, 0, "ファイア");
    gameData.members[1].ints[PartyMember::kPresent] = 1;
    gameData.espStock[3] = {401, c.count};
    menuSystem.memberCursor = c.member;
    menuSystem.slotCursor[1] = 4;
    menuSystem.stockCursor = 3;
    Play("x");
    EXPECT_EQ(menuSystem.state, 8);
    EXPECT_EQ(menuSystem.layout, 1);
    EXPECT_EQ(Sounds(3), 1);
    EXPECT_EQ(gameData.equipment[1][4].id, c.expectedId);
    EXPECT_EQ(gameData.espStock[3].count, c.expectedId ? c.count - 1 : c.count);
  }
}

TEST_F(ItemListsTest, EachSortRowSortsByItsKeysAndRowsOneToSixStay) {
  // Three entries P, Q, R; each row's key puts them in the order R, P, Q, and every other key
  // leaves P, Q, R as they are.
  struct Case {
    int16_t row;
    int expectedState;
    const char* order;
  };
  // Row 0 sorts and leaves for stock state 9, and rows 1-6 sort and stay on the sort menu. Row 7
  // goes to arranging by hand, state 76, without reordering.
  const Case cases[] = {
      {0, 9, "RPQ"}, {1, 75, "RPQ"}, {2, 75, "RPQ"}, {3, 75, "RPQ"},
      {4, 75, "RPQ"}, {5, 75, "RPQ"}, {6, 75, "RPQ"}, {7, 76, "PQR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row);
    Start(75, 3);
    struct Entry {
      int16_t id;
      const char* name;
      int32_t pp, category, multiplier, range;
      int16_t count;
    };
    std::vector<Entry> e = {{401, "あ", 0, 310, 0, 0, 1},
                            {402, "い", 0, 310, 0, 0, 1},
                            {403, "う", 0, 310, 0, 0, 1}};
    switch (c.row) {
      case 0:
        // By name (P, R, Q), then by attack (Q, R, P), then by kind: R, P, Q. One key alone
        // or the keys in another order end elsewhere.
        e[0].name = "あ", e[1].name = "う", e[2].name = "い";
        e[0].multiplier = 1, e[1].multiplier = 2, e[2].multiplier = 1;
        e[0].category = 305, e[1].category = 310, e[2].category = 305;
        break;
      // PP 2, 1, 3 gives R, P, Q: highest PP first.
      case 1: e[0].pp = 2, e[1].pp = 1, e[2].pp = 3; break;
      // Categories 320, 330, 310 give R, P, Q: lowest category first.
      case 2: e[0].category = 320, e[1].category = 330, e[2].category = 310; break;
      // Multipliers 2, 1, 3 give R, P, Q: largest first.
      case 3: e[0].multiplier = 2, e[1].multiplier = 1, e[2].multiplier = 3; break;
      case 4: e[0].range = 2, e[1].range = 1, e[2].range = 10; break;  // ranks 2, 3, 1
      // Names い, う, あ give R, P, Q in kana order.
      case 5: e[0].name = "い", e[1].name = "う", e[2].name = "あ"; break;
      // Counts 2, 1, 3 give R, P, Q: largest first.
      case 6: e[0].count = 2, e[1].count = 1, e[2].count = 3; break;
      default: break;
    }
    for (size_t k = 0; k < e.size(); ++k) {
      Item(e[k].id, e[k].category, 0, e[k].name);
      ItemRecord& r = gameData.items[e[k].id];
      r.ints[ItemRecord::kPpCost] = e[k].pp;
      r.ints[ItemRecord::kMultiplier] = e[k].multiplier;
      r.ints[ItemRecord::kRange] = e[k].range;
      gameData.espStock[k] = {e[k].id, e[k].count};
    }
    menuSystem.sortCursor = c.row;
    Play("x");
    EXPECT_EQ(menuSystem.state, c.expectedState);
    EXPECT_EQ(menuSystem.layout, 3);
    EXPECT_EQ(Sounds(3), 1);
    std::string order;
    // Ids 401-403 map to the letters P-R, so the stock's first three entries read as a string such
    // as "RPQ".
    for (int k = 0; k < 3; ++k) order += static_cast<char>('P' + gameData.espStock[k].id - 401);
    EXPECT_EQ(order, c.order);
    // Sorting only reorders the three entries; entry 3 stays empty.
    EXPECT_EQ(gameData.espStock[3].id, 0);
  }
}

TEST_F(ItemListsTest, TheSortMenuWrapsAndShowsEachRowsHelp) {
  struct Case {
    int16_t from;
    const char* key;
    int16_t to;
    const char* help;
  };
  // The eight rows wrap both ways (7 down gives 0, 0 up gives 7), and moves inside the list step
  // by one.
  const Case cases[] = {
      {7, "down", 0, "てきとうに＿ならべかえます"},
      {0, "up", 7, "しゅどうで＿ならべかえを＿します"},
      {3, "down", 4, "こうかはんいごとに＿ならべかえます"},
      {2, "up", 1, "しょうひPPが＿おおきいじゅんに＿ならべかえます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
    Start(75, 3);
    menuSystem.sortCursor = c.from;
    HandAtRest();
    PlayLogged(c.key);
    EXPECT_EQ(menuSystem.sortCursor, c.to);
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "ならびかえ"));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, c.help));
    // The hand is at x 135, with rows 16 pixels apart from y 50, so row 7 is at y 162.
    EXPECT_TRUE(HandAt(135, 50 + 16 * c.to));
    EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, 0)) << "the list waits under the menu";
    // The sort window is drawn in the taking-keys style 1 over the list's style 0. Its first and
    // last labels sit at y 50 and 162.
    EXPECT_TRUE(WindowDrawn(125, 40, 195, 182, 1));
    EXPECT_TRUE(DrawnAt(136, 50, GlyphOf("お")));
    EXPECT_TRUE(DrawnAt(136, 50 + 16 * 7, GlyphOf("マ")));
  }
}

TEST_F(ItemListsTest, ArrangingByHandInsertsAnEmptyEntryOnlyWhileTheLastIsFree) {
  struct Case {
    const char* what;
    int16_t cursor;
    bool lastUsed;
  };
  const Case cases[] = {
      {"entries 0-200 in use", 10, false},
      {"entry 255 in use too", 10, true},
      {"at the last entry", 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(76, 3);
    // Entries 0-200 get ids 400-449 and counts 0-6, so neighbouring entries differ. Entries 201
    // and up stay empty.
    for (int k = 0; k <= 200; ++k) gameData.espStock[k] = {static_cast<int16_t>(400 + k % 50), static_cast<int16_t>(k % 7)};
    if (c.lastUsed) gameData.espStock[255] = {499, 1};
    // The whole stock is copied so each entry can be compared after the shift.
    EspStockEntry before[GameData::kEspStock];
    std::copy(std::begin(gameData.espStock), std::end(gameData.espStock), before);
    menuSystem.stockCursor = c.cursor;
    menuSystem.stockTop = 0;
    Play("a");
    EXPECT_EQ(menuSystem.state, 76);
    // The screen does not shake, whether the insert happens or is refused.
    EXPECT_EQ(menuSystem.shakeFrames, 0);
    if (c.lastUsed) {
      EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(gameData.espStock),
                             [](const EspStockEntry& a, const EspStockEntry& b) {
                               return a.id == b.id && a.count == b.count;
                             }));
      EXPECT_EQ(AllSounds(), 0);
      continue;
    }
    EXPECT_EQ(Sounds(5), 1);
    EXPECT_EQ(AllSounds(), 1);
    for (int k = 0; k < GameData::kEspStock; ++k) {
      SCOPED_TRACE(testing::Message() << "entry " << k);
      // Below the cursor, entries stay; the cursor gets {0, -1}; the others come from the entry
      // before. With cursor 255, only the empty last entry is replaced.
      const EspStockEntry want = k < c.cursor ? before[k] : k == c.cursor ? EspStockEntry{0, -1} : before[k - 1];
      EXPECT_EQ(gameData.espStock[k].id, want.id);
      EXPECT_EQ(gameData.espStock[k].count, want.count);
    }
    // With cursor 10, entry 200 has moved to 201 and entry 202 is still empty.
    if (c.cursor == 10) {
      EXPECT_EQ(gameData.espStock[201].id, 400 + 200 % 50);
      EXPECT_EQ(gameData.espStock[202].id, 0);
    }
  }
}

TEST_F(ItemListsTest, ArrangingByHandPicksSwapsAndLeaves) {
  struct Case {
    const char* what;
    int16_t picked;
    const char* keys;
    int16_t entry0, entry1;
    int expectedState, expectedPicked;
  };
  // ○ on the picked entry again drops the pick without a swap. × first drops a pick and only
  // leaves for stock state 9 when nothing is picked.
  const Case cases[] = {
      {"pick then swap", -1, "x\n\nright\n\nx", 402, 401, 76, -1},
      {"the same entry twice", -1, "x\n\nx", 401, 402, 76, -1},
      {"pick only", -1, "x", 401, 402, 76, 0},
      {"× drops the pick", 1, "c", 401, 402, 76, -1},
      {"× with nothing picked", -1, "c", 401, 402, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(76, 3);
    gameData.espStock[0] = {401, 1};
    gameData.espStock[1] = {402, 3};
    menuSystem.picked = c.picked;
    Play(c.keys);
    EXPECT_EQ(gameData.espStock[0].id, c.entry0);
    EXPECT_EQ(gameData.espStock[1].id, c.entry1);
    EXPECT_EQ(menuSystem.state, c.expectedState);
    EXPECT_EQ(menuSystem.picked, c.expectedPicked);
  }
}

// ---- drawing ----

TEST_F(ItemListsTest, StockCountsAreOneDigitGreyAtZeroAndHiddenBelow) {
  struct Case {
    int16_t count;
    const char* digit;  // nullptr: no number
    bool grey;
  };
  // Counts above 9 show as "9". A count of 0 greys both the name and its "0", and a negative count
  // shows no number.
  const Case cases[] = {{12, "9", false}, {9, "9", false}, {0, "0", true}, {-1, nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    Start(9, 3);
    Item(401, 310, 0, "ファイア");
    gameData.espStock[3] = {401, c.count};  // right column, second row
    PlayLogged("");
    // Stock places alternate columns 116 pixels apart, and rows are 16 apart from y 36. Entry 3 is
    // therefore at (173, 52).
    const int x = 57 + 116, y = 36 + 16;
    const std::string name = DrawnLine(x, y, GlyphOf("フ"));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.find("mod 128 128 128") != std::string::npos, c.grey) << name;
    int digits = 0;
    // Digits other than the expected one are also looked for, so exactly one digit may be drawn at
    // x + 80.
    for (const char* d : {"0", "1", "2", "9"}) digits += DrawnAt(x + 80, y, GlyphOf(d));
    EXPECT_EQ(digits, c.digit ? 1 : 0);
    if (c.digit) {
      const std::string number = DrawnLine(x + 80, y, GlyphOf(c.digit));
      ASSERT_FALSE(number.empty());
      EXPECT_EQ(number.find("mod 128 128 128") != std::string::npos, c.grey);
    }
    EXPECT_FALSE(DrawnAt(x + 88, y, GlyphOf("2"))) << "one digit only";
  }
}

TEST_F(ItemListsTest, InventoryValuesAndTintsFollowTheEntry) {
  struct Case {
    const char* what;
    int32_t fieldUse;
    int16_t value;
    std::vector<std::pair<int, const char*>> glyphs;  // x offset, glyph
    const char* tint;
  };
  // The tint follows the field-use value: 0 is white, 3 green and 15 magenta. Values 0-99 take the
  // two places at +80 and +88, with one digit at +88. -32 draws "-", and -64 draws nothing.
  const Case cases[] = {
      {"a two-digit value", 0, 12, {{80, "1"}, {88, "2"}}, "mod 255 255 255"},
      {"one digit sits right", 3, 7, {{88, "7"}}, "mod 0 255 0"},
      {"unlimited", 15, -32, {{88, "-"}}, "mod 255 32 255"},
      {"paid in PP shows nothing", 15, -64, {}, "mod 255 32 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(3, 2);
    Item(30, 100, c.fieldUse, "ナイフ");
    gameData.inventory[24] = {30, c.value};
    // Entry 24 with top 20 is place 4: column 4 % 2 = 0 and row 4 / 2 = 2, so y is 36 + 32.
    menuSystem.itemTop = 20;  // entry 24 at display place 4: left column, third row
    menuSystem.itemCursor = 20;
    PlayLogged("");
    const int x = 57, y = 36 + 32;
    const std::string name = DrawnLine(x, y, GlyphOf("ナ"));
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name.find(c.tint), std::string::npos) << name;
    int drawnRight = 0;
    // Anything drawn at +80 or +88 on that row counts, so stray glyphs beyond the expected ones
    // fail the count.
    const std::string row = " " + std::to_string(y) + " ";
    for (const std::string& line : kit::DrawLog())
      if (line.rfind("DrawGraph " + std::to_string(x + 80) + row, 0) == 0 ||
          line.rfind("DrawGraph " + std::to_string(x + 88) + row, 0) == 0)
        ++drawnRight;
    EXPECT_EQ(drawnRight, static_cast<int>(c.glyphs.size()));
    for (const auto& [dx, glyph] : c.glyphs) {
      const std::string line = DrawnLine(x + dx, y, GlyphOf(glyph));
      ASSERT_FALSE(line.empty()) << glyph << " at +" << dx;
      EXPECT_NE(line.find(c.tint), std::string::npos) << line;
    }
    // The thumb of scroll top 20 and the list taking the keys.
    EXPECT_TRUE(WindowDrawn(270, 88, 281, 148, 1));
    EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, 1));
  }
}

TEST_F(ItemListsTest, TheModeWindowAndItsMarkerDifferBetweenTheListAndTheModeChoice) {
  struct Case {
    int state;
    int16_t mode;
    int markerX;
    int modeStyle, listStyle;
    const char* title;
  };
  // The marker moves with the mode. On the item list it sits 2 pixels right of where the mode
  // choice puts it for mode 0 (142 against 140). The window taking the keys gets style 1. The
  // title changes only for discard on the list.
  const Case cases[] = {
      {3, 0, 142, 0, 1, "アイテム"},
      {3, 1, 192, 0, 1, "すてる"},
      {15, 0, 140, 1, 0, "アイテム"},
      {15, 2, 240, 1, 0, "アイテム"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", mode " << c.mode);
    Start(c.state, 2);
    menuSystem.itemMode = c.mode;
    HandAtRest();
    PlayLogged("");
    EXPECT_TRUE(HandAt(c.markerX, 10));
    // The marker is also checked not to be at the other screen's place, so a shared position would
    // fail.
    EXPECT_FALSE(HandAt(c.markerX + (c.state == 3 ? -2 : 2), 10));
    EXPECT_TRUE(WindowDrawn(125, 3, 278, 25, c.modeStyle));
    EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, c.listStyle));
    EXPECT_TRUE(DrawnAt(240, 10, GlyphOf("せ")));
    EXPECT_TRUE(LineIs(menuSystem.titleLine, c.title));
  }
}

TEST_F(ItemListsTest, ThePickedEntryShowsAFadedHandAndTheStockThumbMovesWithTheTop) {
  Start(76, 3);
  menuSystem.stockTop = 100;
  menuSystem.stockCursor = 104;
  // Pick 107 with top 100 is place 7: right column (7 % 2), fourth row (7 / 2 = 3), so it is at
  // (173, 84).
  menuSystem.picked = 107;
  PlayLogged("");
  EXPECT_TRUE(FadedHandAt(57 + 116, 36 + 48));  // place 7: right column, fourth row
  // On the stock the 18-pixel thumb moves 0.73 pixels per step of top, so top 100 shifts it by 73.
  EXPECT_TRUE(WindowDrawn(270, 28 + 73, 281, 46 + 73, 1)) << "0.73 x 100";
  EXPECT_TRUE(LineIs(menuSystem.titleLine, "いれかえ"));
}

TEST_F(ItemListsTest, HeldMaterialsKeepTheirPlacesAndTheCursorReachesEmptyOnes) {
  Start(10, 4);
  // Only materials 0 and 5 are held, so the other places stay empty on this screen.
  for (MaterialEntry& m : gameData.materials) m.count = 0;
  gameData.materials[0].count = 3;
  gameData.materials[5].count = 12;
  std::strcpy(gameData.materialNames[5], "きえのみ");
  HandAtRest();
  PlayLogged("right");
  // Right moves to place 1 even though material 1 is not held: held materials keep their places
  // and empty ones can be reached.
  EXPECT_EQ(menuSystem.materialCursor, 1) << "onto a place left empty";
  EXPECT_TRUE(HandAt(57 + 116, 40));
  // Material 5: right column, third row.
  EXPECT_TRUE(DrawnAt(57 + 116, 36 + 34, kIcon + 5));
  EXPECT_TRUE(DrawnAt(73 + 116, 40 + 34, GlyphOf("1")));
  EXPECT_TRUE(DrawnAt(81 + 116, 40 + 34, GlyphOf("2")));
  EXPECT_TRUE(DrawnAt(91 + 116, 40 + 34, GlyphOf(":")));
  EXPECT_TRUE(DrawnAt(101 + 116, 40 + 34, GlyphOf("き")));
  EXPECT_TRUE(DrawnAt(57, 36, kIcon + 0));
  // Unheld materials draw no icon, wherever they lie in the list.
  for (int k : {1, 2, 3, 4, 6, 19}) EXPECT_EQ(CountDrawn(kIcon + k), 0) << "material " << k;
  EXPECT_TRUE(LineIs(menuSystem.titleLine, "ざいりょう"));
  EXPECT_TRUE(LineIs(menuSystem.helpLine, "あつめた＿ざいりょうを＿ひょうじしています"));

  // □ shows all twenty, and back.
  PlayLogged("a");
  EXPECT_EQ(menuSystem.state, 16);
  EXPECT_EQ(Sounds(1), 1);
  PlayLogged("");
  // After □ all twenty are drawn, held or not: material k at column k % 2 and row k / 2.
  for (int k = 0; k < 20; ++k)
    EXPECT_TRUE(DrawnAt(57 + 116 * (k % 2), 36 + 17 * (k / 2), kIcon + k)) << k;
  Play("a");
  EXPECT_EQ(menuSystem.state, 10);
  EXPECT_EQ(Sounds(1), 2);
}

TEST_F(ItemListsTest, MaterialsHaveNoPagesAndCrossWinsOverSquare) {
  struct Case {
    int state;
    int16_t from;
    const char* keys;
    int16_t to;
    int expectedState, expectedLayout;
  };
  // There are no page keys, so "w" and "q" leave the cursor. In state 16, down and up move by two
  // (17 to 19, 2 to 0). With the same keys the cursor stays at 18 and 1 in state 10. × beside □
  // goes to the main menu and keeps the cursor.
  const Case cases[] = {
      {10, 0, "w", 0, 10, 4},       {16, 19, "q", 19, 16, 4},  {10, 18, "down", 18, 10, 4},
      {16, 17, "down", 19, 16, 4},  {10, 1, "up", 1, 10, 4},   {16, 2, "up", 0, 16, 4},
      {10, 4, "c a", 4, 0, 0},      {16, 4, "c", 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " " << c.keys << " from " << c.from);
    Start(c.state, 4);
    menuSystem.materialCursor = c.from;
    Play(c.keys);
    EXPECT_EQ(menuSystem.materialCursor, c.to);
    EXPECT_EQ(menuSystem.state, c.expectedState);
    EXPECT_EQ(menuSystem.layout, c.expectedLayout);
  }
}

// ---- data that does not fit ----

TEST_F(ItemListsTest, NamesEndAtTheirFieldsWithoutAnEndMark) {
  Start(3, 2);
  // Sixteen soft spaces draw nothing; a reader running past the name would draw the
  // description behind it.
  Item(40, 100, 0, "", "ABC");
  // The soft space must be one code below 48, so filling the name with it draws nothing at all.
  const std::vector<GlyphCode> space = Codes("＿");
  ASSERT_EQ(space.size(), 1u);
  ASSERT_LT(space[0], 48) << "a code that draws nothing";
  std::fill(std::begin(gameData.items[40].name), std::end(gameData.items[40].name), space[0]);
  // Value -64 draws no number, so no glyph at all should come from this entry.
  gameData.inventory[0] = {40, -64};
  menuSystem.itemCursor = 1;  // an empty entry, so the help line shows no description
  // Material 19 fills its 32 bytes; what lies behind it is no part of its name.
  std::memset(gameData.materialNames[19], 'A', GameData::kNameBytes);
  // Eight 'B' bytes go into the catalog, the data that the existing comment places behind material
  // 19's name.
  std::memset(gameData.catalog, 'B', 8);
  PlayLogged("");
  // No 'A' appears on the item screen, where material names are not drawn.
  EXPECT_EQ(CountDrawn(GlyphOf("A")), 0);
  // The log is cleared and enabled only around the direct materials call, so its count covers just
  // that drawing.
  kit::ClearDrawLog();
  kit::SetDrawLogEnabled(true);
  MenuSystem::DrawMaterials(false);
  kit::SetDrawLogEnabled(false);
  // All 32 bytes of the name are drawn and nothing past them, so a name that fills its field still
  // stops at the field's end.
  EXPECT_EQ(CountDrawn(GlyphOf("A")), 32);
  EXPECT_EQ(CountDrawn(GlyphOf("B")), 0);
}

TEST_F(ItemListsTest, PositionsFromOutsideAreBroughtIntoTheirLists) {
  struct Case {
    int state, layout;
    int16_t cursor, mode;
    int32_t top, picked;
    int16_t expectedCursor, expectedMode;
    int32_t expectedTop;
  };
  // Out-of-range values are clamped. On layout 2 the cursor goes to 0..63, the mode to 0..2 and
  // the top to 0..42. On layout 3 the cursor goes to 0..255, the sort cursor to 0..7 and the top
  // to 0..234, and materials go to 0..19. Case three: top 7 becomes 6, then steps 4 toward cursor
  // 63 to give 10.
  const Case cases[] = {
      {3, 2, 500, 7, 999, 300, 63, 2, 42},
      {3, 2, -4, -3, -10, 80, 0, 0, 0},
      {6, 2, 63, 0, 7, -1, 63, 0, 10},  // an odd top becomes even, then follows
      {76, 3, 900, 0, 5000, 400, 255, 0, 234},
      {9, 3, -9, 0, -2, -1, 0, 0, 0},
      {75, 3, 0, 12, 3, -1, 0, 7, 2},  // mode here is the sort cursor
      {10, 4, 40, 0, 0, -1, 19, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", cursor " << c.cursor);
    Start(c.state, c.layout);
    MenuSystem& m = menuSystem;
    m.picked = c.picked;
    if (c.layout == 2) {
      m.itemCursor = c.cursor, m.itemMode = c.mode, m.itemTop = c.top;
    } else if (c.layout == 3) {
      m.stockCursor = c.cursor, m.sortCursor = c.mode, m.stockTop = c.top;
    } else {
      m.materialCursor = c.cursor;
    }
    Play("");
    if (c.layout == 2) {
      EXPECT_EQ(m.itemCursor, c.expectedCursor);
      EXPECT_EQ(m.itemMode, c.expectedMode);
      EXPECT_EQ(m.itemTop, c.expectedTop);
    } else if (c.layout == 3) {
      // In the sort menu the stock cursor is not checked; only the sort cursor and the stock top
      // are.
      if (c.state != 75) {
        EXPECT_EQ(m.stockCursor, c.expectedCursor);
      }
      EXPECT_EQ(m.sortCursor, c.expectedMode);
      EXPECT_EQ(m.stockTop, c.expectedTop);
    } else {
      EXPECT_EQ(m.materialCursor, c.expectedCursor);
    }
    // Whatever was stored, the pick ends at -1 or inside its list: below 64 on layout 2 and below
    // 256 otherwise.
    EXPECT_GE(m.picked, -1);
    EXPECT_LT(m.picked, c.layout == 2 ? 64 : 256);
  }
  // Layout 2 under the sell screen reads the sell list's top, kept to the list as well.
  Start(33, 2);
  // A sell top of 500 is clamped to 42, so the thumb is drawn at 28 + 3 * 42, just as the item
  // list's top would be.
  menuSystem.sellTop = 500;
  PlayLogged("");
  EXPECT_TRUE(WindowDrawn(270, 28 + 3 * 42, 281, 88 + 3 * 42, 1));
}

}  // namespace
