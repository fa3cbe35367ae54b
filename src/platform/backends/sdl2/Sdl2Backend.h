// The backend for a real desktop: an SDL2 window (in full screen the frame at a whole-number
// scale, centred), keyboard and game controllers, SDL's millisecond clock, its message boxes
// and an audio device that pulls the kit's mixer from SDL's audio thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/HostSystem.h"

// SDL stays out of this header so that the program's main file need not see SDL.h.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _SDL_GameController;
struct SDL_WindowEvent;
union SDL_Event;

namespace kit {

class Sdl2Backend : public Backend {
 public:
  Sdl2Backend() = default;
  ~Sdl2Backend() override;
  Sdl2Backend(const Sdl2Backend&) = delete;
  Sdl2Backend& operator=(const Sdl2Backend&) = delete;

  int Open(const BackendConfig& config, std::string& error) override;
  void Close() override;
  void SetTitle(const std::string& utf8) override;
  void Present(const uint32_t* pixels, int width, int height) override;
  int Pump(InputSnapshot& input) override;
  bool IsActive() override;
  int WaitForEvents(uint32_t timeoutMs) override;
  uint64_t Micros() override;
  void SleepMicros(uint64_t us) override;
  void CalendarTime(int64_t& seconds, int& millis) override;
  int64_t FreeMemoryBytes() override;
  void MessageBox(const std::string& textUtf8, const std::string& captionUtf8) override;
  // 44,100 Hz 16-bit stereo; SDL converts when the card wants another format.
  bool StartAudio(AudioMixer& mixer) override;
  void StopAudio() override;

 private:
  void HandleEvent(const union SDL_Event& event);
  void HandleWindowEvent(const struct SDL_WindowEvent& event);
  void AddController(int deviceIndex);
  void RemoveController(int32_t instanceId);
  bool IsMinimised() const;
  bool HasLostFocus() const;
  void FillSnapshot(InputSnapshot& input);
  bool EnsureTexture(int width, int height);
  // Shows the texture as the last frame left it.
  void ShowTexture();

  bool open_ = false;
  bool closed_ = false;
  bool minimised_ = false;
  bool focusLost_ = false;
  bool controllersStarted_ = false;
  bool screenSaverBlocked_ = false;
  bool cursorHidden_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  // Held state per SDL scancode; several scancodes may share a DirectInput code.
  static constexpr int kScancodeCount = 512;
  std::array<bool, kScancodeCount> scancodeDown_{};
  // Keys and joypad-1 buttons that went down since the last pump: each shows as held at that
  // pump even when it is up again by then, so a tap shorter than a frame is not lost.
  std::array<bool, kScancodeCount> scancodeTapped_{};
  uint32_t padButtonsTapped_ = 0;
  // In the order they were attached; the first is joypad 1.
  std::vector<_SDL_GameController*> controllers_;
  uint32_t audioDevice_ = 0;  // SDL_AudioDeviceID, 0 when none is open
  const uint64_t clockOrigin_ = HostMicros();
};

}  // namespace kit
