#pragma once

#include <cstdint>
#include <functional>

namespace drovane {

// The self-update framework's standard updater, as Drovane uses it: started
// once at launch, a `canCheckForUpdates` value that changes on its own
// (false until the framework is ready, false again while a check runs), a
// user-initiated check that shows the framework's own window, and an
// automatic-check setting that the framework persists itself.
//
// Threads: main thread only; observers are called on the main thread.
class SelfUpdater {
 public:
  using ObserverToken = std::uint64_t;

  virtual ~SelfUpdater() = default;

  // False when this build has no self-update framework at all (see
  // UnavailableUpdater); every other call then does nothing.
  virtual bool available() const { return true; }

  // Starts the updater. Only the first call counts.
  virtual void start() = 0;

  virtual bool canCheckForUpdates() const = 0;

  // `observer` gets every new value of canCheckForUpdates, after it changed.
  // It is not called with the current value (the caller reads that).
  virtual ObserverToken observeCanCheckForUpdates(std::function<void(bool)> observer) = 0;
  virtual void removeObserver(ObserverToken token) = 0;

  // The user asked to check now; the framework shows what it found in its
  // own window. Ignored while canCheckForUpdates is false.
  virtual void checkForUpdates() = 0;

  virtual bool automaticallyChecksForUpdates() const = 0;
  virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
};

}  // namespace drovane
