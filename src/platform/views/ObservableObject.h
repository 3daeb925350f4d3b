#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/foundation/ObserverList.h"

namespace drovane {

// The change announcement of an observable object (the platform's
// object-will-change publisher): an object that views observe holds one and
// calls `announceChange()` just before it changes a field views read.
// Main thread only. Observers may add or remove observers (themselves
// included) while being called; one removed during an announcement is not
// called by it.
class ChangeAnnouncer {
 public:
  using ObserverToken = std::uint64_t;

  ObserverToken observe(std::function<void()> observer);
  // Unknown tokens are ignored.
  void removeObserver(ObserverToken token);

  // Calls every observer, in the order they were added.
  void announceChange();

  std::size_t observerCount() const { return observers_.size(); }

 private:
  ObserverList<> observers_;
};

// A value cell that views observe: view state (a step in a flow, a toggle's
// state) or a published field. `set` announces a change only when the value
// differs, then stores it. Main thread only.
template <typename T>
class ObservableValue {
 public:
  explicit ObservableValue(T initial = T{}) : value_(std::move(initial)) {}

  const T& get() const { return value_; }
  void set(T value) {
    if (value == value_) return;
    announcer_.announceChange();
    value_ = std::move(value);
  }

  ChangeAnnouncer::ObserverToken observe(std::function<void()> observer) {
    return announcer_.observe(std::move(observer));
  }
  void removeObserver(ChangeAnnouncer::ObserverToken token) { announcer_.removeObserver(token); }

 private:
  T value_;
  ChangeAnnouncer announcer_;
};

}  // namespace drovane
