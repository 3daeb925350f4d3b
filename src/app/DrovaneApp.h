#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/AppDelegate.h"
#include "app/AppleEvent.h"
#include "finder/vocabulary/FinderStrings.h"
#include "menubar/FinishNotifications.h"
#include "menubar/MenuBarController.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/appkit/Toolkit.h"
#include "platform/bundle/BundleInfo.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"
#include "platform/loginitem/LoginItemService.h"
#include "platform/loginitem/MainAppService.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/Runtime.h"
#include "platform/updater/SelfUpdater.h"
#include "platform/updater/UpdaterController.h"
#include "platform/workspace/Workspace.h"
#include "tracking/TrackedTransfers.h"
#include "tracking/TransferStore.h"
#include "windows/OnboardingWindowController.h"
#include "windows/SettingsWindowController.h"
#include "windows/WindowServices.h"

namespace drovane {

// The whole application over the platform it is given: the composition
// root. It owns the application delegate and everything launch creates
// (update controller, store, menu-bar controller), and makes the shared
// instances on first use (the finish announcements, the settings and
// first-run window controllers). Nothing is torn down before the process
// ends; the destructor exists for tests.
//
// The same object runs the real program (`drovane`), the headless one
// (`drovane --headless`) and the UI scenarios; only the platform differs.
//
// Threads: main thread only.
class DrovaneApp {
 public:
  // The platform services; all outlive the application.
  struct Platform {
    Runtime& runtime;
    Toolkit& toolkit;
    UserDefaults& defaults;
    Accessibility& accessibility;
    Workspace& workspace;
    NotificationCenter& notificationCenter;
    // The system's login-item record.
    MainAppService& loginItemRecord;
    // The self-update framework.
    SelfUpdater& selfUpdater;
    // Finder's vocabulary, built by start-up.
    const FinderStrings& strings;
    Logger finishLog;
    Logger traceLog;
    BundleInfo bundle;
    // Opens a URL through the workspace; false when it could not.
    std::function<bool(std::string_view url)> openURL;
    // The system log for the login item's failure line.
    std::function<void(std::string_view line)> systemLog;
    // Whether Drovane has tracked a transfer before.
    TrackedTransfers& tracked;
    // The event that launched the application, when there was one.
    std::optional<AppleEvent> launchEvent;
    // Makes the store at launch step 4; empty: a new store over the
    // services above. A replay passes its own store here, so that its
    // event stream follows the store the application runs.
    std::function<std::shared_ptr<TransferStore>()> makeStore = {};
  };

  explicit DrovaneApp(Platform platform);
  ~DrovaneApp();
  DrovaneApp(const DrovaneApp&) = delete;
  DrovaneApp& operator=(const DrovaneApp&) = delete;

  // applicationDidFinishLaunching: the launch sequence (AppDelegate).
  void launch();

  AppDelegate& delegate() { return delegate_; }
  LoginItemService& loginItems() { return loginItems_; }

  // Made by launch; null before.
  UpdaterController* updater() const { return updater_.get(); }
  const std::shared_ptr<TransferStore>& store() const { return store_; }
  const std::shared_ptr<MenuBarController>& menuBar() const { return menuBar_; }

  // Shared instances, made on first use. The window controllers need the
  // update controller and the store: use them after launch.
  const std::shared_ptr<FinishNotifications>& finishNotifications();
  SettingsWindowController& settings();
  OnboardingWindowController& onboarding();

 private:
  AppDelegate::Launch launchSteps();
  WindowServices& windowServices();

  Platform platform_;
  LoginItemService loginItems_;
  std::unique_ptr<UpdaterController> updater_;
  std::shared_ptr<TransferStore> store_;
  std::shared_ptr<MenuBarController> menuBar_;
  std::shared_ptr<FinishNotifications> finishNotifications_;
  std::unique_ptr<WindowServices> windowServices_;
  std::unique_ptr<OnboardingWindowController> onboarding_;
  std::unique_ptr<SettingsWindowController> settings_;
  AppDelegate delegate_;
};

}  // namespace drovane
