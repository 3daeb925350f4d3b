#pragma once

#include "platform/updater/SelfUpdater.h"

namespace drovane {

// A build without the self-update framework: nothing to start, never able
// to check, no automatic checks. It says so (`available` false), so the
// settings tell the user that updates are unavailable in this build rather
// than offering a check that cannot happen.
class UnavailableUpdater final : public SelfUpdater {
 public:
  bool available() const override { return false; }
  void start() override {}
  bool canCheckForUpdates() const override { return false; }
  ObserverToken observeCanCheckForUpdates(std::function<void(bool)>) override { return 0; }
  void removeObserver(ObserverToken) override {}
  void checkForUpdates() override {}
  bool automaticallyChecksForUpdates() const override { return false; }
  void setAutomaticallyChecksForUpdates(bool) override {}
};

}  // namespace drovane
