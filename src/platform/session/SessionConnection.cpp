#include "platform/session/SessionConnection.h"

#include <cstdlib>

#include "platform/session/RemoteAccessibility.h"
#include "platform/session/RemoteWorkspace.h"
#include "platform/session/SessionSocket.h"

namespace drovane {

using nlohmann::json;

std::optional<std::filesystem::path> SessionConnection::socketFromEnvironment() {
  const char* value = std::getenv(std::string(kSessionSocketVariable).c_str());
  if (!value || value[0] == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::shared_ptr<SessionConnection> SessionConnection::create(Runtime& runtime, Options options) {
  return std::shared_ptr<SessionConnection>(new SessionConnection(runtime, std::move(options)));
}

SessionConnection::SessionConnection(Runtime& runtime, Options options)
    : runtime_(runtime), options_(std::move(options)), retry_(options_.firstRetry) {
  accessibility_ = std::make_unique<RemoteAccessibility>(*this);
  workspace_ = std::make_unique<RemoteWorkspace>(*this);
}

SessionConnection::~SessionConnection() { loop_.reset(); }

void SessionConnection::start() {
  if (started_) return;
  started_ = true;
  loop_ = std::make_unique<IoLoop>(IoLoop::Handlers{
      [this](IoLoop::ChannelId channel, WireFrame&& frame) { onFrame(channel, std::move(frame)); },
      [this](IoLoop::ChannelId channel, const std::string& reason) { onClosed(channel, reason); }});
  loop_->post(0, [this] { attempt(); });
}

void SessionConnection::notifyMain(std::function<void(SessionConnection&)> work) {
  runtime_.postToMain([weak = weak_from_this(), work = std::move(work)] {
    if (auto self = weak.lock()) work(*self);
  });
}

void SessionConnection::scheduleAttempt() {
  double delay = 0;
  {
    std::lock_guard lock(mutex_);
    delay = retry_;
    retry_ = std::min(options_.maxRetry, retry_ * 2);
  }
  loop_->post(delay, [this] { attempt(); });
}

void SessionConnection::attempt() {
  std::string error;
  auto fd = connectTo(options_.socketPath, error);
  if (!fd) {
    scheduleAttempt();
    return;
  }
  const IoLoop::ChannelId channel = loop_->add(std::move(*fd));
  std::uint32_t serial = 0;
  {
    std::lock_guard lock(mutex_);
    channel_ = channel;
    serial = helloSerial_ = nextSerial_++;
  }
  const json hello = {{"version", kSessionProtocolVersion},
                      {"role", "app"},
                      {"bundleIdentifier", options_.bundleIdentifier},
                      {"name", options_.name}};
  loop_->send(channel, WireFrame{FrameType::hello, serial, hello.dump()});
}

void SessionConnection::onFrame(IoLoop::ChannelId channel, WireFrame&& frame) {
  json body = json::parse(frame.payload, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    loop_->close(channel, "malformed JSON from the session");
    return;
  }
  if (frame.type == FrameType::event) {
    applyEvent(body);
    return;
  }
  if (frame.type != FrameType::reply) {
    loop_->close(channel, "unexpected frame from the session");
    return;
  }
  std::function<void(std::optional<json>)> onReply;
  bool isWelcome = false;
  {
    std::lock_guard lock(mutex_);
    if (frame.serial == helloSerial_ && channel_ == channel) {
      isWelcome = true;
    } else if (auto found = pending_.find(frame.serial); found != pending_.end()) {
      onReply = std::move(found->second);
      pending_.erase(found);
    }
  }
  if (isWelcome) {
    if (!body.value("ok", false)) {
      loop_->close(channel, "the session refused the hello");
      return;
    }
    welcomed(body);
    return;
  }
  if (onReply) {
    notifyMain([onReply = std::move(onReply), body = std::move(body)](SessionConnection&) {
      onReply(body);
    });
  }
}

void SessionConnection::welcomed(const json& welcome) {
  {
    std::lock_guard lock(mutex_);
    token_ = welcome.value("token", "");
    retry_ = options_.firstRetry;
  }
  applyEvent({{"event", "applications"},
              {"applications", welcome.value("applications", json::array())},
              {"frontmost", welcome.value("frontmost", json())}});
  trusted_.store(welcome.value("trusted", false));
  connected_.store(true);
  options_.log.write(LogLevel::defaultLevel, "session connected socket=%{private}s",
                     options_.socketPath.string());
  notifyMain([welcome](SessionConnection& self) {
    self.welcome_ = welcome;
    self.connectionObservers_.notify(true);
  });
}

void SessionConnection::applyEvent(const json& event) {
  const std::string name = event.value("event", "");
  if (name == "applications") {
    std::vector<RunningApplication> applications;
    if (auto list = event.find("applications"); list != event.end() && list->is_array()) {
      for (const json& each : *list) {
        if (!each.is_object()) continue;
        applications.push_back(
            {each.value("bundleIdentifier", ""), each.value("pid", ProcessID{0})});
      }
    }
    std::optional<ProcessID> frontmost;
    if (auto front = event.find("frontmost"); front != event.end() && front->is_number_integer()) {
      frontmost = front->get<ProcessID>();
    }
    std::lock_guard lock(mutex_);
    applications_ = std::move(applications);
    frontmost_ = frontmost;
  } else if (name == "trust") {
    trusted_.store(event.value("trusted", false));
  }
  notifyMain([event, name](SessionConnection& self) { self.eventObservers_.notify(name, event); });
}

void SessionConnection::onClosed(IoLoop::ChannelId channel, const std::string& reason) {
  std::map<std::uint32_t, std::function<void(std::optional<json>)>> pending;
  bool wasConnected = false;
  {
    std::lock_guard lock(mutex_);
    if (channel_ != channel) return;
    channel_.reset();
    token_.reset();
    applications_.clear();
    frontmost_.reset();
    pending.swap(pending_);
    wasConnected = connected_.exchange(false);
  }
  trusted_.store(false);
  if (wasConnected) {
    options_.log.write(LogLevel::defaultLevel, "session lost reason=%{public}s", reason);
  }
  for (auto& [serial, onReply] : pending) {
    if (onReply)
      notifyMain([onReply = std::move(onReply)](SessionConnection&) { onReply(std::nullopt); });
  }
  if (wasConnected) {
    notifyMain([](SessionConnection& self) { self.connectionObservers_.notify(false); });
  }
  scheduleAttempt();
}

SessionConnection::ObserverToken SessionConnection::onConnectionChange(
    std::function<void(bool)> observer) {
  return connectionObservers_.add(std::move(observer));
}

SessionConnection::ObserverToken SessionConnection::onEvent(
    std::string name, std::function<void(const json&)> observer) {
  return eventObservers_.add([name = std::move(name), observer = std::move(observer)](
                                 const std::string& event, const json& body) {
    if (event == name) observer(body);
  });
}

void SessionConnection::removeObserver(ObserverToken token) {
  // Tokens are unique across lists: removing from both takes back only this one.
  connectionObservers_.remove(token);
  eventObservers_.remove(token);
}

void SessionConnection::request(json body, std::function<void(std::optional<json>)> onReply) {
  std::optional<IoLoop::ChannelId> channel;
  std::uint32_t serial = 0;
  {
    std::lock_guard lock(mutex_);
    if (connected_.load() && channel_) {
      channel = channel_;
      serial = nextSerial_++;
      if (onReply) pending_.emplace(serial, std::move(onReply));
    }
  }
  if (!channel || !loop_) {
    if (onReply)
      notifyMain([onReply = std::move(onReply)](SessionConnection&) { onReply(std::nullopt); });
    return;
  }
  // A failed send means the connection is closing; `onClosed` answers the
  // pending reply with nothing.
  loop_->send(*channel, WireFrame{FrameType::request, serial, body.dump()});
}

void SessionConnection::openURL(const std::string& url) {
  request({{"op", "workspace.openURL"}, {"url", url}});
}

std::vector<RunningApplication> SessionConnection::runningApplications() const {
  std::lock_guard lock(mutex_);
  return applications_;
}

std::optional<ProcessID> SessionConnection::frontmostApplication() const {
  std::lock_guard lock(mutex_);
  return frontmost_;
}

std::optional<std::string> SessionConnection::token() const {
  std::lock_guard lock(mutex_);
  if (!connected_.load()) return std::nullopt;
  return token_;
}

}  // namespace drovane
