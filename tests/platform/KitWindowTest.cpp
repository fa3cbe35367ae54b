// The kit while its window is inactive: pumping, presenting and drawing wait, handling
// events, until the window is active again or closed; and the log names where it waited.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../TempDataFolder.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

// A window that loses the input focus when the test says so and gets it back after a number
// of waits; each wait lets its time pass on the virtual clock, as a real one would. Like
// SDL's, its clock starts again from 0 once it is closed.
class FocusBackend : public kit::HeadlessBackend {
 public:
  // The focus goes with the next events handled (by a pump or a wait).
  void LoseFocusWithNextEvents(int waits) { pendingLoss_ = waits; }
  // The focus went with events already handled.
  void LoseFocusNow(int waits) {
    inactive_ = true;
    waitsLeft_ = waits;
  }
  void CloseAtWait(int n) { closeAtWait_ = n; }

  int Pump(kit::InputSnapshot& input) override {
    HandlePending();
    if (closed_) return -1;
    return HeadlessBackend::Pump(input);
  }
  bool IsActive() override { return !inactive_; }
  int WaitForEvents(uint32_t timeoutMs) override {
    HandlePending();
    if (timeoutMs > 0) {
      timeouts.push_back(timeoutMs);
      SleepMicros(uint64_t{timeoutMs} * 1000);
      if (duringWait) duringWait();
      if (static_cast<int>(timeouts.size()) == closeAtWait_) closed_ = true;
      // The devices may have changed while the window was away.
      if (inactive_ && --waitsLeft_ == 0) {
        inactive_ = false;
        EndStep();
      }
    }
    return closed_ ? -1 : 0;
  }
  void Present(const uint32_t* pixels, int width, int height) override {
    if (inactive_) ++presentedWhileInactive;
    HeadlessBackend::Present(pixels, width, height);
  }
  void Close() override {
    HeadlessBackend::Close();
    SetClock(0);
  }

  std::vector<uint32_t> timeouts;  // of every wait that slept
  int presentedWhileInactive = 0;
  std::function<void()> duringWait;

 private:
  void HandlePending() {
    if (pendingLoss_ > 0) LoseFocusNow(pendingLoss_);
    pendingLoss_ = 0;
  }

  bool inactive_ = false;
  int waitsLeft_ = 0;
  int pendingLoss_ = 0;
  int closeAtWait_ = -1;
  bool closed_ = false;
};

class KitWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataRoot(folder_.Root().c_str());
    kit::ResetKitForTests();
    kit::SetBackend(&backend_);
    SetLogEnabled(1);
    backend_.AppendSteps(kit::InputStep{}, 10);
    ASSERT_EQ(KitInit(), 0);
  }
  void TearDown() override {
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
    SetDataRoot(".");
  }
  // AppLog.txt without the times at the start of its lines.
  std::vector<std::string> LogLines() const {
    std::istringstream in(folder_.Read("AppLog.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(": ") + 2));
    return lines;
  }
  static uint32_t Pixel(int x, int y) { return kit::ScreenPixels()[y * GetScreenWidth() + x] & 0xFFFFFF; }

  TempDataFolder folder_{"pelto-window"};
  FocusBackend backend_;
};

TEST_F(KitWindowTest, PumpWaitsWhileInactiveThenReadsTheDevicesAgain) {
  // Step 1 is read as the focus goes, step 2 once it is back.
  std::vector<kit::InputStep> steps(4);
  steps[2].keys = {kKeyZ};
  backend_.SetScript(steps);
  ASSERT_EQ(PumpMessages(), 0);
  ASSERT_EQ(PresentFrame(), 0);
  backend_.LoseFocusWithNextEvents(3);
  const uint32_t before = GetMillis();
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(backend_.timeouts.size(), 3u) << "returns only once the window is active again";
  for (uint32_t t : backend_.timeouts) EXPECT_GT(t, 0u) << "each wait sleeps: no spinning";
  EXPECT_EQ(GetMillis() - before, backend_.timeouts[0] * 3) << "the clock runs on";
  EXPECT_EQ(IsKeyDown(kKeyZ), 1) << "the keys as they are once the window is back";
  EXPECT_EQ(backend_.StepsUsed(), 3u);
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(backend_.timeouts.size(), 3u) << "an active window does not wait";
}

TEST_F(KitWindowTest, PresentFrameWaitsForAFocusLostDuringTheFrame) {
  ASSERT_EQ(PresentFrame(), 0);
  backend_.LoseFocusWithNextEvents(2);
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(backend_.timeouts.size(), 2u);
  EXPECT_EQ(backend_.FrameCount(), 2);
  EXPECT_EQ(backend_.presentedWhileInactive, 0);
}

TEST_F(KitWindowTest, DrawingWaitsWhileInactive) {
  const int image = CreateBlankImage(4, 4);
  ASSERT_GE(image, 0);
  // Each covers (10, 10): white shapes, the black image, or the clearing.
  struct Case {
    const char* what;
    std::function<void()> draw;
    uint32_t drawn;
  } const cases[] = {
      {"DrawRect", [] { DrawRect(10, 10, 12, 12, 0xFFFFFF, 1); }, 0xFFFFFF},
      {"DrawRect outline", [] { DrawRect(10, 10, 14, 14, 0xFFFFFF, 0); }, 0xFFFFFF},
      {"DrawPixel", [] { DrawPixel(10, 10, 0xFFFFFF); }, 0xFFFFFF},
      {"DrawCircle", [] { DrawCircle(10, 10, 3, 0xFFFFFF, 1); }, 0xFFFFFF},
      {"DrawGraph", [image] { DrawGraph(8, 8, image, 0); }, 0},
      {"DrawImagePart", [image] { DrawImagePart(9, 9, 0, 0, 2, 2, image, 0); }, 0},
      {"DrawExtendGraph", [image] { DrawExtendGraph(8, 8, 16, 16, image, 0); }, 0},
      {"DrawRotaGraph", [image] { DrawRotaGraph(10, 10, 2.0, 0.0, image, 0, 0); }, 0},
      {"ClearDrawTarget", [] { ClearDrawTarget(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawRect(0, 0, 32, 32, 0x808080, 1);
    backend_.timeouts.clear();
    backend_.LoseFocusNow(2);
    std::vector<uint32_t> seen;
    backend_.duringWait = [&] { seen.push_back(Pixel(10, 10)); };
    c.draw();
    backend_.duringWait = nullptr;
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x808080, 0x808080})) << "nothing drawn while waiting";
    EXPECT_EQ(Pixel(10, 10), c.drawn) << "drawn once the window is back";
  }
}

TEST_F(KitWindowTest, AWindowClosedWhileInactiveEndsTheWait) {
  backend_.LoseFocusNow(1000);
  backend_.CloseAtWait(2);
  EXPECT_EQ(PumpMessages(), -1);
  EXPECT_EQ(backend_.timeouts.size(), 2u);
  EXPECT_EQ(PresentFrame(), 0) << "no wait once closed";
  DrawRect(0, 0, 4, 4, 0xFFFFFF, 1);
  EXPECT_EQ(backend_.timeouts.size(), 2u);
  EXPECT_EQ(PumpMessages(), -1);
}

TEST_F(KitWindowTest, TheLogNamesTheFramesAtEachWaitAndItsLastLineTheRealTimeAndPace) {
  // Frames every 35 ms but for a late one; the closing line tells their mean distance.
  const uint32_t presentedAt[6] = {0, 35, 70, 105, 140, 176};
  for (int i = 0; i < 5; ++i) {
    backend_.SetClock(presentedAt[i]);
    ASSERT_EQ(PresentFrame(), 0);
  }
  backend_.LoseFocusWithNextEvents(2);
  ASSERT_EQ(PumpMessages(), 0);
  backend_.SetClock(presentedAt[5]);
  ASSERT_EQ(PresentFrame(), 0);
  backend_.SetClock(4321);
  ASSERT_EQ(KitEnd(), 0);
  EXPECT_EQ(GetMillis(), 0u) << "the backend's clock started again when it closed";
  const std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 3u);
  const std::vector<std::string> last(lines.end() - 3, lines.end());
  EXPECT_EQ(last, (std::vector<std::string>{"window inactive after 5 frames: waiting",
                                            "window active again after 5 frames",
                                            "ended after 6 frames; the last 5 at 35.20 ms a frame"}));
  const std::string text = folder_.Read("AppLog.txt");
  EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
            "4321: ended after 6 frames; the last 5 at 35.20 ms a frame\n");
}

TEST_F(KitWindowTest, ThePaceIsTakenOverTheLastFourHundredFramesOnly) {
  // 600 slow frames, then 401 at 35 ms: the slow ones are out of the window.
  uint32_t clock = 0;
  for (int i = 0; i < 1001; ++i) {
    clock += i < 600 ? 50 : 35;
    backend_.SetClock(clock);
    ASSERT_EQ(PresentFrame(), 0);
  }
  ASSERT_EQ(KitEnd(), 0);
  const std::vector<std::string> lines = LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "ended after 1001 frames; the last 400 at 35.00 ms a frame");
}

}  // namespace
