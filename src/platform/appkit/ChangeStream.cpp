/*
 * Compares the current screen snapshot with the last one sent and emits the difference;
 * applyChange is the receiving half.
 */
#include "platform/appkit/ChangeStream.h"

#include "platform/appkit/ScreenSnapshot.h"
#include "platform/appkit/StatePatch.h"

namespace drovane {

std::optional<nlohmann::json> ChangeStream::next() {
  nlohmann::json now = screenSnapshot(toolkit_);
  if (!last_) {
    // Copied, because `now` itself is moved into the message.
    last_ = now;
    return nlohmann::json{{"seq", ++seq_}, {"snapshot", std::move(now)}};
  }
  nlohmann::json patch = statePatch(*last_, now);
  // An unchanged screen uses up no sequence number.
  if (patch.empty()) return std::nullopt;
  last_ = std::move(now);
  return nlohmann::json{{"seq", ++seq_}, {"patch", std::move(patch)}};
}

bool applyChange(nlohmann::json& state, const nlohmann::json& message) {
  if (!message.is_object()) return false;
  if (auto snapshot = message.find("snapshot"); snapshot != message.end()) {
    state = *snapshot;
    return true;
  }
  auto patch = message.find("patch");
  if (patch == message.end() || !patch->is_array()) return false;
  // applyStatePatch reports a failure through its result, hence the negation.
  return !applyStatePatch(state, *patch);
}

}  // namespace drovane
