/*
 * Serves the browser page over HTTP on the loopback interface: a request is checked first, then
 * answered with a page file, the state, a stream of state changes or the verdict on an input.
 * Starting goes in a fixed order: bind, build the guard and the routes around the bound port, then
 * listen on a separate thread. State leaves through broadcast_, input goes in through sink_, and
 * streams_ counts the open event streams so that publishers can tell whether a page is watching.
 * Stopping closes the broadcast first, then stops the listener and joins its thread.
 */
#include "desktop/web/WebServer.h"

#include <httplib.h>

#include <utility>

#include "desktop/web/VettedHttpServer.h"

namespace drovane {

// Everything starts from 'none', so a kind of resource not listed, such as a font or a frame, is
// blocked. 'self' does not cover inline scripts or styles, so the page must keep both in files.
const char* const kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

namespace {

using namespace std::chrono_literals;

// 65536 bytes. The limit is set on the whole server, so it bounds the body of every route, not
// just /input.
constexpr std::size_t kMaxInputBytes = 64 * 1024;
// How often an open stream with nothing to send looks whether its client is
// still there, so a page that went away frees its place at once.
constexpr std::chrono::milliseconds kStreamWatch{250};

// Keeps a missing header (nullopt) apart from an empty one; get_header_value alone gives an empty
// string for both.
std::optional<std::string> header(const httplib::Request& request, const char* name) {
  if (!request.has_header(name)) return std::nullopt;
  return request.get_header_value(name);
}

RequestFacts factsOf(const httplib::Request& request) {
  RequestFacts facts;
  facts.method = request.method;
  facts.path = request.path;
  if (request.has_param("token")) facts.queryToken = request.get_param_value("token");
  facts.host = header(request, "Host");
  facts.origin = header(request, "Origin");
  facts.cookie = header(request, "Cookie");
  facts.pageSecret = header(request, kPageSecretHeader);
  if (request.has_param("ticket")) facts.ticket = request.get_param_value("ticket");
  return facts;
}

void refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  response.set_content(reason + "\n", "text/plain; charset=utf-8");
}

// The switch has no default, so a compiler can warn when an outcome is added without a status; a
// value outside the enum falls through to 500.
int statusFor(InputOutcome outcome) {
  switch (outcome) {
    case InputOutcome::accepted:
      return 200;
    case InputOutcome::unknownTarget:
    case InputOutcome::malformed:
      return 400;
    case InputOutcome::unavailable:
      return 503;
  }
  return 500;
}

// rfind from position 0 is a prefix test: "application/json; charset=utf-8" passes,
// "application/jsonp" does not. A missing header reads as an empty string and fails. The
// comparison is case-sensitive.
bool isJSONContentType(const httplib::Request& request) {
  std::string type = request.get_header_value("Content-Type");
  return type == "application/json" || type.rfind("application/json;", 0) == 0;
}

}  // namespace

WebServer::Started WebServer::start(WebServerOptions options, InputSink sink) {
  std::optional<SessionToken> token = options.token ? options.token : SessionToken::random();
  std::unique_ptr<PageAdmissions> admissions = PageAdmissions::create();
  if (!token || !admissions) return {nullptr, "no random source for the session token"};

  auto server = std::make_unique<VettedHttpServer>(options.connections, options.log);
  // Only the loopback interface: the page is for the person at this machine.
  int port = options.port == 0
                 ? server->bind_to_any_port("127.0.0.1")
                 : (server->bind_to_port("127.0.0.1", options.port) ? options.port : -1);
  if (port <= 0 || !server->widenBacklog()) {
    return {nullptr, "cannot listen on 127.0.0.1:" + std::to_string(options.port)};
  }
  // With options.port 0 the real port is known only after binding, so the guard cannot be built
  // earlier.
  std::unique_ptr<WebServer> web(new WebServer(
      std::move(options), std::move(sink),
      RequestGuard(std::move(*token), std::move(admissions), port), std::move(server)));
  // The future is taken before the promise moves into the thread. The thread uses a raw pointer to
  // the HTTP server, which stays valid because stop joins the thread before the members are
  // destroyed.
  std::promise<void> done;
  web->listening_ = done.get_future();
  web->thread_ = std::thread([raw = web->server_.get(), done = std::move(done)]() mutable {
    raw->listen_after_bind();
    done.set_value();
  });
  return {std::move(web), {}};
}

// Members initialize in the order the header declares them, so options_ is filled before files_
// and broadcast_ read it; the parameter has been moved from by then.
WebServer::WebServer(WebServerOptions options, InputSink sink, RequestGuard guard,
                     std::unique_ptr<VettedHttpServer> server)
    : options_(std::move(options)),
      sink_(std::move(sink)),
      guard_(std::move(guard)),
      files_(PageFiles::scan(options_.pageFolder)),
      broadcast_(options_.initialState),
      server_(std::move(server)) {
  installRoutes();
}

WebServer::~WebServer() { stop(); }

// The exchange lets only the first call do the work, so the destructor may follow an explicit
// stop. A second call at the same time returns without waiting for the first.
void WebServer::stop() {
  if (stopped_.exchange(true)) return;
  broadcast_.close();
  // cpp-httplib's stop does nothing until its thread has begun listening,
  // and a stop that came too early would leave it listening for ever: ask
  // again until the thread is done.
  if (thread_.joinable()) {
    do {
      server_->stop();
    } while (listening_.wait_for(10ms) != std::future_status::ready);
    thread_.join();
  }
}

std::string WebServer::url() const { return guard_.origin() + "/?token=" + guard_.token().text(); }

void WebServer::report(const std::string& line) const {
  if (options_.log) options_.log(line);
}

void WebServer::serveEvents(httplib::Response& response) {
  // fetch_add returns the count before this stream: with a limit of 8, the ninth sees 8, gives its
  // place back and is refused.
  if (streams_.fetch_add(1) >= options_.maxEventStreams) {
    streams_.fetch_sub(1);
    report("web: refused an event stream: too many open");
    refuse(response, 503, "too many event streams");
    return;
  }
  // The stream is already counted here, so watched() is true and a change from now on is
  // published, not just noted. Listening before this call could start the page on an outdated
  // state.
  if (options_.beforeWatch) options_.beforeWatch();
  std::shared_ptr<StateListener> listener = broadcast_.listen();
  // A keepAlive shorter than the watch interval wins, so idle lines are not late: 100 ms gives
  // waits of 100 ms.
  const std::chrono::milliseconds watch = std::min(kStreamWatch, options_.keepAlive);
  // httplib calls this provider again and again for one response, so first and quietSince carry
  // over between calls. The connection is captured now, while its own thread is running.
  response.set_chunked_content_provider(
      "text/event-stream",
      [this, listener, watch, connection = VettedHttpServer::currentConnection(), first = true,
       quietSince = std::chrono::steady_clock::now()](std::size_t,
                                                      httplib::DataSink& sink) mutable {
        StateListener::Next next = listener->next(watch);
        switch (next.wait) {
          case StateListener::Wait::frame:
            quietSince = std::chrono::steady_clock::now();
            if (first) {
              // Reconnect quickly after the session drops a stream.
              next.frame.insert(0, "retry: 500\n");
              first = false;
            }
            return sink.write(next.frame.data(), next.frame.size());
          case StateListener::Wait::timeout:
            // Returning false ends the stream and frees its place.
            if (clientHasGone(connection)) return false;
            // True without a write means call again. With 15000 ms and waits of 250 ms, about 60
            // quiet waits pass before an idle line is sent.
            if (std::chrono::steady_clock::now() - quietSince < options_.keepAlive) return true;
            quietSince = std::chrono::steady_clock::now();
            // A line starting with a colon is a comment in server-sent events, so the page sees no
            // event. The 8 is its exact length in bytes, both newlines included.
            return sink.write(": idle\n\n", 8);
          case StateListener::Wait::ended:
            // Finishes the chunked body properly, which is why this returns true, while false
            // would cut the connection off.
            sink.done();
            return true;
        }
        return false;
      },
      [this](bool) { streams_.fetch_sub(1); });
}

void WebServer::installRoutes() {
  httplib::Server& server = *server_;
  server.set_payload_max_length(kMaxInputBytes);
  // Set as defaults so that refusals and errors carry them too, not only successful answers.
  server.set_default_headers({
      {"Content-Security-Policy", kPagePolicy},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"Cross-Origin-Opener-Policy", "same-origin"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
      {"Cache-Control", "no-store"},
  });

  server.set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        GuardVerdict verdict = guard_.check(factsOf(request));
        switch (verdict.decision) {
          case GuardDecision::allow:
            return httplib::Server::HandlerResponse::Unhandled;
          case GuardDecision::admitWithCookie:
            // The token leaves the address bar and the history at once.
            // Always to the page itself: a path from the request
            // ("//elsewhere.example/") could name another site.
            response.set_header("Set-Cookie", guard_.setCookieHeader());
            // 303 makes the browser follow with a GET. The secret sits in the fragment, which
            // browsers do not send in requests.
            response.set_redirect("/#page=" + verdict.pageSecret, 303);
            return httplib::Server::HandlerResponse::Handled;
          case GuardDecision::refuse:
            break;
        }
        report("web: refused " + request.method + " " + request.path + ": " + verdict.reason);
        refuse(response, verdict.status, verdict.reason);
        return httplib::Server::HandlerResponse::Handled;
      });

  server.Get("/events", [this](const httplib::Request&, httplib::Response& response) {
    serveEvents(response);
  });

  // A browser's EventSource cannot set headers of its own, so the stream gets its ticket through
  // the query instead.
  server.Post("/ticket", [this](const httplib::Request&, httplib::Response& response) {
    std::optional<std::string> ticket =
        guard_.admissions().issueTicket(PageAdmissions::Clock::now());
    if (!ticket) {
      refuse(response, 503, "no random source for a ticket");
      return;
    }
    response.set_content(nlohmann::json{{"ticket", *ticket}}.dump(), "application/json");
  });

  server.Get("/state", [this](const httplib::Request&, httplib::Response& response) {
    // This request does not count as watching, so the state may have gone unbuilt until this call.
    if (options_.beforeWatch) options_.beforeWatch();
    // Invalid UTF-8 in a string is replaced; the default handler would throw.
    response.set_content(
        broadcast_.current().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        "application/json");
  });

  server.Post("/input", [this](const httplib::Request& request, httplib::Response& response) {
    if (!isJSONContentType(request)) {
      refuse(response, 415, "input must be application/json");
      return;
    }
    // With exceptions off, bad JSON comes back as a discarded value. Valid JSON such as [1] parses
    // but is still refused, as it is not an object.
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      refuse(response, 400, "input must be one JSON object");
      return;
    }
    InputVerdict verdict;
    try {
      verdict = sink_(body);
    } catch (const nlohmann::json::exception& error) {
      // A field of the wrong type met deep inside the session: still the
      // sender's fault, never the server's end.
      verdict = {InputOutcome::malformed, std::string("malformed input: ") + error.what(), {}};
    }
    if (verdict.outcome != InputOutcome::accepted) {
      report("web: input refused: " + verdict.message);
      refuse(response, statusFor(verdict.outcome), verdict.message);
      return;
    }
    response.set_content(
        verdict.reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        "application/json");
  });

  // httplib tries GET routes in the order they were added, so this catch-all must stay after
  // /events and /state.
  server.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
    std::optional<PageFile> file = files_.find(request.path);
    if (!file) {
      refuse(response, 404, "not found");
      return;
    }
    response.set_content(std::move(file->body), file->contentType);
  });

  // The exception's own text goes neither to the log nor to the page.
  server.set_exception_handler(
      [this](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        report("web: internal error on " + request.method + " " + request.path);
        refuse(response, 500, "internal error");
      });
}

}  // namespace drovane
