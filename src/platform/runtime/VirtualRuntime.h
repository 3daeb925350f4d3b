#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace drovane {

// A runtime in virtual time, for tests and replays: nothing happens until the
// caller moves time, and everything then runs on the calling thread, in time
// order, deterministically.
//
// The time model:
// - There is one global clock. It starts at `Start::uptime` and only moves
//   forward: by `advanceBy`, by `advanceClockWithoutRunning`, or when work
//   due later than the clock is run by `advanceBy` (the clock then reads
//   that work's due time while it runs).
// - Main-queue work (posted work, delayed work, timer firings) runs when the
//   global clock reaches its due time, never earlier. Equal due times run in
//   the order the work was posted (timers: registered, or last rescheduled).
// - Each serial queue is busy until some time. A work item posted to it at
//   time t starts at max(t, busy-until) and runs at once, to completion.
//   While it runs, `uptime()` reads its start time plus whatever it has
//   passed to `sleepFor`; sleeping moves only that item's own time, not the
//   global clock, so timers keep their schedule meanwhile. When it returns,
//   the queue is busy until the item's own time. Everything the item posts
//   (to the main queue or to any serial queue) is stamped with the item's own
//   time and becomes due only when the global clock gets there.
//   Example: a scan that sleeps 1.6 s, started at 10.0 by a 0.5 s poll timer,
//   posts its result due at 11.6; the timer still fires at 10.5, 11.0 and
//   11.5, and the result is applied at 11.6.
// - A work item reads the world as it is at its start: the world does not
//   change "during" its sleeps. Background work of different queues never
//   interleaves; it runs in start-time order.
// - `sleepFor` outside a queue's work (main-thread work, or test code) blocks
//   the "main thread": the global clock moves forward by that much, nothing
//   runs meanwhile, and whatever fell due then runs late, in time order.
//
// Traps:
// - `runUntilIdle()` never moves time: it runs only what is due now,
//   including work that ready work posts for now. Delayed work, timers and a
//   background item's results stamped later stay pending.
// - There is no "fast-forward until idle": a repeating timer always has a
//   next firing, so such a call would never end. Advance by a bounded time.
// - `advanceClockWithoutRunning` lets work fall overdue; it runs at the next
//   `runUntilIdle` or `advanceBy`, in due-time order, with the clock already
//   past it. An overdue timer fires once, then keeps its phase.
// - Calls to `advanceBy`, `runUntilIdle` or `advanceClockWithoutRunning` from
//   inside running work are ignored: time is moved only from outside.
//
// Threads: single-threaded. Every call, including posts, must come from the
// thread that drives it.
class VirtualRuntime final : public Runtime {
 public:
  struct Start {
    double uptime = 0.0;
    // Wall time at `uptime`; absent means the real wall time at construction,
    // so files written on the real disk during a replay have plausible dates.
    std::optional<double> wallTime;
  };

  VirtualRuntime();
  explicit VirtualRuntime(Start start);
  ~VirtualRuntime() override;
  VirtualRuntime(const VirtualRuntime&) = delete;
  VirtualRuntime& operator=(const VirtualRuntime&) = delete;

  Clock& clock() override;
  TimerId addRepeatingTimer(double interval, Work action) override;
  std::optional<double> timerInterval(TimerId timer) const override;
  void setTimerInterval(TimerId timer, double interval) override;
  void invalidateTimer(TimerId timer) override;
  void postToMain(Work work) override;
  void postToMainAfter(double seconds, Work work) override;
  SerialQueue& makeSerialQueue(std::string label, QueuePriority priority) override;

  // Runs, in time order, everything that falls due up to `seconds` from now
  // (timers, delayed work, posted work, background work), including what that
  // work posts for times within the span; then the clock reads now + seconds.
  void advanceBy(double seconds);

  // Moves the clock forward without running anything.
  void advanceClockWithoutRunning(double seconds);

  // Sets the wall clock to read `wallTime` now, as a system clock may be set;
  // uptime is untouched. The replay tool uses it to keep files it writes on
  // the real disk in step with virtual time.
  void setWallTime(double wallTime);

  // Runs everything due now, until nothing due now is left. Never moves time.
  void runUntilIdle();

  // Work items posted and not yet run: main-queue work (immediate and
  // delayed) and serial-queue work. Repeating timers are not counted.
  std::size_t pendingCount() const;

  // Valid repeating timers.
  std::size_t timerCount() const;

  // Seconds from now until the next thing due (0 when something is due
  // already); absent when nothing is pending and no timer exists.
  std::optional<double> nextDelay() const;

  // The global clock (what main-thread work reads as uptime).
  double now() const { return now_; }

 private:
  class VirtualClock;
  class Queue;
  struct Timer {
    double interval;
    double next;
    std::uint64_t sequence;
    std::shared_ptr<Work> action;  // shared so a firing survives its own invalidation
  };
  struct Event;
  using Key = std::pair<double, std::uint64_t>;  // due time, then posting order

  double currentTime() const;
  std::optional<Event> nextEvent() const;
  void run(const Event& event);
  void runDueBy(double limit);
  void sleep(double seconds);
  void postToQueue(Queue& queue, Work work);

  double now_;
  double startUptime_;
  double startWallTime_;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t nextTimerId_ = 1;
  bool running_ = false;
  std::optional<double> taskTime_;  // set while serial-queue work runs
  std::map<Key, Work> mainWork_;
  std::map<std::uint64_t, Timer> timers_;
  std::vector<std::unique_ptr<Queue>> queues_;
  std::unique_ptr<VirtualClock> clock_;
};

}  // namespace drovane
