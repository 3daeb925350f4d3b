#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/foundation/ProcessID.h"

namespace drovane::desktop {

// The session's window server: each application's screen (its status items,
// windows and their view trees, in the screen-snapshot format) as the
// application last described it. Applications send a whole snapshot, then
// changes to it; the server keeps the result and the control surface shows
// it. Input for an application's items goes back to it as events (the
// session's server sends them). Main thread only.
class WindowServer {
 public:
  // Replaces the application's screen. False (and nothing kept) when the
  // snapshot is not an object, nests too deep or would take this screen or
  // all of them past their bounds (SessionLimits.h).
  bool setScreen(ProcessID pid, nlohmann::json snapshot, std::string& error);

  // Applies changes to the screen: a JSON Patch (RFC 6902) array against
  // the snapshot. All or nothing: a change that does not apply, or whose
  // result is out of bounds as above, leaves the screen as it was.
  bool applyChanges(ProcessID pid, const nlohmann::json& changes, std::string& error);

  void remove(ProcessID pid) { screens_.erase(pid); }

  // The application's screen; absent when it never sent one.
  const nlohmann::json* screen(ProcessID pid) const;

  // Every change bumps this, so observers can tell a new screen.
  std::uint64_t revision() const { return revision_; }

 private:
  struct Kept {
    nlohmann::json screen;
    std::size_t size = 0;  // encoded
  };
  bool fits(ProcessID pid, const nlohmann::json& screen, std::size_t& size,
            std::string& error) const;

  std::map<ProcessID, Kept> screens_;
  std::uint64_t revision_ = 0;
};

}  // namespace drovane::desktop
