/*
 * Keeps the active flag and carries its changes to the toolkit's popovers, windows and key window.
 * Activation reports to observers later, through the main queue, while deactivation takes effect
 * before it returns. Termination and reopening are handed to closures set by the owner.
 */
#include "platform/appkit/Application.h"

#include <vector>

#include "platform/appkit/Toolkit.h"

namespace drovane {

Application::Application(Toolkit& toolkit) : toolkit_(toolkit) {}

Application::~Application() { *alive_ = false; }

void Application::activate() {
  if (active_) return;
  active_ = true;
  toolkit_.noteChange();
  // The posted closure may outlive this object, so it checks the shared flag before it touches
  // `this`.
  std::weak_ptr<bool> alive = alive_;
  toolkit_.runtime().postToMain([this, alive] {
    if (auto live = alive.lock(); live && *live) notifyDidBecomeActive();
  });
}

void Application::notifyDidBecomeActive() { observers_.notify(); }

void Application::deactivate() {
  if (!active_) return;
  active_ = false;
  for (const auto& popover : toolkit_.shownPopovers()) {
    if (popover->behavior() == PopoverBehavior::transient) popover->close();
  }
  for (const auto& window : toolkit_.windows()) {
    if (window->isVisible() && window->hidesOnDeactivate()) window->orderOut();
  }
  toolkit_.setKey(nullptr);
  toolkit_.noteChange();
}

void Application::terminate() {
  terminateRequested_ = true;
  if (onTerminate) {
    // Runs a copy, so the handler may replace or clear onTerminate while it runs.
    auto handler = onTerminate;
    handler();
  }
}

bool Application::reopen() {
  bool hasVisibleWindows = false;
  for (const auto& window : toolkit_.windows()) {
    if (window->isVisible() && window->kind() == WindowKind::window) hasVisibleWindows = true;
  }
  if (!delegate_.shouldHandleReopen) return true;
  // Copied for the same reason: the closure may call setDelegate.
  auto ask = delegate_.shouldHandleReopen;
  return ask(hasVisibleWindows);
}

Application::ObserverToken Application::observeDidBecomeActive(std::function<void()> observer) {
  return observers_.add(std::move(observer));
}

void Application::removeObserver(ObserverToken token) { observers_.remove(token); }

}  // namespace drovane
