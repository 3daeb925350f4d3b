#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "desktop/web/ConnectionLimits.h"
#include "desktop/web/InputSink.h"
#include "desktop/web/PageFiles.h"
#include "desktop/web/RequestGuard.h"
#include "desktop/web/StateBroadcast.h"

namespace httplib {
struct Response;
}

namespace drovane {

struct WebServerOptions {
  std::filesystem::path pageFolder;
  int port = 0;                       // 0: an ephemeral port chosen by the system
  std::optional<SessionToken> token;  // none: a fresh random one
  nlohmann::json initialState = nlohmann::json::object();
  // How long an idle event stream waits before it sends a comment line, so
  // nothing between it and the page takes it for dead. A page that went away
  // is noticed sooner: a stream looks for its client four times a second.
  // The page itself never polls.
  std::chrono::milliseconds keepAlive{15000};
  std::size_t maxEventStreams = 8;
  ConnectionLimits connections;
  // One line per refused request or dropped stream; none: silent.
  std::function<void(const std::string&)> log;
  // Called on a connection's thread before a page reads the state or opens
  // a stream, once the server counts that stream as watching; returns when
  // what was published is current. None: what was published always is.
  std::function<void()> beforeWatch;
};

// The browser front end's HTTP side, on 127.0.0.1 only, for clients of our
// own user (VettedHttpServer):
//   GET  /?token=T   admits a page: sets the session cookie, redirects to
//                    /#page=SECRET (PageAdmissions)
//   GET  /<file>     the page's own files (PageFiles)
//   POST /ticket     a single-use ticket for one event stream
//   GET  /events?ticket=K  server-sent events: the whole state, then patches
//   GET  /state      the whole state as JSON
//   POST /input      one JSON object for the InputSink; 400 when it is
//                    malformed or names something unknown
// Every request passes RequestGuard first; every response carries a
// Content-Security-Policy that allows only the page's own files, and no
// CORS header is ever sent.
//
// Threads: each connection runs on a thread of its own. `publish` may be
// called from any thread and never blocks on a page. Destruction (or `stop`)
// ends every event stream and joins the connections' threads, in whatever
// phase of its start the server is.
class VettedHttpServer;

class WebServer {
 public:
  struct Started {
    std::unique_ptr<WebServer> server;
    std::string error;  // when `server` is null
  };
  static Started start(WebServerOptions options, InputSink sink);

  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  int port() const { return guard_.port(); }
  // The address to open, token included.
  std::string url() const;

  void publish(nlohmann::json state) { broadcast_.publish(std::move(state)); }
  // Whether an event stream is open: with none, a publisher may leave the
  // state to be built when `beforeWatch` asks for it.
  bool watched() const { return streams_.load() > 0; }
  const StateBroadcast& broadcast() const { return broadcast_; }

  void stop();

 private:
  WebServer(WebServerOptions options, InputSink sink, RequestGuard guard,
            std::unique_ptr<VettedHttpServer> server);
  void installRoutes();
  void serveEvents(httplib::Response& response);
  void report(const std::string& line) const;

  WebServerOptions options_;
  InputSink sink_;
  RequestGuard guard_;
  PageFiles files_;
  StateBroadcast broadcast_;
  std::unique_ptr<VettedHttpServer> server_;
  std::thread thread_;
  std::future<void> listening_;  // ready once the listening thread is done
  std::atomic<std::size_t> streams_{0};
  std::atomic<bool> stopped_{false};
};

// The Content-Security-Policy every response carries.
extern const char* const kPagePolicy;

}  // namespace drovane
