// The application's side of the session protocol against a scripted session
// that sends what a real one never would.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/log/MemoryLogSink.h"
#include "platform/runtime/ThreadedRuntime.h"
#include "platform/session/FrameStream.h"
#include "platform/session/SessionConnection.h"
#include "platform/session/SessionNotificationCenter.h"
#include "platform/session/SessionSocket.h"

namespace drovane {
namespace {

using nlohmann::json;

// Seconds runUntil waits before it gives up. It returns as soon as its condition holds, so only a
// failing test takes this long.
constexpr double kPatience = 20;

// A session that answers the first hello with `welcome`, then sends `events`,
// then answers each request with {"ok": true} and notes its size.
class ScriptedSession {
 public:
  // The socket is already listening when the constructor returns, so a client can connect at once,
  // even before the thread accepts. The thread starts last because serve() uses the listener and
  // the other members.
  ScriptedSession(json welcome, std::vector<json> events)
      : welcome_(std::move(welcome)), events_(std::move(events)) {
    std::string error;
    folder_ = makePrivateSocketFolder(error).value();
    listener_ = listenAt(folder_ / "session.sock", error).value();
    thread_ = std::thread([this] { serve(); });
  }
  // The thread must be joined before its members go away, and before the folder with its socket is
  // removed. serve() looks at stop_ on every turn and waits only briefly for input, so the join is
  // short.
  ~ScriptedSession() {
    stop_ = true;
    thread_.join();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path socket() const { return folder_ / "session.sock"; }
  int hellos() const { return hellos_.load(); }
  // Returns a copy made under the lock, since the serving thread may be appending.
  std::vector<std::size_t> requestSizes() const {
    std::lock_guard lock(mutex_);
    return requestSizes_;
  }

 private:
  // One thread both accepts and serves. Each turn waits up to 10 ms for a new client, then up to
  // 10 ms for a frame, so neither wait holds up the other or the stop for long.
  void serve() {
    std::optional<FrameStream> stream;
    while (!stop_) {
      pollfd entry{listener_.get(), POLLIN, 0};
      if (::poll(&entry, 1, 10) > 0) {
        // A new client replaces the earlier stream, so one connection is served at a time and a
        // client that reconnects starts afresh.
        if (auto fd = acceptFrom(listener_.get())) stream.emplace(std::move(*fd));
      }
      if (!stream || !stream->isOpen()) continue;
      std::optional<WireFrame> frame = stream->read(FrameStream::now() + 0.01);
      if (!frame) continue;
      // Each hello is counted and gets the welcome and all events again, so a reconnect shows as a
      // count of 2. Replies repeat the serial of the frame they answer; events answer nothing and
      // carry 0.
      if (frame->type == FrameType::hello) {
        ++hellos_;
        stream->write({FrameType::reply, frame->serial, welcome_.dump()}, FrameStream::now() + 5);
        for (const json& event : events_) {
          stream->write({FrameType::event, 0, event.dump()}, FrameStream::now() + 5);
        }
      } else if (frame->type == FrameType::request) {
        {
          // The size is noted before the reply is written, so a test that has its answer also
          // finds the size. The inner block frees the lock before the write, which may wait.
          std::lock_guard lock(mutex_);
          requestSizes_.push_back(frame->payload.size());
        }
        stream->write({FrameType::reply, frame->serial, R"({"ok": true})"}, FrameStream::now() + 5);
      }
    }
  }

  json welcome_;
  std::vector<json> events_;
  std::filesystem::path folder_;
  UniqueFd listener_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> hellos_{0};
  // Guards requestSizes_ between the two threads; mutable so that the const getter can lock it.
  mutable std::mutex mutex_;
  std::vector<std::size_t> requestSizes_;
};

class SessionConnectionTest : public ::testing::Test {
 protected:
  // The retry delays are tiny beside kPatience, so a dropped connection would soon come back and
  // show as a second hello.
  std::shared_ptr<SessionConnection> connect(ScriptedSession& session) {
    auto connection =
        SessionConnection::create(runtime_, {.socketPath = session.socket(),
                                             .bundleIdentifier = "com.example.drovane",
                                             .name = "Drovane",
                                             .log = Logger("test", "Session", {sink_}),
                                             .firstRetry = 0.02,
                                             .maxRetry = 0.1});
    connection->start();
    return connection;
  }

  // Runs the runtime in short slices until done() holds, and returns false after kPatience
  // seconds. The condition is tested before the deadline, so one that already holds needs no run.
  // The steady clock keeps changes of the system time out of it.
  template <typename Condition>
  bool runUntil(Condition done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runtime_.runFor(0.01);
    }
    return true;
  }

  // Looks for a part of a message, so a case can name just the quoted member and leave the rest of
  // the wording open.
  bool logged(std::string_view part) const {
    for (const std::string& message : sink_->messages()) {
      if (message.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // The fixture owns the runtime and the sink, so both outlive the connections that the tests make
  // as locals.
  ThreadedRuntime runtime_;
  std::shared_ptr<MemoryLogSink> sink_ = std::make_shared<MemoryLogSink>();
};

// A welcome in good order, from which each case spoils one member. It says trusted is false, so
// trusted() can turn true only through a later event.
const json kWelcome = {
    {"ok", true},       {"version", 1},
    {"pid", 4242},      {"token", "t-1"},
    {"trusted", false}, {"applications", {{{"bundleIdentifier", "com.apple.finder"}, {"pid", 77}}}},
    {"frontmost", 77}};

// Works on its own copy of base, so kWelcome stays whole for the next case. The member is
// replaced, not merged.
json changed(json base, const char* member, json value) {
  base[member] = std::move(value);
  return base;
}

TEST_F(SessionConnectionTest, MembersOfTheWrongTypeAreLoggedAndIgnoredNeverFatal) {
  // After each case's messages, a good trust event shows the connection
  // still reads what follows.
  const json lastWord = {{"event", "trust"}, {"trusted", true}};
  struct Case {
    const char* name;
    json welcome;
    std::vector<json> events;
    // Text the log must contain, or null where the case asks for no particular message.
    const char* logs;
  };
  const Case cases[] = {
      {"a numeric token", changed(kWelcome, "token", 5), {}, "\"token\""},
      {"trusted as text", changed(kWelcome, "trusted", "yes"), {}, "\"trusted\""},
      {"a pid as text",
       changed(kWelcome, "applications", {{{"bundleIdentifier", "x"}, {"pid", "1"}}}),
       {},
       "\"pid\""},
      {"applications not a list", changed(kWelcome, "applications", "all"), {}, "\"applications\""},
      {"a numeric event name", kWelcome, {{{"event", 5}}}, "\"event\""},
      {"trusted as text in an event",
       kWelcome,
       {{{"event", "trust"}, {"trusted", "yes"}}},
       "\"trusted\""},
      {"a numeric notification id",
       kWelcome,
       {{{"event", "notification.response"}, {"id", 5}, {"action", 3}}},
       nullptr},
      {"a member a reader of the event cannot use",
       kWelcome,
       {{{"event", "input"}, {"input", {{"click", 5}}}}},
       "input event ignored"},
      {"a frontmost pid as text", changed(kWelcome, "frontmost", "77"), {}, "\"frontmost\""},
  };
  for (const Case& c : cases) {
    sink_->clear();
    std::vector<json> events = c.events;
    // Sent last: once trusted() is true, the spoiled message before it has been passed and reading
    // went on.
    events.push_back(lastWord);
    // Declared before the connection and the centre, so it is destroyed after them and the socket
    // is still served while they close.
    ScriptedSession session(c.welcome, events);
    auto connection = connect(session);
    // A reader as strict as any: it reads the members it expects.
    connection->onEvent(
        "input", [](const json& event) { (void)event.at("input").at("click").get<std::string>(); });
    SessionNotificationCenter centre(runtime_, *connection);
    EXPECT_TRUE(runUntil([&] { return connection->trusted(); })) << c.name;
    EXPECT_TRUE(connection->connected()) << c.name;
    // A connection that dropped and came back would also end up trusted and connected; only the
    // hello count tells the two apart.
    EXPECT_EQ(session.hellos(), 1) << c.name << ": the connection never dropped";
    if (c.logs) {
      EXPECT_TRUE(logged(c.logs)) << c.name;
    }
  }
}

TEST_F(SessionConnectionTest, ARequestOverTheFrameLimitIsNeverSentAndTheConnectionStays) {
  ScriptedSession session(kWelcome, {});
  auto connection = connect(session);
  ASSERT_TRUE(runUntil([&] { return connection->connected(); }));

  // The outer optional tells whether the callback ran, the inner one whether it brought a reply.
  // Empty means still waiting; holding an empty inner value means the request was answered without
  // a reply.
  std::optional<std::optional<json>> answer;
  // The text alone fills a whole frame body, so the JSON around it takes the request over the
  // limit.
  const std::string versionText(kMaxFrameBody, 'v');  // a screen with a very long version text
  // Three tries, so that a line logged at each refusal would give a count of 3 below instead of 1.
  for (int i = 0; i < 3; ++i) {
    // Without the reset, runUntil would see the previous answer and return at once.
    answer.reset();
    connection->request({{"op", "screen.snapshot"}, {"screen", {{"text", versionText}}}},
                        [&](std::optional<json> reply) { answer = reply; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer) << "answered as never sent";
  }
  answer.reset();
  // The same operation with a short text must get through, which shows that the size was refused
  // and not the operation.
  connection->request({{"op", "screen.snapshot"}, {"screen", {{"text", "1.4"}}}},
                      [&](std::optional<json> reply) { answer = reply; });
  ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
  ASSERT_TRUE(*answer);
  EXPECT_EQ((**answer)["ok"], true);

  EXPECT_EQ(session.hellos(), 1) << "no reconnect";
  const std::vector<std::size_t> sizes = session.requestSizes();
  // Four requests were made and one arrived. As compact JSON it takes 48 bytes, well under the 100
  // allowed here, so it is the short one.
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_LT(sizes[0], 100u);
  // Said once, not at every change.
  int lines = 0;
  for (const std::string& message : sink_->messages()) {
    if (message.find("over the frame limit op=screen.snapshot") != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace drovane
