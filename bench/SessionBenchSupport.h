/*
 * Gives each benchmark a live session with its own folder, home and socket, then a client that
 * reaches it only through the socket path. The session's loop runs on a thread of its own, while
 * connecting and waiting happen on the caller's thread, by polling. One bundle identifier serves
 * both ends: the session lists it, and the connection presents it.
 */
#pragma once

// A desktop session running on its own thread, and a Drovane connection to
// it, for the session benchmarks.

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "desktop/session/Session.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "platform/session/SessionConnection.h"
#include "platform/session/SessionSocket.h"

namespace drovane::bench {

inline constexpr const char* kBenchBundle = "com.example.drovane";

class BenchSession {
 public:
  explicit BenchSession(desktop::SessionOptions options = {}) {
    std::string error;
    folder_ = *makePrivateSocketFolder(error);
    home_ = folder_ / "home";
    std::filesystem::create_directories(home_);
    options.home = home_;
    options.socketPath = folder_ / "session.sock";
    options.finderResources = std::filesystem::path(DROVANE_FIXTURES_DIR) / "FinderResources";
    options.trusted = {kBenchBundle};
    session_ = desktop::Session::start(runtime_, options, error);
    // The loop starts only once session_ is assigned, so setup and loop do not overlap.
    thread_ = std::thread([this] { runtime_.run(); });
  }
  ~BenchSession() {
    // Order matters: the loop ends and its thread is joined before the session goes, so nothing is
    // destroyed under a running loop. The folder goes last.
    runtime_.stop();
    thread_.join();
    session_.reset();
    std::filesystem::remove_all(folder_);
  }
  desktop::Session& session() { return *session_; }
  std::filesystem::path socket() const { return folder_ / "session.sock"; }
  const std::filesystem::path& home() const { return home_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path home_;
  ThreadedRuntime runtime_;
  std::unique_ptr<desktop::Session> session_;
  std::thread thread_;
};

template <typename Condition>
bool waitFor(Condition done, double seconds = 5) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the deadline, so one that already holds succeeds even with zero
  // seconds.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline std::shared_ptr<SessionConnection> connect(Runtime& runtime,
                                                  const std::filesystem::path& socket) {
  auto connection = SessionConnection::create(
      runtime, {.socketPath = socket, .bundleIdentifier = kBenchBundle, .name = "Drovane"});
  connection->start();
  waitFor([&] { return connection->connected() && connection->trusted(); });
  return connection;
}

}  // namespace drovane::bench
