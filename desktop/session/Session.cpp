/*
 * Serves the desktop session over a Unix socket to applications, their accessibility connections
 * and control clients. An I/O loop accepts connections and reads frames on its own thread:
 * accessibility frames are answered there, while hellos and requests are queued and handled one at
 * a time on the main thread. The client table and the queues are shared by both threads under
 * clientsMutex_; Finder, the application list and the control surface are worked from the main
 * thread. Tasks posted to the runtime carry a weak pointer to alive_, because they may run after
 * the session is gone. State changes are gathered and sent to subscribers together.
 */
#include "desktop/session/Session.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "desktop/finder/FinderTree.h"
#include "desktop/session/ClientJSON.h"
#include "desktop/session/RequestArguments.h"
#include "platform/foundation/Uuid.h"
#include "platform/session/SessionSocket.h"
#include "platform/workspace/Workspace.h"

namespace drovane::desktop {
namespace {

using nlohmann::json;

// Seconds that changes are gathered before one delivery; see scheduleDelivery.
constexpr double kChangeDelivery = 0.05;
// What a frame's payload may hold.
constexpr std::size_t kMaxPayload = kMaxFrameBody - kFrameHeaderBytes;

// Hellos and requests are both parsed here, under the same depth limit. An absent result makes the
// caller close the connection.
std::optional<json> parseObject(const std::string& payload) {
  return parseClientObject(payload, kMaxJSONDepth);
}

// Only none and dead let listen go on, and dead first has its file removed. The other two make it
// give up and leave the path untouched.
enum class SocketAtPath { none, live, dead, other };

// What is at a socket path: nothing, a socket a session answers on, a socket
// nobody listens on (its session died), or something else.
SocketAtPath probeSocket(const std::filesystem::path& path) {
  struct stat status {};
  // lstat judges a symbolic link itself, so a link to a socket counts as other and is never taken
  // over.
  if (::lstat(path.c_str(), &status) != 0) return SocketAtPath::none;
  if (!S_ISSOCK(status.st_mode)) return SocketAtPath::other;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The copy below includes the closing NUL, so a path that fills sun_path exactly is already too
  // long.
  if (text.size() >= sizeof address.sun_path) return SocketAtPath::other;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return SocketAtPath::other;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return SocketAtPath::live;
  // Only "nobody listens" proves the session is gone; anything else (a full
  // backlog, no permission) may be a live one.
  return errno == ECONNREFUSED ? SocketAtPath::dead : SocketAtPath::live;
}

// The menu bar across the top of every screen, as the toolkit draws it.
constexpr double kMenuBarHeight = 24;

// The main screen below its menu bar: where Finder opens its windows.
WindowFrame windowArea(const Displays& displays) {
  // front() needs at least one display in the list.
  const DisplaySize main = displays.sizes().front();
  // The origin is at the bottom left, so taking the menu bar off the height clears the top. A 1920
  // by 1080 screen gives {0, 0, 1920, 1056}.
  return {0, 0, main.width, main.height - kMenuBarHeight};
}

// Every screen below its menu bar, as one box: where a dragged window may
// go. The screens stand side by side with their top edges level.
WindowFrame windowReach(const Displays& displays) {
  // Coordinates start at the main screen's bottom left corner, so a taller neighbour reaches below
  // zero. With 1920 by 1080 beside 1280 by 1440, top is 1080, width 3200 and bottom -360, and the
  // height is 1080 - 24 + 360 = 1416.
  const double top = displays.sizes().front().height;
  double width = 0;
  double bottom = 0;
  for (const DisplaySize& size : displays.sizes()) {
    width += size.width;
    bottom = std::min(bottom, top - size.height);
  }
  return {0, bottom, width, top - kMenuBarHeight - bottom};
}

}  // namespace

// Builds the parts in order of need: Finder first, then the control surface that refers to it.
// Callbacks given to earlier parts can run before control_ exists, so they test it. No client is
// served yet; that begins with listen.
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
  finderOptions.windowArea = windowArea(options_.displays);
  finderOptions.reach = windowReach(options_.displays);
  finder_ = std::make_unique<SimulatedFinder>(
      runtime_, home_, FinderVocabulary::load(options_.finderResources, options_.language),
      copyRate_, finderOptions, [this] { finderChanged(); });
  finder_->onMessage = [this](const std::string& message) {
    options_.log.write(LogLevel::defaultLevel, "finder %{public}s", message);
  };
  // Marked as simulated: this entry has no connection behind it, so the event senders pass over
  // it.
  applications_.add({std::string(kFinderBundleIdentifier), "Finder", finder_->pid(), true});
  // A fresh demonstration home opens on a window over it, as a desktop would.
  if (options_.samples) finder_->openBrowser(".");

  SessionControl::Hooks hooks;
  hooks.setFinderRunning = [this](bool launch) { setFinderRunning(launch); };
  hooks.sendToApplication = [this](ProcessID pid, const json& event) {
    sendToApplication(pid, event);
  };
  hooks.trustChanged = [this](const std::string& bundle) { sendTrust(bundle); };
  // Events go out by bundle, so two running instances of one application both hear of the new
  // answer.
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
                               options_.finderResources, options_.displays, options_.log},
      std::move(hooks));
  // The channels are collected under the lock, but the state is built and sent after it is
  // released, so the I/O thread is not held up meanwhile. The state is built once and shared by
  // the subscribers.
  control_->observe([this](std::uint64_t revision) {
    std::vector<IoLoop::ChannelId> subscribers;
    {
      std::lock_guard lock(clientsMutex_);
      for (const auto& [channel, each] : clients_) {
        if (each.subscribed) subscribers.push_back(channel);
      }
    }
    // Spares building the whole state when nobody listens.
    if (subscribers.empty()) return;
    const json event = {{"event", "state"}, {"revision", revision}, {"state", control_->state()}};
    for (IoLoop::ChannelId channel : subscribers) sendEvent(channel, event);
  });

  accessibility_.onPress = [this, alive = std::weak_ptr<bool>(alive_)](const std::string& id) {
    // Presses arrive on the I/O thread; Finder lives on the main thread. A
    // client that presses faster than Finder acts finds its presses failing.
    if (pendingPresses_.fetch_add(1) >= kMaxPendingPresses) {
      // fetch_add gave the count before this press. With a limit of 8, the ninth press sees 8,
      // takes its own increment back and fails.
      pendingPresses_.fetch_sub(1);
      return false;
    }
    runtime_.postToMain([this, alive, id] {
      // Checked before anything else, since the counter and Finder belong to the session too.
      if (alive.expired()) return;
      pendingPresses_.fetch_sub(1);
      finder_->press(id);
    });
    // Means that the press was queued, not that Finder has acted on it.
    return true;
  };
  // Publishes the first accessibility tree. control_ exists by now, so this also marks the state
  // as changed.
  finderChanged();
}

// Checks the options before building anything, because the constructor has no way to report a
// failure. On failure the result is null and error says why.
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
  // On failure the half-started session is destroyed here, and its destructor removes whatever
  // listen had already recorded as its own.
  if (!session->listen(error)) return nullptr;
  return session;
}

// Chooses the path, makes sure nothing live is there, and only then starts the loop. An empty path
// option means a fresh private folder that the session owns; a given path must lie in a private
// folder and is probed first.
bool Session::listen(std::string& error) {
  const std::filesystem::path path = options_.socketPath;
  std::filesystem::path listening = path;
  if (path.empty()) {
    auto folder = makePrivateSocketFolder(error);
    if (!folder) return false;
    // Recorded before the listener is opened, so that the destructor removes the new folder even
    // if listening fails.
    ownsFolder_ = true;
    socketPath_ = *folder / "session.sock";
    listening = socketPath_;
  } else if (!socketFolderIsPrivate(path)) {
    // Every client refuses such a socket; say so now rather than serve none.
    error = "the socket's folder must be ours and shut to others (mode 0700): " +
            path.parent_path().string();
    return false;
  } else {
    switch (probeSocket(path)) {
      case SocketAtPath::none:
        break;
      case SocketAtPath::dead: {
        std::error_code code;
        // Binding to a path that still exists fails, even when nobody listens on it, so the dead
        // socket has to go first.
        std::filesystem::remove(path, code);
        options_.log.write(LogLevel::defaultLevel,
                           "took over the socket of a session that ended: %{public}s",
                           path.string());
        break;
      }
      case SocketAtPath::live:
        error = "a session already listens at " + path.string();
        return false;
      case SocketAtPath::other:
        error = "something other than a socket is at " + path.string();
        return false;
    }
  }
  auto listener = listenAt(listening, error);
  if (!listener) return false;
  // Only now is the path ours to remove when the session ends.
  socketPath_ = listening;
  loop_ = std::make_unique<IoLoop>(IoLoop::Handlers{
      [this](IoLoop::ChannelId channel, WireFrame&& frame) { onFrame(channel, std::move(frame)); },
      [this](IoLoop::ChannelId channel, const std::string& reason) { onClosed(channel, reason); }});
  // Started last, once the handlers are in place, so that an accepted connection finds loop_ set.
  loop_->listen(std::move(*listener), [this](UniqueFd fd) { accept(std::move(fd)); });
  return true;
}

Session::~Session() {
  // The I/O thread's handlers use loop_ until the loop's destructor has
  // joined that thread: end the loop while loop_ still names it (reset
  // would clear the pointer first, under a connection being accepted).
  delete loop_.get();
  loop_.release();
  std::error_code code;
  // The socket goes before its folder, because remove deletes a directory only when it is empty.
  // socketPath_ is still empty when listen refused a given path, so another session's socket is
  // left alone.
  if (!socketPath_.empty()) std::filesystem::remove(socketPath_, code);
  if (ownsFolder_) std::filesystem::remove(socketPath_.parent_path(), code);
}

// Returns a copy, so callers can read it without the lock. It does not follow later changes to the
// entry.
std::optional<Session::Client> Session::client(IoLoop::ChannelId channel) const {
  std::lock_guard lock(clientsMutex_);
  auto found = clients_.find(channel);
  if (found == clients_.end()) return std::nullopt;
  return found->second;
}

void Session::accept(UniqueFd fd) {
  auto peer = peerCredentials(fd.get());
  // Only a peer whose credentials can be read and are accepted for our effective user goes on. If
  // they cannot be read, the log shows uid -1.
  if (!peer || !acceptsPeer(*peer, ::geteuid())) {
    options_.log.write(LogLevel::defaultLevel, "refused peer uid=%{public}ld: another user",
                       static_cast<long long>(peer ? peer->uid : -1));
    return;
  }
  std::lock_guard lock(clientsMutex_);
  if (clients_.size() >= kMaxConnections) {
    options_.log.write(LogLevel::defaultLevel, "refused connection: %{public}ld already served",
                       static_cast<long long>(clients_.size()));
    return;
  }
  // Runs on the I/O thread, which reads nothing until this returns, so the
  // client is known before its first frame.
  const IoLoop::ChannelId channel = loop_->add(std::move(fd));
  clients_[channel].peerPid = peer->pid;
  // The entry is looked up again when the time is up, because the connection may have closed or
  // greeted by then.
  loop_->post(options_.helloSeconds, [this, channel] {
    std::lock_guard lock(clientsMutex_);
    auto found = clients_.find(channel);
    if (found != clients_.end() && !found->second.greeted)
      loop_->close(channel, "no hello in time");
  });
}

// Runs on the I/O thread. It enforces the order of hello and other frames, then either answers on
// the spot or hands the frame to the main thread.
void Session::onFrame(IoLoop::ChannelId channel, WireFrame&& frame) {
  std::optional<Client> sender;
  {
    // The first frame must be the hello, and there is only one.
    std::lock_guard lock(clientsMutex_);
    auto found = clients_.find(channel);
    if (found == clients_.end()) return;
    const bool isHello = frame.type == FrameType::hello;
    // Equal values are the two wrong cases: greeted with another hello, or not greeted with
    // something else.
    if (found->second.greeted == isHello) {
      loop_->close(channel, isHello ? "second hello" : "frame before hello");
      return;
    }
    // Set on arrival, before the main thread has handled the hello. The role is still unknown
    // until then, so an accessibility client must wait for its welcome before it sends its first
    // read.
    found->second.greeted = true;
    sender = found->second;
  }
  switch (frame.type) {
    case FrameType::axRead:
    case FrameType::axReadRange:
    case FrameType::axReadMultiple:
    case FrameType::axPress:
      if (sender->role != Role::ax) {
        loop_->close(channel, "accessibility frame outside an accessibility connection");
        return;
      }
      // Answered right here on the I/O thread, so a busy main thread does not delay accessibility
      // clients.
      return answerAccessibility(channel, *sender, frame);
    case FrameType::hello:
    case FrameType::request:
      return queue(channel, std::move(frame));
    default:
      loop_->close(channel, "unexpected frame type from a client");
      return;
  }
}

// Trust is looked up for each frame, so a change takes effect on open connections. The bundle
// asked about is that of the application whose token the connection presented.
void Session::answerAccessibility(IoLoop::ChannelId channel, const Client& sender,
                                  const WireFrame& frame) {
  SessionAccessibility::Answer answer =
      accessibility_.answer(frame, trust_.trusted(sender.bundleIdentifier));
  if (answer.kind == SessionAccessibility::Answer::Kind::malformed) {
    loop_->close(channel, "malformed accessibility frame");
    return;
  }
  if (answer.kind != SessionAccessibility::Answer::Kind::reply) return;
  if (answer.delay <= 0) {
    loop_->send(channel, answer.reply);
    return;
  }
  {
    std::lock_guard lock(clientsMutex_);
    auto found = clients_.find(channel);
    if (found == clients_.end()) return;
    // Counts only replies that wait for their delay; immediate ones were sent above. The entry is
    // looked up afresh because sender is a copy.
    if (found->second.heldReplies >= kMaxHeldReplies) {
      // Its client gave up on most of the held ones long ago; this one
      // fails now instead of waiting in line.
      loop_->send(channel, SessionAccessibility::failureReply(frame));
      return;
    }
    ++found->second.heldReplies;
  }
  loop_->post(answer.delay, [this, channel, reply = std::move(answer.reply)] {
    {
      std::lock_guard lock(clientsMutex_);
      auto found = clients_.find(channel);
      // The connection closed during the delay, and its count went with the entry.
      if (found == clients_.end()) return;
      --found->second.heldReplies;
    }
    loop_->send(channel, reply);
  });
}

// Stores a frame on the I/O thread and posts one main-thread task for it. A connection that
// reaches the limit of waiting frames or bytes is no longer read until serveNext has worked its
// queue down.
void Session::queue(IoLoop::ChannelId channel, WireFrame&& frame) {
  {
    std::lock_guard lock(clientsMutex_);
    auto sender = clients_.find(channel);
    if (sender == clients_.end()) return;
    Waiting& waiting = queued_[channel];
    // Joins the line only when its queue was empty, so a connection holds one place however many
    // frames it sends.
    if (waiting.frames.empty()) ready_.push_back(channel);
    waiting.bytes += frame.payload.size();
    waiting.frames.push_back(std::move(frame));
    if (!waiting.paused &&
        (waiting.frames.size() >= kMaxQueuedRequests || waiting.bytes >= kMaxQueuedBytes)) {
      // Its next frames wait in its socket, and its writes in its process.
      waiting.paused = true;
      loop_->setReading(channel, false);
      // heldBack stays set, so a connection that pauses again and again is logged once.
      if (!std::exchange(sender->second.heldBack, true)) {
        options_.log.write(LogLevel::defaultLevel,
                           "holding back connection=%{public}ld: %{public}ld requests waiting",
                           static_cast<long long>(channel),
                           static_cast<long long>(waiting.frames.size()));
      }
    }
  }
  // One task for each frame, though it serves whichever connection is next in line. Tasks left
  // over from a closed connection find nothing to do.
  runtime_.postToMain([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) serveNext();
  });
}

// One frame of the connection whose turn it is; the connection goes to the
// back of the line while more of its frames wait.
void Session::serveNext() {
  std::optional<WireFrame> frame;
  IoLoop::ChannelId channel = 0;
  {
    std::lock_guard lock(clientsMutex_);
    // If A has three frames waiting and B one, with A first in line, the order is A1, B1, A2, A3,
    // so a busy client cannot shut out the others.
    while (!frame && !ready_.empty()) {
      channel = ready_.front();
      ready_.pop_front();
      auto found = queued_.find(channel);
      // onClosed erases the queue but not the place in line, so a channel found without frames is
      // skipped.
      if (found == queued_.end() || found->second.frames.empty()) continue;
      Waiting& waiting = found->second;
      frame = std::move(waiting.frames.front());
      waiting.frames.pop_front();
      waiting.bytes -= frame->payload.size();
      // Reading resumes only at half of both limits, so a connection near the limit does not
      // switch at every frame. With a limit of 64 requests, it would pause at 64 and resume at 32.
      if (waiting.paused && waiting.frames.size() <= kMaxQueuedRequests / 2 &&
          waiting.bytes <= kMaxQueuedBytes / 2) {
        waiting.paused = false;
        loop_->setReading(channel, true);
      }
      if (!waiting.frames.empty()) {
        ready_.push_back(channel);
      } else if (!waiting.paused) {
        // Idle connections keep no entry. The next frame creates one and puts the channel back in
        // line.
        queued_.erase(found);
      }
    }
  }
  if (!frame) return;  // its connection closed and took its frames along
  // Handled after the lock is released, because both handlers take clientsMutex_ themselves.
  if (frame->type == FrameType::hello) {
    hello(channel, *frame);
  } else {
    request(channel, *frame);
  }
}

void Session::onClosed(IoLoop::ChannelId channel, const std::string& reason) {
  options_.log.write(LogLevel::defaultLevel, "closed connection=%{public}ld reason=%{public}s",
                     static_cast<long long>(channel), reason);
  {
    // Nothing it still had waiting is served.
    std::lock_guard lock(clientsMutex_);
    queued_.erase(channel);
  }
  // The client entry is removed on the main thread, where hellos and requests also run, so it
  // cannot vanish in the middle of one.
  runtime_.postToMain([this, alive = std::weak_ptr<bool>(alive_), channel] {
    if (!alive.expired()) dropClient(channel);
  });
}

void Session::refuse(IoLoop::ChannelId channel, const std::string& reason) {
  if (loop_) loop_->close(channel, reason);
}

// Unlike a plain refuse, this answers the hello with the reason before it closes the connection.
void Session::refuseHello(IoLoop::ChannelId channel, std::uint32_t serial,
                          const std::string& reason) {
  reply(channel, serial, {{"ok", false}, {"error", reason}});
  refuse(channel, reason);
}

void Session::reply(IoLoop::ChannelId channel, std::uint32_t serial, const json& body) {
  std::string payload = encodeJSON(body);
  if (payload.size() > kMaxPayload) {
    // The client would have to close on a frame this large.
    options_.log.write(LogLevel::defaultLevel, "reply of %{public}ld bytes not sent",
                       static_cast<long long>(payload.size()));
    payload = encodeJSON({{"ok", false}, {"error", "the reply is larger than a frame"}});
  }
  // The serial is the request's own, which lets the client match the reply to it.
  loop_->send(channel, WireFrame{FrameType::reply, serial, std::move(payload)});
}

void Session::sendEvent(IoLoop::ChannelId channel, const json& body) {
  std::string payload = encodeJSON(body);
  if (payload.size() > kMaxPayload) {
    options_.log.write(LogLevel::defaultLevel, "event of %{public}ld bytes not sent",
                       static_cast<long long>(payload.size()));
    // No client waits for a particular event, so it is dropped, whereas reply has to send a short
    // error in its place.
    return;
  }
  loop_->send(channel, WireFrame{FrameType::event, 0, std::move(payload)});
}

// Runs on the main thread and gives the connection its role. Version and role are checked first;
// applications then go their own way, because their welcome carries much more.
void Session::hello(IoLoop::ChannelId channel, const WireFrame& frame) {
  std::optional<Client> sender = client(channel);
  if (!sender) return;
  auto body = parseObject(frame.payload);
  if (!body) return refuse(channel, "malformed hello");
  RequestArguments arguments(*body);
  auto version = arguments.integer("version", 0, std::numeric_limits<int>::max());
  auto role = arguments.text("role");
  // Both members are read before this test, and error() names the first that failed.
  if (!version || !role) {
    return refuseHello(channel, frame.serial, "malformed hello: " + arguments.error());
  }
  if (*version != kSessionProtocolVersion)
    return refuseHello(channel, frame.serial, "unsupported protocol version");

  if (*role == "app") return helloApplication(channel, frame.serial, arguments);
  json welcome = {{"ok", true}, {"version", kSessionProtocolVersion}};
  if (*role == "ax") {
    auto token = arguments.text("token");
    if (!token) return refuseHello(channel, frame.serial, "malformed hello: " + arguments.error());
    std::optional<Client> owner;
    {
      std::lock_guard lock(clientsMutex_);
      for (const auto& [id, each] : clients_) {
        // Matches the token that helloApplication gave to a connected application. The
        // accessibility connection then takes on that application's bundle and pid.
        if (each.role == Role::app && !token->empty() && each.token == *token) owner = each;
      }
      if (owner) {
        // Finds the entry rather than creating one: entries are erased in dropClient, which runs
        // on the main thread as this does.
        Client& entry = clients_[channel];
        entry.role = Role::ax;
        entry.bundleIdentifier = owner->bundleIdentifier;
        entry.pid = owner->pid;
        entry.token = *token;
      }
    }
    if (!owner) return refuse(channel, "accessibility hello with an unknown token");
    reply(channel, frame.serial, welcome);
  } else if (*role == "control") {
    {
      std::lock_guard lock(clientsMutex_);
      clients_[channel].role = Role::control;
    }
    reply(channel, frame.serial, welcome);
  } else {
    return refuse(channel, "hello with an unknown role");
  }
  // Reached for accessibility and control connections; applications returned earlier and announce
  // themselves through broadcastApplications.
  control_->markChanged();
  scheduleDelivery();
}

// Registers an application and sends its welcome. The process can have one such connection at a
// time, and the role is claimed before the application list changes.
void Session::helloApplication(IoLoop::ChannelId channel, std::uint32_t serial,
                               RequestArguments& arguments) {
  auto bundle = arguments.text("bundleIdentifier");
  // The bundle identifier stands in for a missing name. If the bundle could not be read, name is
  // absent as well, so one test covers both.
  auto name = bundle ? arguments.textOr("name", *bundle) : std::nullopt;
  if (!name) return refuseHello(channel, serial, "malformed hello: " + arguments.error());
  if (bundle->empty()) return refuseHello(channel, serial, "hello without a bundle identifier");
  ProcessID pid = 0;
  std::string token = Uuid::random().text();
  bool taken = false;
  {
    std::lock_guard lock(clientsMutex_);
    auto found = clients_.find(channel);
    if (found == clients_.end()) return;
    // The pid comes from the socket's peer credentials, not from the hello, so a client cannot
    // claim another process.
    pid = found->second.peerPid;
    // What belongs to an application (its entry, screen, notifications and
    // waiting replies) is keyed by its connection and process: a second
    // connection of the process may not take it over.
    for (const auto& [id, each] : clients_) {
      if (id != channel && each.role == Role::app && each.pid == pid) taken = true;
    }
    // Done under the same lock as the search, so the check and the claim are one step.
    if (!taken) {
      found->second.role = Role::app;
      found->second.bundleIdentifier = *bundle;
      found->second.pid = pid;
      found->second.token = token;
    }
  }
  if (taken)
    return refuseHello(channel, serial, "this process already has an application connection");
  // Added before the list is taken, so the application finds itself in its own welcome.
  applications_.add({*bundle, *name, pid, false});
  const json apps = applications_.toJSON();
  json welcome = {{"ok", true},
                  {"version", kSessionProtocolVersion},
                  {"pid", pid},
                  {"token", token},
                  {"trusted", trust_.trusted(*bundle)},
                  {"applications", apps["applications"]},
                  {"frontmost", apps["frontmost"]},
                  {"home", home_.root().string()},
                  {"configHome", (home_.root() / ".config").string()},
                  {"language", finder_->vocabulary().language()},
                  {"finderResources", options_.finderResources.string()},
                  {"displays", options_.displays.framesJSON()},
                  {"notifications", authorizationText(notifications_.status(*bundle))}};
  // The welcome must go first: the broadcast reaches this connection too, and would otherwise
  // arrive ahead of the reply to its hello.
  reply(channel, serial, welcome);
  broadcastApplications();
}

// Handles one request on the main thread according to the connection's role. A payload without a
// textual op closes the connection, while an absent answer sends nothing for now.
void Session::request(IoLoop::ChannelId channel, const WireFrame& frame) {
  std::optional<Client> sender = client(channel);
  if (!sender) return;
  auto body = parseObject(frame.payload);
  if (!body || !body->contains("op") || !(*body)["op"].is_string()) {
    return refuse(channel, "malformed request");
  }
  // Cut to a name's length because it is repeated in the reason for closing.
  const std::string op = (*body)["op"].get<std::string>().substr(0, kMaxNameBytes);
  std::optional<json> answer;
  switch (sender->role) {
    case Role::unknown:
      return;  // the hello was refused; the connection is closing
    case Role::ax:
      return refuse(channel, "request on an accessibility connection");
    case Role::control:
      if (op == "subscribe") {
        {
          std::lock_guard lock(clientsMutex_);
          clients_[channel].subscribed = true;
        }
        // Carries the current state and revision, so a new subscriber need not wait for the first
        // change.
        answer =
            json{{"ok", true}, {"revision", control_->revision()}, {"state", control_->state()}};
      } else {
        answer = control_->handle(*body);
      }
      break;
    case Role::app: {
      // Identity is taken from the connection, never from the request body.
      const ApplicationCaller caller{channel, sender->pid, sender->bundleIdentifier};
      const std::uint32_t serial = frame.serial;
      // The answer may come at once or later through the callback, which replies under the same
      // serial.
      answer = control_->handleApplication(
          caller, *body, [this, channel, serial, alive = std::weak_ptr<bool>(alive_)](json later) {
            // The client may have gone while its answer was pending, for example during a
            // permission prompt.
            if (alive.expired() || !client(channel)) return;
            reply(channel, serial, later);
          });
      break;
    }
  }
  // An operation marked as unknown ends the connection instead of getting a reply.
  if (answer && answer->value("unknown", false)) return refuse(channel, "unknown request: " + op);
  if (answer) reply(channel, frame.serial, *answer);
  scheduleDelivery();
}

// Takes a closed connection out of the table on the main thread. For an application it also undoes
// what its hello set up and closes the accessibility connections that share its token.
void Session::dropClient(IoLoop::ChannelId channel) {
  std::optional<Client> gone;
  std::vector<IoLoop::ChannelId> accessibilityChannels;
  {
    std::lock_guard lock(clientsMutex_);
    auto found = clients_.find(channel);
    if (found == clients_.end()) return;
    // Moved out so that the cleanup below can run without the lock.
    gone = std::move(found->second);
    clients_.erase(found);
    if (gone->role == Role::app) {
      for (const auto& [id, each] : clients_) {
        if (each.role == Role::ax && each.token == gone->token) accessibilityChannels.push_back(id);
      }
    }
  }
  // Only application connections own entries elsewhere, so the others are done here.
  if (gone->role != Role::app) return;
  // The application's accessibility connections end with it: their token
  // is no longer valid.
  for (IoLoop::ChannelId id : accessibilityChannels)
    loop_->close(id, "its application disconnected");
  applications_.remove(gone->pid);
  windows_.remove(gone->pid);
  // Dropped by channel, not by bundle, so another instance of the application keeps its place in
  // the prompt.
  notifications_.dropConnection(channel);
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
  // Sent after the lock is released; a process without an application connection simply gets
  // nothing.
  for (IoLoop::ChannelId channel : channels) sendEvent(channel, event);
}

// Sends the full list, not the difference, to every application connection, then marks the control
// state as changed.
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

// Tells each running instance of the bundle its current trust, read once here for them all.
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
    // Read before quitting, because the list entry to remove is keyed by it.
    const ProcessID pid = finder_->pid();
    finder_->quit();
    applications_.remove(pid);
  } else {
    if (finder_->running()) return;
    // A relaunched Finder takes a new pid from the list, as a restarted process would.
    const ProcessID pid = applications_.nextSimulatedPid();
    finder_->launch(pid);
    applications_.add({std::string(kFinderBundleIdentifier), "Finder", pid, true});
  }
  broadcastApplications();
}

void Session::finderChanged() {
  // Replaces the whole tree at each change, so accessibility reads follow Finder's current view.
  accessibility_.setState(finderTree(finder_->view()));
  // control_ is still null while the constructor sets Finder up.
  if (control_) {
    control_->markChanged();
    scheduleDelivery();
  }
}

// Merges a burst of changes into one delivery. Changes at 0, 10 and 40 ms all go out at about 50
// ms; one at 60 ms starts a new wait.
void Session::scheduleDelivery() {
  if (deliveryScheduled_) return;
  deliveryScheduled_ = true;
  runtime_.postToMainAfter(kChangeDelivery, [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    // Cleared before delivering, so a change made during the delivery schedules another one
    // instead of being lost.
    deliveryScheduled_ = false;
    control_->deliverChanges();
  });
}

}  // namespace drovane::desktop
