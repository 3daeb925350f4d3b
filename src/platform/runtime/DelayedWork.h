#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/runtime/SerialQueue.h"

namespace drovane {

// Delayed main-queue work for a runtime whose system wakes it once per item
// (on macOS, one dispatch_after each) but does not promise to wake items due
// at the same moment in the order they were posted. Each wake takes its own
// item together with every item ordered before it (earlier due time, or the
// same due time posted earlier), so work always runs in (due, posting) order
// and never before its own wake or an earlier item's.
//
// Threads: any; the items returned are run by the caller, outside the lock.
class DelayedWork {
 public:
  using Ticket = std::uint64_t;

  // `due` is any monotonic time; only its order matters.
  Ticket add(double due, Work work);

  // The items up to and including `ticket`'s, in order; nothing when an
  // earlier wake took it already.
  std::vector<Work> takeThrough(Ticket ticket);

  std::size_t pending() const;

 private:
  using Key = std::pair<double, Ticket>;
  mutable std::mutex mutex_;
  Ticket next_ = 0;
  std::map<Key, Work> items_;
  std::map<Ticket, double> dueOf_;
};

}  // namespace drovane
