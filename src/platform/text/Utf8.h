#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drovane {

// Appends one code point to a UTF-8 text. The caller passes a valid scalar
// value (surrogates and values above U+10FFFF are its business to replace).
void appendUtf8(std::string& out, char32_t codePoint);

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One sequence read from the start of a UTF-8 text.
struct Utf8Sequence {
  char32_t codePoint = kReplacementCharacter;
  std::size_t length = 0;  // bytes taken; 1 for an invalid sequence, 0 at the end
  bool valid = false;
};

// Reads the sequence at the start of `text`. An invalid one (a stray or
// missing continuation byte, a truncated sequence, an overlong form, a
// surrogate, a value above U+10FFFF) reads as U+FFFD over its first byte, so
// a caller that walks on by `length` resynchronises on the next byte.
Utf8Sequence decodeUtf8(std::string_view text);

// Whether the text is valid UTF-8 throughout.
bool isValidUtf8(std::string_view text);

// The text with each byte of an invalid sequence replaced by U+FFFD.
std::string replacingInvalidUtf8(std::string_view text);

}  // namespace drovane
