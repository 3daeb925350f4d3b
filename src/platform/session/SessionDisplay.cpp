#include "platform/session/SessionDisplay.h"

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
  std::optional<InputError> error;
  if (input.is_string()) {
    const std::string action = input;
    if (action == "activate") {
      input_.activate();
    } else if (action == "deactivate") {
      input_.deactivate();
    } else if (action == "reopen") {
      input_.reopen();
    } else {
      return "unknown input: " + action;
    }
    return std::nullopt;
  }
  if (!input.is_object() || input.size() < 1) return std::string("input must be an object");
  if (input.contains("click")) {
    error = input_.clickStatusItem(input.value("index", std::size_t{0}));
  } else if (auto tap = input.find("tap"); tap != input.end() && tap->is_string()) {
    error = input_.tap(tap->get<std::string>());
  } else if (auto toggle = input.find("toggle"); toggle != input.end() && toggle->is_object() &&
                                                 toggle->size() == 1 &&
                                                 toggle->begin().value().is_boolean()) {
    error = input_.toggle(toggle->begin().key(), toggle->begin().value().get<bool>());
  } else if (auto choose = input.find("choose"); choose != input.end() && choose->is_object() &&
                                                 choose->size() == 1 &&
                                                 choose->begin().value().is_string()) {
    error = input_.choose(choose->begin().key(), choose->begin().value().get<std::string>());
  } else if (auto close = input.find("close"); close != input.end() && close->is_string()) {
    error = input_.closeWindow(close->get<std::string>());
  } else if (auto key = input.find("key"); key != input.end() && key->is_string()) {
    if (*key == "return") {
      error = input_.key(Key::returnKey);
    } else if (*key == "escape") {
      error = input_.key(Key::escape);
    } else {
      return "unknown key: " + key->get<std::string>();
    }
  } else {
    return "unknown input: " + input.dump();
  }
  if (error) return std::string(inputErrorName(*error));
  return std::nullopt;
}

}  // namespace drovane
