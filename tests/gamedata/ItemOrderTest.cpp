// The orders: the inventory sort, the six keys of the ESP stock sort, the rank of a target
// range, the name order and the catalog built with it. Expected orders were worked out by
// hand from the exchange rules, which differ from a stable sort on ties.
#include "RulesFixture.h"

namespace {

class ItemOrderTest : public RulesTest {
 protected:
  std::vector<std::pair<int, int>> Inventory(int n) const {
    std::vector<std::pair<int, int>> out;
    for (int e = 0; e < n; ++e) out.push_back({d_->inventory[e].id, d_->inventory[e].value});
    return out;
  }
  std::vector<std::pair<int, int>> Stock(int n) const {
    std::vector<std::pair<int, int>> out;
    for (int e = 0; e < n; ++e) out.push_back({d_->espStock[e].id, d_->espStock[e].count});
    return out;
  }
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(ItemOrderTest, SortInventoryOrdersByCategoryThenIdByExchange) {
  const struct {
    const char* what;
    Pairs before, after;
  } cases[] = {
      {"gaps close, items keep their values", {{0, 0}, {5, 11}, {0, 0}, {3, 22}},
       {{3, 22}, {5, 11}, {0, 0}, {0, 0}}},
      {"category before id", {{9, 1}, {4, 2}, {7, 3}}, {{7, 3}, {9, 1}, {4, 2}}},
      // Position 0 takes item 3 from the end, which moves the first 5 behind the second.
      {"equal keys: exchanges, not a stable sort", {{5, 1}, {5, 2}, {3, 0}}, {{3, 0}, {5, 2}, {5, 1}}},
      {"equal keys: the first of them wins", {{5, 1}, {3, 7}, {3, 8}}, {{3, 7}, {3, 8}, {5, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Define(3, 1);
    Define(5, 2);
    Define(4, 2);
    Define(9, 1);
    Define(7, 1);
    for (size_t e = 0; e < c.before.size(); ++e)
      d_->inventory[e] = {static_cast<int16_t>(c.before[e].first),
                          static_cast<int16_t>(c.before[e].second)};
    d_->SortInventory();
    EXPECT_EQ(Inventory(static_cast<int>(c.after.size())), c.after);
  }
}

TEST_F(ItemOrderTest, SortInventoryUsesEntries0To63Only) {
  Define(3, 1);
  Define(5, 2);
  d_->inventory[63] = {3, 1};
  d_->inventory[64] = {3, 2};
  d_->inventory[10] = {5, 9};
  d_->SortInventory();
  EXPECT_EQ(Inventory(3), (Pairs{{3, 1}, {5, 9}, {0, 0}}));
  EXPECT_EQ(d_->inventory[63].id, 0);
  EXPECT_EQ(d_->inventory[64].id, 3);
  EXPECT_EQ(d_->inventory[64].value, 2);
}

TEST_F(ItemOrderTest, SortEspStockDropsRemovedEntriesAndKeepsCountZero) {
  const Pairs before = {{40, 2}, {0, -1}, {41, 0}, {50, -3}, {42, 1}};
  for (int key : {0, 7, -1}) {
    SCOPED_TRACE(key);
    Fresh();
    for (size_t e = 0; e < before.size(); ++e)
      d_->espStock[e] = {static_cast<int16_t>(before[e].first),
                         static_cast<int16_t>(before[e].second)};
    d_->espStock[255] = {43, 4};
    d_->SortEspStock(key);
    EXPECT_EQ(Stock(5), (Pairs{{40, 2}, {41, 0}, {42, 1}, {43, 4}, {0, -1}}));
    EXPECT_EQ(d_->espStock[255].id, 0);
    EXPECT_EQ(d_->espStock[255].count, -1);
  }
}

TEST_F(ItemOrderTest, SortEspStockByEachKey) {
  // A = 40, B = 41, C = 42, D = 43, in that order in the stock.
  const struct {
    int16_t id;
    int cost, category, multiplier, range;
    const char* name;
    int16_t count;
  } esp[] = {
      {40, 3, 330, 1, 9, "え", 2},   // rank 9
      {41, 8, 310, 5, 1, "か", 0},   // rank 3
      {42, 8, 320, 9, 10, "あ", 5},  // rank 1
      {43, 1, 310, 5, 12, "が", 1},  // rank 99
  };
  const struct {
    int key;
    std::vector<int> order;
  } cases[] = {
      {1, {41, 42, 40, 43}},  // ties keep the first: 42 does not beat 41
      {2, {41, 43, 42, 40}},  // and 43 does not beat 41
      {3, {42, 41, 43, 40}},
      {4, {42, 41, 40, 43}},
      {5, {42, 40, 41, 43}},  // あ え か が
      {6, {42, 40, 43, 41}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    Fresh();
    for (size_t i = 0; i < std::size(esp); ++i) {
      ItemRecord& row = Define(esp[i].id, esp[i].category);
      row.ints[ItemRecord::kPpCost] = esp[i].cost;
      row.ints[ItemRecord::kMultiplier] = esp[i].multiplier;
      row.ints[ItemRecord::kRange] = esp[i].range;
      Name(esp[i].id, esp[i].name);
      d_->espStock[i] = {esp[i].id, esp[i].count};
    }
    d_->SortEspStock(c.key);
    std::vector<int> order;
    for (int e = 0; e < 4; ++e) order.push_back(d_->espStock[e].id);
    EXPECT_EQ(order, c.order);
    // Item 0 has category 0: a removed entry taking part would come first under key 2.
    for (int e = 4; e < GameData::kEspStock; ++e) ASSERT_EQ(d_->espStock[e].count, -1) << e;
    EXPECT_EQ(d_->espStock[0].count, esp[c.order[0] - 40].count) << "counts travel along";
  }
}

TEST_F(ItemOrderTest, SortEspStockByNameLetsTheLaterOfEqualNamesWin) {
  for (int16_t id : {44, 45}) {
    Define(id, 301);
    Name(id, "あお");
  }
  d_->espStock[0] = {44, 1};
  d_->espStock[1] = {45, 2};
  d_->SortEspStock(5);
  EXPECT_EQ(Stock(2), (Pairs{{45, 2}, {44, 1}}));
}

TEST_F(ItemOrderTest, TargetRangeSortOrder) {
  const int ranks[] = {0, 3, 2, 4, 0, 3, 2, 4, 8, 9, 1, 11};
  for (int r = 0; r < 12; ++r) EXPECT_EQ(TargetRangeSortOrder(r), ranks[r]) << r;
  for (int r : {-1, 12, 99, 1 << 30}) EXPECT_EQ(TargetRangeSortOrder(r), 99) << r;
}

TEST_F(ItemOrderTest, CompareKanaNamesFoldsVoicingAndPutsSymbolsLast) {
  // The game's conversion writes the voicing mark before its kana; the rule relies on it.
  const std::vector<GlyphCode> ga = Glyphs("が");
  ASSERT_EQ(ga.size(), 2u);
  EXPECT_EQ(ga[0], 58);
  EXPECT_EQ(ga[1], Glyphs("か")[0]);
  EXPECT_EQ(Glyphs("○"), std::vector<GlyphCode>{137});
  EXPECT_EQ(Glyphs("×"), std::vector<GlyphCode>{139});
  EXPECT_EQ(Glyphs("・"), std::vector<GlyphCode>{176});

  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"か", "かい", -1}, {"かい", "か", 1},   {"か", "が", -1},  {"が", "か", 1},
      {"かい", "が", -1}, {"が", "かん", 1},   {"が", "が", -1},  {"か", "か", -1},
      {"ば", "ぱ", -1},   {"ぱ", "ば", -1},    {"ん", "○", -1},   {"○", "ん", 1},
      {"○", "×", -1},     {"×", "○", 1},       {"×", "・", -1},   {"・", "×", 1},
      {"が", "×", -1},    {"か○", "か×", -1}, {"か・", "かん", 1},
      // The voiced kana's second cell sorts as ×: after ○, before ・.
      {"が", "か○", 1},   {"か・", "が", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    GlyphCode a[16] = {}, b[16] = {};
    const std::vector<GlyphCode> ca = Glyphs(c.a), cb = Glyphs(c.b);
    std::copy(ca.begin(), ca.end(), a);
    std::copy(cb.begin(), cb.end(), b);
    EXPECT_EQ(CompareKanaNames(a, b), c.expected);
  }
}

TEST_F(ItemOrderTest, CompareKanaNamesReadsAtMost15Codes) {
  GlyphCode a[16], b[16];
  std::fill(std::begin(a), std::end(a), Glyphs("あ")[0]);
  std::fill(std::begin(b), std::end(b), Glyphs("あ")[0]);
  b[15] = Glyphs("ん")[0];  // no end mark: the sixteenth code is never looked at
  EXPECT_EQ(CompareKanaNames(a, b), -1);
  EXPECT_EQ(CompareKanaNames(b, a), -1);
  a[14] = 58;  // a voicing mark with nothing after it inside the name
  EXPECT_EQ(CompareKanaNames(a, b), -1) << "the mark takes the end mark's 0";
}

TEST_F(ItemOrderTest, BuildCatalogSortsByNameWithTheLaterOfEqualNamesFirst) {
  const struct {
    int16_t id;
    int category;
    const char* name;
  } rows[] = {
      {5, 1, "か"}, {7, 120, "あ"}, {9, 301, "か"}, {11, 2, "が"}, {13, 51, "あ"},
      {14, 52, "あ"}, {15, 3, "○"}, {16, 0, "あ"}, {17, -4, "あ"},
  };
  for (const auto& r : rows) {
    Define(r.id, r.category);
    Name(r.id, r.name);
  }
  d_->BuildCatalog();
  ASSERT_EQ(d_->catalogLength, 5);
  EXPECT_EQ(std::vector<int>(d_->catalog, d_->catalog + 5), (std::vector<int>{7, 9, 5, 11, 15}));
}

}  // namespace
