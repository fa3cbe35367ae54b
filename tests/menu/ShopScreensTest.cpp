// The shop, the catalog and the information screen driven by scripted keys frame by frame;
// what layouts 7, 11, 12 and the sell screen's additions to layout 2 draw is read from the
// draw log with every glyph, hand and window named by its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "MenuDrawLog.h"

namespace {

// The buy and sell cases expect one of this sound for each completed purchase or sale and none
// otherwise. SetUp registers it with CountSound so that Sounds(kPaymentSound) can be read.
constexpr int kPaymentSound = 17;

// Every glyph drawn in the row at y from x = lo up to hi, left to right.
std::vector<std::pair<int, int>> GlyphsInRow(int y, int lo, int hi) {
  std::vector<std::pair<int, int>> out;
  for (const Drawn& d : DrawnGraphs())
    if (d.y == y && d.x >= lo && d.x < hi && IsGlyph(d.handle)) out.emplace_back(d.x, d.handle);
  // The range is half-open, [lo, hi). Sorting by x and then by handle makes the result independent
  // of draw order, so it can be compared directly with Glyphs(...), which callers list left to
  // right.
  std::sort(out.begin(), out.end());
  return out;
}

// The glyphs one character each at the given places.
std::vector<std::pair<int, int>> Glyphs(std::initializer_list<std::pair<int, const char*>> at) {
  std::vector<std::pair<int, int>> out;
  // Pairs keep the order given. Callers list them with x rising so they match the sorted output of
  // GlyphsInRow.
  for (const auto& [x, text] : at) out.emplace_back(x, GlyphOf(text));
  return out;
}

// Counts every glyph on row y at any x. Callers use a result of 0 to prove that a whole row was
// left empty.
int GlyphsAt(int y) {
  int n = 0;
  for (const Drawn& d : DrawnGraphs())
    if (d.y == y && IsGlyph(d.handle)) ++n;
  return n;
}

// Whether the information panel was drawn this frame.
bool PanelDrawn() { return WindowDrawn(60, 24, 260, 200, 0); }

// Each test builds its screen by writing straight into gameData and menuSystem, then plays keys
// and reads the draw log, the sounds and the menu fields. Start or OpenShop must come before the
// Item, Catalog and See calls, because Fresh resets the game.
class ShopScreensTest : public MenuDrawTest {
 protected:
  void SetUp() override {
    MenuDrawTest::SetUp();
    // After this, each test can compare Sounds(kPaymentSound) with the number of payments it
    // expects.
    CountSound(kPaymentSound);
  }

  // A new game with an empty inventory, no cash and no payments heard yet, on the given screen.
  void Start(int state, int layout) {
    Fresh(state, layout);
    // With every slot cleared, a purchase lands in inventory[0]. The buy cases can then check that
    // inventory[1] stays empty.
    for (InventoryEntry& e : gameData.inventory) e = InventoryEntry{};
    gameData.cash() = 0;
  }
  // The shop as the script opens it.
  void OpenShop(std::array<int32_t, MenuSystem::kWares> wares) {
    // Menu state 0 and layout 0 are the starting point. The OpenShop call below then sets the
    // shop's own state from the eight wares.
    Start(0, 0);
    menuSystem.OpenShop(wares.data());
  }
  // A catalog of the ids in order; what lies past its length is left as given.
  static void Catalog(std::initializer_list<int32_t> ids, int32_t length) {
    // The whole array is zeroed first, so entries from an earlier case never linger.
    std::fill(std::begin(gameData.catalog), std::end(gameData.catalog), 0);
    std::copy(ids.begin(), ids.end(), gameData.catalog);
    // The length is set apart from the ids. Ids listed past the length stay in the array but lie
    // outside the catalog, as the bad-id catalog cases need.
    gameData.catalogLength = length;
  }
  // The flag index is kSeenItems plus the id. See(0) or See of an out-of-range id therefore sets
  // whatever flag lies at that offset, which the catalog panel cases do on purpose.
  static void See(int32_t id) { eventFlags.Set(EventFlags::kSeenItems + id, 1); }

  static void Item(int32_t id, int32_t uses, int32_t price, const char* name,
                   const char* description = "", int32_t category = 100, int32_t fieldUse = 0) {
    // Category defaults to 100, which the sale cases rely on for a price of three quarters.
    ItemRow(id, name, description,
            {{ItemRecord::kUses, uses},
             {ItemRecord::kPrice, price},
             {ItemRecord::kCategory, category},
             {ItemRecord::kFieldUse, fieldUse}});
  }
};

// ---- the shop menu ----

TEST_F(ShopScreensTest, TheShopMenuMovesBetweenItsTwoEntriesAndOpensThem) {
  struct Case {
    int16_t from;
    const char* keys;
    int16_t cursor;
    int state, layout, scene, back, confirm;
  };
  // The two entries do not wrap. Right stops at 1 and left stops at 0. ○ on entry 0 opens state 32
  // in layout 7, and ○ on entry 1 opens state 33 in layout 2, each with sound 3. × returns to the
  // field with sound 1.
  const Case cases[] = {
      {0, "right", 1, 31, 7, kSceneMenu, 0, 0},
      {1, "right", 1, 31, 7, kSceneMenu, 0, 0},
      {1, "left", 0, 31, 7, kSceneMenu, 0, 0},
      {0, "left", 0, 31, 7, kSceneMenu, 0, 0},
      {0, "x", 0, 32, 7, kSceneMenu, 0, 1},
      {1, "x", 1, 33, 2, kSceneMenu, 0, 1},
      {0, "c", 0, 31, 7, kSceneField, 1, 0},
      {1, "c x", 1, 31, 7, kSceneField, 1, 0},  // × first: ○ is not looked at
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " from " << c.from);
    OpenShop({101, 0, 0, 0, 0, 0, 0, 0});
    menuSystem.shopCursor = c.from;
    HandAtRest();
    PlayLogged(c.keys);
    EXPECT_EQ(menuSystem.shopCursor, c.cursor);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(SceneId, c.scene);
    EXPECT_EQ(Sounds(1), c.back);
    EXPECT_EQ(Sounds(3), c.confirm);
    // Moving or opening an entry never picks a ware, so picked stays -1 in every case.
    EXPECT_EQ(menuSystem.picked, -1);
    if (c.state == 31) {
      // The hand sits at x 165 for entry 0 and at x 225 for entry 1 (165 + 60 × 1). These are the
      // x places where the layout test finds the two entry labels.
      EXPECT_TRUE(HandAt(165 + 60 * c.cursor, 11));
      EXPECT_TRUE(LineIs(menuSystem.titleLine, "ショップ"));
      EXPECT_TRUE(LineIs(menuSystem.helpLine, "なんの＿ようだ!?"));
    }
  }
}

// ---- buying ----

TEST_F(ShopScreensTest, BuyingPicksAWareAndTheSecondCircleBuysIt) {
  struct Case {
    const char* what;
    int16_t cursor;
    int32_t cash;
    const char* keys;
    int32_t picked;
    int state;
    int32_t cashAfter;
    InventoryEntry entry0;
    int payments, confirm, back, refusal;
  };
  // Keys joined by spaces are pressed in one frame. A newline starts the next frame, so "x\n\nx"
  // puts a frame with no keys between the two ○ presses. Worked numbers: 120 − 50 = 70 leaves cash
  // 70 and gives entry {101, 3}. 600 − 500 = 100 buys the unlimited ware with its value −32. 120 <
  // 500 gives refusal sound 4, and the third ○ closes the notice.
  const Case cases[] = {
      {"the first ○ picks", 0, 120, "x", 0, 32, 120, {0, 0}, 0, 1, 0, 0},
      {"the second ○ buys", 0, 120, "x\n\nx", -1, 32, 70, {101, 3}, 1, 1, 0, 0},
      {"an unlimited ware keeps its -32", 2, 600, "x\n\nx", -1, 32, 100, {102, -32}, 1, 1, 0, 0},
      {"× in the box only closes it", 0, 120, "x\n\nc", -1, 32, 120, {0, 0}, 0, 1, 1, 0},
      {"× with nothing picked goes back", 0, 120, "c", -1, 31, 120, {0, 0}, 0, 0, 1, 0},
      {"○ on an empty ware does nothing", 1, 120, "x", -1, 32, 120, {0, 0}, 0, 0, 0, 0},
      {"○ twice on an empty ware buys nothing", 1, 120, "x\n\nx", -1, 32, 120, {0, 0}, 0, 0, 0, 0},
      // The rule tells the shortage with its notice, which ○ closes.
      {"too little cash", 2, 120, "x\n\nx\n\n\nx", -1, 32, 120, {0, 0}, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenShop({101, 0, 102, 0, 0, 0, 0, 0});
    Item(101, 3, 50, "やくそう");
    Item(102, -32, 500, "ランプ");
    gameData.cash() = c.cash;
    // The state is set directly, with layout 7 left from opening the shop. The expectations below
    // require that layout to survive every case.
    menuSystem.state = 32;
    menuSystem.buyCursor = c.cursor;
    Play(c.keys);
    EXPECT_EQ(menuSystem.picked, c.picked);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, 7);
    // Neither picking nor buying moves the buy cursor.
    EXPECT_EQ(menuSystem.buyCursor, c.cursor);
    EXPECT_EQ(gameData.cash(), c.cashAfter);
    EXPECT_EQ(gameData.inventory[0].id, c.entry0.id);
    EXPECT_EQ(gameData.inventory[0].value, c.entry0.value);
    EXPECT_EQ(gameData.inventory[1].id, 0);
    EXPECT_EQ(Sounds(kPaymentSound), c.payments);
    EXPECT_EQ(Sounds(3), c.confirm);
    EXPECT_EQ(Sounds(1), c.back);
    EXPECT_EQ(Sounds(4), c.refusal);
  }
}

TEST_F(ShopScreensTest, TheBuyListWrapsAndStepsOntoEmptyWares) {
  struct Case {
    int16_t from;
    const char* key;
    int16_t to;
    const char* help;
  };
  // The eight wares wrap: down from 7 goes to 0 and up from 0 goes to 7. Empty wares at 1 to 6 are
  // stepped onto and show an empty help line.
  const Case cases[] = {
      {7, "down", 0, "きずぐすり"},
      {0, "up", 7, "よるを＿てらす"},
      {0, "down", 1, ""},
      {2, "up", 1, ""},
      {6, "down", 7, "よるを＿てらす"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
    OpenShop({101, 0, 0, 0, 0, 0, 0, 102});
    Item(101, 3, 50, "やくそう", "きずぐすり");
    Item(102, -32, 500, "ランプ", "よるを＿てらす");
    menuSystem.state = 32;
    menuSystem.buyCursor = c.from;
    HandAtRest();
    PlayLogged(c.key);
    EXPECT_EQ(menuSystem.buyCursor, c.to);
    // Ware rows are 23 apart starting at y 36, so row 7 puts the hand at y 197.
    EXPECT_TRUE(HandAt(68, 36 + 23 * c.to));
    EXPECT_EQ(HandsDrawn(), 1);
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "かいます"));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, c.help));
    // Moving within the buy list plays no sound.
    EXPECT_TRUE(sounds_.empty());
  }
}

TEST_F(ShopScreensTest, CursorsStayWhileAWareOrASaleIsPicked) {
  struct Case {
    int state, layout;
    int32_t picked;
    const char* key;
    int16_t from, to;
  };
  // While nothing is picked, R in the sell list jumps a page of 22 entries (10 → 32) and right
  // steps by one. Once a ware or an entry is picked, no movement key changes its cursor.
  const Case cases[] = {
      {32, 7, -1, "down", 3, 4}, {32, 7, 3, "down", 3, 3}, {32, 7, 3, "up", 3, 3},
      {33, 2, -1, "right", 10, 11}, {33, 2, -1, "w", 10, 32}, {33, 2, 10, "right", 10, 10},
      {33, 2, 10, "down", 10, 10}, {33, 2, 10, "w", 10, 10}, {33, 2, 10, "q", 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", picked " << c.picked << ", "
                                    << c.key);
    OpenShop({101, 101, 101, 101, 101, 101, 101, 101});
    Item(101, 3, 50, "やくそう");
    gameData.inventory[10] = {101, 2};
    menuSystem.state = c.state;
    menuSystem.layout = c.layout;
    // The reference follows whichever cursor the state uses, so the check after the frame reads
    // the live field.
    int16_t& cursor = c.state == 32 ? menuSystem.buyCursor : menuSystem.sellCursor;
    cursor = c.from;
    menuSystem.picked = c.picked;
    HandAtRest();
    PlayLogged(c.key);
    EXPECT_EQ(cursor, c.to);
    EXPECT_EQ(menuSystem.picked, c.picked);
    EXPECT_EQ(menuSystem.state, c.state);
    // A pick hides the list's own hand and sends the list's window to the back.
    if (c.state == 32) {
      EXPECT_EQ(HandAt(68, 36 + 23 * c.to), c.picked < 0);
      EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, c.picked < 0 ? 1 : 0));
    } else {
      // The sell list shows the 22 entries from sellTop onward. The hand is drawn only when the
      // cursor falls inside that page and nothing is picked.
      const bool shown = c.to >= menuSystem.sellTop && c.to < menuSystem.sellTop + 22;
      EXPECT_EQ(HandsDrawn(), c.picked < 0 && shown ? 1 : 0);
      EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, c.picked < 0 ? 1 : 0));
    }
  }
}

TEST_F(ShopScreensTest, WareIdsTheTableDoesNotHoldActAsEmptyWares) {
  // Each bad id is played through the same keys as a ware of id 0 beside it; the two runs
  // must draw, say and do the same, and neither buys.
  const int32_t badIds[] = {780, -3, 100000, -32768};
  const char* const scripts[] = {"", "z", "x", "x\n\nx", "down\n\nup"};
  for (const char* keys : scripts) {
    std::vector<std::string> emptyLog;
    // Id 0 comes first, so its log is stored in emptyLog before any bad id is compared against it.
    for (int32_t id : {int32_t{0}, badIds[0], badIds[1], badIds[2], badIds[3]}) {
      SCOPED_TRACE(testing::Message() << "ware " << id << ", keys \"" << keys << "\"");
      OpenShop({id, 101, 0, 0, 0, 0, 0, 0});
      Item(101, 3, 50, "やくそう");
      // With this much cash, a shortage can never be the reason a buy fails.
      gameData.cash() = 100000;
      menuSystem.state = 32;
      HandAtRest();
      // A first frame without keys, so every run starts its logged frames from the same
      // drawing state.
      PlayLogged(std::string("\n") + keys);
      EXPECT_EQ(menuSystem.picked, -1);
      EXPECT_EQ(menuSystem.state, 32);
      EXPECT_EQ(gameData.cash(), 100000);
      EXPECT_EQ(gameData.inventory[0].id, 0);
      EXPECT_EQ(Sounds(kPaymentSound), 0);
      EXPECT_EQ(Sounds(3), 0);
      EXPECT_TRUE(LineIs(menuSystem.helpLine, ""));
      // The ware in slot 1 sits in row 1 at y 59 (36 + 23), whatever the first ware holds.
      EXPECT_TRUE(DrawnText(68, 59, "やくそう")) << "the ware below is drawn";
      if (std::string(keys) == "z") {
        // Row 0 holds only the panel's heading for no item.
        EXPECT_EQ(GlyphsInRow(36, 0, 320),
                  Glyphs({{70, "E"}, {78, "M"}, {86, "P"}, {94, "T"}, {102, "Y"}}));
      } else {
        EXPECT_EQ(GlyphsAt(36), 0) << "row 0 stays empty";
      }
      // The log is copied as strings so it can be kept across cases and compared whole.
      const std::vector<std::string> log(kit::DrawLog().begin(), kit::DrawLog().end());
      if (id == 0) {
        emptyLog = log;
      } else {
        EXPECT_EQ(log, emptyLog);
      }
    }
  }
  // A bad ware picked from elsewhere still buys nothing.
  for (int32_t id : badIds) {
    SCOPED_TRACE(testing::Message() << "picked ware " << id);
    OpenShop({id, 0, 0, 0, 0, 0, 0, 0});
    gameData.cash() = 100000;
    menuSystem.state = 32;
    // The pick is set without pressing ○. The buying step itself must then refuse the bad ware,
    // not only the picking step.
    menuSystem.picked = 0;
    Play("x");
    EXPECT_EQ(menuSystem.picked, -1);
    EXPECT_EQ(gameData.cash(), 100000);
    EXPECT_EQ(gameData.inventory[0].id, 0);
    EXPECT_EQ(Sounds(kPaymentSound), 0);
  }
}

// ---- selling ----

TEST_F(ShopScreensTest, SellingPicksAnEntryAndTheSecondCircleSellsIt) {
  // 3 x 80 / 4 = 60 for an item of price 80.
  struct Case {
    const char* what;
    int16_t cursor;
    int32_t picked;
    const char* keys;
    int32_t pickedAfter;
    int state, layout;
    int32_t cash;
    int16_t entryId;
    bool panel;
    int confirm, back, payments;
  };
  // △ and ○ in one frame both show the panel and pick the entry. △ and × in one frame show the
  // panel and also leave for the shop menu (state 31, layout 7). Once an entry is picked, △ shows
  // nothing and × only drops the pick. An id of 900, which the table does not hold, is never
  // picked.
  const Case cases[] = {
      {"○ picks", 10, -1, "x", 10, 33, 2, 5, 130, false, 1, 0, 0},
      {"△ and ○ in one frame: the panel and the pick", 10, -1, "z x", 10, 33, 2, 5, 130, true, 1, 0, 0},
      {"△ and × in one frame: the panel and back", 10, -1, "z c", -1, 31, 7, 5, 130, true, 0, 1, 0},
      {"the second ○ sells", 10, 10, "x", -1, 33, 2, 65, 0, false, 0, 0, 1},
      {"△ while picked shows nothing, ○ sells", 10, 10, "z x", -1, 33, 2, 65, 0, false, 0, 0, 1},
      {"× while picked only drops the pick", 10, 10, "c", -1, 33, 2, 5, 130, false, 0, 1, 0},
      {"an empty entry is not picked", 11, -1, "x", -1, 33, 2, 5, 0, false, 0, 0, 0},
      {"an id the table does not hold is not picked", 12, -1, "x", -1, 33, 2, 5, 900, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenShop({101, 0, 0, 0, 0, 0, 0, 0});
    Item(130, 5, 80, "つるぎ");
    gameData.inventory[10] = {130, 5};
    gameData.inventory[12] = {900, 5};
    gameData.cash() = 5;
    menuSystem.state = 33;
    menuSystem.layout = 2;
    menuSystem.sellCursor = c.cursor;
    menuSystem.picked = c.picked;
    PlayLogged(c.keys);
    EXPECT_EQ(menuSystem.picked, c.pickedAfter);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(gameData.cash(), c.cash);
    EXPECT_EQ(gameData.inventory[c.cursor].id, c.entryId);
    EXPECT_EQ(menuSystem.panelShown, c.panel ? 1 : 0);
    EXPECT_EQ(PanelDrawn(), c.panel);
    if (c.panel) {
      EXPECT_TRUE(DrawnText(70, 36, "つるぎ"));
    }
    EXPECT_EQ(Sounds(3), c.confirm);
    EXPECT_EQ(Sounds(1), c.back);
    EXPECT_EQ(Sounds(kPaymentSound), c.payments);
    // Entry 12 keeps its unknown id in every case, including the ones that sell entry 10.
    EXPECT_EQ(gameData.inventory[12].id, 900);
  }
}

TEST_F(ShopScreensTest, TheSellListFollowsItsCursorPickedOrNot) {
  struct Case {
    int32_t picked;
    int16_t cursor;
    int32_t top;
    std::vector<int32_t> tops;  // after each frame
  };
  // The list shows 11 rows of two. sellTop moves by at most 4 a frame (two rows) until the
  // cursor's row is visible. For cursor 30 (row 15) from top 0, the sequence is 4, 8, 10, which
  // makes row 15 the last of the 11 rows. For cursor 5 (row 2) from top 20, it is 16, 12, 8, 4,
  // which makes row 2 the first row. Whether an entry is picked makes no difference.
  const Case cases[] = {
      {-1, 30, 0, {4, 8, 10, 10}},
      {30, 30, 0, {4, 8, 10, 10}},
      {-1, 5, 20, {16, 12, 8, 4, 4}},
      {5, 5, 20, {16, 12, 8, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "picked " << c.picked << ", cursor " << c.cursor);
    OpenShop({101, 0, 0, 0, 0, 0, 0, 0});
    menuSystem.state = 33;
    menuSystem.layout = 2;
    menuSystem.sellCursor = c.cursor;
    menuSystem.sellTop = c.top;
    menuSystem.picked = c.picked;
    // The same empty key set is used for every frame of the loop below.
    Keys("");
    for (size_t f = 0; f < c.tops.size(); ++f) {
      RunFrame();
      EXPECT_EQ(menuSystem.sellTop, c.tops[f]) << "frame " << f + 1;
      EXPECT_EQ(menuSystem.sellCursor, c.cursor);
    }
  }
}

TEST_F(ShopScreensTest, TheSellScreenShowsItsHandCashAndLines) {
  struct Case {
    int32_t picked;
    const char* keys;
    bool hand;
  };
  const Case cases[] = {{-1, "", true}, {-1, "z", false}, {12, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "picked " << c.picked << ", keys \"" << c.keys << "\"");
    OpenShop({101, 0, 0, 0, 0, 0, 0, 0});
    Item(130, 5, 80, "つるぎ", "よくきれる");
    gameData.inventory[12] = {130, 5};
    gameData.cash() = 4321;
    menuSystem.state = 33;
    menuSystem.layout = 2;
    menuSystem.sellCursor = 12;
    // Place 10 is even, so the entry sits in the left column, and 10 / 2 = 5 gives the sixth row.
    // Sell rows are 16 apart, which puts the hand at y 36 + 80 = 116.
    menuSystem.sellTop = 2;  // entry 12 at display place 10: left column, sixth row
    menuSystem.picked = c.picked;
    HandAtRest();
    PlayLogged(c.keys);
    EXPECT_EQ(HandAt(57, 36 + 16 * 5), c.hand);
    EXPECT_EQ(HandsDrawn(), c.hand ? 1 : 0);
    EXPECT_TRUE(WindowDrawn(145, 2, 270, 25, 0));
    EXPECT_TRUE(DrawnText(151, 11, "CASH"));
    // The cash is right-aligned in seven places of 8 pixels from x 192, so it ends at x 248, where
    // the "R" is drawn. Four digits therefore start at 248 − 32 = 216.
    EXPECT_TRUE(DrawnText(192 + 24, 11, "4321"));
    EXPECT_TRUE(DrawnText(248, 11, "R"));
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "うります"));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, "よくきれる"));
    // The sale box at 80,80 to 240,136 appears only while an entry is picked.
    EXPECT_EQ(WindowDrawn(80, 80, 240, 136, 1), c.picked >= 0);
  }
}

// ---- the values of the shop ----

TEST_F(ShopScreensTest, WareRowsAndTheBuyBoxShowUsesUnlimitedOrNothing) {
  struct Case {
    int32_t uses;
    std::vector<std::pair<int, int>> row;  // glyphs of the ware's row from x 152 to 191
    std::vector<std::pair<int, int>> box;  // glyphs of the box's count from x 192 to 231
  };
  // Counts are right-aligned so that they end just before "か". In a ware row that glyph is at 168,
  // so 5 starts at 160 and 12 starts at 152. In the box it is at 208, so the count starts at 200
  // or 192. A value of −32 draws a single "-" in place of the count and the two kana. A value of
  // −64 draws no count in the row, while the box shows 0.
  const Case cases[] = {
      {5, Glyphs({{160, "5"}, {168, "か"}, {176, "い"}}), Glyphs({{200, "5"}, {208, "か"}, {216, "い"}})},
      {12, Glyphs({{152, "1"}, {160, "2"}, {168, "か"}, {176, "い"}}),
       Glyphs({{192, "1"}, {200, "2"}, {208, "か"}, {216, "い"}})},
      {0, Glyphs({{160, "0"}, {168, "か"}, {176, "い"}}), Glyphs({{200, "0"}, {208, "か"}, {216, "い"}})},
      {-32, Glyphs({{160, "-"}}), Glyphs({{216, "-"}})},
      // Paid in PP: no count in the row; the box's count has its floor of 0.
      {-64, {}, Glyphs({{200, "0"}, {208, "か"}, {216, "い"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "uses " << c.uses);
    OpenShop({0, 120, 0, 0, 0, 0, 0, 0});
    Item(120, c.uses, 1234, "ランプ");
    gameData.cash() = 50;
    menuSystem.state = 32;
    menuSystem.buyCursor = 1;
    PlayLogged("");
    const int y = 36 + 23;
    EXPECT_TRUE(DrawnText(68, y, "ランプ"));
    EXPECT_EQ(GlyphsInRow(y, 152, 192), c.row);
    // Seven places from x 192 end at x 248, where the "R" is drawn, so "1234" starts at 216.
    EXPECT_TRUE(DrawnText(192 + 24, y, "1234")) << "the price, seven places wide";
    EXPECT_TRUE(DrawnText(248, y, "R"));
    EXPECT_FALSE(WindowDrawn(80, 80, 240, 136, 1));

    // The pick is set directly, and the next frame draws the buy box over the list.
    menuSystem.picked = 1;
    PlayLogged("");
    EXPECT_TRUE(WindowDrawn(80, 80, 240, 136, 1));
    EXPECT_TRUE(DrawnText(98, 90, "ランプ"));
    EXPECT_EQ(GlyphsInRow(90, 192, 232), c.box);
    // The box price is seven places from x 160, ending at x 216 where its "R" is. Four digits
    // therefore start at 184.
    EXPECT_TRUE(DrawnText(160 + 24, 100, "1234"));
    EXPECT_TRUE(DrawnText(216, 100, "R"));
    EXPECT_TRUE(DrawnText(98, 118, "かいますか？"));
    EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, 0));
    // Two digits right-aligned to x 248 start at 232 (192 + 40).
    EXPECT_TRUE(DrawnText(192 + 40, 11, "50")) << "the cash window";
  }
}

TEST_F(ShopScreensTest, TheSaleBoxShowsTheEntrysOwnValueAndItsPrice) {
  // Price 1236, category 100: sells for 3 x 1236 / 4 = 927.
  struct Case {
    int16_t value;
    std::vector<std::pair<int, int>> box;  // glyphs of the count from x 192 to 231
  };
  // The box shows the entry's own value, not the item's uses of 50. The value −32 and the value
  // −64 are drawn the same way as in the buy box.
  const Case cases[] = {
      {7, Glyphs({{200, "7"}, {208, "か"}, {216, "い"}})},
      {34, Glyphs({{192, "3"}, {200, "4"}, {208, "か"}, {216, "い"}})},
      {-32, Glyphs({{216, "-"}})},
      {-64, Glyphs({{200, "0"}, {208, "か"}, {216, "い"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    OpenShop({101, 0, 0, 0, 0, 0, 0, 0});
    Item(130, 50, 1236, "つるぎ");
    gameData.inventory[20] = {130, c.value};
    menuSystem.state = 33;
    menuSystem.layout = 2;
    menuSystem.sellCursor = 20;
    menuSystem.picked = 20;
    PlayLogged("");
    EXPECT_TRUE(WindowDrawn(80, 80, 240, 136, 1));
    EXPECT_TRUE(DrawnText(98, 90, "つるぎ"));
    EXPECT_EQ(GlyphsInRow(90, 192, 232), c.box);
    // Three digits ending at x 216 start at 192 (160 + 32).
    EXPECT_TRUE(DrawnText(160 + 32, 100, "927"));
    EXPECT_TRUE(DrawnText(216, 100, "R"));
    EXPECT_TRUE(DrawnText(98, 118, "このねだんで＿うりますか？"));
  }
}

TEST_F(ShopScreensTest, TheShopLayoutShowsTheMenuOrTheListWithTheCash) {
  struct Case {
    int state;
    int32_t picked;
    int listStyle;
    bool menuWindow, cashWindow, box;
  };
  // The outer window 40,5 to 280,239 is always drawn. The list window gets style 1 only while a
  // ware is being chosen with nothing picked. The top window holds the two menu entries in style 1
  // in state 31, or the cash in style 0 in state 32.
  const Case cases[] = {
      {31, -1, 0, true, false, false},
      {32, -1, 1, false, true, false},
      {32, 0, 0, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", picked " << c.picked);
    OpenShop({101, 0, 0, 0, 0, 0, 0, 0});
    Item(101, 3, 50, "やくそう");
    menuSystem.state = c.state;
    menuSystem.picked = c.picked;
    PlayLogged("");
    EXPECT_TRUE(WindowDrawn(40, 5, 280, 239, 0));
    EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, c.listStyle));
    EXPECT_EQ(WindowDrawn(145, 2, 270, 25, 1), c.menuWindow);
    EXPECT_EQ(DrawnText(165, 11, "かいたい") && DrawnText(225, 11, "うりたい"), c.menuWindow);
    EXPECT_EQ(WindowDrawn(145, 2, 270, 25, 0), c.cashWindow);
    EXPECT_EQ(DrawnText(151, 11, "CASH"), c.cashWindow);
    EXPECT_EQ(WindowDrawn(80, 80, 240, 136, 1), c.box);
    EXPECT_TRUE(DrawnText(68, 36, "やくそう")) << "the wares show in both states";
  }
}

// ---- the catalog ----

TEST_F(ShopScreensTest, TheCatalogCursorWalksTheLengthRoundedUpToEven) {
  struct Case {
    const char* what;
    int32_t length;
    int16_t from;
    int32_t top;
    const char* keys;
    int16_t to;
    std::vector<int32_t> tops;  // after each frame
  };
  // The cursor's range is the length rounded up to even, minus one. A length of 5 therefore
  // reaches the empty place 5, and a length of 6 also stops at 5. A length of 0 keeps the cursor
  // at 0. A cursor left beyond the list is pulled back within the first frame. In a list of 40, R
  // from 22 goes to 39 (22 + 22, clamped). The top then moves 2 → 14 → 18, which brings row 19
  // into the last visible row. L from 39 lands on 17, with top 16.
  const Case cases[] = {
      {"R in 5 reaches the empty place 5", 5, 0, 0, "w", 5, {0}},
      {"R in 6 stops at place 5", 6, 0, 0, "w", 5, {0}},
      {"right past place 5 of 5", 5, 5, 0, "right", 5, {0}},
      {"down onto the empty place", 5, 3, 0, "down", 5, {0}},
      {"down in the last row of 6", 6, 4, 0, "down", 4, {0}},
      {"R in 0", 0, 0, 0, "w", 0, {0}},
      {"L in 0", 0, 0, 0, "q", 0, {0}},
      {"right in 0", 0, 0, 0, "right", 0, {0}},
      {"down in 0", 0, 0, 0, "down", 0, {0}},
      {"a cursor left beyond a list of 0", 0, 7, 4, "w", 0, {0}},
      {"a cursor left beyond a list of 5", 5, 40, 30, "", 5, {0}},
      {"R in 40: six corrections a frame", 40, 22, 2, "w", 39, {14, 18, 18}},
      {"L in 40", 40, 39, 18, "q", 17, {16, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(70, 11);
    for (int k = 0; k < 40; ++k) {
      Item(200 + k, 1, 10, "ナイフ");
      See(200 + k);
    }
    // Whatever lies past the length is no entry.
    std::fill(std::begin(gameData.catalog), std::end(gameData.catalog), 205);
    for (int k = 0; k < c.length; ++k) gameData.catalog[k] = 200 + k;
    gameData.catalogLength = c.length;
    menuSystem.catalogCursor = c.from;
    menuSystem.catalogTop = c.top;
    Keys(c.keys);
    for (size_t f = 0; f < c.tops.size(); ++f) {
      RunFrame();
      EXPECT_EQ(menuSystem.catalogCursor, c.to) << "frame " << f + 1;
      EXPECT_EQ(menuSystem.catalogTop, c.tops[f]) << "frame " << f + 1;
    }
    // Longer lists do not fit on the first page with top 0, so the drawing check is limited to
    // lists of six or fewer.
    if (c.length > 6) continue;
    PlayLogged("");
    for (int place = 0; place < 22; ++place) {
      SCOPED_TRACE(testing::Message() << "place " << place);
      // ListX and ListY give each display place's position. Only places below the length show a
      // name, so place 5 in a list of 5 stays blank.
      EXPECT_EQ(DrawnText(MenuSystem::ListX(place), MenuSystem::ListY(place), "ナイフ"),
                place < c.length);
    }
  }
}

TEST_F(ShopScreensTest, TwoColumnMovesStayInsideTheirListEvenWithNoEntries) {
  struct Case {
    int n;
    int16_t from;
    const char* key;
    int16_t to;
    bool moved;
  };
  // Returns whether the cursor moved. With n 0 nothing moves. With n 64, R from 10 gives 32, R
  // from 50 is clamped to 63, R at 63 returns false, and L from 30 gives 8 (30 − 22).
  const Case cases[] = {
      {0, 0, "w", 0, false},     {0, 0, "q", 0, false},    {0, 0, "right", 0, false},
      {0, 0, "down", 0, false},  {2, 0, "w", 1, true},     {6, 0, "w", 5, true},
      {6, 5, "q", 0, true},      {64, 10, "w", 32, true},  {64, 50, "w", 63, true},
      {64, 63, "w", 63, false},  {64, 30, "q", 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from << " in " << c.n);
    Start(0, 0);
    // Outside the menu scene, the frame only polls the keys, so the call below reads the keys of
    // that frame without the menu acting on them.
    SceneId = kSceneField;  // the frames only poll the keys
    Keys(c.key);
    RunFrame();
    int16_t cursor = c.from;
    EXPECT_EQ(MenuSystem::MoveInTwoColumns(cursor, c.n, true), c.moved);
    EXPECT_EQ(cursor, c.to);
  }
}

TEST_F(ShopScreensTest, UnseenNamesAreHiddenOrDimmedByTheMode) {
  struct Case {
    int16_t mode;
    bool unseenShown;
  };
  const Case cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    Start(70, 11);
    // 31 entries, so the last page starts at 10; entry 31 lies past the length.
    for (int k = 0; k < 32; ++k) {
      Item(200 + k, 1, 10, "ナイフ");
      if (k % 2 == 0) See(200 + k);
      gameData.catalog[k] = 200 + k;
    }
    gameData.catalogLength = 31;
    gameData.seenCount = 15;
    menuSystem.catalogMode = c.mode;
    menuSystem.catalogCursor = 10;
    menuSystem.catalogTop = 10;
    HandAtRest();
    PlayLogged("");
    // Entries 10-30 at places 0-20; the even ones are seen.
    for (int d = 0; d < 22; ++d) {
      SCOPED_TRACE(testing::Message() << "place " << d);
      const int x = MenuSystem::ListX(d), y = MenuSystem::ListY(d);
      if (d == 21) {
        EXPECT_EQ(GlyphsInRow(y, x, x + 88).size(), 0u);
      } else if (d % 2 == 0) {
        EXPECT_TRUE(DrawnText(x, y, "ナイフ"));
      } else {
        // In mode 1, unseen names are drawn in the colour 112,112,158 rather than the plain one.
        // In mode 0, nothing is drawn at all.
        EXPECT_EQ(DrawnText(x, y, "ナイフ", 112, 112, 158), c.unseenShown);
        EXPECT_FALSE(DrawnText(x, y, "ナイフ"));
        if (!c.unseenShown) {
          EXPECT_EQ(GlyphsInRow(y, x, x + 88).size(), 0u);
        }
      }
    }
    // The scrollbar thumb is offset by top / 2, which is 10 / 2 = 5 pixels.
    EXPECT_TRUE(WindowDrawn(270, 28 + 5, 281, 44 + 5, 1)) << "the thumb at top / 2";
    EXPECT_TRUE(WindowDrawn(44, 26, 276, 216, 1));
    // The seen count and the length are drawn as "15/31" on row 13, with the slash sitting between
    // two digit pairs.
    EXPECT_EQ(GlyphsInRow(13, 200, 320), Glyphs({{216, "1"}, {224, "5"}, {233, "/"}, {242, "3"}, {250, "1"}}));
    EXPECT_TRUE(HandAt(57, 36));
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "カタログ"));
  }
}

TEST_F(ShopScreensTest, TheCatalogsKeysSwitchTheModeOrCloseIntoTheMainMenu) {
  struct Case {
    const char* keys;
    int16_t mode, modeAfter;
    int state, layout, removal, back;
  };
  // Each □ flips the mode and plays sound 5, so two presses in separate frames restore it. ×
  // closes into state 0, layout 0 with sound 1, and × in the same frame as □ leaves the mode
  // alone. ○ does nothing here.
  const Case cases[] = {
      {"a", 0, 1, 70, 11, 1, 0},
      {"a", 1, 0, 70, 11, 1, 0},
      {"a\n\na", 0, 0, 70, 11, 2, 0},
      {"c", 1, 1, 0, 0, 0, 1},
      {"c a", 0, 0, 0, 0, 0, 1},  // × first: □ is not looked at
      {"x", 0, 0, 70, 11, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " in mode " << c.mode);
    Start(70, 11);
    Item(200, 1, 10, "ナイフ");
    Catalog({200}, 1);
    // Opened from an item used in the item list: × still closes into the main menu.
    menuSystem.returnState = 3;
    menuSystem.returnLayout = 2;
    menuSystem.catalogMode = c.mode;
    Play(c.keys);
    EXPECT_EQ(menuSystem.catalogMode, c.modeAfter);
    EXPECT_EQ(menuSystem.state, c.state);
    EXPECT_EQ(menuSystem.layout, c.layout);
    EXPECT_EQ(Sounds(5), c.removal);
    EXPECT_EQ(Sounds(1), c.back);
    EXPECT_EQ(SceneId, kSceneMenu);
  }
}

TEST_F(ShopScreensTest, TriangleShowsTheCatalogPanelOnlyForSeenItemsAndHoldsTheFrame) {
  struct Case {
    const char* what;
    int32_t id;
    bool seen;
    const char* keys;
    bool panel;
  };
  // The panel appears only for an id inside the table that has been seen. It holds the frame it
  // opens in, so a × or □ pressed with △ neither closes the catalog, nor changes the mode, nor
  // plays a sound.
  const Case cases[] = {
      {"seen", 200, true, "z", true},
      {"unseen", 200, false, "z", false},
      {"seen, with ×", 200, true, "z c", true},
      {"unseen, with ×", 200, false, "z c", false},
      {"unseen, with □", 200, false, "z a", false},
      {"an id past the table", 780, true, "z c", false},
      {"a negative id", -3, true, "z c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(70, 11);
    Item(200, 1, 10, "ナイフ");
    Catalog({c.id, 200}, 2);
    if (c.seen) {
      // Also the flags a bad id would be taken for: row 0's and the one past the seen ones.
      See(200);
      See(0);
      See(c.id);
    }
    HandAtRest();
    PlayLogged(c.keys);
    EXPECT_EQ(menuSystem.panelShown, c.panel ? 1 : 0);
    EXPECT_EQ(PanelDrawn(), c.panel);
    EXPECT_EQ(DrawnText(70, 36, "ナイフ"), c.panel);
    EXPECT_FALSE(DrawnText(70, 36, "EMPTY"));
    EXPECT_EQ(menuSystem.state, 70);
    EXPECT_EQ(menuSystem.layout, 11);
    EXPECT_EQ(menuSystem.catalogMode, 0);
    EXPECT_TRUE(sounds_.empty());
    // The list's hand is hidden while the panel is up.
    EXPECT_EQ(HandAt(57, 36), !c.panel);
  }
}

TEST_F(ShopScreensTest, TheCatalogHelpIsTheSeenDescriptionOrTheCatalogsOwnLine) {
  struct Case {
    const char* what;
    int32_t id;
    int32_t fieldUse;
    bool seen;
    const char* help;
  };
  // Field use 22 replaces the help line with the catalog's own line, whether or not the item has
  // been seen. Otherwise a seen item shows its description, and an unseen item shows an empty
  // line.
  const Case cases[] = {
      {"seen", 200, 0, true, "よくきれる"},
      {"unseen", 200, 0, false, ""},
      {"the catalog item unseen", 200, 22, false, "いま＿あなたが＿みているもの"},
      {"the catalog item seen", 200, 22, true, "いま＿あなたが＿みているもの"},
      {"another field use", 200, 21, true, "よくきれる"},
      // Row 0 is no item, whatever its effect says.
      {"an id past the table", 780, 22, true, ""},
      {"a negative id", -3, 22, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(70, 11);
    Item(200, 1, 10, "ナイフ", "よくきれる", 100, c.fieldUse);
    // Row 0 is given the same field use. The bad-id cases then prove that row 0's field use is not
    // used for them, since they expect an empty help line.
    gameData.items[0].ints[ItemRecord::kFieldUse] = c.fieldUse;
    Catalog({c.id}, 1);
    if (c.seen) {
      See(200);
      See(0);
    }
    PlayLogged("");
    EXPECT_TRUE(LineIs(menuSystem.titleLine, "カタログ"));
    EXPECT_TRUE(LineIs(menuSystem.helpLine, c.help));
    // The name at place 0 appears only for the valid, seen id.
    EXPECT_EQ(DrawnText(57, 36, "ナイフ"), c.id == 200 && c.seen);
  }
}

// ---- the information screen ----

TEST_F(ShopScreensTest, TheInformationScreenShowsCountsKillsAndTheHighestCash) {
  Start(0, 0);
  menuSystem.OpenInformation();
  const char* const names[] = {"ミキ", "ジョー", "ケン", "アイ"};
  for (int c = 0; c < 4; ++c) std::strcpy(gameData.memberNames[c], names[c]);
  struct Member {
    int32_t present, character, kills;
  };
  // Each member is given as {present, character, kills}. The character indexes memberNames, so
  // member 0 shows the name at index 2 and member 2 shows the name at index 0. Member 3's
  // character 9 is past the four names.
  const Member members[] = {{1, 2, 7}, {0, 1, 99}, {1, 0, 123}, {1, 9, 45}};
  for (int k = 0; k < 4; ++k) {
    int32_t* v = gameData.members[k].ints;
    v[PartyMember::kPresent] = members[k].present;
    v[PartyMember::kCharacter] = members[k].character;
    v[PartyMember::kKills] = members[k].kills;
  }
  struct Row {
    int y;
    const char* label;
    int32_t& counter;
    int32_t value;
    const char* digits;
  };
  const Row rows[] = {
      {30, "せんとうかいすう", gameData.battleCount(), 7, "7"},
      {46, "にげてしまった", gameData.escapeCount(), 0, "0"},
      {62, "ぜんめつしたこと", gameData.wipeOutCount(), 12345, "12345"},
      {78, "クリアかいすう", gameData.clearCount(), 10, "10"},
      {94, "セーブかいすう", gameData.saveCount(), 999, "999"},
  };
  // Each row holds a reference into gameData, so this loop writes the counters themselves.
  for (const Row& r : rows) r.counter = r.value;
  gameData.highestCash() = 4500;
  PlayLogged("");
  EXPECT_TRUE(WindowDrawn(40, 5, 280, 239, 1));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_TRUE(DrawnText(50, r.y, r.label));
    // Digits start at x 122, 8 pixels each, and the two kana follow right after. For "12345", end
    // = 122 + 40 = 162.
    const int end = 122 + 8 * static_cast<int>(std::strlen(r.digits));
    EXPECT_TRUE(DrawnText(122, r.y, r.digits));
    EXPECT_EQ(GlyphsInRow(r.y, end, 320), Glyphs({{end, "か"}, {end + 8, "い"}}));
  }
  EXPECT_TRUE(DrawnText(50, 110, "たおしたてきのかず"));
  // Member 0 is character 2, member 2 character 0; member 1 is absent, member 3 names no
  // character but still counts.
  EXPECT_TRUE(DrawnText(66, 126, "ケン"));
  EXPECT_TRUE(DrawnText(106, 126, "7"));
  // Member rows are 12 apart from y 126: 126, 138, 150 and 162. Member 1 is absent, so its row at
  // 138 has no glyphs.
  EXPECT_EQ(GlyphsAt(138), 0) << "the absent member's row is empty";
  EXPECT_TRUE(DrawnText(66, 150, "ミキ"));
  EXPECT_TRUE(DrawnText(106, 150, "123"));
  // Member 3 gets no name left of x 106, yet its kills of 45 are still drawn from x 106.
  EXPECT_EQ(GlyphsInRow(162, 0, 106).size(), 0u);
  EXPECT_EQ(GlyphsInRow(162, 106, 320), Glyphs({{106, "4"}, {114, "5"}}));
  EXPECT_TRUE(DrawnText(50, 180, "しょじきんさいこうがく"));
  // The highest cash starts at x 146, one glyph per 8 pixels, with the "R" right after the last
  // digit at 178.
  EXPECT_EQ(GlyphsInRow(180, 146, 320), Glyphs({{146, "4"}, {154, "5"}, {162, "0"}, {170, "0"}, {178, "R"}}));
  EXPECT_TRUE(LineIs(menuSystem.titleLine, "じょうほう"));
  EXPECT_TRUE(LineIs(menuSystem.helpLine, "おまえの＿やったことは＿まるっと＿ぜんぶ＿おみとおしだ。"));
}

TEST_F(ShopScreensTest, OnlyCrossLeavesTheInformationScreen) {
  struct Case {
    const char* keys;
    int scene, back;
  };
  // Only × returns to the field, with sound 1. ○ and the other keys leave the screen as it is.
  const Case cases[] = {{"c", kSceneField, 1}, {"x", kSceneMenu, 0}, {"z a w", kSceneMenu, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(0, 0);
    menuSystem.OpenInformation();
    Play(c.keys);
    EXPECT_EQ(SceneId, c.scene);
    EXPECT_EQ(Sounds(1), c.back);
    // Leaving for the field does not reset the menu's state or layout.
    EXPECT_EQ(menuSystem.state, 71);
    EXPECT_EQ(menuSystem.layout, 12);
  }
}

}  // namespace
