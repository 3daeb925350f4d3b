// The front end over a scripted session: what it builds for the page, and
// when.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>

#include "desktop/web/RequestGuard.h"
#include "desktop/web/WebFrontEnd.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using nlohmann::json;

TEST(WebFrontEnd, WithoutAPageWatchingChangesBuildNothingUntilAPageReadsTheState) {
  drovane::testing::TemporaryFolder page;
  page.writeFile("index.html", "<!doctype html><title>page</title>");
  drovane::testing::TemporaryFolder home;
  std::atomic<int> built{0};
  std::atomic<int> clock{0};
  SessionLink link;
  link.state = [&] {
    ++built;
    return json{{"language", "x" + std::to_string(clock.load())}};
  };
  link.handle = [](const json&) { return json{{"ok", true}}; };
  // The test's thread is the session's main thread, and nothing else runs
  // on it meanwhile: work posted to it runs at once.
  link.postToMain = [](std::function<void()> work) { work(); };

  WebServerOptions options;
  options.pageFolder = page.path();
  options.token = SessionToken::fromText("0123456789abcdef0123456789abcdef");
  WebFrontEnd::Started started = WebFrontEnd::start(options, link, home.path());
  ASSERT_TRUE(started.frontEnd) << started.error;
  const int atStart = built.load();

  for (int change = 1; change <= 20; ++change) {
    clock = change;
    started.frontEnd->sessionChanged();
  }
  EXPECT_EQ(built.load(), atStart) << "nobody was looking";

  httplib::Client client("127.0.0.1", started.frontEnd->port());
  auto admitted = client.Get("/?token=0123456789abcdef0123456789abcdef");
  ASSERT_TRUE(admitted);
  const std::string cookie = admitted->get_header_value("Set-Cookie");
  const std::string secret = admitted->get_header_value("Location").substr(7);
  auto state = client.Get(
      "/state", {{"Cookie", cookie.substr(0, cookie.find(';'))}, {kPageSecretHeader, secret}});
  ASSERT_TRUE(state);
  ASSERT_EQ(state->status, 200) << state->body;
  EXPECT_EQ(built.load(), atStart + 1);
  EXPECT_NE(state->body.find("\"x20\""), std::string::npos) << state->body;
  // Read again with nothing changed: nothing is built again.
  client.Get("/state",
             {{"Cookie", cookie.substr(0, cookie.find(';'))}, {kPageSecretHeader, secret}});
  EXPECT_EQ(built.load(), atStart + 1);
}

}  // namespace
}  // namespace drovane
