/*
 * Keeps one JSON connection to the session alive and shares what the session reports with the rest
 * of the application. `start` creates the loop, whose thread runs `attempt`, `onFrame` and
 * `onClosed`: connect, send the hello, take the welcome, and try again with growing delays after a
 * loss. State read from other threads sits behind `mutex_` or in atomics, while observers and
 * reply callbacks are posted to the main thread through `notifyMain`. A request waits in
 * `pending_` under its serial until its reply arrives or the connection closes.
 */
#include "platform/session/SessionConnection.h"

#include <cstdlib>

#include "platform/session/RemoteAccessibility.h"
#include "platform/session/RemoteWorkspace.h"
#include "platform/session/SessionJson.h"
#include "platform/session/SessionSocket.h"

namespace drovane {

using nlohmann::json;

std::optional<std::filesystem::path> SessionConnection::socketFromEnvironment() {
  const char* value = std::getenv(std::string(kSessionSocketVariable).c_str());
  // A variable that is set but empty counts as not set.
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

// The loop's handlers and tasks capture a bare `this`, so its thread is joined before the other
// members are destroyed.
SessionConnection::~SessionConnection() { loop_.reset(); }

void SessionConnection::start() {
  if (started_) return;
  started_ = true;
  loop_ = std::make_unique<IoLoop>(IoLoop::Handlers{
      [this](IoLoop::ChannelId channel, WireFrame&& frame) { onFrame(channel, std::move(frame)); },
      [this](IoLoop::ChannelId channel, const std::string& reason) { onClosed(channel, reason); }});
  // Posted only after `loop_` is assigned, because `attempt` uses it. Connecting on the loop
  // thread keeps the caller of `start` from waiting.
  loop_->post(0, [this] { attempt(); });
}

void SessionConnection::notifyMain(std::function<void(SessionConnection&)> work) {
  // The weak pointer lets the object go while work is queued; the work is then dropped. It needs
  // an owning `shared_ptr`, which `create` provides.
  runtime_.postToMain([weak = weak_from_this(), work = std::move(work)] {
    if (auto self = weak.lock()) work(*self);
  });
}

void SessionConnection::scheduleAttempt() {
  double delay = 0;
  {
    std::lock_guard lock(mutex_);
    delay = retry_;
    // With a first retry of 1 and a maximum of 10, the delays are 1, 2, 4, 8, 10, 10. Only an
    // accepted welcome starts the series again, so a session that refuses the hello is also
    // retried ever more slowly.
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
    // Runs on the loop thread, so no frame or close of the new channel is handled before its id
    // and the hello's serial are recorded here.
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
  // Parsing without exceptions turns bad JSON into a discarded value, which closes the channel
  // below.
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
    // The welcome is recognised by serial and channel together. A reply whose serial matches
    // nothing is ignored.
    if (frame.serial == helloSerial_ && channel_ == channel) {
      isWelcome = true;
    } else if (auto found = pending_.find(frame.serial); found != pending_.end()) {
      onReply = std::move(found->second);
      pending_.erase(found);
    }
  }
  if (isWelcome) {
    if (boolMember(body, "ok") != true) {
      loop_->close(channel, "the session refused the hello");
      return;
    }
    welcomed(body);
    return;
  }
  // This tests for a missing Boolean, not for false: a reply with "ok": false is a valid answer
  // and goes to its caller further down.
  if (onReply && !boolMember(body, "ok")) {
    // Every reader of a reply asks "ok" first: one without a Boolean there
    // is answered as a reply that never came.
    options_.log.write(LogLevel::defaultLevel, "session reply ignored: \"ok\" is not a Boolean");
    notifyMain([onReply = std::move(onReply)](SessionConnection&) { onReply(std::nullopt); });
    return;
  }
  if (onReply) {
    notifyMain([onReply = std::move(onReply), body = std::move(body)](SessionConnection&) {
      onReply(body);
    });
  }
}

void SessionConnection::welcomed(const json& welcome) {
  std::optional<std::string> token = stringMember(welcome, "token");
  if (!token) malformed("welcome", "token");
  std::optional<bool> trusted = boolMember(welcome, "trusted");
  if (welcome.contains("trusted") && !trusted) malformed("welcome", "trusted");
  {
    std::lock_guard lock(mutex_);
    // A welcome without a token still connects. The stored token is then empty, and
    // `RemoteAccessibility` refuses to open its channel with it.
    token_ = token.value_or("");
    retry_ = options_.firstRetry;
  }
  // The welcome's lists take the same path as a later applications event, so they are checked
  // alike and event observers hear of them. This comes before `connected_` is set, so whoever sees
  // the connection up finds the lists filled.
  applyEvent(
      {{"event", "applications"},
       {"applications", welcome.contains("applications") ? welcome["applications"] : json::array()},
       {"frontmost", welcome.contains("frontmost") ? welcome["frontmost"] : json()}});
  trusted_.store(trusted.value_or(false));
  connected_.store(true);
  options_.log.write(LogLevel::defaultLevel, "session connected socket=%{private}s",
                     options_.socketPath.string());
  notifyMain([welcome](SessionConnection& self) {
    // Set on the main thread just before the observers run, so they find the new welcome in place.
    self.welcome_ = welcome;
    self.connectionObservers_.notify(true);
  });
}

void SessionConnection::malformed(const char* message, const char* member) const {
  options_.log.write(LogLevel::defaultLevel,
                     "session %{public}s: \"%{public}s\" ignored: missing or of the wrong type",
                     std::string(message), std::string(member));
}

void SessionConnection::applyEvent(const json& event) {
  const std::optional<std::string> name = stringMember(event, "event");
  if (!name) {
    malformed("event", "event");
    return;
  }
  if (*name == "applications") {
    std::vector<RunningApplication> applications;
    if (auto list = event.find("applications"); list != event.end() && list->is_array()) {
      for (const json& each : *list) {
        std::optional<ProcessID> pid = integerMember<ProcessID>(each, "pid");
        if (!pid) {
          // One bad entry costs only itself: of two entries where the second lacks a pid, the
          // first is kept.
          malformed("application", "pid");
          continue;
        }
        applications.push_back({stringMember(each, "bundleIdentifier").value_or(""), *pid});
      }
    } else if (event.contains("applications")) {
      malformed("applications event", "applications");
    }
    std::optional<ProcessID> frontmost = integerMember<ProcessID>(event, "frontmost");
    // A null or absent "frontmost" means that no application is in front, so it is not logged.
    if (event.contains("frontmost") && !event["frontmost"].is_null() && !frontmost) {
      malformed("applications event", "frontmost");
    }
    std::lock_guard lock(mutex_);
    // The list is replaced, not merged. An event with a missing or malformed list therefore
    // empties it.
    applications_ = std::move(applications);
    frontmost_ = frontmost;
  } else if (*name == "trust") {
    std::optional<bool> trusted = boolMember(event, "trusted");
    if (!trusted) {
      malformed("trust event", "trusted");
      return;
    }
    trusted_.store(*trusted);
  }
  // Posted after the state is stored and the lock released. Events with other names change nothing
  // here but still reach their observers.
  notifyMain(
      [event, name = *name](SessionConnection& self) { self.eventObservers_.notify(name, event); });
}

void SessionConnection::onClosed(IoLoop::ChannelId channel, const std::string& reason) {
  std::map<std::uint32_t, std::function<void(std::optional<json>)>> pending;
  bool wasConnected = false;
  {
    std::lock_guard lock(mutex_);
    // A close of any channel but the current one must not clear the state or schedule a second
    // attempt.
    if (channel_ != channel) return;
    channel_.reset();
    token_.reset();
    applications_.clear();
    frontmost_.reset();
    // Swapped out under the lock that `request` takes. A request is thus either in this map and
    // answered below, or finds the connection down and answers itself.
    pending.swap(pending_);
    // True only if a welcome had been accepted, so failed greetings are retried without telling
    // observers of a loss.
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
  // The list calls each observer for every event; this wrapper lets through only those with the
  // wanted name.
  return eventObservers_.add([this, name = std::move(name), observer = std::move(observer)](
                                 const std::string& event, const json& body) {
    if (event != name) return;
    try {
      observer(body);
    } catch (const json::exception& error) {
      // A member of an unexpected type met deep inside a reader of the
      // event: the session's fault, never the application's end.
      options_.log.write(LogLevel::defaultLevel, "session %{public}s event ignored: %{public}s",
                         name, std::string(error.what()));
    }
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
    // `channel_` is already set while the hello is unanswered, so `connected_` is checked too: no
    // request goes out before the welcome.
    if (connected_.load() && channel_) {
      channel = channel_;
      serial = nextSerial_++;
      if (onReply) pending_.emplace(serial, std::move(onReply));
    }
  }
  if (!channel || !loop_) {
    // Even this immediate failure is posted, so a callback never runs inside the call to
    // `request`.
    if (onReply)
      notifyMain([onReply = std::move(onReply)](SessionConnection&) { onReply(std::nullopt); });
    return;
  }
  // Invalid UTF-8 is replaced instead of making `dump` throw.
  std::string payload = body.dump(-1, ' ', false, json::error_handler_t::replace);
  if (payload.size() + kFrameHeaderBytes > kMaxFrameBody) {
    // The session would close the connection over it, and the same request
    // would follow the reconnect: it is never sent, and answered with nothing.
    std::function<void(std::optional<json>)> refused;
    {
      std::lock_guard lock(mutex_);
      // The entry may be gone if the connection closed meanwhile; `onClosed` has then taken the
      // callback, and it is not answered twice.
      if (auto found = pending_.find(serial); found != pending_.end()) {
        refused = std::move(found->second);
        pending_.erase(found);
      }
    }
    const std::string op = stringMember(body, "op").value_or("?");
    bool firstRefusal = false;
    {
      std::lock_guard lock(mutex_);
      // `insert` reports true only for an op not yet in the set, so repeated refusals of one op
      // are logged once.
      firstRefusal = oversizedOps_.insert(op).second;
    }
    if (firstRefusal) {
      options_.log.write(LogLevel::defaultLevel,
                         "session request not sent: over the frame limit op=%{public}s bytes=%ld",
                         op, static_cast<long>(payload.size()));
    }
    if (refused)
      notifyMain([refused = std::move(refused)](SessionConnection&) { refused(std::nullopt); });
    return;
  }
  {
    // Said once per op until one fits again.
    std::lock_guard lock(mutex_);
    oversizedOps_.erase(stringMember(body, "op").value_or("?"));
  }
  // A failed send means the connection is closing; `onClosed` answers the
  // pending reply with nothing.
  loop_->send(*channel, WireFrame{FrameType::request, serial, std::move(payload)});
}

void SessionConnection::openURL(const std::string& url) {
  // No reply is asked for, so while disconnected the URL is dropped without notice to the caller.
  request({{"op", "workspace.openURL"}, {"url", url}});
}

std::vector<RunningApplication> SessionConnection::runningApplications() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can go through it while the loop thread stores a new list.
  return applications_;
}

std::optional<ProcessID> SessionConnection::frontmostApplication() const {
  std::lock_guard lock(mutex_);
  return frontmost_;
}

std::optional<std::string> SessionConnection::token() const {
  std::lock_guard lock(mutex_);
  // Checked under the lock in which `onClosed` clears both the flag and the token, so a lost
  // connection's token is not handed out after that.
  if (!connected_.load()) return std::nullopt;
  return token_;
}

}  // namespace drovane
