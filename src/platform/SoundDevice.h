// The audio device of the kit: secondary buffers of PCM samples that are filled once, then
// played looping or once, stopped, repositioned and changed in frequency, volume and pan,
// mixed into the sound card's stream; and the periodic timer the music sequencer runs on.
//
// Locking: the device has one lock of its own (the mixer lock), taken inside every call.
// Callers that hold a lock of theirs (the sequencer lock) may call in; the device never calls
// out while holding its lock, so the order is always: sequencer lock, then mixer lock.
#pragma once

#include <cstdint>
#include <functional>

namespace kit {

// The format a buffer is created with, as a WAV file's format chunk holds it.
struct WaveFormat {
  uint16_t formatTag = 1;  // 1: PCM, the only one accepted
  uint16_t channels = 1;   // 1 or 2
  uint32_t samplesPerSec = 22050;
  uint32_t avgBytesPerSec = 22050;
  uint16_t blockAlign = 1;
  uint16_t bitsPerSample = 8;  // 8 (unsigned) or 16 (signed)
  uint16_t extraSize = 0;
};

class SoundDevice {
 public:
  static constexpr uint32_t kMinFrequency = 100, kMaxFrequency = 100000;
  static constexpr int32_t kSilence = -10000;  // hundredths of a decibel

  virtual ~SoundDevice() = default;

  // A silent buffer of `bytes` bytes in `format`; its frequency starts at the format's rate,
  // volume and pan at 0. An id (>= 0), or -1 for a format or size it cannot play.
  virtual int CreateBuffer(const WaveFormat& format, uint32_t bytes) = 0;
  // Copies bytes into the buffer at offset. False when they would not fit.
  virtual bool WriteBuffer(int id, uint32_t offset, const void* data, uint32_t bytes) = 0;
  // Frees the buffer, also while it plays. Unknown ids are ignored.
  virtual void ReleaseBuffer(int id) = 0;
  // Plays from the current position. On a playing buffer it only changes whether it loops. A
  // buffer played once stops at its end and goes back to position 0.
  virtual bool Play(int id, bool loop) = 0;
  // Stops, keeping the position.
  virtual bool Stop(int id) = 0;
  virtual bool SetPosition(int id, uint32_t byteOffset) = 0;
  // Samples per second, kMinFrequency..kMaxFrequency; other values are refused and the old
  // one is kept.
  virtual bool SetFrequency(int id, uint32_t hz) = 0;
  // Attenuation in hundredths of a decibel, kSilence..0 (clamped).
  virtual bool SetVolume(int id, int32_t hundredthsDb) = 0;
  // Hundredths of a decibel taken off the other side: negative attenuates the right channel,
  // positive the left; -10000..10000 (clamped).
  virtual bool SetPan(int id, int32_t hundredthsDb) = 0;
  virtual bool IsPlaying(int id) = 0;

  // Calls tick every periodMs milliseconds until StopTimer. A period below 1 ms starts
  // nothing. One timer at a time: starting again replaces the old one.
  virtual bool StartTimer(uint32_t periodMs, std::function<void()> tick) = 0;
  // Stops the timer, waiting for a tick that runs. Never call it holding a lock that the
  // tick takes.
  virtual bool StopTimer() = 0;
};

}  // namespace kit
