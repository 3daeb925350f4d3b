/*
 * Forwards runtime calls to an inner runtime, wrapping work on the way so that the replay can
 * follow it. Main-thread work gets a hook call after it runs, and queue work marks its priority
 * while it runs. The wrappers reach this object through a shared pointer cell that the destructor
 * clears, so work left in the inner runtime still runs but reports nothing.
 */
#include "replay/ObservedRuntime.h"

#include <utility>

#include "platform/runtime/TimerSchedule.h"

namespace drovane {

// Wraps one inner queue; order and timing stay with the inner queue, and only the running priority
// is recorded around each item.
class ObservedRuntime::Queue final : public SerialQueue {
 public:
  Queue(SerialQueue& inner, QueuePriority priority, std::shared_ptr<ObservedRuntime*> owner)
      : inner_(inner), priority_(priority), owner_(std::move(owner)) {}

  const std::string& label() const override { return inner_.label(); }

  void post(Work work) override {
    // The item captures the priority by value and the cell weakly, not the queue itself, so it can
    // run after this wrapper is gone.
    inner_.post([owner = std::weak_ptr<ObservedRuntime*>(owner_), priority = priority_,
                 work = std::move(work)] {
      const auto runtime = owner.lock();
      if (runtime && *runtime) (*runtime)->runningQueue_ = priority;
      work();
      // The cell is checked again because the work may have destroyed the runtime; the lock keeps
      // the cell alive, and the destructor has then set it to null.
      if (runtime && *runtime) (*runtime)->runningQueue_.reset();
    });
  }

 private:
  SerialQueue& inner_;
  QueuePriority priority_;
  std::shared_ptr<ObservedRuntime*> owner_;
};

ObservedRuntime::ObservedRuntime(Runtime& inner)
    : inner_(inner), self_(std::make_shared<ObservedRuntime*>(this)) {}

ObservedRuntime::~ObservedRuntime() { *self_ = nullptr; }

Clock& ObservedRuntime::clock() { return inner_.clock(); }

TimerId ObservedRuntime::addRepeatingTimer(double interval, Work action) {
  const TimerId timer = inner_.addRepeatingTimer(interval, observedMainWork(std::move(action)));
  noteInterval(interval);
  return timer;
}

std::optional<double> ObservedRuntime::timerInterval(TimerId timer) const {
  return inner_.timerInterval(timer);
}

void ObservedRuntime::setTimerInterval(TimerId timer, double interval) {
  // Asked before the change, so that setting an interval on a timer the inner runtime does not
  // know reports nothing.
  const bool valid = inner_.timerInterval(timer).has_value();
  inner_.setTimerInterval(timer, interval);
  if (valid) noteInterval(interval);
}

void ObservedRuntime::invalidateTimer(TimerId timer) { inner_.invalidateTimer(timer); }

void ObservedRuntime::postToMain(Work work) {
  inner_.postToMain(observedMainWork(std::move(work)));
}

void ObservedRuntime::postToMainAfter(double seconds, Work work) {
  inner_.postToMainAfter(seconds, observedMainWork(std::move(work)));
}

SerialQueue& ObservedRuntime::makeSerialQueue(std::string label, QueuePriority priority) {
  SerialQueue& inner = inner_.makeSerialQueue(std::move(label), priority);
  // Each queue is held by pointer, so references returned earlier stay valid when the vector
  // grows.
  queues_.push_back(std::make_unique<Queue>(inner, priority, self_));
  return *queues_.back();
}

Work ObservedRuntime::observedMainWork(Work work) {
  return [owner = std::weak_ptr<ObservedRuntime*>(self_), work = std::move(work)] {
    work();
    // Looked up only after the work, which may itself have destroyed the runtime or replaced the
    // hooks.
    const auto runtime = owner.lock();
    if (runtime && *runtime && (*runtime)->hooks_.afterMainWork) {
      (*runtime)->hooks_.afterMainWork();
    }
  };
}

void ObservedRuntime::noteInterval(double interval) {
  // Passes on the sanitized interval instead of the requested one, so the hook may see a different
  // number from the caller's.
  if (hooks_.onTimerInterval) hooks_.onTimerInterval(sanitizedTimerInterval(interval));
}

}  // namespace drovane
