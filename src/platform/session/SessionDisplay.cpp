/*
 * Feeds the toolkit's screen to the session as requests and the session's input events to the
 * toolkit. The constructor registers the display and two connection observers. Each welcome first
 * adopts the session's displays and then calls resend, which resets the change stream and runs
 * screenChanged to send what the stream yields. A reply that refuses the message leads back to
 * resend, so the two sides start again from a full copy.
 */
#include "platform/session/SessionDisplay.h"

#include <cmath>

#include "platform/appkit/InputJSON.h"

namespace drovane {

using nlohmann::json;

namespace {

// A longer list is refused whole, not cut: with 17 entries the toolkit keeps its present screens.
constexpr std::size_t kMostDisplays = 16;

std::optional<Rect> displayFrame(const json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  double numbers[4];
  for (std::size_t index = 0; index < 4; ++index) {
    if (!value[index].is_number()) return std::nullopt;
    numbers[index] = value[index].get<double>();
    // NaN has to be caught here, because NaN <= 0 is false and it would pass the size test below.
    if (!std::isfinite(numbers[index])) return std::nullopt;
  }
  // Only the size must be positive. [-1920, 0, 1920, 1080] is a valid screen left of the main one,
  // while [0, 0, 0, 1080] is refused.
  if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return Rect{{numbers[0], numbers[1]}, {numbers[2], numbers[3]}};
}

// All or nothing: one bad entry and the list is not the session's.
std::optional<std::vector<Rect>> displayFrames(const json& value) {
  if (!value.is_array() || value.empty() || value.size() > kMostDisplays) return std::nullopt;
  std::vector<Rect> frames;
  for (const json& each : value) {
    auto frame = displayFrame(each);
    if (!frame) return std::nullopt;
    frames.push_back(*frame);
  }
  return frames;
}

}  // namespace

SessionDisplay::SessionDisplay(Toolkit& toolkit, SessionConnection& connection)
    : toolkit_(toolkit), connection_(connection), stream_(toolkit), input_(toolkit) {
  toolkit_.addDisplay(*this);
  connectionToken_ = connection_.onConnectionChange([this](bool connected) {
    if (!connected) return;
    adoptDisplays();
    resend();
  });
  inputToken_ = connection_.onEvent("input", [this](const json& event) {
    if (auto problem = dispatch(event.value("input", json()))) {
      connection_.request({{"op", "screen.inputFailed"}, {"reason", *problem}});
    }
  });
  // The welcome may have come before the observer above was added, so the same two steps run here
  // for a connection that already stands.
  if (connection_.connected()) {
    adoptDisplays();
    resend();
  }
}

SessionDisplay::~SessionDisplay() {
  // The observers hold a plain `this`, so they must be gone before the members are.
  toolkit_.removeDisplay(*this);
  connection_.removeObserver(connectionToken_);
  connection_.removeObserver(inputToken_);
}

void SessionDisplay::adoptDisplays() {
  const json& welcome = connection_.welcome();
  if (!welcome.is_object() || !welcome.contains("displays")) return;
  auto frames = displayFrames(welcome["displays"]);
  if (!frames) return;
  // A reconnect that brings the same displays does not set the toolkit's screens again.
  if (frames == toolkit_.screens().frames()) return;
  toolkit_.setScreens(std::move(*frames));
}

void SessionDisplay::resend() {
  // The reset must come first: without it the stream could yield a patch against a copy the
  // session no longer has.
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
                        // The reply can arrive after this display is destroyed. alive_ dies with
                        // it, so the weak pointer has expired by then and `this` is not touched.
                        if (alive.expired()) return;
                        // The server's copy is not ours: start again from a snapshot.
                        if (reply && !reply->value("ok", false)) resend();
                        // Never sent (too large, or the connection went): the
                        // next change sends a whole snapshot, not a patch.
                        if (!reply) stream_.reset();
                      });
}

std::optional<std::string> SessionDisplay::dispatch(const json& input) {
  if (auto failure = dispatchInputJSON(input_, input)) return failure->message;
  return std::nullopt;
}

}  // namespace drovane
