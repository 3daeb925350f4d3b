#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace drovane {

// A runtime that forwards everything to another one and lets the replay see
// what happens: after every piece of main-thread work (posted work, delayed
// work, timer firings) it calls `afterMainWork`; whenever a timer is made or
// given a new interval it calls `onTimerInterval`; and it tells which
// background queue's work is running, so stand-ins can charge costs to the
// right queue.
//
// Threads: meant for a single-threaded `VirtualRuntime`; the hooks run on
// the thread that runs the work. Queues it makes wrap the inner runtime's
// and live as long as this object; the inner runtime must outlive it.
class ObservedRuntime final : public Runtime {
 public:
  struct Hooks {
    std::function<void()> afterMainWork;
    std::function<void(double interval)> onTimerInterval;
  };

  explicit ObservedRuntime(Runtime& inner);
  ~ObservedRuntime() override;
  ObservedRuntime(const ObservedRuntime&) = delete;
  ObservedRuntime& operator=(const ObservedRuntime&) = delete;

  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // The priority of the queue whose work item is running now; absent on the
  // main thread and between items.
  std::optional<QueuePriority> runningQueue() const { return runningQueue_; }

  Clock& clock() override;
  TimerId addRepeatingTimer(double interval, Work action) override;
  std::optional<double> timerInterval(TimerId timer) const override;
  void setTimerInterval(TimerId timer, double interval) override;
  void invalidateTimer(TimerId timer) override;
  void postToMain(Work work) override;
  void postToMainAfter(double seconds, Work work) override;
  SerialQueue& makeSerialQueue(std::string label, QueuePriority priority) override;

 private:
  class Queue;

  Work observedMainWork(Work work);
  void noteInterval(double interval);

  Runtime& inner_;
  Hooks hooks_;
  std::optional<QueuePriority> runningQueue_;
  std::vector<std::unique_ptr<Queue>> queues_;
  // Shared with every wrapped work item, so items that outlive this object
  // (dropped later by the inner runtime) never touch it.
  std::shared_ptr<ObservedRuntime*> self_;
};

}  // namespace drovane
