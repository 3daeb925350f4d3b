/*
 * Answers workspace queries from the lists held by the `SessionConnection` and forwards activation
 * to it as a request.
 */
#include "platform/session/RemoteWorkspace.h"

#include <unistd.h>

#include <algorithm>

#include "platform/session/SessionConnection.h"

namespace drovane {

std::vector<RunningApplication> RemoteWorkspace::runningApplications() const {
  return connection_.runningApplications();
}

ProcessID RemoteWorkspace::currentProcess() const { return static_cast<ProcessID>(::getpid()); }

std::optional<ProcessID> RemoteWorkspace::frontmostApplication() const {
  return connection_.frontmostApplication();
}

// The source process is ignored. An unlisted target sends nothing and gives false; true means the
// pid was listed, not that the session has acted.
bool RemoteWorkspace::activate(ProcessID target, ProcessID) {
  const auto applications = connection_.runningApplications();
  const bool listed = std::any_of(
      applications.begin(), applications.end(),
      [target](const RunningApplication& each) { return each.processIdentifier == target; });
  if (listed) connection_.request({{"op", "workspace.activate"}, {"pid", target}});
  return listed;
}

}  // namespace drovane
