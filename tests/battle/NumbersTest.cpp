// The floating numbers: which slots a request shows, the popup a number makes (digits, width,
// start of the flight), the cells drawn, the flight frame by frame with its fading, the
// 32-popup limit and the order the popups take turns in.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "BattleFixture.h"

namespace {

// The letter cells get handles of their own number plus this, so the log names the cell.
constexpr int kLetterBase = 70000;

// One letter cell drawn.
struct Drawn {
  int x, y, cell, blendMode, blendParam;
  bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  return out << "{x " << d.x << " y " << d.y << " cell " << d.cell << " blend " << d.blendMode
             << " " << d.blendParam << "}";
}

// The letter cells drawn since the log was last cleared, in order.
std::vector<Drawn> DrawnLetters() {
  std::vector<Drawn> out;
  for (const std::string& line : kit::DrawLog()) {
    std::istringstream in(line);
    std::string op, bar, blend;
    int x = 0, y = 0, handle = 0, trans = 0;
    Drawn d{};
    if (!(in >> op >> x >> y >> handle >> trans >> bar >> blend >> d.blendMode >> d.blendParam))
      continue;
    if (op != "DrawGraph" || handle < kLetterBase || handle >= kLetterBase + 40) continue;
    EXPECT_EQ(trans, 1) << "drawn with transparency";
    d.x = x;
    d.y = y;
    d.cell = handle - kLetterBase;
    out.push_back(d);
  }
  return out;
}

class NumbersTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    kit::SetDrawLogEnabled(true);
    Prepare();
  }
  // A new scene whose slot s has its centre at (100 + 10 s, 100), popups drawn downward first.
  void Prepare() {
    Fresh();
    for (int i = 0; i < 40; ++i) battleScene.letterImages[i] = kLetterBase + i;
    for (int s = 0; s < BattleScene::kSlots; ++s) {
      battleScene.slotCentreX[s] = 100 + 10 * s;
      battleScene.slotCentreY[s] = 100;
    }
    popupOrderUpward = 0;
    kit::ClearDrawLog();
  }
  void TearDown() override {
    popupOrderUpward = savedOrder_;
    BattleTest::TearDown();
  }
  static int ActivePopups() {
    int n = 0;
    for (const NumberPopup& p : battleScene.popups) n += p.active != 0;
    return n;
  }
  // The pending outcome of a slot, not yet shown.
  static void Pend(int slot, int32_t amount) {
    battleScene.pending[slot] = PendingOutcome{};
    battleScene.pending[slot].amount = amount;
  }

  uint8_t savedOrder_ = popupOrderUpward;
};

TEST_F(NumbersTest, APopupHasTheDigitsWidthAndStartOfItsKind) {
  constexpr int kSlot = 5;  // centre (150, 100), floor at 108
  struct Case {
    const char* what;
    int32_t amount, heal, miss, kill;
    int digitCount;
    int x;
    std::vector<int32_t> digits;  // least significant first; the rest must be 0
    double y, speed;
  };
  const Case cases[] = {
      {"0 shows one digit 0", 0, 0, 0, 0, 1, 146, {0}, 113, -7},
      {"9", 9, 0, 0, 0, 1, 146, {9}, 113, -7},
      {"10", 10, 0, 0, 0, 2, 141, {0, 1}, 113, -7},
      {"999", 999, 0, 0, 0, 3, 137, {9, 9, 9}, 113, -7},
      {"1000", 1000, 1, 0, 0, 4, 132, {0, 0, 0, 1}, 113, -7},
      {"12345 starts 22 left of the centre", 12345, 0, 0, 0, 5, 128, {5, 4, 3, 2, 1}, 113, -7},
      {"999,999,999", 999999999, 0, 0, 0, 9, 110, {9, 9, 9, 9, 9, 9, 9, 9, 9}, 113, -7},
      {"10^9 has ten digits", 1000000000, 0, 0, 0, 10, 105, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 113,
       -7},
      {"the largest int", std::numeric_limits<int32_t>::max(), 0, 0, 0, 10, 105,
       {7, 4, 6, 3, 8, 4, 7, 4, 1, 2}, 113, -7},
      {"a miss is four widths, 18 left, rising from the floor", 123, 0, 1, 0, 4, 132,
       {3, 2, 1, 0}, 108, -4},
      {"a kill drops in from 50 above", 5, 0, 0, 1, 4, 132, {5, 0, 0, 0}, 58, 7},
      {"a miss that kills flies as a miss", 5, 0, 1, 1, 4, 132, {5, 0, 0, 0}, 108, -4},
      {"a negative amount shows 0", -5, 0, 0, 0, 1, 146, {0}, 113, -7},
      {"the smallest int shows 0", std::numeric_limits<int32_t>::min(), 1, 0, 0, 1, 146, {0},
       113, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    battleScene.SpawnNumberPopup(kSlot, c.amount, c.heal, c.miss, c.kill);
    const NumberPopup& p = battleScene.popups[0];
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.amount, c.amount < 0 ? 0 : c.amount);
    EXPECT_EQ(p.heal, c.heal);
    EXPECT_EQ(p.miss, c.miss);
    EXPECT_EQ(p.kill, c.kill);
    EXPECT_EQ(p.digitCount, c.digitCount);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.floorY, 108.0);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.speed, c.speed);
    for (int j = 0; j < 10; ++j)
      EXPECT_EQ(p.digits[j], j < int(c.digits.size()) ? c.digits[j] : 0) << "digit " << j;
    EXPECT_EQ(ActivePopups(), 1);
  }
}

TEST_F(NumbersTest, EachPopupDrawsItsCellsLeftToRight) {
  struct Case {
    const char* what;
    int32_t amount, heal, miss, kill;
    std::vector<std::pair<int, int>> cells;  // x and cell, in drawing order
  };
  // Slot 5, centre x 150. The first pass of a plain number is drawn 2 above the floor 108,
  // of a word 4 above (miss) or 43 (kill).
  const Case cases[] = {
      {"0", 0, 0, 0, 0, {{146, 0}}},
      {"a heal of 250", 250, 1, 0, 0, {{137, 12}, {146, 15}, {155, 10}}},
      {"damage of 7031", 7031, 0, 0, 0, {{132, 7}, {141, 0}, {150, 3}, {159, 1}}},
      {"a miss: its halves 2 and 18 right of its left edge", 40, 0, 1, 0, {{134, 20}, {150, 21}}},
      {"a kill", 40, 0, 0, 1, {{134, 22}, {150, 23}}},
      {"a kill that missed shows the kill word", 40, 1, 1, 1, {{134, 22}, {150, 23}}},
      {"a negative heal shows a healing 0", -250, 1, 0, 0, {{146, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    battleScene.SpawnNumberPopup(5, c.amount, c.heal, c.miss, c.kill);
    kit::ClearDrawLog();
    battleScene.UpdateNumberPopups();
    // The flight is a miss's when both words are set, though the kill word is drawn.
    const int row = c.miss ? 108 - 4 : c.kill ? 108 - 43 : 108 - 2;
    std::vector<Drawn> expected;
    for (const auto& [x, cell] : c.cells) expected.push_back({x, row, cell, kBlendAlpha, 32});
    EXPECT_EQ(DrawnLetters(), expected);
    EXPECT_EQ(kit::State().draw.blendMode, kBlendNone) << "blending is off after the popups";
  }
}

TEST_F(NumbersTest, FlightsRiseBounceAndFadeOverThirtyPasses) {
  struct Case {
    const char* what;
    int32_t miss, kill;
    std::vector<int> above;  // pixels above the floor on passes 1, 2, ...; 0 after the list
  };
  const Case cases[] = {
      {"a number lands on pass 10, rises to 8 and rests from pass 17", 0, 0,
       {2, 8, 12, 14, 15, 15, 13, 9, 4, 0, 4, 7, 8, 7, 5, 2, 0}},
      {"a miss rises to 8 and rests from pass 7", 1, 0, {4, 7, 8, 7, 5, 2, 0}},
      {"a kill falls from 43, bounces twice and rests from pass 24", 0, 1,
       {43, 35, 25, 13, 0, 8, 13, 18, 20, 22, 21, 20, 16, 12, 5, 0, 5, 8, 10, 10, 9, 6, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    battleScene.SpawnNumberPopup(5, 3, 0, c.miss, c.kill);
    for (int pass = 1; pass <= 31; ++pass) {
      SCOPED_TRACE(pass);
      kit::ClearDrawLog();
      battleScene.UpdateNumberPopups();
      const std::vector<Drawn> drawn = DrawnLetters();
      if (pass == 31) {
        EXPECT_TRUE(drawn.empty()) << "freed after its 30th pass";
        break;
      }
      ASSERT_FALSE(drawn.empty());
      const int above = pass <= int(c.above.size()) ? c.above[pass - 1] : 0;
      EXPECT_EQ(108 - drawn[0].y, above);
      // Faded in over four passes and out on the last.
      const int age = pass - 1;
      if (age < 4) {
        EXPECT_EQ(drawn[0].blendMode, kBlendAlpha);
        EXPECT_EQ(drawn[0].blendParam, 64 * age + 32);
      } else if (age == 29) {
        EXPECT_EQ(drawn[0].blendMode, kBlendAlpha);
        EXPECT_EQ(drawn[0].blendParam, 160);
      } else {
        EXPECT_EQ(drawn[0].blendMode, kBlendNone);
      }
      EXPECT_EQ(battleScene.popups[0].active, pass < 30 ? 1 : 0);
    }
  }
}

TEST_F(NumbersTest, RequestsShowTheSlotsOfTheirGroupOnce) {
  struct Case {
    const char* what;
    int32_t target;
    int32_t enemyCount;
    std::vector<int> absent;     // slots whose combatant is gone
    std::vector<int> shownAlready;  // slots whose outcome was shown before
    std::vector<int> shown;      // slots that get a popup, in order
  };
  const Case cases[] = {
      {"all enemies", 12, 3, {}, {}, {4, 5, 6}},
      {"all enemies skips one already gone", 12, 3, {5}, {}, {4, 6}},
      {"all enemies stops at the troop's size", 12, 2, {}, {}, {4, 5}},
      {"all enemies skips one already shown", 12, 3, {}, {4}, {5, 6}},
      {"the party", 13, 3, {2}, {}, {0, 1, 3}},
      {"everyone", 14, 2, {1, 4}, {}, {0, 2, 3, 5}},
      {"everyone without enemies", 14, 0, {}, {}, {0, 1, 2, 3}},
      {"a troop count beyond eight is held to eight", 12, 100, {}, {}, {4, 5, 6, 7, 8, 9, 10, 11}},
      {"a single slot is shown though its combatant is gone", 5, 3, {5}, {}, {5}},
      {"a single party slot", 2, 3, {}, {}, {2}},
      {"a single slot already shown", 5, 3, {}, {5}, {}},
      {"slots outside 0-14 show nothing", -1, 3, {}, {}, {}},
      {"slot 15", 15, 3, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    battleScene.enemyCount = c.enemyCount;
    for (int s = 0; s < 12; ++s) {
      Place(s);
      Pend(s, 10 + s);
    }
    for (int s : c.absent) battleScene.combatants[s].values[CombatantRecord::kPresence] = 0;
    for (int s : c.shownAlready) battleScene.pending[s].noNumber = 1;
    battleScene.ShowPendingNumbers(c.target);

    std::vector<int> shown;
    for (const NumberPopup& p : battleScene.popups)
      if (p.active) shown.push_back(p.amount - 10);
    EXPECT_EQ(shown, c.shown);
    for (size_t i = 0; i < c.shown.size(); ++i) {
      const int s = c.shown[i];
      EXPECT_EQ(battleScene.pending[s].noNumber, 1) << "slot " << s;
      // The popup stands over its own slot: two digits, 9 left of the centre.
      EXPECT_EQ(battleScene.popups[i].x, 100 + 10 * s - 9) << "slot " << s;
    }
    if (c.target >= BattleScene::kAllEnemies) {
      for (int s : c.absent) EXPECT_EQ(battleScene.pending[s].noNumber, 0) << "slot " << s;
    }

    // Asked again, nothing more is shown.
    battleScene.ShowPendingNumbers(c.target);
    EXPECT_EQ(ActivePopups(), int(c.shown.size()));
  }
}

TEST_F(NumbersTest, The33rdNumberIsDroppedYetCountsAsShown) {
  for (int i = 0; i < 32; ++i) battleScene.SpawnNumberPopup(i % 12, 1000 + i, 0, 0, 0);
  ASSERT_EQ(ActivePopups(), 32);
  Place(4);
  Pend(4, 77);
  battleScene.ShowPendingNumbers(4);
  EXPECT_EQ(battleScene.pending[4].noNumber, 1);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(battleScene.popups[i].amount, 1000 + i);

  // A freed popup is the one the next number takes, the lowest free first.
  battleScene.popups[20].active = 0;
  battleScene.popups[7].active = 0;
  battleScene.SpawnNumberPopup(3, 55, 0, 0, 0);
  EXPECT_EQ(battleScene.popups[7].amount, 55);
  EXPECT_EQ(battleScene.popups[20].active, 0);
  EXPECT_EQ(ActivePopups(), 31);
}

TEST_F(NumbersTest, PassesTakeTurnsDrawingUpwardAndDownward) {
  battleScene.SpawnNumberPopup(0, 1, 0, 0, 0);   // popup 0, x 96
  battleScene.SpawnNumberPopup(1, 2, 0, 0, 0);   // popup 1, x 106
  battleScene.SpawnNumberPopup(2, 3, 0, 0, 0);   // popup 2, x 116
  std::vector<std::vector<int>> orders;
  for (int pass = 0; pass < 3; ++pass) {
    kit::ClearDrawLog();
    battleScene.UpdateNumberPopups();
    std::vector<int> order;
    for (const Drawn& d : DrawnLetters()) order.push_back(d.cell);
    orders.push_back(order);
  }
  // The program's first pass goes down from popup 31, so later popups lie underneath.
  const std::vector<std::vector<int>> expected = {{3, 2, 1}, {1, 2, 3}, {3, 2, 1}};
  EXPECT_EQ(orders, expected);
  EXPECT_EQ(popupOrderUpward, 1);
}

TEST_F(NumbersTest, SpawnsForSlotsOutsideTheSceneAreIgnored) {
  for (int slot : {-1, 15, 1000000, std::numeric_limits<int32_t>::min()})
    battleScene.SpawnNumberPopup(slot, 5, 0, 0, 0);
  EXPECT_EQ(ActivePopups(), 0);
}

}  // namespace
