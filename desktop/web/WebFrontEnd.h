#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "desktop/web/SessionPage.h"
#include "desktop/web/WebServer.h"

namespace drovane {

// What the front end needs of a running session (its control surface).
struct SessionLink {
  // The whole session state; main thread.
  std::function<nlohmann::json()> state;
  // One control request and its reply; main thread.
  std::function<nlohmann::json(const nlohmann::json&)> handle;
  // Any thread: runs `work` on the session's main thread soon.
  std::function<void(std::function<void()>)> postToMain;
};

// The browser front end of a session: the page's server, the session's state
// published as the page's state (SessionPage), the page's input turned into
// the session's requests. The session tells it about changes.
//
// Threads: made, told about changes and destroyed on the session's main
// thread. Input arrives on the server's workers, is handed to the main
// thread and waited for there (up to `kInputWait`); the main thread never
// waits on a page.
class WebFrontEnd {
 public:
  static constexpr std::chrono::milliseconds kInputWait{3000};

  struct Started {
    std::unique_ptr<WebFrontEnd> frontEnd;
    std::string error;
  };
  // `options.initialState` is replaced by the session's; `home` is where the
  // Finder windows' items are looked up (kind and size).
  static Started start(WebServerOptions options, SessionLink link, std::filesystem::path home);

  ~WebFrontEnd();

  std::string url() const { return server_->url(); }
  int port() const { return server_->port(); }
  const StateBroadcast& broadcast() const { return server_->broadcast(); }

  // Main thread: the session's state changed; publishes the page's, or,
  // while no page watches, builds it when one comes to look.
  void sessionChanged();

 private:
  struct Shared;
  WebFrontEnd(std::shared_ptr<Shared> shared, std::unique_ptr<WebServer> server);

  std::shared_ptr<Shared> shared_;
  std::unique_ptr<WebServer> server_;
};

}  // namespace drovane
