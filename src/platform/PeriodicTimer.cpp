#include "PeriodicTimer.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <system_error>
#include <utility>

namespace kit {

// Shared by the timer and its thread, so that a thread left to finish on its own (stopped
// from inside its tick) never touches a timer that may be gone.
struct PeriodicTimer::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
};

PeriodicTimer::PeriodicTimer(Mode mode, uint32_t framesPerSecond)
    // Below 1,000 frames a second a 1 ms period could round to no frames at all.
    : rate_(std::max<uint32_t>(framesPerSecond, 1000)), mode_(mode) {}

PeriodicTimer::~PeriodicTimer() { Stop(); }

void PeriodicTimer::SetMode(Mode mode) {
  Stop();
  std::lock_guard<std::mutex> lock(mutex_);
  mode_ = mode;
}

PeriodicTimer::Mode PeriodicTimer::GetMode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mode_;
}

void PeriodicTimer::ThreadLoop(std::shared_ptr<Worker> worker, std::function<void()> tick,
                               uint32_t periodMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::duration period = std::chrono::milliseconds(periodMs);
  // Deadlines are counted from the start, not from the end of the last tick, so the time a
  // tick takes does not stretch the song.
  Clock::time_point deadline = Clock::now() + period;
  std::unique_lock<std::mutex> lock(worker->mutex);
  while (!worker->wake.wait_until(lock, deadline, [&] { return worker->stop; })) {
    lock.unlock();
    tick();
    lock.lock();
    deadline += period;
    // After a stall (a suspended machine, a debugger) the missed ticks are dropped rather
    // than fired in a burst.
    const Clock::time_point now = Clock::now();
    if (now - deadline > period) deadline = now;
  }
}

void PeriodicTimer::DetachWorkerLocked(std::thread& thread, std::shared_ptr<Worker>& worker) {
  thread = std::move(thread_);
  worker = std::move(worker_);
  thread_ = std::thread();
  worker_.reset();
}

void PeriodicTimer::EndWorker(std::thread& thread, const std::shared_ptr<Worker>& worker) {
  if (worker) {
    std::lock_guard<std::mutex> lock(worker->mutex);
    worker->stop = true;
  }
  if (worker) worker->wake.notify_all();
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
  } else {
    thread.join();
  }
}

bool PeriodicTimer::Start(uint32_t periodMs, std::function<void()> tick) {
  if (periodMs < 1 || !tick) return false;
  Stop();
  std::thread oldThread;
  std::shared_ptr<Worker> oldWorker;
  bool started = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Another thread may have started a timer since the Stop above; this one replaces it.
    DetachWorkerLocked(oldThread, oldWorker);
    manualRunning_ = false;
    ++generation_;
    tick_.reset();
    if (mode_ == Mode::kManual) {
      manualRunning_ = true;
      periodMs_ = periodMs;
      elapsed_ = 0;
      ticks_ = 0;
      tick_ = std::make_shared<std::function<void()>>(std::move(tick));
    } else {
      auto worker = std::make_shared<Worker>();
      try {
        thread_ = std::thread(ThreadLoop, worker, std::move(tick), periodMs);
        worker_ = std::move(worker);
      } catch (const std::system_error&) {
        started = false;
      }
    }
  }
  EndWorker(oldThread, oldWorker);
  return started;
}

bool PeriodicTimer::Stop() {
  std::thread thread;
  std::shared_ptr<Worker> worker;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    DetachWorkerLocked(thread, worker);
    if (manualRunning_) {
      manualRunning_ = false;
      ++generation_;
      tick_.reset();
    }
    const std::thread::id self = std::this_thread::get_id();
    tickEnded_.wait(lock, [&] { return !tickRunning_ || tickThread_ == self; });
  }
  EndWorker(thread, worker);
  return true;
}

bool PeriodicTimer::IsRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return manualRunning_ || thread_.joinable();
}

uint64_t PeriodicTimer::NextDueLocked() const {
  return (ticks_ + 1) * periodMs_ * rate_ / 1000;
}

uint64_t PeriodicTimer::FramesToNextTick() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!manualRunning_) return std::numeric_limits<uint64_t>::max();
  const uint64_t due = NextDueLocked();
  return due > elapsed_ ? due - elapsed_ : 0;
}

void PeriodicTimer::AdvanceFrames(uint64_t frames) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!manualRunning_) return;
  elapsed_ += frames;
  while (manualRunning_ && elapsed_ >= NextDueLocked()) {
    ++ticks_;
    const uint64_t generation = generation_;
    std::shared_ptr<std::function<void()>> tick = tick_;
    tickRunning_ = true;
    tickThread_ = std::this_thread::get_id();
    lock.unlock();
    (*tick)();
    lock.lock();
    tickRunning_ = false;
    tickEnded_.notify_all();
    // Stopped or started again inside the tick: the new timer counts from its own start.
    if (generation != generation_) break;
  }
}

}  // namespace kit
