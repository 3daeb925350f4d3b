#include "platform/text/Utf16Text.h"

#include <unicode/utf16.h>

#include <cstdint>
#include <limits>

namespace drovane::detail {

std::optional<Utf16Text> Utf16Text::fromUtf8(std::string_view utf8) {
  if (utf8.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
    return std::nullopt;
  }
  Utf16Text result;
  result.byteOffsets.reserve(utf8.size() + 1);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  std::int32_t index = 0;
  while (index < length) {
    const std::int32_t start = index;
    UChar32 c;
    U8_NEXT(bytes, index, length, c);
    if (c < 0) c = 0xFFFD;
    result.text.append(c);
    result.byteOffsets.push_back(static_cast<std::size_t>(start));
    if (U16_LENGTH(c) == 2) result.byteOffsets.push_back(static_cast<std::size_t>(start));
  }
  result.byteOffsets.push_back(utf8.size());
  return result;
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

}  // namespace drovane::detail
