/*
 * Simulates a clock, a main queue, repeating timers and serial queues by picking one due event at
 * a time. Work waits in mainWork_, timers_ or a queue's items, stamped with a time and a number
 * from the shared counter nextSequence_. runDueBy asks nextEvent for the smallest stamp and hands
 * it to run, until nothing is due by the limit. While queue work runs, taskTime_ holds that item's
 * own time and currentTime answers with it instead of now_.
 */
#include "platform/runtime/VirtualRuntime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>

#include "platform/runtime/TimerSchedule.h"

namespace drovane {

namespace {

// Negative and NaN spans count as zero: time never runs backwards.
double nonNegative(double seconds) { return seconds > 0.0 ? seconds : 0.0; }

double realWallTime() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

class VirtualRuntime::VirtualClock final : public Clock {
 public:
  explicit VirtualClock(VirtualRuntime& runtime) : runtime_(runtime) {}

  double uptime() const override { return runtime_.currentTime(); }
  double wallTime() const override {
    // Wall time is derived, not stored: started at uptime 100 and wall 1000, an uptime of 102.5
    // reads as wall 1002.5, and a sleep moves both together.
    return runtime_.startWallTime_ + (runtime_.currentTime() - runtime_.startUptime_);
  }
  void sleepFor(double seconds) override { runtime_.sleep(seconds); }

 private:
  VirtualRuntime& runtime_;
};

// Items run strictly in posting order, since only the front is a candidate in nextEvent. One
// stamped 11.6 at the front therefore holds back a later post stamped 10.5.
class VirtualRuntime::Queue final : public SerialQueue {
 public:
  struct Item {
    double posted;
    std::uint64_t sequence;
    Work work;
  };

  Queue(VirtualRuntime& runtime, std::string label) : runtime_(runtime), label_(std::move(label)) {}

  const std::string& label() const override { return label_; }
  void post(Work work) override { runtime_.postToQueue(*this, std::move(work)); }

  std::deque<Item> items;
  double busyUntil = -INFINITY;

 private:
  VirtualRuntime& runtime_;
  std::string label_;
};

struct VirtualRuntime::Event {
  enum class Kind { mainWork, timer, queueWork };
  Kind kind;
  Key key;
  std::uint64_t timerId = 0;
  Queue* queue = nullptr;
};

VirtualRuntime::VirtualRuntime() : VirtualRuntime(Start{}) {}

VirtualRuntime::VirtualRuntime(Start start)
    : now_(start.uptime),
      startUptime_(start.uptime),
      startWallTime_(start.wallTime.value_or(realWallTime())),
      clock_(std::make_unique<VirtualClock>(*this)) {}

VirtualRuntime::~VirtualRuntime() = default;

Clock& VirtualRuntime::clock() { return *clock_; }

double VirtualRuntime::currentTime() const { return taskTime_.value_or(now_); }

TimerId VirtualRuntime::addRepeatingTimer(double interval, Work action) {
  const double sanitized = sanitizedTimerInterval(interval);
  const std::uint64_t id = nextTimerId_++;
  timers_.emplace(id, Timer{sanitized, now_ + sanitized, nextSequence_++,
                            std::make_shared<Work>(std::move(action))});
  return TimerId{id};
}

std::optional<double> VirtualRuntime::timerInterval(TimerId timer) const {
  const auto found = timers_.find(timer.value);
  if (found == timers_.end()) return std::nullopt;
  return found->second.interval;
}

void VirtualRuntime::setTimerInterval(TimerId timer, double interval) {
  const auto found = timers_.find(timer.value);
  if (found == timers_.end()) return;
  const double sanitized = sanitizedTimerInterval(interval);
  // An unchanged interval keeps the phase. A changed one restarts it: a timer due at 10.5 and set
  // to 2 s at 10.2 fires next at 12.2.
  if (found->second.interval == sanitized) return;
  found->second.interval = sanitized;
  found->second.next = now_ + sanitized;
  found->second.sequence = nextSequence_++;
}

void VirtualRuntime::invalidateTimer(TimerId timer) { timers_.erase(timer.value); }

void VirtualRuntime::postToMain(Work work) {
  mainWork_.emplace(Key{currentTime(), nextSequence_++}, std::move(work));
}

void VirtualRuntime::postToMainAfter(double seconds, Work work) {
  mainWork_.emplace(Key{currentTime() + nonNegative(seconds), nextSequence_++}, std::move(work));
}

SerialQueue& VirtualRuntime::makeSerialQueue(std::string label, QueuePriority) {
  // Priorities only matter when queues compete for processors; here every
  // item runs alone, in start-time order.
  queues_.push_back(std::make_unique<Queue>(*this, std::move(label)));
  // Each Queue has its own heap allocation, so this reference and the pointer in an Event survive
  // growth of the vector.
  return *queues_.back();
}

void VirtualRuntime::postToQueue(Queue& queue, Work work) {
  queue.items.push_back(Queue::Item{currentTime(), nextSequence_++, std::move(work)});
}

void VirtualRuntime::sleep(double seconds) {
  const double span = nonNegative(seconds);
  if (taskTime_) {
    *taskTime_ += span;
  } else {
    now_ += span;
  }
}

std::optional<VirtualRuntime::Event> VirtualRuntime::nextEvent() const {
  std::optional<Event> best;
  const auto consider = [&best](Event candidate) {
    if (!best || candidate.key < best->key) best = candidate;
  };
  if (!mainWork_.empty()) consider(Event{Event::Kind::mainWork, mainWork_.begin()->first});
  for (const auto& [id, timer] : timers_) {
    consider(Event{Event::Kind::timer, Key{timer.next, timer.sequence}, id});
  }
  for (const auto& queue : queues_) {
    if (queue->items.empty()) continue;
    const Queue::Item& head = queue->items.front();
    const double start = std::max(head.posted, queue->busyUntil);
    consider(Event{Event::Kind::queueWork, Key{start, head.sequence}, 0, queue.get()});
  }
  return best;
}

void VirtualRuntime::run(const Event& event) {
  // Overdue work must not pull the clock back: at 12.0, an event due at 10.5 runs with now_ still
  // at 12.0.
  now_ = std::max(now_, event.key.first);
  switch (event.kind) {
    case Event::Kind::mainWork: {
      // Taken out of the map before the call, because the work may post more main work and must
      // not be found again by nextEvent.
      auto node = mainWork_.extract(mainWork_.begin());
      if (node.mapped()) node.mapped()();
      break;
    }
    case Event::Kind::timer: {
      // For a timer due at 10.0 every 0.5 s with the clock at 11.2, nextFiringAfter skips 10.5 and
      // 11.0 and answers 11.5.
      Timer& timer = timers_.at(event.timerId);
      // Reschedule before the action runs, so that the action may change the
      // interval or invalidate the timer and have the last word.
      timer.next = nextFiringAfter(timer.next, timer.interval, now_);
      timer.sequence = nextSequence_++;
      // This copy keeps the callable alive if it invalidates its own timer. The Timer is then
      // erased, so `timer` must not be used after the call.
      const std::shared_ptr<Work> action = timer.action;
      if (*action) (*action)();
      break;
    }
    case Event::Kind::queueWork: {
      Queue& queue = *event.queue;
      Queue::Item item = std::move(queue.items.front());
      queue.items.pop_front();
      // Taken from the key rather than now_, so an overdue item still starts at its own time.
      taskTime_ = event.key.first;
      if (item.work) item.work();
      queue.busyUntil = *taskTime_;
      taskTime_.reset();
      break;
    }
  }
}

void VirtualRuntime::runDueBy(double limit) {
  running_ = true;
  while (const std::optional<Event> event = nextEvent()) {
    if (event->key.first > limit) break;
    run(*event);
  }
  running_ = false;
}

void VirtualRuntime::advanceBy(double seconds) {
  if (running_) return;
  const double target = now_ + nonNegative(seconds);
  runDueBy(target);
  // Main work that sleeps can carry the clock past the target: with a target of 11.0, work at 10.8
  // sleeping 1 s leaves 11.8, which stands.
  now_ = std::max(now_, target);
}

void VirtualRuntime::advanceClockWithoutRunning(double seconds) {
  if (running_) return;
  now_ += nonNegative(seconds);
}

void VirtualRuntime::setWallTime(double wallTime) {
  // Solves wallTime() for its base: 50 s after the start, setting the wall clock to 1000 stores
  // 950.
  startWallTime_ = wallTime - (currentTime() - startUptime_);
}

void VirtualRuntime::runUntilIdle() {
  if (running_) return;
  runDueBy(now_);
}

std::size_t VirtualRuntime::pendingCount() const {
  std::size_t count = mainWork_.size();
  for (const auto& queue : queues_) count += queue->items.size();
  return count;
}

std::size_t VirtualRuntime::timerCount() const { return timers_.size(); }

std::optional<double> VirtualRuntime::nextDelay() const {
  const std::optional<Event> event = nextEvent();
  if (!event) return std::nullopt;
  return nonNegative(event->key.first - now_);
}

}  // namespace drovane
