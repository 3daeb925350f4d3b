#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

struct Reply {
  AXError result = AXError::failure;
  std::optional<AXValue> value;
  friend bool operator==(const Reply&, const Reply&) = default;
};

// Names are at most this long; longer ones are malformed.
inline constexpr std::size_t kMaxNameBytes = 256;

std::string encode(const ReadRequest& request);
std::string encode(const RangeRequest& request);
std::string encode(const PressRequest& request);
std::string encode(const Reply& reply);

std::optional<ReadRequest> decodeRead(std::string_view payload);
std::optional<RangeRequest> decodeRange(std::string_view payload);
std::optional<PressRequest> decodePress(std::string_view payload);
std::optional<Reply> decodeReply(std::string_view payload);

}  // namespace drovane::axwire
