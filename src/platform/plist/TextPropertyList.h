#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/plist/PlistValue.h"

namespace drovane {

// Reads the text form of property lists, as .strings files use it:
//   /* comment */  // comment
//   "key" = "value";   key = value;   "key";   (a key alone is its own value)
// The top level is a dictionary, with or without its enclosing braces
// ({ "k" = "v"; }); values may also be nested dictionaries, arrays
// ( "a", "b" ) and data <0fbd 77>. Quoted texts understand the escapes
// \n \t \r \" \a \b \f \v, a doubled backslash, \Uxxxx (four hex digits;
// surrogate pairs combine) and octal \ooo. Unquoted words are ASCII letters, digits and _$+/:.-
// The bytes are UTF-8 (an optional byte-order mark is skipped) or UTF-16 in
// either byte order with its byte-order mark.
// Absent on any error: bad encoding, unterminated text or comment, a missing
// "=" or ";", trailing garbage, nesting deeper than 512 levels.
std::optional<PlistValue> decodeTextPropertyList(std::span<const std::uint8_t> bytes);

}  // namespace drovane
