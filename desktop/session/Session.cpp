#include "desktop/session/Session.h"

#include <unistd.h>

#include <system_error>

#include "desktop/finder/FinderTree.h"
#include "platform/foundation/Uuid.h"
#include "platform/session/SessionSocket.h"
#include "platform/workspace/Workspace.h"

namespace drovane::desktop {
namespace {

using nlohmann::json;

constexpr double kChangeDelivery = 0.05;

std::optional<json> parseObject(const std::string& payload) {
  json body = json::parse(payload, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::nullopt;
  return body;
}

json failure(std::string message) { return {{"ok", false}, {"error", std::move(message)}}; }

}  // namespace

Session::Session(Runtime& runtime, SessionOptions options)
    : runtime_(runtime),
      options_(std::move(options)),
      home_(options_.home),
      copyRate_(options_.copyBytesPerSecond),
      notifications_(runtime,
                     [this] {
                       if (control_) control_->markChanged();
                     }),
      loginItems_(home_.root()),
      accessibility_(runtime.clock()) {
  if (options_.samples) home_.addSamples();
  for (const std::string& bundle : options_.trusted) trust_.set(bundle, true);

  SimulatedFinder::Options finderOptions;
  finderOptions.rowDelay = options_.rowDelay;
  finderOptions.firstPid = applications_.nextSimulatedPid();
  finder_ = std::make_unique<SimulatedFinder>(
      runtime_, home_, FinderVocabulary::load(options_.finderResources, options_.language),
      copyRate_, finderOptions, [this] { finderChanged(); });
  finder_->onMessage = [this](const std::string& message) {
    options_.log.write(LogLevel::defaultLevel, "finder %{public}s", message);
  };
  applications_.add({std::string(kFinderBundleIdentifier), "Finder", finder_->pid(), true});
  // A fresh demonstration home opens on a window over it, as a desktop would.
  if (options_.samples) finder_->openBrowser(".");

  SessionControl::Hooks hooks;
  hooks.setFinderRunning = [this](bool launch) { setFinderRunning(launch); };
  hooks.sendToApplication = [this](ProcessID pid, const json& event) {
    sendToApplication(pid, event);
  };
  hooks.trustChanged = [this](const std::string& bundle) { sendTrust(bundle); };
  hooks.authorizationChanged = [this](const std::string& bundle) {
    const json event = {{"event", "notifications.authorization"},
                        {"status", authorizationText(notifications_.status(bundle))}};
    for (const SessionApplication& each : applications_.list()) {
      if (each.bundleIdentifier == bundle && !each.simulated) sendToApplication(each.pid, event);
    }
  };
  hooks.applicationsChanged = [this] { broadcastApplications(); };
  hooks.changed = [this] { scheduleDelivery(); };
  control_ = std::make_unique<SessionControl>(
      SessionControl::Services{home_, *finder_, accessibility_, applications_, trust_,
                               notifications_, loginItems_, windows_, copyRate_,
                               options_.finderResources, options_.displays},
      std::move(hooks));
  control_->observe([this](std::uint64_t revision) {
    std::vector<IoLoop::ChannelId> subscribers;
    {
      std::lock_guard lock(clientsMutex_);
      for (const auto& [channel, each] : clients_) {
        if (each.subscribed) subscribers.push_back(channel);
      }
    }
    if (subscribers.empty()) return;
    const json event = {{"event", "state"}, {"revision", revision}, {"state", control_->state()}};
    for (IoLoop::ChannelId channel : subscribers) sendEvent(channel, event);
  });

  accessibility_.onPress = [this, alive = std::weak_ptr<bool>(alive_)](const std::string& id) {
    // Presses arrive on the I/O thread; Finder lives on the main thread.
    runtime_.postToMain([this, alive, id] {
      if (!alive.expired()) finder_->press(id);
    });
  };
  finderChanged();
}

std::unique_ptr<Session> Session::start(Runtime& runtime, SessionOptions options,
                                        std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_directory(options.home, code)) {
    error = "no such home folder: " + options.home.string();
    return nullptr;
  }
  if (auto problem = FinderVocabulary::unavailable(options.finderResources, options.language)) {
    error = *problem;
    return nullptr;
  }
  std::unique_ptr<Session> session(new Session(runtime, std::move(options)));
  if (!session->listen(error)) return nullptr;
  return session;
}

bool Session::listen(std::string& error) {
  socketPath_ = options_.socketPath;
  if (socketPath_.empty()) {
    auto folder = makePrivateSocketFolder(error);
    if (!folder) return false;
    ownsFolder_ = true;
    socketPath_ = *folder / "session.sock";
  }
  auto listener = listenAt(socketPath_, error);
  if (!listener) return false;
  loop_ = std::make_unique<IoLoop>(IoLoop::Handlers{
      [this](IoLoop::ChannelId channel, WireFrame&& frame) { onFrame(channel, std::move(frame)); },
      [this](IoLoop::ChannelId channel, const std::string& reason) { onClosed(channel, reason); }});
  loop_->listen(std::move(*listener), [this](UniqueFd fd) { accept(std::move(fd)); });
  return true;
}

Session::~Session() {
  loop_.reset();
  std::error_code code;
  if (!socketPath_.empty()) std::filesystem::remove(socketPath_, code);
  if (ownsFolder_) std::filesystem::remove(socketPath_.parent_path(), code);
}

std::optional<Session::Client> Session::client(IoLoop::ChannelId channel) const {
  std::lock_guard lock(clientsMutex_);
  auto found = clients_.find(channel);
  if (found == clients_.end()) return std::nullopt;
  return found->second;
}

void Session::accept(UniqueFd fd) {
  auto peer = peerCredentials(fd.get());
  if (!peer || !acceptsPeer(*peer, ::geteuid())) {
    options_.log.write(LogLevel::defaultLevel, "refused peer uid=%{public}ld: another user",
                       static_cast<long long>(peer ? peer->uid : -1));
    return;
  }
  // Runs on the I/O thread, which reads nothing until this returns, so the
  // client is known before its first frame.
  const IoLoop::ChannelId channel = loop_->add(std::move(fd));
  std::lock_guard lock(clientsMutex_);
  clients_[channel].peerPid = peer->pid;
}

void Session::onFrame(IoLoop::ChannelId channel, WireFrame&& frame) {
  std::optional<Client> sender;
  {
    // The first frame must be the hello, and there is only one.
    std::lock_guard lock(clientsMutex_);
    auto found = clients_.find(channel);
    if (found == clients_.end()) return;
    const bool isHello = frame.type == FrameType::hello;
    if (found->second.greeted == isHello) {
      loop_->close(channel, isHello ? "second hello" : "frame before hello");
      return;
    }
    found->second.greeted = true;
    sender = found->second;
  }
  const auto guarded = [this, alive = std::weak_ptr<bool>(alive_)](auto work) {
    runtime_.postToMain([alive, work = std::move(work)]() mutable {
      if (!alive.expired()) work();
    });
  };
  switch (frame.type) {
    case FrameType::axRead:
    case FrameType::axReadRange:
    case FrameType::axReadMultiple:
    case FrameType::axPress: {
      if (sender->role != Role::ax) {
        loop_->close(channel, "accessibility frame outside an accessibility connection");
        return;
      }
      SessionAccessibility::Answer answer =
          accessibility_.answer(frame, trust_.trusted(sender->bundleIdentifier));
      if (answer.kind == SessionAccessibility::Answer::Kind::malformed) {
        loop_->close(channel, "malformed accessibility frame");
      } else if (answer.kind == SessionAccessibility::Answer::Kind::reply) {
        if (answer.delay > 0) {
          loop_->post(answer.delay, [this, channel, reply = std::move(answer.reply)] {
            loop_->send(channel, reply);
          });
        } else {
          loop_->send(channel, answer.reply);
        }
      }
      return;
    }
    case FrameType::hello:
      guarded([this, channel, frame = std::move(frame)] { hello(channel, frame); });
      return;
    case FrameType::request:
      guarded([this, channel, frame = std::move(frame)] { request(channel, frame); });
      return;
    default:
      loop_->close(channel, "unexpected frame type from a client");
      return;
  }
}

void Session::onClosed(IoLoop::ChannelId channel, const std::string& reason) {
  options_.log.write(LogLevel::defaultLevel, "closed connection=%{public}ld reason=%{public}s",
                     static_cast<long long>(channel), reason);
  runtime_.postToMain([this, alive = std::weak_ptr<bool>(alive_), channel] {
    if (!alive.expired()) dropClient(channel);
  });
}

void Session::refuse(IoLoop::ChannelId channel, const std::string& reason) {
  if (loop_) loop_->close(channel, reason);
}

void Session::reply(IoLoop::ChannelId channel, std::uint32_t serial, const json& body) {
  loop_->send(channel, WireFrame{FrameType::reply, serial, body.dump()});
}

void Session::sendEvent(IoLoop::ChannelId channel, const json& body) {
  loop_->send(channel, WireFrame{FrameType::event, 0, body.dump()});
}

void Session::hello(IoLoop::ChannelId channel, const WireFrame& frame) {
  std::optional<Client> sender = client(channel);
  if (!sender) return;
  auto body = parseObject(frame.payload);
  if (!body) return refuse(channel, "malformed hello");
  if (body->value("version", 0) != kSessionProtocolVersion)
    return refuse(channel, "unsupported protocol version");
  const std::string role = body->value("role", "");
  json welcome = {{"ok", true}, {"version", kSessionProtocolVersion}};

  if (role == "app") {
    const std::string bundle = body->value("bundleIdentifier", "");
    if (bundle.empty()) return refuse(channel, "hello without a bundle identifier");
    Client updated = *sender;
    updated.role = Role::app;
    updated.bundleIdentifier = bundle;
    updated.pid = sender->peerPid;
    updated.token = Uuid::random().text();
    {
      std::lock_guard lock(clientsMutex_);
      clients_[channel] = updated;
    }
    applications_.add({bundle, body->value("name", bundle), updated.pid, false});
    const json apps = applications_.toJSON();
    welcome.update({{"pid", updated.pid},
                    {"token", updated.token},
                    {"trusted", trust_.trusted(bundle)},
                    {"applications", apps["applications"]},
                    {"frontmost", apps["frontmost"]},
                    {"home", home_.root().string()},
                    {"configHome", (home_.root() / ".config").string()},
                    {"language", finder_->vocabulary().language()},
                    {"finderResources", options_.finderResources.string()},
                    {"displays", options_.displays.framesJSON()},
                    {"notifications", authorizationText(notifications_.status(bundle))}});
    reply(channel, frame.serial, welcome);
    broadcastApplications();
  } else if (role == "ax") {
    const std::string token = body->value("token", "");
    std::optional<Client> owner;
    {
      std::lock_guard lock(clientsMutex_);
      for (const auto& [id, each] : clients_) {
        if (each.role == Role::app && !token.empty() && each.token == token) owner = each;
      }
      if (owner) {
        Client& entry = clients_[channel];
        entry.role = Role::ax;
        entry.bundleIdentifier = owner->bundleIdentifier;
        entry.pid = owner->pid;
        entry.token = token;
      }
    }
    if (!owner) return refuse(channel, "accessibility hello with an unknown token");
    reply(channel, frame.serial, welcome);
  } else if (role == "control") {
    {
      std::lock_guard lock(clientsMutex_);
      clients_[channel].role = Role::control;
    }
    reply(channel, frame.serial, welcome);
  } else {
    refuse(channel, "hello with an unknown role");
  }
  control_->markChanged();
  scheduleDelivery();
}

void Session::request(IoLoop::ChannelId channel, const WireFrame& frame) {
  std::optional<Client> sender = client(channel);
  if (!sender) return;
  auto body = parseObject(frame.payload);
  if (!body || !body->contains("op") || !(*body)["op"].is_string()) {
    return refuse(channel, "malformed request");
  }
  const std::string op = (*body)["op"];
  switch (sender->role) {
    case Role::unknown:
      return;  // the hello was refused; the connection is closing
    case Role::ax:
      return refuse(channel, "request on an accessibility connection");
    case Role::control: {
      if (op == "subscribe") {
        {
          std::lock_guard lock(clientsMutex_);
          clients_[channel].subscribed = true;
        }
        reply(channel, frame.serial,
              {{"ok", true}, {"revision", control_->revision()}, {"state", control_->state()}});
        return;
      }
      json answer = control_->handle(*body);
      if (answer.value("unknown", false)) return refuse(channel, "unknown request: " + op);
      reply(channel, frame.serial, answer);
      break;
    }
    case Role::app: {
      auto answer = applicationRequest(channel, *sender, *body, frame.serial);
      if (answer && answer->value("unknown", false))
        return refuse(channel, "unknown request: " + op);
      if (answer) reply(channel, frame.serial, *answer);
      break;
    }
  }
  scheduleDelivery();
}

std::optional<json> Session::applicationRequest(IoLoop::ChannelId channel, const Client& sender,
                                                const json& body, std::uint32_t serial) {
  const std::string op = body["op"];
  const std::string& bundle = sender.bundleIdentifier;
  if (op == "workspace.activate") {
    const auto pid = body.value("pid", ProcessID{0});
    const bool activated = applications_.activate(pid);
    if (activated) broadcastApplications();
    return json{{"ok", true}, {"activated", activated}};
  }
  if (op == "workspace.openURL") {
    const std::string url = body.value("url", "");
    if (url.empty()) return failure("missing \"url\"");
    openURL(url);
    return json{{"ok", true}};
  }
  if (op == "accessibility.prompt") {
    trust_.prompt(bundle);
    control_->markChanged();
    return json{{"ok", true}, {"trusted", trust_.trusted(bundle)}};
  }
  if (op == "notifications.settings") {
    return json{{"ok", true}, {"status", authorizationText(notifications_.status(bundle))}};
  }
  if (op == "notifications.requestAuthorization") {
    notifications_.requestAuthorization(
        bundle, [this, channel, serial, alive = std::weak_ptr<bool>(alive_)](bool granted) {
          if (alive.expired() || !client(channel)) return;
          reply(channel, serial, {{"ok", true}, {"granted", granted}});
        });
    control_->markChanged();
    return std::nullopt;  // answered when the user answers the prompt
  }
  if (op == "notifications.post") {
    DeliveredNotification notification{body.value("id", ""), bundle, body.value("title", ""),
                                       body.value("body", ""), true};
    if (notification.id.empty()) return failure("missing \"id\"");
    if (!notifications_.post(std::move(notification))) return failure("not authorized");
    control_->markChanged();
    return json{{"ok", true}};
  }
  if (op == "notifications.remove") {
    std::vector<std::string> ids;
    if (auto given = body.find("ids"); given != body.end() && given->is_array()) {
      for (const json& id : *given) {
        if (id.is_string()) ids.push_back(id);
      }
    }
    notifications_.remove(bundle, ids);
    control_->markChanged();
    return json{{"ok", true}};
  }
  if (op == "screen.snapshot" || op == "screen.changes") {
    std::string error;
    const bool ok = op == "screen.snapshot"
                        ? windows_.setScreen(sender.pid, body.value("screen", json()), error)
                        : windows_.applyChanges(sender.pid, body.value("changes", json()), error);
    if (!ok) return failure(error);
    control_->markChanged();
    return json{{"ok", true}};
  }
  if (op == "screen.inputFailed") {
    options_.log.write(LogLevel::defaultLevel,
                       "input not delivered pid=%{public}ld reason=%{public}s",
                       static_cast<long long>(sender.pid), body.value("reason", ""));
    return json{{"ok", true}};
  }
  json unknown = failure("unknown op: " + op);
  unknown["unknown"] = true;
  return unknown;
}

void Session::dropClient(IoLoop::ChannelId channel) {
  std::optional<Client> gone;
  std::vector<IoLoop::ChannelId> accessibilityChannels;
  {
    std::lock_guard lock(clientsMutex_);
    auto found = clients_.find(channel);
    if (found == clients_.end()) return;
    gone = found->second;
    clients_.erase(found);
    if (gone->role == Role::app) {
      for (const auto& [id, each] : clients_) {
        if (each.role == Role::ax && each.token == gone->token) accessibilityChannels.push_back(id);
      }
    }
  }
  if (gone->role != Role::app) return;
  // The application's accessibility connections end with it: their token
  // is no longer valid.
  for (IoLoop::ChannelId id : accessibilityChannels)
    loop_->close(id, "its application disconnected");
  applications_.remove(gone->pid);
  windows_.remove(gone->pid);
  notifications_.dropPrompts(gone->bundleIdentifier);
  broadcastApplications();
  control_->markChanged();
  scheduleDelivery();
}

void Session::sendToApplication(ProcessID pid, const json& event) {
  std::vector<IoLoop::ChannelId> channels;
  {
    std::lock_guard lock(clientsMutex_);
    for (const auto& [channel, each] : clients_) {
      if (each.role == Role::app && each.pid == pid) channels.push_back(channel);
    }
  }
  for (IoLoop::ChannelId channel : channels) sendEvent(channel, event);
}

void Session::broadcastApplications() {
  json event = applications_.toJSON();
  event["event"] = "applications";
  std::vector<IoLoop::ChannelId> channels;
  {
    std::lock_guard lock(clientsMutex_);
    for (const auto& [channel, each] : clients_) {
      if (each.role == Role::app) channels.push_back(channel);
    }
  }
  for (IoLoop::ChannelId channel : channels) sendEvent(channel, event);
  control_->markChanged();
  scheduleDelivery();
}

void Session::sendTrust(const std::string& bundleIdentifier) {
  const json event = {{"event", "trust"}, {"trusted", trust_.trusted(bundleIdentifier)}};
  for (const SessionApplication& each : applications_.list()) {
    if (each.bundleIdentifier == bundleIdentifier && !each.simulated)
      sendToApplication(each.pid, event);
  }
}

void Session::setFinderRunning(bool launch) {
  if (!launch) {
    if (!finder_->running()) return;
    const ProcessID pid = finder_->pid();
    finder_->quit();
    applications_.remove(pid);
  } else {
    if (finder_->running()) return;
    const ProcessID pid = applications_.nextSimulatedPid();
    finder_->launch(pid);
    applications_.add({std::string(kFinderBundleIdentifier), "Finder", pid, true});
  }
  broadcastApplications();
}

void Session::openURL(const std::string& url) {
  control_->settingsURL = url;
  const SessionApplication* settings = applications_.findBundle(kSystemSettingsBundleIdentifier);
  ProcessID pid = settings ? settings->pid : applications_.nextSimulatedPid();
  if (!settings) applications_.add({kSystemSettingsBundleIdentifier, "System Settings", pid, true});
  applications_.activate(pid);
  broadcastApplications();
}

void Session::finderChanged() {
  accessibility_.setState(finderTree(finder_->view()));
  if (control_) {
    control_->markChanged();
    scheduleDelivery();
  }
}

void Session::scheduleDelivery() {
  if (deliveryScheduled_) return;
  deliveryScheduled_ = true;
  runtime_.postToMainAfter(kChangeDelivery, [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    deliveryScheduled_ = false;
    control_->deliverChanges();
  });
}

}  // namespace drovane::desktop
