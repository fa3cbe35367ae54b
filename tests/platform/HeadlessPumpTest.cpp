// The headless backend's script follows presented frames, not pumps: a game that pumps many
// times a frame (busy-wait pacing) sees one step per frame, and its clock moves on while it
// pumps.
#include "KitFixture.h"

namespace {

constexpr int kSteps = 3;

// Step n holds the key with code 2 + n (the digit keys).
std::vector<kit::InputStep> NumberedSteps() {
  std::vector<kit::InputStep> steps(kSteps);
  for (int n = 0; n < kSteps; ++n) steps[n].keys = {2 + n};
  return steps;
}

// The step whose key is down, or -1.
int StepSeen() {
  for (int n = 0; n < kSteps; ++n)
    if (IsKeyDown(2 + n)) return n;
  return -1;
}

class HeadlessPumpTest : public KitTest {};

TEST_F(HeadlessPumpTest, AStepLastsFromTheFirstPumpAfterAFrameToTheNextFrame) {
  struct Case {
    const char* name;
    uint32_t pumpAdvance;
    const char* actions;  // P a pump, F a presented frame
    std::vector<int> seen;      // per pump: the step seen, -1 for none
    std::vector<int> results;   // per pump: what PumpMessages returned
    std::vector<uint32_t> clock;  // per pump: the virtual clock after it
    size_t stepsUsed;
  } cases[] = {
      {"one pump a frame", 0, "PFPFPF", {0, 1, 2}, {0, 0, 0}, {0, 0, 0}, 3},
      {"pumps before the frame repeat the step, a millisecond each", 0, "PPPFPP",
       {0, 0, 0, 1, 1}, {0, 0, 0, 0, 0}, {0, 1, 2, 2, 3}, 2},
      {"a larger pump advance is kept for the repeats", 5, "PPFP", {0, 0, 1}, {0, 0, 0},
       {5, 10, 15}, 2},
      {"frames without a pump skip no step", 0, "FFPFFP", {0, 1}, {0, 0}, {0, 0}, 2},
      {"the last step lasts until its frame, then the window is closed", 0, "PFPFPPFPP",
       {0, 1, 2, 2, -1, -1}, {0, 0, 0, 0, -1, -1}, {0, 0, 0, 1, 1, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitEnd();
    ASSERT_EQ(KitInit(), 0);
    backend_.SetClock(0);
    backend_.SetPumpAdvance(c.pumpAdvance);
    backend_.SetScript(NumberedSteps());
    std::vector<int> seen, results;
    std::vector<uint32_t> clock;
    for (const char* a = c.actions; *a; ++a) {
      if (*a == 'F') {
        PresentFrame();
        continue;
      }
      results.push_back(PumpMessages());
      seen.push_back(StepSeen());
      clock.push_back(GetMillis(0));
    }
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(clock, c.clock);
    EXPECT_EQ(backend_.StepsUsed(), c.stepsUsed);
  }
}

TEST_F(HeadlessPumpTest, AWaitThatShowsNoFrameStillMovesThroughTheScript) {
  // A loop waiting for a key pumps without presenting: after kMaxPumpsPerStep pumps the
  // next step comes anyway.
  backend_.SetScript(NumberedSteps());
  constexpr int kMax = kit::HeadlessBackend::kMaxPumpsPerStep;
  int pumps = 0;
  while (PumpMessages() == 0 && StepSeen() == 0 && pumps < 3 * kMax) ++pumps;
  EXPECT_EQ(pumps, kMax);
  EXPECT_EQ(StepSeen(), 1);
  EXPECT_EQ(backend_.StepsUsed(), 2u);
  // The first pump of a step moves the clock by the pump advance (0), the others by 1 ms.
  EXPECT_EQ(GetMillis(0), static_cast<uint32_t>(kMax - 1));
}

TEST_F(HeadlessPumpTest, ATapBetweenTwoReadsShowsAtTheNextReadAndIsGoneAtTheOneAfter) {
  // Z and pad button 2 go down and up again between two reads: two pumps, the second
  // already without them, as a real window's events would bring them.
  std::vector<kit::InputStep> steps(3);
  steps[0].keys = {kKeyZ};
  steps[0].pad = kInButton2;
  backend_.SetScript(steps);
  ASSERT_EQ(PumpMessages(), 0);
  backend_.EndStep();
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(kKeyZ), 1);
  EXPECT_EQ(ReadInputBits(kInputPad1), kInButton2);
  EXPECT_EQ(ReadInputBits(kInputKeyboard), kInButton1);
  backend_.EndStep();
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(kKeyZ), 0);
  EXPECT_EQ(ReadInputBits(kInputPad1 | kInputKeyboard), 0);
}

}  // namespace
