#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/bundle/BundleInfo.h"
#include "platform/views/ObservableObject.h"
#include "platform/views/View.h"
#include "platform/views/ViewHost.h"
#include "windows/TransferSettingsSections.h"
#include "windows/WindowServices.h"

namespace drovane {

// The version as the settings show it: the short version, a space and the
// build version in parentheses; a missing value is a question mark
// ("1.2 (34)", "? (34)", "? (?)").
std::string versionText(const BundleInfo& bundle);

// Said in "Updates" instead of its two controls in a build without the
// self-update framework.
inline constexpr const char* kUpdatesUnavailableNote = "Updates are unavailable in this build.";

// The settings window's content: one grouped form, 460 x 620 points, of
// five sections: "General" ("Open Drovane at login", "Replay welcome…"),
// the three TransferSettingsSections, and "Updates" ("Check for Updates…",
// enabled only while the updater can check; "Check for updates
// automatically"; "Version").
//
// `launchAtLogin` starts from whether the login item is enabled. Flipping
// the switch applies the change at once (withdrawing a request the
// first-run flow left pending) and then shows the status read back, so a
// refused change springs back. While the item needs approval (switched off
// in the system's Login Items) the approval hint shows beneath it; both are
// read again each time the application becomes active while it shows.
//
// Main thread only; lives as long as its window's content.
class SettingsView {
 public:
  SettingsView(WindowServices& services, std::function<void()> replayWelcome);
  ~SettingsView();
  SettingsView(const SettingsView&) = delete;
  SettingsView& operator=(const SettingsView&) = delete;

  // The controls' actions refer to this view: they run only while it lives.
  View body();
  // Subscribes `host` to everything the body reads, and keeps it to ask for
  // renders after writes nothing else announces (the updater's setting).
  void attach(const std::shared_ptr<ViewHost>& host);

  bool launchAtLogin() const { return launchAtLogin_.get(); }

 private:
  void setLaunchAtLogin(bool on);
  // Reads the login item's status again (after a change, or on coming back
  // from the system's Login Items).
  void rereadLoginItem();
  void setAutomaticChecks(bool on);

  WindowServices& services_;
  std::function<void()> replayWelcome_;
  ObservableValue<bool> launchAtLogin_;
  ObservableValue<bool> needsApproval_;
  TransferSettingsSections transfer_;
  std::weak_ptr<ViewHost> host_;
  Application::ObserverToken becameActive_ = 0;
};

}  // namespace drovane
