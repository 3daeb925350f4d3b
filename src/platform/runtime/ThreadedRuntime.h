#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace drovane {

// The real runtime: a main loop on the thread that calls `run`, one worker
// thread per serial queue, the monotonic clock for uptime and the system
// clock for wall time.
//
// The main loop blocks on a condition variable until the next timer or
// delayed work falls due or work is posted, so an idle loop costs nothing
// between firings. Timer and main-queue calls may come from any thread (they
// are locked), though the core makes them on the main thread only.
//
// Destruction stops every worker (an item already running is finished, the
// rest is dropped) and drops pending main-queue work. It must not happen
// while `run` is active on another thread.
class ThreadedRuntime final : public Runtime {
 public:
  enum class RunResult { stopped, timedOut };

  ThreadedRuntime();
  ~ThreadedRuntime() override;
  ThreadedRuntime(const ThreadedRuntime&) = delete;
  ThreadedRuntime& operator=(const ThreadedRuntime&) = delete;

  Clock& clock() override;
  TimerId addRepeatingTimer(double interval, Work action) override;
  std::optional<double> timerInterval(TimerId timer) const override;
  void setTimerInterval(TimerId timer, double interval) override;
  void invalidateTimer(TimerId timer) override;
  void postToMain(Work work) override;
  void postToMainAfter(double seconds, Work work) override;
  SerialQueue& makeSerialQueue(std::string label, QueuePriority priority) override;

  // Runs the main loop on the calling thread, which becomes the main thread,
  // until `stop` is called. A `stop` that came before `run` makes it return
  // at once; each `stop` ends one `run`.
  void run();

  // Like `run`, but returns `timedOut` once `seconds` have passed without a
  // `stop`. Meant for tests and tools that must not hang.
  RunResult runFor(double seconds);

  // Any thread. Makes the running (or next) `run` return after the work item
  // that is running now.
  void stop();

  // Main thread, once `run` has returned: stops every serial queue's worker
  // as destruction does (the item running now is finished, the rest is
  // dropped) and returns when they have stopped. Whatever queued work uses
  // may then be destroyed before the runtime. The queues stay valid; work
  // posted to them later is dropped at once.
  void stopQueues();

 private:
  class SystemClock;
  class Queue;
  struct Timer {
    double interval;
    double next;  // uptime of the next firing
    std::uint64_t sequence;
    std::shared_ptr<Work> action;
  };
  using Key = std::pair<double, std::uint64_t>;  // due uptime, then posting order

  RunResult runUntil(std::optional<double> deadline);
  // With the lock held: takes the next work item that is due, or tells how
  // long to wait for one (absent: until something is posted).
  std::optional<Work> takeDueWork(double now, std::optional<double>& wakeAt);

  std::unique_ptr<SystemClock> clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopRequested_ = false;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t nextTimerId_ = 1;
  std::map<Key, Work> mainWork_;
  std::map<std::uint64_t, Timer> timers_;
  std::vector<std::unique_ptr<Queue>> queues_;  // guarded by mutex_ while growing
};

}  // namespace drovane
