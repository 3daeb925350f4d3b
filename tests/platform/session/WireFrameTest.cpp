/*
 * Exercises the framing that cuts a byte stream into typed, numbered messages. Bytes go in through
 * append() in pieces of any size, and next() gives a frame, nothing yet, or an error. A four-byte
 * length, low byte first, leads each frame and counts the type and serial as well as the payload.
 * After an error the decoder yields no more frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/session/WireFrame.h"

namespace drovane {
namespace {

// Builds a length field by hand, so the tests can state lengths that encodeFrame would not give: 4
// becomes 04 00 00 00.
std::string littleEndian32(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((value >> shift) & 0xff));
  return out;
}

// Takes out every frame that is complete so far. An error ends the loop just as missing bytes do,
// so callers notice it by the frames that are absent.
std::vector<WireFrame> decodeAll(FrameDecoder& decoder) {
  std::vector<WireFrame> frames;
  for (;;) {
    FrameDecoder::Next next = decoder.next();
    if (auto* frame = std::get_if<WireFrame>(&next)) {
      frames.push_back(std::move(*frame));
      continue;
    }
    return frames;
  }
}

TEST(WireFrame, FramesSurviveAnySplitOfTheByteStream) {
  // Covers a serial near the top of 32 bits, a payload that starts with a zero byte, and an empty
  // payload.
  const std::vector<WireFrame> sent = {
      {FrameType::hello, 1, R"({"version":1})"},
      {FrameType::axRead, 0xfffffffe, std::string("\0\x01\x02", 3)},
      {FrameType::event, 0, ""}};
  std::string bytes;
  for (const WireFrame& frame : sent) bytes += encodeFrame(frame);

  // Pieces of 1 split every header, 3 and 7 cut across fields, and the full size delivers three
  // frames in one append.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, bytes.size()}) {
    FrameDecoder decoder;
    std::vector<WireFrame> received;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      decoder.append(std::string_view(bytes).substr(at, piece));
      for (WireFrame& frame : decodeAll(decoder)) received.push_back(std::move(frame));
    }
    EXPECT_EQ(received, sent) << "pieces of " << piece;
    EXPECT_EQ(decoder.buffered(), 0u);
  }
}

TEST(WireFrame, APartialFrameWaitsForTheRest) {
  const std::string bytes = encodeFrame({FrameType::request, 9, "{}"});
  FrameDecoder decoder;
  decoder.append(std::string_view(bytes).substr(0, bytes.size() - 1));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(decoder.next()));
  decoder.append(std::string_view(bytes).substr(bytes.size() - 1));
  EXPECT_TRUE(std::holds_alternative<WireFrame>(decoder.next()));
}

TEST(WireFrame, BadHeadersAreRefusedForGood) {
  struct Case {
    const char* name;
    std::string bytes;
    FrameError error;
  };
  // Type and serial take 5 bytes, so a length of 4 is too short, while 5 is enough to get as far
  // as the unknown type. In the garbage case "GET " reads as the length 0x20544547, some 542
  // million, which is over the limit.
  const std::vector<Case> cases = {
      // Refused from the length alone, before a byte of the body arrives.
      {"oversize", littleEndian32(kMaxFrameBody + 1), FrameError::oversize},
      {"huge", littleEndian32(0xffffffff), FrameError::oversize},
      {"shorter than its header", littleEndian32(4) + std::string(4, '\x20'),
       FrameError::truncated},
      {"empty body", littleEndian32(0), FrameError::truncated},
      {"unknown type", littleEndian32(5) + std::string("\x7f\0\0\0\0", 5), FrameError::unknownType},
      {"garbage", "GET / HTTP/1.1\r\n\r\n", FrameError::oversize},
  };
  for (const Case& each : cases) {
    FrameDecoder decoder;
    decoder.append(each.bytes);
    FrameDecoder::Next next = decoder.next();
    ASSERT_TRUE(std::holds_alternative<FrameError>(next)) << each.name;
    EXPECT_EQ(std::get<FrameError>(next), each.error) << each.name;
    // Whatever follows is never read.
    decoder.append(encodeFrame({FrameType::request, 1, "{}"}));
    EXPECT_TRUE(std::holds_alternative<FrameError>(decoder.next())) << each.name;
  }
}

TEST(WireFrame, TheLargestBodyIsAccepted) {
  // The limit includes the header, so the payload is smaller by that much. With the oversize case,
  // one byte more, this fixes the limit from both sides.
  const WireFrame big{FrameType::request, 3, std::string(kMaxFrameBody - kFrameHeaderBytes, 'x')};
  FrameDecoder decoder;
  decoder.append(encodeFrame(big));
  FrameDecoder::Next next = decoder.next();
  ASSERT_TRUE(std::holds_alternative<WireFrame>(next));
  EXPECT_EQ(std::get<WireFrame>(next).payload.size(), big.payload.size());
}

}  // namespace
}  // namespace drovane
