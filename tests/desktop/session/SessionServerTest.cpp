/*
 * Starts a live session and talks to it over its Unix socket, checking what it answers, what it
 * logs and which connections it closes. Well-behaved traffic goes through ControlClient, while
 * RawClient and closesAfter write frames or plain bytes by hand. The log doubles as a signal:
 * tests poll it for a text to learn that the session has reached some point before they take the
 * next step. Two tests also park the session's main thread on a future, and between the parking
 * and the release they must not wait for a reply that this thread has to serve.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>
#include <tuple>

#include "desktop/SessionTestSupport.h"
#include "platform/session/AXWire.h"
#include "platform/session/FrameStream.h"

namespace drovane::desktop {
namespace {

using nlohmann::json;
using testing::eventually;
using testing::RunningSession;

// Writes the lowest byte first whatever the host's own order, so 5 becomes the bytes 05 00 00 00.
// The tests use it to forge length prefixes that do not fit the bytes behind them, or that
// announce a body no real client would send.
std::string littleEndian32(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((value >> shift) & 0xff));
  return out;
}

// Returns the frame as bytes so that several can be joined and sent in one go. A hello takes the
// default serial 1, and a second frame on the same connection passes 2.
std::string frameBytes(FrameType type, const std::string& payload, std::uint32_t serial = 1) {
  return encodeFrame(WireFrame{type, serial, payload});
}

const std::string kControlHello = R"({"version":1,"role":"control"})";
// The slow Finder test lists this same bundle identifier as trusted, so the two have to change
// together.
const std::string kAppHello =
    R"({"version":1,"role":"app","bundleIdentifier":"com.example.raw","name":"Raw"})";

// A value nested `depth` arrays deep.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Polls, because the session writes its log at a moment the test does not control. A false result
// means the text did not turn up before the patience ran out.
bool logged(RunningSession& session, const std::string& text) {
  return eventually([&] {
    // Held in a local so that begin and end below belong to the same container. It is fetched anew
    // on each poll, which lets later lines be seen.
    const auto messages = session.log->messages();
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& message) {
      return message.find(text) != std::string::npos;
    });
  });
}

// A client that speaks frames by hand, to send what no real client would.
class RawClient {
 public:
  // A failed connect is recorded as a test failure but does not stop the test. The stream then
  // stays empty, send returns false and ask returns nothing; next and closes need a connected
  // stream.
  explicit RawClient(const std::filesystem::path& socket) {
    std::string error;
    auto fd = connectTo(socket, error);
    EXPECT_TRUE(fd) << error;
    if (fd) stream_.emplace(std::move(*fd));
  }

  // Sends one frame and waits for the reply with its serial; absent when
  // the session closes the connection first.
  std::optional<json> ask(FrameType type, const std::string& payload) {
    if (!send(type, payload)) return std::nullopt;
    // send has already moved the counter on, so the frame just written carries one less: the first
    // ask sends serial 1, leaves the counter at 2 and waits for a reply to 1.
    const std::uint32_t serial = serial_ - 1;
    // One deadline covers the whole wait, so a stream of unrelated frames cannot keep extending
    // it.
    const double deadline = FrameStream::now() + testing::kPatience;
    while (auto frame = stream_->read(deadline)) {
      // Frames of another type or serial are read and dropped, so a later next does not see them.
      // The reply is parsed without exceptions: text that is not JSON yields a discarded value,
      // not an absent one.
      if (frame->type == FrameType::reply && frame->serial == serial)
        return json::parse(frame->payload, nullptr, false);
    }
    // Reached as well when the deadline passes with the connection still open, so an absent reply
    // alone does not prove a close.
    return std::nullopt;
  }
  std::optional<json> hello(const std::string& payload) { return ask(FrameType::hello, payload); }
  std::optional<json> request(const json& body) { return ask(FrameType::request, body.dump()); }

  // Without a stream the && stops before the increment and no serial is spent. With one, the
  // serial is used up even if the write fails, which keeps serials unique on the connection.
  bool send(FrameType type, const std::string& payload) {
    return stream_ && stream_->write(WireFrame{type, serial_++, payload},
                                     FrameStream::now() + testing::kPatience);
  }
  // The next frame of any kind; absent once the connection is closed.
  std::optional<WireFrame> next() { return stream_->read(FrameStream::now() + testing::kPatience); }
  // Reads until the session closes the connection.
  bool closes() {
    const double deadline = FrameStream::now() + testing::kPatience;
    while (stream_->read(deadline)) {
    }
    // The loop also ends when time runs out, and isOpen tells that apart from a real close.
    return !stream_->isOpen();
  }

 private:
  // Empty when the constructor could not connect.
  std::optional<FrameStream> stream_;
  // Serial of the next frame to send, increased by send alone.
  std::uint32_t serial_ = 1;
};

// Sends raw bytes on a fresh connection; true when the session then closes it.
bool closesAfter(const std::filesystem::path& socket, const std::string& bytes) {
  std::string error;
  auto fd = connectTo(socket, error);
  // A failed connect counts as "did not close", so the expectation in the caller fails instead of
  // passing by accident.
  if (!fd) return false;
  ::send(fd->get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // The stream takes the descriptor over, so the raw send above has to come first, while fd still
  // owns it.
  FrameStream stream(std::move(*fd));
  const double deadline = FrameStream::now() + 2;
  // Drops whatever the session answers before it closes, such as the reply to a valid hello that
  // precedes the bad frame.
  while (stream.read(deadline)) {
  }
  return !stream.isOpen();
}

TEST(SessionServer, ControlRequestsRoundTripAndWrongArgumentsGetAnErrorReply) {
  RunningSession session;
  session.homeFolder().writeFileOfSize("Documents/a.txt", 10);
  session.homeFolder().makeFolder("Backups");
  ControlClient control = session.control();
  std::string error;

  auto reply = control.request({{"op", "copy"}, {"sources", {"Documents/a.txt"}}}, error);
  ASSERT_TRUE(reply) << error;
  // The default is true, so a reply that lacks "ok" altogether fails here too.
  EXPECT_FALSE(reply->value("ok", true));
  EXPECT_EQ(reply->value("error", ""), "missing \"destination\"");
  // The source climbs out of the home folder through its ".." parts. Only the refusal is checked,
  // not its wording.
  reply = control.request(
      {{"op", "copy"}, {"sources", {"../../etc/passwd"}}, {"destination", "Backups"}}, error);
  ASSERT_TRUE(reply) << error;
  EXPECT_FALSE(reply->value("ok", true));

  // The same connection carries on.
  reply = control.request({{"op", "state"}}, error);
  ASSERT_TRUE(reply) << error;
  const json& apps = (*reply)["state"]["applications"];
  // Finder is the one application of a fresh session; the control connection does not add an
  // entry.
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0]["bundleIdentifier"], "com.apple.finder");
}

TEST(SessionServer, BadInputClosesOnlyThatConnectionWithALoggedReason) {
  RunningSession session;
  // Connected before the first bad client and asked only after the last, so its connection has to
  // outlive them all.
  ControlClient bystander = session.control();
  // Put in front of those cases whose bad frame must arrive after a valid greeting, since before
  // one the reason would be "frame before hello".
  const std::string hello = frameBytes(FrameType::hello, kControlHello);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // The first four bytes are the body's length. "GET " reads as 0x20544547, some 542 million,
  // which is why plain HTTP is logged as an oversized frame. A body of 5 holds just the type and
  // the four-byte serial; that string is given its length because it contains zero bytes. The deep
  // cases take about 200,000 bytes, well under 1 MiB, so it is their nesting that gets them
  // refused and not their size.
  const std::vector<Case> cases = {
      {"oversize", littleEndian32(kMaxFrameBody + 1) + std::string(64, 'x'), "frame over 1 MiB"},
      {"garbage", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "frame over 1 MiB"},
      {"truncated", littleEndian32(2) + "ab", "frame shorter than its header"},
      {"unknown type", littleEndian32(5) + std::string("\x66\x01\0\0\0", 5), "unknown frame type"},
      {"request before hello", frameBytes(FrameType::request, R"({"op":"state"})"),
       "frame before hello"},
      {"malformed hello", frameBytes(FrameType::hello, "{not json"), "malformed hello"},
      {"old version", frameBytes(FrameType::hello, R"({"version":0,"role":"control"})"),
       "unsupported protocol version"},
      {"second hello", hello + frameBytes(FrameType::hello, kControlHello, 2), "second hello"},
      {"unknown op", hello + frameBytes(FrameType::request, R"({"op":"format-disk"})", 2),
       "unknown request: format-disk"},
      {"malformed request", hello + frameBytes(FrameType::request, "[1,2]", 2),
       "malformed request"},
      {"accessibility on control",
       hello + frameBytes(FrameType::axRead, axwire::encode(axwire::ReadRequest{1, "AXRole"}), 2),
       "accessibility frame outside an accessibility connection"},
      {"bad token", frameBytes(FrameType::hello, R"({"version":1,"role":"ax","token":"guess"})"),
       "accessibility hello with an unknown token"},
      {"deep hello", frameBytes(FrameType::hello, "{\"version\":1,\"x\":" + nested(100000) + "}"),
       "malformed hello"},
      {"deep request",
       hello + frameBytes(FrameType::request, "{\"op\":\"state\",\"x\":" + nested(100000) + "}", 2),
       "malformed request"},
  };
  for (const Case& each : cases) {
    // The close and the log line are awaited separately, because nothing here fixes which of them
    // the test sees first.
    EXPECT_TRUE(closesAfter(session.socket(), each.bytes)) << each.name;
    EXPECT_TRUE(eventually([&] {
      const auto messages = session.log->messages();
      return std::any_of(messages.begin(), messages.end(), [&](const std::string& message) {
        return message.find(std::string("reason=") + each.reason) != std::string::npos;
      });
    })) << each.name;
  }
  std::string error;
  EXPECT_TRUE(bystander.request({{"op", "state"}}, error)) << error;
}

// The two halves differ in what a wrong type costs: in a hello it costs the connection, in a later
// request only that request.
TEST(SessionServer, WrongTypedMembersAnswerAnErrorAndOnlyThatClientCloses) {
  RunningSession session;
  ControlClient bystander = session.control();
  // A hello of the wrong shape gets an error reply, then the connection ends.
  const std::vector<std::string> hellos = {
      R"({"version":"1","role":"control"})",
      R"({"version":1,"role":5})",
      R"({"version":1.5,"role":"control"})",
      R"({"version":1e300,"role":"control"})",
      R"({"version":1,"role":"app","bundleIdentifier":5})",
      R"({"version":1,"role":"app","bundleIdentifier":"com.x","name":["x"]})",
      R"({"version":1,"role":"ax","token":5})",
  };
  // A new client for each text, since every one of these hellos ends its connection. 1.5 and 1e300
  // are valid JSON numbers, but neither is a version an integer can hold.
  for (const std::string& hello : hellos) {
    RawClient client(session.socket());
    auto reply = client.hello(hello);
    ASSERT_TRUE(reply) << hello;
    EXPECT_FALSE(reply->value("ok", true)) << hello;
    // The reply has to arrive before the close, or hello would have returned nothing and the
    // assertion above would have stopped the test.
    EXPECT_NE(reply->value("error", "").find("malformed hello"), std::string::npos) << *reply;
    EXPECT_TRUE(client.closes()) << hello;
  }

  // A request of the wrong shape gets an error reply, and the connection
  // carries on.
  RawClient app(session.socket());
  ASSERT_TRUE(app.hello(kAppHello));
  // Pairs a request with the member its error must name. A pid of -1 has the right type but is
  // refused as well, and the title case carries a valid id so that the complaint can only be about
  // the title.
  const std::vector<std::pair<json, const char*>> appRequests = {
      {{{"op", "workspace.activate"}, {"pid", "x"}}, "pid"},
      {{{"op", "workspace.activate"}, {"pid", -1}}, "pid"},
      {{{"op", "workspace.openURL"}, {"url", 5}}, "url"},
      {{{"op", "notifications.post"}, {"id", 5}}, "id"},
      {{{"op", "notifications.post"}, {"id", "n"}, {"title", {1}}}, "title"},
      {{{"op", "notifications.remove"}, {"ids", "x"}}, "ids"},
      {{{"op", "screen.changes"}, {"changes", 5}}, "changes"},
      {{{"op", "screen.inputFailed"}, {"reason", 5}}, "reason"},
  };
  // One connection serves the whole list, so each answer also shows that the error before it left
  // the connection open.
  for (const auto& [request, name] : appRequests) {
    auto reply = app.request(request);
    ASSERT_TRUE(reply) << request;
    EXPECT_FALSE(reply->value("ok", true)) << request;
    EXPECT_NE(reply->value("error", "").find(name), std::string::npos) << *reply;
  }
  RawClient control(session.socket());
  ASSERT_TRUE(control.hello(kControlHello));
  // The other members of these requests are well formed, which leaves the named one as the cause.
  // 1e300 and 1.5 stand for numbers that do not fit an integer member.
  const std::vector<std::pair<json, const char*>> controlRequests = {
      {{{"op", "stop"}, {"operation", "x"}}, "operation"},
      {{{"op", "stop"}, {"operation", 1e300}}, "operation"},
      {{{"op", "statusItem.click"}, {"index", "x"}}, "index"},
      {{{"op", "input"}, {"pid", "x"}, {"input", "activate"}}, "pid"},
      {{{"op", "activate"}, {"pid", 1.5}}, "pid"},
      {{{"op", "copyRate"}, {"bytesPerSecond", "fast"}}, "bytesPerSecond"},
      {{{"op", "trust"}, {"bundleIdentifier", {{"a", 1}}}, {"trusted", true}}, "bundleIdentifier"},
      {{{"op", "fault"}, {"hung", "yes"}}, "hung"},
  };
  for (const auto& [request, name] : controlRequests) {
    auto reply = control.request(request);
    ASSERT_TRUE(reply) << request;
    EXPECT_FALSE(reply->value("ok", true)) << request;
    EXPECT_NE(reply->value("error", "").find(name), std::string::npos) << *reply;
  }
  // Both the client that made the mistakes and the one that made none are still answered.
  EXPECT_TRUE(app.request({{"op", "notifications.settings"}}));
  std::string error;
  EXPECT_TRUE(bystander.request({{"op", "state"}}, error)) << error;
}

// JSON text carries no such name, so over the socket the state shows it as
// Finder does; the page, in process, keeps the real name (SessionPageTest).
TEST(SessionServer, AFileNameThatIsNotUtf8ShowsWithReplacementCharacters) {
  RunningSession session;
  session.homeFolder().makeFolder("Documents");
  // The byte 0xff cannot occur in UTF-8. The escape ends by itself at the dot, which is no hex
  // digit.
  std::ofstream(session.home() / "Documents" / "bad\xff.txt") << "x";
  // The folder has to be open in a window first, because the file names are read from the window's
  // items in the state.
  session.ask({{"op", "browser.open"}, {"folder", "Documents"}});
  const json state = session.state();
  const json& windows = state["finder"]["windows"];
  // Looks the window up by folder and not by position; one without a "folder" member counts as ""
  // and is passed over.
  const auto browser = std::find_if(windows.begin(), windows.end(), [](const json& window) {
    return window.value("folder", "") == "Documents";
  });
  ASSERT_NE(browser, windows.end()) << windows;
  // EF BF BD is the UTF-8 form of U+FFFD, and the single bad byte turns into exactly one of them.
  EXPECT_EQ((*browser)["items"], json::array({"bad\xef\xbf\xbd.txt"}));
}

TEST(SessionServer, AClientThatFloodsWaitsOnItselfAloneAndIsServedInFull) {
  RunningSession session;
  RawClient bystander(session.socket());
  ASSERT_TRUE(bystander.hello(kControlHello));
  // Taken while the main thread is still free, since asking waits for the reply. The later
  // revisions are measured against this one.
  const std::int64_t before = (*bystander.request({{"op", "state"}}))["state"]["revision"];
  // The main thread is held up while the flood arrives, as a busy one would be.
  std::promise<void> release;
  // The posted task captures a copy of the future. A shared_future can be copied, while a plain
  // one can only be moved.
  std::shared_future<void> released = release.get_future().share();
  // From here until set_value the main thread is stuck, so the test may send requests but must not
  // wait for their replies.
  session.runtime().postToMain([released] { released.wait(); });

  // Every request of the flood is a change, so the revision counts them.
  constexpr int kFlood = 2000;
  std::string flood = frameBytes(FrameType::hello, kControlHello);
  // The hello used serial 1, so the 2000 requests run from serial 2 to 2001.
  for (int serial = 2; serial < kFlood + 2; ++serial) {
    flood += frameBytes(FrameType::request, R"({"op":"fault","pressFails":false})",
                        static_cast<std::uint32_t>(serial));
  }
  std::string error;
  auto flooder = connectTo(session.socket(), error);
  ASSERT_TRUE(flooder) << error;
  // Once the session stops reading, a send this large can block. On the test's own thread that
  // would keep it from ever reaching the release, so the write gets a thread to itself.
  std::thread writer([&] { ::send(flooder->get(), flood.data(), flood.size(), MSG_NOSIGNAL); });
  // Only when the session reports that it holds the flood back is the bystander's request sent, so
  // it truly arrives behind a flood already in progress.
  EXPECT_TRUE(logged(session, "holding back connection="));
  // Sent without waiting for the answer, which cannot come before the main thread is released.
  ASSERT_TRUE(bystander.send(FrameType::request, R"({"op":"state"})"));
  // A later connection's bad frame, once logged, shows the session has read
  // everything sent before it, the bystander's request included.
  std::ignore = closesAfter(session.socket(), "GET / HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(logged(session, "reason=frame over 1 MiB"));
  release.set_value();

  // The replies to the hello and to the first state request were already consumed by ask, so the
  // next frame is the answer to the request sent during the flood.
  auto frame = bystander.next();
  ASSERT_TRUE(frame);
  const std::int64_t served = json::parse(frame->payload)["state"]["revision"];
  // Had the request queued behind the flood, the difference would be near 2000. The margin of 3
  // leaves room for a few changes made meanwhile: from 10, a revision up to 13 passes.
  EXPECT_LE(served - before, 3) << "the bystander waited behind the flood";
  // Held back, not dropped: the whole flood is served.
  EXPECT_TRUE(eventually([&] {
    auto reply = bystander.request({{"op", "state"}});
    // The comparison is strict, so with a starting revision of 10 the poll ends at 2011 or later.
    return reply && (*reply)["state"]["revision"].get<std::int64_t>() - before > kFlood;
  }));
  // The writer uses flood and flooder by reference, so it has to finish before they go out of
  // scope; destroying a thread that was not joined would also end the process.
  writer.join();
}

TEST(SessionServer, RequestsOfAClosedConnectionAreNotServed) {
  RunningSession session;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // With the main thread held, the request below can arrive but cannot be served before its
  // connection is gone.
  session.runtime().postToMain([released] { released.wait(); });
  {
    std::string error;
    // fd owns the descriptor, so the end of this block closes the connection right after the bytes
    // are sent.
    auto fd = connectTo(session.socket(), error);
    ASSERT_TRUE(fd) << error;
    const std::string bytes =
        frameBytes(FrameType::hello, kControlHello) +
        frameBytes(FrameType::request, R"({"op":"copyRate","bytesPerSecond":1234})", 2);
    ::send(fd->get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // The release must wait for this line. Freed earlier, the main thread could serve the request
  // while the connection still counted as open.
  EXPECT_TRUE(logged(session, "reason=peer closed"));
  release.set_value();
  // 1234 is the rate the abandoned request asked for, so seeing it here would mean the request was
  // carried out.
  EXPECT_NE(session.state()["copyRate"], 1234);
}

TEST(SessionServer, AConnectionThatNeverSaysHelloIsClosed) {
  SessionOptions options;
  // Kept short so that the test need not sit through the default wait.
  options.helloSeconds = 0.2;
  RunningSession session(options);
  RawClient silent(session.socket());
  EXPECT_TRUE(silent.closes());
  EXPECT_TRUE(logged(session, "reason=no hello in time"));
  // Under the same short limit, a client that does greet is served as usual.
  ControlClient greeted = session.control();
  std::string error;
  EXPECT_TRUE(greeted.request({{"op", "state"}}, error)) << error;
}

TEST(SessionServer, RunningOutOfDescriptorsDelaysConnectionsWithoutLosingThem) {
  RunningSession session;
  // Has to be connected before the descriptors run out; afterwards its open connection needs no
  // new one.
  ControlClient bystander = session.control();
  rlimit original{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
  rlimit lowered = original;
  // Caps the soft limit so that the loop below stays short. The hard limit is left alone, which
  // allows the original to be restored. The limit holds for the whole process, and so for the
  // session that runs inside it.
  lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, 4096);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  // Take every descriptor but one, which the client's socket then takes, so
  // the session's accept fails.
  std::vector<int> fillers;
  // Opens until the system refuses, keeping each descriptor for the cleanup.
  for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
       fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
    fillers.push_back(fd);
  }
  ASSERT_FALSE(fillers.empty());
  ::close(fillers.back());
  // The number must leave the list as well. The client's socket is about to reuse it, and the
  // cleanup loop would otherwise close that socket.
  fillers.pop_back();
  std::string error;
  // Succeeds although the session cannot accept yet, because the kernel queues the connection on
  // the listening socket.
  auto fd = connectTo(session.socket(), error);
  // Served while out of descriptors; by its reply the session has tried,
  // and failed, to accept the new connection.
  std::string served;
  // Uses a string of its own so that a connect error in error is still there for the assertion
  // after the cleanup.
  EXPECT_TRUE(bystander.request({{"op", "state"}}, served)) << served;
  // Descriptors and limit are restored before the next ASSERT, which may leave the test early and
  // would otherwise starve the tests that follow in this process.
  for (int filler : fillers) ::close(filler);
  ::setrlimit(RLIMIT_NOFILE, &original);
  ASSERT_TRUE(fd) << error;
  FrameStream stream(std::move(*fd));
  ASSERT_TRUE(stream.write(WireFrame{FrameType::hello, 1, kControlHello},
                           FrameStream::now() + testing::kPatience));
  // A reply to the hello proves that the connection left waiting was accepted in the end.
  auto welcome = stream.read(FrameStream::now() + testing::kPatience);
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->type, FrameType::reply);
}

TEST(SessionServer, ASlowFinderHoldsBackABoundedNumberOfReplies) {
  SessionOptions options;
  options.trusted = {"com.example.raw"};
  RunningSession session(options);
  // Set before any read is sent, so that replies pile up instead of going out at once.
  session.ask({{"op", "fault"}, {"slow", 60}});
  RawClient app(session.socket());
  auto welcome = app.hello(kAppHello);
  ASSERT_TRUE(welcome);
  RawClient ax(session.socket());
  // The accessibility connection identifies itself with the token handed out in the application's
  // welcome, so the application has to greet first.
  ASSERT_TRUE(
      ax.hello(json{{"version", 1}, {"role", "ax"}, {"token", (*welcome)["token"]}}.dump()));
  // Has to stay above kMaxHeldReplies, as the loop below expects the difference. If the bound were
  // 40, it would wait for 60 failures.
  constexpr int kReads = 100;
  for (int read = 0; read < kReads; ++read)
    ASSERT_TRUE(ax.send(FrameType::axRead, axwire::encode(axwire::ReadRequest{1, "AXRole"})));
  // Past the bound, reads fail at once instead of waiting in line.
  for (std::size_t failed = 0; failed < kReads - kMaxHeldReplies; ++failed) {
    // The failures come first on the wire, ahead of the replies still held back, and the test does
    // not wait for those.
    auto frame = ax.next();
    ASSERT_TRUE(frame) << failed;
    ASSERT_EQ(frame->type, FrameType::axReply);
    auto reply = axwire::decodeReply(frame->payload);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, AXError::failure);
  }
}

// Both clients live in this test process, so to the session they are two connections of one and
// the same application.
TEST(SessionServer, ASecondApplicationConnectionOfAProcessTakesNothingOver) {
  RunningSession session;
  RawClient first(session.socket());
  ASSERT_TRUE(first.hello(kAppHello));
  // Gives the first connection a screen, so that there is something a second one could wrongly
  // replace.
  ASSERT_TRUE(first.request({{"op", "screen.snapshot"}, {"screen", {{"windows", json::array()}}}}));
  RawClient second(session.socket());
  auto refused = second.hello(kAppHello);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->value("error", ""), "this process already has an application connection");
  EXPECT_TRUE(second.closes());
  const json state = session.state();
  ASSERT_EQ(state["screens"].size(), 1u);
  // The one screen left is still the snapshot the first connection sent.
  EXPECT_EQ(state["screens"][0]["screen"], (json{{"windows", json::array()}}));
  EXPECT_TRUE(first.request({{"op", "notifications.settings"}}));
}

// Binds a socket at `path` and closes it unlistened: what a killed session
// leaves behind.
void leaveDeadSocket(const std::filesystem::path& path) {
  // Closing a bound socket does not remove its file, so when fd goes out of scope the path stays
  // behind with nobody listening.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds; the zeroed last byte then always ends the
  // path.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

TEST(SessionServer, StartTakesOverOnlyADeadSocketInAPrivateFolder) {
  drovane::testing::TemporaryFolder home;
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& socket)> prepare;
    const char* error;  // empty: the session starts
  };
  // Each entry prepares the socket's path in its own way before the session starts. A refusal is
  // recognised by a part of its message.
  const std::vector<Case> cases = {
      {"nothing there", [](const auto&) {}, ""},
      {"dead socket", [](const auto& socket) { leaveDeadSocket(socket); }, ""},
      {"a file", [](const auto& socket) { std::ofstream(socket) << "keep me"; },
       "something other than a socket is at"},
      {"open folder",
       [](const auto& socket) {
         // Reopens to the group the folder that was created private, which alone must be enough
         // for a refusal.
         std::filesystem::permissions(socket.parent_path(), std::filesystem::perms::owner_all |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::group_exec);
       },
       "the socket's folder must be ours and shut to others"},
  };
  for (const Case& each : cases) {
    std::string error;
    // Every case gets a folder of its own, so nothing left by one can affect the next.
    auto folder = makePrivateSocketFolder(error);
    ASSERT_TRUE(folder) << error;
    const std::filesystem::path socket = *folder / "session.sock";
    each.prepare(socket);
    SessionOptions options;
    options.home = home.path();
    options.finderResources = drovane::testing::fixturePath("FinderResources");
    options.samples = false;
    options.socketPath = socket;
    ThreadedRuntime runtime;
    auto started = Session::start(runtime, options, error);
    if (std::string(each.error).empty()) {
      EXPECT_TRUE(started) << each.name << ": " << error;
      // It listens (its main loop does not run here, so nothing greets).
      EXPECT_TRUE(started && connectTo(socket, error)) << each.name << ": " << error;
    } else {
      EXPECT_FALSE(started) << each.name;
      EXPECT_NE(error.find(each.error), std::string::npos) << each.name << ": " << error;
      struct stat status {};
      // Being refused is not enough: the file in the way must also keep its content.
      if (std::string(each.name) == "a file") {
        std::ifstream kept(socket);
        std::string text;
        std::getline(kept, text);
        EXPECT_EQ(text, "keep me");
      }
      // After a refusal no socket may sit at the path, whether it is empty or holds something
      // else; the open folder case is accepted by name. The mode is read only when lstat has
      // succeeded and filled it in.
      EXPECT_TRUE(::lstat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
                  std::string(each.name) == "open folder");
    }
    // Ends the session before its folder is deleted and before the runtime it was started on goes
    // away.
    started.reset();
    std::filesystem::remove_all(*folder);
  }
}

TEST(SessionServer, StartNeverRemovesALiveSessionsSocket) {
  RunningSession running;
  SessionOptions options;
  drovane::testing::TemporaryFolder home;
  options.home = home.path();
  options.finderResources = drovane::testing::fixturePath("FinderResources");
  options.samples = false;
  // Aims the second session at the path where the first one is listening.
  options.socketPath = running.socket();
  ThreadedRuntime runtime;
  std::string error;
  EXPECT_FALSE(Session::start(runtime, options, error));
  EXPECT_NE(error.find("a session already listens at"), std::string::npos) << error;
  std::string reached;
  // A new client can still connect, so the refused start left the socket file in place.
  EXPECT_TRUE(ControlClient::connect(running.socket(), reached)) << reached;
}

}  // namespace
}  // namespace drovane::desktop
