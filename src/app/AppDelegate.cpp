/*
 * Runs the launch steps in sequence, keeps the popover opener that createMenuBar returns, and
 * sends later clicks and reopen requests through that one opener. A first run returns before the
 * launch event is even asked for.
 */
#include "app/AppDelegate.h"

#include "preferences/PreferenceReaders.h"

namespace drovane {

AppDelegate::AppDelegate(Launch launch) : launch_(std::move(launch)) {}

void AppDelegate::applicationDidFinishLaunching() {
  launch_.registerPreferenceDefaults(launch_.defaults);
  launch_.becomeNotificationDelegate(*this);
  launch_.createUpdater();
  launch_.createStore();
  menuBar_ = launch_.createMenuBar();
  launch_.startStore();
  launch_.applyPendingLoginItem();

  if (!completedOnboarding(launch_.defaults)) {
    launch_.showOnboarding();
    return;
  }
  if (!hidesWhenIdle(launch_.defaults)) return;
  const std::optional<AppleEvent> event = launch_.currentAppleEvent();
  if (event && isManualLaunch(*event)) openPopoverIfLaunched();
}

void AppDelegate::willPresentNotification(const std::function<void(unsigned options)>& completion) {
  completion(kWillPresentOptions);
}

void AppDelegate::didReceiveNotificationResponse(std::string_view actionIdentifier,
                                                 std::function<void()> completion) {
  const bool clicked = actionIdentifier == kNotificationDefaultAction;
  std::weak_ptr<bool> alive = alive_;
  // The task may run after this delegate is gone, so it tests the weak token before touching this;
  // the completion runs either way.
  launch_.runtime.postToMain([this, alive, clicked, completion = std::move(completion)] {
    if (clicked && alive.lock()) openPopoverIfLaunched();
    if (completion) completion();
  });
}

bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {
  openPopoverIfLaunched();
  return false;
}

void AppDelegate::openPopoverIfLaunched() {
  // Both the optional and the function inside it are checked, since calling an empty std::function
  // throws.
  if (menuBar_ && *menuBar_) (*menuBar_)();
}

}  // namespace drovane
