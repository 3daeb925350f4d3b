#pragma once

#include <sys/types.h>

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/workspace/Workspace.h"

namespace drovane {

// One call of `activate`, as the workspace answered it.
struct Activation {
  pid_t target = 0;
  pid_t source = 0;
  bool accepted = false;
  friend bool operator==(const Activation&, const Activation&) = default;
};

// A workspace that lives only in memory: for tests and the replay tool.
// Any thread; every call is atomic.
class InMemoryWorkspace final : public Workspace {
 public:
  explicit InMemoryWorkspace(pid_t currentProcess = 100,
                             std::vector<RunningApplication> applications = {});

  std::vector<RunningApplication> runningApplications() const override;
  pid_t currentProcess() const override;
  std::optional<pid_t> frontmostApplication() const override;
  // Accepted when `target` is running; the target then becomes frontmost.
  bool activate(pid_t target, pid_t source) override;

  void setRunningApplications(std::vector<RunningApplication> applications);

  // Puts the first application with that bundle identifier at `pid`, in its
  // place in the list (appended when there was none), or removes it when
  // `pid` is absent. With a `FinderState`:
  //   workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
  void setApplication(std::string_view bundleIdentifier, std::optional<pid_t> pid);

  // Frontmost as the system reports it; need not be running.
  void setFrontmost(std::optional<pid_t> pid);

  // Every activation asked for, in order.
  std::vector<Activation> activations() const;

 private:
  mutable std::mutex mutex_;
  pid_t currentProcess_;
  std::vector<RunningApplication> applications_;
  std::optional<pid_t> frontmost_;
  std::vector<Activation> activations_;
};

}  // namespace drovane
