#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "desktop/finder/CopyRate.h"
#include "desktop/finder/SessionHome.h"
#include "desktop/finder/SimulatedFinder.h"
#include "desktop/session/Applications.h"
#include "desktop/session/Displays.h"
#include "desktop/session/LoginItems.h"
#include "desktop/session/NotificationCenter.h"
#include "desktop/session/RequestArguments.h"
#include "desktop/session/SessionAccessibility.h"
#include "desktop/session/SessionControl.h"
#include "desktop/session/SessionLimits.h"
#include "desktop/session/TrustList.h"
#include "desktop/session/WindowServer.h"
#include "platform/log/Logger.h"
#include "platform/runtime/Runtime.h"
#include "platform/session/IoLoop.h"

namespace drovane::desktop {

struct SessionOptions {
  std::filesystem::path home;  // must exist
  std::string language = "en";
  std::filesystem::path finderResources;  // folder of <language>.lproj tables
  // Where to listen; empty: "session.sock" in a fresh private folder. A
  // given path must lie in a private folder (ours, mode 0700); a socket
  // left there by a session that died is taken over.
  std::filesystem::path socketPath;
  double copyBytesPerSecond = 40e6;
  double rowDelay = 0.5;
  bool samples = true;  // fill the home with sample folders and files
  // Applications trusted for Accessibility from the start.
  std::vector<std::string> trusted;
  Displays displays;
  Logger log;  // connection closes and their reasons, copies
  // How long a connection may stay without saying hello.
  double helloSeconds = kHelloSeconds;
};

// One desktop session: the socket server, the running applications, the
// trust list, the notification centre, login items, the window server and
// the simulated Finder, with its control surface.
//
// Threads: made, used and destroyed on the runtime's main thread. The
// server's I/O thread answers accessibility frames itself and queues every
// other frame on its connection; the main thread serves the connections in
// turn, one frame each, so a client that floods waits on itself alone. A
// connection with kMaxQueuedRequests waiting is not read from until half of
// them are served.
class Session {
 public:
  // Listens and launches Finder. Absent (with `error`) when the socket
  // cannot be made: its folder is not private, a live session or something
  // other than a socket holds the path, or binding fails.
  static std::unique_ptr<Session> start(Runtime& runtime, SessionOptions options,
                                        std::string& error);
  // Closes every connection, removes the socket (and the private folder it
  // made).
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::filesystem::path& socketPath() const { return socketPath_; }
  SessionControl& control() { return *control_; }
  SessionAccessibility& accessibility() { return accessibility_; }
  const SessionHome& home() const { return home_; }

 private:
  enum class Role { unknown, app, ax, control };
  struct Client {
    Role role = Role::unknown;
    pid_t peerPid = 0;
    ProcessID pid = 0;  // the application's pid in the session (apps, ax)
    std::string bundleIdentifier;
    std::string token;
    bool subscribed = false;
    bool greeted = false;         // its hello arrived (I/O thread)
    std::size_t heldReplies = 0;  // accessibility replies a slow Finder holds back
    bool heldBack = false;        // it was once paused for sending too fast (logged once)
  };

  Session(Runtime& runtime, SessionOptions options);
  bool listen(std::string& error);

  // I/O thread.
  void onFrame(IoLoop::ChannelId channel, WireFrame&& frame);
  void onClosed(IoLoop::ChannelId channel, const std::string& reason);
  void accept(UniqueFd fd);
  void queue(IoLoop::ChannelId channel, WireFrame&& frame);
  void answerAccessibility(IoLoop::ChannelId channel, const Client& sender, const WireFrame& frame);

  // Main thread.
  void serveNext();
  void hello(IoLoop::ChannelId channel, const WireFrame& frame);
  void helloApplication(IoLoop::ChannelId channel, std::uint32_t serial,
                        RequestArguments& arguments);
  void request(IoLoop::ChannelId channel, const WireFrame& frame);
  void dropClient(IoLoop::ChannelId channel);
  void refuse(IoLoop::ChannelId channel, const std::string& reason);
  // Answers the hello with an error, then closes.
  void refuseHello(IoLoop::ChannelId channel, std::uint32_t serial, const std::string& reason);
  void reply(IoLoop::ChannelId channel, std::uint32_t serial, const nlohmann::json& body);
  void sendEvent(IoLoop::ChannelId channel, const nlohmann::json& body);
  void sendToApplication(ProcessID pid, const nlohmann::json& event);
  void broadcastApplications();
  void sendTrust(const std::string& bundleIdentifier);
  void setFinderRunning(bool launch);
  void finderChanged();
  void scheduleDelivery();
  std::optional<Client> client(IoLoop::ChannelId channel) const;

  Runtime& runtime_;
  SessionOptions options_;
  SessionHome home_;
  CopyRate copyRate_;
  Applications applications_;
  TrustList trust_;
  NotificationCenter notifications_;
  LoginItems loginItems_;
  WindowServer windows_;
  SessionAccessibility accessibility_;
  std::unique_ptr<SimulatedFinder> finder_;
  std::unique_ptr<SessionControl> control_;
  std::filesystem::path socketPath_;
  bool ownsFolder_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool deliveryScheduled_ = false;

  mutable std::mutex clientsMutex_;  // the I/O thread reads roles and bundles
  std::map<IoLoop::ChannelId, Client> clients_;
  // Each connection's hello and requests waiting for the main thread, and
  // the connections with any, in turn.
  struct Waiting {
    std::deque<WireFrame> frames;
    std::size_t bytes = 0;
    bool paused = false;  // its frames wait in its socket until these are served
  };
  std::map<IoLoop::ChannelId, Waiting> queued_;
  std::deque<IoLoop::ChannelId> ready_;
  std::atomic<std::size_t> pendingPresses_{0};
  std::unique_ptr<IoLoop> loop_;  // last: stopped first
};

}  // namespace drovane::desktop
