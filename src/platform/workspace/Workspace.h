#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/ProcessID.h"

namespace drovane {

struct RunningApplication {
  std::string bundleIdentifier;
  ProcessID processIdentifier = 0;
  friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

inline constexpr std::string_view kFinderBundleIdentifier = "com.apple.finder";

// The platform's workspace: the running applications and who is in front.
// Called from the scan queue (the list) and the main thread (activation).
class Workspace {
 public:
  virtual ~Workspace() = default;

  // The running applications, in the workspace's order.
  virtual std::vector<RunningApplication> runningApplications() const = 0;

  // Drovane's own process.
  virtual ProcessID currentProcess() const = 0;

  // The frontmost application, when there is one.
  virtual std::optional<ProcessID> frontmostApplication() const = 0;

  // Brings the application with `target` to the front, naming `source` as
  // the application that asks; false when no such application runs.
  virtual bool activate(ProcessID target, ProcessID source) = 0;
};

// The first running application with that bundle identifier.
std::optional<RunningApplication> firstApplication(const Workspace& workspace,
                                                   std::string_view bundleIdentifier);

}  // namespace drovane
