// Drawing speed of the software renderer against a plain memory copy of the same bytes, in
// one run. Each iteration covers the whole 320x240 frame: with 16x16 tiles, as the field view
// does, or with one full-screen draw (layers, the turned screen, a stretched picture).
//
// Every benchmark reports two counters: GBps, the frame bytes it puts down per second, and
// x_memcpy, that rate divided by the rate of one memcpy of the whole frame measured by this
// same process (the best of several timed batches, so the ratio is the strict one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

constexpr int kW = 320, kH = 240, kTile = 16;
constexpr int64_t kFrameBytes = int64_t{kW} * kH * 4;

// Bytes per second of a memcpy of the whole frame, warm in cache: the best of short timed
// batches, here and in every earlier call, so that a batch slowed by the rest of the machine
// does not flatter the ratios.
double MemcpyFrameRate() {
  static std::vector<uint32_t> src(kW * kH, 0x123456), dst(kW * kH);
  static double best = 0;
  for (int batch = 0; batch < 20; ++batch) {
    constexpr int kCopies = 100;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopies; ++i) {
      std::memcpy(dst.data(), src.data(), kFrameBytes);
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::max(best, kCopies * double(kFrameBytes) / s);
  }
  return best;
}

// The memcpy rate is measured again right after each benchmark's own loop, under the load the
// benchmark saw.
void ReportRate(benchmark::State& state) {
  const double bytes = double(state.iterations()) * kFrameBytes;
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
  state.counters["GBps"] = benchmark::Counter(bytes / 1e9, benchmark::Counter::kIsRate);
  state.counters["x_memcpy"] =
      benchmark::Counter(bytes / MemcpyFrameRate(), benchmark::Counter::kIsRate);
}

Pixmap& PixelsOf(int handle) { return *kit::FindImage(handle)->pix; }

// A started kit with the pictures the benchmarks draw: a tile whose corners are transparent
// black, as chips and sprites have, the same tile with an alpha channel, and a full-screen
// picture with a transparent border.
class BlitSetup {
 public:
  BlitSetup() {
    kit::ResetKitForTests();
    kit::SetBackend(&backend_);
    SetLogEnabled(0);
    KitInit();
    tile_ = CreateBlankImage(kTile, kTile);
    alphaTile_ = CreateBlankImage(kTile, kTile);
    Pixmap& pix = PixelsOf(tile_);
    Pixmap& alpha = PixelsOf(alphaTile_);
    alpha.hasAlpha = true;
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        const uint32_t rgb = (x + y < 4) ? 0u : (x * 0x0F0000u + y * 0x000F00u + 0x40);
        pix.At(x, y) = 0xFF000000u | rgb;
        alpha.At(x, y) = (static_cast<uint32_t>(x * 16 + y) << 24) | rgb;
      }
    picture_ = CreateBlankImage(kW, kH);
    Pixmap& pic = PixelsOf(picture_);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool border = x < 4 || y < 4 || x >= kW - 4 || y >= kH - 4;
        pic.At(x, y) = border ? 0xFF000000u
                              : 0xFF000000u | ((x * 7u) << 16) | ((y * 5u) << 8) | ((x ^ y) & 0xFF);
      }
  }
  ~BlitSetup() {
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
  }
  int Tile() const { return tile_; }
  int AlphaTile() const { return alphaTile_; }
  int Picture() const { return picture_; }

 private:
  kit::HeadlessBackend backend_;
  int tile_ = -1, alphaTile_ = -1, picture_ = -1;
};

void CoverFrame(int tile, int trans) {
  for (int y = 0; y < kH; y += kTile)
    for (int x = 0; x < kW; x += kTile) DrawGraph(x, y, tile, trans);
}

struct Look {
  int mode, param;
  bool modulate;
  bool mask;
};

// Sets the blend, the modulation and a screen mask with every fourth column and every third
// row blocked.
void Apply(const Look& look) {
  SetBlendMode(look.mode, look.param);
  if (look.modulate) SetColorModulation(255, 128, 64);
  if (look.mask) {
    CreateScreenMask();
    EnableScreenMask(1);
    kit::KitState& s = kit::State();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        s.mask[static_cast<size_t>(y) * kW + x] = (x % 4 == 0) || (y % 3 == 0);
  }
}

void RunTiles(benchmark::State& state, const Look& look, bool alphaChannel = false) {
  BlitSetup setup;
  Apply(look);
  const int tile = alphaChannel ? setup.AlphaTile() : setup.Tile();
  for (auto _ : state) {
    CoverFrame(tile, 1);
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  ReportRate(state);
}

void BM_TransparentTiles(benchmark::State& state) {
  RunTiles(state, {kBlendNone, 0, false, false});
}
void BM_AlphaTiles(benchmark::State& state) { RunTiles(state, {kBlendAlpha, 128, false, false}); }
void BM_ModulatedTiles(benchmark::State& state) { RunTiles(state, {kBlendNone, 0, true, false}); }
void BM_AdditiveModulatedTiles(benchmark::State& state) {
  RunTiles(state, {kBlendAdd, 200, true, false});
}
void BM_SubtractiveTiles(benchmark::State& state) {
  RunTiles(state, {kBlendSub, 160, false, false});
}
void BM_AlphaChannelTiles(benchmark::State& state) {
  RunTiles(state, {kBlendAlpha, 200, false, false}, true);
}
void BM_MaskedAlphaTiles(benchmark::State& state) {
  RunTiles(state, {kBlendAlpha, 128, false, true});
}

// A full-screen tint, as field tints, the title's glow and battle flashes draw.
void BM_AlphaLayer(benchmark::State& state) {
  BlitSetup setup;
  Apply({kBlendAlpha, 96, false, false});
  for (auto _ : state) {
    DrawRect(0, 0, kW, kH, 0x2040C0, 1);
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  ReportRate(state);
}

// The whole screen turned and scaled, as the driving test draws its ground. Scale 2 is what
// the game uses; 1.75 is a scale whose inverse is not exact.
void RunRotated(benchmark::State& state, double scale, const Look& look) {
  BlitSetup setup;
  Apply(look);
  for (auto _ : state) {
    DrawRotaGraph(kW / 2, kH / 2, scale, 0.3, setup.Picture(), 1, 0);
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  ReportRate(state);
}
void BM_RotatedOpaque(benchmark::State& state) {
  RunRotated(state, 2.0, {kBlendNone, 0, false, false});
}
void BM_RotatedAlpha(benchmark::State& state) {
  RunRotated(state, 2.0, {kBlendAlpha, 160, false, false});
}
void BM_RotatedAlphaOddScale(benchmark::State& state) {
  RunRotated(state, 1.75, {kBlendAlpha, 160, false, false});
}

// A picture stretched over the screen by a factor other than 2: 200 x 150 with transparent
// black here and there.
int StretchedPicture() {
  const int small = CreateBlankImage(200, 150);
  Pixmap& pix = PixelsOf(small);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      pix.At(x, y) = 0xFF000000u | ((x + y) % 7 ? 0x102030u * (x % 5 + 1) : 0u);
  return small;
}

void RunStretched(benchmark::State& state, const Look& look) {
  BlitSetup setup;
  Apply(look);
  const int small = StretchedPicture();
  for (auto _ : state) {
    DrawExtendGraph(0, 0, kW, kH, small, 1);
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  ReportRate(state);
}
// Blended and modulated.
void BM_StretchedAlpha(benchmark::State& state) {
  RunStretched(state, {kBlendAlpha, 160, true, false});
}
// Opaque pixels copied, black skipped, as the driving test stretches its ground strips.
void BM_StretchedOpaque(benchmark::State& state) {
  RunStretched(state, {kBlendNone, 0, false, false});
}

// A picture of half the screen's size drawn at exactly twice its size, opaque, as the end of
// every frame draws the screen at double size.
void BM_DoubleSizeStretch(benchmark::State& state) {
  BlitSetup setup;
  Apply({kBlendNone, 255, false, false});
  const int half = CreateBlankImage(kW / 2, kH / 2);
  Pixmap& pix = PixelsOf(half);
  for (int y = 0; y < kH / 2; ++y)
    for (int x = 0; x < kW / 2; ++x) pix.At(x, y) = 0xFF000000u | (0x010203u * ((x ^ y) & 0x3F));
  for (auto _ : state) {
    DrawExtendGraph(0, 0, kW, kH, half, 0);
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  ReportRate(state);
}

// The same bytes moved by memcpy, tile row by tile row.
void BM_MemcpyTiles(benchmark::State& state) {
  std::vector<uint32_t> src(kTile * kTile, 0x123456), dst(kW * kH);
  for (auto _ : state) {
    for (int y = 0; y < kH; y += kTile)
      for (int x = 0; x < kW; x += kTile)
        for (int r = 0; r < kTile; ++r)
          std::memcpy(&dst[(y + r) * kW + x], &src[r * kTile], kTile * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  ReportRate(state);
}

// One memcpy of the whole frame.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> src(kW * kH, 0x123456), dst(kW * kH);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  ReportRate(state);
}

BENCHMARK(BM_TransparentTiles);
BENCHMARK(BM_AlphaTiles);
BENCHMARK(BM_ModulatedTiles);
BENCHMARK(BM_AdditiveModulatedTiles);
BENCHMARK(BM_SubtractiveTiles);
BENCHMARK(BM_AlphaChannelTiles);
BENCHMARK(BM_MaskedAlphaTiles);
BENCHMARK(BM_AlphaLayer);
BENCHMARK(BM_RotatedOpaque);
BENCHMARK(BM_RotatedAlpha);
BENCHMARK(BM_RotatedAlphaOddScale);
BENCHMARK(BM_StretchedAlpha);
BENCHMARK(BM_StretchedOpaque);
BENCHMARK(BM_DoubleSizeStretch);
BENCHMARK(BM_MemcpyTiles);
BENCHMARK(BM_MemcpyFrame);

}  // namespace

BENCHMARK_MAIN();
