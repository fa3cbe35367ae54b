// The slot animations frame by frame: when each script shows its numbers and ends, what it
// draws in which blending and colour, the random draws it makes in their order, the shakes
// and the flash it asks for, and the particles it moves. The effect catalog is given a fake
// handle for every frame of every sheet, so the draw list names the sheet and frame drawn.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/SlotParticles.h"

namespace {

using Lines = std::vector<std::string>;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Handles no image has: sheet e frame g is kFakeHandle + 16 e + g.
constexpr int kFakeHandle = 0x40000000;

// Puts the particle pools back after each test.
class ParticleGuard {
 public:
  ParticleGuard() : saved_(std::make_unique<SlotParticlePools>(slotParticles)) {}
  ~ParticleGuard() { slotParticles = *saved_; }

 private:
  std::unique_ptr<SlotParticlePools> saved_;
};

class AnimationsTest : public BattleTest {
 protected:
  static constexpr int kSlot = 5;
  static constexpr int kCx = 100, kCy = 60;

  void SetUp() override {
    BattleTest::SetUp();
    gaussianRandomState = GaussianRandomState{};
    gaussianRandomState.seeded = true;
    KitSrand(1);
    Begin();
  }

  // A fresh scene whose catalog knows every sheet with 16 frames of no size, so a centred
  // frame lies at the very point given.
  void Begin() {
    Fresh();
    EffectCatalog& c = battleScene.effectCatalog;
    for (int e = 0; e < EffectCatalog::kEffects; ++e) {
      c.frameCount[e] = 16;
      c.rows[e] = 1;
      c.cellWidth[e] = c.cellHeight[e] = 0;
      c.loadNumber[e] = 1;
      for (int g = 0; g < EffectCatalog::kMaxFrames; ++g)
        c.frameHandles[e][g] = kFakeHandle + 16 * e + g;
    }
    for (int s = 0; s < BattleScene::kSlots; ++s) {
      battleScene.slotCentreX[s] = kCx;
      battleScene.slotCentreY[s] = kCy;
      battleScene.pending[s].noNumber = 1;
    }
    kit::State().randomUpToQueue.clear();
    SeedRandomUpTo(7);
  }

  static SlotAnimations& Anim() { return battleScene.slotAnimations; }

  // The draw calls of one DrawSlotEffects, sheets named by number and frame.
  static Lines DrawOnce() {
    kit::SetDrawLogEnabled(true);
    kit::ClearDrawLog();
    battleScene.DrawSlotEffects();
    kit::SetDrawLogEnabled(false);
    Lines out;
    for (const std::string& line : kit::DrawLog()) out.push_back(Named(line));
    return out;
  }
  static std::string Named(const std::string& line) {
    std::istringstream in(line);
    std::string op;
    long long x, y, handle;
    if (!(in >> op) || op != "DrawGraph" || !(in >> x >> y >> handle) || handle < kFakeHandle)
      return line;
    std::string rest;
    std::getline(in, rest);
    const long long e = (handle - kFakeHandle) / 16, g = (handle - kFakeHandle) % 16;
    // rest is " 1 | blend ..." (the transparency flag, then the state).
    return "sheet " + std::to_string(e) + " " + std::to_string(g) + " at " + std::to_string(x) +
           " " + std::to_string(y) + rest.substr(rest.find(" |"));
  }
  static int SheetDraws(const Lines& lines) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("sheet ", 0) == 0 || l.rfind("DrawGraph", 0) == 0;
    }));
  }
  // Runs frames 0 .. f - 1 of whatever is started, drawing nothing of interest.
  static void Skip(int frames) {
    for (int i = 0; i < frames; ++i) battleScene.DrawSlotEffects();
  }

  // The frames at which the numbers were shown and the frame after which the script ended.
  struct Timing {
    std::vector<int> numbers;
    int end = -1;
  };
  static Timing Play(int slot, int number, int maxFrames = 300) {
    Timing t;
    battleScene.StartSlotEffect(slot, number, 255, 255, 255);
    for (int f = 0; f < maxFrames; ++f) {
      battleScene.pending[slot].noNumber = 0;
      battleScene.DrawSlotEffects();
      if (battleScene.pending[slot].noNumber != 0) t.numbers.push_back(f);
      if (Anim().active[slot] == 0) {
        t.end = f;
        break;
      }
    }
    battleScene.pending[slot].noNumber = 1;
    return t;
  }

  ParticleGuard particleGuard_;
};

// ---- When each script shows its numbers and ends ----

struct TimingCase {
  int32_t number;
  int numbersAt;
  int endAt;
  int32_t hitsLeft = 1;
  int32_t code = 0;  // specialMessageCode
  int queued = -1;   // every RandomUpTo returns this when not -1
  int32_t cy = 60;   // the slot's centre y
};

TEST_F(AnimationsTest, EachScriptShowsItsNumbersOnceAndEndsAtItsFrame) {
  const TimingCase cases[] = {
      {0, 2, 4},
      {1, 14, 15},
      {2, 6, 7},
      {3, 8, 9},
      {4, 90, 111},
      {5, 14, 15},
      {6, 6, 7},
      {7, 6, 7},
      {8, 6, 7},
      {9, 6, 7},
      {10, 6, 7},
      {11, 12, 15},
      {12, 12, 15},
      {13, 6, 7},
      {14, 6, 7},
      {15, 6, 7},
      {16, 6, 7},
      {17, 6, 7},
      {17, 13, 14, 1, 5022},
      {17, 6, 7, 1, 5021},
      {18, 18, 19},
      {19, 18, 19},
      {20, 6, 7},
      {21, 16, 18},
      {22, 14, 19},
      {23, 60, 85},
      {24, 2, 13},
      {25, 6, 7},
      {26, 14, 25},
      {27, 14, 15},
      {28, 14, 15},
      {29, 6, 7},
      {30, 14, 15},
      {31, 14, 19},
      {32, 9, 10},
      {33, 40, 41},
      {34, 17, 20},
      {35, 24, 25},
      {36, 24, 27},
      {37, 6, 7},
      {38, 50, 51},
      {39, 26, 28},
      // Only the last hit of an action waits for all three bursts.
      {40, 15, 15, 0},
      {40, 15, 15, -3},
      {40, 6, 6, 1},
      {40, 6, 6, 2},
      {41, 17, 18},
      {42, 14, 15},
      {43, 11, 13},
      {44, 14, 15},
      {45, 6, 7},
      {46, 6, 7},
      {47, 6, 7},
      {48, 15, 16},
      {49, 14, 15},
      {50, 88, 89},
      {51, 6, 7},
      // The sweep moves 6 pixels a frame when every coin shows 0, 7 when it shows 1: past
      // 320 at frame 46 or 40, past 360 at frame 53 or 45.
      {52, 46, 53, 1, 0, 0},
      {52, 40, 45, 1, 0, 1},
      {53, 68, 68},
      {54, 21, 25},
      {55, 30, 30},
      {56, 70, 70},
      {57, 6, 6},
      // Falling from -10 at 3, 4, 5 ... pixels a frame: y 53 at frame 8 reaches 50 (centre
      // 60), y 15 at frame 4 reaches 10 (centre 20); the numbers come a frame later.
      {58, 9, 9},
      {58, 5, 5, 1, 0, -1, 20},
      // Coins 0: from -10 at 3, passing 50 at frame 8 (y 53); coins 1: from -14 at 3 - 1 + 1,
      // passing at frame 9 (y 61). The fade then takes 12 more frames.
      {59, 20, 20, 1, 0, 0},
      {59, 21, 21, 1, 0, 1},
      {60, 6, 7},
      {61, 4, 4},
      {62, 15, 15},
      {63, 50, 50},
      {64, 22, 24},
      {65, 25, 25},
      // The wave starts at -80 and moves 24 a frame: past 480 at frame 23.
      {66, 23, 23},
      {67, 4, 7},
      // Numbers without a script of their own, and numbers the catalog cannot hold.
      {68, 6, 7},
      {70, 6, 7},
      {255, 6, 7},
      {511, 6, 7},
      {512, 6, 7},
      {-1, 6, 7},
      {kMin, 6, 7},
      {kMax, 6, 7},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE("animation " + std::to_string(c.number) + " hitsLeft " +
                 std::to_string(c.hitsLeft) + " code " + std::to_string(c.code) + " coins " +
                 std::to_string(c.queued) + " cy " + std::to_string(c.cy));
    Begin();
    battleScene.hitsLeft = c.hitsLeft;
    battleScene.specialMessageCode = c.code;
    battleScene.slotCentreY[kSlot] = c.cy;
    if (c.queued >= 0) kit::QueueRandomUpTo(std::vector<int>(40000, c.queued));
    const Timing t = Play(kSlot, c.number);
    EXPECT_EQ(t.numbers, std::vector<int>{c.numbersAt});
    EXPECT_EQ(t.end, c.endAt);
    // An ended script draws no more.
    EXPECT_EQ(SheetDraws(DrawOnce()), 0);
    kit::State().randomUpToQueue.clear();
  }
}

TEST_F(AnimationsTest, NumbersTheCatalogCannotHoldDrawNothing) {
  for (int32_t number : {-1, 512, 100000, kMin, kMax}) {
    SCOPED_TRACE(number);
    Begin();
    battleScene.StartSlotEffect(kSlot, number, 255, 255, 255);
    for (int f = 0; f <= 7; ++f) EXPECT_EQ(DrawOnce(), Lines{}) << "frame " << f;
    EXPECT_EQ(Anim().active[kSlot], 0);
  }
}

// ---- Starting ----

TEST_F(AnimationsTest, AStartDrawsThirtySeedsInOrder) {
  std::vector<int> values(30);
  for (int j = 0; j < 30; ++j) values[j] = 3 * j + 1;
  kit::QueueRandomUpTo(values);
  kit::SetRandomDrawLogEnabled(true);
  battleScene.StartSlotEffect(kSlot, 2, 10, 20, 30);
  EXPECT_EQ(kit::RandomDrawLog(), Lines(30, "U 99"));
  for (int j = 0; j < 30; ++j) EXPECT_EQ(Anim().seeds[kSlot][j], 3 * j + 1) << "seed " << j;
  EXPECT_EQ(Anim().number[kSlot], 2);
  EXPECT_EQ(Anim().frame[kSlot], 0);
  EXPECT_EQ(Anim().active[kSlot], 1);
}

TEST_F(AnimationsTest, AColourOfZeroPlaysWhite) {
  struct Case {
    int r, g, b;
    const char* mod;
  } cases[] = {
      {0, 0, 0, "mod 255 255 255"},
      {0, 0, 1, "mod 0 0 1"},
      {10, 20, 30, "mod 10 20 30"},
      {255, 0, 0, "mod 255 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mod);
    Begin();
    battleScene.StartSlotEffect(kSlot, 2, c.r, c.g, c.b);
    EXPECT_EQ(DrawOnce(), Lines{std::string("sheet 2 0 at 100 60 | blend 2 255 ") + c.mod});
  }
}

TEST_F(AnimationsTest, AStartReplacesTheRunningScript) {
  battleScene.StartSlotEffect(kSlot, 40, 1, 2, 3);
  Skip(4);
  kit::QueueRandomUpTo(std::vector<int>(30, 9));
  battleScene.StartSlotEffect(kSlot, 2, 4, 5, 6);
  EXPECT_EQ(Anim().number[kSlot], 2);
  EXPECT_EQ(Anim().frame[kSlot], 0);
  EXPECT_EQ(Anim().active[kSlot], 1);
  EXPECT_EQ(Anim().seeds[kSlot][29], 9);
  EXPECT_EQ(DrawOnce(), Lines{"sheet 2 0 at 100 60 | blend 2 255 mod 4 5 6"});
}

TEST_F(AnimationsTest, SlotsOutsideTheFifteenAreRefused) {
  const SlotAnimations before = Anim();
  kit::SetRandomDrawLogEnabled(true);
  for (int32_t slot : {-1, 15, 16, kMin, kMax}) battleScene.StartSlotEffect(slot, 2, 0, 0, 0);
  EXPECT_EQ(kit::RandomDrawLog(), Lines{});
  EXPECT_EQ(std::memcmp(&before, &Anim(), sizeof before), 0);
}

TEST_F(AnimationsTest, EverySlotsFrameAdvancesActiveOrNot) {
  for (int s = 0; s < BattleScene::kSlots; ++s) Anim().frame[s] = 10 * s;
  Anim().frame[14] = kMax;
  battleScene.StartSlotEffect(3, 0, 0, 0, 0);
  battleScene.DrawSlotEffects();
  for (int s = 0; s < 14; ++s) EXPECT_EQ(Anim().frame[s], s == 3 ? 1 : 10 * s + 1) << s;
  EXPECT_EQ(Anim().frame[14], kMax);
}

TEST_F(AnimationsTest, SlotsPlayInOrderEachInItsColour) {
  battleScene.slotCentreX[2] = 10;
  battleScene.slotCentreX[12] = 160;
  battleScene.StartSlotEffect(12, 2, 1, 1, 1);
  battleScene.StartSlotEffect(2, 7, 2, 2, 2);
  EXPECT_EQ(DrawOnce(), (Lines{"sheet 7 0 at 10 60 | blend 2 255 mod 2 2 2",
                               "sheet 2 0 at 160 60 | blend 2 255 mod 1 1 1"}));
}

// ---- What the scripts draw, in order ----

struct DrawCase {
  const char* name;
  int32_t number;
  int slot;
  int frame;  // the frame looked at; the frames before it are played first
  Lines draws;
  int32_t code = 0;
  int32_t hitsLeft = 1;
};

TEST_F(AnimationsTest, ScriptsDrawInTheirOrderAndBlending) {
  // Seeds: seed j is j + 10, so burst n lies at P1 (100 + trunc(0.4 (2n + 10)) - 20,
  // 60 + trunc(0.6 (2n + 11)) - 30).
  const DrawCase cases[] = {
      {"half speed, even frame alpha",
       1,
       kSlot,
       4,
       {"sheet 1 2 at 100 60 | blend 1 128 mod 255 255 255"}},
      {"half speed, odd frame additive",
       5,
       kSlot,
       5,
       {"sheet 5 2 at 100 60 | blend 2 255 mod 255 255 255"}},
      {"slow tail", 3, kSlot, 9, {"sheet 3 7 at 100 60 | blend 2 255 mod 255 255 255"}},
      {"late bloom before", 4, kSlot, 79, {}},
      {"late bloom", 4, kSlot, 85, {"sheet 4 1 at 100 76 | blend 2 255 mod 255 255 255"}},
      {"three bursts at P1",
       11,
       kSlot,
       4,
       {"sheet 11 4 at 84 36 | blend 2 255 mod 255 255 255",
        "sheet 11 0 at 84 37 | blend 2 255 mod 255 255 255"}},
      {"trail with the code",
       17,
       kSlot,
       2,
       {"sheet 17 2 at 100 60 | blend 2 255 mod 255 255 255",
        "sheet 17 1 at 100 60 | blend 2 255 mod 255 255 255",
        "sheet 17 0 at 100 60 | blend 2 255 mod 255 255 255",
        "sheet 17 2 at 100 60 | blend 2 255 mod 255 255 255"},
       5022},
      {"screen flash of the code",
       17,
       kSlot,
       0,
       {"DrawRect 0 0 320 240 65472 1 | blend 2 255 mod 255 255 255",
        "sheet 17 0 at 100 60 | blend 2 255 mod 255 255 255",
        "sheet 17 0 at 100 60 | blend 2 255 mod 255 255 255"},
       5022},
      {"no trail without the code",
       17,
       kSlot,
       2,
       {"sheet 17 2 at 100 60 | blend 2 255 mod 255 255 255"}},
      {"fading loop", 18, kSlot, 17, {"sheet 18 1 at 100 60 | blend 2 192 mod 255 255 255"}},
      {"jump", 21, kSlot, 14, {"sheet 21 7 at 100 60 | blend 2 191 mod 255 255 255"}},
      {"escape, second half", 22, kSlot, 18, {"sheet 22 1 at 100 52 | blend 1 64 mod 255 255 255"}},
      {"escape, first half odd",
       22,
       kSlot,
       3,
       {"sheet 22 1 at 100 52 | blend 2 255 mod 255 255 255"}},
      {"two layers",
       27,
       kSlot,
       9,
       {"sheet 26 1 at 100 50 | blend 2 255 mod 10 20 30",
        "sheet 27 1 at 100 50 | blend 2 255 mod 255 255 255"}},
      {"raise, twice",
       30,
       kSlot,
       5,
       {"sheet 30 1 at 100 48 | blend 1 210 mod 10 20 30",
        "sheet 30 1 at 100 48 | blend 2 128 mod 10 20 30"}},
      {"raise, then sheet 31", 30, kSlot, 9, {"sheet 31 1 at 100 60 | blend 2 255 mod 10 20 30"}},
      {"guard white at 7", 32, kSlot, 7, {"sheet 32 7 at 100 44 | blend 1 200 mod 255 255 255"}},
      {"guard tinted at 8", 32, kSlot, 8, {"sheet 32 7 at 100 44 | blend 1 200 mod 10 20 30"}},
      {"darkness after 10",
       33,
       kSlot,
       14,
       {"DrawCircle 100 60 60 64 1 | blend 1 192 mod 10 20 30",
        "sheet 33 1 at 125 51 | blend 0 0 mod 10 20 30"}},
      {"doubled after 10",
       35,
       kSlot,
       11,
       {"sheet 36 1 at 100 60 | blend 2 255 mod 10 20 30",
        "sheet 36 1 at 100 60 | blend 2 128 mod 10 20 30"}},
      {"pair",
       37,
       kSlot,
       3,
       {"sheet 37 3 at 100 60 | blend 2 255 mod 10 20 30",
        "sheet 38 3 at 100 60 | blend 2 255 mod 255 255 255"}},
      {"staggered by the slot",
       39,
       7,
       19,
       {"sheet 39 7 at 81 34 | blend 2 255 mod 10 20 30",
        "sheet 39 1 at 82 35 | blend 2 255 mod 10 20 30"}},
      {"one burst before the last hit",
       40,
       kSlot,
       4,
       {"sheet 40 4 at 84 36 | blend 2 255 mod 10 20 30"}},
      {"three bursts on the last hit",
       40,
       kSlot,
       4,
       {"sheet 40 4 at 84 36 | blend 2 255 mod 10 20 30",
        "sheet 40 0 at 84 37 | blend 2 255 mod 10 20 30"},
       0,
       0},
      {"shiver", 41, kSlot, 9, {"sheet 41 1 at 100 62 | blend 2 255 mod 10 20 30"}},
      {"carved",
       43,
       kSlot,
       3,
       {"sheet 43 0 at 100 60 | blend 3 255 mod 10 20 30",
        "sheet 43 0 at 100 60 | blend 2 255 mod 10 20 30"}},
      {"opaque bursts",
       48,
       kSlot,
       2,
       {"sheet 47 2 at 84 36 | blend 0 0 mod 10 20 30",
        "sheet 47 0 at 84 37 | blend 0 0 mod 10 20 30"}},
      {"white flash", 57, kSlot, 2, {"DrawRect 0 0 320 240 16777215 1 | blend 1 192 mod 10 20 30"}},
      {"rising bursts on an enemy",
       64,
       kSlot,
       2,
       {"sheet 64 2 at 84 58 | blend 2 255 mod 10 20 30",
        "sheet 64 0 at 84 60 | blend 2 255 mod 10 20 30"}},
      {"rising bursts on a member, 10 higher",
       64,
       1,
       2,
       {"sheet 64 2 at 84 48 | blend 2 255 mod 10 20 30",
        "sheet 64 0 at 84 50 | blend 2 255 mod 10 20 30"}},
      {"fading spin", 65, kSlot, 22, {"sheet 65 7 at 100 60 | blend 2 191 mod 10 20 30"}},
      {"echo",
       67,
       kSlot,
       1,
       {"sheet 67 1 at 100 60 | blend 2 255 mod 10 20 30",
        "sheet 67 1 at 100 60 | blend 2 255 mod 27 27 27",
        "sheet 67 1 at 100 60 | blend 2 255 mod 27 27 27",
        "sheet 67 1 at 100 60 | blend 2 255 mod 27 27 27"}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    battleScene.slotCentreX[c.slot] = kCx;
    battleScene.slotCentreY[c.slot] = kCy;
    battleScene.specialMessageCode = c.code;
    battleScene.hitsLeft = c.hitsLeft;
    std::vector<int> seeds(30);
    for (int j = 0; j < 30; ++j) seeds[j] = j + 10;
    kit::QueueRandomUpTo(seeds);
    const bool white = c.number < 27;
    battleScene.StartSlotEffect(c.slot, c.number, white ? 0 : 10, white ? 0 : 20, white ? 0 : 30);
    Skip(c.frame);
    EXPECT_EQ(DrawOnce(), c.draws);
  }
}

TEST_F(AnimationsTest, DarknessDrawsTheRowBeforeTheColumn) {
  battleScene.StartSlotEffect(kSlot, 33, 0, 0, 0);
  Skip(3);
  kit::QueueRandomUpTo({20, 5});
  kit::SetRandomDrawLogEnabled(true);
  const Lines draws = DrawOnce();
  EXPECT_EQ(kit::RandomDrawLog(), (Lines{"U 48", "U 36"}));
  // Row 20 and column 5: (100 + 7 + 5, 60 - 33 + 20); the circle grows by 6 a frame and
  // fades from alpha 128 by 4 a frame.
  EXPECT_EQ(draws, (Lines{"DrawCircle 100 60 18 64 1 | blend 1 116 mod 255 255 255",
                          "sheet 33 0 at 112 47 | blend 0 0 mod 255 255 255"}));
}

TEST_F(AnimationsTest, TheMarkKeepsItsRolledFrameAndPlace) {
  battleScene.StartSlotEffect(kSlot, 24, 0, 0, 0);
  // Frame 3, 2 pixels left, 4 down; the yellow screen first, unblended.
  kit::QueueRandomUpTo({3, 3, 9});
  kit::SetRandomDrawLogEnabled(true);
  EXPECT_EQ(DrawOnce(), Lines{"DrawRect 0 0 320 240 16777024 1 | blend 0 0 mod 255 255 255"});
  EXPECT_EQ(kit::RandomDrawLog(), (Lines{"U 3", "U 10", "U 10"}));
  const Lines mark{"sheet 24 3 at 98 64 | blend 0 0 mod 255 255 255"};
  EXPECT_EQ(DrawOnce(), mark);
  EXPECT_EQ(DrawOnce(), mark);
}

TEST_F(AnimationsTest, ScatteredMarksJoinEveryOtherFrame) {
  battleScene.StartSlotEffect(kSlot, 26, 0, 0, 0);
  // Piece 0 at (-20, -25) frame 6, piece 1 at (0, 25) frame 0, the others anywhere.
  std::vector<int> rolls{0, 0, 6, 20, 50, 0};
  for (int n = 2; n < 8; ++n) rolls.insert(rolls.end(), {n, n, n % 7});
  kit::QueueRandomUpTo(rolls);
  kit::SetRandomDrawLogEnabled(true);
  EXPECT_EQ(DrawOnce(), Lines{});
  Lines expected;
  for (int n = 0; n < 8; ++n) expected.insert(expected.end(), {"U 20", "U 50", "U 7"});
  EXPECT_EQ(kit::RandomDrawLog(), expected);
  const std::string piece0 = "sheet 24 6 at 80 35 | blend 0 0 mod 255 255 255";
  const std::string piece1 = "sheet 24 0 at 100 85 | blend 0 0 mod 255 255 255";
  const std::string yellow = "DrawRect 0 0 320 240 16777024 1 | blend 0 0 mod 255 255 255";
  EXPECT_EQ(DrawOnce(), Lines{});                          // frame 1
  EXPECT_EQ(DrawOnce(), Lines{piece0});                    // frame 2
  EXPECT_EQ(DrawOnce(), Lines{piece0});                    // frame 3
  EXPECT_EQ(DrawOnce(), (Lines{piece0, piece1, yellow}));  // frame 4
  Skip(9);
  // Frame 14: seven pieces, the most that ever show; the eighth is seeded but never drawn.
  const std::string piece7 = "sheet 24 0 at 87 42 | blend 0 0 mod 255 255 255";
  for (int frame = 14; frame <= 24; ++frame) {
    SCOPED_TRACE(frame);
    const Lines lines = DrawOnce();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), yellow), 0);
    EXPECT_EQ(lines.size(), 7u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), piece7), 0);
  }
}

// ---- Flight, shakes and the flash ----

TEST_F(AnimationsTest, AFlightEmptiesThePanelsFromFrameThirteen) {
  struct Case {
    int32_t number;
    int slot;
    uint8_t fled;
    int hiddenFrom;  // -1: never
  } cases[] = {
      {22, 0, 1, 13},     {31, 3, 1, 13},  {22, 2, 0, -1}, {31, 0, 0, -1},
      {22, kSlot, 1, -1}, {31, 13, 1, -1}, {2, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " on slot " + std::to_string(c.slot) + " fled " +
                 std::to_string(c.fled));
    Begin();
    battleScene.fled = c.fled;
    battleScene.StartSlotEffect(c.slot, c.number, 0, 0, 0);
    int from = -1;
    for (int f = 0; f < 30 && from < 0; ++f) {
      battleScene.DrawSlotEffects();
      if (battleScene.panelsHidden) from = f;
    }
    EXPECT_EQ(from, c.hiddenFrom);
  }
}

TEST_F(AnimationsTest, ScriptsAskForTheirShakes) {
  struct Case {
    int32_t number;
    int frame;
    int type, timer;
  } cases[] = {
      {21, 0, 2, 18}, {31, 9, 4, 12}, {36, 0, 1, 28},
      {41, 0, 3, 19}, {56, 0, 6, 68}, {63, 0, 7, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Begin();
    battleScene.StartSlotEffect(kSlot, c.number, 0, 0, 0);
    std::vector<int> asked;
    for (int f = 0; f < 30; ++f) {
      battleScene.DrawSlotEffects();
      SlotShake& s = battleScene.slotShakes[kSlot];
      if (s.timer != 0) {
        asked.push_back(f);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.timer, c.timer);
        s = SlotShake{};
      }
    }
    EXPECT_EQ(asked, std::vector<int>{c.frame});
  }
}

TEST_F(AnimationsTest, TheWhiteOutEndsByStartingTheFlash) {
  battleScene.StartSlotEffect(kSlot, 50, 0, 0, 0);
  for (int f = 0; f < 89; ++f) {
    battleScene.DrawSlotEffects();
    ASSERT_EQ(battleScene.slotShakes[14].timer, 0) << "frame " << f;
  }
  // Frame 89 (89 mod 4 = 1): the white screen, then effect 50 by its corner in grey
  // 5 × 89 - 193 = 252 without blending; every burst is over.
  EXPECT_EQ(DrawOnce(), (Lines{"DrawRect 0 0 320 240 16777215 1 | blend 0 0 mod 255 255 255",
                               "sheet 50 0 at 0 0 | blend 0 0 mod 252 252 252"}));
  EXPECT_EQ(Anim().active[kSlot], 0);
  EXPECT_EQ(battleScene.slotShakes[14].type, 5);
  EXPECT_EQ(battleScene.slotShakes[14].timer, 50);
}

TEST_F(AnimationsTest, TheWhiteOutFadesItsPictureIn) {
  struct Case {
    int frame;
    const char* picture;  // the draw after the white screen
  } cases[] = {
      {44, nullptr},
      {45, "sheet 50 0 at 0 0 | blend 1 64 mod 32 32 32"},
      {46, "sheet 50 0 at 0 0 | blend 1 128 mod 37 255 37"},
      {47, "sheet 50 0 at 0 0 | blend 1 192 mod 255 255 255"},
      {48, "sheet 50 0 at 0 0 | blend 0 0 mod 255 47 94"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Begin();
    battleScene.StartSlotEffect(kSlot, 50, 0, 0, 0);
    Skip(c.frame);
    const Lines draws = DrawOnce();
    ASSERT_GE(draws.size(), 1u);
    const bool picture = draws.size() > 1 && draws[1].rfind("sheet 50 ", 0) == 0;
    if (c.picture)
      EXPECT_EQ(draws[1], c.picture);
    else
      EXPECT_FALSE(picture);
  }
}

TEST_F(AnimationsTest, TheWaveShakesEachEnemyOnceAsItPasses) {
  struct Case {
    int slot;
    int32_t enemies;
    std::vector<std::pair<int, int>> centres;  // slot, centre x
    std::vector<std::pair<int, int>> shaken;   // slot, frame
  } cases[] = {
      // Shaken when the wave x passes centre + 40: 160 at frame 9, 256 at 13, 352 at 17.
      {12, 3, {{4, 100}, {5, 200}, {6, 300}, {7, 0}, {0, 0}}, {{4, 9}, {5, 13}, {6, 17}}},
      // An enemy count beyond the eight enemy slots reaches slot 11 and no further.
      {12, 40, {{11, 100}, {0, 0}, {12, 0}}, {{11, 9}}},
      {13, 2, {{0, 100}, {3, 200}, {4, 0}}, {{0, 9}, {3, 13}}},
      // A wave on one slot shakes nobody.
      {kSlot, 3, {{4, 0}, {5, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    Begin();
    battleScene.enemyCount = c.enemies;
    // Beyond the wave's reach unless the case says otherwise.
    for (int s = 0; s < BattleScene::kSlots; ++s) battleScene.slotCentreX[s] = 1000;
    for (auto [slot, x] : c.centres) battleScene.slotCentreX[slot] = x;
    battleScene.StartSlotEffect(c.slot, 66, 0, 0, 0);
    std::vector<std::pair<int, int>> shaken;
    for (int f = 0; f < 30 && Anim().active[c.slot]; ++f) {
      battleScene.DrawSlotEffects();
      for (int s = 0; s < BattleScene::kSlots; ++s) {
        SlotShake& shake = battleScene.slotShakes[s];
        if (shake.timer == 0) continue;
        EXPECT_EQ(shake.type, 7);
        EXPECT_EQ(shake.timer, 2);
        shaken.emplace_back(s, f);
        shake = SlotShake{};
      }
    }
    std::sort(shaken.begin(), shaken.end(), [](auto a, auto b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    EXPECT_EQ(shaken, c.shaken);
    EXPECT_EQ(Anim().seeds[0][0], 496);
  }
}

TEST_F(AnimationsTest, TheWaveRunsAlongAFlatArc) {
  battleScene.slotCentreY[12] = 128;
  battleScene.StartSlotEffect(12, 66, 0, 0, 0);
  Skip(9);
  // Frame 9: wave x 160, frame (9 mod 8 + 7) mod 8 = 0; copies 48 apart, each lower by
  // 40 (160 - x)(x - 160) / 25600 truncated: 0, -3, -14, -32, -57.
  EXPECT_EQ(DrawOnce(), (Lines{"sheet 66 0 at 160 148 | blend 2 255 mod 255 255 255",
                               "sheet 66 0 at 112 145 | blend 2 207 mod 255 255 255",
                               "sheet 66 0 at 64 134 | blend 2 159 mod 255 255 255",
                               "sheet 66 0 at 16 116 | blend 2 111 mod 255 255 255",
                               "sheet 66 0 at -32 91 | blend 2 63 mod 255 255 255"}));
}

// ---- The storm ----

TEST_F(AnimationsTest, TheStormDrawsItsBurstsWithRolledBlending) {
  std::vector<int> rolls(30, 0);
  rolls[0] = 50;  // seed 0
  rolls[1] = 40;  // seed 1
  kit::QueueRandomUpTo(rolls);
  battleScene.StartSlotEffect(kSlot, 63, 0, 0, 0);
  // Burst 0: alpha 8 + 192, then the sheet; scale 0.5: (100 + 25 - 30, 60 - 50 + 30).
  // Sheet 61 as (0 + 3 × 5) mod 5 is 0.
  kit::QueueRandomUpTo({10, 8, 50});
  kit::SetRandomDrawLogEnabled(true);
  EXPECT_EQ(DrawOnce(), Lines{"sheet 61 0 at 95 40 | blend 1 200 mod 255 255 255"});
  EXPECT_EQ(kit::RandomDrawLog(), (Lines{"U 99", "U 32", "U 99"}));
  // Frame 1: additive 192 + 31 after a second roll, then a white circle of radius 15.
  kit::QueueRandomUpTo({30, 49, 31, 95});
  kit::SetRandomDrawLogEnabled(true);
  EXPECT_EQ(DrawOnce(), Lines{"DrawCircle 95 40 15 16777215 1 | blend 2 128 mod 255 255 255"});
  EXPECT_EQ(kit::RandomDrawLog(), (Lines{"U 99", "U 99", "U 32", "U 99"}));
  // Frame 2: subtractive 64.
  kit::QueueRandomUpTo({30, 50, 0});
  EXPECT_EQ(DrawOnce(), Lines{"sheet 61 2 at 95 40 | blend 3 64 mod 255 255 255"});
}

TEST_F(AnimationsTest, TheStormReadsOnlyTheSeedsOfBurstsItDraws) {
  struct Case {
    int frame;
    int bursts;  // drawn this frame
  } cases[] = {{50, 2}, {56, 2}, {60, 1}, {63, 1}, {64, 0}, {80, 0}, {119, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Begin();
    battleScene.StartSlotEffect(13, 63, 0, 0, 0);
    // The seeds that follow slot 13's in memory would put a burst far away.
    for (int& seed : Anim().seeds[14]) seed = kMax;
    Anim().frame[13] = c.frame;
    kit::SetRandomDrawLogEnabled(true);
    const Lines draws = DrawOnce();
    EXPECT_EQ(static_cast<int>(draws.size()), c.bursts);
    for (const std::string& d : draws) EXPECT_EQ(d.find("2147483647"), std::string::npos) << d;
    // Three or four rolls per burst drawn, none for the others.
    const size_t rolls = kit::RandomDrawLog().size();
    EXPECT_GE(rolls, static_cast<size_t>(3 * c.bursts));
    EXPECT_LE(rolls, static_cast<size_t>(4 * c.bursts));
  }
}

// ---- The order of the random draws of the particle scripts ----

TEST_F(AnimationsTest, ParticleScriptsDrawTheirRandomNumbersInOrder) {
  struct Case {
    int32_t number;
    Lines first;  // the draw list of frame 0 starts so
  } cases[] = {
      // Swirl: each of the 47 motes draws angle, radius, frame position, angular and radial
      // speed.
      {23, {"U 360", "U 240", "U 350", "U 400", "U 6", "U 360", "U 240"}},
      {38, {"U 19", "U 3", "U 360", "U 360", "U 40", "U 20", "U 19"}},
      // Sweep: age, the initial age, then x and y from the normal.
      {52, {"U 8", "U 16", "G", "G", "U 8", "U 16", "G", "G"}},
      // Shape: x, y, then the chance of a random variant.
      {53, {"U 3", "U 8", "U 100"}},
      {55, {"U 240", "G", "U 8", "U 5", "U 240"}},
      // Bouncing object: drop, lift, then speed down and up.
      {59, {"U 1", "U 10", "U 1", "U 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Begin();
    battleScene.StartSlotEffect(kSlot, c.number, 0, 0, 0);
    kit::SetRandomDrawLogEnabled(true);
    battleScene.DrawSlotEffects();
    const Lines& log = kit::RandomDrawLog();
    ASSERT_GE(log.size(), c.first.size());
    EXPECT_EQ(Lines(log.begin(), log.begin() + c.first.size()), c.first);
  }
}

TEST_F(AnimationsTest, TheSweepRespawnsAllSixtyFourAndMovesByACoin) {
  battleScene.StartSlotEffect(kSlot, 52, 0, 0, 0);
  kit::SetRandomDrawLogEnabled(true);
  battleScene.DrawSlotEffects();
  Lines expected;
  for (int i = 0; i < 64; ++i) expected.insert(expected.end(), {"U 8", "U 16", "G", "G"});
  expected.push_back("U 1");
  EXPECT_EQ(kit::RandomDrawLog(), expected);
  const int32_t x = Anim().seeds[kSlot][0];
  EXPECT_TRUE(x == 46 || x == 47) << x;
}

TEST_F(AnimationsTest, TheShapePlacesASparkOnEachPointOfItsTable) {
  struct Case {
    int point;
    int x, y;
  } cases[] = {{0, 83, 82},   {15, 219, 79}, {16, 154, 34},
               {36, 79, 187}, {37, 156, 92}, {52, 248, 187}};
  // No random variant (the chance roll 99), so variant i mod 2, and offsets 0; ages 1 - i
  // after the first frame.
  std::vector<int> rolls(30, 0);
  for (int i = 0; i < 53; ++i) rolls.insert(rolls.end(), {0, 0, 99});
  rolls.insert(rolls.end(), 53, 0);
  kit::QueueRandomUpTo(rolls);
  battleScene.StartSlotEffect(kSlot, 53, 0, 0, 0);
  battleScene.DrawSlotEffects();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    const FallingSpark& p = slotParticles.falling[c.point];
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.age, 1 - c.point);
    EXPECT_EQ(p.variant, c.point % 2);
  }
}

// ---- The particles ----

TEST_F(AnimationsTest, ASwirlMoteTurnsAndFallsInward) {
  SwirlParticle p{};
  // Angle 2, radius 100, frame position -1.0, angular speed -2.0, radial speed -7.
  kit::QueueRandomUpTo({2, 100, 0, 0, 0});
  p.Respawn();
  p.Update();
  EXPECT_EQ(p.angle, 0.0f);
  EXPECT_EQ(p.radius, 93.0f);
  EXPECT_EQ(p.frame, -1);  // -1.0 + 0.6
  EXPECT_EQ(p.x, 253);
  EXPECT_EQ(p.y, 120);
  // Below angle 0 it wraps; the frame position reaches 0.2.
  p.Update();
  EXPECT_EQ(p.angle, 358.0f);
  EXPECT_EQ(p.frame, 0);
  // Inside radius 10 it starts again, and the new mote takes its first step of frames.
  p.radius = 15.0f;
  kit::QueueRandomUpTo({90, 50, 0, 0, 0});
  p.Update();
  EXPECT_EQ(p.angle, 90.0f);
  EXPECT_EQ(p.radius, 50.0f);
  EXPECT_EQ(p.frame, -1);
}

TEST_F(AnimationsTest, ARingRidesTheSphereWithPiAsThreePointOneFour) {
  RingParticle r{};
  // Size 5, step 1, longitude 0, latitude 90, no speeds.
  kit::QueueRandomUpTo({0, 0, 0, 90, 20, 10});
  r.Respawn();
  r.Update();
  // sin(90 × 3.14 / 180) falls just short of 1: -109.99996 truncates to -109.
  EXPECT_EQ(r.x, 269);
  EXPECT_EQ(r.y, 120);
  EXPECT_EQ(r.size, 6);
  // The step turns at radius 30.
  r.size = 30;
  r.Update();
  EXPECT_EQ(r.size, 31);
  EXPECT_EQ(r.sizeStep, -1);
}

TEST_F(AnimationsTest, SparksSpawnAroundTheirPoint) {
  kit::QueueRandomUpTo({3, 10});
  kit::QueueGaussian({1.0, -1.0});
  FallingSpark f{0, 0, 0, 1};
  f.Spawn(100, 50, 1);
  EXPECT_EQ(f.age, -2);  // 8 - 10 replaces -3
  EXPECT_EQ(f.x, 135);
  EXPECT_EQ(f.y, 31);
  EXPECT_EQ(f.variant, 1);

  kit::QueueRandomUpTo({0, 4, 5});
  kit::QueueGaussian({-0.5});
  RisingSpark r{};
  r.Spawn(100);
  EXPECT_EQ(r.x, 40);
  EXPECT_EQ(r.y, 86);
  EXPECT_EQ(r.age, -4);
  EXPECT_EQ(r.life, 8);
}

}  // namespace
