/*
 * Sends accessibility values and requests through their byte encoding and back, and expects what
 * comes out to equal what went in. The decoders are then given damaged bytes and must return
 * nothing rather than a partial result. Requests have one decoder for each kind, while every reply
 * goes through the same one, which picks the value's kind from a tag byte.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/session/AXWire.h"

namespace drovane::axwire {
namespace {

TEST(AXWire, EveryValueKindRoundTrips) {
  // No value, an empty string and an empty list are three different answers and must stay so. The
  // element 0xc000000000000001 has its top and bottom bits set: cut to 32 bits it would become 1,
  // and a double would lose the last bit.
  const std::vector<std::optional<AXValue>> values = {
      std::nullopt,
      AXValue(std::string("Copying \u201cReport.pdf\u201d")),
      AXValue(std::string()),
      AXValue(AXNumber{42.5}),
      AXValue(true),
      AXValue(false),
      AXValue(*FileURL::fromPath("/Users/me/Report 1.pdf")),
      AXValue(AXUIElement(0xc000000000000001ull)),
      AXValue(std::vector<AXUIElement>{AXUIElement(1), AXUIElement(2)}),
      AXValue(std::vector<AXUIElement>{}),
      AXValue(AXOtherValue{}),
  };
  for (const auto& value : values) {
    // A failure may carry a value too, so the 11 values make 22 round trips.
    for (AXError result : {AXError::success, AXError::failure}) {
      const Reply reply{result, value};
      EXPECT_EQ(decodeReply(encode(reply)), reply);
    }
  }
}

TEST(AXWire, RequestsRoundTrip) {
  const ReadRequest read{7, "AXChildren"};
  const RangeRequest range{8, 0, 16, "AXChildren"};
  const PressRequest press{9, "AXPress"};
  EXPECT_EQ(decodeRead(encode(read)), read);
  EXPECT_EQ(decodeRange(encode(range)), range);
  EXPECT_EQ(decodePress(encode(press)), press);
}

TEST(AXWire, MalformedPayloadsAreRefused) {
  const std::string read = encode(ReadRequest{7, "AXRole"});
  const std::string reply = encode(Reply{AXError::success, AXValue(std::string("text"))});
  const std::string list =
      encode(Reply{AXError::success, AXValue(std::vector<AXUIElement>{AXUIElement(1)})});
  struct Case {
    const char* name;
    bool refused;
  };
  // Each decoder runs while this list is built; the loop below only reports. In the handmade
  // replies byte 0 is the result, byte 1 tells whether a value follows and byte 2 is its tag.
  // Their lengths are given because a zero byte would otherwise end the string. The relative URL
  // is a text reply whose tag is changed to 3, so that "x" is read as a URL.
  const std::vector<Case> cases = {
      {"truncated read", !decodeRead(read.substr(0, read.size() - 1))},
      {"read with trailing bytes", !decodeRead(read + "x")},
      {"empty attribute", !decodeRead(encode(ReadRequest{7, ""}))},
      {"attribute too long",
       !decodeRead(encode(ReadRequest{7, std::string(kMaxNameBytes + 1, 'A')}))},
      {"read given as a range", !decodeRange(read)},
      {"empty press", !decodePress("")},
      {"truncated reply", !decodeReply(reply.substr(0, reply.size() - 1))},
      {"reply with trailing bytes", !decodeReply(reply + "x")},
      {"result code 2", !decodeReply(std::string("\x02\x00", 2))},
      {"unknown value tag", !decodeReply(std::string("\x00\x01\x09", 3))},
      {"Boolean byte 2", !decodeReply(std::string("\x00\x01\x02\x02", 4))},
      {"relative URL",
       !decodeReply(
           encode(Reply{AXError::success, AXValue(std::string("x"))}).replace(2, 1, "\x03"))},
      // A count the payload cannot hold is refused before anything is reserved.
      {"list count beyond the payload",
       !decodeReply(list.substr(0, 3) + std::string("\xff\xff\xff\x7f", 4))},
  };
  for (const Case& each : cases) EXPECT_TRUE(each.refused) << each.name;
}

}  // namespace
}  // namespace drovane::axwire
