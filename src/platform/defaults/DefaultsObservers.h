#pragma once

#include <mutex>
#include <vector>

#include "platform/defaults/UserDefaults.h"

namespace drovane {

// The observer list that every UserDefaults implementation shares. Safe to use
// from any thread; `notify` calls observers on the calling thread with no
// lock held, so an observer may add or remove observers (itself included) or
// write defaults, which notifies again from inside this call.
class DefaultsObservers {
 public:
  UserDefaults::ObserverToken add(UserDefaults::Observer observer);

  // The observer is not called again once this returns.
  void remove(UserDefaults::ObserverToken token);

  // Calls each observer registered when the notification began, in the order
  // they were added, skipping those removed meanwhile.
  void notify() const;

 private:
  struct Entry {
    UserDefaults::ObserverToken token;
    UserDefaults::Observer observer;
  };

  bool contains(UserDefaults::ObserverToken token) const;

  mutable std::mutex mutex_;
  UserDefaults::ObserverToken nextToken_ = 1;
  std::vector<Entry> entries_;
};

}  // namespace drovane
