/*
 * Two filters that walk UTF-8 text one code point at a time and build a new string, using ICU's
 * character properties to decide what is kept.
 */
#include "platform/text/Digits.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/text/Utf16Text.h"

namespace drovane {

std::string normalizedDigits(std::string_view text) {
  std::string digits;
  detail::forEachCodePoint(text, [&](UChar32 c) {
    if (c >= 0 && u_isdigit(c)) {
      const std::int32_t value = u_charDigitValue(c);
      if (value >= 0 && value <= 9) digits.push_back(static_cast<char>('0' + value));
    }
  });
  return digits;
}

std::string withoutNumbersAndWhiteSpace(std::string_view text) {
  std::string kept;
  detail::forEachCodePoint(text, [&](UChar32 c) {
    // A negative code point cannot be looked up or encoded, so it is kept as U+FFFD;
    // normalizedDigits drops it instead.
    if (c < 0) c = 0xFFFD;
    const bool numeric = (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
    if (numeric || u_isUWhiteSpace(c)) return;
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), length, U8_MAX_LENGTH, c, error);
    if (!error) kept.append(buffer, static_cast<std::size_t>(length));
  });
  return kept;
}

}  // namespace drovane
