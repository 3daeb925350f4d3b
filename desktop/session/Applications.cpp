/*
 * Keeps the applications in the order they were added, and apart from them the pid of the one in
 * front. That pid is either absent or belongs to an application in the list: add, remove and
 * activate each keep this true. Lookups scan the list.
 */
#include "desktop/session/Applications.h"

#include <algorithm>

namespace drovane::desktop {

// Removing the same pid first keeps pids unique; an application added again moves to the end of
// the list.
void Applications::add(SessionApplication application) {
  remove(application.pid);
  applications_.push_back(std::move(application));
  if (!frontmost_) frontmost_ = applications_.back().pid;
}

void Applications::remove(ProcessID pid) {
  std::erase_if(applications_, [pid](const SessionApplication& each) { return each.pid == pid; });
  if (frontmost_ == pid) {
    frontmost_ =
        applications_.empty() ? std::nullopt : std::optional<ProcessID>(applications_.front().pid);
  }
}

// The pointer leads into the vector, so it must not be kept across add or remove.
const SessionApplication* Applications::find(ProcessID pid) const {
  auto found = std::find_if(applications_.begin(), applications_.end(),
                            [pid](const SessionApplication& each) { return each.pid == pid; });
  return found == applications_.end() ? nullptr : &*found;
}

// The earliest added wins when several share the identifier.
const SessionApplication* Applications::findBundle(std::string_view bundleIdentifier) const {
  auto found = std::find_if(
      applications_.begin(), applications_.end(),
      [&](const SessionApplication& each) { return each.bundleIdentifier == bundleIdentifier; });
  return found == applications_.end() ? nullptr : &*found;
}

bool Applications::activate(ProcessID pid) {
  if (!find(pid)) return false;
  frontmost_ = pid;
  return true;
}

nlohmann::json Applications::toJSON() const {
  nlohmann::json list = nlohmann::json::array();
  for (const SessionApplication& each : applications_) {
    list.push_back({{"bundleIdentifier", each.bundleIdentifier},
                    {"name", each.name},
                    {"pid", each.pid},
                    {"simulated", each.simulated}});
  }
  return {{"applications", list},
          {"frontmost", frontmost_ ? nlohmann::json(*frontmost_) : nlohmann::json(nullptr)}};
}

}  // namespace drovane::desktop
