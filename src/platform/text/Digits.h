#pragma once

#include <string>
#include <string_view>

namespace drovane {

// Keeps the decimal digits of any script (ASCII, Arabic-Indic, full-width,
// ...) as ASCII digits, in order, and drops every other character. The
// result may be empty.
std::string normalizedDigits(std::string_view text);

// The text without its numeric characters (digits, numerals and number
// forms of any script) and white space (including no-break spaces).
std::string withoutNumbersAndWhiteSpace(std::string_view text);

}  // namespace drovane
