// The turned draw and the general stretch against the per-pixel rules they replace. Each case is
// drawn once through the reference (the per-pixel mapping, in doubles for the turn and with a
// division a pixel for the stretch, and the per-pixel blend) and once through the fast path in
// every compiled form of the row loops, from the same screen and mask, and the screens are
// compared pixel for pixel, the byte the screen ignores included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../TempDataFolder.h"
#include "FastPathFixture.h"
#include "platform/Blend.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

using rowforms::DrawingPathGuard;
using rowforms::FormName;
using rowforms::Forms;
using rowforms::SourcePixel;

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 320, kH = 240;

// The drawing state a case is drawn in.
struct Look {
  const char* name;
  int mode, param, approx;
  int mr, mg, mb;
  bool mask;
};

constexpr Look kLooks[] = {
    {"opaque", kBlendNone, 0, 0, 255, 255, 255, false},
    {"opaque masked", kBlendNone, 0, 0, 255, 255, 255, true},
    {"alpha 128", kBlendAlpha, 128, 0, 255, 255, 255, false},
    {"alpha 255 modulated", kBlendAlpha, 255, 0, 200, 100, 50, false},
    {"alpha 14 approximate", kBlendAlpha, 14, 1, 255, 255, 255, false},
    {"alpha 14 exact masked", kBlendAlpha, 14, 0, 255, 255, 255, true},
    {"alpha 1 to black", kBlendAlpha, 1, 0, 0, 0, 0, false},
    {"additive 200 modulated masked", kBlendAdd, 200, 0, 255, 128, 64, true},
    {"additive 15 approximate", kBlendAdd, 15, 1, 255, 255, 255, false},
    {"subtractive 160", kBlendSub, 160, 0, 255, 255, 255, false},
    {"subtractive 255 modulated", kBlendSub, 255, 0, 13, 77, 200, false},
};

// The pictures the cases draw.
enum Picture {
  kOpaque,        // 40 x 30, black and nearly black pixels among the rest
  kAlphaChannel,  // 33 x 17 with an alpha channel: alpha 0, 255 and between
  kCornerCell,    // 24 x 16 at the bottom right of a 64 x 48 sheet, so reads reach its end
  kInnerCell,     // 20 x 12 inside a sheet with an alpha channel, away from every edge
  kOnePixel,      // 1 x 1
  kThin,          // 300 x 5, wider than the screen's half
  kScreenSized,   // 320 x 240, as the driving test turns its ground
  kPictures
};

struct Clip {
  int x1, y1, x2, y2;
};
constexpr Clip kNoClip{0, 0, 1 << 30, 1 << 30};

class TurnStretchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rowforms::StartKit(backend_, folder_.Root(), kW, kH);
    if (HasFatalFailure()) return;
    pictures_[kOpaque] = rowforms::RandomPicture(40, 30, false, rng_);
    pictures_[kAlphaChannel] = rowforms::RandomPicture(33, 17, true, rng_);
    pictures_[kCornerCell] = rowforms::RandomCell(64, 48, 40, 32, 24, 16, false, rng_);
    pictures_[kInnerCell] = rowforms::RandomCell(64, 48, 20, 10, 20, 12, true, rng_);
    pictures_[kOnePixel] = rowforms::RandomPicture(1, 1, false, rng_);
    pictures_[kThin] = rowforms::RandomPicture(300, 5, false, rng_);
    pictures_[kScreenSized] = rowforms::RandomPicture(kW, kH, false, rng_);
  }
  void TearDown() override { rowforms::StopKit(); }

  static void Apply(const Look& look, const Clip& clip) {
    SetBlendMode(look.mode, look.param);
    SetApproxBlend(look.approx);
    SetColorModulation(look.mr, look.mg, look.mb);
    SetClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
    EnableScreenMask(look.mask);
  }

  // Draws through the reference and through the fast path in every form from the same random
  // screen and mask, in the given state, and compares; returns how many pixels the reference
  // changed.
  template <class Draw>
  size_t Check(const Look& look, const Clip& clip, Draw draw) {
    kit::KitState& s = kit::State();
    std::vector<uint32_t> start(s.screen.size());
    for (uint32_t& px : start) px = static_cast<uint32_t>(rng_());
    std::vector<uint8_t> mask(start.size());
    for (uint8_t& m : mask) m = rng_() % 3 == 0;
    s.mask = mask;

    kit::referenceDrawing = true;
    s.screen = start;
    Apply(look, clip);
    draw();
    const std::vector<uint32_t> expected = s.screen;
    kit::referenceDrawing = false;
    size_t changed = 0;
    for (size_t i = 0; i < start.size(); ++i) changed += expected[i] != start[i];

    for (kit::RowLoops form : Forms()) {
      SCOPED_TRACE(FormName(form));
      kit::SetRowLoops(form);
      s.screen = start;
      Apply(look, clip);
      draw();
      for (size_t i = 0; i < start.size(); ++i)
        if (s.screen[i] != expected[i]) {
          ADD_FAILURE() << "pixel " << i % kW << "," << i / kW << ": got " << std::hex
                        << s.screen[i] << ", the reference gives " << expected[i] << " (it was "
                        << start[i] << ")";
          break;
        }
    }
    return changed;
  }

  int Handle(Picture p) const { return pictures_[p]; }

  // Checks `count` random draws, each made by `make` from the test's generator as its name and
  // a call; most change a good part of the screen, as a run that drew nothing would prove
  // nothing.
  template <class Make>
  void CheckRandomDraws(int count, Make make) {
    size_t changed = 0;
    for (int i = 0; i < count; ++i) {
      const Look& look = kLooks[rng_() % std::size(kLooks)];
      const auto [name, draw] = make();
      SCOPED_TRACE("draw " + std::to_string(i) + ": " + name + ", " + look.name);
      changed += Check(look, kNoClip, draw);
      if (HasFailure()) return;
    }
    EXPECT_GT(changed, static_cast<size_t>(count) * 1000u);
  }

  TempDataFolder folder_{"pelto-turnstretch"};
  kit::HeadlessBackend backend_;
  std::mt19937 rng_{4711};
  int pictures_[kPictures] = {};
};

struct TurnCase {
  const char* name;
  Picture picture;
  int cx, cy;
  double scale, angle;
  int trans, flip;
  Clip clip;
};

// Angles on and near the right ones, small, generic and far past a full turn; scales below and
// above 1, powers of two and scales whose inverse is not exact; steep turns whose blocks touch
// more image rows than the wide forms read at once, and shrinking ones whose columns do the
// same; flips; every edge of the screen and of the clip.
const TurnCase kTurns[] = {
    {"unturned, twice", kOpaque, 160, 120, 2.0, 0.0, 1, 0, kNoClip},
    {"quarter turn", kOpaque, 160, 120, 2.0, kPi / 2, 1, 0, kNoClip},
    {"half turn", kAlphaChannel, 160, 120, 3.0, kPi, 1, 0, kNoClip},
    {"quarter turn back", kOpaque, 161, 119, 1.5, -kPi / 2, 0, 1, kNoClip},
    {"full turn", kOpaque, 160, 120, 2.0, 2 * kPi, 1, 0, kNoClip},
    {"a thousandth", kOpaque, 160, 120, 2.0, 0.001, 1, 0, kNoClip},
    {"slight, unit scale", kAlphaChannel, 160, 120, 1.0, 0.05, 1, 0, kNoClip},
    {"generic, twice", kOpaque, 160, 120, 2.0, 0.3, 1, 0, kNoClip},
    {"generic, odd scale", kOpaque, 157, 123, 1.75, 0.3, 1, 0, kNoClip},
    {"generic, flipped", kOpaque, 160, 120, 2.0, 0.3, 1, 1, kNoClip},
    {"an eighth, flipped", kAlphaChannel, 100, 80, 2.5, kPi / 4, 0, 1, kNoClip},
    {"steep", kOpaque, 160, 120, 2.0, 1.4, 1, 0, kNoClip},
    {"steep, flipped back", kInnerCell, 150, 110, 3.25, -1.5, 1, 1, kNoClip},
    {"far past a turn", kOpaque, 160, 120, 2.0, 100.0, 1, 0, kNoClip},
    {"far back", kAlphaChannel, 160, 120, 4.0, -37.5, 1, 0, kNoClip},
    {"shrunk", kOpaque, 160, 120, 0.4, 0.3, 1, 0, kNoClip},
    {"barely shrunk", kOpaque, 160, 120, 0.9, 2.2, 1, 1, kNoClip},
    {"a third, unturned", kOpaque, 160, 120, 1.0 / 3, 0.0, 1, 0, kNoClip},
    // A picture 20 wide at 1.35 puts the centres of the screen pixels at its sides exactly on
    // its left and right edges, and none of those between on a column's edge.
    {"sides on centres", kInnerCell, 160, 120, 1.35, 0.0, 1, 0, kNoClip},
    {"sides on centres, flipped", kInnerCell, 160, 121, 1.35, 0.0, 0, 1, kNoClip},
    {"sides on centres, half turn", kInnerCell, 160, 120, 1.35, kPi, 1, 0, kNoClip},
    {"magnified", kCornerCell, 160, 120, 7.5, 0.2, 1, 0, kNoClip},
    {"corner cell, generic", kCornerCell, 170, 100, 2.0, 0.7, 0, 0, kNoClip},
    {"corner cell, flipped", kCornerCell, 170, 100, 2.0, 2.6, 1, 1, kNoClip},
    {"one pixel", kOnePixel, 160, 120, 9.0, 0.4, 0, 0, kNoClip},
    {"thin and wide", kThin, 160, 120, 1.25, 0.1, 1, 0, kNoClip},
    {"screen sized, as the ground", kScreenSized, 160, 120, 2.0, 0.3, 1, 0, kNoClip},
    {"screen sized, odd scale", kScreenSized, 160, 120, 1.75, -0.3, 1, 0, kNoClip},
    {"screen sized, flipped", kScreenSized, 160, 120, 2.0, 3.0, 1, 1, kNoClip},
    {"off the left edge", kOpaque, 10, 120, 2.0, 0.6, 1, 0, kNoClip},
    {"off the right edge", kAlphaChannel, 315, 120, 2.0, 0.6, 1, 0, kNoClip},
    {"off the top edge", kOpaque, 160, 5, 2.0, 4.0, 1, 1, kNoClip},
    {"off the bottom edge", kInnerCell, 160, 236, 3.0, 5.0, 1, 0, kNoClip},
    {"off a corner", kOpaque, -20, -15, 2.0, 0.8, 1, 0, kNoClip},
    {"off the screen", kOpaque, -200, 120, 2.0, 0.3, 1, 0, kNoClip},
    {"clipped left", kOpaque, 160, 120, 2.0, 0.3, 1, 0, {150, 0, 1 << 30, 1 << 30}},
    {"clipped right", kAlphaChannel, 160, 120, 2.0, 0.3, 1, 0, {0, 0, 171, 1 << 30}},
    {"clipped top", kOpaque, 160, 120, 2.0, 1.2, 1, 0, {0, 117, 1 << 30, 1 << 30}},
    {"clipped bottom", kOpaque, 160, 120, 2.0, -1.2, 0, 1, {0, 0, 1 << 30, 125}},
    {"clipped all round", kScreenSized, 160, 120, 2.0, 0.3, 1, 0, {31, 17, 290, 201}},
    {"clipped to nothing", kOpaque, 160, 120, 2.0, 0.3, 1, 0, {100, 100, 100, 200}},
};

TEST_F(TurnStretchTest, TurnsMatchTheReferenceInEveryLook) {
  DrawingPathGuard guard;
  for (const TurnCase& c : kTurns)
    for (const Look& look : kLooks) {
      SCOPED_TRACE(std::string(c.name) + ", " + look.name);
      Check(look, c.clip, [&] {
        DrawRotaGraph(c.cx, c.cy, c.scale, c.angle, Handle(c.picture), c.trans, c.flip);
      });
      if (HasFailure()) return;
    }
}

// Random turns of every kind, so that what the table does not name is met too.
TEST_F(TurnStretchTest, RandomTurnsMatchTheReference) {
  DrawingPathGuard guard;
  CheckRandomDraws(150, [&] {
    const Picture picture = static_cast<Picture>(rng_() % kPictures);
    const int cx = static_cast<int>(rng_() % (kW + 80)) - 40;
    const int cy = static_cast<int>(rng_() % (kH + 80)) - 40;
    const double scale = std::uniform_real_distribution<double>(0.2, 6.0)(rng_);
    const double angle = std::uniform_real_distribution<double>(-10.0, 10.0)(rng_);
    const int trans = static_cast<int>(rng_() % 2), flip = static_cast<int>(rng_() % 2);
    std::ostringstream name;
    name << "picture " << picture << " at " << cx << "," << cy << " scale " << scale << " angle "
         << angle << " trans " << trans << " flip " << flip;
    return std::pair{name.str(), std::function<void()>([=, this] {
                       DrawRotaGraph(cx, cy, scale, angle, Handle(picture), trans, flip);
                     })};
  });
}

// At generic angles the fixed-point form is sure of nearly every row, so the fast path is the
// one the comparisons above check; at a right angle with a scale that puts pixel centres on
// the image's edges it is not, and the rows go to the doubles.
TEST_F(TurnStretchTest, FixedPointRowsCarryGenericTurns) {
  DrawingPathGuard guard;
  const struct {
    const char* name;
    double scale, angle;
    bool mostlyFixed;
  } cases[] = {{"generic, twice", 2.0, 0.3, true},
               {"generic, odd scale", 1.75, -2.1, true},
               {"quarter turn, twice", 2.0, kPi / 2, true},
               {"unturned, half size: centres on the edges", 0.5, 0.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t rows = kit::turnedRows, inDoubles = kit::turnedRowsInDoubles;
    DrawRotaGraph(160, 120, c.scale, c.angle, Handle(kScreenSized), 1, 0);
    const uint64_t drawn = kit::turnedRows - rows, doubles = kit::turnedRowsInDoubles - inDoubles;
    ASSERT_GT(drawn, 100u);
    if (c.mostlyFixed)
      EXPECT_LT(doubles * 50, drawn) << doubles << " of " << drawn << " rows in doubles";
    else
      EXPECT_GT(doubles * 2, drawn) << doubles << " of " << drawn << " rows in doubles";
  }
}

struct StretchCase {
  const char* name;
  Picture picture;
  int x1, y1, x2, y2;
  int trans;
  Clip clip;
};

// Widened and narrowed by whole and odd factors, one way and the other on each axis, kept at
// its size; pictures whose rows end their sheet; every edge of the screen and of the clip.
const StretchCase kStretches[] = {
    {"widened 1.6, as the benchmark", kScreenSized, 0, 0, 512, 384, 1, kNoClip},
    {"three times", kOpaque, 10, 5, 130, 95, 1, kNoClip},
    {"five thirds", kAlphaChannel, 7, 9, 62, 37, 1, kNoClip},
    {"halved", kScreenSized, 20, 10, 180, 130, 0, kNoClip},
    {"to 37 in 100", kScreenSized, 3, 4, 121, 93, 1, kNoClip},
    {"nine tenths", kOpaque, 50, 50, 86, 77, 1, kNoClip},
    {"its own size", kAlphaChannel, 100, 100, 133, 117, 1, kNoClip},
    {"wider, flatter", kOpaque, 0, 100, 317, 111, 1, kNoClip},
    {"narrower, taller", kThin, 40, 0, 77, 239, 0, kNoClip},
    {"one pixel over a field", kOnePixel, 30, 40, 250, 200, 0, kNoClip},
    {"thin, widened past the screen", kThin, -100, 50, 500, 57, 1, kNoClip},
    {"corner cell, widened", kCornerCell, 60, 40, 211, 169, 1, kNoClip},
    {"corner cell, narrowed", kCornerCell, 60, 40, 73, 47, 0, kNoClip},
    {"inner cell, odd", kInnerCell, 5, 5, 258, 170, 1, kNoClip},
    {"off the left edge", kOpaque, -70, 20, 90, 140, 1, kNoClip},
    {"off the right edge", kAlphaChannel, 250, 20, 400, 90, 1, kNoClip},
    {"off the top edge", kOpaque, 30, -80, 130, 60, 1, kNoClip},
    {"off the bottom edge", kOpaque, 30, 200, 140, 330, 0, kNoClip},
    {"off the screen", kOpaque, 330, 20, 400, 90, 1, kNoClip},
    {"clipped left", kOpaque, 10, 10, 200, 150, 1, {77, 0, 1 << 30, 1 << 30}},
    {"clipped right", kAlphaChannel, 10, 10, 200, 150, 1, {0, 0, 123, 1 << 30}},
    {"clipped top", kOpaque, 10, 10, 200, 150, 0, {0, 61, 1 << 30, 1 << 30}},
    {"clipped bottom", kScreenSized, 10, 10, 300, 230, 1, {0, 0, 1 << 30, 99}},
    {"clipped all round", kScreenSized, -30, -20, 350, 260, 1, {13, 9, 299, 223}},
    {"turned inside out", kOpaque, 200, 150, 100, 50, 1, kNoClip},
};

TEST_F(TurnStretchTest, StretchesMatchTheReferenceInEveryLook) {
  DrawingPathGuard guard;
  for (const StretchCase& c : kStretches)
    for (const Look& look : kLooks) {
      SCOPED_TRACE(std::string(c.name) + ", " + look.name);
      Check(look, c.clip,
            [&] { DrawExtendGraph(c.x1, c.y1, c.x2, c.y2, Handle(c.picture), c.trans); });
      if (HasFailure()) return;
    }
}

TEST_F(TurnStretchTest, RandomStretchesMatchTheReference) {
  DrawingPathGuard guard;
  CheckRandomDraws(150, [&] {
    const Picture picture = static_cast<Picture>(rng_() % kPictures);
    const int x1 = static_cast<int>(rng_() % (kW + 100)) - 50;
    const int y1 = static_cast<int>(rng_() % (kH + 100)) - 50;
    const int x2 = x1 + static_cast<int>(rng_() % kW) + 1;
    const int y2 = y1 + static_cast<int>(rng_() % kH) + 1;
    const int trans = static_cast<int>(rng_() % 2);
    std::ostringstream name;
    name << "picture " << picture << " to " << x1 << "," << y1 << "," << x2 << "," << y2
         << " trans " << trans;
    return std::pair{name.str(), std::function<void()>([=, this] {
                       DrawExtendGraph(x1, y1, x2, y2, Handle(picture), trans);
                     })};
  });
}

}  // namespace
