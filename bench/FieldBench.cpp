// One field frame, update and draw, through FieldMap::Frame: a map of two layers with 30
// wandering characters in view, the player standing in the middle. The target is 0.3 ms a
// frame, under 1 % of the 35 ms frame: "us_per_frame" and "ratio_to_35ms_frame" say where it
// stands. FieldDraw is the drawing alone, for comparison.
#include <benchmark/benchmark.h>

#include "FrameTiming.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

constexpr int kActorsInView = 30;
constexpr int kCentre = 128;
constexpr int kTiles = 8;

// A picture whose corners are transparent black, as chips and sprites have.
int Picture(int w, int h, uint32_t colour) {
  const int handle = CreateBlankImage(w, h);
  Pixmap& pix = *kit::FindImage(handle)->pix;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pix.At(x, y) = (x + y < 3 || x + y > w + h - 5)
                         ? 0xFF000000u
                         : 0xFF010101u | ((colour + x * 0x0400u + y) & 0xFFFFFFu);
  return handle;
}

// The field of the benchmark, built as map loading leaves it.
class FieldSetup {
 public:
  FieldSetup() {
    kit::ResetKitForTests();
    kit::SetBackend(&backend_);
    SetLogEnabled(0);
    KitInit();
    saved_ = std::make_unique<FieldMap>(fieldMap);
    FieldMap& f = fieldMap;
    f = *std::make_unique<FieldMap>();
    for (int t = 1; t <= kTiles; ++t) {
      TileDef& d = f.tileDefs[t];
      d.frameCount = t == kTiles ? 4 : 1;  // one animated tile, as water is
      d.delayIndex = 7;
      for (int k = 0; k < TileDef::kFrames; ++k) d.chips[k] = static_cast<int16_t>(t * 8 + k % 4);
      f.chipImages[t * 8 + 0] = Picture(16, 16, 0x204000u * t);
      for (int k = 1; k < 4; ++k) f.chipImages[t * 8 + k] = f.chipImages[t * 8];
    }
    for (int cell = 0; cell < kMapCells; ++cell) {
      f.layers[0][cell] = static_cast<int16_t>(1 + cell % 7 % kTiles);
      f.layers[1][cell] = static_cast<int16_t>(cell % 5 == 0 ? 3 : 0);
    }
    f.layers[0][(kCentre + 3) * kMapSide + kCentre + 3] = kTiles;
    for (int c = 0; c < FieldMap::kCharacters; ++c)
      for (int frame = 0; frame < 16; ++frame)
        f.chipImages[kTileChips + c * 16 + frame] = Picture(16, 32, 0x400000u + 0x0100u * c);
    f.edgeLeftImage = Picture(40, 240, 0x181818);
    f.edgeRightImage = Picture(40, 240, 0x181818);
    f.system0Image = Picture(16, 16, 0x101010);

    f.eventCount = kActorsInView + 1;
    f.ResetActors();
    for (int i = 1; i <= kActorsInView; ++i) {
      FieldActor& a = f.actors[i];
      a.active = 1;
      a.hidden = 0;
      a.kind = 0;
      a.sprite = 1 + i % 20;
      a.cellX = static_cast<int16_t>(kCentre - 6 + (i * 5) % 13);
      a.cellY = static_cast<int16_t>(kCentre - 6 + (i * 7) % 13);
      a.direction = static_cast<int16_t>(i % 4);
      a.walkDelay = f.walkDelays[2];
      a.speedIndex = 2;
      a.walkIndex = 1;  // a step on one frame in twenty
      // They stay in view.
      a.boxMinX = a.boxMinY = kCentre - 7;
      a.boxMaxX = a.boxMaxY = kCentre + 7;
    }
    f.PlacePlayer(kCentre, kCentre, 0);
    f.actors[0].sprite = 34;
    FieldActor& p = f.actors[0];
    p.boxMinX = p.boxMinY = 0;
    p.boxMaxX = p.boxMaxY = kMapSide - 1;
    f.SnapCamera();
    f.BuildWallMap();
    f.entryEventMark = 1;  // the entry event has run
    eventScript.running = 0;
    SceneId = 0;
  }
  ~FieldSetup() {
    fieldMap = *saved_;
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
  }

 private:
  kit::HeadlessBackend backend_;
  std::unique_ptr<FieldMap> saved_;
};

void BM_FieldFrame(benchmark::State& state) {
  FieldSetup setup;
  RunFrames(state, [] { fieldMap.Frame(); });
  state.counters["characters_listed"] = fieldMap.visibleCount;
}

void BM_FieldDraw(benchmark::State& state) {
  FieldSetup setup;
  RunFrames(state, [] { fieldMap.Draw(0); });
}

BENCHMARK(BM_FieldFrame);
BENCHMARK(BM_FieldDraw);

}  // namespace

BENCHMARK_MAIN();
