#pragma once

// Internal to the text layer: the bridge between the UTF-8 texts the rest of
// Drovane uses and the UTF-16 texts ICU works on.

#include <unicode/unistr.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovane::detail {

// A UTF-8 text decoded to UTF-16, remembering where each UTF-16 unit came
// from so that ICU's offsets can be mapped back to UTF-8 byte offsets.
// Each invalid UTF-8 sequence becomes one U+FFFD.
struct Utf16Text {
  icu::UnicodeString text;
  std::vector<std::size_t> byteOffsets;  // per UTF-16 unit, plus one for the end

  // Absent when the text is too long for ICU's 32-bit lengths.
  static std::optional<Utf16Text> fromUtf8(std::string_view utf8);
};

std::string toUtf8(const icu::UnicodeString& text);

// Calls visit(codePoint) for every code point of a UTF-8 text; each invalid
// sequence is reported as a negative value.
template <typename Visit>
void forEachCodePoint(std::string_view utf8, Visit&& visit);

}  // namespace drovane::detail

#include <unicode/utf8.h>

namespace drovane::detail {

template <typename Visit>
void forEachCodePoint(std::string_view utf8, Visit&& visit) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::size_t length = utf8.size();
  std::size_t offset = 0;
  while (offset < length) {
    // U8_NEXT takes 32-bit offsets; walk long texts in windows so any length works.
    const std::size_t window = std::min<std::size_t>(length - offset, 1u << 30);
    const std::int32_t windowLength = static_cast<std::int32_t>(window);
    std::int32_t index = 0;
    while (index < windowLength) {
      UChar32 c;
      U8_NEXT(bytes + offset, index, windowLength, c);
      visit(c);
    }
    offset += static_cast<std::size_t>(index);
  }
}

}  // namespace drovane::detail
