#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/text/Utf8.h"

namespace drovane {

// What to do with bytes that are not valid UTF-8 in a document read as UTF-8.
enum class InvalidUtf8 { refuse, replace };

// A text property list (XML or old-style) as UTF-8, whatever its encoding:
// UTF-16 in either byte order with its byte-order mark, or without one when
// the text starts with an ASCII character (a zero byte among the first two
// gives the order away); otherwise UTF-8, an optional byte-order mark
// skipped. Absent when UTF-16 is malformed (odd length, a lone surrogate),
// or UTF-8 is invalid under InvalidUtf8::refuse; InvalidUtf8::replace puts
// U+FFFD for each invalid sequence instead.
std::optional<std::string> documentText(std::span<const std::uint8_t> bytes, InvalidUtf8 invalid);

}  // namespace drovane
