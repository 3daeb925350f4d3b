/*
 * Keeps the observers in the order added, with one mutex guarding the list and the token counter.
 * Notifying copies the list under the lock and calls the observers after releasing it, since the
 * mutex isn't recursive and an observer may come back in here.
 */
#include "platform/defaults/DefaultsObservers.h"

#include <algorithm>

namespace drovane {

UserDefaults::ObserverToken DefaultsObservers::add(UserDefaults::Observer observer) {
  std::lock_guard lock(mutex_);
  const auto token = nextToken_++;
  entries_.push_back({token, std::move(observer)});
  return token;
}

void DefaultsObservers::remove(UserDefaults::ObserverToken token) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [token](const Entry& entry) { return entry.token == token; });
}

bool DefaultsObservers::contains(UserDefaults::ObserverToken token) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(),
                     [token](const Entry& entry) { return entry.token == token; });
}

void DefaultsObservers::notify() const {
  std::vector<Entry> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = entries_;
  }
  for (const auto& entry : snapshot) {
    // Looked up again before each call, so an observer removed by an earlier one is skipped.
    if (contains(entry.token) && entry.observer) entry.observer();
  }
}

}  // namespace drovane
