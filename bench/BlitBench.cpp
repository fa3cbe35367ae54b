// Blitting speed of the software renderer against a plain memory copy of the same bytes.
// Each iteration covers the whole 320x240 frame with 16x16 tiles, as the field view does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

constexpr int kW = 320, kH = 240, kTile = 16;
constexpr int64_t kFrameBytes = int64_t{kW} * kH * 4;

// Started kit with one tile whose corners are transparent black, as chips and sprites have.
class BlitSetup {
 public:
  BlitSetup() {
    kit::ResetKitForTests();
    kit::SetBackend(&backend_);
    SetLogEnabled(0);
    KitInit();
    tile_ = CreateBlankImage(kTile, kTile);
    Pixmap& pix = *kit::FindImage(tile_)->pix;
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x)
        pix.At(x, y) = (x + y < 4) ? 0xFF000000u : 0xFF000000u | (x * 0x0F0000u + y * 0x000F00u + 0x40);
  }
  ~BlitSetup() {
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
  }
  int Tile() const { return tile_; }

 private:
  kit::HeadlessBackend backend_;
  int tile_ = -1;
};

void CoverFrame(int tile, int trans) {
  for (int y = 0; y < kH; y += kTile)
    for (int x = 0; x < kW; x += kTile) DrawGraph(x, y, tile, trans);
}

void RunBlits(benchmark::State& state, int mode, int param, bool modulate) {
  BlitSetup setup;
  SetBlendMode(mode, param);
  if (modulate) SetColorModulation(255, 128, 64);
  for (auto _ : state) {
    CoverFrame(setup.Tile(), 1);
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

void BM_TransparentTiles(benchmark::State& state) { RunBlits(state, kBlendNone, 0, false); }
void BM_AlphaTiles(benchmark::State& state) { RunBlits(state, kBlendAlpha, 128, false); }
void BM_ModulatedTiles(benchmark::State& state) { RunBlits(state, kBlendNone, 0, true); }
void BM_AdditiveModulatedTiles(benchmark::State& state) { RunBlits(state, kBlendAdd, 200, true); }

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
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

// One memcpy of the whole frame.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> src(kW * kH, 0x123456), dst(kW * kH);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

BENCHMARK(BM_TransparentTiles);
BENCHMARK(BM_AlphaTiles);
BENCHMARK(BM_ModulatedTiles);
BENCHMARK(BM_AdditiveModulatedTiles);
BENCHMARK(BM_MemcpyTiles);
BENCHMARK(BM_MemcpyFrame);

}  // namespace

BENCHMARK_MAIN();
