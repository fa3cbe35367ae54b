// System, window, timing and files.
#include "Kit.h"

#include <algorithm>
#include <cstdio>

#include "KitState.h"
#include "PathResolver.h"
#include "TextConv.h"

namespace kit {

namespace {

// Set by SetBackend; the clock, calendar, memory and message-box calls below read it directly, so
// they work before KitInit and after KitEnd.
Backend* g_backend = nullptr;

// "; the last N at T ms a frame" over up to kPaceWindow frames, or nothing before two frames.
std::string PaceOfLastFrames(const KitState& s) {
  // presentMicros is a ring of kPaceWindow + 1 timestamps indexed by frame count, since n
  // intervals need n + 1 stamps; while fewer than kPaceWindow + 1 frames exist, n is
  // framesPresented - 1, so 5 frames give n = 4 and the span from frame 0 to frame 4.
  constexpr uint64_t kRing = KitState::kPaceWindow + 1;
  if (s.framesPresented < 2) return "";
  const uint64_t n = std::min(s.framesPresented - 1, KitState::kPaceWindow);
  const uint64_t last = s.presentMicros[(s.framesPresented - 1) % kRing];
  const uint64_t first = s.presentMicros[(s.framesPresented - 1 - n) % kRing];
  char pace[64];
  // The average interval: the time from first to last stamp, in milliseconds, divided by n.
  std::snprintf(pace, sizeof pace, "; the last %llu at %.2f ms a frame",
                static_cast<unsigned long long>(n), static_cast<double>(last - first) / 1000.0 / n);
  return pace;
}

// After the game has read the input (inputRead), the next pump replaces the snapshot; until then
// each pump ORs new keys and pad bits into it, so a press that starts and ends between two reads
// is still seen.
void PumpIntoInput(KitState& s) {
  InputSnapshot now;
  // A -1 from Pump latches windowClosed; only KitInit clears it again.
  if (s.backend->Pump(now) != 0) s.windowClosed = true;
  if (s.inputRead) {
    s.input = now;
    s.inputRead = false;
    return;
  }
  for (int k = 0; k < 256; ++k) s.input.keys[k] |= now.keys[k];
  s.input.padBits |= now.padBits;
}

}  // namespace

void SetBackend(Backend* backend) {
  g_backend = backend;
  State().backend = backend;
}
Backend* GetBackend() { return g_backend; }

}  // namespace kit

using kit::State;

int KitInit() {
  kit::KitState& s = State();
  // A second call while running returns 0 without reopening anything.
  if (s.initialized) return 0;
  // Taken afresh on each init, so a backend set between runs is used by the next one.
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
  // Open may fill lastError itself; the generic reason is used only when it leaves it empty.
  if (s.backend->Open(config, s.lastError) != 0) {
    if (s.lastError.empty()) s.lastError = "the display could not be opened";
    kit::AppLog(s.lastError);
    return -1;
  }
  // The screen is sized and cleared only after Open succeeds, from the size SetScreenMode stored;
  // a mask is made only if one was created before.
  s.screen.assign(static_cast<size_t>(s.screenW) * s.screenH, 0);
  if (s.maskCreated) s.mask.assign(s.screen.size(), 0);
  s.windowClosed = false;
  s.framesPresented = 0;
  s.input = kit::InputSnapshot();
  s.inputRead = false;
  // Seeded from the backend's millisecond clock.
  s.mt.seed(GetMillis());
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
  kit::AppLog("ended after " + std::to_string(s.framesPresented) + " frames" + kit::PaceOfLastFrames(s));
  s.backend->Close();
  s.initialized = false;
  return 0;
}

int ChangeWindowMode(int windowed) {
  // Only stored: the next KitInit passes it to Open in the config.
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
  // Each side must be 1..4096; bitsPerPixel is stored unchecked and the refresh rate is ignored.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return -1;
  kit::KitState& s = State();
  s.screenW = width;
  s.screenH = height;
  s.bitsPerPixel = bitsPerPixel;
  // While running, the screen and any mask are resized and cleared at once; the backend is not
  // reopened.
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
  // Returns the setting before the call, 1 or 0.
  int previous = State().screenSaverAllowed ? 1 : 0;
  State().screenSaverAllowed = allowed != 0;
  return previous;
}

int PumpMessages() {
  kit::KitState& s = State();
  if (!s.initialized) return -1;
  if (s.windowClosed) return -1;
  kit::PumpIntoInput(s);
  // While the window is minimised or unfocused, control goes to WaitWhileInactive; the second pump
  // then reloads input so keys pressed or released meanwhile are seen.
  if (!s.windowClosed && !s.backend->IsActive()) {
    kit::WaitWhileInactive();
    // The devices as they are now that the window is back.
    if (!s.windowClosed) kit::PumpIntoInput(s);
  }
  return s.windowClosed ? -1 : 0;
}

int WaitForMessages(int ms) {
  kit::KitState& s = State();
  if (!s.initialized || s.windowClosed) return -1;
  // A zero or negative ms only handles pending events; unlike PumpMessages, input is left as it
  // was.
  if (s.backend->WaitForEvents(ms > 0 ? static_cast<uint32_t>(ms) : 0) != 0) s.windowClosed = true;
  return s.windowClosed ? -1 : 0;
}

// Milliseconds from the microsecond clock cut to 32 bits, so they wrap after about 49.7 days; the
// argument is ignored.
uint32_t GetMillis(int) {
  return static_cast<uint32_t>(GetMicros() / 1000);
}

int GetCalendarTime(int64_t* seconds, int* millis) {
  int64_t s = 0;
  int ms = 0;
  // Without a backend both values come out 0.
  if (kit::Backend* b = kit::GetBackend()) b->CalendarTime(s, ms);
  if (seconds) *seconds = s;
  if (millis) *millis = ms;
  return 0;
}

int64_t GetFreeMemoryBytes() {
  kit::Backend* b = kit::GetBackend();
  return b ? b->FreeMemoryBytes() : 0;
}

// Widened to 64 bits first, so ms * 1000 cannot overflow int.
int WaitMillis(int ms) { return WaitMicros(int64_t{ms} * 1000); }

uint64_t GetMicros() {
  kit::Backend* b = kit::GetBackend();
  return b ? b->Micros() : 0;
}

int WaitMicros(int64_t us) {
  kit::Backend* b = kit::GetBackend();
  // A zero or negative wait returns at once.
  if (b && us > 0) b->SleepMicros(static_cast<uint64_t>(us));
  return 0;
}

int ShowMessageBox(const char* text, const char* caption) {
  // A null text or caption counts as empty; the message is logged in UTF-8 even when there is no
  // backend to show it.
  std::string t = kit::Cp932ToUtf8(text ? text : "");
  std::string c = kit::Cp932ToUtf8(caption ? caption : "");
  kit::AppLog("message box: " + c + ": " + t);
  if (kit::Backend* b = kit::GetBackend()) b->MessageBox(t, c);
  return 0;
}
