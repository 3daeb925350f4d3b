#include "desktop/session/WindowServer.h"

#include "platform/appkit/StatePatch.h"

namespace drovane::desktop {

bool WindowServer::setScreen(ProcessID pid, nlohmann::json snapshot, std::string& error) {
  if (!snapshot.is_object()) {
    error = "a screen snapshot must be an object";
    return false;
  }
  screens_[pid] = std::move(snapshot);
  ++revision_;
  return true;
}

bool WindowServer::applyChanges(ProcessID pid, const nlohmann::json& changes, std::string& error) {
  auto found = screens_.find(pid);
  if (found == screens_.end()) {
    error = "no screen to change: send a snapshot first";
    return false;
  }
  if (!changes.is_array()) {
    error = "changes must be an array";
    return false;
  }
  // The toolkit's change stream speaks the page's patch format.
  nlohmann::json changed = found->second;
  if (auto problem = applyStatePatch(changed, changes)) {
    error = "changes do not apply: " + *problem;
    return false;
  }
  if (!changed.is_object()) {
    error = "changes must leave an object";
    return false;
  }
  found->second = std::move(changed);
  ++revision_;
  return true;
}

const nlohmann::json* WindowServer::screen(ProcessID pid) const {
  auto found = screens_.find(pid);
  return found == screens_.end() ? nullptr : &found->second;
}

}  // namespace drovane::desktop
