#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/plist/PlistValue.h"

namespace drovane {

// Reads a binary property list ("bplist00"), every object type the format
// defines for values: Booleans, integers of 1, 2, 4, 8 (signed) and 16 bytes
// (128-bit two's complement; see PlistIntegers.h for the kind each range
// becomes), reals of 4 and 8 bytes, dates, data, ASCII and UTF-16 texts,
// UIDs, arrays, sets and dictionaries. Every offset, length and reference is
// checked against the data; a reference cycle, a dictionary key that is not
// a text, a null or unknown object, or a result beyond the bounds of
// PlistLimits.h makes the whole decode fail. UTF-16 texts become UTF-8 (a
// lone surrogate becomes U+FFFD); one-byte texts are read as Latin-1.
// Thread-safe.
std::optional<PlistValue> decodeBinaryPropertyList(std::span<const std::uint8_t> bytes);

// The value as a binary property list that decodeBinaryPropertyList reads
// back to an equal value: integers in the fewest bytes the format allows,
// reals and dates in 8 bytes, texts as ASCII when they are, else UTF-16.
// Absent when the value holds what the format cannot carry exactly: an
// integer beyond 128 bits, or a text that is not valid UTF-8.
std::optional<std::string> encodeBinaryPropertyList(const PlistValue& value);

}  // namespace drovane
