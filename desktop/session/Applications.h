#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ProcessID.h"

namespace drovane::desktop {

inline constexpr const char* kSystemSettingsBundleIdentifier = "com.apple.systempreferences";

// One application of the session: simulated (Finder, System Settings) or a
// client that connected and said hello.
struct SessionApplication {
  std::string bundleIdentifier;
  std::string name;
  ProcessID pid = 0;
  bool simulated = false;
};

// The session's running applications, in launch order, and which is in
// front. Simulated applications get process ids above any the kernel hands
// out, so they never collide with a client's real one. Main thread only.
class Applications {
 public:
  // The first process id given to simulated applications (above Linux's
  // largest pid_max).
  static constexpr ProcessID kFirstSimulatedPid = 5'000'001;

  ProcessID nextSimulatedPid() { return nextPid_++; }

  void add(SessionApplication application);
  // Removes the application with that pid; the frontmost falls back to the
  // last one launched.
  void remove(ProcessID pid);
  const std::vector<SessionApplication>& list() const { return applications_; }
  const SessionApplication* find(ProcessID pid) const;
  const SessionApplication* findBundle(std::string_view bundleIdentifier) const;

  std::optional<ProcessID> frontmost() const { return frontmost_; }
  // False when no such application runs.
  bool activate(ProcessID pid);

  // {"applications": [{bundleIdentifier, name, pid, simulated}], "frontmost": pid|null}
  nlohmann::json toJSON() const;

 private:
  std::vector<SessionApplication> applications_;
  std::optional<ProcessID> frontmost_;
  ProcessID nextPid_ = kFirstSimulatedPid;
};

}  // namespace drovane::desktop
