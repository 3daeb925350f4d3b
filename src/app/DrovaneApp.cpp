/*
 * Builds the application's objects over the given platform and supplies the launch steps that the
 * delegate runs. Constructing it only stores those steps as closures; launch() runs them, filling
 * updater_, store_ and menuBar_ in turn. The finish announcements and the window controllers are
 * made on first request and then shared, so the menu bar and the windows use the same instances.
 */
#include "app/DrovaneApp.h"

#include "menubar/SystemNotificationClient.h"
#include "preferences/PreferenceDefaults.h"
#include "preferences/PreferenceKeys.h"

namespace drovane {

// The initialisers read platform_ rather than the parameter, which has already been moved from.
// This relies on platform_ being declared before loginItems_ and delegate_.
DrovaneApp::DrovaneApp(Platform platform)
    : platform_(std::move(platform)),
      loginItems_({platform_.loginItemRecord, platform_.defaults,
                   std::string(preference_key::kOpenAtLoginPending), platform_.bundle.bundlePath,
                   platform_.systemLog}),
      delegate_(launchSteps()) {
  // Reopen requests reach the delegate from the start: before the menu bar
  // exists they do nothing.
  platform_.toolkit.application().setDelegate(Application::Delegate{[this](bool hasVisibleWindows) {
    return delegate_.applicationShouldHandleReopen(hasVisibleWindows);
  }});
}

// The toolkit and the notification centre outlive this object and hold callbacks that point into
// it, so both are cleared before the members go.
DrovaneApp::~DrovaneApp() {
  platform_.toolkit.application().setDelegate({});
  platform_.notificationCenter.setDelegate({});
}

void DrovaneApp::launch() { delegate_.applicationDidFinishLaunching(); }

AppDelegate::Launch DrovaneApp::launchSteps() {
  return AppDelegate::Launch{
      platform_.runtime,
      platform_.defaults,
      [](UserDefaults& defaults) { registerPreferenceDefaults(defaults); },
      [this](AppDelegate& delegate) {
        platform_.notificationCenter.setDelegate(NotificationCenterDelegate{
            [&delegate](const DeliveredNotification&, std::function<void(unsigned)> completion) {
              delegate.willPresentNotification(completion);
            },
            [&delegate](const NotificationResponse& response, std::function<void()> done) {
              delegate.didReceiveNotificationResponse(response.actionIdentifier, std::move(done));
            }});
      },
      [this] { updater_ = std::make_unique<UpdaterController>(platform_.selfUpdater); },
      [this] {
        // A supplied factory replaces the default store entirely, and the later steps use whatever
        // it put in store_.
        if (platform_.makeStore) {
          store_ = platform_.makeStore();
          return;
        }
        store_ = TransferStore::create(TransferStore::Services{
            platform_.runtime, platform_.accessibility, platform_.workspace, platform_.defaults,
            platform_.finishLog, platform_.traceLog, platform_.strings});
      },
      [this] {
        // The controller takes store_, so the store step must have run before this one.
        menuBar_ = MenuBarController::create(
            store_, MenuBarController::Services{platform_.toolkit, platform_.defaults,
                                                platform_.workspace, platform_.accessibility,
                                                finishNotifications(), platform_.tracked,
                                                [open = platform_.openURL](const std::string& url) {
                                                  // An empty openURL makes opening a link do nothing
                                                  // instead of throwing.
                                                  if (open) open(url);
                                                },
                                                [this] { settings().show(); }});
        // The delegate keeps this closure, so it holds the controller weakly and does not prolong
        // its life; once the controller is gone, opening does nothing.
        return AppDelegate::OpenPopover([weak = std::weak_ptr<MenuBarController>(menuBar_)] {
          if (const auto menuBar = weak.lock()) menuBar->openPopover();
        });
      },
      [this] { store_->start(); },
      [this] { loginItems_.applyPendingLoginItem(); },
      [this] { onboarding().show(); },
      [this] { return platform_.launchEvent; }};
}

const std::shared_ptr<FinishNotifications>& DrovaneApp::finishNotifications() {
  if (!finishNotifications_) {
    finishNotifications_ = FinishNotifications::create(
        platform_.defaults, systemNotificationClient(platform_.notificationCenter));
  }
  return finishNotifications_;
}

// The first call dereferences updater_ and passes on store_ as it is then, so it must come after
// the launch steps that fill them. Later calls return the same bundle.
WindowServices& DrovaneApp::windowServices() {
  if (!windowServices_) {
    windowServices_ = std::make_unique<WindowServices>(WindowServices{
        platform_.toolkit, platform_.defaults, loginItems_, *updater_, finishNotifications(),
        store_, platform_.accessibility, platform_.openURL, platform_.bundle});
  }
  return *windowServices_;
}

OnboardingWindowController& DrovaneApp::onboarding() {
  if (!onboarding_) onboarding_ = std::make_unique<OnboardingWindowController>(windowServices());
  return *onboarding_;
}

SettingsWindowController& DrovaneApp::settings() {
  if (!settings_) {
    // Asking for the settings first also creates the first-run controller, as the settings
    // controller is handed it.
    settings_ = std::make_unique<SettingsWindowController>(windowServices(), onboarding());
  }
  return *settings_;
}

}  // namespace drovane
