// The WAV reader on any bytes, and the mixer on whatever it accepts.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::WavSound wav;
  const bool ok = kit::ReadWav(data, size, wav);
  // A refused input must leave no sample bytes behind in the result.
  if (!ok) {
    if (!wav.samples.empty()) std::abort();
    return 0;
  }
  const kit::WaveFormat& f = wav.format;
  if (f.formatTag != 1 || f.channels < 1 || f.channels > 2) std::abort();
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) std::abort();
  // Block size must be one whole frame: two channels of 16 bits give 2 × 16 / 8 = 4 bytes.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) std::abort();
  // Samples must be non-empty, whole frames, and no longer than the input they came from.
  if (wav.samples.empty() || wav.samples.size() % f.blockAlign != 0 || wav.samples.size() > size)
    std::abort();

  kit::AudioMixer mixer(kit::PeriodicTimer::Mode::kManual);
  const uint32_t bytes = static_cast<uint32_t>(wav.samples.size());
  const int id = mixer.CreateBuffer(f, bytes);
  if (id < 0 || !mixer.WriteBuffer(id, 0, wav.samples.data(), bytes)) std::abort();
  // Settings taken from the input's last bytes, so they vary with it.
  const uint8_t a = data[size - 1], b = data[size - 2];
  // Frequency runs from 100 (a = 0) to 100 + 255 × 390 = 99,550.
  mixer.SetFrequency(id, 100u + a * 390u);
  mixer.SetVolume(id, -40 * b);
  // Pan spans −10,240 (a = 0) to 10,160 (a = 255).
  mixer.SetPan(id, (a - 128) * 80);
  // Start position ranges up to 255 × 97 = 24,735 bytes.
  mixer.SetPosition(id, static_cast<uint32_t>(b) * 97u);
  mixer.Play(id, (a & 1) != 0);
  // Two int16 values for each of the 2,048 frames Mix is asked for.
  std::vector<int16_t> out(2 * 2048);
  mixer.Mix(out.data(), 2048);
  return 0;
}
