// The periodic timer the music sequencer runs on, in place of the multimedia timer. Two
// modes: manual ticks that the audio mixer runs at exact sample positions as it renders
// (whenever a sound card or the headless backend pulls the mix), or a thread of its own that
// keeps absolute deadlines (left for a host where nothing mixes).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kit {

class PeriodicTimer {
 public:
  enum class Mode { kThread, kManual };

  // framesPerSecond: the sample rate the manual mode counts in.
  PeriodicTimer(Mode mode, uint32_t framesPerSecond);
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // Stops a running timer first.
  void SetMode(Mode mode);
  Mode GetMode() const;

  // Calls tick every periodMs milliseconds, the first time one period from now. A period
  // below 1 ms or an empty tick starts nothing and leaves a running timer alone; otherwise a
  // running timer is replaced.
  bool Start(uint32_t periodMs, std::function<void()> tick);
  // Stops, waiting for a tick that runs on another thread. Called from inside the tick it
  // cannot wait: the tick finishes on its own and no further tick follows.
  bool Stop();
  bool IsRunning() const;

  // Manual mode. The frames until the next tick falls due (0 when one is due now), or
  // UINT64_MAX when no manual timer runs. Tick n falls due at period * n * rate / 1000 frames
  // after the start, rounded down, so a period that is not a whole number of frames does
  // not drift.
  uint64_t FramesToNextTick() const;
  // Manual mode: counts rendered frames and runs every tick that has fallen due, on the
  // calling thread, holding no lock of the timer's.
  void AdvanceFrames(uint64_t frames);

 private:
  struct Worker;
  static void ThreadLoop(std::shared_ptr<Worker> worker, std::function<void()> tick,
                         uint32_t periodMs);
  uint64_t NextDueLocked() const;
  // Takes a running thread out under the lock, so that it can be joined without the lock.
  void DetachWorkerLocked(std::thread& thread, std::shared_ptr<Worker>& worker);
  static void EndWorker(std::thread& thread, const std::shared_ptr<Worker>& worker);

  const uint32_t rate_;
  mutable std::mutex mutex_;
  std::condition_variable tickEnded_;
  Mode mode_;

  // Manual mode.
  bool manualRunning_ = false;
  uint32_t periodMs_ = 0;
  uint64_t elapsed_ = 0;  // frames since the start
  uint64_t ticks_ = 0;    // ticks run since the start
  uint64_t generation_ = 0;
  std::shared_ptr<std::function<void()>> tick_;
  bool tickRunning_ = false;
  std::thread::id tickThread_;

  // Thread mode.
  std::shared_ptr<Worker> worker_;
  std::thread thread_;
};

}  // namespace kit
