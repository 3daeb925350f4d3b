#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/appkit/Toolkit.h"

namespace drovane {

// The screen as a stream of changes, for a display that keeps its own copy
// (the desktop session's window server): the first message carries the whole
// snapshot, every later one only what changed since the message before, as
// a patch of the snapshot in the format of StatePatch.h, the one the
// session's page reads too:
//
//   {"seq": 1, "snapshot": SNAPSHOT}
//   {"seq": 2, "patch": [["r", 0,
//       "windows/0/content/children/2/children/4/children/0/children/1/fraction",
//       0, 0.43], ...]}
//
// Applying each patch in `seq` order to the previous state gives the current
// snapshot exactly. A progress tick of one row therefore costs a few
// operations, not the whole screen. A display that lost its state (a
// reconnect) asks for `reset` and gets a snapshot again.
//
// Main thread only; the toolkit outlives the stream.
class ChangeStream {
 public:
  explicit ChangeStream(const Toolkit& toolkit) : toolkit_(toolkit) {}

  // The next message, or none when nothing changed since the last one.
  std::optional<nlohmann::json> next();

  // The next message will be a full snapshot.
  void reset() { last_.reset(); }

  // The snapshot the last message brought the display to.
  const std::optional<nlohmann::json>& lastSent() const { return last_; }

 private:
  const Toolkit& toolkit_;
  std::optional<nlohmann::json> last_;
  std::uint64_t seq_ = 0;
};

// Applies a patch message's operations to `state` (for displays written in
// C++, and tests). Returns false, leaving `state` unchanged, when the patch
// does not apply.
bool applyChange(nlohmann::json& state, const nlohmann::json& message);

}  // namespace drovane
