#include "platform/backends/sdl2/Sdl2Backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/AudioMixer.h"
#include "platform/HostSystem.h"
#include "platform/backends/sdl2/Sdl2FrameFit.h"
#include "platform/backends/sdl2/Sdl2KeyMap.h"

namespace kit {

namespace {

static_assert(SDL_NUM_SCANCODES == 512, "the held-key table in Sdl2Backend.h assumes 512");
static_assert(SDL_CONTROLLER_BUTTON_MAX <= 32, "controller buttons are passed as a 32-bit mask");

// SDL falls back to these when there is no display at all. A game window nobody can see is
// worse than a clear failure, so they are used only when asked for by name.
bool IsStandInDriver(const char* name) {
  return name != nullptr &&
         (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0);
}

// SDL_VIDEODRIVER may list several drivers separated by commas.
bool DriverRequested(const char* name) {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (requested == nullptr) return false;
  const size_t length = std::strlen(name);
  const char* item = requested;
  while (true) {
    const char* end = std::strchr(item, ',');
    const size_t itemLength = end ? static_cast<size_t>(end - item) : std::strlen(item);
    if (itemLength == length && SDL_strncasecmp(item, name, length) == 0) return true;
    if (end == nullptr) return false;
    item = end + 1;
  }
}

}  // namespace

Sdl2Backend::~Sdl2Backend() { Close(); }

int Sdl2Backend::Open(const BackendConfig& config, std::string& error) {
  Close();
  closed_ = false;
  minimised_ = false;
  focusLost_ = false;
  scancodeDown_.fill(false);
  scancodeTapped_.fill(false);
  padButtonsTapped_ = 0;

  // Read by SDL when video starts; left unset, SDL would block the screen saver itself.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, config.screenSaverAllowed ? "1" : "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return -1;
  }
  open_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsStandInDriver(driver) && !DriverRequested(driver)) {
    error = std::string("cannot open a window: no display available (SDL offered only its \"") +
            driver + "\" video driver)";
    Close();
    return -1;
  }

  const Uint32 flags = config.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(config.titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
  if (window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    Close();
    return -1;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    Close();
    return -1;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);

  // The game reads raw keys only; with text input on, an active input method (a Japanese
  // IME, say) would swallow letter keys for its composition.
  SDL_StopTextInput();

  if (!config.windowed) {
    SDL_ShowCursor(SDL_DISABLE);
    cursorHidden_ = true;
  }
  if (!config.screenSaverAllowed) {
    SDL_DisableScreenSaver();
    screenSaverBlocked_ = true;
  }

  // A machine whose joystick layer cannot start still plays from the keyboard.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    controllersStarted_ = true;
    // SDL also queues an "added" event for each of these; AddController ignores repeats.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) AddController(i);
    }
  }
  return 0;
}

void Sdl2Backend::Close() {
  StopAudio();
  if (!open_) return;
  for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
  controllers_.clear();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (cursorHidden_) SDL_ShowCursor(SDL_ENABLE);
  cursorHidden_ = false;
  if (screenSaverBlocked_) SDL_EnableScreenSaver();
  screenSaverBlocked_ = false;
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  controllersStarted_ = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // Subsystems are counted, so an audio device started elsewhere keeps running.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  scancodeDown_.fill(false);
  open_ = false;
}

void Sdl2Backend::SetTitle(const std::string& utf8) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, utf8.c_str());
}

bool Sdl2Backend::EnsureTexture(int width, int height) {
  if (texture_ != nullptr && textureWidth_ == width && textureHeight_ == height) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  if (texture_ == nullptr) {
    textureWidth_ = textureHeight_ = 0;
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  textureWidth_ = width;
  textureHeight_ = height;
  return true;
}

void Sdl2Backend::Present(const uint32_t* pixels, int width, int height) {
  if (renderer_ == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
  if (!EnsureTexture(width, height)) return;
  SDL_UpdateTexture(texture_, nullptr, pixels, width * static_cast<int>(sizeof(uint32_t)));
  ShowTexture();
}

void Sdl2Backend::ShowTexture() {
  if (renderer_ == nullptr || texture_ == nullptr) return;
  int areaW = 0, areaH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &areaW, &areaH) != 0) return;
  const FrameRect fit = FitFrame(textureWidth_, textureHeight_, areaW, areaH);
  const SDL_Rect target{fit.x, fit.y, fit.w, fit.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

int Sdl2Backend::Pump(InputSnapshot& input) {
  if (!open_ || closed_) {
    FillSnapshot(input);
    return -1;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  FillSnapshot(input);
  return closed_ ? -1 : 0;
}

int Sdl2Backend::WaitForEvents(uint32_t timeoutMs) {
  if (!open_ || closed_) return -1;
  SDL_Event event;
  if (timeoutMs > 0 && SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs))) {
    HandleEvent(event);
  }
  while (SDL_PollEvent(&event)) HandleEvent(event);
  return closed_ ? -1 : 0;
}

bool Sdl2Backend::IsActive() { return !IsMinimised() && !HasLostFocus(); }

// In both checks the event and the window's flags must agree: a lost "restored" or "focus
// gained" event must not leave the game waiting for ever.
bool Sdl2Backend::IsMinimised() const {
  return minimised_ && window_ != nullptr &&
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Sdl2Backend::HasLostFocus() const {
  return focusLost_ && window_ != nullptr &&
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) == 0;
}

void Sdl2Backend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int scancode = event.key.keysym.scancode;
      if (scancode >= 0 && scancode < kScancodeCount) {
        scancodeDown_[scancode] = event.type == SDL_KEYDOWN;
        if (event.type == SDL_KEYDOWN) scancodeTapped_[scancode] = true;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (!controllers_.empty() && event.cbutton.button < 32 &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers_.front())) ==
              event.cbutton.which) {
        padButtonsTapped_ |= 1u << event.cbutton.button;
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      AddController(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveController(event.cdevice.which);
      break;
    default:
      break;
  }
}

void Sdl2Backend::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focusLost_ = true;
      // The key-up of a key held during alt-tab goes to another window.
      scancodeDown_.fill(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focusLost_ = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The game may be busy, waiting on a message box or waiting while inactive; keep its
      // last frame on screen.
      ShowTexture();
      break;
    default:
      break;
  }
}

void Sdl2Backend::AddController(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* controller : controllers_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id) return;
  }
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller != nullptr) controllers_.push_back(controller);
}

void Sdl2Backend::RemoveController(int32_t instanceId) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
      SDL_GameControllerClose(*it);
      controllers_.erase(it);
      return;
    }
  }
}

void Sdl2Backend::FillSnapshot(InputSnapshot& input) {
  std::memset(input.keys, 0, sizeof(input.keys));
  for (int scancode = 0; scancode < kScancodeCount; ++scancode) {
    if (!scancodeDown_[scancode] && !scancodeTapped_[scancode]) continue;
    const int code = DirectInputCodeFromScancode(scancode);
    if (code != 0) input.keys[code] = 1;
  }
  scancodeTapped_.fill(false);
  input.padBits = 0;
  uint32_t buttons = padButtonsTapped_;
  padButtonsTapped_ = 0;
  if (controllers_.empty()) return;
  SDL_GameController* pad = controllers_.front();
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button))) {
      buttons |= 1u << button;
    }
  }
  input.padBits = PadBitsFromController(buttons,
                                        SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                                        SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
}

// The host's monotonic clock, on which the sleep counts too, from when the backend was made.
uint64_t Sdl2Backend::Micros() { return HostMicros() - clockOrigin_; }

// SDL_Delay counts whole milliseconds and wakes a millisecond or so late; pacing wants better.
void Sdl2Backend::SleepMicros(uint64_t us) { HostSleepMicros(us); }

void Sdl2Backend::CalendarTime(int64_t& seconds, int& millis) { HostCalendarTime(seconds, millis); }

int64_t Sdl2Backend::FreeMemoryBytes() { return HostFreeMemoryBytes(); }

void Sdl2Backend::MessageBox(const std::string& textUtf8, const std::string& captionUtf8) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, captionUtf8.c_str(), textUtf8.c_str(),
                               window_) != 0) {
    // No display to show it on: the terminal is the only place left for the message.
    std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
  }
}

bool Sdl2Backend::StartAudio(AudioMixer& mixer) {
  StopAudio();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "pelto: no sound: %s\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = static_cast<int>(AudioMixer::kOutputRate);
  want.format = AUDIO_S16SYS;
  want.channels = AudioMixer::kOutputChannels;
  // About 23 ms, long enough not to starve on a busy machine. Notes do not wait for a block:
  // the mixer runs the music's ticks at their frames inside it.
  want.samples = 1024;
  want.callback = AudioMixer::FillOutput;
  want.userdata = &mixer;
  SDL_AudioSpec have;
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audioDevice_ == 0) {
    std::fprintf(stderr, "pelto: no sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(audioDevice_, 0);
  return true;
}

void Sdl2Backend::StopAudio() {
  if (audioDevice_ == 0) return;
  // Returns once the callback has finished, so the mixer is no longer touched.
  SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace kit
