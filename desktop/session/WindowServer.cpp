/*
 * Holds one JSON screen per process and stores a new one only after fits() has measured it.
 * setScreen() takes a whole snapshot, while applyChanges() patches a copy of the stored one and
 * then replaces it. Both write the map and bump revision_ as their last steps, so a refusal
 * touches neither and only fills in error.
 */
#include "desktop/session/WindowServer.h"

#include "desktop/session/ClientJSON.h"
#include "desktop/session/SessionLimits.h"
#include "platform/appkit/StatePatch.h"

namespace drovane::desktop {

bool WindowServer::fits(ProcessID pid, const nlohmann::json& screen, std::size_t& size,
                        std::string& error) const {
  // Depth comes first, so a tree that nests too deep never reaches encodeJSON().
  if (!withinDepth(screen, kMaxJSONDepth)) {
    error = "the screen nests deeper than " + std::to_string(kMaxJSONDepth) + " levels";
    return false;
  }
  size = encodeJSON(screen).size();
  if (size > kMaxScreenBytes) {
    error = "the screen is larger than " + std::to_string(kMaxScreenBytes >> 10) + " KiB";
    return false;
  }
  // This process's old screen is left out because the new one replaces it: with 5 KiB kept for
  // others and 3 KiB for pid, a 4 KiB screen counts as 9, not 12.
  std::size_t others = 0;
  for (const auto& [each, kept] : screens_) {
    if (each != pid) others += kept.size;
  }
  if (others + size > kMaxScreensBytes) {
    error =
        "the screens together are larger than " + std::to_string(kMaxScreensBytes >> 10) + " KiB";
    return false;
  }
  return true;
}

bool WindowServer::setScreen(ProcessID pid, nlohmann::json snapshot, std::string& error) {
  if (!snapshot.is_object()) {
    error = "a screen snapshot must be an object";
    return false;
  }
  std::size_t size = 0;
  if (!fits(pid, snapshot, size, error)) return false;
  screens_[pid] = {std::move(snapshot), size};
  ++revision_;
  return true;
}

bool WindowServer::applyChanges(ProcessID pid, const nlohmann::json& changes, std::string& error) {
  if (!changes.is_array()) {
    error = "changes must be an array";
    return false;
  }
  auto found = screens_.find(pid);
  if (found == screens_.end()) {
    error = "no screen to change: send a snapshot first";
    return false;
  }
  // The toolkit's change stream speaks the page's patch format.
  nlohmann::json changed = found->second.screen;
  if (auto problem = applyStatePatch(changed, changes)) {
    error = "changes do not apply: " + *problem;
    return false;
  }
  // A patch may replace the whole document, for example with an array, so setScreen()'s object
  // rule is checked again.
  if (!changed.is_object()) {
    error = "changes must leave an object";
    return false;
  }
  // Copies and moves can nest a screen deeper, or grow it, beyond anything
  // one request carried.
  std::size_t size = 0;
  if (!fits(pid, changed, size, error)) return false;
  found->second = {std::move(changed), size};
  ++revision_;
  return true;
}

// The pointer leads into the map: remove(pid) ends its life, and an update for that pid changes
// what it shows.
const nlohmann::json* WindowServer::screen(ProcessID pid) const {
  auto found = screens_.find(pid);
  return found == screens_.end() ? nullptr : &found->second.screen;
}

}  // namespace drovane::desktop
