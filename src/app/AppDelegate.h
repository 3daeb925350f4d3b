#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/AppleEvent.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/Runtime.h"

namespace drovane {

// The presentation options answered for a notification about to be shown
// while Drovane is in front: finishes show as usual, with their sound.
inline constexpr unsigned kWillPresentOptions =
    kPresentationBanner | kPresentationList | kPresentationSound;

// The notification centre's identifier of a click on the notification itself.
inline constexpr std::string_view kNotificationDefaultAction =
    "com.apple.UNNotificationDefaultActionIdentifier";

// The application delegate: wires the long-lived objects together at launch
// in a fixed order, then answers the three system events that can open the
// transfer popover (a notification about to be shown, a click on a
// delivered notification, a reopen request).
//
// It knows the objects it launches only through the steps below, so the
// order and the decisions are its own and the objects are the composition
// root's (Application.h).
//
// Threads: main thread only; every step runs on it.
class AppDelegate {
 public:
  // What opening the popover means once the menu bar exists.
  using OpenPopover = std::function<void()>;

  // The launch steps, called once each, in this order, by
  // applicationDidFinishLaunching.
  struct Launch {
    Runtime& runtime;
    UserDefaults& defaults;
    // 1. Register the preference defaults (before anything reads one).
    std::function<void(UserDefaults&)> registerPreferenceDefaults;
    // 2. Make this delegate the notification centre's delegate.
    std::function<void(AppDelegate&)> becomeNotificationDelegate;
    // 3. Create the update controller, which starts the framework.
    std::function<void()> createUpdater;
    // 4. Create the transfer store.
    std::function<void()> createStore;
    // 5. Create the menu-bar controller over that store; it answers how to
    //    open its popover.
    std::function<OpenPopover()> createMenuBar;
    // 6. Start polling.
    std::function<void()> startStore;
    // 7. Carry out a pending login item.
    std::function<void()> applyPendingLoginItem;
    // 8. Open the first-run window.
    std::function<void()> showOnboarding;
    // The launch event, when the launch had one.
    std::function<std::optional<AppleEvent>()> currentAppleEvent;
  };

  explicit AppDelegate(Launch launch);

  // Runs the launch steps; then, on a first run (no `completedOnboarding`),
  // opens the first-run window and nothing else; otherwise opens the popover
  // only when `hideWhenIdle` is on and the launch event says the user
  // launched the application (a launch without an event is not manual).
  void applicationDidFinishLaunching();

  // Answers kWillPresentOptions for every notification, at once.
  void willPresentNotification(const std::function<void(unsigned options)>& completion);

  // A click on the notification itself opens the popover, from the main
  // queue, when the menu bar exists; any other action does nothing. The
  // completion runs afterwards in both cases.
  void didReceiveNotificationResponse(std::string_view actionIdentifier,
                                      std::function<void()> completion);

  // The user launched the application again: opens the popover when the
  // menu bar exists. Always false, so the system does nothing further.
  bool applicationShouldHandleReopen(bool hasVisibleWindows);

  bool launched() const { return menuBar_.has_value(); }

 private:
  void openPopoverIfLaunched();

  Launch launch_;
  // None until step 5; then kept for the rest of the process.
  std::optional<OpenPopover> menuBar_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace drovane
