#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/foundation/ObserverList.h"

namespace drovane {

class Toolkit;

// The shared application object: whether this application is active, its
// activation, termination and the reopen request. Main thread only.
class Application {
 public:
  using ObserverToken = std::uint64_t;

  // The application delegate's answers, as closures (empty: not asked).
  struct Delegate {
    // The user launched the application again while it runs. The answer
    // (whether the system should go on with its default handling) is
    // recorded only; the stand-in creates no window.
    std::function<bool(bool hasVisibleWindows)> shouldHandleReopen;
  };

  explicit Application(Toolkit& toolkit);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  bool isActive() const { return active_; }

  // Makes this the active application. When it was not active,
  // did-become-active observers are called from the main queue afterwards
  // (as the platform posts its notification).
  void activate();

  // Another application came to the front (an input, not an operation of
  // the application): this one resigns: transient popovers close, windows
  // that hide on deactivation are ordered out, and no window stays key.
  void deactivate();

  // Asks the application to end; the owner of the process decides what
  // that means (`onTerminate`). Recorded, so tests can tell.
  void terminate();
  bool terminateRequested() const { return terminateRequested_; }
  std::function<void()> onTerminate;

  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
  // The user launched the application again: asks the delegate's
  // shouldHandleReopen with whether a window (not a panel or popover) is
  // visible, and returns its answer (true without a delegate).
  bool reopen();

  // The application-did-become-active notification.
  ObserverToken observeDidBecomeActive(std::function<void()> observer);
  void removeObserver(ObserverToken token);

 private:
  void notifyDidBecomeActive();

  Toolkit& toolkit_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool active_ = false;
  bool terminateRequested_ = false;
  Delegate delegate_;
  ObserverList<> observers_;
};

}  // namespace drovane
