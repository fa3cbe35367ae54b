// One second of a busy song: 16 tracks with a note on every step at 25 steps a second, pipi
// and looped melody tracks over all octaves, volume and pan changes, eight drums, synthesised
// at 44.1 kHz by the kit's mixer with the sequencer's ticks run at their exact frames. The
// target is 1 % of one core: a realtime factor ("audio_s_per_s") of 100 or more.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/Kit.h"
#include "sound/OrgPlayer.h"
#include "sound/OrgSong.h"

namespace {

constexpr int kSteps = 256;
constexpr uint16_t kWaitMs = 40;

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> BusySong() {
  std::vector<uint8_t> out = {'O', 'r', 'g', '-', '0', '2'};
  Put(out, kWaitMs, 2);
  Put(out, 0x0804, 2);
  Put(out, 0, 4);
  Put(out, kSteps, 4);
  for (int t = 0; t < 16; ++t) {
    Put(out, 1000 + t, 2);
    out.push_back(static_cast<uint8_t>(t < 8 ? t * 11 : t - 8));
    out.push_back(t % 3 == 0 ? 1 : 0);  // some pipi tracks
    Put(out, kSteps, 2);
  }
  for (int t = 0; t < 16; ++t) {
    for (int s = 0; s < kSteps; ++s) Put(out, static_cast<uint32_t>(s), 4);
    for (int s = 0; s < kSteps; ++s) out.push_back(static_cast<uint8_t>((s * 7 + t * 12) % 96));
    for (int s = 0; s < kSteps; ++s) out.push_back(static_cast<uint8_t>(1 + (s + t) % 3));
    for (int s = 0; s < kSteps; ++s) out.push_back(static_cast<uint8_t>(120 + (s * 13) % 120));
    for (int s = 0; s < kSteps; ++s) out.push_back(static_cast<uint8_t>((s + t) % 13));
  }
  return out;
}

// A drum in the fixed layout: a decaying noise burst of a quarter second.
std::vector<uint8_t> Drum(int n) {
  std::vector<uint8_t> samples(5512);
  uint32_t seed = 12345u + static_cast<uint32_t>(n);
  for (size_t i = 0; i < samples.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    double decay = 1.0 - static_cast<double>(i) / static_cast<double>(samples.size());
    samples[i] = static_cast<uint8_t>(128 + static_cast<int>(((seed >> 16) % 200 - 100) * decay));
  }
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put(out, static_cast<uint32_t>(50 + samples.size()), 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  Put(out, 18, 4);
  Put(out, 1, 2);
  Put(out, 1, 2);
  Put(out, 22050, 4);
  Put(out, 22050, 4);
  Put(out, 1, 2);
  Put(out, 8, 2);
  Put(out, 0, 2);
  for (char c : std::string("fact")) out.push_back(static_cast<uint8_t>(c));
  Put(out, 4, 4);
  Put(out, static_cast<uint32_t>(samples.size()), 4);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  Put(out, static_cast<uint32_t>(samples.size()), 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void BM_SynthesiseOneSecond(benchmark::State& state) {
  std::string root = std::filesystem::temp_directory_path() / "pelto-seq-XXXXXX";
  if (!mkdtemp(root.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  Write(std::filesystem::path(root) / "busy.org", BusySong());
  static const char* kDrums[12] = {"Bass01", "Bass02", "Snare01", "Snare02", "Tom01",  "HiClose",
                                   "HiOpen", "Crash",  "Per01",   "Per02",   "Bass03", "Tom02"};
  for (int n = 0; n < 12; ++n)
    Write(std::filesystem::path(root) / "Org" / (std::string(kDrums[n]) + ".wav"), Drum(n));
  SetLogEnabled(0);
  SetDataRoot(root.c_str());

  for (int w = 0; w < 100; ++w)
    for (int i = 0; i < 256; ++i)
      OrgPlayer::waveTable[256 * w + i] =
          static_cast<int8_t>(std::lround(100 * std::sin((w + 1) * i * 6.283185307 / 256)));
  kit::AudioMixer mixer(kit::PeriodicTimer::Mode::kManual);
  OrgPlayer::directSound = &mixer;
  orgSong.Reset();
  if (OrgPlayer::LoadSong("busy.org") != 1 || OrgPlayer::StartTimer(orgSong.wait) != 1) {
    state.SkipWithError("the song did not load");
  } else {
    std::vector<int16_t> out(2 * kit::AudioMixer::kOutputRate);
    for (auto _ : state) {
      mixer.Mix(out.data(), kit::AudioMixer::kOutputRate);
      benchmark::DoNotOptimize(out.data());
    }
    // A silent or stalled song would measure nothing: one more second must sound and move
    // the song on by 25 steps.
    const int32_t before = OrgPlayer::playPosition;
    mixer.Mix(out.data(), kit::AudioMixer::kOutputRate);
    bool sounding = std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; });
    if (!sounding || (OrgPlayer::playPosition - before + kSteps) % kSteps != 25)
      state.SkipWithError("the song did not play");
    state.counters["audio_s_per_s"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
  }

  OrgPlayer::StopTimer();
  for (int t = 0; t < 8; ++t) {
    OrgPlayer::ReleaseMelodyBuffers(t);
    OrgPlayer::ReleaseDrumBuffer(t);
  }
  OrgPlayer::directSound = nullptr;
  orgSong.FreeNotes();
  SetDataRoot(".");
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_SynthesiseOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
