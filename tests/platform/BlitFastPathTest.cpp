// The row loops of the drawing code against the per-pixel reference they replace: first the
// loops alone over tables of random rows, then whole drawing calls on a started kit, each scene
// drawn once through the loops and once through the reference and compared pixel for pixel,
// the byte the screen ignores included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../TempDataFolder.h"
#include "FastPathFixture.h"
#include "platform/Blend.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

using kit::RowLoops;
using rowforms::DrawingPathGuard;
using rowforms::FormName;
using rowforms::Forms;
using rowforms::SourcePixel;

// ---- the row loops alone --------------------------------------------------------------------

struct Modulation {
  const char* name;
  uint32_t r, g, b;
};
constexpr Modulation kModulations[] = {{"none", 255, 255, 255},
                                       {"black", 0, 0, 0},
                                       {"one channel", 255, 0, 255},
                                       {"mixed", 200, 77, 13}};

// Blend parameters as SetBlendMode leaves them: the ends, the approximate blending threshold
// and its neighbours, the middle.
constexpr uint32_t kParams[] = {0, 1, 14, 15, 16, 127, 128, 254, 255};

// Row lengths around the loops' block of 8 pixels, past the painter's scratch row of 256, and
// a wide screen's row.
constexpr int kWidths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 255, 256, 257, 300, 640};

struct RowCase {
  int mode;
  uint32_t param;
  Modulation mod;
  bool trans, hasAlpha, masked;
  int n, rows;
  size_t srcStride;  // 0 repeats one source row
};

std::string Describe(const RowCase& c) {
  return "mode " + std::to_string(c.mode) + " param " + std::to_string(c.param) + " modulation " +
         c.mod.name + (c.trans ? " trans" : "") + (c.hasAlpha ? " alpha-channel" : "") +
         (c.masked ? " masked" : "") + " " + std::to_string(c.n) + "x" + std::to_string(c.rows) +
         " source stride " + std::to_string(c.srcStride);
}

// Runs one case through the loops and the reference on the same random screen, source and
// mask, and compares the whole screen buffer, margins included, so a write outside the
// rectangle shows too.
void CheckRows(const RowCase& c, std::mt19937& rng) {
  const size_t stride = static_cast<size_t>(c.n) + 5;
  const size_t screenSize = stride * (static_cast<size_t>(c.rows) + 2);
  std::vector<uint32_t> screen(screenSize);
  for (uint32_t& px : screen) px = static_cast<uint32_t>(rng());
  std::vector<uint8_t> mask(screenSize);
  for (uint8_t& m : mask) m = (rng() % 4 == 0) ? static_cast<uint8_t>(1 + rng() % 255) : 0;
  const size_t sourceRows = c.srcStride == 0 ? 1 : static_cast<size_t>(c.rows);
  std::vector<uint32_t> source(std::max<size_t>(c.srcStride, c.n) * sourceRows);
  for (uint32_t& px : source) px = SourcePixel(rng);

  kit::SpanParams p;
  p.param = c.param;
  p.mr = c.mod.r;
  p.mg = c.mod.g;
  p.mb = c.mod.b;
  p.modulate = (c.mod.r & c.mod.g & c.mod.b) != 255;
  p.trans = c.trans;
  p.hasAlpha = c.hasAlpha;
  const size_t origin = stride + 2;  // one row and two pixels into the buffer
  const uint8_t* m = c.masked ? mask.data() + origin : nullptr;

  std::vector<uint32_t> expected = screen;
  kit::reference::BlendRect(c.mode, expected.data() + origin, stride, m, source.data(), c.srcStride,
                            c.n, c.rows, p);
  for (RowLoops form : Forms()) {
    SCOPED_TRACE(FormName(form));
    kit::SetRowLoops(form);
    std::vector<uint32_t> got = screen;
    kit::BlendRect(c.mode, got.data() + origin, stride, m, source.data(), c.srcStride, c.n, c.rows,
                   p);
    for (size_t i = 0; i < screenSize; ++i) {
      if (got[i] != expected[i]) {
        ADD_FAILURE() << "pixel " << i % stride << "," << i / stride << " of the buffer: got "
                      << std::hex << got[i] << ", the reference gives " << expected[i]
                      << " (screen was " << screen[i] << ")";
        break;
      }
    }
  }
}

TEST(BlendRows, EveryModeParameterModulationAndWidthMatchesTheReference) {
  DrawingPathGuard guard;
  std::mt19937 rng(20240611);
  for (int mode = 0; mode < 4; ++mode)
    for (uint32_t param : kParams)
      for (const Modulation& mod : kModulations)
        for (int flags = 0; flags < 8; ++flags) {
          RowCase c{};
          c.mode = mode;
          c.param = param;
          c.mod = mod;
          c.trans = (flags & 1) != 0;
          c.hasAlpha = (flags & 2) != 0;
          c.masked = (flags & 4) != 0;
          // A few widths per combination, all of them over the table.
          for (int k = 0; k < 3; ++k) {
            c.n = kWidths[rng() % std::size(kWidths)];
            c.rows = 1 + static_cast<int>(rng() % 3);
            const int stride = static_cast<int>(rng() % 3);
            c.srcStride = stride == 0 ? 0 : static_cast<size_t>(c.n) + (stride == 1 ? 0 : 3);
            SCOPED_TRACE(Describe(c));
            CheckRows(c, rng);
            if (HasFailure()) return;
          }
        }
}

TEST(BlendRows, EveryWidthOfEachPathMatchesTheReference) {
  // The paths the loops take apart: no blend, full alpha (copies), a blend, with and without
  // modulation, alpha channel and mask; every width, so every remainder is met.
  DrawingPathGuard guard;
  std::mt19937 rng(77);
  const RowCase paths[] = {
      {0, 0, kModulations[0], true, false, false, 0, 1, 0},
      {0, 0, kModulations[3], true, false, true, 0, 1, 0},
      {1, 255, kModulations[0], true, false, true, 0, 1, 0},
      {1, 255, kModulations[3], false, true, false, 0, 1, 0},
      {1, 128, kModulations[0], true, false, false, 0, 1, 0},
      {2, 200, kModulations[3], true, true, true, 0, 1, 0},
      {3, 160, kModulations[2], false, false, true, 0, 1, 0},
      {0, 7, kModulations[1], false, true, false, 0, 1, 0},
      // One strength, nothing modulated, no alpha channel: the byte tables of the widest form.
      {1, 77, kModulations[0], true, false, false, 0, 1, 0},
      {1, 0, kModulations[0], false, false, true, 0, 1, 0},
      {2, 255, kModulations[0], true, false, true, 0, 1, 0},
      {3, 200, kModulations[0], false, false, false, 0, 1, 0},
  };
  for (RowCase c : paths)
    for (int n = 1; n <= 70; ++n) {
      c.n = n;
      c.rows = 2;
      c.srcStride = static_cast<size_t>(n);
      SCOPED_TRACE(Describe(c));
      CheckRows(c, rng);
      if (HasFailure()) return;
    }
}

TEST(BlendRows, EmptyRectanglesWriteNothing) {
  DrawingPathGuard guard;
  std::vector<uint32_t> screen(64, 0x12345678u), source(64, 0xFFFFFFFFu);
  kit::SpanParams p;
  p.param = 128;
  for (RowLoops form : Forms()) {
    kit::SetRowLoops(form);
    for (int mode = 0; mode < 4; ++mode) {
      kit::BlendRect(mode, screen.data(), 8, nullptr, source.data(), 8, 0, 4, p);
      kit::BlendRect(mode, screen.data(), 8, nullptr, source.data(), 8, 4, 0, p);
      kit::BlendRect(mode, screen.data(), 8, nullptr, source.data(), 8, -3, 2, p);
    }
  }
  for (uint32_t px : screen) ASSERT_EQ(px, 0x12345678u);
}

TEST(BlendRows, KeyedCopyMatchesTheReference) {
  DrawingPathGuard guard;
  std::mt19937 rng(5);
  kit::SpanParams p;
  p.trans = true;
  for (int n : kWidths) {
    SCOPED_TRACE(n);
    const size_t stride = static_cast<size_t>(n) + 3;
    std::vector<uint32_t> screen(stride * 4), source(static_cast<size_t>(n) * 3);
    for (uint32_t& px : screen) px = static_cast<uint32_t>(rng());
    for (uint32_t& px : source) px = SourcePixel(rng);
    std::vector<uint32_t> expected = screen;
    kit::reference::BlendRect(0, expected.data() + 1, stride, nullptr, source.data(), n, n, 3, p);
    for (RowLoops form : Forms()) {
      SCOPED_TRACE(FormName(form));
      kit::SetRowLoops(form);
      std::vector<uint32_t> got = screen;
      kit::CopyKeyed(got.data() + 1, stride, source.data(), n, n, 3);
      EXPECT_EQ(got, expected);
    }
  }
}

TEST(BlendRows, LaneMultiplyIsTheRoundedDivision) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b)
      ASSERT_EQ(kit::Mul255Lane(static_cast<uint16_t>(a), static_cast<uint16_t>(b)),
                kit::Mul255(a, b))
          << a << " * " << b;
}

// ---- whole drawing calls ----------------------------------------------------------------------

struct ScreenSize {
  int w, h;
};

// One call of a scene: a drawing, or a change of the drawing state.
struct Op {
  enum Kind {
    kGraph,
    kPart,
    kExtend,
    kRota,
    kRect,
    kCircle,
    kPixel,
    kBlend,
    kModulation,
    kApprox,
    kClip,
    kResetClip,
    kMask,
    kCount
  } kind;
  int a[8];
  double scale, angle;
};

class DrawingCallsTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    rowforms::StartKit(backend_, folder_.Root(), GetParam().w, GetParam().h);
    if (HasFatalFailure()) return;
    MakeImages();
  }
  void TearDown() override { rowforms::StopKit(); }

  int W() const { return GetParam().w; }
  int H() const { return GetParam().h; }

  // The pictures the scenes draw: opaque with black pixels, with an alpha channel, cells of a
  // shared picture away from its corner (as tile sheets give), a single pixel, and one wider
  // than the scratch rows of the loops.
  void MakeImages() {
    std::mt19937 rng(99);
    images_.push_back(rowforms::RandomPicture(40, 30, false, rng));
    images_.push_back(rowforms::RandomPicture(33, 17, true, rng));
    images_.push_back(rowforms::RandomPicture(300, 5, true, rng));
    images_.push_back(rowforms::RandomPicture(1, 1, false, rng));
    for (bool alpha : {false, true})
      images_.push_back(rowforms::RandomCell(64, 48, 24, 16, 24, 16, alpha, rng));
  }

  // A scene of random calls; positions reach past every edge of the screen.
  std::vector<Op> MakeScene(std::mt19937& rng, int length) const {
    static constexpr int kBlendParams[] = {-40, 0, 1, 14, 15, 16, 100, 128, 254, 255, 256, 1000};
    static constexpr double kScales[] = {0.5, 1.0, 1.75, 2.0, 3.0, 0.3};
    const auto x = [&] { return static_cast<int>(rng() % (W() + 120)) - 60; };
    const auto y = [&] { return static_cast<int>(rng() % (H() + 120)) - 60; };
    const auto any = [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
    std::vector<Op> scene;
    for (int i = 0; i < length; ++i) {
      Op op{};
      op.kind = static_cast<Op::Kind>(rng() % Op::kCount);
      const int img = images_[rng() % images_.size()];
      switch (op.kind) {
        case Op::kGraph:
          op.a[0] = x();
          op.a[1] = y();
          op.a[2] = img;
          op.a[3] = any(0, 1);
          break;
        case Op::kPart:
          op = {Op::kPart,
                {x(), y(), any(-10, 40), any(-10, 30), any(1, 60), any(1, 40), img, any(0, 1)},
                0,
                0};
          break;
        case Op::kExtend: {
          const int x1 = x(), y1 = y();
          op = {Op::kExtend, {x1, y1, x1 + any(-5, W()), y1 + any(-5, H()), img, any(0, 1)}, 0, 0};
          break;
        }
        case Op::kRota:
          op = {Op::kRota,
                {x(), y(), img, any(0, 1), any(0, 1)},
                kScales[rng() % std::size(kScales)],
                std::uniform_real_distribution<double>(-7.0, 7.0)(rng)};
          if (rng() % 4 == 0) op.scale = std::uniform_real_distribution<double>(0.2, 4.0)(rng);
          if (rng() % 6 == 0) op.angle = 0;
          break;
        case Op::kRect:
          op = {Op::kRect, {x(), y(), x(), y(), static_cast<int>(rng()), any(0, 1)}, 0, 0};
          break;
        case Op::kCircle:
          op = {Op::kCircle, {x(), y(), any(-2, 90), static_cast<int>(rng()), any(0, 1)}, 0, 0};
          break;
        case Op::kPixel:
          op = {Op::kPixel, {x(), y(), static_cast<int>(rng())}, 0, 0};
          break;
        case Op::kBlend:
          op = {Op::kBlend, {any(0, 3), kBlendParams[rng() % std::size(kBlendParams)]}, 0, 0};
          break;
        case Op::kModulation: {
          static constexpr int kMods[][3] = {
              {255, 255, 255}, {300, -3, 12}, {0, 0, 0}, {255, 128, 64}};
          const int k = any(0, 4);
          if (k < 4)
            op = {Op::kModulation, {kMods[k][0], kMods[k][1], kMods[k][2]}, 0, 0};
          else
            op = {Op::kModulation, {any(0, 255), any(0, 255), any(0, 255)}, 0, 0};
          break;
        }
        case Op::kApprox:
          op.a[0] = any(0, 1);
          break;
        case Op::kClip:
          op = {Op::kClip, {x(), y(), x() + W() / 2, y() + H() / 2}, 0, 0};
          break;
        case Op::kResetClip:
          break;
        case Op::kMask:
          op.a[0] = any(0, 1);
          break;
        case Op::kCount:
          break;
      }
      scene.push_back(op);
    }
    return scene;
  }

  static void Play(const std::vector<Op>& scene) {
    for (const Op& op : scene) {
      const int* a = op.a;
      switch (op.kind) {
        case Op::kGraph:
          DrawGraph(a[0], a[1], a[2], a[3]);
          break;
        case Op::kPart:
          DrawImagePart(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
          break;
        case Op::kExtend:
          DrawExtendGraph(a[0], a[1], a[2], a[3], a[4], a[5]);
          break;
        case Op::kRota:
          DrawRotaGraph(a[0], a[1], op.scale, op.angle, a[2], a[3], a[4]);
          break;
        case Op::kRect:
          DrawRect(a[0], a[1], a[2], a[3], static_cast<uint32_t>(a[4]), a[5]);
          break;
        case Op::kCircle:
          DrawCircle(a[0], a[1], a[2], static_cast<uint32_t>(a[3]), a[4]);
          break;
        case Op::kPixel:
          DrawPixel(a[0], a[1], static_cast<uint32_t>(a[2]));
          break;
        case Op::kBlend:
          SetBlendMode(a[0], a[1]);
          break;
        case Op::kModulation:
          SetColorModulation(a[0], a[1], a[2]);
          break;
        case Op::kApprox:
          SetApproxBlend(a[0]);
          break;
        case Op::kClip:
          SetClipRect(a[0], a[1], a[2], a[3]);
          break;
        case Op::kResetClip:
          ResetClipRect();
          break;
        case Op::kMask:
          EnableScreenMask(a[0]);
          break;
        case Op::kCount:
          break;
      }
    }
  }

  // The screen and mask a scene starts from, and the drawing state of a fresh kit.
  void Restore(const std::vector<uint32_t>& screen, const std::vector<uint8_t>& mask) {
    kit::State().screen = screen;
    kit::State().mask = mask;
    kit::State().draw = kit::DrawState();
    EnableScreenMask(0);
  }

  // Draws the scene through the reference and through the row loops (in each form) from the
  // same start, and compares the screens; returns how many pixels the scene changed.
  size_t CheckScene(const std::vector<Op>& scene, std::mt19937& rng) {
    std::vector<uint32_t> start(kit::State().screen.size());
    for (uint32_t& px : start) px = static_cast<uint32_t>(rng());
    std::vector<uint8_t> mask(start.size());
    for (uint8_t& m : mask) m = (rng() % 3 == 0) ? 1 : 0;

    kit::referenceDrawing = true;
    Restore(start, mask);
    const uint64_t before = kit::blendRectCalls;
    Play(scene);
    EXPECT_EQ(kit::blendRectCalls, before) << "the reference went through the row loops";
    const std::vector<uint32_t> expected = kit::State().screen;
    size_t changed = 0;
    for (size_t i = 0; i < start.size(); ++i) changed += expected[i] != start[i];

    kit::referenceDrawing = false;
    for (RowLoops form : Forms()) {
      SCOPED_TRACE(FormName(form));
      kit::SetRowLoops(form);
      Restore(start, mask);
      Play(scene);
      const std::vector<uint32_t>& got = kit::State().screen;
      for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i]) {
          ADD_FAILURE() << "pixel " << i % W() << "," << i / W() << ": got " << std::hex << got[i]
                        << ", the reference gives " << expected[i] << " (it was " << start[i]
                        << ")";
          break;
        }
      }
    }
    return changed;
  }

  TempDataFolder folder_{"pelto-fastpath"};
  kit::HeadlessBackend backend_;
  std::vector<int> images_;
};

TEST_P(DrawingCallsTest, RandomScenesMatchTheReference) {
  DrawingPathGuard guard;
  constexpr uint32_t kScenes = 60;
  size_t changed = 0;
  const uint64_t calls = kit::blendRectCalls;
  for (uint32_t seed = 1; seed <= kScenes; ++seed) {
    SCOPED_TRACE("scene seed " + std::to_string(seed));
    std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(W()));
    changed += CheckScene(MakeScene(rng, 40), rng);
    if (HasFailure()) return;
  }
  // The scenes together draw a good part of a screen each, mostly through the row loops, so
  // the comparisons show something.
  EXPECT_GT(changed, kScenes * static_cast<size_t>(W() * H()) / 10);
  EXPECT_GT(kit::blendRectCalls - calls, 10u * kScenes);
}

// Each drawing call in each blend mode on its own, so a fault names its call; the state is
// the hard kind: a faint approximate blend, a clamped parameter, modulation to black, a clip
// and the mask.
TEST_P(DrawingCallsTest, EachCallInEachModeMatchesTheReference) {
  DrawingPathGuard guard;
  struct Setting {
    const char* name;
    int mode, param, approx;
    int mr, mg, mb;
    bool clip, mask;
  };
  const Setting settings[] = {
      {"opaque", kBlendNone, 0, 0, 255, 255, 255, false, false},
      {"alpha 128 clipped", kBlendAlpha, 128, 0, 255, 255, 255, true, false},
      {"approximate alpha 14", kBlendAlpha, 14, 1, 255, 255, 255, false, false},
      {"exact alpha 14", kBlendAlpha, 14, 0, 255, 255, 255, false, true},
      {"approximate alpha 15 modulated", kBlendAlpha, 15, 1, 200, 100, 50, false, false},
      {"alpha 256 to black", kBlendAlpha, 256, 0, 0, 0, 0, true, true},
      {"additive 1000 modulated", kBlendAdd, 1000, 0, 300, -3, 12, false, true},
      {"additive 0", kBlendAdd, 0, 0, 255, 255, 255, false, false},
      {"subtractive 160 masked", kBlendSub, 160, 1, 255, 255, 255, true, true},
      {"subtractive -40", kBlendSub, -40, 0, 255, 255, 255, false, false},
  };
  const char* const calls[] = {"DrawGraph", "DrawImagePart", "DrawExtendGraph", "DrawRotaGraph",
                               "DrawRect",  "DrawCircle",    "DrawPixel"};
  std::mt19937 rng(static_cast<uint32_t>(W()));
  for (const Setting& s : settings) {
    for (int kind = Op::kGraph; kind <= Op::kPixel; ++kind) {
      SCOPED_TRACE(std::string(s.name) + ", " + calls[kind]);
      std::vector<Op> scene;
      scene.push_back({Op::kBlend, {s.mode, s.param}, 0, 0});
      scene.push_back({Op::kApprox, {s.approx}, 0, 0});
      scene.push_back({Op::kModulation, {s.mr, s.mg, s.mb}, 0, 0});
      if (s.clip) scene.push_back({Op::kClip, {13, 9, W() - 21, H() - 17}, 0, 0});
      scene.push_back({Op::kMask, {s.mask ? 1 : 0}, 0, 0});
      // Enough calls of the kind to cover the screen well, from the random scenes' maker.
      int added = 0;
      while (added < 30) {
        for (const Op& op : MakeScene(rng, 30))
          if (op.kind == kind && added < 30) {
            scene.push_back(op);
            ++added;
          }
      }
      // Large shapes so that something is drawn even under a faint blend.
      scene.push_back({Op::kRect, {-5, -5, W() + 5, H() + 5, 0x40C080, 1}, 0, 0});
      CheckScene(scene, rng);
      if (HasFailure()) return;
    }
  }
}

// A turned draw at right angles and scales whose inverse is not exact puts pixel centres
// exactly on the image's column and row edges, where dividing and multiplying by the inverse
// part ways; the row loops must divide as the reference does. So must they at a scale so
// small that its inverse overflows.
TEST_P(DrawingCallsTest, TurnsOntoExactEdgesMatchTheReference) {
  DrawingPathGuard guard;
  constexpr double kPi = 3.14159265358979323846;
  const double scales[] = {
      3.0, 6.0, 1.5, 0.75, 5.0, 0.1, 1.0 / 3, 10.0, 2.0, 0.5, std::ldexp(1.0, -1070)};
  const double angles[] = {0.0, kPi / 2, kPi, -kPi / 2, 0.5, kPi / 4};
  std::mt19937 rng(3);
  for (double scale : scales) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    std::vector<Op> scene;
    for (double angle : angles)
      for (int img : images_)
        for (int flip = 0; flip < 2; ++flip)
          scene.push_back(
              {Op::kRota, {W() / 2 + flip, H() / 2 - flip, img, 0, flip}, scale, angle});
    CheckScene(scene, rng);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawingCallsTest,
                         ::testing::Values(ScreenSize{320, 240}, ScreenSize{640, 480}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
