#include "platform/session/SessionDisplay.h"

#include "platform/appkit/InputJSON.h"

namespace drovane {

using nlohmann::json;

SessionDisplay::SessionDisplay(Toolkit& toolkit, SessionConnection& connection)
    : toolkit_(toolkit), connection_(connection), stream_(toolkit), input_(toolkit) {
  toolkit_.addDisplay(*this);
  connectionToken_ = connection_.onConnectionChange([this](bool connected) {
    if (connected) resend();
  });
  inputToken_ = connection_.onEvent("input", [this](const json& event) {
    if (auto problem = dispatch(event.value("input", json()))) {
      connection_.request({{"op", "screen.inputFailed"}, {"reason", *problem}});
    }
  });
  if (connection_.connected()) resend();
}

SessionDisplay::~SessionDisplay() {
  toolkit_.removeDisplay(*this);
  connection_.removeObserver(connectionToken_);
  connection_.removeObserver(inputToken_);
}

void SessionDisplay::resend() {
  stream_.reset();
  screenChanged();
}

void SessionDisplay::screenChanged() {
  if (!connection_.connected()) return;  // the next welcome sends a snapshot
  std::optional<json> message = stream_.next();
  if (!message) return;
  json request;
  if (message->contains("snapshot")) {
    request = {{"op", "screen.snapshot"}, {"screen", (*message)["snapshot"]}};
  } else {
    request = {{"op", "screen.changes"}, {"changes", (*message)["patch"]}};
  }
  connection_.request(std::move(request),
                      [this, alive = std::weak_ptr<bool>(alive_)](std::optional<json> reply) {
                        if (alive.expired()) return;
                        // The server's copy is not ours: start again from a snapshot.
                        if (reply && !reply->value("ok", false)) resend();
                      });
}

std::optional<std::string> SessionDisplay::dispatch(const json& input) {
  // A click may name a status item other than the first; everything else is
  // the UI scenario's input JSON, which the toolkit reads itself.
  if (input.is_object() && input.size() == 2 && input.value("click", "") == "statusItem" &&
      input.contains("index") && input["index"].is_number_unsigned()) {
    if (auto error = input_.clickStatusItem(input["index"].get<std::size_t>())) {
      return std::string(inputErrorName(*error));
    }
    return std::nullopt;
  }
  if (auto failure = dispatchInputJSON(input_, input)) return failure->message;
  return std::nullopt;
}

}  // namespace drovane
