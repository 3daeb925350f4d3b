#include "desktop/session/WindowServer.h"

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
  try {
    nlohmann::json changed = found->second.patch(changes);
    if (!changed.is_object()) {
      error = "changes must leave an object";
      return false;
    }
    found->second = std::move(changed);
  } catch (const nlohmann::json::exception& exception) {
    error = std::string("changes do not apply: ") + exception.what();
    return false;
  }
  ++revision_;
  return true;
}

const nlohmann::json* WindowServer::screen(ProcessID pid) const {
  auto found = screens_.find(pid);
  return found == screens_.end() ? nullptr : &found->second;
}

}  // namespace drovane::desktop
