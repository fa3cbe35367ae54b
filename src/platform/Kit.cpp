// System, window, timing and files.
#include "Kit.h"

#include <cstdio>

#include "KitState.h"
#include "PathResolver.h"
#include "TextConv.h"

namespace kit {

namespace {
Backend* g_backend = nullptr;
}

void SetBackend(Backend* backend) {
  g_backend = backend;
  State().backend = backend;
}
Backend* GetBackend() { return g_backend; }

}  // namespace kit

using kit::State;

int KitInit() {
  kit::KitState& s = State();
  if (s.initialized) return 0;
  s.backend = kit::GetBackend();
  s.lastError.clear();
  kit::StartAppLog();
  if (!s.backend) {
    s.lastError = "no display backend was chosen";
    kit::AppLog(s.lastError);
    return -1;
  }
  kit::BackendConfig config;
  config.width = s.screenW;
  config.height = s.screenH;
  config.windowed = s.windowed;
  config.screenSaverAllowed = s.screenSaverAllowed;
  config.titleUtf8 = kit::Cp932ToUtf8(s.titleCp932);
  if (s.backend->Open(config, s.lastError) != 0) {
    if (s.lastError.empty()) s.lastError = "the display could not be opened";
    kit::AppLog(s.lastError);
    return -1;
  }
  s.screen.assign(static_cast<size_t>(s.screenW) * s.screenH, 0);
  if (s.maskCreated) s.mask.assign(s.screen.size(), 0);
  s.windowClosed = false;
  s.framesPresented = 0;
  s.input = kit::InputSnapshot();
  s.mt.seed(s.backend->Millis());
  kit::StartKitSound(*s.backend);
  s.initialized = true;
  kit::AppLog("started " + std::to_string(s.screenW) + "x" + std::to_string(s.screenH) +
              (s.windowed ? " windowed" : " full screen"));
  return 0;
}

const char* KitErrorText() { return State().lastError.c_str(); }

int KitEnd() {
  kit::KitState& s = State();
  if (!s.initialized) return 0;
  kit::EndKitSound();
  kit::ReleaseAllImages();
  // While the backend is open: its clock may start again from 0 once closed.
  kit::AppLog("ended after " + std::to_string(s.framesPresented) + " frames");
  s.backend->Close();
  s.initialized = false;
  return 0;
}

int ChangeWindowMode(int windowed) {
  State().windowed = windowed != 0;
  return 0;
}

int SetWindowTitle(const char* title) {
  kit::KitState& s = State();
  s.titleCp932 = title ? title : "";
  if (s.initialized) s.backend->SetTitle(kit::Cp932ToUtf8(s.titleCp932));
  return 0;
}

int SetScreenMode(int width, int height, int bitsPerPixel, int /*refreshRate*/) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return -1;
  kit::KitState& s = State();
  s.screenW = width;
  s.screenH = height;
  s.bitsPerPixel = bitsPerPixel;
  if (s.initialized) {
    s.screen.assign(static_cast<size_t>(width) * height, 0);
    if (s.maskCreated) s.mask.assign(s.screen.size(), 0);
  }
  return 0;
}

int SetUseHardware3D(int on) {
  State().hardware3D = on != 0;
  return 0;
}
int SetUseVideoMemory(int on) {
  State().videoMemory = on != 0;
  return 0;
}
int SetTextureBitDepth(int bits) {
  // Only meaningful once the kit runs; every texture is 32-bit here anyway.
  if (State().initialized) State().textureBits = bits;
  return 0;
}
int SetApproxBlend(int on) {
  State().draw.approxBlend = on != 0;
  return 0;
}
int SetLogEnabled(int on) {
  State().logEnabled = on != 0;
  return 0;
}
int SetScreenSaverAllowed(int allowed) {
  int previous = State().screenSaverAllowed ? 1 : 0;
  State().screenSaverAllowed = allowed != 0;
  return previous;
}

int PumpMessages() {
  kit::KitState& s = State();
  if (!s.initialized) return -1;
  if (s.windowClosed) return -1;
  if (s.backend->Pump(s.input) != 0) s.windowClosed = true;
  if (!s.windowClosed && !s.backend->IsActive()) {
    kit::WaitWhileInactive();
    // The devices as they are now that the window is back.
    if (!s.windowClosed && s.backend->Pump(s.input) != 0) s.windowClosed = true;
  }
  return s.windowClosed ? -1 : 0;
}

uint32_t GetMillis(int) {
  kit::Backend* b = kit::GetBackend();
  return b ? b->Millis() : 0;
}

int GetCalendarTime(int64_t* seconds, int* millis) {
  int64_t s = 0;
  int ms = 0;
  if (kit::Backend* b = kit::GetBackend()) b->CalendarTime(s, ms);
  if (seconds) *seconds = s;
  if (millis) *millis = ms;
  return 0;
}

int64_t GetFreeMemoryBytes() {
  kit::Backend* b = kit::GetBackend();
  return b ? b->FreeMemoryBytes() : 0;
}

int WaitMillis(int ms) {
  kit::Backend* b = kit::GetBackend();
  if (b && ms > 0) b->Sleep(static_cast<uint32_t>(ms));
  return 0;
}

int ShowMessageBox(const char* text, const char* caption) {
  std::string t = kit::Cp932ToUtf8(text ? text : "");
  std::string c = kit::Cp932ToUtf8(caption ? caption : "");
  kit::AppLog("message box: " + c + ": " + t);
  if (kit::Backend* b = kit::GetBackend()) b->MessageBox(t, c);
  return 0;
}
