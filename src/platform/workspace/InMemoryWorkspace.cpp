/*
 * Keeps a list of applications, the frontmost process and a log of activations behind one mutex.
 * Getters return copies, so a caller's result does not follow later changes. Setters edit state
 * directly; only activate writes to the log and can call the resign callback.
 */
#include "platform/workspace/InMemoryWorkspace.h"

#include <algorithm>

namespace drovane {

InMemoryWorkspace::InMemoryWorkspace(ProcessID currentProcess,
                                     std::vector<RunningApplication> applications)
    : currentProcess_(currentProcess), applications_(std::move(applications)) {}

std::vector<RunningApplication> InMemoryWorkspace::runningApplications() const {
  std::lock_guard lock(mutex_);
  return applications_;
}

ProcessID InMemoryWorkspace::currentProcess() const {
  std::lock_guard lock(mutex_);
  return currentProcess_;
}

std::optional<ProcessID> InMemoryWorkspace::frontmostApplication() const {
  std::lock_guard lock(mutex_);
  return frontmost_;
}

bool InMemoryWorkspace::activate(ProcessID target, ProcessID source) {
  std::function<void()> resign;
  bool running = false;
  {
    std::lock_guard lock(mutex_);
    running = std::any_of(applications_.begin(), applications_.end(),
                          [target](const auto& app) { return app.processIdentifier == target; });
    // Refused requests are logged too, with accepted false; they leave the frontmost process as it
    // was.
    activations_.push_back(Activation{target, source, running});
    if (running) frontmost_ = target;
    // Copied under the lock and called after it is released, so the callback can call this
    // workspace without deadlocking on the mutex.
    if (running && target != currentProcess_) resign = resign_;
  }
  if (resign) resign();
  return running;
}

void InMemoryWorkspace::setOnResign(std::function<void()> resign) {
  std::lock_guard lock(mutex_);
  resign_ = std::move(resign);
}

void InMemoryWorkspace::setRunningApplications(std::vector<RunningApplication> applications) {
  // The frontmost process is left alone, even if the new list lacks it.
  std::lock_guard lock(mutex_);
  applications_ = std::move(applications);
}

void InMemoryWorkspace::setApplication(std::string_view bundleIdentifier,
                                       std::optional<ProcessID> pid) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(applications_.begin(), applications_.end(), [&](const auto& app) {
    return app.bundleIdentifier == bundleIdentifier;
  });
  if (!pid) {
    // Later entries with the same identifier stay; removing an unknown one does nothing.
    if (found != applications_.end()) applications_.erase(found);
  } else if (found != applications_.end()) {
    found->processIdentifier = *pid;
  } else {
    applications_.push_back(RunningApplication{std::string(bundleIdentifier), *pid});
  }
}

void InMemoryWorkspace::setFrontmost(std::optional<ProcessID> pid) {
  std::lock_guard lock(mutex_);
  frontmost_ = pid;
}

std::vector<Activation> InMemoryWorkspace::activations() const {
  std::lock_guard lock(mutex_);
  return activations_;
}

}  // namespace drovane
