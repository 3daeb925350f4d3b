/*
 * Shows the settings form and applies its changes at once. body reads the login item's state from
 * two observed values, which rereadLoginItem refreshes from the service after a flip of the switch
 * and on each activation of the application. The updater's state is read directly while rendering.
 * attach subscribes the host to these sources and to the transfer sections, and keeps it for the
 * explicit render in setAutomaticChecks.
 */
#include "windows/SettingsView.h"

#include "windows/LoginItemHint.h"
#include "windows/WindowFrames.h"

namespace drovane {

std::string versionText(const BundleInfo& bundle) {
  return bundle.shortVersion.value_or("?") + " (" + bundle.buildVersion.value_or("?") + ")";
}

SettingsView::SettingsView(WindowServices& services, std::function<void()> replayWelcome)
    : services_(services),
      replayWelcome_(std::move(replayWelcome)),
      launchAtLogin_(services.loginItems.loginItemEnabled()),
      needsApproval_(services.loginItems.loginItemNeedsApproval()),
      transfer_(TransferSettingsSections::make(services.toolkit.runtime(), services.defaults,
                                               services.notifications, services.openURL)) {
  // The user may have switched the item on or off in Login Items meanwhile.
  becameActive_ =
      services_.toolkit.application().observeDidBecomeActive([this] { rereadLoginItem(); });
}

// The observer captures `this`, so it has to be removed before the view goes.
SettingsView::~SettingsView() { services_.toolkit.application().removeObserver(becameActive_); }

void SettingsView::setLaunchAtLogin(bool on) {
  // Shows the requested position first; the reread below corrects it. If switching on is refused,
  // the value goes to true here, the service still reports false, and the switch returns to off.
  launchAtLogin_.set(on);
  // The switch decides: a request left pending by the first-run flow goes.
  services_.loginItems.settleLoginItem(openAtLoginFrom(on));
  rereadLoginItem();
}

// Only copies the service's status into the observed values; it changes nothing in the login item.
void SettingsView::rereadLoginItem() {
  needsApproval_.set(services_.loginItems.loginItemNeedsApproval());
  launchAtLogin_.set(services_.loginItems.loginItemEnabled());
}

void SettingsView::setAutomaticChecks(bool on) {
  services_.updater.setAutomaticallyChecksForUpdates(on);
  // The host is held weakly, so before attach or after the host has gone there is nothing to
  // render and the setting is still written.
  if (const auto host = host_.lock()) host->setNeedsRender();
}

View SettingsView::body() {
  UpdaterController& updater = services_.updater;
  std::vector<View> sections;
  std::vector<View> general;
  general.push_back(toggle("Open Drovane at login",
                           Binding<bool>{[this] { return launchAtLogin_.get(); },
                                         [this](const bool& on) { setLaunchAtLogin(on); }}));
  // Registered but switched off by the user or the desktop: switching on
  // again would spring back, so say where it is turned on.
  if (needsApproval_.get()) {
    general.push_back(loginItemApprovalHint(services_.loginItems).id("general.loginItemHint"));
  }
  general.push_back(button("Replay welcome…", replayWelcome_));
  sections.push_back(section("General", std::move(general)));
  for (View& transfer : transfer_.sections()) sections.push_back(std::move(transfer));
  std::vector<View> updates;
  if (updater.updatesAvailable()) {
    updates.push_back(button("Check for Updates…", [&updater] {
                        // Enabled as of this render; the host's dependency on the updater brings a
                        // new render when the updater announces a change.
                        updater.checkForUpdates();
                      }).enabled(updater.canCheckForUpdates()));
    updates.push_back(
        toggle("Check for updates automatically",
               Binding<bool>{[&updater] { return updater.automaticallyChecksForUpdates(); },
                             [this](const bool& on) { setAutomaticChecks(on); }}));
  } else {
    updates.push_back(text(kUpdatesUnavailableNote).foreground(Color::secondary));
  }
  updates.push_back(hstack({text("Version"), spacer(),
                            text(versionText(services_.bundle)).foreground(Color::secondary)})
                        .id("version"));
  sections.push_back(section("Updates", std::move(updates)));
  return form(std::move(sections)).frame(window_frame::fixed(460, 620));
}

void SettingsView::attach(const std::shared_ptr<ViewHost>& host) {
  // Kept weakly, so the view does not extend the host's life.
  host_ = host;
  host->dependOn(observationOf(launchAtLogin_));
  host->dependOn(observationOf(needsApproval_));
  host->dependOn(observationOf(services_.updater));
  transfer_.dependOn(*host);
}

}  // namespace drovane
