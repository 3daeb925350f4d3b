#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/foundation/ObserverList.h"
#include "platform/updater/SelfUpdater.h"

namespace drovane {

// The one object of Drovane's own that touches the self-update framework:
// it starts the framework's updater when it is made, mirrors the updater's
// canCheckForUpdates into an observable value (false until the framework
// reports), forwards the user's check, and reads and writes the framework's
// automatic-check setting directly (Drovane keeps no copy).
//
// Made once at launch and kept for the whole process. Threads: main thread.
class UpdaterController {
 public:
  using ObserverToken = std::uint64_t;

  // Starts `framework` (which must outlive the controller) and subscribes to
  // its canCheckForUpdates, taking the value it has now as the first.
  explicit UpdaterController(SelfUpdater& framework);
  ~UpdaterController();
  UpdaterController(const UpdaterController&) = delete;
  UpdaterController& operator=(const UpdaterController&) = delete;

  bool canCheckForUpdates() const { return canCheckForUpdates_; }

  // False in a build without the self-update framework.
  bool updatesAvailable() const { return framework_.available(); }

  // `observer` is called after each change of canCheckForUpdates.
  ObserverToken observe(std::function<void()> observer);
  void removeObserver(ObserverToken token);

  // The user-initiated check; the framework shows its own window.
  void checkForUpdates();

  bool automaticallyChecksForUpdates() const;
  void setAutomaticallyChecksForUpdates(bool enabled);

 private:
  void receive(bool canCheck);

  SelfUpdater& framework_;
  bool canCheckForUpdates_ = false;
  SelfUpdater::ObserverToken subscription_ = 0;
  ObserverList<> observers_;
};

}  // namespace drovane
