/*
 * Implements the windowless backend around a virtual microsecond clock that sleeps, pumps and
 * event waits move forward. Advance renders mixer audio for each span of time into a capped
 * capture. Pump hands out one scripted input step per presented frame. Present keeps a bounded run
 * of frames and recycles their pixel buffers. ParseInputScript turns script text into InputSteps,
 * using KeyCodeFromName for key names.
 */
#include "HeadlessBackend.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/AudioMixer.h"
#include "platform/PixelRows.h"

namespace kit {

int HeadlessBackend::Open(const BackendConfig& config, std::string& error) {
  // While a failure reason is set, every Open fails without touching the open state or the counts.
  if (!failOpen_.empty()) {
    error = failOpen_;
    return -1;
  }
  config_ = config;
  open_ = true;
  closed_ = false;
  ++openCount_;
  return 0;
}

void HeadlessBackend::Close() {
  open_ = false;
  // With mixer_ cleared, Advance renders no more audio until StartAudio is called again.
  mixer_ = nullptr;
  ++closeCount_;
}

void HeadlessBackend::Present(const uint32_t* pixels, int width, int height) {
  HeadlessFrame frame;
  frame.index = frameCount_++;
  frame.width = width;
  frame.height = height;
  frame.clock = static_cast<uint32_t>(micros_ / 1000);
  // The next pump takes a new script step.
  pumpsOnStep_ = kMaxPumpsPerStep;
  // The pixels go into the buffer of a frame dropped before, so that a steady stream of
  // frames is one pass over the pixels, with no allocation and no zeroing first.
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  frame.pixels = std::move(spare_);
  spare_.clear();
  frame.pixels.resize(n);
  rows::CopyColour(frame.pixels.data(), pixels, n);
  if (presentHook_) presentHook_(frame);
  // With no frames kept, the buffer goes straight back to spare_ for the next Present.
  if (keptFrames_ == 0) {
    spare_ = std::move(frame.pixels);
    return;
  }
  while (frames_.size() >= keptFrames_) {
    spare_ = std::move(frames_.front().pixels);
    frames_.pop_front();
  }
  frames_.push_back(std::move(frame));
}

void HeadlessBackend::CalendarTime(int64_t& seconds, int& millis) {
  // For example, start 0 and a clock of 2,500,000 us give seconds 2 and millis 500.
  const int64_t ms = calendarStart_ + static_cast<int64_t>(micros_ / 1000);
  seconds = ms / 1000;
  millis = static_cast<int>(ms % 1000);
}

void HeadlessBackend::SleepMicros(uint64_t us) { Advance(us + sleepLatenessUs_); }

int HeadlessBackend::WaitForEvents(uint32_t timeoutMs) {
  // A zero timeout only polls: it is not counted and does not move the clock.
  if (timeoutMs > 0) {
    ++eventWaits_;
    longestEventWaitMs_ = std::max(longestEventWaitMs_, timeoutMs);
    Advance(1000);
    pumpsOnStep_ = kMaxPumpsPerStep;
  }
  return closed_ ? -1 : 0;
}

bool HeadlessBackend::StartAudio(AudioMixer& mixer) {
  if (!audioEnabled_) return false;
  mixer_ = &mixer;
  audioCarry_ = 0;
  return true;
}

void HeadlessBackend::Advance(uint64_t us) {
  micros_ += us;
  if (!mixer_ || us == 0) return;
  constexpr size_t kBlockFrames = 4096;
  // Frames are counted in millionths so that fractions carry over. At 44,100 frames per second,
  // 1000 us gives 44 frames and a carry of 100,000, and ten such calls give 441 frames in all.
  const uint64_t total = us * AudioMixer::kOutputRate + audioCarry_;
  uint64_t frames = total / 1000000;
  audioCarry_ = total % 1000000;
  std::vector<int16_t> block;
  while (frames > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, kBlockFrames));
    block.resize(2 * n);
    mixer_->Mix(block.data(), n);
    if (audioHook_) audioHook_(block.data(), n);
    // captured_ holds two samples per frame. Frames beyond the limit are still mixed and passed to
    // the hook, but are only counted as dropped.
    const size_t kept = captured_.size() / 2;
    const size_t room = captureLimitFrames_ > kept ? captureLimitFrames_ - kept : 0;
    const size_t take = std::min(n, room);
    captured_.insert(captured_.end(), block.begin(), block.begin() + 2 * take);
    droppedFrames_ += n - take;
    frames -= n;
  }
}

std::vector<int16_t> HeadlessBackend::PullAudio(size_t frames) {
  if (!mixer_) return {};
  std::vector<int16_t> out(2 * frames);
  mixer_->Mix(out.data(), frames);
  return out;
}

int HeadlessBackend::Pump(InputSnapshot& input) {
  // A pump repeats the current step while fewer than kMaxPumpsPerStep pumps have seen it since the
  // last frame. The clock moves before the step is chosen, so the first pump of a step also
  // advances it.
  const bool repeat = !closed_ && pumpsOnStep_ < kMaxPumpsPerStep;
  // A game that waits for its frame period by pumping must see the clock move.
  const uint32_t advance = repeat ? std::max<uint32_t>(pumpAdvance_, 1) : pumpAdvance_;
  Advance(uint64_t{advance} * 1000);
  input = InputSnapshot();
  if (!repeat) {
    // A used-up script closes the window for good, and every later pump returns -1.
    if (closed_ || nextStep_ >= script_.size()) {
      closed_ = true;
      return -1;
    }
    step_ = script_[nextStep_++];
    pumpsOnStep_ = 0;
    // A close step still hands its keys and pad bits to this pump, which then returns -1.
    if (step_.close) closed_ = true;
  }
  ++pumpsOnStep_;
  for (int k : step_.keys)
    if (k >= 0 && k < 256) input.keys[k] = 1;
  input.padBits = step_.pad;
  return closed_ ? -1 : 0;
}

void HeadlessBackend::AppendSteps(const InputStep& step, int count) {
  for (int i = 0; i < count; ++i) script_.push_back(step);
}

const HeadlessFrame* HeadlessBackend::Frame(int index) const {
  if (frames_.empty()) return nullptr;
  int first = frames_.front().index;
  // Kept frames carry consecutive indices starting at the front. After 100 frames with 64 kept,
  // the front is 36, so Frame(40) is frames_[4].
  if (index < first || index >= first + static_cast<int>(frames_.size())) return nullptr;
  return &frames_[static_cast<size_t>(index - first)];
}

namespace {

struct NamedKey {
  const char* name;
  int code;
};

// Several names share one code, such as ESC and ESCAPE.
constexpr NamedKey kNamedKeys[] = {
    {"ESC", 0x01},    {"ESCAPE", 0x01}, {"TAB", 0x0F},   {"RETURN", 0x1C}, {"ENTER", 0x1C},
    {"SPACE", 0x39},  {"BACK", 0x0E},   {"LSHIFT", 0x2A}, {"RSHIFT", 0x36}, {"LCTRL", 0x1D},
    {"HOME", 0xC7},   {"UP", 0xC8},     {"PGUP", 0xC9},  {"LEFT", 0xCB},   {"RIGHT", 0xCD},
    {"END", 0xCF},    {"DOWN", 0xD0},   {"PGDN", 0xD1},  {"INSERT", 0xD2}, {"DELETE", 0xD3},
};

// Letters by keyboard row: the codes run along each row.
constexpr const char* kLetterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
// The first code of each row in kLetterRows; a letter's code is this plus its position in the row.
constexpr int kLetterRowStart[] = {0x10, 0x1E, 0x2C};
// Codes for F1 to F12, indexed by the key's number minus one.
constexpr int kFunctionKeys[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58};

bool ParseNumber(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // Base 0 accepts decimal, 0x hex and leading-zero octal. The whole string must be consumed, and
  // an empty string is refused before strtoll runs.
  out = std::strtoll(s.c_str(), &end, 0);
  return end && *end == '\0';
}

}  // namespace

int KeyCodeFromName(const std::string& raw) {
  std::string name;
  for (char c : raw) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const NamedKey& k : kNamedKeys)
    if (name == k.name) return k.code;
  // A lone "F" matches the letter key (0x1E + 3 = 0x21) and never reaches the function-key branch.
  if (name.size() == 1) {
    char c = name[0];
    for (int r = 0; r < 3; ++r)
      for (int i = 0; kLetterRows[r][i]; ++i)
        if (kLetterRows[r][i] == c) return kLetterRowStart[r] + i;
    if (c >= '1' && c <= '9') return 0x02 + (c - '1');
    if (c == '0') return 0x0B;
  }
  if (name.size() >= 2 && name[0] == 'F') {
    long long n;
    if (ParseNumber(name.substr(1), n) && n >= 1 && n <= 12) return kFunctionKeys[n - 1];
  }
  return -1;
}

bool ParseInputScript(const std::string& text, std::vector<InputStep>& steps, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const size_t hash = line.find('#');
    const bool commented = hash != std::string::npos;
    if (commented) line.erase(hash);
    // A line holding only a comment adds nothing, while a blank line without "#" still gives one
    // step.
    if (commented && line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream words(line);
    std::string word;
    InputStep step;
    long long count = 1;
    bool first = true;
    while (words >> word) {
      long long n;
      std::string lower;
      for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Only the first word can be a count; a later "5" is read as the key 5.
      if (first && ParseNumber(word, n)) {
        if (n < 0 || n > 1000000) {
          error = "line " + std::to_string(lineNo) + ": count out of range";
          return false;
        }
        // A count of 0 still checks the line's tokens but adds no step.
        count = n;
      } else if (lower == "close") {
        step.close = true;
      } else if (lower.rfind("pad:", 0) == 0 && ParseNumber(word.substr(4), n) && n >= 0 &&
                 n <= 0xFFFFFFFFLL) {
        // Several pad tokens on one line are ORed together.
        step.pad |= static_cast<uint32_t>(n);
      } else if (lower.rfind("key:", 0) == 0 && ParseNumber(word.substr(4), n) && n >= 0 &&
                 n < 256) {
        step.keys.push_back(static_cast<int>(n));
      } else if (int code = KeyCodeFromName(word); code >= 0) {
        step.keys.push_back(code);
      } else {
        error = "line " + std::to_string(lineNo) + ": unknown token \"" + word + "\"";
        // When a line fails, the steps from earlier lines stay appended to steps.
        return false;
      }
      first = false;
    }
    for (long long i = 0; i < count; ++i) steps.push_back(step);
  }
  return true;
}

}  // namespace kit
