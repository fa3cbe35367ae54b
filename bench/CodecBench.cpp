// Throughput of the dictionary coder on a map-sized input (664,332 bytes, laid out as a decoded
// map) and on as many random bytes, its worst case. The game decodes one map
// at every map change, which should take well under 5 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "frame/DictionaryCodec.h"

namespace {

namespace dc = DictionaryCodec;

// 524,288 bytes of layers, 260 of header, 135,432 of events and 768 of names come to 660,748; the
// other 3,584 are zero padding, which brings the names to 4,352 bytes.
constexpr size_t kMapBytes = 664332;

// Little-endian, low byte first; -1 is written as FF FF.
void PutInt16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// A decoded map's layout: four layers of 65,536 int16 tile numbers, a 260-byte header, 513
// event records of 264 bytes and 4,352 bytes of names. The lower layer is terrain in regions
// with variant tiles sprinkled in and some buildings, the upper layer clusters of objects,
// layers 2 and 3 empty, a few dozen events used: repetition like a real map's, not a real map.
std::vector<uint8_t> MapLike() {
  // A fixed seed gives the same input on every run, so coded_bytes can be compared between runs.
  std::mt19937 gen(2024);
  std::vector<int> lower(65536), upper(65536, 0);
  const int kRegions = 40;
  int cx[kRegions], cy[kRegions], tile[kRegions];
  for (int i = 0; i < kRegions; ++i) {
    cx[i] = static_cast<int>(gen() % 256);
    cy[i] = static_cast<int>(gen() % 256);
    tile[i] = 1 + static_cast<int>(gen() % 120) * 4;
  }
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Each cell takes the tile of the nearest region centre by squared distance; on a tie the
      // lower index wins.
      int best = 0, bestD = 1 << 30;
      for (int i = 0; i < kRegions; ++i) {
        const int d = (x - cx[i]) * (x - cx[i]) + (y - cy[i]) * (y - cy[i]);
        if (d < bestD) bestD = d, best = i;
      }
      int t = tile[best];
      if (gen() % 8 == 0) t += 1 + static_cast<int>(gen() % 3);
      lower[static_cast<size_t>(y) * 256 + x] = t;
    }
  for (int b = 0; b < 60; ++b) {
    // x0 is below 240 and w at most 15, so x0 + w is at most 254; y0 + h is at most 249, so no
    // building wraps or leaves the map.
    const int x0 = static_cast<int>(gen() % 240), y0 = static_cast<int>(gen() % 240);
    const int w = 4 + static_cast<int>(gen() % 12), h = 3 + static_cast<int>(gen() % 8);
    const int wall = 481 + static_cast<int>(gen() % 8), floor = 497 + static_cast<int>(gen() % 8);
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const bool edge = y == y0 || y == y0 + h - 1 || x == x0 || x == x0 + w - 1;
        lower[static_cast<size_t>(y) * 256 + x] = edge ? wall : floor;
        // The top row of each building also gets upper tiles 300, 301, 302, repeating.
        if (y == y0) upper[static_cast<size_t>(y) * 256 + x] = 300 + (x - x0) % 3;
      }
  }
  for (int c = 0; c < 150; ++c) {
    const int x0 = static_cast<int>(gen() % 256), y0 = static_cast<int>(gen() % 256);
    const int object = 200 + static_cast<int>(gen() % 30);
    for (int n = 0; n < 25; ++n) {
      // The & 255 wraps clusters near an edge onto the map's other side.
      const int x = (x0 + static_cast<int>(gen() % 9)) & 255, y = (y0 + static_cast<int>(gen() % 9)) & 255;
      upper[static_cast<size_t>(y) * 256 + x] = object + static_cast<int>(gen() % 2);
    }
  }

  std::vector<uint8_t> out;
  out.reserve(kMapBytes);
  for (int v : lower) PutInt16(out, v);
  for (int v : upper) PutInt16(out, v);
  // Layers 2 and 3: 131,072 zero bytes each.
  out.insert(out.end(), 2 * 131072, 0);
  for (int w = 0; w < 65; ++w) {
    // 65 four-byte words make the 260-byte header; only word 2 is nonzero.
    out.insert(out.end(), {static_cast<uint8_t>(w == 2 ? 3 : 0), 0, 0, 0});
  }
  for (int e = 0; e < 513; ++e) {
    // Events 1 to 44 are used; event 0 and the rest are empty.
    const bool used = e > 0 && e < 45;
    for (int page = 0; page < 4; ++page)
      for (int f = 0; f < 33; ++f) {
        int v = 0;
        // The first field of an unused event is -1.
        if (page == 0 && f == 0) v = used ? static_cast<int>(gen() % 256) : -1;
        else if (used && page < 2 && f < 27) v = static_cast<int>(gen() % (f < 5 ? 256 : 4));
        PutInt16(out, v);
      }
  }
  static const char kNames[3][16] = {"town01.tdf", "Harbour Town", "town01.ps"};
  for (const char* name : kNames) {
    const size_t at = out.size();
    out.insert(out.end(), 256, 0);
    for (size_t i = 0; name[i]; ++i) out[at + i] = static_cast<uint8_t>(name[i]);
  }
  // Fills the zero tail up to exactly kMapBytes.
  out.insert(out.end(), kMapBytes - out.size(), 0);
  return out;
}

std::vector<uint8_t> RandomBytes() {
  std::mt19937 gen(99);
  std::vector<uint8_t> out(kMapBytes);
  for (uint8_t& b : out) b = static_cast<uint8_t>(gen());
  return out;
}

void Encode(benchmark::State& state, const std::vector<uint8_t>& plain) {
  size_t codedSize = 0;
  // codedSize keeps the size from the last pass; every pass encodes the same input.
  for (auto _ : state) {
    std::vector<uint8_t> coded = dc::EncodeBuffer(plain.data(), plain.size());
    codedSize = coded.size();
    benchmark::DoNotOptimize(coded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
  state.counters["coded_bytes"] = static_cast<double>(codedSize);
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& plain) {
  // The input is encoded once, outside the loop, so only decoding is timed.
  const std::vector<uint8_t> coded = dc::EncodeBuffer(plain.data(), plain.size());
  std::vector<uint8_t> out;
  out.reserve(plain.size());
  for (auto _ : state) {
    // Clearing keeps the capacity reserved above between passes.
    out.clear();
    // Only the status and the length are checked, not the bytes.
    if (dc::DecodeBuffer(coded.data(), coded.size(), out) != dc::kDone || out.size() != plain.size())
      state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}

void BM_EncodeMap(benchmark::State& state) {
  // Built once per process on the first run. The decode benchmark builds its own copy, which is
  // the same because of the fixed seed.
  static const std::vector<uint8_t> plain = MapLike();
  Encode(state, plain);
}
void BM_DecodeMap(benchmark::State& state) {
  static const std::vector<uint8_t> plain = MapLike();
  Decode(state, plain);
}
void BM_EncodeRandom(benchmark::State& state) {
  static const std::vector<uint8_t> plain = RandomBytes();
  Encode(state, plain);
}
void BM_DecodeRandom(benchmark::State& state) {
  static const std::vector<uint8_t> plain = RandomBytes();
  Decode(state, plain);
}

BENCHMARK(BM_EncodeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRandom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
