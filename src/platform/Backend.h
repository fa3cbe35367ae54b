// What the kit needs from the host: a place to show frames, events and devices, a clock,
// and message boxes. One implementation is chosen before KitInit and used for the run.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

class AudioMixer;

struct BackendConfig {
  int width = 320;
  int height = 240;
  bool windowed = true;
  bool screenSaverAllowed = true;
  std::string titleUtf8;
};

// Device state as of the last Pump.
struct InputSnapshot {
  uint8_t keys[256] = {};  // 1 while the key with that DirectInput code is down
  uint32_t padBits = 0;    // joypad 1: direction bits and buttons 1-8 as ReadInputBits has them
};

class Backend {
 public:
  virtual ~Backend() = default;
  // 0, or -1 with a reason in error.
  virtual int Open(const BackendConfig& config, std::string& error) = 0;
  virtual void Close() = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  // Shows a frame of 0x00RRGGBB pixels.
  virtual void Present(const uint32_t* pixels, int width, int height) = 0;
  // Handles pending events and updates input, without waiting. 0, or -1 once the window has
  // closed.
  virtual int Pump(InputSnapshot& input) = 0;
  // False while the window is minimised or another window has the input focus, as of the
  // events handled so far. A window never told about its focus counts as active.
  virtual bool IsActive() { return true; }
  // Waits until an event arrives or timeoutMs passes, sleeping rather than polling, then
  // handles every pending event as Pump does but leaves the input alone; 0 only handles what
  // is pending. 0, or -1 once the window has closed.
  virtual int WaitForEvents(uint32_t /*timeoutMs*/) { return 0; }
  // The clock in microseconds, without wrapping, and a sleep as fine as the host allows; the
  // kit's milliseconds are taken from them.
  virtual uint64_t Micros() = 0;
  virtual void SleepMicros(uint64_t us) = 0;
  // Calendar time: whole seconds since 1970 and the milliseconds within the second.
  virtual void CalendarTime(int64_t& seconds, int& millis) = 0;
  // Physical memory not in use, in bytes.
  virtual int64_t FreeMemoryBytes() = 0;
  virtual void MessageBox(const std::string& textUtf8, const std::string& captionUtf8) = 0;

  // Audio, started after Open: the backend pulls the mixer's stream until StopAudio. False
  // when the host has no sound; the game then runs silent.
  virtual bool StartAudio(AudioMixer& /*mixer*/) { return false; }
  virtual void StopAudio() {}
  // True when the backend's clock is virtual and audio is rendered as it advances: the
  // periodic timer then never runs on a thread of real time, even without sound. (With sound,
  // every backend has the mixer run the timer's ticks at their frames.)
  virtual bool RendersAudioOnItsClock() const { return false; }
};

// The backend KitInit will use. Not owned. Without one, KitInit fails.
void SetBackend(Backend* backend);
Backend* GetBackend();

}  // namespace kit
