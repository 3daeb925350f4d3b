/*
 * Relays between the framework's updater and Drovane's observers: changes come in through receive,
 * which updates the mirrored value and notifies, while checks and the automatic-check setting pass
 * straight through to the framework.
 */
#include "platform/updater/UpdaterController.h"

namespace drovane {

UpdaterController::UpdaterController(SelfUpdater& framework) : framework_(framework) {
  framework_.start();
  // Observed with "initial" and "new": the current value, then every change.
  subscription_ = framework_.observeCanCheckForUpdates([this](bool value) { receive(value); });
  // Subscribing does not deliver the current value, so it is read here; receive ignores it if it
  // is still false.
  receive(framework_.canCheckForUpdates());
}

// The subscribed callback captures this, so it must not outlive the controller.
UpdaterController::~UpdaterController() { framework_.removeObserver(subscription_); }

void UpdaterController::receive(bool canCheck) {
  if (canCheckForUpdates_ == canCheck) return;
  canCheckForUpdates_ = canCheck;
  observers_.notify();
}

UpdaterController::ObserverToken UpdaterController::observe(std::function<void()> observer) {
  return observers_.add(std::move(observer));
}

void UpdaterController::removeObserver(ObserverToken token) { observers_.remove(token); }

void UpdaterController::checkForUpdates() { framework_.checkForUpdates(); }

bool UpdaterController::automaticallyChecksForUpdates() const {
  return framework_.automaticallyChecksForUpdates();
}

void UpdaterController::setAutomaticallyChecksForUpdates(bool enabled) {
  framework_.setAutomaticallyChecksForUpdates(enabled);
}

}  // namespace drovane
