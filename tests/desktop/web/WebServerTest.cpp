/*
 * Runs a real WebServer on a loopback port and talks to it as a browser, as a raw socket or as
 * another user's process. SetUp starts the server, and admit() trades the session token for a
 * cookie and a page secret, which the header helpers add to later requests. A stream needs a
 * ticket bought with that secret, so streamPath() makes a request of its own before a stream is
 * opened. The input sink and the log are called while the server works, so what they collect is
 * kept under mutex_.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

#include "desktop/web/WebServer.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Fixed, so that the tests can build addresses with it and search answers for it.
constexpr const char* kToken = "00112233445566778899aabbccddeeff";

// A raw loopback connection: only system calls, so a forked child may use it.
int connectTo(int port) {
  // A failed socket() needs no check of its own: connect() on -1 fails too, and the function
  // returns -1 either way.
  const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port and address both go into the structure in network byte order.
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(sock);
    return -1;
  }
  // The caller owns the socket and has to close it.
  return sock;
}

// Everything the server sends until it closes, or until the deadline.
std::string readUntilClosed(int sock, std::chrono::milliseconds deadline = 20s) {
  std::string received;
  const auto until = std::chrono::steady_clock::now() + deadline;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < until) {
    pollfd entry{sock, POLLIN, 0};
    // Waits in steps of 100 ms, so the deadline is looked at even when nothing arrives. A timeout
    // and an interrupted poll both go round again.
    if (::poll(&entry, 1, 100) <= 0) continue;
    const ssize_t got = ::recv(sock, buffer, sizeof buffer, 0);
    // 0 is an orderly close and a negative result a reset; either way nothing more will come.
    if (got <= 0) return received;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  // The mark makes a comparison with an expected answer fail when the server did not close, even
  // if the bytes received so far are right.
  return received + "<still open>";
}

// A real server on an ephemeral loopback port over a small page folder, and
// a client that speaks as the page would.
class WebServerTest : public ::testing::Test {
 protected:
  // The page folder must be filled before the server starts, because the set of files it serves is
  // fixed then. Some of the files are there to be refused.
  void SetUp() override {
    page_.writeFile("index.html", "<!doctype html><title>page</title>");
    page_.writeFile("app.js", "export {};");
    page_.writeFile("notes.txt", "not a page file");
    secret_.writeFile("secret.js", "secret");
    // The link has a served extension and lies in the page folder, but its target lies outside.
    std::filesystem::create_symlink(secret_.path() / "secret.js", page_.path() / "linked.js");

    WebServerOptions options;
    options.pageFolder = page_.path();
    options.token = SessionToken::fromText(kToken);
    options.initialState = json{{"clock", "12:00"}};
    // Short, so that a test waiting for a keep-alive comment sees one soon.
    options.keepAlive = 200ms;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_.push_back(line);
    };
    WebServer::Started started = WebServer::start(options, [this](const json& request) {
      std::lock_guard lock(mutex_);
      inputs_.push_back(request);
      // The one element this sink does not know; the input test uses it to get a refusal.
      if (request.value("element", "") == "nowhere") {
        return InputVerdict{InputOutcome::unknownTarget, "unknown element: nowhere", {}};
      }
      // get<int>() throws on a text such as "seven". This lets a test see that an exception from
      // the sink turns into an answer and does not end the server.
      if (request.contains("count")) (void)request["count"].get<int>();  // may throw
      return InputVerdict{InputOutcome::accepted, {}, {{"done", true}}};
    });
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check
    // server_ for null.
    ASSERT_TRUE(started.server) << started.error;
    server_ = std::move(started.server);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    admit();
  }

  // Opens the session's address as a browser would: the cookie from the
  // answer, the page's secret from the fragment it redirects to.
  void admit() {
    // The client does not follow redirects unless told to, so the headers read below are those of
    // the redirect itself.
    auto admitted = client_->Get(std::string("/?token=") + kToken);
    ASSERT_TRUE(admitted);
    const std::string setCookie = admitted->get_header_value("Set-Cookie");
    // A browser sends back just the name and value, so the attributes after the first semicolon
    // are cut off.
    cookie_ = setCookie.substr(0, setCookie.find(';'));
    const std::string location = admitted->get_header_value("Location");
    // rfind with position 0 can match only at the start, which makes this a "starts with" check.
    // The 7 below is the length of "/#page=".
    ASSERT_EQ(location.rfind("/#page=", 0), 0u) << location;
    // The secret travels in the fragment, which browsers do not send to servers. That is what sets
    // it apart from the cookie, which goes along with requests by itself.
    pageSecret_ = location.substr(7);
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(server_->port()); }
  std::string origin() const { return "http://" + host(); }
  httplib::Headers withCookie(httplib::Headers headers = {}) const {
    headers.emplace("Cookie", cookie_);
    return headers;
  }
  httplib::Headers pageHeaders(httplib::Headers headers = {}) const {
    headers.emplace(kPageSecretHeader, pageSecret_);
    return withCookie(std::move(headers));
  }
  // A stream's address, with a ticket the page's secret bought.
  std::string streamPath() {
    // A ticket is asked for with cookie, page secret and origin together; the test of refusals
    // shows that the cookie and origin alone are not enough.
    auto ticket = client_->Post("/ticket", pageHeaders({{"Origin", origin()}}), "", "text/plain");
    // Without a ticket this gives the bare address, which the server refuses, so the calling test
    // fails at its own check and not while parsing an error text.
    if (!ticket || ticket->status != 200) return "/events";
    return "/events?ticket=" + json::parse(ticket->body)["ticket"].get<std::string>();
  }
  httplib::Result post(const std::string& body, httplib::Headers headers,
                       const char* type = "application/json") {
    return client_->Post("/input", headers, body, type);
  }
  httplib::Headers inputHeaders() const { return pageHeaders({{"Origin", origin()}}); }

  drovane::testing::TemporaryFolder page_;
  drovane::testing::TemporaryFolder secret_;
  std::unique_ptr<WebServer> server_;
  std::unique_ptr<httplib::Client> client_;
  // Guards inputs_ and log_, which the callbacks given to the server write and the tests read.
  std::mutex mutex_;
  std::vector<json> inputs_;
  std::vector<std::string> log_;
  std::string cookie_;
  std::string pageSecret_;
};

TEST_F(WebServerTest, FirstLoadTradesTheTokenForAStrictCookie) {
  EXPECT_EQ(server_->url(), origin() + "/?token=" + kToken);
  auto result = client_->Get(std::string("/?token=") + kToken);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 303);
  const std::string location = result->get_header_value("Location");
  EXPECT_EQ(location.rfind("/#page=", 0), 0u) << location;
  // 7 characters for "/#page=" and 32 for the secret.
  EXPECT_EQ(location.size(), 7u + 32u) << location;
  const std::string setCookie = result->get_header_value("Set-Cookie");
  EXPECT_EQ(setCookie.rfind("drovane-" + std::to_string(server_->port()) + "=", 0), 0u);
  EXPECT_NE(setCookie.find("; Path=/; HttpOnly; SameSite=Strict"), std::string::npos);
  EXPECT_EQ(setCookie.find(kToken), std::string::npos) << "a leaked cookie must not be the token";

  // Whatever path carried the token, the browser goes to the page itself.
  auto elsewhere = client_->Get(std::string("//elsewhere.example/?token=") + kToken);
  // A Location that kept this path would start with "//elsewhere.example", which a browser reads
  // as another host.
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(elsewhere->get_header_value("Location").rfind("/#page=", 0), 0u);

  auto page = client_->Get("/", withCookie());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><title>page</title>");
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), kPagePolicy);
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));
}

// Sends requests that each lack or falsify something the server asks for, and ends by checking
// that none of them reached the sink.
TEST_F(WebServerTest, RefusesRequestsWithoutTokenFromForeignHostsOrOrigins) {
  struct Case {
    const char* name;
    std::string path;
    httplib::Headers headers;
    int status;
  };
  // The cookie alone opens the page but not the state or a stream. The made-up ticket comes with a
  // valid cookie and page secret, so the ticket is what the refusal turns on.
  const Case cases[] = {
      {"no token", "/", {}, 403},
      {"wrong token", "/?token=ffffffffffffffffffffffffffffffff", {}, 403},
      {"foreign Host", "/",
       withCookie({{"Host", "drovane.example:" + std::to_string(server_->port())}}), 403},
      {"foreign Origin on a read", "/state", withCookie({{"Origin", "http://drovane.example"}}),
       403},
      {"events without token", "/events", {}, 403},
      {"state with a leaked cookie", "/state", withCookie(), 403},
      {"a stream with a leaked cookie", "/events", withCookie(), 403},
      {"a stream with the page secret but no ticket", "/events", pageHeaders(), 403},
      {"a stream with a made-up ticket", "/events?ticket=" + std::string(kToken), pageHeaders(),
       403},
  };
  for (const Case& c : cases) {
    auto result = client_->Get(c.path, c.headers);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->status, c.status) << c.name;
    // Refusals carry the page policy too, not just the pages that are served.
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"), kPagePolicy) << c.name;
  }
  auto foreignOrigin = post("{}", withCookie({{"Origin", "http://drovane.example"}}));
  ASSERT_TRUE(foreignOrigin);
  EXPECT_EQ(foreignOrigin->status, 403);
  // Cookie and page secret are both right here. A post without an Origin is refused all the same,
  // so a missing header does not count as a matching one.
  auto noOrigin = post(R"({"action": "click"})", pageHeaders());
  ASSERT_TRUE(noOrigin);
  EXPECT_EQ(noOrigin->status, 403);
  auto leakedCookie = post(R"({"action": "click"})", withCookie({{"Origin", origin()}}));
  ASSERT_TRUE(leakedCookie);
  EXPECT_EQ(leakedCookie->status, 403);
  auto leakedTicket =
      client_->Post("/ticket", withCookie({{"Origin", origin()}}), "", "text/plain");
  ASSERT_TRUE(leakedTicket);
  EXPECT_EQ(leakedTicket->status, 403);
  // A browser asks with OPTIONS before it posts JSON to another origin. Without an allowing header
  // in the answer it does not send the post.
  auto preflight = client_->Options("/input", withCookie({{"Origin", origin()}}));
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 405);
  EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));

  std::lock_guard lock(mutex_);
  EXPECT_TRUE(inputs_.empty());
  // Fourteen requests are refused above, nine of them from the table, and refusals leave lines in
  // the log.
  EXPECT_GE(log_.size(), 11u);
}

TEST_F(WebServerTest, ServesOnlyThePageFilesFoundAtStart) {
  EXPECT_EQ(client_->Get("/app.js", withCookie())->status, 200);
  EXPECT_EQ(client_->Get("/app.js", withCookie())->get_header_value("Content-Type"),
            "text/javascript; charset=utf-8");
  // In turn: a file of a kind that is not served, the link out of the folder, two ways to climb
  // out, a file that does not exist, and a served file with a slash after it.
  for (const char* path : {"/notes.txt", "/linked.js", "/../secret.js", "/%2e%2e/secret.js",
                           "/nothing.js", "/app.js/"}) {
    auto result = client_->Get(path, withCookie());
    ASSERT_TRUE(result) << path;
    EXPECT_NE(result->status, 200) << path;
    // Looks at the text as well, because contents could leak under another status than 200.
    EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
  }
  // Written after the start, so it stays unknown to this server even though its kind is served.
  page_.writeFile("late.js", "export {};");
  EXPECT_EQ(client_->Get("/late.js", withCookie())->status, 404);
}

TEST_F(WebServerTest, InputReachesTheSinkAndBadInputIsA400) {
  auto accepted = post(R"({"action": "click", "element": "statusItem"})", inputHeaders());
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 200);
  // The third member of the sink's verdict is what the page gets back as the body.
  EXPECT_EQ(json::parse(accepted->body), json({{"done", true}}));

  struct Case {
    const char* name;
    std::string body;
    const char* type;
    int status;
  };
  // The first case and the one with "seven" depend on the sink: it refuses the one with a verdict
  // and throws on the other, and the page gets a 400 for both. The wrong content type and the
  // oversized body, 70 KiB of padding, have statuses of their own.
  const Case cases[] = {
      {"unknown element", R"({"action": "tap", "element": "nowhere"})", "application/json", 400},
      {"not JSON", "{\"action\": ", "application/json", 400},
      {"not an object", "[1, 2]", "application/json", 400},
      {"wrong value type deep inside", R"({"action": "x", "count": "seven"})", "application/json",
       400},
      {"invalid UTF-8", "{\"action\": \"\xff\"}", "application/json", 400},
      {"a form post", "action=click", "application/x-www-form-urlencoded", 415},
      {"too large", "{\"pad\": \"" + std::string(70 * 1024, 'x') + "\"}", "application/json", 413},
  };
  for (const Case& c : cases) {
    auto result = post(c.body, inputHeaders(), c.type);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->status, c.status) << c.name;
  }
  // The server is still serving after all of it.
  EXPECT_EQ(client_->Get("/state", pageHeaders())->status, 200);
}

TEST_F(WebServerTest, TheEventStreamSendsTheWholeStateThenPatches) {
  std::string received;
  std::atomic<bool> published{false};
  std::thread publisher;
  // The receiver sees the stream in pieces of arbitrary size, so it collects them and searches the
  // whole text. Returning false ends the request.
  auto result = client_->Get(streamPath(), withCookie(), [&](const char* data, std::size_t length) {
    received.append(data, length);
    // The change is published after the first frame has arrived. Published earlier, it could
    // already be part of the whole state, and the patch this test waits for would not come.
    if (!published && received.find("event: state") != std::string::npos) {
      published = true;
      // Runs on a thread of its own, so that the receiver can go on reading while publish() works.
      publisher = std::thread([this] { server_->publish(json{{"clock", "12:01"}}); });
    }
    // Stop once the patch has arrived.
    return received.find("event: patch") == std::string::npos ||
           received.find("\n\n", received.find("event: patch")) == std::string::npos;
  });
  // There is no thread to join if the first frame did not come; the checks below then report that.
  if (publisher.joinable()) publisher.join();
  EXPECT_EQ(received.rfind("retry: 500\nevent: state\ndata: ", 0), 0u) << received;
  EXPECT_NE(received.find(R"("state":{"clock":"12:00"})"), std::string::npos) << received;
  EXPECT_NE(received.find(R"("ops":[["r",0,"clock",0,"12:01"]])"), std::string::npos) << received;

  // A plain read gives the state after the patch, the same one a page arrives at by applying it.
  auto state = client_->Get("/state", pageHeaders());
  EXPECT_EQ(json::parse(state->body), json({{"clock", "12:01"}}));
}

// Fills the places for streams, tries one more, then lets go and waits until a new stream is
// admitted.
TEST_F(WebServerTest, OpenEventStreamsAreLimitedAndAClosedOneFreesItsPlace) {
  // Eight streams hold their places while this test holds them open.
  std::atomic<int> open{0};
  std::atomic<bool> release{false};
  std::vector<std::thread> readers;
  for (int i = 0; i < 8; ++i) {
    // streamPath() is evaluated here on the test's thread, before the reader starts, so the shared
    // client_ is not used from several threads. Each reader then opens its stream with a client of
    // its own.
    readers.emplace_back([&, path = streamPath()] {
      httplib::Client client("127.0.0.1", server_->port());
      bool counted = false;
      client.Get(path, withCookie(), [&](const char*, std::size_t) {
        // The receiver runs for each piece of data, but a stream may be counted just once, or
        // fewer than eight streams could bring open to 8.
        if (!counted) {
          counted = true;
          ++open;
        }
        return !release.load();
      });
    });
  }
  while (open < 8) std::this_thread::sleep_for(10ms);
  auto ninth =
      client_->Get(streamPath(), withCookie(), [](const char*, std::size_t) { return false; });
  ASSERT_TRUE(ninth || ninth.error() == httplib::Error::Canceled);
  if (ninth) {
    EXPECT_EQ(ninth->status, 503);
  }
  // Set before the publish: a reader looks at the flag when data arrives, and one woken earlier
  // would see false and stay until the next piece came.
  release = true;
  server_->publish(json{{"clock", "12:02"}});  // wakes the readers, who then let go
  // The readers use locals of this test by reference, so they must end before it does.
  for (std::thread& reader : readers) reader.join();
  // The server notices the pages gone; their places are then free again.
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + 20s;  // reached only when broken
  // The server notices on its own time that clients have gone, so the attempt is repeated.
  // streamPath() is called anew each time because a ticket opens one stream only.
  while (received.find("event: state") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    httplib::Client again("127.0.0.1", server_->port());
    again.Get(streamPath(), withCookie(), [&](const char* data, std::size_t length) {
      received.append(data, length);
      return false;
    });
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_NE(received.find("event: state"), std::string::npos);
}

// Nothing is published, so the comments come from the keep-alive of 200 ms alone.
TEST_F(WebServerTest, AnIdleStreamSendsCommentsAndStoppingEndsOpenStreams) {
  std::string received;
  std::thread reader([&, path = streamPath()] {
    httplib::Client client("127.0.0.1", server_->port());
    client.Get(path, withCookie(), [&](const char* data, std::size_t length) {
      received.append(data, length);
      // Called from the client's side while the stream is open. The receiver goes on returning
      // true, so it is not the client that ends the stream.
      if (received.find(": idle") != std::string::npos) server_->stop();
      return true;
    });
  });
  reader.join();  // returns only because stop() ended the stream
  EXPECT_NE(received.find(": idle\n\n"), std::string::npos);
}

TEST_F(WebServerTest, LeakedCookieWithoutThePageSecretIsRefusedAndATicketOpensOneStream) {
  // The cookie as another server on 127.0.0.1 would have received it.
  for (const char* path : {"/state", "/events"}) {
    auto result = client_->Get(path, withCookie());
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 403) << path;
  }
  // A ticket is good for one stream only.
  const std::string path = streamPath();
  // streamPath() returns the bare address when it got no ticket, and the refusal at the end would
  // then prove nothing.
  ASSERT_NE(path, "/events");
  std::string received;
  client_->Get(path, withCookie(), [&](const char* data, std::size_t length) {
    received.append(data, length);
    return received.find("event: state") == std::string::npos;
  });
  EXPECT_NE(received.find("event: state"), std::string::npos);
  // Same address and cookie as before. The ticket stays spent even though the stream it opened has
  // ended.
  auto again = client_->Get(path, withCookie());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 403);
}

// A server whose streams never need a keep-alive comment: a stream's place can
// only come free because its client was seen to go.
class QuietStreamServerTest : public WebServerTest {
 protected:
  // Replaces the base SetUp without calling it and fills the same members, so the helpers work as
  // before. The sink accepts whatever it gets and records nothing.
  void SetUp() override {
    page_.writeFile("index.html", "<!doctype html><title>page</title>");
    WebServerOptions options;
    options.pageFolder = page_.path();
    options.token = SessionToken::fromText(kToken);
    // Longer than any wait in these tests, so no write of a comment can reveal a lost client in
    // time.
    options.keepAlive = std::chrono::hours(1);
    // How long a client may take over its request head; short, so that the trickling clients are
    // cut within the test.
    options.connections.headDeadline = 300ms;
    WebServer::Started started = WebServer::start(options, [](const json&) {
      return InputVerdict{InputOutcome::accepted, {}, {}};
    });
    ASSERT_TRUE(started.server) << started.error;
    server_ = std::move(started.server);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    admit();
  }
};

TEST_F(QuietStreamServerTest, AStreamWhoseClientWentFreesItsPlaceAtOnce) {
  // The streams come one after another, eight of them because that is how many places the other
  // stream test fills. If the places of clients that left stayed taken, the ninth stream would be
  // refused.
  for (int i = 0; i < 8; ++i) {
    std::string received;
    httplib::Client client("127.0.0.1", server_->port());
    client.Get(streamPath(), withCookie(), [&](const char* data, std::size_t length) {
      received.append(data, length);
      // Returning false makes the client drop the connection, which is the one sign the server
      // gets.
      return received.find("event: state") == std::string::npos;  // then the page goes
    });
    ASSERT_NE(received.find("event: state"), std::string::npos) << i;
  }
  // Eight pages came and went: a ninth gets a stream long before any
  // keep-alive comment could have shown the others gone.
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + 20s;  // reached only when broken
  // Gives the server a moment to notice, but far less than the hour until a keep-alive comment.
  while (received.find("event: state") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    httplib::Client again("127.0.0.1", server_->port());
    again.Get(streamPath(), withCookie(), [&](const char* data, std::size_t length) {
      received.append(data, length);
      return false;
    });
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_NE(received.find("event: state"), std::string::npos);
}

TEST_F(QuietStreamServerTest, ClientsTricklingTheirHeadersHoldNobodyUpAndAreCut) {
  std::vector<int> tricklers;
  // Many more connections than one page would open, so that they would use up the server's
  // handlers if an unfinished head could occupy one.
  for (int i = 0; i < 24; ++i) {
    const int sock = connectTo(server_->port());
    ASSERT_GE(sock, 0);
    // 18 bytes: 14 for the request line, 2 for the line end and the 2 of "Ho". MSG_NOSIGNAL makes
    // a send to a closed connection return an error; otherwise SIGPIPE would end the test program.
    ASSERT_EQ(::send(sock, "GET / HTTP/1.1\r\nHo", 18, MSG_NOSIGNAL), 18);
    tricklers.push_back(sock);
  }
  // The page still gets its answers while they trickle.
  httplib::Client client("127.0.0.1", server_->port());
  client.set_read_timeout(20, 0);
  auto page = client.Get("/", withCookie());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  auto state = client.Get("/state", pageHeaders());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
  // Each trickler is closed, unanswered, once its head is late.
  for (int sock : tricklers) {
    ::send(sock, "s", 1, MSG_NOSIGNAL);
    // The empty text stands for closed without an answer. A connection still open at the deadline
    // would give the "<still open>" mark instead.
    EXPECT_EQ(readUntilClosed(sock), "");
    ::close(sock);
  }
}

TEST_F(QuietStreamServerTest, AClientOfAnotherUserIsCutBeforeItsRequest) {
  // Taking on another user id needs root, so the test is skipped for ordinary users.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run a client as another user";
  // Built before the fork. The server's threads do not exist in the child, and one of them may
  // have held the allocator's lock, so the child must not allocate memory.
  const std::string request =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server_->port()) +
      "\r\nCookie: " + cookie_ + "\r\n\r\n";
  const int port = server_->port();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child gives up its group before its user, since without root it could no longer change the
  // group. It leaves through _exit, so it does not run the test program's own cleanup.
  if (child == 0) {
    // The cookie has leaked to another local user, who connects with it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    // The exit codes tell the steps apart: 2 for changing the user, 3 for connecting, 4 for
    // sending, 5 for no reaction within 20 seconds, 1 for an answer that did come and 0 for a
    // close without one.
    const int sock = connectTo(port);
    if (sock < 0) ::_exit(3);
    if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      ::_exit(4);
    }
    char byte = 0;
    pollfd entry{sock, POLLIN, 0};
    if (::poll(&entry, 1, 20000) <= 0) ::_exit(5);
    // Closed (or reset) without a byte of answer.
    ::_exit(::recv(sock, &byte, 1, 0) <= 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit code, so this is checked before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Our own user is still served.
  EXPECT_EQ(client_->Get("/", withCookie())->status, 200);
}

// Starts and stops servers in quick succession, so that stop() meets the start at varying moments.
// A stop that got lost would leave the server running and the loop stuck.
TEST(WebServerStop, StopEndsTheServerInEveryPhaseOfItsStart) {
  drovane::testing::TemporaryFolder page;
  page.writeFile("index.html", "<!doctype html>");
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  // The loop has a thread of its own so that this one can notice when it hangs; a hang here would
  // otherwise block the whole test program.
  std::thread starts([&] {
    for (int i = 0; i < 200; ++i) {
      WebServerOptions options;
      options.pageFolder = page.path();
      WebServer::Started started =
          WebServer::start(options, [](const json&) { return InputVerdict{}; });
      if (started.server) started.server->stop();  // at once, often before it listens
    }
    // Reached after all 200 rounds, which is what the wait below looks for.
    finished.set_value();
  });
  if (done.wait_for(120s) != std::future_status::ready) {
    ADD_FAILURE() << "a stop right after the start hung";
    // The stuck thread cannot be joined, and leaving the test with it unjoined would call
    // std::terminate. _Exit ends the program at once, without running destructors.
    std::_Exit(1);
  }
  starts.join();
}

}  // namespace
}  // namespace drovane
