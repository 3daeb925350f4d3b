#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "platform/plist/PlistValue.h"

namespace drovane {

// Decodes a property list in any of its encodings, told apart by content:
// binary ("bplist00"; see BinaryPropertyList.h), XML ("<?xml" or "<plist", after an optional UTF-8
// byte-order mark) or text (the .strings / old-style form, UTF-8 or UTF-16
// with a byte-order mark; see TextPropertyList.h). Absent when the bytes are
// not a well-formed property list of that encoding; never throws, never
// returns a half-read value. Nesting deeper than 512 levels is refused.
// Thread-safe.
std::optional<PlistValue> decodePropertyList(std::span<const std::uint8_t> bytes);

// A string table: a property list in any encoding whose top level is a
// dictionary from text to text. Absent when decoding fails or any value is
// not a text.
std::optional<std::map<std::string, std::string>> decodeStringTable(
    std::span<const std::uint8_t> bytes);

// The value as an XML property list (UTF-8, with the usual DOCTYPE), which
// decodePropertyList reads back to an equal value. Reals are written so that
// they read back exactly; dates as ISO 8601 UTC to the second, as the format
// requires (fractions of a second are lost).
std::string encodeXmlPropertyList(const PlistValue& value);

}  // namespace drovane
