#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/plist/PlistValue.h"

namespace drovane {

// Reads a binary property list ("bplist00"). Every offset, length and
// reference is checked against the data; a reference cycle, nesting deeper
// than 512 levels, more than a million values in all (shared objects count
// each time they appear), a dictionary key that is not a text or an integer
// that does not fit 64 signed bits makes the whole decode fail. Texts stored
// as UTF-16 become UTF-8 (a lone surrogate becomes U+FFFD); one-byte texts
// are read as Latin-1. Thread-safe.
std::optional<PlistValue> decodeBinaryPropertyList(std::span<const std::uint8_t> bytes);

}  // namespace drovane
