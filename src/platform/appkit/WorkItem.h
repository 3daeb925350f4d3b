#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/Runtime.h"

namespace drovane {

// A cancellable unit of main-queue work (the platform's dispatch work item):
// schedule it after a delay on the runtime's clock; once cancelled it never
// runs, even when it is already due. Copies share one item: cancelling any
// copy cancels them all. Main thread only.
class WorkItem {
 public:
  explicit WorkItem(std::function<void()> work);

  // Runs the work on the main queue `seconds` from now (negative counts as
  // zero), unless cancelled by then. Scheduling twice runs it twice.
  void scheduleAfter(Runtime& runtime, double seconds) const;

  void cancel() const;
  bool isCancelled() const;

 private:
  struct State {
    std::function<void()> work;
    bool cancelled = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace drovane
