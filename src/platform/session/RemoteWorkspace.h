#pragma once

#include "platform/workspace/Workspace.h"

namespace drovane {

class SessionConnection;

// `Workspace` over the session: the running applications and the frontmost
// one are what the session last pushed (empty while disconnected, so
// Finder counts as not running); `activate` is sent without waiting.
// Any thread.
class RemoteWorkspace final : public Workspace {
 public:
  explicit RemoteWorkspace(SessionConnection& connection) : connection_(connection) {}

  std::vector<RunningApplication> runningApplications() const override;
  // This process: the session lists applications by their real pid.
  ProcessID currentProcess() const override;
  std::optional<ProcessID> frontmostApplication() const override;
  // True when the target is among the session's applications; the session
  // then brings it to the front.
  bool activate(ProcessID target, ProcessID source) override;

 private:
  SessionConnection& connection_;
};

}  // namespace drovane
