#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/plist/PlistValue.h"

namespace drovane {

// The integer kinds of PlistValue, chosen by range: std::int64_t for
// -2^63 .. 2^63 - 1, PlistUnsigned above that up to 2^64 - 1, and
// PlistWideInteger (decimal text) beyond.

// A 128-bit two's-complement integer (as binary lists store 16-byte
// integers) as the kind that holds it.
PlistValue integerFrom128(std::uint64_t high, std::uint64_t low);

// An XML <integer> text: an optional sign, then decimal digits or "0x" and
// at most 16 significant hexadecimal digits. Absent when it is not one.
std::optional<PlistValue> integerFromText(std::string_view text);

// A wide integer as 128-bit two's complement (high, low); absent when it
// does not fit.
std::optional<std::pair<std::uint64_t, std::uint64_t>> integerTo128(const PlistWideInteger& wide);

}  // namespace drovane
