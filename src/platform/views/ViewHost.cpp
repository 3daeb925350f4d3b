/*
 * Drives a host's render cycle. An input change reaches setNeedsRender, which posts one
 * renderIfNeeded; that rebuilds the tree through render and then notifies the render observers.
 * The callbacks given to observed objects and defaults hold the host weakly, so one arriving after
 * its end does nothing.
 */
#include "platform/views/ViewHost.h"

#include <vector>

#include "platform/runtime/BindWeak.h"
#include "platform/views/ViewElements.h"
#include "platform/views/ViewLayout.h"

namespace drovane {

std::shared_ptr<ViewHost> ViewHost::create(Runtime& runtime, Body body) {
  std::shared_ptr<ViewHost> host(new ViewHost(runtime, std::move(body)));
  // Calls render directly rather than renderIfNeeded, so no flag is touched and no observer is
  // notified.
  host->render();
  return host;
}

ViewHost::ViewHost(Runtime& runtime, Body body) : runtime_(runtime), body_(std::move(body)) {}

ViewHost::~ViewHost() {
  for (Subscription& subscription : subscriptions_) {
    if (subscription.observation.unsubscribe)
      subscription.observation.unsubscribe(subscription.token);
  }
  for (auto& [defaults, token] : defaultsTokens_) defaults->removeObserver(token);
}

void ViewHost::dependOn(const Observation& observation) {
  if (!observation.subscribe) return;
  std::weak_ptr<ViewHost> weak = weak_from_this();
  std::uint64_t token = observation.subscribe([weak] {
    if (auto host = weak.lock()) host->setNeedsRender();
  });
  subscriptions_.push_back({observation, token});
}

void ViewHost::dependOnDefault(UserDefaults& defaults, std::string key) {
  watchedDefaults_.push_back({&defaults, key, defaults.object(key)});
  // One observer serves all watched keys of a defaults object: two keys add two entries above but
  // a single token.
  if (defaultsTokens_.count(&defaults) > 0) return;
  std::weak_ptr<ViewHost> weak = weak_from_this();
  defaultsTokens_[&defaults] = defaults.addObserver([weak] {
    if (auto host = weak.lock()) host->defaultsChanged();
  });
}

void ViewHost::defaultsChanged() {
  for (const WatchedDefault& watched : watchedDefaults_) {
    if (watched.defaults->object(watched.key) != watched.lastSeen) {
      setNeedsRender();
      return;
    }
  }
}

void ViewHost::setNeedsRender() {
  if (renderPending_) return;
  renderPending_ = true;
  runtime_.postToMain(bindWeak(weak_from_this(), &ViewHost::renderIfNeeded));
}

void ViewHost::renderIfNeeded() {
  if (!renderPending_) return;
  // Cleared before the render, so a request made while the body or an observer runs posts another
  // render instead of being dropped.
  renderPending_ = false;
  render();
  renderObservers_.notify();
}

void ViewHost::render() {
  View view = body_ ? body_() : View{};
  assignElementIds(view);
  view_ = std::move(view);
  fittingSize_.reset();
  ++renderCount_;
  // Read after the body has run, so the next defaultsChanged compares with the values as of this
  // tree.
  for (WatchedDefault& watched : watchedDefaults_) {
    watched.lastSeen = watched.defaults->object(watched.key);
  }
}

Size ViewHost::fittingSize() const {
  if (!fittingSize_) fittingSize_ = drovane::fittingSize(view_);
  return *fittingSize_;
}

ViewHost::ObserverToken ViewHost::observeRenders(std::function<void()> observer) {
  return renderObservers_.add(std::move(observer));
}

void ViewHost::removeRenderObserver(ObserverToken token) { renderObservers_.remove(token); }

}  // namespace drovane
