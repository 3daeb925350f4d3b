#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace drovane {

// The token `ObserverList::add` returns. Tokens are unique across every list
// in the process, so a service with several lists can take any of its tokens
// back by removing it from each, and 0, never handed out, can stand for "not
// observing".
using ObserverToken = std::uint64_t;

inline ObserverToken nextObserverToken() {
  static std::atomic<ObserverToken> next = 1;
  return next++;
}

// The observer list every observable service shares: add returns a token,
// remove takes it back, notify calls everyone.
//
// Any thread may add, remove and notify. `notify` calls the observers on the
// calling thread with no lock held, so an observer may add or remove
// observers (itself included) or notify again from inside the call. Each
// notification calls the observers registered when it began, in the order
// they were added, and skips any removed meanwhile; one added meanwhile is
// called from the next notification on. Once `remove` returns on the
// notifying thread, that observer is not called again.
template <typename... Args>
class ObserverList {
 public:
  using Observer = std::function<void(Args...)>;

  ObserverToken add(Observer observer) {
    auto entry = std::make_shared<Entry>();
    entry->observer = std::move(observer);
    entry->token = nextObserverToken();
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    return entry->token;
  }

  // Unknown tokens (0, or one removed already) are ignored.
  void remove(ObserverToken token) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [token](const std::shared_ptr<Entry>& entry) {
      if (entry->token != token) return false;
      entry->removed = true;
      return true;
    });
  }

  void notify(const Args&... args) const {
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = entries_;
    }
    for (const auto& entry : snapshot) {
      if (!entry->removed && entry->observer) entry->observer(args...);
    }
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }
  bool empty() const { return size() == 0; }

 private:
  struct Entry {
    ObserverToken token = 0;
    Observer observer;
    std::atomic<bool> removed = false;
  };

  mutable std::mutex mutex_;
  // Shared, so a notification in progress keeps an entry (and the closure it
  // is running) alive while the observer removes itself.
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace drovane
