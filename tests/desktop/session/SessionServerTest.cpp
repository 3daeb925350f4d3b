#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>

#include "desktop/SessionTestSupport.h"
#include "platform/session/AXWire.h"
#include "platform/session/FrameStream.h"

namespace drovane::desktop {
namespace {

using nlohmann::json;
using testing::eventually;
using testing::RunningSession;

std::string littleEndian32(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((value >> shift) & 0xff));
  return out;
}

std::string frameBytes(FrameType type, const std::string& payload, std::uint32_t serial = 1) {
  return encodeFrame(WireFrame{type, serial, payload});
}

const std::string kControlHello = R"({"version":1,"role":"control"})";

// Sends raw bytes on a fresh connection; true when the session then closes it.
bool closesAfter(const std::filesystem::path& socket, const std::string& bytes) {
  std::string error;
  auto fd = connectTo(socket, error);
  if (!fd) return false;
  ::send(fd->get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  FrameStream stream(std::move(*fd));
  const double deadline = FrameStream::now() + 2;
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
  EXPECT_FALSE(reply->value("ok", true));
  EXPECT_EQ(reply->value("error", ""), "missing \"destination\"");
  reply = control.request(
      {{"op", "copy"}, {"sources", {"../../etc/passwd"}}, {"destination", "Backups"}}, error);
  ASSERT_TRUE(reply) << error;
  EXPECT_FALSE(reply->value("ok", true));

  // The same connection carries on.
  reply = control.request({{"op", "state"}}, error);
  ASSERT_TRUE(reply) << error;
  const json& apps = (*reply)["state"]["applications"];
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0]["bundleIdentifier"], "com.apple.finder");
}

TEST(SessionServer, BadInputClosesOnlyThatConnectionWithALoggedReason) {
  RunningSession session;
  ControlClient bystander = session.control();
  const std::string hello = frameBytes(FrameType::hello, kControlHello);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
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
  };
  for (const Case& each : cases) {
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

}  // namespace
}  // namespace drovane::desktop
