#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/ObserverList.h"
#include "platform/foundation/ProcessID.h"
#include "platform/log/Logger.h"
#include "platform/runtime/Runtime.h"
#include "platform/session/IoLoop.h"
#include "platform/workspace/Workspace.h"

namespace drovane {

class RemoteAccessibility;
class RemoteWorkspace;

// Drovane's one link to a desktop session (docs/desktop.md): it connects to
// the session's socket, says hello as an application, keeps what the session
// pushes (running applications, the frontmost one, the Accessibility
// permission), and hands out the platform services that work over it.
// When the session goes away it fails every read at once and reconnects
// with backoff (0.1 s, doubling to 2 s), for as long as it lives.
//
// Threads: `create` and `start` on the main thread. The connection's own
// I/O thread connects, reads and writes; nothing here ever waits on the
// socket on the main thread. Observers and replies run on the main thread
// (posted to the runtime); they are not called once the connection is
// destroyed.
class SessionConnection : public std::enable_shared_from_this<SessionConnection> {
 public:
  struct Options {
    std::filesystem::path socketPath;
    std::string bundleIdentifier;
    std::string name;
    Logger log = {};
    double firstRetry = 0.1;  // seconds before the first reconnect
    double maxRetry = 2.0;    // the longest wait between attempts
  };

  // The socket named by $DROVANE_DESKTOP_SOCKET; absent when unset or
  // empty, and the application then runs headless.
  static std::optional<std::filesystem::path> socketFromEnvironment();

  static std::shared_ptr<SessionConnection> create(Runtime& runtime, Options options);
  ~SessionConnection();
  SessionConnection(const SessionConnection&) = delete;
  SessionConnection& operator=(const SessionConnection&) = delete;

  // Main thread. Begins connecting; returns at once. Only the first call counts.
  void start();

  // Any thread. Whether the session has welcomed this application and the
  // connection stands.
  bool connected() const { return connected_.load(); }

  // The services over the session; they live as long as the connection.
  RemoteAccessibility& accessibility() { return *accessibility_; }
  RemoteWorkspace& workspace() { return *workspace_; }

  // Main thread. The last welcome (home, configHome, language,
  // finderResources, ...); null before the first.
  const nlohmann::json& welcome() const { return welcome_; }

  using ObserverToken = std::uint64_t;
  // Main thread. `observer(true)` after each welcome, `observer(false)`
  // after each loss of the connection.
  ObserverToken onConnectionChange(std::function<void(bool connected)> observer);
  // Main thread. The session's events by name ("input",
  // "notification.response", "trust", "applications", ...).
  ObserverToken onEvent(std::string name, std::function<void(const nlohmann::json&)> observer);
  void removeObserver(ObserverToken token);

  // Any thread. Sends a request ({"op": ...}); `onReply` (optional) runs on
  // the main thread with the reply, or with nothing when the connection is
  // down or drops before the reply.
  void request(nlohmann::json body,
               std::function<void(std::optional<nlohmann::json>)> onReply = {});

  // Any thread. Opens a page (a System Settings pane) in the session.
  void openURL(const std::string& url);

  // Any thread: what the session last pushed. Empty and false while
  // disconnected.
  std::vector<RunningApplication> runningApplications() const;
  std::optional<ProcessID> frontmostApplication() const;
  bool trusted() const { return trusted_.load(); }

  // For the accessibility connection: the socket and the current token.
  const std::filesystem::path& socketPath() const { return options_.socketPath; }
  std::optional<std::string> token() const;

 private:
  SessionConnection(Runtime& runtime, Options options);

  // I/O thread.
  void attempt();
  void onFrame(IoLoop::ChannelId channel, WireFrame&& frame);
  void onClosed(IoLoop::ChannelId channel, const std::string& reason);
  void welcomed(const nlohmann::json& welcome);
  void applyEvent(const nlohmann::json& event);
  void malformed(const char* message, const char* member) const;
  void scheduleAttempt();

  void notifyMain(std::function<void(SessionConnection&)> work);

  Runtime& runtime_;
  Options options_;
  std::unique_ptr<RemoteAccessibility> accessibility_;
  std::unique_ptr<RemoteWorkspace> workspace_;
  std::atomic<bool> connected_{false};
  std::atomic<bool> trusted_{false};
  bool started_ = false;

  mutable std::mutex mutex_;  // everything below, between the threads
  std::optional<IoLoop::ChannelId> channel_;
  std::uint32_t helloSerial_ = 0;
  std::uint32_t nextSerial_ = 1;
  std::map<std::uint32_t, std::function<void(std::optional<nlohmann::json>)>> pending_;
  std::vector<RunningApplication> applications_;
  std::optional<ProcessID> frontmost_;
  std::optional<std::string> token_;
  double retry_ = 0;
  std::set<std::string> oversizedOps_;  // requests refused as too large, logged once

  // Main thread.
  nlohmann::json welcome_;
  ObserverList<bool> connectionObservers_;
  // Each event by its name; an observer of one name ignores the others.
  ObserverList<const std::string&, const nlohmann::json&> eventObservers_;

  std::unique_ptr<IoLoop> loop_;  // last: stopped first
};

}  // namespace drovane
