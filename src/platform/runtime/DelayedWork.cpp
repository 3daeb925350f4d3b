/*
 * Keeps two maps in step under one mutex: work ordered by due time and ticket, and each ticket's
 * due time, from which takeThrough rebuilds the key that closes its range.
 */
#include "platform/runtime/DelayedWork.h"

#include <cmath>

namespace drovane {

DelayedWork::Ticket DelayedWork::add(double due, Work work) {
  // NaN compares false with everything, which would break the map's ordering.
  if (std::isnan(due)) due = 0;
  std::lock_guard lock(mutex_);
  const Ticket ticket = next_++;
  items_.emplace(Key{due, ticket}, std::move(work));
  dueOf_.emplace(ticket, due);
  return ticket;
}

std::vector<Work> DelayedWork::takeThrough(Ticket ticket) {
  std::lock_guard lock(mutex_);
  std::vector<Work> taken;
  const auto own = dueOf_.find(ticket);
  if (own == dueOf_.end()) return taken;
  const auto end = items_.upper_bound(Key{own->second, ticket});
  for (auto item = items_.begin(); item != end; ++item) {
    dueOf_.erase(item->first.second);
    taken.push_back(std::move(item->second));
  }
  items_.erase(items_.begin(), end);
  return taken;
}

std::size_t DelayedWork::pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace drovane
