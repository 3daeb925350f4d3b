/*
 * Runs a closure later on the main queue while every copy of the item shares one State. The queued
 * lambda holds that State too, so a pending run survives the loss of all copies, and cancelling
 * only sets a flag that the lambda reads when it fires.
 */
#include "platform/appkit/WorkItem.h"

namespace drovane {

WorkItem::WorkItem(std::function<void()> work) : state_(std::make_shared<State>()) {
  state_->work = std::move(work);
}

void WorkItem::scheduleAfter(Runtime& runtime, double seconds) const {
  // NaN fails this comparison, so it becomes zero as well.
  double delay = seconds > 0 ? seconds : 0;
  state_->due = runtime.clock().uptime() + delay;
  std::uint64_t schedule = ++state_->schedules;
  runtime.postToMainAfter(delay, [state = state_, schedule] {
    // Only the latest schedule clears the due time: after two calls, run 1 sees the count at 2 and
    // leaves it alone.
    if (schedule == state->schedules) state->due.reset();
    if (state->cancelled || !state->work) return;
    auto work = state->work;  // the work may drop the last other copy of the item
    work();
  });
}

void WorkItem::cancel() const { state_->cancelled = true; }

bool WorkItem::isCancelled() const { return state_->cancelled; }

std::optional<double> WorkItem::dueTime() const {
  if (state_->cancelled) return std::nullopt;
  return state_->due;
}

}  // namespace drovane
