// The kit's audio device: secondary buffers mixed in software into one 44,100 Hz stereo
// stream of 16-bit samples, and the periodic timer the music sequencer runs on. The backend
// pulls the stream with Mix: the SDL2 backend from the sound card's callback (FillOutput),
// the headless backend as its virtual clock advances. Whenever something pulls the stream the
// timer is manual and Mix runs its ticks at their exact frames, so a note starts on the
// sample its step puts it on, whatever size of block the card asks for; only where nothing
// mixes does the timer run on a thread of its own.
//
// Resampling takes the nearest earlier sample (no interpolation): buffer position advances by
// frequency / 44,100 frames per output frame in 32.32 fixed point, so the output is exactly
// reproducible. Gains: volume v gives the amplitude 10^(v / 2000); pan p > 0 takes p off the
// left channel, p < 0 takes |p| off the right; -10000 or less on a channel is silence.
// Channels are summed in 32 bits and saturated to 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "PeriodicTimer.h"
#include "SoundDevice.h"

namespace kit {

class AudioMixer : public SoundDevice {
 public:
  static constexpr uint32_t kOutputRate = 44100;
  static constexpr int kOutputChannels = 2;
  // The largest buffer DirectSound would create.
  static constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

  explicit AudioMixer(PeriodicTimer::Mode timerMode);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Format tag 1, 1-2 channels, 8 or 16 bits, a rate in kMinFrequency..kMaxFrequency and at
  // least one whole frame; a partial frame at the end is never played. The block alignment
  // and byte rate given are not used: they follow from the rest. Ids are never reused, so a
  // stale id held after a release stays unknown.
  int CreateBuffer(const WaveFormat& format, uint32_t bytes) override;
  bool WriteBuffer(int id, uint32_t offset, const void* data, uint32_t bytes) override;
  void ReleaseBuffer(int id) override;
  bool Play(int id, bool loop) override;
  bool Stop(int id) override;
  // A byte offset inside the buffer, rounded down to its frame; beyond the end is refused.
  bool SetPosition(int id, uint32_t byteOffset) override;
  bool SetFrequency(int id, uint32_t hz) override;
  bool SetVolume(int id, int32_t hundredthsDb) override;
  bool SetPan(int id, int32_t hundredthsDb) override;
  bool IsPlaying(int id) override;
  bool StartTimer(uint32_t periodMs, std::function<void()> tick) override;
  bool StopTimer() override;

  // Renders frames of interleaved left/right samples into out (2 * frames values). With a
  // manual timer, each tick that falls due is run between the chunks it separates, without
  // the mixer lock, so the tick may take the sequencer lock and call back in.
  void Mix(int16_t* out, size_t frames);
  // The sound card's callback, shaped as SDL's: fills `bytes` bytes of stream with the mix of
  // the AudioMixer at `mixer` (a trailing part of a frame is left silent).
  static void FillOutput(void* mixer, uint8_t* stream, int bytes);

  // Stops a running timer and changes how the next one runs.
  void SetTimerMode(PeriodicTimer::Mode mode);
  // Stops the timer and releases every buffer (the kit's end).
  void Reset();

  // Inspection, for tests: the play position in bytes, the frequency, the live buffers, the
  // frames rendered since construction and how the timer runs.
  bool GetPosition(int id, uint32_t& byteOffset);
  bool GetFrequency(int id, uint32_t& hz);
  size_t BufferCount();
  uint64_t FramesMixed();
  PeriodicTimer::Mode TimerMode() const;

 private:
  struct Buffer;
  Buffer* FindLocked(int id);
  void MixChunkLocked(int16_t* out, size_t frames);

  std::mutex mutex_;
  std::unordered_map<int, std::unique_ptr<Buffer>> buffers_;
  int nextId_ = 0;
  uint64_t framesMixed_ = 0;
  PeriodicTimer timer_;
};

}  // namespace kit
