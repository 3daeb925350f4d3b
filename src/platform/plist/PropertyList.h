#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "platform/plist/PlistValue.h"
#include "platform/plist/XmlPropertyList.h"

namespace drovane {

// The encodings a property list can come in.
enum class PropertyListFormat { binary, xml, text };

// The encoding of the bytes, told apart by content: binary ("bplist00"), XML
// ("<?xml", "<!DOCTYPE" or "<plist" after white space, in UTF-8 or UTF-16 of
// either byte order, with or without a byte-order mark), else text.
PropertyListFormat propertyListFormat(std::span<const std::uint8_t> bytes);

// Decodes a property list in any of its encodings (see BinaryPropertyList.h,
// XmlPropertyList.h and TextPropertyList.h). Absent when the bytes are not a
// well-formed property list of that encoding or the result exceeds the bounds
// of PlistLimits.h; never throws, never returns a half-read value.
// Thread-safe.
std::optional<PlistValue> decodePropertyList(std::span<const std::uint8_t> bytes);

// A string table: a property list in any encoding whose top level is a
// dictionary. Entries whose value is not a text are skipped; the rest
// count. Absent when decoding fails or the top level is not a dictionary.
std::optional<std::map<std::string, std::string>> decodeStringTable(
    std::span<const std::uint8_t> bytes);

// The value in `format` (binary or XML; text is written as XML) so that
// decodePropertyList reads it back equal; absent when that format cannot
// hold the value exactly (see encodeBinaryPropertyList and xmlHoldsExactly).
std::optional<std::string> encodePropertyList(const PlistValue& value, PropertyListFormat format);

}  // namespace drovane
