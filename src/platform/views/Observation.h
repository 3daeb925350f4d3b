#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace drovane {

// How a view host subscribes to an observed object's change announcement:
// `subscribe` registers a callback and returns a token, `unsubscribe` ends
// it. Observed objects announce a change just before the change is stored
// (as the platform's object-will-change does), so hosts re-render from the
// main queue, after the change.
struct Observation {
  std::function<std::uint64_t(std::function<void()>)> subscribe;
  std::function<void(std::uint64_t)> unsubscribe;
};

// An observation of anything with `observe(callback) -> token` and
// `removeObserver(token)` (the transfer store, an `ObservableObject`). The
// object must outlive every host observing it.
template <typename T>
Observation observationOf(T& object) {
  return Observation{[&object](std::function<void()> callback) {
                       return static_cast<std::uint64_t>(object.observe(std::move(callback)));
                     },
                     [&object](std::uint64_t token) { object.removeObserver(token); }};
}

// The same for a shared object, held weakly: once it is gone, unsubscribing
// does nothing.
template <typename T>
Observation observationOf(const std::shared_ptr<T>& object) {
  std::weak_ptr<T> weak = object;
  return Observation{[weak](std::function<void()> callback) -> std::uint64_t {
                       if (auto strong = weak.lock()) return strong->observe(std::move(callback));
                       return 0;
                     },
                     [weak](std::uint64_t token) {
                       if (auto strong = weak.lock()) strong->removeObserver(token);
                     }};
}

}  // namespace drovane
