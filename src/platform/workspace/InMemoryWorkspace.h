#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/ProcessID.h"
#include "platform/workspace/Workspace.h"

namespace drovane {

// One call of `activate`, as the workspace answered it.
struct Activation {
  ProcessID target = 0;
  ProcessID source = 0;
  bool accepted = false;
  friend bool operator==(const Activation&, const Activation&) = default;
};

// A workspace that lives only in memory: for tests and the replay tool.
// Any thread; every call is atomic.
class InMemoryWorkspace final : public Workspace {
 public:
  explicit InMemoryWorkspace(ProcessID currentProcess = 100,
                             std::vector<RunningApplication> applications = {});

  std::vector<RunningApplication> runningApplications() const override;
  ProcessID currentProcess() const override;
  std::optional<ProcessID> frontmostApplication() const override;
  // Accepted when `target` is running; the target then becomes frontmost,
  // and when it is another application than this one, this one resigns
  // (see setOnResign).
  bool activate(ProcessID target, ProcessID source) override;

  // What this application does when another comes to the front through
  // `activate`: on the platform it is no longer active (its transient
  // popover closes). Called on the activating thread, outside the lock.
  void setOnResign(std::function<void()> resign);

  void setRunningApplications(std::vector<RunningApplication> applications);

  // Puts the first application with that bundle identifier at `pid`, in its
  // place in the list (appended when there was none), or removes it when
  // `pid` is absent. With a `FinderState`:
  //   workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
  void setApplication(std::string_view bundleIdentifier, std::optional<ProcessID> pid);

  // Frontmost as the system reports it; need not be running.
  void setFrontmost(std::optional<ProcessID> pid);

  // Every activation asked for, in order.
  std::vector<Activation> activations() const;

 private:
  mutable std::mutex mutex_;
  ProcessID currentProcess_;
  std::vector<RunningApplication> applications_;
  std::optional<ProcessID> frontmost_;
  std::vector<Activation> activations_;
  std::function<void()> resign_;
};

}  // namespace drovane
