/*
 * Synthesises the demo's audio data and writes it, together with the two lists that name it.
 * DemoWaves builds one hundred single-cycle waveforms through WaveOf, which samples a function
 * over one cycle and scales it to a fixed peak. Drums and effects are built from Voices: Add
 * renders each Voice into a buffer of doubles at 22050 samples a second, and Mix, HighPass and Sum
 * combine these buffers. To8 then quantises the drums and To16 the effects. WriteDemoSounds writes
 * the wave table, the drums, the songs, music.csv, the effects, the camera click and sound.csv in
 * that order, and returns at the first failure with the files written so far left in place.
 */
#include "demo/DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>

#include "demo/DemoCanvas.h"
#include "encoders/SoundListWriter.h"
#include "encoders/WavWriter.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
// The sample rate of every drum and effect. A noise rate equal to it draws a new value each
// sample.
constexpr uint32_t kRate = 22050;

// A small generator of our own, so the data comes out the same everywhere.
class Noise {
 public:
  // A seed of 0 becomes 1, because an xorshift state of zero stays zero and would give a constant
  // output.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  // -1..1
  double Next() {
    // The three shifts (13, 17, 5) are one xorshift32 step, so the sequence depends only on the
    // seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the low 16 bits, 0 to 65535, onto the range -1 to 1. For example, 0 gives -1.0 and
    // 65535 gives 65535 / 32767.5 - 1 = 1.0.
    return static_cast<double>(state_ & 0xFFFF) / 32767.5 - 1.0;
  }

 private:
  uint32_t state_;
};

// ---- the wave table -------------------------------------------------------------------------

// Below full scale: a song sums eight melody tracks and eight drums in one 16-bit stream.
constexpr double kWavePeak = 88.0;

// Evaluates f at phase i/256 for each table sample, then scales by the largest magnitude found.
// Any DC offset in f stays in the result.
encoders::Wave WaveOf(const std::function<double(double)>& f) {
  double v[encoders::kWaveSamples];
  double peak = 0;
  for (int i = 0; i < encoders::kWaveSamples; ++i) {
    v[i] = f(i / 256.0);
    peak = std::max(peak, std::fabs(v[i]));
  }
  encoders::Wave w{};
  // The largest magnitude maps to ±88. For a sine with peak 1, the value 0.5 becomes lround(44) =
  // 44. A function that is zero everywhere gives all zeros instead of dividing by zero.
  for (int i = 0; i < encoders::kWaveSamples; ++i)
    w[i] = static_cast<int8_t>(peak > 0 ? std::lround(v[i] / peak * kWavePeak) : 0);
  return w;
}

// Starts at 0, reaches 1 at p = 0.25 and -1 at p = 0.75, and is back at 0 when p = 1. For example,
// p = 0.5 gives 2 - 2 = 0.
double Triangle(double p) { return p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4; }

}  // namespace

// The push order fixes each wave's number in the table. Indices 0 to 3 are sine, triangle, falling
// saw and square.
std::vector<encoders::Wave> DemoWaves() {
  std::vector<encoders::Wave> w;
  w.push_back(WaveOf([](double p) { return std::sin(2 * kPi * p); }));
  w.push_back(WaveOf(Triangle));
  w.push_back(WaveOf([](double p) { return 1 - 2 * p; }));
  w.push_back(WaveOf([](double p) { return p < 0.5 ? 1.0 : -1.0; }));
  // With k = 1 the pulse is high for 1/32 of the cycle; with k = 8 it is high for 15/32.
  for (int k = 1; k <= 8; ++k)  // 4-11: pulses of duty 1/32, 3/32 .. 15/32
    w.push_back(WaveOf([k](double p) { return p < (2 * k - 1) / 32.0 ? 1.0 : -1.0; }));
  // 12-19: organ-like mixtures of the first harmonics.
  const std::vector<std::vector<double>> organs = {
      {1, .5, .25}, {1, 0, .5}, {1, .7, .5, .3}, {1, 0, .33, 0, .2},
      {1, .5, 0, .25, 0, .125}, {1, 1, 1}, {1, .3, 0, 0, .2, 0, 0, .1}, {.5, 1, .5}};
  for (const auto& parts : organs)
    w.push_back(WaveOf([parts](double p) {
      double s = 0;
      // Entry k weights harmonic k + 1. For example, {1, 0, .5} is the fundamental plus half of
      // the third harmonic.
      for (size_t k = 0; k < parts.size(); ++k) s += parts[k] * std::sin(2 * kPi * (k + 1) * p);
      return s;
    }));
  for (int n = 2; n <= 11; ++n)  // 20-29: saws with n harmonics
    w.push_back(WaveOf([n](double p) {
      double s = 0;
      // Harmonic k has amplitude 1/k, which approaches a saw as n grows.
      for (int k = 1; k <= n; ++k) s += std::sin(2 * kPi * k * p) / k;
      return s;
    }));
  for (int n = 2; n <= 11; ++n)  // 30-39: squares with n odd harmonics
    w.push_back(WaveOf([n](double p) {
      double s = 0;
      // Odd harmonics only, each at 1/(2j + 1), which approaches a square.
      for (int j = 0; j < n; ++j) s += std::sin(2 * kPi * (2 * j + 1) * p) / (2 * j + 1);
      return s;
    }));
  for (int i = 0; i < 10; ++i) {  // 40-49: a triangle leaning over into a saw
    // The peak position moves from 0.5 at i = 0 down to 0.095 at i = 9, so the rise shortens and
    // the fall lengthens.
    const double top = 0.5 - 0.045 * i;
    w.push_back(WaveOf([top](double p) { return p < top ? p / top : (1 - p) / (1 - top); }));
  }
  for (int i = 0; i < 10; ++i) {  // 50-59: one cycle of smoothed noise, a buzz
    // Each wave has its own fixed seed, so the buzz waves differ from one another but come out the
    // same on every run.
    Noise n(1234u + 77u * static_cast<uint32_t>(i));
    double raw[256];
    for (double& r : raw) r = n.Next();
    // The averaging half-width runs from 1 to 19 samples, so later waves are smoother.
    const int width = 1 + 2 * i;
    std::vector<double> smooth(256);
    for (int s = 0; s < 256; ++s) {
      double sum = 0;
      // The index wraps modulo 256, so the smoothed cycle joins its own start without a seam.
      for (int d = -width; d <= width; ++d) sum += raw[(s + d + 256) % 256];
      smooth[s] = sum / (2 * width + 1);
    }
    // Reads smooth at index p * 256.
    w.push_back(WaveOf([smooth](double p) { return smooth[static_cast<int>(p * 256)]; }));
  }
  for (int i = 0; i < 10; ++i) {  // 60-69: phase-bent sines
    // The exponent runs from 1.3 to 4.45. Raising the phase to it slows the start of the cycle and
    // crowds the swing toward its end.
    const double e = 1.3 + 0.35 * i;
    w.push_back(WaveOf([e](double p) { return std::sin(2 * kPi * std::pow(p, e)); }));
  }
  for (int i = 1; i <= 10; ++i) {  // 70-79: a sine turning into a square
    // The square's share runs from 1/11 to 10/11, and the sine gets the rest.
    const double a = i / 11.0;
    w.push_back(WaveOf([a](double p) {
      return (1 - a) * std::sin(2 * kPi * p) + a * (p < 0.5 ? 1.0 : -1.0);
    }));
  }
  // 80-89: sparse harmonics, bell and reed colours.
  const std::vector<std::vector<std::pair<int, double>>> sparse = {
      {{1, 1}, {4, .5}},          {{1, 1}, {3, .6}, {5, .4}},  {{1, 1}, {5, .5}, {9, .3}},
      {{1, 1}, {2, .5}, {4, .3}, {8, .2}}, {{1, 1}, {6, .4}},   {{1, 1}, {7, .4}, {11, .2}},
      {{2, 1}, {3, .8}},          {{1, 1}, {8, .3}},           {{1, 1}, {3, .5}, {7, .3}, {15, .1}},
      {{1, 1}, {9, .3}, {16, .15}}};
  for (const auto& parts : sparse)
    w.push_back(WaveOf([parts](double p) {
      double s = 0;
      for (const auto& [k, a] : parts) s += a * std::sin(2 * kPi * k * p);
      return s;
    }));
  // Index 90 is a half-wave rectified sine shifted down by 0.3. Index 91 is a full-wave rectified
  // sine shifted down by 0.6. WaveOf keeps these offsets and only scales by the peak.
  w.push_back(WaveOf([](double p) { return std::max(0.0, std::sin(2 * kPi * p)) - 0.3; }));
  w.push_back(WaveOf([](double p) { return std::fabs(std::sin(2 * kPi * p)) - 0.6; }));
  for (int i = 0; i < 8; ++i) {  // 92-99: ever harder clipped sines
    // The drive runs from 1.5 to 5.0. A larger drive flattens the tanh curve's tops closer to a
    // square.
    const double drive = 1.5 + 0.5 * i;
    w.push_back(WaveOf([drive](double p) { return std::tanh(drive * std::sin(2 * kPi * p)); }));
  }
  return w;
}

namespace {

// ---- sample synthesis -----------------------------------------------------------------------

enum class Shape { kSine, kSquare, kTriangle, kSaw, kNoise };

// One sound in a mix: a tone gliding from f0 to f1 Hz, or noise held at f0 changes a
// second (22050 is white noise; lower is darker), with a short attack, an exponential decay
// of time constant tau (0: none) and a short fade at its end.
struct Voice {
  Shape shape = Shape::kSquare;
  // Start and duration are in seconds and become sample positions at kRate.
  double start = 0, dur = 0.1;
  double f0 = 440, f1 = 0;  // f1 0: no glide
  double amp = 0.3;
  double attack = 0.002;
  double tau = 0;
  // The vibrato depth is a fraction of the current frequency: 0.03 swings the pitch by ±3%.
  double vibratoHz = 0, vibratoDepth = 0;
  // Seeds the noise generator. Fixed seeds make each noise voice the same on every build.
  uint32_t seed = 1;
};

// Renders one voice and adds it into out. Out grows with zeros when the voice ends past its
// current end, so voices of any start and length can be mixed into one buffer.
void Add(std::vector<double>& out, const Voice& v) {
  // For example, start 0.05 and dur 0.09 give first = 1102 and count = 1984, after truncating
  // 1102.5 and 1984.5.
  const size_t first = static_cast<size_t>(v.start * kRate);
  const size_t count = static_cast<size_t>(v.dur * kRate);
  if (out.size() < first + count) out.resize(first + count, 0.0);
  const double f1 = v.f1 > 0 ? v.f1 : v.f0;
  Noise noise(v.seed);
  double phase = 0, held = noise.Next();
  const double fade = 0.004;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // An exponential glide from f0 to f1 over the whole duration. For 150 to 48 Hz over 0.35 s,
    // the frequency halfway through is 150 × √0.32 ≈ 84.9 Hz.
    double f = v.f0 * std::pow(f1 / v.f0, t / v.dur);
    if (v.vibratoHz > 0) f *= 1 + v.vibratoDepth * std::sin(2 * kPi * v.vibratoHz * t);
    const double before = phase;
    // Phase counts cycles. For noise, each step across a whole number draws a new held value, so
    // f0 is the number of changes per second: at 800 a value lasts about 27.6 samples.
    phase += f / kRate;
    double s = 0;
    const double p = phase - std::floor(phase);
    switch (v.shape) {
      case Shape::kSine: s = std::sin(2 * kPi * p); break;
      case Shape::kSquare: s = p < 0.5 ? 1 : -1; break;
      case Shape::kTriangle: s = Triangle(p); break;
      case Shape::kSaw: s = 1 - 2 * p; break;
      case Shape::kNoise:
        if (std::floor(phase) != std::floor(before)) held = noise.Next();
        s = held;
        break;
    }
    // A linear rise over the attack time. The decay below starts only after the attack, so tau
    // measures time from the peak.
    double env = t < v.attack ? t / v.attack : 1.0;
    if (v.tau > 0) env *= std::exp(-std::max(0.0, t - v.attack) / v.tau);
    const double left = v.dur - t;
    // The last 4 ms ramp the level down to zero, so the sound does not stop on a jump.
    if (left < fade) env *= left / fade;
    // Adds rather than overwrites, so overlapping voices sum. Nothing here limits the result; To16
    // and To8 clamp it.
    out[first + i] += v.amp * s * env;
  }
}

std::vector<double> Mix(std::initializer_list<Voice> voices) {
  std::vector<double> out;
  for (const Voice& v : voices) Add(out, v);
  return out;
}

// A first-order high-pass, to take the thud out of noise for cymbals and snares.
std::vector<double> HighPass(std::vector<double> s, double keep) {
  double prevIn = 0, prevOut = 0;
  for (double& x : s) {
    const double y = keep * (prevOut + x - prevIn);
    prevIn = x;
    prevOut = y;
    x = y;
  }
  return s;
}

// The result is as long as the longer input; the shorter one counts as silence past its end.
std::vector<double> Sum(std::vector<double> a, const std::vector<double>& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0.0);
  for (size_t i = 0; i < b.size(); ++i) a[i] += b[i];
  return a;
}

std::vector<int16_t> To16(const std::vector<double>& s) {
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0, 1.0) * 32000));
  return out;
}

std::vector<uint8_t> To8(const std::vector<double>& s) {
  std::vector<uint8_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<uint8_t>(128 + std::lround(std::clamp(s[i], -1.0, 1.0) * 100));
  return out;
}

// Fields not given here keep the Voice defaults: a 2 ms attack, no vibrato and seed 1.
Voice Tone(Shape shape, double start, double dur, double f0, double f1, double amp, double tau) {
  Voice v;
  v.shape = shape;
  v.start = start;
  v.dur = dur;
  v.f0 = f0;
  v.f1 = f1;
  v.amp = amp;
  v.tau = tau;
  return v;
}

// Rate and rateEnd are the number of noise value changes per second at the start and at the end.
Voice NoiseVoice(double start, double dur, double rate, double rateEnd, double amp, double tau,
                 uint32_t seed) {
  Voice v = Tone(Shape::kNoise, start, dur, rate, rateEnd, amp, tau);
  v.seed = seed;
  return v;
}

// ---- drum samples ---------------------------------------------------------------------------

struct Drum {
  // The name under Org/Org/, where songs listed as Org\name.org look for their drums.
  const char* file;
  std::function<std::vector<double>()> make;
};

// Built once on first call. Each make runs only when WriteDemoSounds renders that drum.
const std::vector<Drum>& Drums() {
  static const std::vector<Drum> drums = {
      {"Bass01.wav",
       [] {
         // A sine sweeping down from 150 to 48 Hz, with a 6 ms burst of white noise as the click
         // of the hit.
         return Mix({Tone(Shape::kSine, 0, 0.35, 150, 48, 0.95, 0.12),
                     NoiseVoice(0, 0.006, 22050, 0, 0.3, 0, 11)});
       }},
      {"Bass02.wav",
       [] {
         return Mix({Tone(Shape::kSine, 0, 0.2, 190, 60, 0.95, 0.07),
                     NoiseVoice(0, 0.01, 11000, 0, 0.4, 0.004, 12)});
       }},
      {"Snare01.wav",
       [] {
         return Sum(Mix({Tone(Shape::kTriangle, 0, 0.12, 200, 170, 0.5, 0.04)}),
                    HighPass(Mix({NoiseVoice(0, 0.25, 22050, 0, 0.8, 0.07, 13)}), 0.7));
       }},
      {"Snare02.wav",
       [] {
         return Sum(Mix({Tone(Shape::kTriangle, 0, 0.1, 240, 210, 0.4, 0.03)}),
                    HighPass(Mix({NoiseVoice(0, 0.3, 22050, 0, 0.9, 0.1, 14)}), 0.5));
       }},
      {"Tom01.wav", [] { return Mix({Tone(Shape::kSine, 0, 0.4, 230, 140, 0.9, 0.15)}); }},
      {"HiClose.wav",
       [] { return HighPass(Mix({NoiseVoice(0, 0.08, 22050, 0, 0.7, 0.018, 15)}), 0.3); }},
      {"HiOpen.wav",
       [] { return HighPass(Mix({NoiseVoice(0, 0.45, 22050, 0, 0.6, 0.14, 16)}), 0.3); }},
      {"Crash.wav",
       [] {
         return Sum(HighPass(Mix({NoiseVoice(0, 1.5, 22050, 0, 0.7, 0.5, 17)}), 0.4),
                    Mix({Tone(Shape::kSquare, 0, 1.5, 3120, 0, 0.05, 0.4),
                         Tone(Shape::kSquare, 0, 1.5, 4470, 0, 0.05, 0.4)}));
       }},
      {"Per01.wav",
       [] {
         return Mix({Tone(Shape::kSine, 0, 0.12, 920, 880, 0.8, 0.025),
                     Tone(Shape::kSine, 0, 0.12, 1450, 0, 0.3, 0.015)});
       }},
      {"Per02.wav",
       [] {
         return Mix({Tone(Shape::kSquare, 0, 0.3, 540, 0, 0.3, 0.08),
                     Tone(Shape::kSquare, 0, 0.3, 800, 0, 0.3, 0.08)});
       }},
      {"Bass03.wav", [] { return Mix({Tone(Shape::kSine, 0, 0.8, 72, 50, 0.95, 0.35)}); }},
      {"Tom02.wav", [] { return Mix({Tone(Shape::kSine, 0, 0.45, 160, 90, 0.9, 0.18)}); }},
  };
  return drums;
}

// ---- sound effects --------------------------------------------------------------------------

struct Effect {
  // The name this effect's rows carry in sound.csv.
  const char* word;
  std::function<std::vector<double>()> make;
};

// Effects 0-23 in list order; the list's later rows reuse them, except 84, the camera.
const std::vector<Effect>& Effects() {
  using S = Shape;
  static const std::vector<Effect> effects = {
      {"cursor", [] { return Mix({Tone(S::kSquare, 0, 0.035, 1320, 0, 0.3, 0.02)}); }},
      {"cancel", [] { return Mix({Tone(S::kSquare, 0, 0.1, 700, 350, 0.3, 0.06)}); }},
      {"select", [] { return Mix({Tone(S::kSquare, 0, 0.045, 990, 0, 0.3, 0.03)}); }},
      {"confirm",
       [] {
         return Mix({Tone(S::kSquare, 0, 0.05, 880, 0, 0.3, 0),
                     Tone(S::kSquare, 0.05, 0.09, 1320, 0, 0.3, 0.05)});
       }},
      {"refused",
       [] {
         // Two squares 6 Hz apart beat against each other, and the pair sounds twice with a gap
         // between.
         return Mix({Tone(S::kSquare, 0, 0.12, 98, 0, 0.25, 0),
                     Tone(S::kSquare, 0, 0.12, 104, 0, 0.25, 0),
                     Tone(S::kSquare, 0.16, 0.14, 98, 0, 0.25, 0.1),
                     Tone(S::kSquare, 0.16, 0.14, 104, 0, 0.25, 0.1)});
       }},
      {"open",
       [] {
         return Mix({Tone(S::kSquare, 0, 0.04, 523, 0, 0.25, 0),
                     Tone(S::kSquare, 0.04, 0.04, 659, 0, 0.25, 0),
                     Tone(S::kSquare, 0.08, 0.07, 784, 0, 0.25, 0.04)});
       }},
      {"close",
       [] {
         return Mix({Tone(S::kSquare, 0, 0.04, 784, 0, 0.25, 0),
                     Tone(S::kSquare, 0.04, 0.04, 659, 0, 0.25, 0),
                     Tone(S::kSquare, 0.08, 0.07, 523, 0, 0.25, 0.04)});
       }},
      {"door",
       [] {
         return Mix({NoiseVoice(0, 0.25, 800, 300, 0.5, 0.08, 21),
                     Tone(S::kSine, 0, 0.2, 90, 60, 0.5, 0.06)});
       }},
      {"bump",
       [] {
         return Mix({NoiseVoice(0, 0.06, 400, 0, 0.5, 0.02, 22),
                     Tone(S::kSquare, 0, 0.05, 80, 0, 0.2, 0.02)});
       }},
      {"hit",
       [] {
         return Mix({NoiseVoice(0, 0.15, 3000, 800, 0.6, 0.05, 23),
                     Tone(S::kSine, 0, 0.15, 160, 60, 0.6, 0.06)});
       }},
      {"critical",
       [] {
         return Mix({NoiseVoice(0, 0.2, 5000, 900, 0.6, 0.06, 24),
                     Tone(S::kSine, 0, 0.18, 180, 50, 0.6, 0.07),
                     Tone(S::kSquare, 0.02, 0.14, 1760, 0, 0.2, 0.05)});
       }},
      {"miss",
       [] {
         Voice v = NoiseVoice(0, 0.28, 2000, 500, 0.35, 0, 25);
         v.attack = 0.12;
         return Mix({v});
       }},
      {"heal",
       [] {
         return Mix({Tone(S::kSine, 0, 0.2, 784, 0, 0.3, 0.1),
                     Tone(S::kSine, 0.06, 0.2, 988, 0, 0.3, 0.1),
                     Tone(S::kSine, 0.12, 0.2, 1175, 0, 0.3, 0.1),
                     Tone(S::kSine, 0.18, 0.35, 1568, 0, 0.3, 0.15)});
       }},
      {"magic",
       [] {
         Voice a = Tone(S::kSine, 0, 0.45, 1046, 0, 0.3, 0.25);
         a.vibratoHz = 12;
         a.vibratoDepth = 0.03;
         Voice b = a;
         b.f0 = 1568;
         b.amp = 0.2;
         return Mix({a, b});
       }},
      {"levelup",
       [] {
         return Mix({Tone(S::kSquare, 0, 0.08, 523, 0, 0.22, 0),
                     Tone(S::kSquare, 0.08, 0.08, 659, 0, 0.22, 0),
                     Tone(S::kSquare, 0.16, 0.08, 784, 0, 0.22, 0),
                     Tone(S::kSquare, 0.24, 0.4, 1046, 0, 0.22, 0.2)});
       }},
      {"item",
       [] {
         return Mix({Tone(S::kTriangle, 0, 0.1, 1046, 0, 0.4, 0),
                     Tone(S::kTriangle, 0.1, 0.3, 1568, 0, 0.4, 0.15)});
       }},
      {"escape",
       [] {
         return Mix({Tone(S::kSquare, 0, 0.08, 1200, 300, 0.25, 0),
                     Tone(S::kSquare, 0.09, 0.08, 1200, 300, 0.25, 0),
                     Tone(S::kSquare, 0.18, 0.08, 1200, 300, 0.25, 0.05)});
       }},
      {"coin",
       [] {
         return Mix({Tone(S::kSquare, 0, 0.06, 988, 0, 0.25, 0),
                     Tone(S::kSquare, 0.06, 0.35, 1319, 0, 0.25, 0.12)});
       }},
      {"explosion", [] { return Mix({NoiseVoice(0, 0.8, 900, 70, 0.75, 0.3, 26)}); }},
      {"defeat",
       [] {
         return Mix({Tone(S::kSquare, 0, 0.45, 600, 80, 0.25, 0.2),
                     NoiseVoice(0, 0.3, 2000, 300, 0.2, 0.1, 27)});
       }},
      {"laser", [] { return Mix({Tone(S::kSquare, 0, 0.15, 2000, 400, 0.25, 0.08)}); }},
      {"jump", [] { return Mix({Tone(S::kSquare, 0, 0.13, 300, 900, 0.25, 0.1)}); }},
      {"tick", [] { return Mix({Tone(S::kSquare, 0, 0.012, 2000, 0, 0.2, 0)}); }},
      {"alarm",
       [] {
         return Mix({Tone(S::kSquare, 0, 0.1, 880, 0, 0.22, 0),
                     Tone(S::kSquare, 0.1, 0.1, 660, 0, 0.22, 0),
                     Tone(S::kSquare, 0.2, 0.1, 880, 0, 0.22, 0),
                     Tone(S::kSquare, 0.3, 0.1, 660, 0, 0.22, 0.05)});
       }},
  };
  return effects;
}

std::vector<double> CameraClick() {
  // Two short noise clicks 70 ms apart, the first with a low thump under it.
  return Mix({NoiseVoice(0, 0.01, 22050, 0, 0.7, 0.003, 31),
              Tone(Shape::kSine, 0, 0.02, 200, 0, 0.3, 0.006),
              NoiseVoice(0.07, 0.015, 22050, 0, 0.6, 0.004, 32)});
}

// An empty byte vector counts as a failure, with a message naming the path.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  if (bytes.empty()) {
    error = "nothing to write for " + path.string();
    return false;
  }
  return WriteBytes(path, bytes, error);
}

bool WriteList(const fs::path& path, const std::vector<encoders::SoundListRow>& rows,
               std::string& error) {
  std::string text;
  // A refused row list returns EncodeSoundList's message and writes nothing.
  if (!encoders::EncodeSoundList(rows, text, &error)) return false;
  return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

// Which composition each song number plays: the title (14), the driving test (12) and the
// endings (17, 29) have their own; the other numbers share the rest.
const char* SongOfNumber(int n) {
  // Numbers without a case of their own take the rotation by n % 3. For example, 13 gives "night".
  // 30 is sent to "title", and 12, 14, 17 and 29 bypass the rotation.
  switch (n) {
    case 12: return "drive";
    case 14: case 30: return "title";
    case 17: case 29: return "ending";
    default: break;
  }
  static const char* const kRotation[] = {"field", "night", "battle"};
  return kRotation[n % 3];
}

// Music.csv gets one row for each song number from 0 to 31.
constexpr int kSongRows = 32;
constexpr int kEffectRows = 100;
// Row 84 of sound.csv points at camera.wav instead of one of the listed effects.
constexpr int kCameraEffect = 84;

}  // namespace

bool WriteDemoSounds(const fs::path& dir, std::string& error) {
  if (!WriteFile(dir / "Org" / "Wave100.dat", encoders::EncodeWaveTable(DemoWaves()), error))
    return false;
  // Songs listed as Org\name.org look for their drums under Org\Org\.
  for (const Drum& d : Drums())
    if (!WriteFile(dir / "Org" / "Org" / d.file,
                   encoders::EncodeWav8(To8(d.make()), 1, kRate, encoders::WavLayout::kDrum),
                   error))
      return false;

  std::vector<DemoSong> songs;
  // A song that does not parse stops everything here, with DemoSongs' message.
  if (!DemoSongs(songs, error)) return false;
  for (const DemoSong& s : songs)
    if (!WriteFile(dir / "Org" / (s.file + ".org"), encoders::EncodeOrg(s.org), error))
      return false;
  std::vector<encoders::SoundListRow> songRows;
  for (int n = 0; n < kSongRows; ++n) {
    const std::string name = SongOfNumber(n);
    // The path in the list uses a backslash, and the row's name is the composition's name.
    songRows.push_back({"Org\\" + name + ".org", name});
  }
  if (!WriteList(dir / "Org" / "music.csv", songRows, error)) return false;

  const std::vector<Effect>& effects = Effects();
  for (size_t i = 0; i < effects.size(); ++i) {
    char name[32];
    // Writes se000.wav to se023.wav, one file per effect in list order.
    std::snprintf(name, sizeof name, "se%03zu.wav", i);
    if (!WriteFile(dir / "wav" / name, encoders::EncodeWav16(To16(effects[i].make()), 1, kRate),
                   error))
      return false;
  }
  if (!WriteFile(dir / "wav" / "camera.wav", encoders::EncodeWav16(To16(CameraClick()), 1, kRate),
                 error))
    return false;
  std::vector<encoders::SoundListRow> effectRows;
  for (int n = 0; n < kEffectRows; ++n) {
    if (n == kCameraEffect) {
      effectRows.push_back({"wav\\camera.wav", "camera"});
      continue;
    }
    // Past the distinct effects, rows reuse the scene sounds (7 onwards), not the interface
    // blips.
    const size_t e = static_cast<size_t>(n) < effects.size()
                         ? static_cast<size_t>(n)
                         : 7 + static_cast<size_t>(n) % (effects.size() - 7);
    char path[32];
    std::snprintf(path, sizeof path, "wav\\se%03zu.wav", e);
    effectRows.push_back({path, effects[e].word});
  }
  // The list is written last, after every file its rows name exists.
  return WriteList(dir / "wav" / "sound.csv", effectRows, error);
}

}  // namespace demo
