#pragma once

// A whole desktop session on a background thread, for the socket and
// end-to-end tests: its runtime runs on its own thread, which is the
// session's main thread; tests talk to it over the socket, or stop it to
// touch it directly.

#include <filesystem>
#include <memory>
#include <thread>

#include "desktop/session/ControlClient.h"
#include "desktop/session/Session.h"
#include "platform/log/MemoryLogSink.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "platform/session/SessionConnection.h"
#include "platform/session/SessionSocket.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop::testing {

// How long a test waits on the session's real threads: a bound reached only
// when something is broken, never a measure of speed, so a loaded machine
// cannot fail a test.
constexpr double kPatience = 20.0;

class RunningSession {
 public:
  explicit RunningSession(SessionOptions options = {}) {
    std::string error;
    auto folder = makePrivateSocketFolder(error);
    socketFolder_ = *folder;
    options.socketPath = socketFolder_ / "session.sock";
    if (options.home.empty()) options.home = home_.path();
    if (options.finderResources.empty())
      options.finderResources = drovane::testing::fixturePath("FinderResources");
    options.samples = false;
    options.log = Logger("test", "Session", {log});
    options_ = options;
    start();
  }
  ~RunningSession() {
    stop();
    std::filesystem::remove_all(socketFolder_);
  }

  // Makes the session and runs its main loop on a thread.
  void start() {
    runtime_ = std::make_unique<ThreadedRuntime>();
    std::string error;
    session_ = Session::start(*runtime_, options_, error);
    thread_ = std::thread([this] { runtime_->run(); });
  }
  // Ends the session: its socket goes, its clients see it gone.
  void stop() {
    if (!runtime_) return;
    runtime_->stop();
    thread_.join();
    session_.reset();
    runtime_.reset();
  }

  const std::filesystem::path& socket() const { return options_.socketPath; }
  // The session's main loop, to post to (a test may hold it up).
  Runtime& runtime() { return *runtime_; }
  const std::filesystem::path& home() const { return options_.home; }
  drovane::testing::TemporaryFolder& homeFolder() { return home_; }

  ControlClient control() {
    std::string error;
    auto client = ControlClient::connect(socket(), error, kPatience);
    EXPECT_TRUE(client) << error;
    return std::move(*client);
  }

  // One control request, which must succeed.
  nlohmann::json ask(const nlohmann::json& request) {
    std::string error;
    auto reply = control().request(request, error, kPatience);
    EXPECT_TRUE(reply) << error;
    EXPECT_TRUE(reply && reply->value("ok", false))
        << request.dump() << " -> " << (reply ? reply->dump() : error);
    return reply ? *reply : nlohmann::json();
  }
  nlohmann::json state() { return ask({{"op", "state"}})["state"]; }

  std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();

 private:
  drovane::testing::TemporaryFolder home_;
  std::filesystem::path socketFolder_;
  SessionOptions options_;
  std::unique_ptr<ThreadedRuntime> runtime_;
  std::unique_ptr<Session> session_;
  std::thread thread_;
};

// Waits in real time (these tests need real threads) until `done` holds.
template <typename Condition>
bool eventually(Condition done, double seconds = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// An application's connection options for a test session: it retries
// quickly, so a test waits for a reconnect no longer than it must.
inline SessionConnection::Options quickAppOptions(const std::filesystem::path& socket,
                                                  std::string bundleIdentifier) {
  return {.socketPath = socket,
          .bundleIdentifier = std::move(bundleIdentifier),
          .name = "Drovane",
          .firstRetry = 0.02,
          .maxRetry = 0.1};
}

}  // namespace drovane::desktop::testing
