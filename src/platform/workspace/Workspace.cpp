/*
 * Finds a running application by bundle identifier in one copy of the workspace's list. The match
 * is exact and case-sensitive, and the earliest entry wins when several share the identifier.
 */
#include "platform/workspace/Workspace.h"

#include <algorithm>

namespace drovane {

std::optional<RunningApplication> firstApplication(const Workspace& workspace,
                                                   std::string_view bundleIdentifier) {
  std::vector<RunningApplication> applications = workspace.runningApplications();
  auto found = std::find_if(applications.begin(), applications.end(), [&](const auto& app) {
    return app.bundleIdentifier == bundleIdentifier;
  });
  if (found == applications.end()) return std::nullopt;
  return *found;
}

}  // namespace drovane
