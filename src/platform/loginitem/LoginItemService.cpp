/*
 * Carries a wish to open at login into the system's record, or stores it as a flag while the
 * application runs from a temporary location. The first-run request, the settings switch and the
 * launch-time step can each end in applyLoginItem, which compares the wish with the current status
 * before it changes anything. The stored flag carries a request from one launch to the next.
 */
#include "platform/loginitem/LoginItemService.h"

#include "platform/loginitem/InstallLocation.h"

namespace drovane {

LoginItemService::LoginItemService(Services services) : services_(std::move(services)) {}

bool LoginItemService::isTemporaryLocation() const {
  return drovane::isTemporaryLocation(services_.bundlePath);
}

bool LoginItemService::applyLoginItem(OpenAtLogin wanted) {
  const bool enabled = services_.system.status() == kLoginItemEnabled;
  // Only the enabled status counts as on, so asking for on while the item awaits approval still
  // calls registerItem.
  if ((wanted == OpenAtLogin::on) == enabled) return true;
  const auto error = wanted == OpenAtLogin::on ? services_.system.registerItem()
                                               : services_.system.unregisterItem();
  if (!error) return true;
  if (services_.systemLog) {
    services_.systemLog("Drovane: failed to update login item: " + error->localizedDescription);
  }
  return false;
}

void LoginItemService::setOpenAtLogin(OpenAtLogin wanted) {
  if (wanted == OpenAtLogin::on && isTemporaryLocation()) {
    services_.defaults.set(services_.pendingKey, DefaultsValue(true));
    return;
  }
  services_.defaults.remove(services_.pendingKey);
  if ((wanted == OpenAtLogin::on) != loginItemEnabled()) applyLoginItem(wanted);
}

bool LoginItemService::settleLoginItem(OpenAtLogin wanted) {
  services_.defaults.remove(services_.pendingKey);
  return applyLoginItem(wanted);
}

void LoginItemService::applyPendingLoginItem() {
  if (!pending() || isTemporaryLocation()) return;
  // Removed before the attempt, so a failed registration is not tried again at the next launch.
  services_.defaults.remove(services_.pendingKey);
  applyLoginItem(OpenAtLogin::on);
}

bool LoginItemService::loginItemEnabled() const {
  return services_.system.status() == kLoginItemEnabled;
}

bool LoginItemService::loginItemNeedsApproval() const {
  return services_.system.status() == kLoginItemRequiresApproval;
}

bool LoginItemService::pending() const {
  return services_.defaults.boolValue(services_.pendingKey).value_or(false);
}

void LoginItemService::openLoginItemsSettings() { services_.system.openLoginItemsSettings(); }

}  // namespace drovane
