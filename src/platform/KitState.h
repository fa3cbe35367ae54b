// The kit's own state, shared by its source files. Game code never includes this.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Backend.h"
#include "Pixmap.h"

namespace kit {

// Room for every fixed image of the game plus a full effect cache, with margin.
inline constexpr int kImageSlots = 16384;
inline constexpr int kImageHandleBase = 0x10000;
inline constexpr int kMaskSlots = 512;

// An image handle: a rectangle of a picture that several handles may share (tiles).
struct ImageSlot {
  std::shared_ptr<Pixmap> pix;
  int x = 0, y = 0, w = 0, h = 0;
};

struct MaskImage {
  int w = 0, h = 0;
  std::vector<uint8_t> bits;
};

struct DrawState {
  int blendMode = 0;
  int blendParam = 255;
  int modR = 255, modG = 255, modB = 255;
  // Clip rectangle as set; intersected with the screen when used.
  int clipX1 = 0, clipY1 = 0, clipX2 = 1 << 30, clipY2 = 1 << 30;
  bool approxBlend = false;
};

struct KitState {
  // Recorded settings, applied at KitInit.
  bool windowed = true;
  int screenW = 320, screenH = 240, bitsPerPixel = 32;
  std::string titleCp932;
  bool hardware3D = true, videoMemory = true;
  int textureBits = 32;
  bool logEnabled = true;
  // AppLog.txt is started afresh by KitInit; lines logged before, such as a refused settings
  // file, wait here until then.
  bool logStarted = false;
  std::vector<std::string> pendingLog;
  bool screenSaverAllowed = true;

  bool initialized = false;
  Backend* backend = nullptr;
  std::string lastError;

  std::vector<uint32_t> screen;  // screenW * screenH, 0x??RRGGBB (top byte ignored)
  DrawState draw;

  std::vector<ImageSlot> images = std::vector<ImageSlot>(kImageSlots);
  int imageSearchStart = 0;

  bool maskCreated = false, maskEnabled = false;
  std::vector<uint8_t> mask;  // screenW * screenH
  std::vector<MaskImage> maskImages = std::vector<MaskImage>(kMaskSlots);

  // Every key and button the pumps have seen down since the game last read its input: a tap
  // that went down and up between two reads still shows at the next one.
  InputSnapshot input;
  bool inputRead = false;
  bool windowClosed = false;
  // Frames presented since KitInit; the log names the count where the game waits.
  uint64_t framesPresented = 0;
  // When the last frames were presented (Micros), in a ring: the log's closing line tells
  // the pace they kept.
  static constexpr uint64_t kPaceWindow = 400;
  uint64_t presentMicros[kPaceWindow + 1] = {};

  std::mt19937 mt{5489u};
  uint32_t crandState = 1;
  // Test hooks of RandomUpTo: values handed out before the generator, and every call counted.
  std::deque<int> randomUpToQueue;
  uint64_t randomUpToCalls = 0;
  // The draw list: every RandomUpTo bound ("U n") and Gaussian draw ("G") in order, while
  // enabled, and Gaussian values handed out before the generator.
  bool randomDrawLogEnabled = false;
  std::vector<std::string> randomDrawLog;
  std::deque<double> gaussianQueue;

  std::string screenLog;                 // the text drawn over presented frames
  std::deque<std::string> printHistory;  // every ScreenPrintf, newest last, bounded

  std::deque<std::string> drawLog;
};

inline KitState& State() {
  static KitState state;
  return state;
}

// Writes a line to AppLog.txt when the log is enabled; before KitInit the line is kept until
// StartAppLog.
void AppLog(const std::string& line);
// Starts AppLog.txt afresh with the lines kept so far (KitInit).
void StartAppLog();
// Writes a line to AppLog.txt and ends the program with exit code -1.
[[noreturn]] void Fatal(const std::string& line);

// Whether drawing calls are recorded (tests and the headless runner). Kept apart from the
// state so the check costs no more than a load.
inline bool drawLogEnabled = false;
void RecordDrawCall(const char* op, std::initializer_list<long long> args);
inline void LogDrawCall(const char* op, std::initializer_list<long long> args) {
  if (drawLogEnabled) RecordDrawCall(op, args);
}

// The image behind a handle, or nullptr.
ImageSlot* FindImage(int handle);
// Draws the on-screen text log over a copy of the screen (PresentFrame).
void DrawScreenLog(std::vector<uint32_t>& pixels, int w, int h);
// Frees images and masks (KitEnd and tests).
void ReleaseAllImages();

// Returns at once while the window is active; otherwise waits, handling events, until it is
// active again or closed (then windowClosed is set). Drawing calls this before each
// operation.
void WaitWhileInactive();
// PresentFrame: handles the events that came since the last pump, then waits as above.
void HandleEventsThenWait();

class AudioMixer;
// KitInit: resets the audio device and offers it to the backend. KitEnd: stops the timer and
// the audio output and frees every sound handle and device buffer.
void StartKitSound(Backend& backend);
void EndKitSound();
// The kit's audio device, attached or not: it lives as long as the process, so a pointer the
// music sequencer kept past KitEnd still points at a device (whose buffers are gone).
AudioMixer& KitMixer();

// Test and tool hooks.
void SetDrawLogEnabled(bool on);
const std::deque<std::string>& DrawLog();
void ClearDrawLog();
const std::deque<std::string>& ScreenPrintHistory();
const std::string& ScreenLogText();
const uint32_t* ScreenPixels();
// Resets everything to the state before the first kit call (between tests).
void ResetKitForTests();
// Values that the next calls of RandomUpTo return as they are, whatever their bound, before
// the generator is asked again. A queued value takes no number from the generator, so what
// follows the queue is the seeded sequence as if the queue had not been there.
void QueueRandomUpTo(const std::vector<int>& values);
// Calls of RandomUpTo since the last reset, queued ones included.
uint64_t RandomUpToCalls();
// The draw list: while enabled, every RandomUpTo call adds "U" and its bound ("U 99") and
// every Gaussian draw adds "G", queued values included. Enabling starts a new list.
void SetRandomDrawLogEnabled(bool on);
const std::vector<std::string>& RandomDrawLog();
// Values the next Gaussian draws return instead of the generator's.
void QueueGaussian(const std::vector<double>& values);

}  // namespace kit
