#pragma once

#include <string>

namespace drovane {

// Appends one code point to a UTF-8 text. The caller passes a valid scalar
// value (surrogates and values above U+10FFFF are its business to replace).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace drovane
