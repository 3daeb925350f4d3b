/*
 * Forwards to an ObserverList, which holds the callbacks and hands out the tokens that later
 * remove them.
 */
#include "platform/views/ObservableObject.h"

#include <vector>

namespace drovane {

ChangeAnnouncer::ObserverToken ChangeAnnouncer::observe(std::function<void()> observer) {
  return observers_.add(std::move(observer));
}

void ChangeAnnouncer::removeObserver(ObserverToken token) { observers_.remove(token); }

void ChangeAnnouncer::announceChange() { observers_.notify(); }

}  // namespace drovane
