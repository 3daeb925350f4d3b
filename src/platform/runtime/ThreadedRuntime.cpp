/*
 * Drives a main loop and one worker thread per serial queue. Calls that post work or schedule
 * timers change the maps under mutex_ and notify wake_; runUntil, which serves both run and
 * runFor, gets one item at a time from takeDueWork and runs it with the lock released, so an item
 * can call back into the runtime. Timers and posted work draw from one nextSequence_ counter,
 * which orders entries with equal due times. Each Queue has a mutex and condition of its own,
 * apart from the main loop's.
 */
#include "platform/runtime/ThreadedRuntime.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/runtime/QueueThread.h"
#include "platform/runtime/TimerSchedule.h"

namespace drovane {

namespace {

using SteadyClock = std::chrono::steady_clock;

double steadySeconds() {
  return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

SteadyClock::time_point steadyTimePoint(double seconds) {
  // Rounded up, so that waking at the time point always finds the work due.
  return SteadyClock::time_point(
      std::chrono::ceil<SteadyClock::duration>(std::chrono::duration<double>(seconds)));
}

// NaN fails the comparison too, so it becomes zero like a negative delay.
double nonNegative(double seconds) { return seconds > 0.0 ? seconds : 0.0; }

}  // namespace

class ThreadedRuntime::SystemClock final : public Clock {
 public:
  double uptime() const override { return steadySeconds(); }
  double wallTime() const override {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  }
  void sleepFor(double seconds) override {
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
};

class ThreadedRuntime::Queue final : public SerialQueue {
 public:
  Queue(std::string label, QueuePriority priority) : label_(std::move(label)) {
    worker_ = std::thread([this, priority] { work(priority); });
  }

  ~Queue() override { shutDown(); }

  // Finishes the running item, drops the rest and ends the worker; later
  // posts are dropped. Once is enough; again does nothing.
  void shutDown() {
    std::deque<Work> dropped;
    {
      std::lock_guard lock(mutex_);
      // Set under the lock, so the worker cannot miss it between testing its wait condition and
      // going to sleep.
      shuttingDown_ = true;
      dropped.swap(items_);
    }
    wake_.notify_one();
    dropped.clear();  // outside the lock: captures may post elsewhere as they go
    // A joined thread is no longer joinable, so the destructor can follow an earlier stopQueues.
    if (worker_.joinable()) worker_.join();
  }

  const std::string& label() const override { return label_; }

  void post(Work work) override {
    {
      std::lock_guard lock(mutex_);
      if (shuttingDown_) return;
      items_.push_back(std::move(work));
    }
    wake_.notify_one();
  }

 private:
  void work(QueuePriority priority) {
    prepareQueueThread(label_, priority);
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return shuttingDown_ || !items_.empty(); });
      // Tested before the next item is taken, so shutdown wins over queued work.
      if (shuttingDown_) return;
      Work item = std::move(items_.front());
      items_.pop_front();
      lock.unlock();
      if (item) item();
      item = nullptr;  // captures are released outside the lock, too
      lock.lock();
    }
  }

  std::string label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> items_;
  bool shuttingDown_ = false;
  std::thread worker_;  // last: starts after everything it uses exists
};

ThreadedRuntime::ThreadedRuntime() : clock_(std::make_unique<SystemClock>()) {}

ThreadedRuntime::~ThreadedRuntime() {
  // Workers first: they may still post to the main queue while stopping.
  std::vector<std::unique_ptr<Queue>> queues;
  {
    std::lock_guard lock(mutex_);
    queues.swap(queues_);
  }
  // Joins the workers with mutex_ free: an item that posts to the main queue while finishing needs
  // that lock, and the join would wait for it forever.
  queues.clear();
}

Clock& ThreadedRuntime::clock() { return *clock_; }

TimerId ThreadedRuntime::addRepeatingTimer(double interval, Work action) {
  const double sanitized = sanitizedTimerInterval(interval);
  TimerId id;
  {
    std::lock_guard lock(mutex_);
    id = TimerId{nextTimerId_++};
    timers_.emplace(id.value, Timer{sanitized, steadySeconds() + sanitized, nextSequence_++,
                                    std::make_shared<Work>(std::move(action))});
  }
  wake_.notify_one();
  return id;
}

std::optional<double> ThreadedRuntime::timerInterval(TimerId timer) const {
  std::lock_guard lock(mutex_);
  const auto found = timers_.find(timer.value);
  if (found == timers_.end()) return std::nullopt;
  return found->second.interval;
}

void ThreadedRuntime::setTimerInterval(TimerId timer, double interval) {
  const double sanitized = sanitizedTimerInterval(interval);
  {
    std::lock_guard lock(mutex_);
    const auto found = timers_.find(timer.value);
    // Compared after sanitizing, so asking for 0 on a timer already at kMinimumTimerInterval
    // leaves its schedule alone.
    if (found == timers_.end() || found->second.interval == sanitized) return;
    found->second.interval = sanitized;
    found->second.next = steadySeconds() + sanitized;
    found->second.sequence = nextSequence_++;
  }
  wake_.notify_one();
}

// Needs no notify: a loop waiting for the erased deadline wakes then, finds nothing due and waits
// again.
void ThreadedRuntime::invalidateTimer(TimerId timer) {
  std::lock_guard lock(mutex_);
  timers_.erase(timer.value);
}

void ThreadedRuntime::postToMain(Work work) { postToMainAfter(0.0, std::move(work)); }

void ThreadedRuntime::postToMainAfter(double seconds, Work work) {
  {
    std::lock_guard lock(mutex_);
    // The clock is read under the lock, so due times of undelayed posts never decrease, and the
    // sequence settles ties; together they keep posting order.
    mainWork_.emplace(Key{steadySeconds() + nonNegative(seconds), nextSequence_++},
                      std::move(work));
  }
  wake_.notify_one();
}

SerialQueue& ThreadedRuntime::makeSerialQueue(std::string label, QueuePriority priority) {
  auto queue = std::make_unique<Queue>(std::move(label), priority);
  std::lock_guard lock(mutex_);
  // Held by pointer, so the returned reference survives the vector's growth.
  queues_.push_back(std::move(queue));
  return *queues_.back();
}

void ThreadedRuntime::run() { runUntil(std::nullopt); }

ThreadedRuntime::RunResult ThreadedRuntime::runFor(double seconds) {
  return runUntil(steadySeconds() + nonNegative(seconds));
}

void ThreadedRuntime::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wake_.notify_one();
}

void ThreadedRuntime::stopQueues() {
  // Outside the lock: a finishing item may still post to the main queue.
  std::vector<Queue*> queues;
  {
    std::lock_guard lock(mutex_);
    for (const auto& queue : queues_) queues.push_back(queue.get());
  }
  for (Queue* queue : queues) queue->shutDown();
}

std::optional<Work> ThreadedRuntime::takeDueWork(double now, std::optional<double>& wakeAt) {
  std::optional<Key> mainKey;
  if (!mainWork_.empty()) mainKey = mainWork_.begin()->first;
  auto timer = timers_.end();
  for (auto candidate = timers_.begin(); candidate != timers_.end(); ++candidate) {
    const Key key{candidate->second.next, candidate->second.sequence};
    if (timer == timers_.end() || key < Key{timer->second.next, timer->second.sequence}) {
      timer = candidate;
    }
  }
  // The smaller (due, sequence) pair goes first: with a timer at (5.0, 7) and posted work at (5.0,
  // 4), the work runs, and the timer is found on the next pass.
  const bool timerFirst = timer != timers_.end() &&
                          (!mainKey || Key{timer->second.next, timer->second.sequence} < *mainKey);
  if (timerFirst) {
    Timer& due = timer->second;
    if (due.next > now) {
      wakeAt = due.next;
      return std::nullopt;
    }
    // Rescheduled before the action runs, so an interval change or invalidation made inside the
    // action has the last word.
    due.next = nextFiringAfter(due.next, due.interval, now);
    due.sequence = nextSequence_++;
    // Shares ownership of the action, which must outlive its map entry when it invalidates its own
    // timer.
    return Work([action = due.action] { (*action)(); });
  }
  if (!mainKey) return std::nullopt;
  if (mainKey->first > now) {
    wakeAt = mainKey->first;
    return std::nullopt;
  }
  auto node = mainWork_.extract(mainWork_.begin());
  return std::move(node.mapped());
}

ThreadedRuntime::RunResult ThreadedRuntime::runUntil(std::optional<double> deadline) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopRequested_) {
      stopRequested_ = false;
      return RunResult::stopped;
    }
    const double now = steadySeconds();
    // Checked before work is taken, so runFor(0) runs no items, even ones already due.
    if (deadline && now >= *deadline) return RunResult::timedOut;
    std::optional<double> wakeAt;
    if (std::optional<Work> work = takeDueWork(now, wakeAt)) {
      Work item = std::move(*work);
      lock.unlock();
      if (item) item();
      item = nullptr;  // captures are released before the lock is taken again
      lock.lock();
      continue;
    }
    // The earlier time wins: work due at 12 with a deadline of 10 waits until 10, as does an empty
    // schedule.
    if (deadline) wakeAt = std::min(wakeAt.value_or(*deadline), *deadline);
    if (wakeAt) {
      // Waking early is harmless, since the loop reads the clock and schedule afresh.
      wake_.wait_until(lock, steadyTimePoint(*wakeAt));
    } else {
      wake_.wait(lock);
    }
  }
}

}  // namespace drovane
