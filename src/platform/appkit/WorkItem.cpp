#include "platform/appkit/WorkItem.h"

namespace drovane {

WorkItem::WorkItem(std::function<void()> work) : state_(std::make_shared<State>()) {
  state_->work = std::move(work);
}

void WorkItem::scheduleAfter(Runtime& runtime, double seconds) const {
  runtime.postToMainAfter(seconds, [state = state_] {
    if (state->cancelled || !state->work) return;
    auto work = state->work;  // the work may drop the last other copy of the item
    work();
  });
}

void WorkItem::cancel() const { state_->cancelled = true; }

bool WorkItem::isCancelled() const { return state_->cancelled; }

}  // namespace drovane
