// The software audio device: buffers, resampling, gains, saturation and the periodic timer,
// checked by pulling samples.
#include "platform/AudioMixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using kit::AudioMixer;
using kit::PeriodicTimer;
using kit::WaveFormat;

// Every pull length and timer expectation is counted in frames at this rate, so Pull(m, kRate) is
// one second of output.
constexpr uint32_t kRate = AudioMixer::kOutputRate;

// Builds a format whose derived fields agree: blockAlign is bytes per frame (2 channels of 16 bits
// give 4) and avgBytesPerSec follows from it (22050 Hz times 4 gives 88200); formatTag keeps
// WaveFormat's default, which the mixer accepts.
WaveFormat Format(uint32_t rate, uint16_t bits, uint16_t channels) {
  WaveFormat f;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

// 16-bit samples as little-endian bytes.
std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) {
    out.push_back(static_cast<uint8_t>(s & 0xFF));
    // Casting to uint16_t before the shift keeps a negative sample's high byte intact, so -300
    // (0xFED4) is written as D4 then FE.
    out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF));
  }
  return out;
}

// EXPECT rather than ASSERT because the helper returns a value: a failed create or write is
// recorded and the test goes on with whatever id came back.
int Make(AudioMixer& m, const WaveFormat& f, const std::vector<uint8_t>& bytes) {
  const int id = m.CreateBuffer(f, static_cast<uint32_t>(bytes.size()));
  EXPECT_GE(id, 0);
  EXPECT_TRUE(m.WriteBuffer(id, 0, bytes.data(), static_cast<uint32_t>(bytes.size())));
  return id;
}

// A 16-bit mono buffer at the output rate whose frame i holds i * 100, so every output
// sample tells which frame it came from.
int MakeRamp(AudioMixer& m, int frames, uint32_t rate = kRate) {
  std::vector<int16_t> s;
  // Values reach at most 6300 for the 64-frame ramps used here, well inside int16_t.
  for (int i = 0; i < frames; ++i) s.push_back(static_cast<int16_t>(i * 100));
  return Make(m, Format(rate, 16, 1), Bytes16(s));
}

// A constant level means every output frame of a looping buffer shows the same value, whatever the
// position.
int MakeLevel(AudioMixer& m, int16_t level, int frames = 64) {
  return Make(m, Format(kRate, 16, 1), Bytes16(std::vector<int16_t>(frames, level)));
}

std::vector<int16_t> Pull(AudioMixer& m, size_t frames) {
  // Prefilled with 12345 so a frame Mix left unwritten shows up instead of passing as silence; the
  // output is interleaved stereo, left at 2 * frame and right after it.
  std::vector<int16_t> out(2 * frames, 12345);
  m.Mix(out.data(), frames);
  return out;
}

int16_t Left(const std::vector<int16_t>& v, size_t frame) { return v[2 * frame]; }
int16_t Right(const std::vector<int16_t>& v, size_t frame) { return v[2 * frame + 1]; }

// Cycles per second between the first and the last rising zero crossing.
double MeasuredHz(const std::vector<int16_t>& v, int channel) {
  std::vector<size_t> rising;
  for (size_t i = 1; 2 * i + channel < v.size(); ++i)
    if (v[2 * (i - 1) + channel] < 0 && v[2 * i + channel] >= 0) rising.push_back(i);
  if (rising.size() < 2) return 0;
  // Crossings are frame numbers, so N crossings span N - 1 cycles over (last - first) / kRate
  // seconds: crossings at frames 0, 100 and 200 give 2 * 44100 / 200 = 441 Hz. Fewer than two
  // crossings returns 0, which fails any near check.
  return double(rising.size() - 1) * kRate / double(rising.back() - rising.front());
}

struct ToneCase {
  // Frames in one loop of the buffer; the playback rate is set so that one loop lasts one cycle of
  // hz.
  int samplesPerCycle;
  uint16_t bits;
  uint16_t channels;
  double hz;
};

// Lets gtest print a failing parameter in words instead of raw bytes.
void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << c.samplesPerCycle << " samples of " << c.bits << " bits x" << c.channels << " at "
      << c.hz << " Hz";
}

class ToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneTest, OneCycleOfASquareWaveLoopedSoundsAtItsFrequency) {
  const ToneCase c = GetParam();
  AudioMixer m(PeriodicTimer::Mode::kManual);
  std::vector<uint8_t> bytes;
  std::vector<int16_t> words;
  for (int i = 0; i < c.samplesPerCycle; ++i) {
    const bool high = i < c.samplesPerCycle / 2;
    for (int ch = 0; ch < c.channels; ++ch) {
      // The right channel of a stereo buffer is the inverse, to show it is its own channel.
      const bool h = ch == 0 ? high : !high;
      // The two 8-bit levels sit 127 either side of the unsigned midpoint 128, as ±30000 does for
      // 16 bits, so high and low are exact opposites after conversion.
      bytes.push_back(h ? 255 : 1);
      words.push_back(h ? 30000 : -30000);
    }
  }
  const int id = Make(m, Format(22050, c.bits, c.channels), c.bits == 8 ? bytes : Bytes16(words));
  // One loop per cycle means playing at samplesPerCycle times the tone: 64 * 440 gives 28160 Hz.
  // The format's 22050 is only the starting rate.
  const uint32_t hz = static_cast<uint32_t>(std::lround(c.samplesPerCycle * c.hz));
  ASSERT_TRUE(m.SetFrequency(id, hz));
  ASSERT_TRUE(m.Play(id, true));
  const std::vector<int16_t> second = Pull(m, kRate);
  EXPECT_NEAR(MeasuredHz(second, 0), c.hz, c.hz * 0.01);
  EXPECT_NEAR(MeasuredHz(second, 1), c.hz, c.hz * 0.01);
  if (c.channels == 2) {
    // Exact negation holds because the inverted right channel uses the mirror-image level and no
    // interpolation blends neighbouring samples.
    for (size_t i = 0; i < 200; ++i) ASSERT_EQ(Left(second, i), -Right(second, i)) << i;
  } else {
    // A mono buffer is copied unchanged to both output channels.
    for (size_t i = 0; i < 200; ++i) ASSERT_EQ(Left(second, i), Right(second, i)) << i;
  }
  EXPECT_TRUE(m.IsPlaying(id));
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneTest,
                         ::testing::Values(ToneCase{64, 8, 1, 440}, ToneCase{8, 8, 1, 440},
                                           ToneCase{1024, 8, 1, 97}, ToneCase{200, 16, 2, 440},
                                           ToneCase{32, 8, 2, 1000}, ToneCase{100, 16, 1, 110},
                                           // Org key 48: 64 samples at 33,536 Hz.
                                           ToneCase{64, 8, 1, 524}));

TEST(AudioMixerTest, NearestEarlierSampleAtTheBufferRateAndAOneShotStopsAtItsEndBackAtZero) {
  AudioMixer m(PeriodicTimer::Mode::kManual);
  // At half the output rate each buffer frame lasts two output frames, so output frame k shows
  // buffer frame k / 2, the nearest earlier one: frame 5 shows 200. The 16 frames last 32 output
  // frames.
  const int id = MakeRamp(m, 16, kRate / 2);
  ASSERT_TRUE(m.Play(id, false));
  const std::vector<int16_t> out = Pull(m, 40);
  for (size_t k = 0; k < 32; ++k) {
    ASSERT_EQ(Left(out, k), static_cast<int16_t>(k / 2 * 100)) << k;
    ASSERT_EQ(Right(out, k), Left(out, k)) << k;
  }
  for (size_t k = 32; k < 40; ++k) ASSERT_EQ(Left(out, k), 0) << k;
  EXPECT_FALSE(m.IsPlaying(id));
  // Starts at 99 so a GetPosition that reported success without writing would fail.
  uint32_t pos = 99;
  ASSERT_TRUE(m.GetPosition(id, pos));
  EXPECT_EQ(pos, 0u);
  // Played again, it starts from the beginning.
  ASSERT_TRUE(m.Play(id, false));
  // Restarted at frame 0 at half speed, output frames 0 and 1 show 0 and frame 2 shows 100.
  EXPECT_EQ(Left(Pull(m, 3), 2), 100);
}

TEST(AudioMixerTest, StopKeepsThePositionAndPlayResumesFromIt) {
  AudioMixer m(PeriodicTimer::Mode::kManual);
  // 16-bit stereo: 4 bytes a frame.
  std::vector<int16_t> s;
  for (int i = 0; i < 100; ++i) {
    s.push_back(static_cast<int16_t>(i * 10));
    s.push_back(static_cast<int16_t>(-i * 10));
  }
  const int id = Make(m, Format(kRate, 16, 2), Bytes16(s));
  ASSERT_TRUE(m.Play(id, true));
  Pull(m, 30);
  ASSERT_TRUE(m.Stop(id));
  EXPECT_FALSE(m.IsPlaying(id));
  uint32_t pos = 0;
  ASSERT_TRUE(m.GetPosition(id, pos));
  // At the output rate, 30 pulled frames move 30 buffer frames, reported in bytes: 30 * 4 = 120.
  EXPECT_EQ(pos, 30u * 4);
  EXPECT_EQ(Left(Pull(m, 5), 4), 0) << "a stopped buffer is silent";
  ASSERT_TRUE(m.Play(id, true));
  std::vector<int16_t> out = Pull(m, 2);
  // 300 is frame 30, so the five frames pulled while stopped did not advance the position.
  EXPECT_EQ(Left(out, 0), 300);
  EXPECT_EQ(Right(out, 0), -300);
  // A byte offset inside a frame goes to that frame's start; beyond the end is refused.
  ASSERT_TRUE(m.SetPosition(id, 50 * 4 + 3));
  EXPECT_EQ(Left(Pull(m, 1), 0), 500);
  // 400 bytes is the buffer's size: a position must fall inside the buffer, not at its end.
  EXPECT_FALSE(m.SetPosition(id, 100 * 4));
  ASSERT_TRUE(m.GetPosition(id, pos));
  // Pulling frame 50 moved on to frame 51, and the refused SetPosition left that alone: 51 * 4 =
  // 204.
  EXPECT_EQ(pos, 51u * 4);
}

struct LoopChange {
  const char* name;
  bool first, second;
  int expectedFrames;  // frames of ramp heard before silence, -1 for none
};

TEST(AudioMixerTest, PlayOnAPlayingBufferChangesOnlyWhetherItLoops) {
  // Each case plays the 20-frame ramp for 7 frames, calls Play again with the second loop flag and
  // pulls 40 more.
  const LoopChange cases[] = {
      {"looping, then once: the current pass ends it", true, false, 20},
      {"once, then looping: it goes round", false, true, -1},
      {"looping, then looping again: nothing changes", true, true, -1},
  };
  for (const LoopChange& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer m(PeriodicTimer::Mode::kManual);
    const int id = MakeRamp(m, 20);
    ASSERT_TRUE(m.Play(id, c.first));
    Pull(m, 7);
    ASSERT_TRUE(m.Play(id, c.second));
    const std::vector<int16_t> out = Pull(m, 40);
    // No rewind: the ramp goes on from frame 7.
    EXPECT_EQ(Left(out, 0), 700);
    for (int k = 0; k < 40; ++k) {
      const int frame = 7 + k;
      const bool ended = c.expectedFrames >= 0 && frame >= c.expectedFrames;
      // A looping ramp wraps, so frame 27 sounds as 700; a buffer that was switched to play once
      // is silent from frame 20.
      const int16_t expected = ended ? 0 : static_cast<int16_t>(frame % 20 * 100);
      ASSERT_EQ(Left(out, static_cast<size_t>(k)), expected) << k;
    }
    // Only a buffer still looping is playing after the 40 extra frames.
    EXPECT_EQ(m.IsPlaying(id), c.expectedFrames < 0);
  }
}

struct GainCase {
  int32_t volume, pan;
  double leftDb, rightDb;  // -INFINITY: silent
};

TEST(AudioMixerTest, VolumeAndPanAreHundredthsOfADecibel) {
  const double off = -INFINITY;
  // Volume lowers both sides; positive pan lowers the left and negative pan the right. For -300
  // and 500: left -3 - 5 = -8 dB, right -3. For -2040 and -2560: right -20.4 - 25.6 = -46.
  // Positive volume gives no boost, and -10000 or a pan of ±10000 silences that side.
  const GainCase cases[] = {
      {0, 0, 0, 0},          {-600, 0, -6, -6},      {-440, 0, -4.4, -4.4},
      {0, 1000, -10, 0},     {0, -1000, 0, -10},     {-300, 500, -8, -3},
      {-2040, -2560, -20.4, -46}, {-10000, 0, off, off}, {-20000, 0, off, off},
      {500, 0, 0, 0},        {0, 10000, off, 0},     {0, -30000, 0, off},
  };
  constexpr int16_t kLevel = 16000;
  for (const GainCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pan " << c.pan);
    AudioMixer m(PeriodicTimer::Mode::kManual);
    const int id = MakeLevel(m, kLevel);
    ASSERT_TRUE(m.SetVolume(id, c.volume));
    ASSERT_TRUE(m.SetPan(id, c.pan));
    ASSERT_TRUE(m.Play(id, true));
    const std::vector<int16_t> out = Pull(m, 4);
    const double expected[2] = {c.leftDb, c.rightDb};
    for (int ch = 0; ch < 2; ++ch) {
      // Index 6 + ch is frame 3, checked after playback is under way.
      const int16_t v = out[static_cast<size_t>(6 + ch)];
      if (std::isinf(expected[ch])) {
        EXPECT_EQ(v, 0) << "channel " << ch;
      } else {
        // Within one step of the 16-bit output.
        EXPECT_NEAR(v, kLevel * std::pow(10.0, expected[ch] / 20), 1.0) << "channel " << ch;
      }
    }
  }
}

TEST(AudioMixerTest, SumsSaturateInsteadOfWrapping) {
  struct Case {
    const char* name;
    std::vector<int16_t> levels;
    int16_t expected;
  } cases[] = {
      {"two loud positives", {30000, 30000}, 32767},
      {"two loud negatives", {-30000, -30000}, -32768},
      {"many that cancel", {30000, 30000, -30000, -30000, 5}, 5},
      {"just below the top", {16383, 16384}, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer m(PeriodicTimer::Mode::kManual);
    for (int16_t level : c.levels) ASSERT_TRUE(m.Play(MakeLevel(m, level), true));
    const std::vector<int16_t> out = Pull(m, 8);
    EXPECT_EQ(Left(out, 5), c.expected);
    EXPECT_EQ(Right(out, 5), c.expected);
  }
  // 8-bit full scale twice.
  AudioMixer m(PeriodicTimer::Mode::kManual);
  // 8-bit 255 converts near 16-bit full scale, so two of them exceed the range and clamp.
  const std::vector<uint8_t> loud(16, 255);
  ASSERT_TRUE(m.Play(Make(m, Format(kRate, 8, 1), loud), true));
  ASSERT_TRUE(m.Play(Make(m, Format(kRate, 8, 1), loud), true));
  EXPECT_EQ(Left(Pull(m, 4), 3), 32767);
}

TEST(AudioMixerTest, FrequencyOutsideTheRangeIsRefusedAndTheOldOneKept) {
  AudioMixer m(PeriodicTimer::Mode::kManual);
  const int id = MakeRamp(m, 50, 22050);
  uint32_t hz = 0;
  ASSERT_TRUE(m.GetFrequency(id, hz));
  EXPECT_EQ(hz, 22050u) << "the format's rate";
  const struct {
    uint32_t hz;
    bool accepted;
  } cases[] = {{99, false}, {100, true}, {0, false}, {100000, true}, {100001, false},
               {0xFFFFFFFFu, false}, {kRate / 2, true}};
  // Tracks the last accepted rate, which each refused call must leave in place.
  uint32_t current = 22050;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(m.SetFrequency(id, c.hz), c.accepted);
    if (c.accepted) current = c.hz;
    ASSERT_TRUE(m.GetFrequency(id, hz));
    EXPECT_EQ(hz, current);
  }
  ASSERT_TRUE(m.SetFrequency(id, kRate / 2));
  EXPECT_FALSE(m.SetFrequency(id, 5));
  // Still half speed: each frame of the ramp is heard twice.
  ASSERT_TRUE(m.Play(id, false));
  const std::vector<int16_t> out = Pull(m, 6);
  // At half speed output frames 4 and 5 both show buffer frame 2.
  EXPECT_EQ(Left(out, 4), 200);
  EXPECT_EQ(Left(out, 5), 200);
}

TEST(AudioMixerTest, ReleaseWhilePlayingSilencesOnlyThatBufferAndItsIdStaysUnknown) {
  AudioMixer m(PeriodicTimer::Mode::kManual);
  const int a = MakeLevel(m, 1000);
  const int b = MakeLevel(m, 20);
  ASSERT_TRUE(m.Play(a, true));
  ASSERT_TRUE(m.Play(b, true));
  // Two looping buffers add: 1000 + 20.
  EXPECT_EQ(Left(Pull(m, 10), 9), 1020);
  m.ReleaseBuffer(a);
  EXPECT_EQ(Left(Pull(m, 10), 9), 20);
  EXPECT_FALSE(m.IsPlaying(a));
  EXPECT_FALSE(m.Play(a, true));
  EXPECT_FALSE(m.SetVolume(a, -100));
  EXPECT_FALSE(m.SetPosition(a, 0));
  m.ReleaseBuffer(a);  // twice: ignored
  m.ReleaseBuffer(-1);
  const int c = MakeLevel(m, 5);
  EXPECT_NE(c, a) << "a stale id must not reach a new buffer";
  EXPECT_NE(c, b);
  // The released id is gone, leaving b and c.
  EXPECT_EQ(m.BufferCount(), 2u);
  // Reset removes every buffer, and output afterwards is silence.
  m.Reset();
  EXPECT_EQ(m.BufferCount(), 0u);
  EXPECT_EQ(Left(Pull(m, 4), 3), 0);
}

TEST(AudioMixerTest, CreateRefusesWhatItCannotPlayAndWriteStaysInside) {
  // CreateBuffer accepts only PCM with 1 or 2 channels, 8 or 16 bits, a rate of 100 to 100000 Hz
  // and between one whole frame and kMaxBufferBytes bytes; each refusal returns -1 and adds no
  // buffer.
  const struct {
    const char* name;
    WaveFormat format;
    uint32_t bytes;
  } refused[] = {
      {"not PCM", [] { WaveFormat f = Format(22050, 8, 1); f.formatTag = 3; return f; }(), 8},
      {"no channels", Format(22050, 8, 0), 8},
      {"three channels", Format(22050, 8, 3), 9},
      {"12 bits", Format(22050, 12, 1), 8},
      {"24 bits", Format(22050, 24, 1), 9},
      {"rate too low", Format(99, 8, 1), 8},
      {"rate too high", Format(100001, 8, 1), 8},
      {"no bytes", Format(22050, 8, 1), 0},
      {"less than a frame", Format(22050, 16, 2), 3},
      {"too large", Format(22050, 8, 1), AudioMixer::kMaxBufferBytes + 1},
  };
  AudioMixer m(PeriodicTimer::Mode::kManual);
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m.CreateBuffer(c.format, c.bytes), -1);
  }
  EXPECT_EQ(m.BufferCount(), 0u);

  // A fresh 8-bit buffer holds silence (128), not full negative scale.
  const int id = m.CreateBuffer(Format(kRate, 8, 1), 10);
  ASSERT_GE(id, 0);
  ASSERT_TRUE(m.Play(id, true));
  EXPECT_EQ(Left(Pull(m, 4), 2), 0);
  const uint8_t data[10] = {};
  EXPECT_TRUE(m.WriteBuffer(id, 0, data, 10));
  // A write must end at or before the buffer's size; a zero-length write exactly at the end is
  // accepted.
  EXPECT_TRUE(m.WriteBuffer(id, 9, data, 1));
  EXPECT_TRUE(m.WriteBuffer(id, 10, data, 0));
  EXPECT_FALSE(m.WriteBuffer(id, 9, data, 2));
  EXPECT_FALSE(m.WriteBuffer(id, 0xFFFFFFFFu, data, 2)) << "offset + size wraps";
  EXPECT_FALSE(m.WriteBuffer(id, 0, nullptr, 1));
  EXPECT_FALSE(m.WriteBuffer(id + 1000, 0, data, 1));
  // A 16-bit buffer with an odd byte count plays only its whole frames.
  const int odd = m.CreateBuffer(Format(kRate, 16, 1), 5);
  ASSERT_GE(odd, 0);
  EXPECT_FALSE(m.SetPosition(odd, 4));
  EXPECT_TRUE(m.SetPosition(odd, 3));
}

TEST(AudioMixerTest, TheCardCallbackFillsWholeFramesAndSilencesAPartOfOne) {
  AudioMixer m(PeriodicTimer::Mode::kManual);
  const int id = MakeRamp(m, 64);
  ASSERT_TRUE(m.Play(id, true));
  // Three frames and two bytes of a fourth, in a stream the card left dirty.
  std::vector<uint8_t> stream(3 * 4 + 2, 0xAA);
  // FillOutput is static, taking the mixer as a pointer and a length in bytes. Fourteen bytes hold
  // three 4-byte frames, which are mixed; the two leftover bytes are zeroed, not mixed.
  AudioMixer::FillOutput(&m, stream.data(), static_cast<int>(stream.size()));
  const std::vector<uint8_t> expected = Bytes16({0, 0, 100, 100, 200, 200});
  EXPECT_EQ(std::vector<uint8_t>(stream.begin(), stream.begin() + 12), expected);
  EXPECT_EQ(stream[12], 0);
  EXPECT_EQ(stream[13], 0);
  // Only whole frames are counted, and the zero-length call that follows adds nothing.
  EXPECT_EQ(m.FramesMixed(), 3u);
  AudioMixer::FillOutput(&m, stream.data(), 0);
  EXPECT_EQ(m.FramesMixed(), 3u);
}

// ---- the timer ----------------------------------------------------------------------------

struct PeriodCase {
  // Frames per Mix call; tick frames must not depend on how output is chunked.
  uint32_t periodMs;
  size_t pullChunk;
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
  *os << c.periodMs << " ms, pulled " << c.pullChunk << " frames at a time";
}

class ManualTimerTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(ManualTimerTest, TicksFallOnExactFramesWithoutDrift) {
  const PeriodCase c = GetParam();
  AudioMixer m(PeriodicTimer::Mode::kManual);
  // Frames rendered before the timer started do not count.
  Pull(m, 123);
  std::vector<uint64_t> at;
  ASSERT_TRUE(m.StartTimer(c.periodMs, [&] { at.push_back(m.FramesMixed() - 123); }));
  constexpr size_t kTotal = 2 * kRate;
  // The last chunk is trimmed so exactly kTotal frames are pulled.
  for (size_t done = 0; done < kTotal; done += c.pullChunk)
    Pull(m, std::min(c.pullChunk, kTotal - done));
  // Tick n at n * period * 44.1 frames, rounded down: the fraction is carried, not lost.
  const uint64_t perTickThousandths = uint64_t{c.periodMs} * kRate;
  // Two seconds are 88200 frames; for 3 ms that is 88200000 / 132300 = 666 ticks.
  const size_t expectedTicks = kTotal * 1000 / perTickThousandths;
  ASSERT_EQ(at.size(), expectedTicks);
  for (size_t n = 1; n <= at.size(); ++n) ASSERT_EQ(at[n - 1], n * perTickThousandths / 1000) << n;
  ASSERT_TRUE(m.StopTimer());
  Pull(m, kRate);
  EXPECT_EQ(at.size(), expectedTicks) << "no tick after the stop";
}

INSTANTIATE_TEST_SUITE_P(Periods, ManualTimerTest,
                         ::testing::Values(PeriodCase{1, 1000}, PeriodCase{3, 777},
                                           PeriodCase{10, 4096}, PeriodCase{128, 1},
                                           PeriodCase{7, 44100}));

TEST(PeriodicTimerTest, AManualTickCallsTheDeviceUnderTheSequencerLockAndTakesEffectAtItsFrame) {
  AudioMixer m(PeriodicTimer::Mode::kManual);
  std::mutex sequencerLock;
  const int id = MakeLevel(m, 700);
  int ticks = 0;
  ASSERT_TRUE(m.StartTimer(10, [&] {
    std::lock_guard<std::mutex> lock(sequencerLock);
    ++ticks;
    if (ticks == 1) m.Play(id, true);
    if (ticks == 2) m.Stop(id);
  }));
  // A 10 ms period is 441 frames: tick 1 starts the buffer at frame 441 and tick 2 stops it at
  // 882, both within one Mix call, so the mix pauses at each tick's frame.
  const std::vector<int16_t> out = Pull(m, 1000);
  ASSERT_EQ(ticks, 2);
  for (size_t k = 0; k < 1000; ++k) {
    const int16_t expected = k >= 441 && k < 882 ? 700 : 0;
    ASSERT_EQ(Left(out, k), expected) << k;
  }
}

TEST(PeriodicTimerTest, StartingNothingReplacingAndStoppingFromInsideATick) {
  AudioMixer m(PeriodicTimer::Mode::kManual);
  int first = 0, second = 0;
  EXPECT_FALSE(m.StartTimer(0, [&] { ++first; })) << "a wait below 1 ms starts no timer";
  // A null callback starts no timer.
  EXPECT_FALSE(m.StartTimer(5, nullptr));
  Pull(m, kRate / 10);
  EXPECT_EQ(first, 0);

  ASSERT_TRUE(m.StartTimer(1, [&] { ++first; }));
  Pull(m, 100);  // ticks at 44 and 88
  EXPECT_EQ(first, 2);
  EXPECT_FALSE(m.StartTimer(0, [&] { ++second; }));
  Pull(m, 40);  // the refused start left the running timer alone: tick at 132
  EXPECT_EQ(first, 3);
  // Two milliseconds are 88.2 frames, so the 100 frames that follow hold one tick of the new
  // callback and none of the old.
  ASSERT_TRUE(m.StartTimer(2, [&] { ++second; }));  // replaces, counting from now
  Pull(m, 100);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 1);

  int selfStopped = 0;
  ASSERT_TRUE(m.StartTimer(1, [&] {
    ++selfStopped;
    m.StopTimer();
  }));
  // Without the stop a 1 ms timer would tick 22 times in 1000 frames.
  Pull(m, 1000);
  EXPECT_EQ(selfStopped, 1);
  EXPECT_TRUE(m.StopTimer()) << "stopping twice does nothing";
}

template <class Pred>
bool WaitFor(Pred pred) {
  // A generous bound: this only keeps a broken timer from hanging the test run.
  for (int i = 0; i < 5000; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return pred();
}

TEST(PeriodicTimerTest, TheThreadTicksAndStopWaitsForARunningTick) {
  AudioMixer m(PeriodicTimer::Mode::kThread);
  std::atomic<int> ticks{0};
  std::atomic<bool> inTick{false}, slow{false};
  ASSERT_TRUE(m.StartTimer(2, [&] {
    inTick = true;
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++ticks;
    inTick = false;
  }));
  ASSERT_TRUE(WaitFor([&] { return ticks >= 5; }));
  // Slow ticks sleep 50 ms, so the StopTimer below lands while a tick is under way and must wait
  // for it.
  slow = true;
  ASSERT_TRUE(WaitFor([&] { return inTick.load(); }));
  ASSERT_TRUE(m.StopTimer());
  EXPECT_FALSE(inTick) << "Stop returned while a tick was still running";
  const int after = ticks;
  // Twenty milliseconds are ten periods, long enough for a tick that was still running to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ticks, after);
}

TEST(PeriodicTimerTest, AThreadTickMayStopItsOwnTimer) {
  AudioMixer m(PeriodicTimer::Mode::kThread);
  std::atomic<int> ticks{0};
  // StopTimer is called on the timer's own thread; the test needs it to return rather than wait
  // for the tick it is in.
  ASSERT_TRUE(m.StartTimer(1, [&] {
    ++ticks;
    m.StopTimer();
  }));
  ASSERT_TRUE(WaitFor([&] { return ticks >= 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ticks, 1);
  // A zero period is refused here too.
  EXPECT_FALSE(m.StartTimer(0, [] {}));
}

// The sound card's thread mixes, the timer thread ticks under the sequencer lock and calls
// the device, and the main thread seeks under the same lock and starts and stops the timer
// outside it. With the one lock order this finishes; a wrong order deadlocks.
TEST(PeriodicTimerTest, CardThreadTimerThreadAndMainThreadTogether) {
  AudioMixer m(PeriodicTimer::Mode::kThread);
  std::mutex sequencerLock;
  const int id = MakeRamp(m, 64);
  std::atomic<bool> done{false};
  std::atomic<int> ticks{0};
  std::thread card([&] {
    std::vector<int16_t> out(2 * 256);
    while (!done) m.Mix(out.data(), 256);
  });
  auto tick = [&] {
    std::lock_guard<std::mutex> lock(sequencerLock);
    // Rates run from 1000 to 5900 Hz, all inside the accepted range.
    m.SetFrequency(id, 1000 + static_cast<uint32_t>(ticks % 50) * 100);
    m.Play(id, ticks % 2 == 0);
    ++ticks;
  };
  for (int round = 0; round < 20; ++round) {
    // StartTimer and StopTimer are called without the sequencer lock: StopTimer waits for a
    // running tick, and that tick may be waiting for this lock.
    ASSERT_TRUE(m.StartTimer(1, tick));
    for (int i = 0; i < 20; ++i) {
      std::lock_guard<std::mutex> lock(sequencerLock);
      m.SetPosition(id, 0);
      m.SetVolume(id, -i * 10);
    }
    // Three milliseconds give the 1 ms timer time to tick before it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ASSERT_TRUE(m.StopTimer());
  }
  done = true;
  card.join();
  EXPECT_GT(ticks, 0);
}

}  // namespace
