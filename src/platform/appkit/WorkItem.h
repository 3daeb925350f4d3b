#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/Runtime.h"

namespace drovane {

// A cancellable unit of main-queue work (the platform's dispatch work item):
// schedule it after a delay on the runtime's clock; once cancelled it never
// runs, even when it is already due. Copies share one item: cancelling any
// copy cancels them all. Main thread only.
class WorkItem {
 public:
  explicit WorkItem(std::function<void()> work);

  // Runs the work on the main queue `seconds` from now (negative or NaN counts as
  // zero), unless cancelled by then. Scheduling twice runs it twice.
  void scheduleAfter(Runtime& runtime, double seconds) const;

  void cancel() const;
  bool isCancelled() const;

  // The uptime at which the latest schedule runs it, while that run is
  // still to come and the item is not cancelled; else none. What a display
  // or a diagnostic shows as the time left.
  std::optional<double> dueTime() const;

 private:
  struct State {
    std::function<void()> work;
    bool cancelled = false;
    std::optional<double> due;
    std::uint64_t schedules = 0;  // tells the latest schedule's run apart
  };
  std::shared_ptr<State> state_;
};

}  // namespace drovane
