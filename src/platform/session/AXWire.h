#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility/AXValue.h"
#include "platform/accessibility/Accessibility.h"

// The binary payloads of the accessibility frames (docs/desktop-protocol.md).
// Every decoder checks every length against what is there and answers
// nothing for a payload that does not hold exactly one well-formed message.
namespace drovane::axwire {

struct ReadRequest {
  std::uint64_t element = 0;
  std::string attribute;
  friend bool operator==(const ReadRequest&, const ReadRequest&) = default;
};

struct RangeRequest {
  std::uint64_t element = 0;
  std::int32_t first = 0;
  std::int32_t maxCount = 0;
  std::string attribute;
  friend bool operator==(const RangeRequest&, const RangeRequest&) = default;
};

struct PressRequest {
  std::uint64_t element = 0;
  std::string action;
  friend bool operator==(const PressRequest&, const PressRequest&) = default;
};

struct MultipleRequest {
  std::uint64_t element = 0;
  std::vector<std::string> attributes;
  friend bool operator==(const MultipleRequest&, const MultipleRequest&) = default;
};

struct MultipleReply {
  AXError result = AXError::failure;
  std::vector<AXAttributeRead> reads;  // one per attribute asked, on success
  friend bool operator==(const MultipleReply&, const MultipleReply&) = default;
};

struct Reply {
  AXError result = AXError::failure;
  std::optional<AXValue> value;
  friend bool operator==(const Reply&, const Reply&) = default;
};

// Names are at most this long; longer ones are malformed.
inline constexpr std::size_t kMaxNameBytes = 256;

// A read of several attributes asks for at least one and at most this many;
// a frame asking for more is malformed, so one message stays small.
inline constexpr std::size_t kMaxAttributesPerRead = 32;

std::string encode(const ReadRequest& request);
std::string encode(const RangeRequest& request);
std::string encode(const PressRequest& request);
std::string encode(const MultipleRequest& request);
std::string encode(const Reply& reply);
std::string encode(const MultipleReply& reply);

std::optional<ReadRequest> decodeRead(std::string_view payload);
std::optional<RangeRequest> decodeRange(std::string_view payload);
std::optional<PressRequest> decodePress(std::string_view payload);
std::optional<MultipleRequest> decodeMultiple(std::string_view payload);
std::optional<Reply> decodeReply(std::string_view payload);
// `expected` is the number of attributes asked: a successful reply with
// another number of answers is malformed.
std::optional<MultipleReply> decodeMultipleReply(std::string_view payload, std::size_t expected);

}  // namespace drovane::axwire
