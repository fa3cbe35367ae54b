/*
 * Mixes the created buffers into the 16-bit stereo output stream. Each call that creates, writes
 * or controls a buffer takes mutex_. Mix renders the stream in chunks that end at the timer's tick
 * frames and holds the lock only while MixChunkLocked runs. MixChunkLocked adds every playing
 * buffer into a 32-bit accumulator through the MixFrames version for its sample width and channel
 * count, then saturates the sums to 16 bits. Buffer keeps the fixed-point play position and
 * per-channel gains that are recomputed from volume and pan whenever either changes.
 */
#include "AudioMixer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace kit {

namespace {

constexpr int32_t kUnityGain = 1 << 16;
constexpr size_t kChunkFrames = 1024;
constexpr int32_t kMaxPan = 10000;

// Q16 amplitude of an attenuation in hundredths of a decibel.
int32_t GainFor(int32_t hundredthsDb) {
  if (hundredthsDb <= SoundDevice::kSilence) return 0;
  if (hundredthsDb >= 0) return kUnityGain;
  // For example, -600 gives 65536 * 10^(-0.3), about 32846, roughly half amplitude.
  return static_cast<int32_t>(std::lround(kUnityGain * std::pow(10.0, hundredthsDb / 2000.0)));
}

int16_t Saturate(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

struct AudioMixer::Buffer {
  WaveFormat format;
  uint32_t frameBytes = 1;
  uint32_t frames = 0;
  std::vector<uint8_t> data;
  uint64_t position = 0;  // frame index in the upper 32 bits, fraction in the lower
  uint32_t frequency = 0;
  int32_t volume = 0, pan = 0;
  int32_t gainLeft = kUnityGain, gainRight = kUnityGain;
  bool playing = false, looping = false;

  // For example, volume -1000 with pan 500 gives left GainFor(-1500) and right GainFor(-1000); pan
  // -500 would instead give left -1000 and right -1500.
  void UpdateGains() {
    gainLeft = GainFor(volume - std::max(pan, 0));
    gainRight = GainFor(volume + std::min(pan, 0));
  }
};

namespace {

template <int Bits, int Channels>
inline void ReadFrame(const uint8_t* p, int32_t& left, int32_t& right) {
  if constexpr (Bits == 8) {
    // Unsigned 8-bit samples are centred on 128 and scaled by 256, so 0 maps to -32768 and 255 to
    // 32512.
    left = (static_cast<int32_t>(p[0]) - 128) * 256;
    right = Channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : left;
  } else {
    // Bytes are assembled little-endian one at a time, so the read does not depend on host byte
    // order or alignment.
    left = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    right = Channels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8)))
                          : left;
  }
}

// Adds a playing buffer's next frames to acc (interleaved left/right) and moves its position
// on; a buffer played once stops at its end and goes back to frame 0.
template <int Bits, int Channels>
void MixFrames(uint64_t& position, bool& playing, bool looping, const uint8_t* data,
                      uint32_t frameBytes, uint32_t bufferFrames, uint32_t frequency,
                      int32_t gainLeft, int32_t gainRight, int32_t* acc, size_t frames) {
  // Source frames advanced per output frame, in 32.32 fixed point: 22050 Hz gives 2^31, half a
  // frame, so each source frame is used twice.
  const uint64_t step = (static_cast<uint64_t>(frequency) << 32) / AudioMixer::kOutputRate;
  const uint64_t end = static_cast<uint64_t>(bufferFrames) << 32;
  uint64_t pos = position;
  for (size_t i = 0; i < frames; ++i) {
    int32_t left, right;
    ReadFrame<Bits, Channels>(data + (pos >> 32) * frameBytes, left, right);
    // A 16-bit sample times a gain of at most 65536 stays within 32 bits before the shift.
    acc[2 * i] += (left * gainLeft) >> 16;
    acc[2 * i + 1] += (right * gainRight) >> 16;
    pos += step;
    if (pos >= end) {
      if (looping) {
        // The remainder keeps the fractional overshoot, so looped playback does not drift in
        // pitch.
        pos %= end;
      } else {
        // The rest of this chunk gets nothing from this buffer, and the next Play starts from the
        // beginning.
        playing = false;
        pos = 0;
        break;
      }
    }
  }
  position = pos;
}

}  // namespace

AudioMixer::AudioMixer(PeriodicTimer::Mode timerMode) : timer_(timerMode, kOutputRate) {}

AudioMixer::~AudioMixer() { timer_.Stop(); }

AudioMixer::Buffer* AudioMixer::FindLocked(int id) {
  auto it = buffers_.find(id);
  return it == buffers_.end() ? nullptr : it->second.get();
}

int AudioMixer::CreateBuffer(const WaveFormat& format, uint32_t bytes) {
  // Only PCM is accepted, in widths and channel counts that ReadFrame has versions for.
  if (format.formatTag != 1 || format.channels < 1 || format.channels > 2) return -1;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return -1;
  if (format.samplesPerSec < kMinFrequency || format.samplesPerSec > kMaxFrequency) return -1;
  // For example, 16-bit stereo gives 4 bytes per frame.
  const uint32_t frameBytes = format.channels * format.bitsPerSample / 8u;
  if (bytes < frameBytes || bytes > kMaxBufferBytes) return -1;

  auto b = std::make_unique<Buffer>();
  b->format = format;
  b->format.blockAlign = static_cast<uint16_t>(frameBytes);
  b->format.avgBytesPerSec = format.samplesPerSec * frameBytes;
  b->frameBytes = frameBytes;
  // A trailing partial frame stays in data but lies beyond frames, so it is never read.
  b->frames = bytes / frameBytes;
  b->frequency = format.samplesPerSec;
  // Silence of the format: 8-bit samples are unsigned.
  b->data.assign(bytes, format.bitsPerSample == 8 ? 128 : 0);

  std::lock_guard<std::mutex> lock(mutex_);
  // Ids are not reused while the counter lasts; after 2^31 creations it wraps and skips the
  // ids still in use.
  int id = nextId_;
  while (buffers_.count(id)) id = id == INT_MAX ? 0 : id + 1;
  nextId_ = id == INT_MAX ? 0 : id + 1;
  buffers_.emplace(id, std::move(b));
  return id;
}

bool AudioMixer::WriteBuffer(int id, uint32_t offset, const void* data, uint32_t bytes) {
  // A null source is allowed only for an empty write, which succeeds without copying.
  if (!data && bytes > 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  // The sum is taken in 64 bits so a large offset plus bytes cannot wrap past the size check.
  if (!b || static_cast<uint64_t>(offset) + bytes > b->data.size()) return false;
  if (bytes > 0) std::memcpy(b->data.data() + offset, data, bytes);
  return true;
}

void AudioMixer::ReleaseBuffer(int id) {
  // Declared before the lock so the buffer is destroyed after the lock is released.
  std::unique_ptr<Buffer> doomed;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = buffers_.find(id);
  if (it == buffers_.end()) return;
  doomed = std::move(it->second);
  buffers_.erase(it);
}

// Play does not rewind: a stopped buffer resumes from its kept position.
bool AudioMixer::Play(int id, bool loop) {
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  if (!b) return false;
  b->looping = loop;
  b->playing = true;
  return true;
}

bool AudioMixer::Stop(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  if (!b) return false;
  b->playing = false;
  return true;
}

bool AudioMixer::SetPosition(int id, uint32_t byteOffset) {
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  if (!b) return false;
  // For example, byte 6 of a 16-bit stereo buffer is frame 1.
  const uint32_t frame = byteOffset / b->frameBytes;
  if (frame >= b->frames) return false;
  b->position = static_cast<uint64_t>(frame) << 32;
  return true;
}

bool AudioMixer::SetFrequency(int id, uint32_t hz) {
  if (hz < kMinFrequency || hz > kMaxFrequency) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  if (!b) return false;
  b->frequency = hz;
  return true;
}

bool AudioMixer::SetVolume(int id, int32_t hundredthsDb) {
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  if (!b) return false;
  // Volume is kept in kSilence..0, so it can only attenuate.
  b->volume = std::clamp(hundredthsDb, kSilence, 0);
  b->UpdateGains();
  return true;
}

bool AudioMixer::SetPan(int id, int32_t hundredthsDb) {
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  if (!b) return false;
  b->pan = std::clamp(hundredthsDb, -kMaxPan, kMaxPan);
  b->UpdateGains();
  return true;
}

bool AudioMixer::IsPlaying(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  return b && b->playing;
}

bool AudioMixer::StartTimer(uint32_t periodMs, std::function<void()> tick) {
  return timer_.Start(periodMs, std::move(tick));
}

bool AudioMixer::StopTimer() { return timer_.Stop(); }

void AudioMixer::SetTimerMode(PeriodicTimer::Mode mode) { timer_.SetMode(mode); }

PeriodicTimer::Mode AudioMixer::TimerMode() const { return timer_.GetMode(); }

void AudioMixer::Reset() {
  timer_.Stop();
  // As in ReleaseBuffer, the swapped-out map is destroyed after the lock is released.
  std::unordered_map<int, std::unique_ptr<Buffer>> doomed;
  std::lock_guard<std::mutex> lock(mutex_);
  doomed.swap(buffers_);
}

bool AudioMixer::GetPosition(int id, uint32_t& byteOffset) {
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  if (!b) return false;
  // Only the whole frame is reported; the fractional part of the position is dropped.
  byteOffset = static_cast<uint32_t>(b->position >> 32) * b->frameBytes;
  return true;
}

bool AudioMixer::GetFrequency(int id, uint32_t& hz) {
  std::lock_guard<std::mutex> lock(mutex_);
  Buffer* b = FindLocked(id);
  if (!b) return false;
  hz = b->frequency;
  return true;
}

size_t AudioMixer::BufferCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return buffers_.size();
}

uint64_t AudioMixer::FramesMixed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return framesMixed_;
}

void AudioMixer::MixChunkLocked(int16_t* out, size_t frames) {
  // Sized for one chunk, so callers must pass no more than kChunkFrames frames; Mix keeps to this.
  int32_t acc[2 * kChunkFrames];
  std::fill(acc, acc + 2 * frames, 0);
  for (auto& [id, owned] : buffers_) {
    Buffer& b = *owned;
    if (!b.playing) continue;
    // The first value only fixes the function-pointer type; the branches below pick the real
    // version.
    auto mix = MixFrames<8, 1>;
    if (b.format.bitsPerSample == 8) {
      mix = b.format.channels == 2 ? MixFrames<8, 2> : MixFrames<8, 1>;
    } else {
      mix = b.format.channels == 2 ? MixFrames<16, 2> : MixFrames<16, 1>;
    }
    mix(b.position, b.playing, b.looping, b.data.data(), b.frameBytes, b.frames, b.frequency,
        b.gainLeft, b.gainRight, acc, frames);
  }
  // Saturation keeps loud overlapping buffers from wrapping around.
  for (size_t i = 0; i < 2 * frames; ++i) out[i] = Saturate(acc[i]);
  framesMixed_ += frames;
}

void AudioMixer::Mix(int16_t* out, size_t frames) {
  while (frames > 0) {
    const uint64_t due = timer_.FramesToNextTick();
    // A tick due at this exact frame is handed to the timer before any sample is rendered.
    if (due == 0) {
      timer_.AdvanceFrames(0);
      continue;
    }
    // For example, 3000 frames with a tick due in 700 are rendered as 700, then up to 1024 at a
    // time after the tick.
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>({frames, kChunkFrames, due}));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      MixChunkLocked(out, chunk);
    }
    // The timer advances outside the mixer lock, so a tick it runs can call back into the mixer.
    timer_.AdvanceFrames(chunk);
    out += 2 * chunk;
    frames -= chunk;
  }
}

void AudioMixer::FillOutput(void* mixer, uint8_t* stream, int bytes) {
  if (bytes <= 0) return;
  constexpr size_t kFrameBytes = kOutputChannels * sizeof(int16_t);
  // For example, 4099 bytes gives 1024 frames, and the last 3 bytes are zeroed below.
  const size_t frames = static_cast<size_t>(bytes) / kFrameBytes;
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), frames);
  std::memset(stream + frames * kFrameBytes, 0, static_cast<size_t>(bytes) - frames * kFrameBytes);
}

}  // namespace kit
