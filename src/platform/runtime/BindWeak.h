#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace drovane {

// Wraps `function` so that it runs only while the object behind `weak` still
// exists, and does nothing (silently) once it is gone. The result is callable
// with whatever extra arguments `function` takes after the object:
//
//   runtime.postToMain(bindWeak(weakStore, &TransferStore::poll));
//   runtime.postToMain(bindWeak(weakStore, [scan](TransferStore& store) { store.apply(scan); }));
//
// `function` is a member-function pointer or a callable taking `T&` first.
// While it runs, the wrapper holds a strong reference; if the owner released
// the object meanwhile, the object is destroyed on the thread that ran the
// work, once the call returns. So bind only work that runs on the object's
// own thread (for the store: the main queue); background work holds what it
// uses itself and hands the weak reference back to the main queue.
template <typename T, typename Function>
auto bindWeak(std::weak_ptr<T> weak, Function function) {
  return [weak = std::move(weak), function = std::move(function)](auto&&... arguments) mutable {
    if (std::shared_ptr<T> strong = weak.lock()) {
      std::invoke(function, *strong, std::forward<decltype(arguments)>(arguments)...);
    }
  };
}

// The same, taking the object's owning pointer; only a weak reference is kept.
template <typename T, typename Function>
auto bindWeak(const std::shared_ptr<T>& object, Function function) {
  return bindWeak(std::weak_ptr<T>(object), std::move(function));
}

}  // namespace drovane
