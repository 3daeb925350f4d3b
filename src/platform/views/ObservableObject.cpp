#include "platform/views/ObservableObject.h"

#include <vector>

namespace drovane {

ChangeAnnouncer::ObserverToken ChangeAnnouncer::observe(std::function<void()> observer) {
  ObserverToken token = next_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void ChangeAnnouncer::removeObserver(ObserverToken token) { observers_.erase(token); }

void ChangeAnnouncer::announceChange() {
  std::vector<ObserverToken> tokens;
  tokens.reserve(observers_.size());
  for (const auto& [token, observer] : observers_) tokens.push_back(token);
  for (ObserverToken token : tokens) {
    auto found = observers_.find(token);
    if (found == observers_.end()) continue;  // removed by an earlier observer
    auto observer = found->second;            // may remove itself while running
    observer();
  }
}

}  // namespace drovane
