// The battle screen: what each state draws and in which order, the shakes and the screen
// flash, the status box with the command list, the party panels with their boxes, overlays and
// gauges, the enemies with their pose types and the death fade, the clipped box, the pulse of
// the panels, the star field and the charge glow; and the out-of-range numbers each of them
// must survive. Read from the kit's draw log, where every image is a handle of its own, and
// from the screen's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "BattleFixture.h"

namespace {

using V = CombatantRecord;

// Handles that name each picture in the log. None is a real image, so nothing is painted.
constexpr int kPortrait = 1000, kGauge = 2000, kStar = 3000, kGlyph = 4000, kWindow = 5000,
              kEdge = 6000, kSprite = 7000, kFlash = 8000, kCharge = 8100;
// The sheet number that Scene places in ring slot 0 and Enemy gives every enemy. Its pose is
// expected at handle kSprite + kVariant + 1 and its tinted base cell at kSprite + 0.
constexpr int kSpriteImage = 3, kVariant = 2;  // the enemy's pose draws cell 3 of its sheet

// A colour modulation read back from the draw log. The defaulted equality lets gtest compare
// tints, and the Glyph records built on them, member by member.
struct Tint {
  int r, g, b;
  bool operator==(const Tint&) const = default;
};
// kUsesTint holds the same three values as kUsesTintValues, which SetUp copies into UsesLeftTint.
// A count drawn in that tint therefore proves the renderer read the global.
constexpr Tint kWhite = {255, 255, 255}, kGrey = {128, 128, 128}, kUsesTint = {36, 36, 147};

// One line of the draw log.
struct Call {
  // The first word of a log line, such as "DrawGraph", "DrawRect", "DrawCircle" or
  // "DrawImagePart"; Step and GraphOf dispatch on it.
  std::string op;
  std::vector<long long> args;
  // These stay -1 when a line has no " | blend " part, so a call logged without blend state never
  // matches a real blend mode or a tint.
  int blend = -1, param = -1;
  Tint mod = {-1, -1, -1};
  // A missing argument reads as LLONG_MIN, so a short line fails the comparisons instead of
  // indexing past the vector.
  long long Arg(size_t i) const { return i < args.size() ? args[i] : LLONG_MIN; }
  bool Graph() const { return op == "DrawGraph"; }
  // For DrawGraph the third argument is the image handle, so [lo, hi) picks out one family of the
  // handles named at the top of the file.
  bool GraphOf(int lo, int hi) const { return Graph() && Arg(2) >= lo && Arg(2) < hi; }
};

// Each log line splits in two: the text before " | blend " is the op followed by integers, and the
// text after it holds the blend mode, its parameter and the three modulation values.
std::vector<Call> Logged() {
  std::vector<Call> calls;
  for (const std::string& line : kit::DrawLog()) {
    Call c;
    // With no " | blend " part, find gives npos and substr(0, npos) takes the whole line as the
    // head.
    const size_t bar = line.find(" | blend ");
    std::istringstream head(line.substr(0, bar));
    head >> c.op;
    // Integer reading stops at the first token that is not a number. The loop variable is declared
    // inside the for, so each line starts with an empty argument list.
    for (long long v; head >> v;) c.args.push_back(v);
    // sscanf runs only when the blend part exists. Any field it fails to match keeps the -1
    // default from Call.
    if (bar != std::string::npos)
      std::sscanf(line.c_str() + bar, " | blend %d %d mod %d %d %d", &c.blend, &c.param,
                  &c.mod.r, &c.mod.g, &c.mod.b);
    calls.push_back(c);
  }
  return calls;
}

// Keeps only the DrawGraph calls whose handle lies in [lo, hi), in the order they were logged.
std::vector<Call> Graphs(const std::vector<Call>& calls, int lo, int hi) {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.GraphOf(lo, hi)) out.push_back(c);
  return out;
}

// A glyph drawn: position, glyph code and tint.
struct Glyph {
  int x;
  int code;
  Tint mod;
  bool operator==(const Glyph&) const = default;
};

void PrintTo(const Glyph& g, std::ostream* os) {
  *os << "(" << g.x << ", " << g.code << ", " << g.mod.r << "/" << g.mod.g << "/" << g.mod.b
      << ")";
}

// Reverses the glyph table set in SetUp, where glyph g is drawn as handle kGlyph + g. Indexes up
// to 180 map to index + 48 and higher ones to index + 47. For example, handle kGlyph + 5 reads as
// code 53, and kGlyph + 200 reads as 247.
int CodeOfHandle(long long handle) {
  const int index = static_cast<int>(handle - kGlyph);
  return index <= 180 ? index + 48 : index + 47;
}

// The glyphs drawn on the text line at y from x = fromX on, left to right as drawn.
std::vector<Glyph> GlyphsAt(const std::vector<Call>& calls, int y, int fromX, int toX = 1000) {
  // Filled in draw order, so a right-aligned number comes back left to right exactly as the
  // renderer laid it out.
  std::vector<Glyph> out;
  for (const Call& c : calls)
    if (c.GraphOf(kGlyph, kGlyph + 256) && c.Arg(1) == y && c.Arg(0) >= fromX && c.Arg(0) < toX)
      out.push_back({static_cast<int>(c.Arg(0)), CodeOfHandle(c.Arg(2)), c.mod});
  return out;
}

// The glyph code of a single character, taken from the first converted code. Eight codes are room
// enough for one character.
int Code(const char* sjis) {
  GlyphCode codes[8];
  TextRenderer::ConvertToGlyphCodes(sjis, codes, sizeof(codes));
  return codes[0];
}

// The codes of a text that stand on its line: the voicing marks are drawn above the line.
std::vector<int> Codes(const char* sjis) {
  // Room for the longest text the tests convert here, such as the answers of the continue prompt.
  GlyphCode codes[64];
  // n is the number of codes the conversion produced. Only those are read, never the rest of the
  // buffer.
  const size_t n = TextRenderer::ConvertToGlyphCodes(sjis, codes, sizeof(codes));
  std::vector<int> out;
  for (size_t i = 0; i < n; ++i)
    if (codes[i] != 58 && codes[i] != 59) out.push_back(codes[i]);
  return out;
}

// What a drawing call stands for in the order of a frame's steps; "" for the rest.
std::string Step(const Call& c) {
  // Only the charge glow's dark disc is drawn with DrawCircle, so any circle counts as the glow
  // step.
  if (c.op == "DrawCircle") return "glow";
  if (c.op == "DrawImagePart") {
    // Windows are DrawImagePart calls whose seventh argument is one of the two frame backgrounds
    // set in SetUp. Any other image part is no step.
    if (c.Arg(6) != kWindow && c.Arg(6) != kWindow + 1) return "";
    // The first six arguments place and size the window; this vector is compared whole against the
    // table below.
    const std::vector<long long> box(c.args.begin(), c.args.begin() + 6);
    struct Named {
      std::vector<long long> box;
      const char* name;
    };
    // The layouts each state is expected to use. The "message" and "tall" windows share their
    // origin and differ only in height.
    static const Named kWindows[] = {
        {{64, 8, 0, 0, 192, 68}, "message"}, {{64, 8, 0, 0, 192, 228}, "tall"},
        {{49, 8, 0, 0, 100, 68}, "status"},  {{157, 8, 0, 0, 114, 68}, "list"},
        {{52, 164, 0, 0, 216, 66}, "notice"}, {{204, 104, 0, 0, 70, 56}, "answers"},
    };
    for (const Named& n : kWindows)
      if (n.box == box) return n.name + std::string(c.Arg(6) == kWindow + 1 ? "1" : "");
    // An unknown layout still names a step, so a moved or resized window shows up in the step
    // string instead of vanishing from it.
    return "window?";
  }
  if (!c.Graph()) return "";
  const long long h = c.Arg(2);
  // The backdrop is the work screen copied at the origin; WorkScreen drawn anywhere else is not
  // counted as a step.
  if (h == WorkScreen && c.Arg(0) == 0 && c.Arg(1) == 0) return "backdrop";
  if (h == kEdge || h == kEdge + 1) return "edges";
  if (h == kStar || h == kStar + 1) return "stars";
  // The handle ranges match the arrays Scene fills: 25 portrait cells, 40 gauge cells, 9 sprite
  // cells and 16 charge frames.
  if (h >= kPortrait && h < kPortrait + 25) return "panels";
  if (h >= kGauge && h < kGauge + 40) return "gauges";
  if (h >= kSprite && h < kSprite + 9) return "enemies";
  if (h == kFlash) return "flash";
  if (h >= kCharge && h < kCharge + 16) return "glow";
  return "";
}

// The steps of the log, a run of calls of one step named once.
std::string Steps(const std::vector<Call>& calls) {
  // Only a consecutive run collapses. For "panels panels gauges panels" the result is "panels
  // gauges panels".
  std::string out;
  std::string last;
  for (const Call& c : calls) {
    const std::string s = Step(c);
    // Calls with no step are skipped without resetting last, so two panel draws with a glyph
    // between them still count as one run.
    if (s.empty() || s == last) continue;
    if (!out.empty()) out += ' ';
    out += s;
    last = s;
  }
  return out;
}

// Class template argument deduction makes this a vector of std::string with n copies of the line.
std::vector<std::string> Lines(int n, const std::string& line) { return std::vector(n, line); }

}  // namespace

// Each test runs on a scene whose pictures are fake handles. The draw log therefore names every
// image, while the screen itself stays unpainted unless a test installs a real image.
class DrawTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // windowFrame and the static panelPulse outlive a battle. They are saved here and restored in
    // TearDown so the fake handles and the pulse do not leak into other tests.
    savedFrame_ = windowFrame;
    savedPulse_ = BattleScene::panelPulse;
    windowFrame.backgrounds[0] = kWindow;
    windowFrame.backgrounds[1] = kWindow + 1;
    // The tint used for the "uses left" count; kUsesTint repeats the same values for the
    // expectations.
    std::copy(std::begin(kUsesTintValues), std::end(kUsesTintValues), UsesLeftTint);
    // Every glyph g becomes a distinct handle kGlyph + g, which CodeOfHandle reads back into a
    // code.
    for (int g = 0; g < 256; ++g) textRenderer.glyphHandles[g] = kGlyph + g;
    fieldMap.edgeLeftImage = kEdge;
    fieldMap.edgeRightImage = kEdge + 1;
    // Blending and modulation are reset after Scene, so ExpectCleanState measures only what the
    // drawing under test leaves behind.
    Scene();
    SetBlendMode(kBlendNone, 0);
    SetColorModulation(255, 255, 255);
  }
  void TearDown() override {
    // Both logs are switched off so later tests in the binary record nothing by accident.
    kit::SetDrawLogEnabled(false);
    kit::SetRandomDrawLogEnabled(false);
    windowFrame = savedFrame_;
    BattleScene::panelPulse = savedPulse_;
    BattleTest::TearDown();
  }

  // A new scene with the pictures named by their handles, laid out as StartBattle lays it.
  void Scene() {
    Fresh();
    // Four panels stand 48 pixels apart at x 66, 114, 162 and 210. The tests filter a panel by
    // these x values: 66 is slot 0, 114 slot 1, 162 slot 2 and 210 slot 3.
    BattleScene& b = battleScene;
    for (int k = 0; k < 25; ++k) b.portraitImages[k] = kPortrait + k;
    for (int k = 0; k < 40; ++k) b.gaugeImages[k] = kGauge + k;
    b.starImages[0] = kStar;
    b.starImages[1] = kStar + 1;
    for (int s = 0; s < 4; ++s) {
      b.panelX[s] = 66 + 48 * s;
      b.panelY[s] = 174;
      // The centre lies 22 pixels right of the panel. For slot 1 this gives (136, 206), where the
      // charge glow's disc is expected.
      b.slotCentreX[s] = b.panelX[s] + 22;
      b.slotCentreY[s] = 206;
    }
    // No actor, so no panel is lifted or drawn in an acting pose unless a test sets one.
    b.actor = -1;
    // With noNumber set, pending outcomes of slots 0 and 1 draw no jitter and take no random
    // values. Tests that check the random log depend on that.
    b.pending[0].noNumber = b.pending[1].noNumber = 1;
    // The flash and the charge glow, as if the catalog had loaded them.
    EffectCatalog& e = b.effectCatalog;
    // Effect 50 is the one-frame flash drawn as kFlash. Effect 13 is the sixteen-frame charge
    // glow.
    e.frameCount[50] = 1;
    e.loadNumber[50] = 1;
    e.frameHandles[50][0] = kFlash;
    e.frameCount[13] = 16;
    // A 20 by 10 cell centred on slot 1's centre (136, 206) starts at (126, 201), the position the
    // charge glow test expects.
    e.cellWidth[13] = 20;
    e.cellHeight[13] = 10;
    e.loadNumber[13] = 2;
    for (int f = 0; f < 16; ++f) e.frameHandles[13][f] = kCharge + f;
    // The enemy sheet in ring slot 0.
    enemySprites.slotImage[0] = kSpriteImage;
    enemySprites.poseCount[kSpriteImage] = 8;
    for (int c = 0; c < EnemySprites::kCells; ++c) enemySprites.cellHandles[0][c] = kSprite + c;
    // With both counters at 0, the enemy test can state its pulse tints as fixed numbers.
    enemySprites.counterA = enemySprites.counterB = 0;
  }

  // A party member in slot i with a character index and HP of max HP.
  static CombatantRecord& Member(int i, int32_t character, int32_t hp = 100, int32_t maxHp = 100) {
    // The pending outcome is reset whole and then given noNumber again. A member placed by a test
    // starts without a hit that would make its panel jitter.
    CombatantRecord& c = Place(i, hp);
    c.values[V::kId] = character;
    c.values[V::kMaxHp] = maxHp;
    battleScene.pending[i] = PendingOutcome{};
    battleScene.pending[i].noNumber = 1;
    return c;
  }
  // Enemy k present at (x, y) with the test's sheet.
  static CombatantRecord& Enemy(int k, int x = 40, int y = 100) {
    // Enemy k occupies slot kFirstEnemySlot + k; the tests use slot 4 for enemy 0.
    CombatantRecord& c = Place(BattleScene::kFirstEnemySlot + k);
    battleScene.enemyX[k] = x;
    battleScene.enemyY[k] = y;
    battleScene.enemyImage[k] = kSpriteImage;
    battleScene.enemyVariant[k] = kVariant;
    // max keeps the count from shrinking when a lower enemy is placed after a higher one.
    battleScene.enemyCount = std::max(battleScene.enemyCount, k + 1);
    return c;
  }

  template <class F>
  static std::vector<Call> Record(F&& draw) {
    // The log is cleared after it is enabled and before drawing, so only this draw's calls are
    // returned. It is turned off before parsing, so nothing logged afterwards mixes in.
    kit::SetDrawLogEnabled(true);
    kit::ClearDrawLog();
    draw();
    kit::SetDrawLogEnabled(false);
    return Logged();
  }
  static std::vector<Call> DrawFrame() {
    return Record([] { battleScene.Draw(); });
  }
  static std::vector<Call> DrawPanels() {
    return Record([] { battleScene.DrawPartyPanels(); });
  }

  // Every draw must hand back no blending and a white modulation. A leftover tint or blend would
  // colour whatever the next caller draws.
  static void ExpectCleanState() {
    EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);
    EXPECT_EQ(kit::State().draw.modR, 255);
    EXPECT_EQ(kit::State().draw.modG, 255);
    EXPECT_EQ(kit::State().draw.modB, 255);
  }

  // Copied into UsesLeftTint in SetUp; kUsesTint mirrors it as a Tint.
  static constexpr int32_t kUsesTintValues[3] = {36, 36, 147};
  WindowFrame savedFrame_;
  int32_t savedPulse_ = 0;
};

// ---- the frame ----

TEST_F(DrawTest, EachStateDrawsItsWindowsWithTheBodiesBeforeOrAfterThem) {
  struct Case {
    int32_t state;
    const char* steps;
  };
  const Case cases[] = {
      {kBattleAppearance, "backdrop edges message enemies panels"},
      {kBattleCommand, "backdrop edges enemies panels status list1"},
      {kBattleTarget, "backdrop edges status list enemies panels"},
      {kBattleImpact, "backdrop edges message enemies panels"},
      {kBattleAfterHit, "backdrop edges message enemies panels"},
      {kBattleVictory, "backdrop edges enemies panels message"},
      {kBattleNextActor, "backdrop edges enemies panels message"},
      {kBattleWipedOut, "backdrop edges enemies panels message"},
      {kBattleContinuePrompt, "backdrop edges notice answers1"},
      {14, "backdrop edges"},
      {19, "backdrop edges"},
      {kBattleGrowth, "backdrop edges enemies panels"},
      {kBattleReport, "backdrop edges enemies panels tall"},
      {24, "backdrop edges enemies panels tall"},
      {25, "backdrop edges enemies panels"},
      {26, "backdrop edges"},
      {kBattleCharge, "backdrop edges enemies panels message glow"},
      {31, "backdrop edges"},
      {39, "backdrop edges"},
      {kBattleFirstStrike, "backdrop edges message enemies panels"},
      {kBattleFirstStrikeMessage, "backdrop edges message enemies panels"},
      {-1, "backdrop edges"},
      {1000, "backdrop edges"},
  };
  // Each state gets a fresh scene with member 0 acting and enemy 0 present. States outside the
  // list, such as 14, -1 or 1000, draw only the backdrop and the edges.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Scene();
    Member(0, 1);
    Enemy(0);
    battleScene.actor = 0;
    battleScene.state = c.state;
    const std::vector<Call> calls = DrawFrame();
    EXPECT_EQ(Steps(calls), c.steps);
    ExpectCleanState();
  }
}

TEST_F(DrawTest, TheContinuePromptLaysTheNoticeAndTheThreeAnswersOverTheField) {
  battleScene.state = kBattleContinuePrompt;
  ComposeBattleMessage(nullptr, "つづける？");
  const std::vector<Call> calls = DrawFrame();
  // The notice box shows the battle's message.
  EXPECT_EQ(GlyphsAt(calls, 170, 54).size(), Codes("つづける？").size());
  const struct {
    int y;
    const char* text;
  } answers[] = {{112, "あります!"}, {128, "もうねぇよ"}, {144, "あんただれ?"}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.y);
    std::vector<int> codes;
    for (const Glyph& g : GlyphsAt(calls, a.y, 216)) codes.push_back(g.code);
    EXPECT_EQ(codes, Codes(a.text));
    // The first glyph of each answer stands at x 216, so the answers are left-aligned, not
    // centred.
    EXPECT_EQ(GlyphsAt(calls, a.y, 216).front().x, 216);
  }
  // Nothing of the battle lies over the prompt.
  EXPECT_TRUE(Graphs(calls, kPortrait, kPortrait + 25).empty());
  ExpectCleanState();
}

// Opening style 2 in state 14 replaces the edges with the star field. Each star is moved and
// blinked by its own update before it is drawn.
TEST_F(DrawTest, StarOpeningDrawsEveryStarAfterItsStepInsteadOfTheBorders) {
  battleScene.params[BattleScene::kOpeningStyle] = 2;
  battleScene.state = 14;
  for (int i = 0; i < 128; ++i) {
    StarParticle& s = battleScene.stars[i];
    // Star i starts at x 10 + i with speed 1.5 at row i, and its blink alternates. Star 3, for
    // example, moves to 14.5, is drawn at 14, and its blink flips from 1 to 0, so it uses kStar.
    s = {10.0 + i, 1.5, i, 0, i % 2};
  }
  const std::vector<Call> calls = DrawFrame();
  EXPECT_EQ(Steps(calls), "backdrop stars");
  const std::vector<Call> stars = Graphs(calls, kStar, kStar + 2);
  ASSERT_EQ(stars.size(), 128u);
  for (int i = 0; i < 128; ++i) {
    SCOPED_TRACE(i);
    // Moved 1.5 pixels and blinked before being drawn.
    EXPECT_EQ(stars[i].args, (std::vector<long long>{11 + i, i, kStar + 1 - i % 2, 1}));
  }
}

// ---- shakes and the flash ----

TEST_F(DrawTest, AFlashOfFiftyShowsFortyNineFramesFadingFrom251To11) {
  // State 14 draws only the backdrop and edges, so any picture in the flash range must come from
  // the shake. Target 15 is the screen entry and type 5 is the flash.
  battleScene.state = 14;
  battleScene.RequestShake(15, 5, 50);
  // The screen entry is entry 14, so none of the fourteen slot entries starts a timer.
  for (int s = 0; s < 14; ++s) EXPECT_EQ(battleScene.slotShakes[s].timer, 0) << s;
  std::vector<int> alphas;
  // Fifty-two frames run past the flash's end. The last frames must draw nothing, so the count
  // stays at (251 - 11) / 5 + 1 = 49.
  for (int frame = 0; frame < 52; ++frame) {
    for (const Call& c : Graphs(DrawFrame(), kFlash, kFlash + 1)) {
      EXPECT_EQ(c.args, (std::vector<long long>{0, 0, kFlash, 1}));
      EXPECT_EQ(c.blend, kBlendAlpha);
      alphas.push_back(c.param);
    }
    ExpectCleanState();
  }
  std::vector<int> expected;
  for (int a = 251; a >= 11; a -= 5) expected.push_back(a);
  EXPECT_EQ(alphas, expected);
  EXPECT_EQ(alphas.size(), 49u);
}

// The flash lies between the edges and the bodies, so the enemies and panels are drawn over it.
TEST_F(DrawTest, TheFlashLiesOverTheBackdropAndUnderTheBodies) {
  Member(0, 0);
  Enemy(0);
  battleScene.state = kBattleVictory;
  battleScene.RequestShake(15, 5, 10);
  EXPECT_EQ(Steps(DrawFrame()), "backdrop edges flash enemies panels message");
  // Another type on the screen entry is no flash.
  battleScene.RequestShake(15, 3, 10);
  EXPECT_EQ(Steps(DrawFrame()), "backdrop edges enemies panels message");
}

// Targets 0 to 11 set their own entry. Target 12 sets the enemies up to enemyCount, 13 the four
// party entries, 14 both, and 15 the screen's entry 14. Any other target sets nothing.
TEST_F(DrawTest, RequestShakeSetsTheEntriesOfItsTarget) {
  struct Case {
    int32_t target;
    std::vector<int> entries;
  };
  const Case cases[] = {
      {0, {0}},
      {3, {3}},
      {4, {4}},
      {11, {11}},
      {12, {4, 5, 6}},
      {13, {0, 1, 2, 3}},
      {14, {0, 1, 2, 3, 4, 5, 6}},
      {15, {14}},
      {16, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Scene();
    // Three enemies, so target 12 reaches entries 4, 5 and 6, and target 14 adds them to the
    // party's 0 to 3.
    battleScene.enemyCount = 3;
    battleScene.RequestShake(c.target, 6, 9);
    std::vector<int> set;
    for (int s = 0; s < BattleScene::kSlots; ++s) {
      const SlotShake& shake = battleScene.slotShakes[s];
      if (shake.timer == 9 && shake.type == 6) set.push_back(s);
      // The offsets are left to the next update.
      EXPECT_EQ(shake.offsetX, 0);
      EXPECT_EQ(shake.offsetY, 0);
    }
    EXPECT_EQ(set, c.entries);
  }
  // An enemy count beyond the eight enemy slots reaches slot 11 and no further.
  Scene();
  // Fifty enemies would reach past the table. The expectation shows that only entries 4 to 11 are
  // set and the screen's entry 14 stays untouched.
  battleScene.enemyCount = 50;
  battleScene.RequestShake(12, 1, 4);
  for (int s = 0; s < BattleScene::kSlots; ++s)
    EXPECT_EQ(battleScene.slotShakes[s].timer, s >= 4 && s <= 11 ? 4 : 0) << s;
}

// Entry 2 runs each shake type alone. Every update is checked for the random draws it makes, the
// offsets it leaves and the timer it counts down.
TEST_F(DrawTest, ShakeTypesMoveTheirEntryFrameByFrame) {
  struct Case {
    const char* what;
    int32_t type, duration;
    std::vector<int> y;   // offset y per update, one update past the end
    int xReach;           // |x| at most this (0: x stays 0)
    int drawsPerFrame;    // RandomUpTo calls of the entry while it runs
  };
  // The rise's offsets go 1, 0, -1 and so on down to -16 over its 18 updates, then back to 0 once
  // the timer is out.
  std::vector<int> rise;
  for (int t = 18; t >= 1; --t) rise.push_back(t - 17);
  rise.push_back(0);
  const Case cases[] = {
      {"a rise of 18", 2, 18, rise, 9, 1},
      {"a leap of 12", 4, 12,
       {-36, -54, -72, -90, -108, -240, -240, -240, -120, -102, -84, -66, 0}, 0, 0},
      {"the flash type moves nothing", 5, 3, {0, 0, 0, 0}, 0, 0},
      {"an unknown type moves nothing", 9, 3, {0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    battleScene.RequestShake(2, c.type, c.duration);
    for (size_t f = 0; f < c.y.size(); ++f) {
      SCOPED_TRACE(f);
      kit::SetRandomDrawLogEnabled(true);
      battleScene.UpdateShakeOffsets();
      const bool running = static_cast<int>(f) < c.duration;
      // Every update makes two draws bounded by 18 even when no entry runs. A running entry adds
      // its own draws after them.
      std::vector<std::string> draws = Lines(2, "U 18");
      if (running)
        for (int d = 0; d < c.drawsPerFrame; ++d) draws.push_back("U 18");
      EXPECT_EQ(kit::RandomDrawLog(), draws);
      const SlotShake& s = battleScene.slotShakes[2];
      EXPECT_EQ(s.offsetY, c.y[f]);
      EXPECT_LE(std::abs(s.offsetX), c.xReach);
      // The timer falls by one per update and stays at 0 after the end instead of going negative.
      EXPECT_EQ(s.timer, std::max(c.duration - static_cast<int>(f) - 1, 0));
    }
  }
}

// Entries 0 and 6 are jolts of type 1. Both take -6 and 8 from the shared pair 3 and 17, since 3 -
// 9 = -6 and 17 - 9 = 8.
TEST_F(DrawTest, JoltEntriesShareTheFramesDrawsAndRandomTypesTakeTheirOwn) {
  battleScene.RequestShake(0, 1, 5);
  battleScene.RequestShake(6, 1, 5);
  battleScene.RequestShake(1, 7, 5);
  battleScene.RequestShake(2, 3, 5);
  battleScene.RequestShake(7, 6, 5);
  // a, b; then entry 1 (x, y in 0..8), entry 2 and entry 7 (x, y in 0..18).
  kit::QueueRandomUpTo({3, 17, 8, 0, 18, 0, 9, 4});
  // The other entries draw in slot order. Entry 1 of type 7 maps 8 and 0 under a bound of 8 to 4
  // and -4. Entry 2 of type 3 maps 18 and 0 to 9 and -9. Entry 7 of type 6 maps 9 and 4 to 0 and
  // -5.
  kit::SetRandomDrawLogEnabled(true);
  battleScene.UpdateShakeOffsets();
  EXPECT_EQ(kit::RandomDrawLog(), (std::vector<std::string>{"U 18", "U 18", "U 8", "U 8",
                                                            "U 18", "U 18", "U 18", "U 18"}));
  const SlotShake* s = battleScene.slotShakes;
  EXPECT_EQ(s[0].offsetX, -6);
  EXPECT_EQ(s[0].offsetY, 8);
  EXPECT_EQ(s[6].offsetX, -6);
  EXPECT_EQ(s[6].offsetY, 8);
  EXPECT_EQ(s[1].offsetX, 4);
  EXPECT_EQ(s[1].offsetY, -4);
  EXPECT_EQ(s[2].offsetX, 9);
  EXPECT_EQ(s[2].offsetY, -9);
  EXPECT_EQ(s[7].offsetX, 0);
  EXPECT_EQ(s[7].offsetY, -5);
}

// Slot 1 and enemy 0 get type 7 shakes. The queue's shared pair is 0 and 0, slot 1 draws 8 and 0,
// and enemy 0 draws 0 and 8.
TEST_F(DrawTest, ShakeOffsetsMoveBodiesButNotTheGauges) {
  Member(1, 2);
  Enemy(0, 40, 100);
  battleScene.showGauges = 1;
  battleScene.state = kBattleVictory;
  battleScene.RequestShake(1, 7, 2);
  battleScene.RequestShake(4, 7, 2);
  kit::QueueRandomUpTo({0, 0, 8, 0, 0, 8});
  const std::vector<Call> calls = DrawFrame();
  for (const Call& c : Graphs(calls, kPortrait, kPortrait + 25))
    if (c.Arg(2) == kPortrait + 2 || c.Arg(2) == kPortrait + 19) {
      // 8 and 0 under a bound of 8 give +4 and -4, so slot 1's body and overlay move to (118,
      // 170).
      EXPECT_EQ(c.Arg(0), 114 + 4);
      EXPECT_EQ(c.Arg(1), 174 - 4);
    }
  const std::vector<Call> sprite = Graphs(calls, kSprite, kSprite + 9);
  ASSERT_FALSE(sprite.empty());
  // Enemy 0 draws 0 and 8, giving -4 and +4, so the sprite at (40, 100) lands at (36, 104).
  EXPECT_EQ(sprite[0].Arg(0), 36);
  EXPECT_EQ(sprite[0].Arg(1), 104);
  const std::vector<Call> gauges = Graphs(calls, kGauge, kGauge + 40);
  ASSERT_EQ(gauges.size(), 1u);
  // The gauge keeps slot 1's unshaken x 114 and its fixed y 231.
  EXPECT_EQ(gauges[0].args, (std::vector<long long>{114, 231, kGauge, 1}));
}

// ---- status box and command list ----

class StatusBoxTest : public DrawTest {
 protected:
  // Every test starts in the command state with member 0 acting, so Draw fills the status box and
  // the list.
  void SetUp() override {
    DrawTest::SetUp();
    Actor();
  }
  // Member 0 acting in the command list, with character 2's name.
  static CombatantRecord& Actor() {
    // Character 2 at 45 of 120 HP and 7 of 30 PP. Its fractions are the six glyphs "45/120" and
    // the four glyphs "7/30".
    CombatantRecord& a = Member(0, 2, 45, 120);
    a.values[V::kPp] = 7;
    a.values[V::kMaxPp] = 30;
    std::strcpy(gameData.memberNames[2], "ぺると");
    battleScene.actor = 0;
    battleScene.state = kBattleCommand;
    // Item row 0 is blanked, so an empty command entry reads a row with no name.
    gameData.items[0] = ItemRecord{};
    return a;
  }
  static std::vector<Call> DrawBox() { return DrawFrame(); }
};

// Stats 0 and 2 stand in a column whose three places are x 68, 76 and 84. Stats 1 and 3 stand in a
// column that ends at x 128. Values are clamped to 0..999, so 1500 shows as 999 and -5 as 0.
TEST_F(StatusBoxTest, NameFractionsLabelsAndClampedStats) {
  CombatantRecord& a = battleScene.combatants[0];
  a.values[V::kCurrentStats + 0] = 1500;
  a.values[V::kCurrentStats + 1] = -5;
  a.values[V::kCurrentStats + 2] = 42;
  a.values[V::kCurrentStats + 3] = 7;
  const std::vector<Call> calls = DrawBox();

  std::vector<int> name;
  for (const Glyph& g : GlyphsAt(calls, 14, 53)) name.push_back(g.code);
  EXPECT_EQ(name, Codes("ぺると"));
  EXPECT_EQ(GlyphsAt(calls, 14, 53).front().x, 53);

  const int slash = Code("/");
  EXPECT_EQ(GlyphsAt(calls, 26, 63, 127),
            (std::vector<Glyph>{{63, '4', kWhite}, {71, '5', kWhite}, {79, slash, kWhite},
                                {87, '1', kWhite}, {95, '2', kWhite}, {103, '0', kWhite}}));
  EXPECT_EQ(GlyphsAt(calls, 38, 63, 127),
            (std::vector<Glyph>{{63, '7', kWhite}, {71, slash, kWhite}, {79, '3', kWhite},
                                {87, '0', kWhite}}));

  const Tint cyan = {0, 255, 255};
  const struct {
    int x, y;
    const char* text;
  } labels[] = {{52, 26, "体"}, {52, 38, "賽"}, {60, 52, "剣"},
                {60, 64, "靴"}, {104, 52, "盾"}, {104, 64, "魔"}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(GlyphsAt(calls, l.y, l.x, l.x + 1), (std::vector<Glyph>{{l.x, Code(l.text), cyan}}));
  }
  // Three places, 0..999, right-aligned.
  EXPECT_EQ(GlyphsAt(calls, 52, 68, 100),
            (std::vector<Glyph>{{68, '9', kWhite}, {76, '9', kWhite}, {84, '9', kWhite}}));
  // A clamped -5 shows a single '0' in the last place, x 128.
  EXPECT_EQ(GlyphsAt(calls, 52, 112, 140), (std::vector<Glyph>{{128, '0', kWhite}}));
  // 42 fills the second and third places; the empty first place draws nothing.
  EXPECT_EQ(GlyphsAt(calls, 64, 68, 100),
            (std::vector<Glyph>{{76, '4', kWhite}, {84, '2', kWhite}}));
  EXPECT_EQ(GlyphsAt(calls, 64, 112, 140), (std::vector<Glyph>{{128, '7', kWhite}}));
  ExpectCleanState();
}

TEST_F(StatusBoxTest, TheCostUnderTheCursorIsGreenWhenPaidAndGreyWhenNot) {
  const Tint green = {0, 192, 0};
  struct Case {
    const char* what;
    int32_t cost, pp, cursor;
    std::vector<Glyph> shown;
  };
  const Case cases[] = {
      {"paid with PP to spare", 5, 9, 3, {{127, '5', green}}},
      {"paid to the last point", 5, 5, 3, {{127, '5', green}}},
      {"too little PP", 5, 4, 3, {{127, '5', kGrey}}},
      {"two digits", 12, 20, 3, {{127, '1', green}, {135, '2', green}}},
      {"no cost shows nothing", 0, 9, 3, {}},
      {"a cursor past the sixteen entries shows nothing", 5, 9, 40, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    CombatantRecord& a = Actor();
    a.values[V::kPp] = c.pp;
    a.status[V::kCursor] = static_cast<int8_t>(c.cursor);
    a.status[V::kScroll] = 0;
    // Entry 3, the one under the cursor, holds item 20 with one use.
    a.commands[3] = {20, 1};
    SetItem(20, {{ItemRecord::kPpCost, c.cost}});
    EXPECT_EQ(GlyphsAt(DrawBox(), 38, 127), c.shown);
    ExpectCleanState();
  }
}

// The list's first line shows the name from x 166 and the count right-aligned so it ends at x 254.
// For example, 12 draws '1' at 246 and '2' at 254, and 12000 is clamped to 9999 at x 230 to 254.
TEST_F(StatusBoxTest, ListLinesShowNameAndCountInTheirTints) {
  const int dash = Code("-");
  constexpr int kName = 100;
  const Glyph name = {166, kName, kWhite}, greyName = {166, kName, kGrey};
  struct Case {
    const char* what;
    int16_t id, count;
    int32_t category, cost, pp;
    std::vector<Glyph> shown;
  };
  const Case cases[] = {
      {"a count", 20, 7, 10, 0, 10, {name, {254, '7', kWhite}}},
      {"two digits", 20, 12, 10, 0, 10, {name, {246, '1', kWhite}, {254, '2', kWhite}}},
      // Right-aligned on the two places, so the wider number reaches out to the left.
      {"counts stop at 9999", 20, 12000, 10, 0, 10,
       {name, {230, '9', kWhite}, {238, '9', kWhite}, {246, '9', kWhite}, {254, '9', kWhite}}},
      {"none left of a real item", 20, 0, 10, 0, 10, {name, {254, '0', kWhite}}},
      {"an empty entry shows nothing", 0, 0, 10, 0, 10, {}},
      {"unlimited", 20, -32, 10, 0, 10, {name, {254, dash, kWhite}}},
      {"unlimited and never a command: grey", 20, -32, 201, 0, 10, {greyName, {254, dash, kGrey}}},
      {"category 1 greys the name only", 20, 3, 1, 0, 10, {greyName, {254, '3', kWhite}}},
      {"category 4", 20, 3, 4, 0, 10, {greyName, {254, '3', kWhite}}},
      {"category 299", 20, 3, 299, 0, 10, {greyName, {254, '3', kWhite}}},
      {"category 315", 20, 3, 315, 0, 10, {greyName, {254, '3', kWhite}}},
      {"category 200 is usable", 20, 3, 200, 0, 10, {name, {254, '3', kWhite}}},
      {"category 300 is usable", 20, 3, 300, 0, 10, {name, {254, '3', kWhite}}},
      {"a cost above the PP greys the name", 20, 3, 10, 11, 10, {greyName, {254, '3', kWhite}}},
      {"paid by PP: the uses left in their tint", 20, -64, 300, 3, 10,
       {name, {254, '3', kUsesTint}}},
      {"paid by PP, too dear: none left", 20, -64, 300, 12, 10,
       {greyName, {254, '0', kUsesTint}}},
      {"paid by PP without a cost: no count", 20, -64, 300, 0, 10, {name}},
      {"any other count: nothing", 20, -5, 10, 0, 10, {name}},
      {"an id beyond the table reads row 0", 30000, 3, 10, 0, 10, {{254, '3', kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    CombatantRecord& a = Actor();
    a.values[V::kPp] = c.pp;
    a.status[V::kScroll] = 0;
    // The same id and count go into the command entry and into equipment slot 0 of member 0, so
    // either source gives the same line.
    a.commands[0] = {c.id, c.count};
    gameData.equipment[0][0] = {c.id, c.count};
    SetItem(20, {{ItemRecord::kCategory, c.category}, {ItemRecord::kPpCost, c.cost}});
    // The name is the single glyph code 100 followed by a terminating 0, so it draws one glyph at
    // x 166.
    gameData.items[20].name[0] = kName;
    gameData.items[20].name[1] = 0;
    EXPECT_EQ(GlyphsAt(DrawBox(), 16, 166), c.shown);
    ExpectCleanState();
  }
}

// Four lines show entries scroll to scroll + 3. A line whose entry lies outside 0..15 shows
// nothing, as with scroll -2, whose first two lines are empty.
TEST_F(StatusBoxTest, TheFourLinesFollowTheScrollAndStopAtTheSixteenEntries) {
  struct Case {
    int scroll;
    std::vector<int> entries;  // the entry shown on each of the four lines, -1 none
  };
  const Case cases[] = {
      {0, {0, 1, 2, 3}},
      {8, {8, 9, 10, 11}},
      {14, {14, 15, -1, -1}},
      {-2, {-1, -1, 0, 1}},
      {100, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    Scene();
    CombatantRecord& a = Actor();
    a.status[V::kScroll] = static_cast<int8_t>(c.scroll);
    // Entry k holds k + 1 uses, so its count names it.
    for (int k = 0; k < V::kCommands; ++k) a.commands[k] = {20, static_cast<int16_t>(k + 1)};
    // The bytes after the sixteen entries read as a seventeenth entry with 5 uses: a line
    // that ran past the list would show them.
    a.attributes[0] = 20;
    a.attributes[2] = 5;
    const std::vector<Call> calls = DrawBox();
    for (int line = 0; line < 4; ++line) {
      SCOPED_TRACE(line);
      // Only the count column, x 240 to 280, is read on line y 16 + 16 * line.
      std::vector<Glyph> count = GlyphsAt(calls, 16 + 16 * line, 240, 280);
      if (c.entries[line] < 0) {
        EXPECT_TRUE(count.empty());
        continue;
      }
      const int n = c.entries[line] + 1;
      std::vector<Glyph> expected;
      if (n >= 10) expected.push_back({246, '0' + n / 10, kWhite});
      expected.push_back({254, '0' + n % 10, kWhite});
      EXPECT_EQ(count, expected);
    }
  }
}

// Only memberNames[3] is set, so indexes -1, 4 and 1000 draw no name glyphs while index 3 draws
// its three.
TEST_F(StatusBoxTest, ACharacterIndexOutsideTheFourNamesNobody) {
  for (int32_t character : {-1, 4, 1000, 3}) {
    SCOPED_TRACE(character);
    Scene();
    CombatantRecord& a = Actor();
    a.values[V::kId] = character;
    std::strcpy(gameData.memberNames[3], "ぺると");
    const std::vector<Call> calls = DrawBox();
    // The HP fraction "45/120" is six glyphs whatever the index, so the box is drawn even with no
    // name.
    EXPECT_EQ(GlyphsAt(calls, 14, 53).size(), character == 3 ? Codes("ぺると").size() : 0u);
    // The rest of the box is there all the same.
    EXPECT_EQ(GlyphsAt(calls, 26, 63, 127).size(), 6u);
  }
}

// The same box in the two states: command lights the list window, while target leaves it plain and
// puts the panels after it.
TEST_F(StatusBoxTest, TheListWindowIsLitWhileChoosingTheCommand) {
  battleScene.state = kBattleCommand;
  EXPECT_EQ(Steps(DrawBox()), "backdrop edges panels status list1");
  battleScene.state = kBattleTarget;
  EXPECT_EQ(Steps(DrawBox()), "backdrop edges status list panels");
  // An actor that is no party member has no box to fill: the windows stay empty.
  battleScene.actor = 5;
  // With actor 5 the windows are still drawn, but they hold no glyph at all.
  const std::vector<Call> calls = DrawBox();
  EXPECT_EQ(Steps(calls), "backdrop edges status list panels");
  EXPECT_TRUE(Graphs(calls, kGlyph, kGlyph + 256).empty());
}

// ---- party panels ----

TEST_F(DrawTest, APanelIsWeakAtAQuarterOfMaxHpOrWithAnAilment) {
  // A panel is weak when HP is at most max HP shifted right by two, or when one of the listed
  // ailments holds. Weak, acting and lifted poses each use cells of their own. With 101 max HP,
  // 101 >> 2 is 25, so 25 HP is weak and 26 is not.
  struct Case {
    const char* what;
    int32_t hp, maxHp;
    int status;  // -1 none
    bool acting;
    int32_t state;
    int cell;  // of character 2
    int y;
  };
  const Case cases[] = {
      {"HP = max HP >> 2", 25, 101, -1, false, kBattleVictory, 22, 174},
      {"one point more", 26, 101, -1, false, kBattleVictory, 2, 174},
      {"HP 0", 0, 100, -1, false, kBattleVictory, 22, 174},
      {"sick", 100, 100, V::kSick, false, kBattleVictory, 22, 174},
      {"paralysed", 100, 100, V::kParalysed, false, kBattleVictory, 22, 174},
      {"poisoned", 100, 100, V::kPoisoned, false, kBattleVictory, 22, 174},
      {"blind", 100, 100, V::kBlind, false, kBattleVictory, 22, 174},
      {"asleep", 100, 100, V::kAsleep, false, kBattleVictory, 22, 174},
      {"suffocating", 100, 100, V::kSuffocating, false, kBattleVictory, 22, 174},
      {"frozen", 100, 100, V::kFrozen, false, kBattleVictory, 22, 174},
      {"confusion is no weakness", 100, 100, V::kConfused, false, kBattleVictory, 2, 174},
      {"ESP sealed is no weakness", 100, 100, V::kEspSealed, false, kBattleVictory, 2, 174},
      {"crimson is no weakness", 100, 100, V::kCrimson, false, kBattleVictory, 2, 174},
      {"choosing lifts and stands up", 25, 101, -1, true, kBattleCommand, 2, 169},
      {"targeting lifts and stands up", 25, 101, -1, true, kBattleTarget, 2, 169},
      {"acting", 25, 101, -1, true, kBattleImpact, 7, 169},
      {"acting at full HP", 100, 100, -1, true, kBattleImpact, 7, 169},
      {"after the hit: no lift", 25, 101, -1, true, kBattleAfterHit, 22, 174},
      {"another member acting", 100, 100, -1, false, kBattleImpact, 2, 174},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    CombatantRecord& m = Member(1, 2, c.hp, c.maxHp);
    if (c.status >= 0) m.status[c.status] = 1;
    // Only an acting member is lifted by 5, to y 169. In command and target it shows the normal
    // cell 2 even at weak HP, and in impact the acting cell 7.
    battleScene.actor = c.acting ? 1 : 0;
    battleScene.state = c.state;
    std::vector<Call> panel;
    for (const Call& call : Graphs(DrawPanels(), kPortrait, kPortrait + 25))
      if (call.Arg(0) == 114) panel.push_back(call);
    // Each panel draws two pictures: the body cell, then the overlay cell 19.
    ASSERT_EQ(panel.size(), 2u);
    EXPECT_EQ(panel[0].args, (std::vector<long long>{114, c.y, kPortrait + c.cell, 1}));
    EXPECT_EQ(panel[1].args, (std::vector<long long>{114, c.y, kPortrait + 19, 1}));
    ExpectCleanState();
  }
}

// A pending hit draws one random value and moves the panel by that value less half the bound. At
// 30 against 100 the bound is 4, so 0 gives y 172 and 4 gives y 176. A kill, HP at or below 0, or
// an amount past the limit makes the bound 20.
TEST_F(DrawTest, APendingHitMakesTheHurtPanelJitter) {
  struct Case {
    const char* what;
    int32_t amount, hp;
    int kill, heal, noNumber;
    bool frozen, acting;
    int queued;            // the RandomUpTo value, -1 none drawn
    const char* bound;     // the draw's bound
    int cell, y;           // cell of character 1
  };
  const Case cases[] = {
      {"30 against 100: up to 2", 30, 100, 0, 0, 0, false, false, 0, "U 4", 11, 172},
      {"30 against 100, the other way", 30, 100, 0, 0, 0, false, false, 4, "U 4", 11, 176},
      {"a killing hit: 10", 30, 100, 1, 0, 0, false, false, 3, "U 20", 11, 167},
      {"at 0 HP: 10", 5, 0, 0, 0, 0, false, false, 20, "U 20", 11, 184},
      {"at negative HP: 10", 5, -3, 0, 0, 0, false, false, 10, "U 20", 11, 174},
      {"past 10: 10", 200, 100, 0, 0, 0, false, false, 0, "U 20", 11, 164},
      {"a huge hit counts in 64 bits", INT_MAX, 1 << 30, 0, 0, 0, false, false, 0, "U 20", 11,
       164},
      {"too small to move", 1, 100, 0, 0, 0, false, false, 0, "U 0", 11, 174},
      {"lifted and jittering", 30, 100, 0, 0, 0, false, true, 0, "U 4", 11, 167},
      {"a heal", 30, 100, 0, 1, 0, false, false, -1, "", 1, 174},
      {"no number", 30, 100, 0, 0, 1, false, false, -1, "", 1, 174},
      {"frozen stays still", 30, 100, 0, 0, 0, true, false, -1, "", 21, 174},
      {"nothing pending", 0, 100, 0, 0, 0, false, false, -1, "", 1, 174},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    CombatantRecord& m = Member(0, 1, c.hp, 100);
    if (c.frozen) m.status[V::kFrozen] = 1;
    PendingOutcome& p = battleScene.pending[0];
    p.amount = c.amount;
    p.kill = c.kill;
    p.heal = c.heal;
    p.noNumber = c.noNumber;
    battleScene.actor = c.acting ? 0 : 1;
    battleScene.state = c.acting ? kBattleCommand : kBattleAfterHit;
    // Cases with no jitter queue nothing and expect an empty random log, which shows that no value
    // was drawn at all.
    if (c.queued >= 0) kit::QueueRandomUpTo({c.queued});
    kit::SetRandomDrawLogEnabled(true);
    std::vector<Call> panel;
    for (const Call& call : Graphs(DrawPanels(), kPortrait, kPortrait + 25))
      if (call.Arg(0) == 66) panel.push_back(call);
    EXPECT_EQ(kit::RandomDrawLog(),
              c.queued >= 0 ? std::vector<std::string>{c.bound} : std::vector<std::string>{});
    ASSERT_EQ(panel.size(), 2u);
    // A hurt character 1 shows cell 11, a frozen one cell 21 and a calm one cell 1. The lifted
    // case lands at 174 - 5 - 2 = 167.
    EXPECT_EQ(panel[0].args, (std::vector<long long>{66, c.y, kPortrait + c.cell, 1}));
    // The overlay jitters with the body.
    EXPECT_EQ(panel[1].args, (std::vector<long long>{66, c.y, kPortrait + 19, 1}));
  }
}

// A panel with no standing body shows the empty cell 24 or the down cell 17. A character outside
// 0..3 has no body cell, so it shows only the overlay, or nothing when unconscious.
TEST_F(DrawTest, PanelsWithoutABodyShowTheEmptyOrTheDownCell) {
  struct Case {
    const char* what;
    int32_t presence, character;
    int status;  // -1 none
    bool hidden;
    std::vector<int> cells;  // drawn at the panel, in order
  };
  const Case cases[] = {
      {"absent", 0, 2, -1, false, {24}},
      {"an enemy's presence mark is no member", -1, 2, -1, false, {24}},
      {"hidden by a flight", 1, 2, -1, true, {24}},
      {"unconscious", 1, 2, V::kUnconscious, false, {17}},
      {"airborne", 1, 2, V::kAirborne, false, {24}},
      {"a character beyond the four: the overlay only", 1, 7, -1, false, {19}},
      {"a negative character: the overlay only", 1, -1, -1, false, {19}},
      {"unconscious beyond the four: nothing", 1, 7, V::kUnconscious, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    CombatantRecord& m = Member(1, c.character);
    m.values[V::kPresence] = c.presence;
    if (c.status >= 0) m.status[c.status] = 1;
    // The shield is off only in the overlay-only cases. Every other case keeps it on, so the check
    // below shows that a shielded empty or down panel still draws no box.
    m.status[V::kShield] = c.cells.size() == 1 && c.cells[0] == 19 ? 0 : 1;
    battleScene.panelsHidden = c.hidden;
    battleScene.state = kBattleVictory;
    const std::vector<Call> calls = DrawPanels();
    std::vector<int> cells;
    for (const Call& call : Graphs(calls, kPortrait, kPortrait + 25))
      if (call.Arg(0) == 114) {
        cells.push_back(static_cast<int>(call.Arg(2) - kPortrait));
        EXPECT_EQ(call.Arg(1), 174);
      }
    EXPECT_EQ(cells, c.cells);
    // No box over a panel without a body, shield or not.
    for (const Call& call : calls)
      if (call.op == "DrawRect") {
        // Slot 1's box would start 4 pixels inside its panel, at x 118.
        EXPECT_NE(call.Arg(0), 118);
      }
  }
  // All four hidden.
  Scene();
  // With the panels hidden, each of the four panels draws only the empty cell, with no overlay.
  for (int i = 0; i < 4; ++i) Member(i, i);
  battleScene.panelsHidden = 1;
  std::vector<long long> cells;
  for (const Call& call : Graphs(DrawPanels(), kPortrait, kPortrait + 25)) cells.push_back(call.Arg(2));
  EXPECT_EQ(cells, std::vector<long long>(4, kPortrait + 24));
}

// At most one of shield, reflect and counter stance draws its box, in that order of priority. A
// reflected-hit box and the ice box can follow it. Each box is an alpha-blended fill over x
// 70..106 and y 173..228 of the lifted panel.
TEST_F(DrawTest, BoxesOverAPanelComeInTheirOrder) {
  struct Box {
    int alpha;
    uint32_t colour;
    bool operator==(const Box&) const = default;
  };
  // Fixed box colours. The shield turns white at alpha 200 when the pending status code 10 carries
  // parameter -1.
  const uint32_t white = 0xFFFFFF, shield = 0xFF3581, reflected = 0xCDCDCD;
  // The pulse is drawn as 35 before the panels, so t = 0.
  const uint32_t reflect = MakeScreenColor(12, 180, 255);
  struct Case {
    const char* what;
    bool shield, frozen;
    int32_t reflectTurns, stance, stanceColour, statusCode, parameter;
    std::vector<Box> boxes;
  };
  const Case cases[] = {
      {"nothing", false, false, 0, 0, 0, 0, 0, {}},
      {"a shield", true, false, 0, 0, 0, 0, 0, {{128, shield}}},
      {"a shield that absorbed the hit", true, false, 0, 0, 0, 10, -1, {{200, white}}},
      {"a shield and another status 10 parameter", true, false, 0, 0, 0, 10, 3, {{128, shield}}},
      {"reflect turns", false, false, 2, 0, 0, 0, 0, {{64, reflect}}},
      {"a counter stance", false, false, 0, 5, 0x123456, 0, 0, {{128, 0x123456}}},
      {"a stance without a colour", false, false, 0, 5, 0, 0, 0, {}},
      {"a colour without a stance", false, false, 0, 0, 0x123456, 0, 0, {}},
      {"the shield wins over reflect and stance", true, false, 2, 5, 0x123456, 0, 0,
       {{128, shield}}},
      {"reflect wins over the stance", false, false, 2, 5, 0x123456, 0, 0, {{64, reflect}}},
      {"then the reflected hit, then the ice", false, true, 2, 0, 0, 16, 0,
       {{64, reflect}, {200, reflected}, {64, white}}},
      {"the ice alone", false, true, 0, 0, 0, 0, 0, {{64, white}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    CombatantRecord& m = Member(0, 0);
    m.status[V::kShield] = c.shield;
    m.status[V::kFrozen] = c.frozen;
    m.values[V::kEspReflectTurns] = c.reflectTurns;
    m.values[V::kCounterStance] = c.stance;
    m.values[V::kCounterColour] = c.stanceColour;
    battleScene.pending[0].statusCode = c.statusCode;
    battleScene.pending[0].parameter = c.parameter;
    battleScene.actor = 0;
    battleScene.state = kBattleCommand;  // lifted by 5
    // Set before each case because every draw advances the static pulse.
    BattleScene::panelPulse = 34;
    const std::vector<Call> calls = DrawPanels();
    std::vector<Box> boxes;
    // The boxes carry the body's modulation: cyan (0, 230, 255) when frozen, white otherwise.
    const Tint mod = c.frozen ? Tint{0, 230, 255} : kWhite;
    size_t afterBoxes = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].op != "DrawRect") continue;
      EXPECT_EQ(calls[i].args, (std::vector<long long>{70, 173, 106, 228,
                                                       calls[i].Arg(4), 1}));
      EXPECT_EQ(calls[i].blend, kBlendAlpha);
      EXPECT_EQ(calls[i].mod, mod);
      boxes.push_back({calls[i].param, static_cast<uint32_t>(calls[i].Arg(4))});
      afterBoxes = i + 1;
    }
    EXPECT_EQ(boxes, c.boxes);
    // Blending is off again for the overlay that follows the boxes.
    if (!boxes.empty()) {
      ASSERT_LT(afterBoxes, calls.size());
      EXPECT_EQ(calls[afterBoxes].Arg(2), kPortrait + 19);
      EXPECT_EQ(calls[afterBoxes].blend, kBlendNone);
    }
    ExpectCleanState();
  }
}

// The body takes white, crimson or, over both, frozen. The overlay takes the tint of the last
// holding status in a fixed order, so each case adds the next status and expects its tint.
TEST_F(DrawTest, TheOverlayTakesTheTintOfTheLastStatusThatHolds) {
  const Tint crimsonBody = {255, 64, 94}, frozenBody = {0, 230, 255};
  struct Case {
    const char* what;
    std::vector<int> statuses;
    bool reflect;
    Tint body, overlay;
  };
  const Case cases[] = {
      {"none", {}, false, kWhite, kWhite},
      {"crimson", {V::kCrimson}, false, crimsonBody, {255, 0, 0}},
      {"crimson, then reflect", {V::kCrimson}, true, crimsonBody, {112, 210, 255}},
      {"reflect, then ESP sealed", {V::kEspSealed}, true, kWhite, {200, 255, 64}},
      {"sealed, then paralysed", {V::kEspSealed, V::kParalysed}, false, kWhite, {255, 200, 0}},
      {"paralysed, then poisoned", {V::kParalysed, V::kPoisoned}, false, kWhite, {0, 128, 0}},
      {"poisoned, then sick", {V::kPoisoned, V::kSick}, false, kWhite, {128, 0, 255}},
      {"sick, then blind", {V::kSick, V::kBlind}, false, kWhite, {32, 32, 64}},
      {"blind, then asleep", {V::kBlind, V::kAsleep}, false, kWhite, {128, 0, 64}},
      {"asleep, then confused", {V::kAsleep, V::kConfused}, false, kWhite, {86, 64, 250}},
      {"confused, then suffocating", {V::kConfused, V::kSuffocating}, false, kWhite,
       {200, 250, 64}},
      {"all of them", {V::kCrimson, V::kEspSealed, V::kParalysed, V::kPoisoned, V::kSick,
                       V::kBlind, V::kAsleep, V::kConfused, V::kSuffocating},
       true, crimsonBody, {200, 250, 64}},
      {"frozen alone keeps the body's tint", {V::kFrozen}, false, frozenBody, frozenBody},
      {"frozen wins the body over crimson", {V::kFrozen, V::kCrimson}, false, frozenBody,
       {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    CombatantRecord& m = Member(2, 3);
    for (int s : c.statuses) m.status[s] = 1;
    // Reflect turns count as a status between crimson and ESP sealed in that order.
    m.values[V::kEspReflectTurns] = c.reflect ? 1 : 0;
    battleScene.state = kBattleVictory;
    std::vector<Call> panel;
    for (const Call& call : Graphs(DrawPanels(), kPortrait, kPortrait + 25))
      if (call.Arg(0) == 162) panel.push_back(call);
    ASSERT_EQ(panel.size(), 2u);
    EXPECT_EQ(panel[0].mod, c.body);
    EXPECT_EQ(panel[1].Arg(2), kPortrait + 19);
    EXPECT_EQ(panel[1].mod, c.overlay);
    EXPECT_EQ(panel[1].blend, kBlendNone);
    ExpectCleanState();
  }
}

// Each panel draw advances the static pulse by one. It wraps from 70 to 0, and a negative value
// restarts at 0. The reflect box colour uses the new value: from 69 the pulse becomes 70, t is 35
// and the colour is (47, 215, 255).
TEST_F(DrawTest, PanelPulseRunsTo70AndWraps) {
  struct Case {
    int32_t before, after;
  };
  const Case cases[] = {{0, 1}, {34, 35}, {35, 36}, {69, 70}, {70, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Scene();
    Member(0, 0).values[V::kEspReflectTurns] = 3;
    BattleScene::panelPulse = c.before;
    const std::vector<Call> calls = DrawPanels();
    EXPECT_EQ(BattleScene::panelPulse, c.after);
    const int t = std::abs(35 - c.after);
    int boxes = 0;
    for (const Call& call : calls)
      if (call.op == "DrawRect") {
        ++boxes;
        EXPECT_EQ(call.Arg(4), MakeScreenColor(t + 12, t + 180, 255));
      }
    EXPECT_EQ(boxes, 1);
  }
  // A new battle goes on with the pulse where the last one left it.
  BattleScene::panelPulse = 20;
  Scene();
  DrawPanels();
  EXPECT_EQ(BattleScene::panelPulse, 21);
}

// Full HP or more draws cell 0. HP at or below 0, or a max HP at or below 0, draws cell 39. In
// between, for example, 250 of 500 draws cell 20, 1 of 500 cell 38 and 499 of 500 cell 1. INT_MAX
// against 1 still lands on cell 0.
TEST_F(DrawTest, GaugesShowTheHpFractionOfMaxHp) {
  struct Case {
    int32_t hp, maxHp;
    int cell;
  };
  const Case cases[] = {
      {500, 500, 0},   {600, 500, 0},  {1, 500, 38},   {0, 500, 39},
      {250, 500, 20},  {499, 500, 1},  {13, 40, 27},   {-5, 100, 39},
      {10, 0, 39},     {10, -3, 39},   {INT_MAX, 1, 0}, {INT_MIN, 1, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hp << "/" << c.maxHp);
    Scene();
    Member(3, 3, c.hp, c.maxHp);
    // Slot 3 is shaken by 7 pixels, yet its gauge must stay at y 231, at x 210 under its panel.
    battleScene.slotShakes[3].offsetY = 7;
    const std::vector<Call> gauges =
        Graphs(Record([] { battleScene.DrawHpGauges(); }), kGauge, kGauge + 40);
    ASSERT_EQ(gauges.size(), 1u);
    EXPECT_EQ(gauges[0].args, (std::vector<long long>{210, 231, kGauge + c.cell, 1}));
  }
}

// Gauges follow the panels only while showGauges is set. They are drawn for every slot whose
// presence is not 0, so slot 3's -1 counts and slot 1's 0 does not.
TEST_F(DrawTest, GaugesFollowThePanelsOnlyWhileAsked) {
  Member(0, 0);
  Member(2, 2);
  battleScene.combatants[1].values[V::kPresence] = 0;
  battleScene.combatants[3].values[V::kPresence] = -1;
  EXPECT_EQ(Steps(DrawPanels()), "panels");
  battleScene.showGauges = 1;
  const std::vector<Call> calls = DrawPanels();
  EXPECT_EQ(Steps(calls), "panels gauges");
  std::vector<long long> xs;
  for (const Call& c : Graphs(calls, kGauge, kGauge + 40)) {
    xs.push_back(c.Arg(0));
    EXPECT_EQ(c.blend, kBlendNone);
  }
  // Every slot whose presence is not 0.
  EXPECT_EQ(xs, (std::vector<long long>{66, 162, 210}));
}

// ---- enemies ----

TEST_F(DrawTest, AnEnemysPoseTypeIsTheLastOfItsStatesThatHolds) {
  // With both counters at 0 the pulse is F 90, G 45, H 0: each pose type tints the base cell
  // in a colour of its own.
  const Tint blindTint = {148, 138, 159}, crimsonTint = {255, 64, 94}, frozenTint = {0, 230, 255};
  // Each case adds the next state in the order the pose type is chosen, so the last holding state
  // decides the base cell's tint.
  struct Case {
    const char* what;
    std::vector<int> statuses;
    bool acting;
    Tint pose;          // modulation of the pose cell
    bool base;          // whether the base cell is tinted over it
    Tint baseColour;
  };
  const Case cases[] = {
      {"nothing", {}, false, kWhite, false, {}},
      {"ESP sealed", {V::kEspSealed}, false, kWhite, true, {90, 90, 45}},
      {"then poisoned", {V::kEspSealed, V::kPoisoned}, false, kWhite, true, {0, 90, 0}},
      {"then sick", {V::kPoisoned, V::kSick}, false, kWhite, true, {45, 0, 90}},
      {"then blind", {V::kSick, V::kBlind}, false, blindTint, true, {128, 64, 90}},
      {"then asleep", {V::kBlind, V::kAsleep}, false, blindTint, true, {90, 0, 45}},
      {"then confused", {V::kAsleep, V::kConfused}, false, kWhite, true, {22, 0, 90}},
      {"then paralysed", {V::kConfused, V::kParalysed}, false, kWhite, true, {90, 90, 0}},
      {"then suffocating", {V::kParalysed, V::kSuffocating}, false, kWhite, true, {45, 90, 0}},
      {"then acting", {V::kSuffocating, V::kEspSealed}, true, kWhite, true, {0, 0, 0}},
      {"crimson tints the body only", {V::kCrimson}, false, crimsonTint, false, {}},
      {"crimson over blind", {V::kBlind, V::kCrimson}, false, crimsonTint, true, {128, 64, 90}},
      {"frozen", {V::kFrozen}, false, frozenTint, true, {90, 255, 255}},
      {"acting and frozen: type 14", {V::kFrozen, V::kCrimson, V::kPoisoned}, true, frozenTint,
       true, {90, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene();
    CombatantRecord& e = Enemy(0, 40, 100);
    for (int s : c.statuses) e.status[s] = 1;
    // Slot 4 is enemy 0, so actor 4 makes the enemy the actor.
    battleScene.actor = c.acting ? 4 : 0;
    const std::vector<Call> calls =
        Graphs(Record([] { battleScene.DrawEnemies(); }), kSprite, kSprite + 9);
    // The pose cell is always drawn; the base cell follows it only when a pose type tints it.
    ASSERT_EQ(calls.size(), c.base ? 2u : 1u);
    EXPECT_EQ(calls[0].args, (std::vector<long long>{40, 100, kSprite + kVariant + 1, 1}));
    EXPECT_EQ(calls[0].mod, c.pose);
    // A present enemy is drawn in the blending its caller left.
    EXPECT_EQ(calls[0].blend, kBlendNone);
    if (c.base) {
      EXPECT_EQ(calls[1].args, (std::vector<long long>{40, 100, kSprite, 1}));
      EXPECT_EQ(calls[1].mod, c.baseColour);
    }
    ExpectCleanState();
  }
}

// Enemy 0 is gone with its fade at 1, while enemy 1 stays present. Fade step d draws the pose
// additively at 255 - 5d, with red 650 - 25d and blue 400 - 20d clamped to 0..255. Step 16, for
// example, gives alpha 175, red 250 and blue 80.
TEST_F(DrawTest, ADefeatedEnemyFadesOverTwentyNineFrames) {
  Enemy(0, 40, 100);
  Enemy(1, 150, 90);
  battleScene.combatants[4].values[V::kPresence] = 0;
  battleScene.deathFade[0] = 1;
  std::vector<Call> fades;
  // Thirty-one frames, two more than the fade lasts, show that the finished fade draws nothing
  // more.
  for (int frame = 0; frame < 31; ++frame) {
    const std::vector<Call> calls =
        Graphs(Record([] { battleScene.DrawEnemies(); }), kSprite, kSprite + 9);
    int present = 0;
    for (const Call& c : calls) {
      if (c.Arg(0) == 40) fades.push_back(c);
      if (c.Arg(0) == 150) ++present;
    }
    EXPECT_GE(present, 1) << "the living enemy beside it is drawn every frame";
    ExpectCleanState();
  }
  ASSERT_EQ(fades.size(), 29u);
  for (int d = 1; d <= 29; ++d) {
    SCOPED_TRACE(d);
    const Call& c = fades[d - 1];
    EXPECT_EQ(c.args, (std::vector<long long>{40, 100, kSprite + kVariant + 1, 1}));
    EXPECT_EQ(c.blend, kBlendAdd);
    EXPECT_EQ(c.param, 255 - 5 * d);
    EXPECT_EQ(c.mod, (Tint{std::clamp(650 - 25 * d, 0, 255), 0, std::clamp(400 - 20 * d, 0, 255)}));
  }
  // After its 29th step the fade counter returns to 0.
  EXPECT_EQ(battleScene.deathFade[0], 0);
}

// Sheet numbers outside the table draw no call at all, present or fading. The fading enemy's
// counter still moves from 5 to 6.
TEST_F(DrawTest, EnemySpritesOutsideTheTableDrawNothing) {
  struct Case {
    int32_t image;
    bool present;
  };
  const Case cases[] = {{250, true}, {-1, true}, {100000, true}, {250, false}, {-7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    Scene();
    Enemy(0);
    battleScene.enemyImage[0] = c.image;
    if (!c.present) {
      battleScene.combatants[4].values[V::kPresence] = 0;
      battleScene.deathFade[0] = 5;
    }
    const std::vector<Call> calls = Record([] { battleScene.DrawEnemies(); });
    EXPECT_TRUE(calls.empty());
    ExpectCleanState();
    // The fade still runs its course.
    if (!c.present) {
      EXPECT_EQ(battleScene.deathFade[0], 6);
    }
  }
  // Enemy counts beyond the eight slots.
  Scene();
  for (int k = 0; k < 8; ++k) Enemy(k, 10 * k, 50);
  // Forty enemies draw only the eight in the slots, and a negative count draws none.
  battleScene.enemyCount = 40;
  EXPECT_EQ(Graphs(Record([] { battleScene.DrawEnemies(); }), kSprite, kSprite + 9).size(), 8u);
  battleScene.enemyCount = -3;
  EXPECT_TRUE(Record([] { battleScene.DrawEnemies(); }).empty());
}

// ---- the clipped box ----

TEST_F(DrawTest, DrawClippedBoxClampsToTheScreenAndSkipsBoxesOffIt) {
  // Corners are clamped to x 0..320 and y 0..240. A box lying wholly past an edge is skipped, but
  // one that only touches it is drawn. For example, x2 = -1 is skipped while x2 = 0 draws a
  // zero-width box at x 0.
  struct Case {
    int x1, y1, x2, y2;
    std::vector<long long> drawn;  // DrawRect's corners, empty for no call
  };
  const Case cases[] = {
      {10, 20, 30, 40, {10, 20, 30, 40}},
      {-10, -5, 20, 30, {0, 0, 20, 30}},
      {300, 230, 340, 260, {300, 230, 320, 240}},
      {-50, 10, -1, 20, {}},
      {10, -50, 20, -1, {}},
      {-50, 10, 0, 20, {0, 10, 0, 20}},
      {321, 0, 330, 10, {}},
      {0, 241, 10, 250, {}},
      {320, 240, 330, 250, {320, 240, 320, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
    const std::vector<Call> calls =
        Record([&] { battleScene.DrawClippedBox(c.x1, c.y1, c.x2, c.y2, 0xABCDEF, 1); });
    if (c.drawn.empty()) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    std::vector<long long> expected = c.drawn;
    expected.push_back(0xABCDEF);
    expected.push_back(1);
    EXPECT_EQ(calls[0].op, "DrawRect");
    EXPECT_EQ(calls[0].args, expected);
  }
}

// The outline is drawn around the clamped box, 0..6 on both axes, not around the requested one.
// Its right edge is at x 5 and (6, 6) stays black.
TEST_F(DrawTest, AnOutlineBoxOverTheEdgeIsDrawnAlongTheScreensEdge) {
  const uint32_t red = MakeScreenColor(255, 0, 0);
  ClearDrawTarget();
  battleScene.DrawClippedBox(-10, -10, 6, 6, red, 0);
  const uint32_t* px = kit::ScreenPixels();
  auto at = [px](int x, int y) { return px[y * 320 + x] & 0xFFFFFF; };
  // The clamped box's own outline runs along x 0 and y 0.
  EXPECT_EQ(at(0, 0), red);
  EXPECT_EQ(at(0, 3), red);
  EXPECT_EQ(at(3, 0), red);
  EXPECT_EQ(at(5, 3), red);
  EXPECT_EQ(at(3, 3), 0u);
  EXPECT_EQ(at(6, 6), 0u);
  ClearDrawTarget();
  // A filled box clamped at the far edge lights 310..319 by 230..239 and nothing left of x 310.
  battleScene.DrawClippedBox(310, 230, 400, 300, red, 1);
  EXPECT_EQ(at(319, 239), red);
  EXPECT_EQ(at(310, 230), red);
  EXPECT_EQ(at(309, 239), 0u);
}

// ---- pixels of a whole frame ----

TEST_F(DrawTest, AFrameShowsThePanelAndItsTranslucentIceOnTheScreen) {
  // A red panel picture for character 1, standing at 66..113 x 174..237.
  ClearDrawTarget();
  // A 48 by 64 red rectangle is copied into a new image that serves as character 1's body. Overlay
  // cell 19 is -1, so nothing is drawn over it.
  DrawRect(0, 0, 48, 64, MakeScreenColor(200, 0, 0), 1);
  const int red = CreateBlankImage(48, 64);
  ASSERT_GE(red, 0);
  CopyScreenToImage(0, 0, 48, 64, red, 1);
  battleScene.portraitImages[1] = red;
  battleScene.portraitImages[19] = -1;
  Member(0, 1);
  battleScene.state = kBattleVictory;
  DrawFrame();
  const uint32_t* px = kit::ScreenPixels();
  auto at = [px](int x, int y) { return px[y * 320 + x] & 0xFFFFFF; };
  // The body covers x 66..113 and y 174..237 inclusive, and x 65 stays black.
  EXPECT_EQ(at(66, 174), MakeScreenColor(200, 0, 0));
  EXPECT_EQ(at(113, 237), MakeScreenColor(200, 0, 0));
  EXPECT_EQ(at(65, 174), 0u);
  // Frozen: the body tinted cyan, and a white box at alpha 64 over x 70..105, y 178..232.
  Scene();
  battleScene.portraitImages[21] = red;  // frozen shows the weak pose
  battleScene.portraitImages[19] = -1;
  Member(0, 1).status[V::kFrozen] = 1;
  battleScene.state = kBattleVictory;
  DrawFrame();
  EXPECT_EQ(at(66, 174), 0u) << "red under a cyan tint";
  const uint32_t iced = at(80, 200);
  // Blue lies strictly between 0 and 255, so the white box at alpha 64 was blended, not painted
  // opaque.
  EXPECT_GT(iced & 0xFF, 0u);
  EXPECT_LT(iced & 0xFF, 255u);
  // The cyan tint zeroes the red body, so x 68, outside the box starting at x 70, stays black.
  EXPECT_EQ(at(68, 200), 0u);
}

// ---- star field ----

TEST_F(DrawTest, StarRespawnDrawsInItsOrder) {
  // The queue feeds the bounded draws in the order the log shows, and the single gaussian feeds
  // "G". A respawn draws a bound of 384 on the first placement and 64 after it. The second case
  // adds a draw bounded by 240.
  struct Case {
    const char* what;
    int initial;
    std::vector<int> queued;
    double gaussian;
    std::vector<std::string> draws;
    double x, speed;
    int y, blink;
  };
  const Case cases[] = {
      {"a first placement", 1, {100, 1000, 50, 1}, 0.5,
       {"U 384", "U 2900", "G", "U 99", "U 1"}, 36, 14.0, 140, 1},
      {"from the left, at a random row", 0, {10, 2900, 39, 0, 0}, 3.0,
       {"U 64", "U 2900", "G", "U 99", "U 240", "U 1"}, -10, 31.0, 0, 0},
      // |150 - 120| / 60 is 0 in whole numbers: the speed gains the full 1.
      {"half a step from the middle gains the whole pixel", 0, {0, 0, 99, 0}, 0.75,
       {"U 64", "U 2900", "G", "U 99", "U 1"}, 0, 4.0, 150, 0},
      {"a row 60 away loses one", 0, {0, 0, 99, 0}, -1.5, {"U 64", "U 2900", "G", "U 99", "U 1"},
       0, 3.0, 60, 0},
      {"two rows away", 0, {0, 100, 40, 0}, 3.0, {"U 64", "U 2900", "G", "U 99", "U 1"}, 0, 3.0,
       240, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::QueueRandomUpTo(c.queued);
    kit::QueueGaussian({c.gaussian});
    kit::SetRandomDrawLogEnabled(true);
    StarParticle s = {};
    s.Respawn(c.initial);
    EXPECT_EQ(kit::RandomDrawLog(), c.draws);
    EXPECT_DOUBLE_EQ(s.x, c.x);
    EXPECT_DOUBLE_EQ(s.speed, c.speed);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.drawnX, static_cast<int>(c.x));
    EXPECT_EQ(s.blink, c.blink);
  }
}

// An update adds the speed to x, cuts the drawn x toward zero and flips the blink. Only an x
// strictly past 320 respawns the star from the left.
TEST_F(DrawTest, AStarStepsBlinksAndComesBackFromTheLeftPastTheEdge) {
  StarParticle s = {-20.7, 10.0, 50, 0, 1};
  kit::SetRandomDrawLogEnabled(true);
  s.Update();
  EXPECT_DOUBLE_EQ(s.x, -10.7);
  EXPECT_EQ(s.drawnX, -10) << "cut toward zero";
  EXPECT_EQ(s.blink, 0);
  EXPECT_TRUE(kit::RandomDrawLog().empty());
  s = {310.5, 9.5, 50, 0, 0};
  s.Update();
  EXPECT_EQ(s.drawnX, 320);
  EXPECT_EQ(s.blink, 1);
  EXPECT_TRUE(kit::RandomDrawLog().empty()) << "320.0 is not past the edge";
  kit::QueueRandomUpTo({5, 0, 99, 1});
  kit::QueueGaussian({0.0});
  // 320 + 9.5 = 329.5 is past the edge, so this update respawns the star. The respawn sets x, the
  // drawn x and the blink itself.
  s.Update();
  EXPECT_EQ(kit::RandomDrawLog(),
            (std::vector<std::string>{"U 64", "U 2900", "G", "U 99", "U 1"}));
  EXPECT_DOUBLE_EQ(s.x, -5.0);
  EXPECT_EQ(s.drawnX, -5);
  EXPECT_EQ(s.blink, 1) << "the respawn's blink";
}

// ---- charge glow ----

TEST_F(DrawTest, TheChargeGlowGrowsADarkDiscThenShowsThreeFramesOfItsEffect) {
  // Below counter 6 a disc at slot 1's centre (136, 206) grows by 35 per step from radius 20 while
  // its alpha falls; counter 2 gives radius 90 and alpha 190. Then three layers of the effect are
  // drawn at (126, 201).
  struct Case {
    int32_t counter;
    int discAlpha;  // -1: no disc
    int radius;
    std::vector<int> frames;  // at alpha 64, alpha 128, unblended
  };
  const Case cases[] = {
      {0, 255, 20, {0, 0, 0}},  {1, 238, 55, {1, 0, 0}},   {2, 190, 90, {2, 1, 0}},
      {5, 46, 195, {5, 2, 1}},  {6, -1, 0, {6, 3, 2}},     {25, -1, 0, {1, 12, 8}},
      // Frame 20 is beyond the effect's sixteen: that one draws nothing.
      {40, -1, 0, {0, -1, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    Scene();
    Member(1, 1);
    battleScene.actor = 1;
    battleScene.state = kBattleCharge;
    battleScene.chargeCounter = c.counter;
    std::vector<Call> glow;
    for (const Call& call : DrawFrame())
      if (Step(call) == "glow") glow.push_back(call);
    size_t i = 0;
    if (c.discAlpha >= 0) {
      ASSERT_GE(glow.size(), 1u);
      EXPECT_EQ(glow[0].op, "DrawCircle");
      EXPECT_EQ(glow[0].args, (std::vector<long long>{136, 206, c.radius, 0, 1}));
      EXPECT_EQ(glow[0].blend, kBlendAlpha);
      EXPECT_EQ(glow[0].param, c.discAlpha);
      i = 1;
    }
    // Layer k is drawn with these blend settings, in this order.
    const int blends[3][2] = {{kBlendAlpha, 64}, {kBlendAlpha, 128}, {kBlendNone, 0}};
    for (int k = 0; k < 3; ++k) {
      if (c.frames[k] < 0) continue;
      ASSERT_LT(i, glow.size());
      EXPECT_EQ(glow[i].args, (std::vector<long long>{126, 201, kCharge + c.frames[k], 1}));
      EXPECT_EQ(glow[i].blend, blends[k][0]);
      EXPECT_EQ(glow[i].param, blends[k][1]);
      ++i;
    }
    // Nothing else counted as glow may follow the disc and the three layers.
    EXPECT_EQ(i, glow.size());
    ExpectCleanState();
  }
}
