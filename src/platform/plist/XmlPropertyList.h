#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/plist/PlistValue.h"

namespace drovane {

// Reads an XML property list, given as UTF-8 text (see DocumentText.h for
// the other encodings): an optional XML declaration, comments, processing
// instructions and DOCTYPE (its internal subset is skipped; no entity it
// declares is expanded), then <plist> holding one value, or a lone value
// element. Values: <string>, <key> (inside <dict> only), <integer> (decimal
// or 0x hexadecimal, any sign; see PlistIntegers.h for the kind each range
// becomes), <real> (decimal, "nan", "inf", "infinity", any sign, any case),
// <true/>, <false/>, <date> (YYYY-MM-DDTHH:MM:SSZ, the year with an optional
// sign and up to nine digits), <data> (base64, white space ignored), <array>
// and <dict>. Texts understand the five predefined entities, character
// references and CDATA sections; line ends read as "\n", as XML requires.
// Absent on anything else, and beyond the bounds of PlistLimits.h; the
// nesting bound is checked before a deeper value is read, so no input can
// exhaust the stack. Thread-safe.
std::optional<PlistValue> decodeXmlPropertyList(std::string_view text);

// The value as an XML property list (UTF-8, with the usual DOCTYPE).
// Reals are written so that they read back exactly; dates to the second.
// For what XML cannot hold the nearest form is written: a set as an array,
// a UID as the dictionary {"CF$UID": n}, a date that is not a finite number
// as the reference date. xmlHoldsExactly tells when that happens.
std::string encodeXmlPropertyList(const PlistValue& value);

// True when encodeXmlPropertyList writes the value so that
// decodeXmlPropertyList reads it back equal: no set or UID, dates of whole
// seconds within about 31 million years of 2001 (other readers of the format
// take the years 1 to 9999 only), no not-a-number other than the one "nan"
// reads as, and texts and keys of valid UTF-8 (control characters are
// written as they are, which stricter XML readers refuse).
bool xmlHoldsExactly(const PlistValue& value);

}  // namespace drovane
