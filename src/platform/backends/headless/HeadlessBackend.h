// A backend without a window, for tests, the headless runner and benchmarks.
//
// The clock is virtual, counted in microseconds: it moves only when the game sleeps (each
// sleep waking a chosen lateness after it was due, as a real one does) and by a chosen amount
// per pump. Input comes from a script of steps, one step per frame whatever the game's pacing:
// the first pump after a presented frame (and the very first pump) takes the next step, and
// further pumps before the next frame see that step's input again. Such a repeated pump moves
// the clock on by at least 1 ms, so a game that busy-waits for its frame period gets there
// even when pumps advance nothing; and after kMaxPumpsPerStep pumps without a frame the next
// step is taken anyway, so a wait for a key that shows nothing still sees the script go on.
// A wait for events is over when the devices change, which here is at the next step: it
// moves the clock on by 1 ms and the next pump takes the next step. Once the script is used
// up the window counts as closed, so every wait of the game ends.
// Presented frames, message boxes and the configuration the game opened with are kept for
// inspection. Audio is rendered as the clock advances (by sleeps and pump advances, not by
// SetClock), so the music's timer ticks fall on the virtual clock; what is rendered is
// captured for inspection.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"

namespace kit {

struct InputStep {
  std::vector<int> keys;  // DirectInput codes held during the step
  uint32_t pad = 0;       // joypad bits held during the step
  bool close = false;     // the window is closed at this step
};

struct HeadlessFrame {
  int index = 0;  // 0 for the first frame presented
  int width = 0, height = 0;
  uint32_t clock = 0;  // virtual milliseconds when it was presented
  std::vector<uint32_t> pixels;
};

class HeadlessBackend : public Backend {
 public:
  // Pumps in a row without a presented frame after which the next step is taken anyway.
  static constexpr int kMaxPumpsPerStep = 10000;

  int Open(const BackendConfig& config, std::string& error) override;
  void Close() override;
  void SetTitle(const std::string& utf8) override { config_.titleUtf8 = utf8; }
  void Present(const uint32_t* pixels, int width, int height) override;
  int Pump(InputSnapshot& input) override;
  uint64_t Micros() override { return micros_; }
  void SleepMicros(uint64_t us) override;
  int WaitForEvents(uint32_t timeoutMs) override;
  // The calendar follows the virtual clock from a settable start.
  void CalendarTime(int64_t& seconds, int& millis) override;
  int64_t FreeMemoryBytes() override { return freeMemory_; }
  void MessageBox(const std::string& textUtf8, const std::string& captionUtf8) override {
    messageBoxes_.emplace_back(captionUtf8, textUtf8);
  }
  bool StartAudio(AudioMixer& mixer) override;
  void StopAudio() override { mixer_ = nullptr; }
  bool RendersAudioOnItsClock() const override { return true; }

  // Set-up.
  void SetClock(uint32_t ms) { micros_ = uint64_t{ms} * 1000; }
  // How much later than asked every sleep wakes.
  void SetSleepLateness(uint32_t us) { sleepLatenessUs_ = us; }
  // The calendar time at virtual clock 0, in milliseconds since 1970.
  void SetCalendarStart(int64_t msSince1970) { calendarStart_ = msSince1970; }
  void SetFreeMemory(int64_t bytes) { freeMemory_ = bytes; }
  // Called with every frame as it is presented (before it may be dropped from the kept ones).
  void SetPresentHook(std::function<void(const HeadlessFrame&)> hook) { presentHook_ = std::move(hook); }
  void SetPumpAdvance(uint32_t ms) { pumpAdvance_ = ms; }
  // The first pump after it takes the script's first step.
  void SetScript(std::vector<InputStep> steps) {
    script_ = std::move(steps);
    nextStep_ = 0;
    pumpsOnStep_ = kMaxPumpsPerStep;
  }
  void AppendSteps(const InputStep& step, int count);
  // The next pump takes the next step, as after a presented frame (a stand-in window whose
  // devices change while the game waits for it).
  void EndStep() { pumpsOnStep_ = kMaxPumpsPerStep; }
  void SetKeptFrames(size_t n) { keptFrames_ = n; }
  void SetFailOpen(const std::string& reason) { failOpen_ = reason; }
  // false: the backend offers no sound device, as on a host without sound.
  void SetAudioEnabled(bool on) { audioEnabled_ = on; }
  // Frames of rendered audio kept (a frame is a left and a right sample); later frames are
  // counted as dropped until the capture is cleared.
  void SetAudioCaptureLimit(size_t frames) { captureLimitFrames_ = frames; }
  // Called with every block rendered as the clock advances: interleaved samples, frames.
  void SetAudioHook(std::function<void(const int16_t*, size_t)> hook) {
    audioHook_ = std::move(hook);
  }

  // Inspection.
  bool IsOpen() const { return open_; }
  int OpenCount() const { return openCount_; }
  int CloseCount() const { return closeCount_; }
  const BackendConfig& Config() const { return config_; }
  size_t StepsUsed() const { return nextStep_; }
  size_t StepsLeft() const { return script_.size() - nextStep_; }
  int FrameCount() const { return frameCount_; }
  // A kept frame by its index, or nullptr when it was never presented or is no longer kept.
  const HeadlessFrame* Frame(int index) const;
  const HeadlessFrame* LastFrame() const { return frames_.empty() ? nullptr : &frames_.back(); }
  // (caption, text) of every message box shown, UTF-8.
  const std::vector<std::pair<std::string, std::string>>& MessageBoxes() const {
    return messageBoxes_;
  }
  // Waits for events with a timeout (not the 0 that only handles what is pending): how many,
  // and the longest timeout asked.
  int EventWaits() const { return eventWaits_; }
  uint32_t LongestEventWaitMs() const { return longestEventWaitMs_; }
  bool AudioStarted() const { return mixer_ != nullptr; }
  // The audio rendered as the clock advanced: 44,100 Hz, interleaved left/right.
  const std::vector<int16_t>& CapturedAudio() const { return captured_; }
  uint64_t DroppedAudioFrames() const { return droppedFrames_; }
  void ClearCapturedAudio() {
    captured_.clear();
    droppedFrames_ = 0;
  }
  // Renders frames straight from the mixer, timer ticks included, without moving the clock
  // or capturing them; empty while no audio runs.
  std::vector<int16_t> PullAudio(size_t frames);

 private:
  void Advance(uint64_t us);

  BackendConfig config_;
  bool open_ = false;
  int openCount_ = 0;
  int closeCount_ = 0;
  std::string failOpen_;
  uint64_t micros_ = 0;
  uint32_t sleepLatenessUs_ = 0;
  int eventWaits_ = 0;
  uint32_t longestEventWaitMs_ = 0;
  int64_t calendarStart_ = 1600000000000LL;
  int64_t freeMemory_ = 256LL << 20;
  std::function<void(const HeadlessFrame&)> presentHook_;
  uint32_t pumpAdvance_ = 0;
  std::vector<InputStep> script_;
  size_t nextStep_ = 0;
  InputStep step_;  // the step pumps see until the next frame
  // Pumps that have seen step_; kMaxPumpsPerStep when the next pump takes a new step, as
  // after a presented frame.
  int pumpsOnStep_ = kMaxPumpsPerStep;
  bool closed_ = false;
  size_t keptFrames_ = 64;
  int frameCount_ = 0;
  std::deque<HeadlessFrame> frames_;
  // The pixel buffer of the last frame dropped, reused by the next one presented.
  std::vector<uint32_t> spare_;
  std::vector<std::pair<std::string, std::string>> messageBoxes_;
  AudioMixer* mixer_ = nullptr;
  bool audioEnabled_ = true;
  uint64_t audioCarry_ = 0;  // millionths of a frame not yet rendered
  size_t captureLimitFrames_ = 10 * 44100;
  std::vector<int16_t> captured_;
  uint64_t droppedFrames_ = 0;
  std::function<void(const int16_t*, size_t)> audioHook_;
};

// Reads an input script: one line per run of steps, "[count] token...", where a token is a
// key name (ESC, Z, LEFT, F1, ...), "key:N" for a DirectInput code, "pad:BITS" (decimal or
// 0x hex) or "close"; "#" starts a comment; an empty line is one step with nothing held, a line holding only a
// comment is no step.
// False with a message naming the line on a bad token.
bool ParseInputScript(const std::string& text, std::vector<InputStep>& steps, std::string& error);
// The DirectInput code of a key name, or -1.
int KeyCodeFromName(const std::string& name);

}  // namespace kit
