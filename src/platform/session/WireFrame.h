#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace drovane {

// The desktop-session protocol's version; a hello naming another is refused.
inline constexpr int kSessionProtocolVersion = 1;

// The largest frame body (type, serial and payload) either side accepts.
inline constexpr std::size_t kMaxFrameBody = std::size_t{1} << 20;

// Bytes before the payload: the body length, the type, the serial.
inline constexpr std::size_t kFrameLengthBytes = 4;
inline constexpr std::size_t kFrameHeaderBytes = 5;

// What a frame carries (docs/desktop-protocol.md). JSON frames hold one
// UTF-8 JSON object; the accessibility frames are binary (AXWire.h) so that
// a read costs microseconds.
enum class FrameType : std::uint8_t {
  hello = 0x01,           // client -> session, JSON, first frame of a connection
  welcome = 0x02,         // session -> client, JSON, answers the hello
  axRead = 0x10,          // client -> session, one attribute read
  axReadRange = 0x11,     // client -> session, part of a list attribute
  axPress = 0x12,         // client -> session, an action
  axReadMultiple = 0x13,  // client -> session, several attributes of one element
  axReply = 0x18,         // session -> client, answers one of the four above
  request = 0x20,         // either way, JSON {"op": ...}
  reply = 0x21,           // answers a request, JSON {"ok": ...}
  event = 0x22,           // unsolicited, JSON {"event": ...}
};

bool isKnownFrameType(std::uint8_t type);

// One frame. `serial` pairs a reply with its request; events carry 0.
struct WireFrame {
  FrameType type = FrameType::request;
  std::uint32_t serial = 0;
  std::string payload;
  friend bool operator==(const WireFrame&, const WireFrame&) = default;
};

// The frame's bytes on the wire: a little-endian 32-bit body length, then
// the type byte, the little-endian serial and the payload. A payload that
// would make the body larger than `kMaxFrameBody` is the caller's error: the
// peer will close the connection.
std::string encodeFrame(const WireFrame& frame);

// Why a byte stream stopped being readable. The connection is closed with
// this reason; nothing after it is read.
enum class FrameError {
  oversize,     // a body length above `kMaxFrameBody`
  truncated,    // a body length too short to hold the header
  unknownType,  // a type byte the protocol does not define
};

std::string_view frameErrorText(FrameError error);

// Cuts a byte stream into frames. Bytes arrive in any pieces; a frame is
// handed out once all of it is there. After an error every call answers
// that error again.
class FrameDecoder {
 public:
  // Nothing yet (more bytes are needed), a frame, or an error.
  using Next = std::variant<std::monostate, WireFrame, FrameError>;

  void append(std::string_view bytes);
  Next next();

  // Bytes received but not yet handed out.
  std::size_t buffered() const { return buffer_.size() - consumed_; }

 private:
  std::string buffer_;
  std::size_t consumed_ = 0;
  std::optional<FrameError> error_;
};

}  // namespace drovane
