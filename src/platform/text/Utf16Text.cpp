/*
 * Decodes UTF-8 in one pass into UTF-16 units and, beside them, the table of byte offsets; toUtf8
 * goes the other way and carries no offsets.
 */
#include "platform/text/Utf16Text.h"

#include <unicode/utf16.h>

#include <cstdint>
#include <limits>
#include <string>

namespace drovane::detail {

std::optional<Utf16Text> Utf16Text::fromUtf8(std::string_view utf8) {
  if (utf8.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
    return std::nullopt;
  }
  Utf16Text result;
  result.byteOffsets.reserve(utf8.size() + 1);
  // Appending to a UnicodeString one character at a time is slow; collect
  // the units first and hand them over at once.
  std::u16string units;
  // Each unit uses up at least one byte, so this capacity suffices.
  units.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  std::int32_t index = 0;
  while (index < length) {
    const std::int32_t start = index;
    UChar32 c;
    U8_NEXT(bytes, index, length, c);
    if (c < 0) c = 0xFFFD;
    if (U16_LENGTH(c) == 2) {
      units.push_back(U16_LEAD(c));
      units.push_back(U16_TRAIL(c));
      // A character beyond U+FFFF takes two units, and both get the offset of its first byte. "a"
      // followed by U+1F600 gives byteOffsets 0, 1, 1, 5: one byte, then four, then the end.
      result.byteOffsets.push_back(static_cast<std::size_t>(start));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
    result.byteOffsets.push_back(static_cast<std::size_t>(start));
  }
  result.byteOffsets.push_back(utf8.size());
  result.text = icu::UnicodeString(units.data(), static_cast<std::int32_t>(units.size()));
  return result;
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

}  // namespace drovane::detail
