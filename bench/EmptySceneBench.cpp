// The fixed cost of a frame at double size: what the main loop does when the scene draws
// nothing. The screen is cleared, EndFrame copies the 320x240 picture into the staging image
// and stretches it over the 640x480 screen, and PresentFrame hands it to the headless backend,
// which keeps the last frame as pelto_headless does. Each cost is also given as a multiple of
// one memcpy of the 640x480 frame timed in the same run ("memcpys_per_frame"; the target is 4
// at most), and the stretch alone as a rate against memcpy ("ratio_to_memcpy"; 1/3 at least).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/FrameGlobals.h"
#include "frame/GameMain.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int64_t kFrameBytes = int64_t{kW} * kH * 4;

using Clock = std::chrono::steady_clock;

// Seconds one memcpy of the 640x480 frame takes, averaged over at least reps copies made
// after a few unmeasured ones that bring both buffers into the cache.
double MemcpyFrameSeconds(int64_t reps) {
  static std::vector<uint32_t> src(kW * kH, 0x123456), dst(kW * kH);
  reps = std::max<int64_t>(reps, 200);
  for (int i = 0; i < 8; ++i) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
  }
  const auto start = Clock::now();
  for (int64_t i = 0; i < reps; ++i) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(reps);
}

// The kit started at 640x480 with the game's frame variables as start-up sets them for the
// double size, and the scene empty.
class DoubleSizeSetup {
 public:
  DoubleSizeSetup()
      : scene_(SceneId), quit_(QuitRequested), period_(FramePeriodMs), due_(NextFrameDueMicros),
        doubleSize_(DoubleSize), busyWait_(BusyWaitPacing), staging_(DoubleSizeStaging) {
    kit::ResetKitForTests();
    // The mixer's work belongs to the sound card's thread on a real backend, not to the frame;
    // the headless clock would otherwise render 35 ms of sound inside every frame.
    backend_.SetAudioEnabled(false);
    backend_.SetKeptFrames(1);
    kit::SetBackend(&backend_);
    SetLogEnabled(0);
    SetApproxBlend(1);
    SetScreenMode(kW, kH, 32, -1);
    KitInit();
    SetDrawTarget(kDrawTargetBack);
    DoubleSize = 1;
    BusyWaitPacing = 0;
    FramePeriodMs = 35;
    QuitRequested = 0;
    SceneId = kSceneNone;
    DoubleSizeStaging = CreateBlankImage(kW / 2, kH / 2);
    NextFrameDueMicros = GetMicros() + 35000;
  }
  ~DoubleSizeSetup() {
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
    SceneId = scene_;
    QuitRequested = quit_;
    FramePeriodMs = period_;
    NextFrameDueMicros = due_;
    DoubleSize = doubleSize_;
    BusyWaitPacing = busyWait_;
    DoubleSizeStaging = staging_;
  }
  DoubleSizeSetup(const DoubleSizeSetup&) = delete;
  DoubleSizeSetup& operator=(const DoubleSizeSetup&) = delete;

  // One pass of the main loop with nothing to draw; false when the game asked to end.
  bool Frame() {
    // Every frame pumps once for its step of input: keep steps ahead of the loop.
    if (backend_.StepsLeft() < 2) backend_.AppendSteps(kit::InputStep{}, 4096);
    ClearDrawTarget();
    if (EndFrame() == 1 || QuitRequested) return false;
    PresentFrame();
    return true;
  }

  // The staging image filled with a pattern, for the stretch on its own.
  void PaintStaging() {
    Pixmap& pix = *kit::FindImage(DoubleSizeStaging)->pix;
    for (int y = 0; y < pix.height; ++y)
      for (int x = 0; x < pix.width; ++x)
        pix.At(x, y) = 0xFF000000u | static_cast<uint32_t>(x * 0x010203 + y * 0x030201);
  }

  int Staging() const { return DoubleSizeStaging; }
  const kit::HeadlessBackend& Backend() const { return backend_; }

 private:
  kit::HeadlessBackend backend_;
  int32_t scene_;
  uint8_t quit_;
  int32_t period_;
  uint64_t due_;
  uint8_t doubleSize_, busyWait_;
  int staging_;
};

void BM_EmptySceneFrameDoubleSize(benchmark::State& state) {
  DoubleSizeSetup setup;
  const auto start = Clock::now();
  for (auto _ : state) {
    if (!setup.Frame()) {
      state.SkipWithError("the game asked to end");
      return;
    }
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  const double frame = std::chrono::duration<double>(Clock::now() - start).count() /
                       static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double memcpy = MemcpyFrameSeconds(state.iterations());
  state.counters["us_per_frame"] = frame * 1e6;
  state.counters["memcpy_us"] = memcpy * 1e6;
  state.counters["memcpys_per_frame"] = frame / memcpy;
  state.counters["frames_presented"] = setup.Backend().FrameCount();
}

// The doubled draw alone: the staging image over the whole screen, as EndFrame draws it.
void BM_DoubleSizeStretch(benchmark::State& state) {
  DoubleSizeSetup setup;
  setup.PaintStaging();
  const auto start = Clock::now();
  for (auto _ : state) {
    DrawExtendGraph(0, 0, kW, kH, setup.Staging(), 0);
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  const double draw = std::chrono::duration<double>(Clock::now() - start).count() /
                      static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double memcpy = MemcpyFrameSeconds(state.iterations());
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
  state.counters["memcpys_per_draw"] = draw / memcpy;
  state.counters["ratio_to_memcpy"] = memcpy / draw;
}

// The same doubled draw with transparency and an alpha blend, which go through the blending
// spans: how far the dedicated path carries the slower modes.
void BM_DoubleSizeStretchBlended(benchmark::State& state) {
  DoubleSizeSetup setup;
  setup.PaintStaging();
  SetBlendMode(kBlendAlpha, 128);
  const auto start = Clock::now();
  for (auto _ : state) {
    DrawExtendGraph(0, 0, kW, kH, setup.Staging(), 1);
    benchmark::DoNotOptimize(kit::ScreenPixels());
  }
  const double draw = std::chrono::duration<double>(Clock::now() - start).count() /
                      static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double memcpy = MemcpyFrameSeconds(state.iterations());
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
  state.counters["ratio_to_memcpy"] = memcpy / draw;
}

// One memcpy of the 640x480 frame, the unit of the figures above.
void BM_MemcpyFrame640(benchmark::State& state) {
  std::vector<uint32_t> src(kW * kH, 0x123456), dst(kW * kH);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

BENCHMARK(BM_EmptySceneFrameDoubleSize);
BENCHMARK(BM_DoubleSizeStretch);
BENCHMARK(BM_DoubleSizeStretchBlended);
BENCHMARK(BM_MemcpyFrame640);

}  // namespace

BENCHMARK_MAIN();
