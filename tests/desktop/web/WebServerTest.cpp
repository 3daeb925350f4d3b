#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <vector>

#include "desktop/web/WebServer.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kToken = "00112233445566778899aabbccddeeff";

// A real server on an ephemeral loopback port over a small page folder, and
// a client that speaks as the page would.
class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_.writeFile("index.html", "<!doctype html><title>page</title>");
    page_.writeFile("app.js", "export {};");
    page_.writeFile("notes.txt", "not a page file");
    secret_.writeFile("secret.js", "secret");
    std::filesystem::create_symlink(secret_.path() / "secret.js", page_.path() / "linked.js");

    WebServerOptions options;
    options.pageFolder = page_.path();
    options.token = SessionToken::fromText(kToken);
    options.initialState = json{{"clock", "12:00"}};
    options.keepAlive = 200ms;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_.push_back(line);
    };
    WebServer::Started started = WebServer::start(options, [this](const json& request) {
      std::lock_guard lock(mutex_);
      inputs_.push_back(request);
      if (request.value("element", "") == "nowhere") {
        return InputVerdict{InputOutcome::unknownTarget, "unknown element: nowhere", {}};
      }
      if (request.contains("count")) (void)request["count"].get<int>();  // may throw
      return InputVerdict{InputOutcome::accepted, {}, {{"done", true}}};
    });
    ASSERT_TRUE(started.server) << started.error;
    server_ = std::move(started.server);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(server_->port()); }
  std::string origin() const { return "http://" + host(); }
  httplib::Headers withCookie(httplib::Headers headers = {}) const {
    headers.emplace("Cookie", "drovane-" + std::to_string(server_->port()) + "=" + kToken);
    return headers;
  }
  httplib::Result post(const std::string& body, httplib::Headers headers,
                       const char* type = "application/json") {
    return client_->Post("/input", headers, body, type);
  }
  httplib::Headers inputHeaders() const { return withCookie({{"Origin", origin()}}); }

  drovane::testing::TemporaryFolder page_;
  drovane::testing::TemporaryFolder secret_;
  std::unique_ptr<WebServer> server_;
  std::unique_ptr<httplib::Client> client_;
  std::mutex mutex_;
  std::vector<json> inputs_;
  std::vector<std::string> log_;
};

TEST_F(WebServerTest, FirstLoadTradesTheTokenForAStrictCookie) {
  EXPECT_EQ(server_->url(), origin() + "/?token=" + kToken);
  auto result = client_->Get(std::string("/?token=") + kToken);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 303);
  EXPECT_EQ(result->get_header_value("Location"), "/");
  EXPECT_EQ(result->get_header_value("Set-Cookie"), "drovane-" + std::to_string(server_->port()) +
                                                        "=" + kToken +
                                                        "; Path=/; HttpOnly; SameSite=Strict");

  // Whatever path carried the token, the browser goes to the page itself.
  auto elsewhere = client_->Get(std::string("//elsewhere.example/?token=") + kToken);
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(elsewhere->get_header_value("Location"), "/");

  auto page = client_->Get("/", withCookie());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><title>page</title>");
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), kPagePolicy);
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));
}

TEST_F(WebServerTest, RefusesRequestsWithoutTokenFromForeignHostsOrOrigins) {
  struct Case {
    const char* name;
    std::string path;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {"no token", "/", {}, 403},
      {"wrong token", "/?token=ffffffffffffffffffffffffffffffff", {}, 403},
      {"foreign Host", "/",
       withCookie({{"Host", "drovane.example:" + std::to_string(server_->port())}}), 403},
      {"foreign Origin on a read", "/state", withCookie({{"Origin", "http://drovane.example"}}),
       403},
      {"events without token", "/events", {}, 403},
  };
  for (const Case& c : cases) {
    auto result = client_->Get(c.path, c.headers);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->status, c.status) << c.name;
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"), kPagePolicy) << c.name;
  }
  auto foreignOrigin = post("{}", withCookie({{"Origin", "http://drovane.example"}}));
  ASSERT_TRUE(foreignOrigin);
  EXPECT_EQ(foreignOrigin->status, 403);
  auto noOrigin = post(R"({"action": "click"})", withCookie());
  ASSERT_TRUE(noOrigin);
  EXPECT_EQ(noOrigin->status, 403);
  auto preflight = client_->Options("/input", withCookie({{"Origin", origin()}}));
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 405);
  EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));

  std::lock_guard lock(mutex_);
  EXPECT_TRUE(inputs_.empty());
  EXPECT_GE(log_.size(), 6u);
}

TEST_F(WebServerTest, ServesOnlyThePageFilesFoundAtStart) {
  EXPECT_EQ(client_->Get("/app.js", withCookie())->status, 200);
  EXPECT_EQ(client_->Get("/app.js", withCookie())->get_header_value("Content-Type"),
            "text/javascript; charset=utf-8");
  for (const char* path : {"/notes.txt", "/linked.js", "/../secret.js", "/%2e%2e/secret.js",
                           "/nothing.js", "/app.js/"}) {
    auto result = client_->Get(path, withCookie());
    ASSERT_TRUE(result) << path;
    EXPECT_NE(result->status, 200) << path;
    EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
  }
  page_.writeFile("late.js", "export {};");
  EXPECT_EQ(client_->Get("/late.js", withCookie())->status, 404);
}

TEST_F(WebServerTest, InputReachesTheSinkAndBadInputIsA400) {
  auto accepted = post(R"({"action": "click", "element": "statusItem"})", inputHeaders());
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 200);
  EXPECT_EQ(json::parse(accepted->body), json({{"done", true}}));

  struct Case {
    const char* name;
    std::string body;
    const char* type;
    int status;
  };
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
  EXPECT_EQ(client_->Get("/state", withCookie())->status, 200);
}

TEST_F(WebServerTest, TheEventStreamSendsTheWholeStateThenPatches) {
  std::string received;
  std::atomic<bool> published{false};
  std::thread publisher;
  auto result = client_->Get("/events", withCookie(), [&](const char* data, std::size_t length) {
    received.append(data, length);
    if (!published && received.find("event: state") != std::string::npos) {
      published = true;
      publisher = std::thread([this] { server_->publish(json{{"clock", "12:01"}}); });
    }
    // Stop once the patch has arrived.
    return received.find("event: patch") == std::string::npos ||
           received.find("\n\n", received.find("event: patch")) == std::string::npos;
  });
  if (publisher.joinable()) publisher.join();
  EXPECT_EQ(received.rfind("retry: 500\nevent: state\ndata: ", 0), 0u) << received;
  EXPECT_NE(received.find(R"("state":{"clock":"12:00"})"), std::string::npos) << received;
  EXPECT_NE(received.find(R"("ops":[["r",0,"clock",0,"12:01"]])"), std::string::npos) << received;

  auto state = client_->Get("/state", withCookie());
  EXPECT_EQ(json::parse(state->body), json({{"clock", "12:01"}}));
}

TEST_F(WebServerTest, OpenEventStreamsAreLimitedAndAClosedOneFreesItsPlace) {
  // Eight streams hold their places while this test holds them open.
  std::atomic<int> open{0};
  std::atomic<bool> release{false};
  std::vector<std::thread> readers;
  for (int i = 0; i < 8; ++i) {
    readers.emplace_back([&] {
      httplib::Client client("127.0.0.1", server_->port());
      bool counted = false;
      client.Get("/events", withCookie(), [&](const char*, std::size_t) {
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
      client_->Get("/events", withCookie(), [](const char*, std::size_t) { return false; });
  ASSERT_TRUE(ninth || ninth.error() == httplib::Error::Canceled);
  if (ninth) {
    EXPECT_EQ(ninth->status, 503);
  }
  release = true;
  server_->publish(json{{"clock", "12:02"}});  // wakes the readers, who then let go
  for (std::thread& reader : readers) reader.join();
  // The server notices a page gone at its next write (within the keep-alive
  // time); its place is then free again.
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + 20s;  // reached only when broken
  while (received.find("event: state") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    httplib::Client again("127.0.0.1", server_->port());
    again.Get("/events", withCookie(), [&](const char* data, std::size_t length) {
      received.append(data, length);
      return false;
    });
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_NE(received.find("event: state"), std::string::npos);
}

TEST_F(WebServerTest, AnIdleStreamSendsCommentsAndStoppingEndsOpenStreams) {
  std::string received;
  std::thread reader([&] {
    httplib::Client client("127.0.0.1", server_->port());
    client.Get("/events", withCookie(), [&](const char* data, std::size_t length) {
      received.append(data, length);
      if (received.find(": idle") != std::string::npos) server_->stop();
      return true;
    });
  });
  reader.join();  // returns only because stop() ended the stream
  EXPECT_NE(received.find(": idle\n\n"), std::string::npos);
}

}  // namespace
}  // namespace drovane
