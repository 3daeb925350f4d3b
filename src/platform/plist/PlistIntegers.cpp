/*
 * Converts integers between text, 128-bit two's complement and the integer kinds of PlistValue.
 * integerFromText and integerFrom128 each choose the kind by range, while integerTo128 turns wide
 * decimal text back into two halves. Arithmetic beyond 64 bits works on an unsigned magnitude with
 * the sign kept apart, and decimal text is compared with the range limits as digits, so it is
 * parsed into 64 bits only once it is known to fit.
 */
#include "platform/plist/PlistIntegers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace drovane {

namespace {

// An unsigned 128-bit magnitude in four 32-bit limbs, least significant first.
using Magnitude = std::array<std::uint32_t, 4>;

Magnitude magnitudeOf(std::uint64_t high, std::uint64_t low) {
  return {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
          static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
}

std::pair<std::uint64_t, std::uint64_t> halvesOf(const Magnitude& m) {
  return {(std::uint64_t{m[3]} << 32) | m[2], (std::uint64_t{m[1]} << 32) | m[0]};
}

bool isZero(const Magnitude& m) {
  return std::all_of(m.begin(), m.end(), [](std::uint32_t limb) { return limb == 0; });
}

// Long division in place from the top limb down, returning the remainder. The remainder carried on
// is at most 9, so each partial quotient fits 32 bits.
std::uint32_t divideBy10(Magnitude& m) {
  std::uint64_t remainder = 0;
  for (std::size_t i = m.size(); i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | m[i];
    m[i] = static_cast<std::uint32_t>(current / 10);
    remainder = current % 10;
  }
  return static_cast<std::uint32_t>(remainder);
}

// m = m * 10 + digit; false on overflow past 128 bits.
bool multiplyBy10Adding(Magnitude& m, std::uint32_t digit) {
  // The digit enters as the first carry. A carry never exceeds 9, so the 64-bit product cannot
  // overflow; one left after the top limb means the number passed 128 bits, and m then holds a
  // truncated value.
  std::uint64_t carry = digit;
  for (auto& limb : m) {
    const std::uint64_t current = std::uint64_t{limb} * 10 + carry;
    limb = static_cast<std::uint32_t>(current);
    carry = current >> 32;
  }
  return carry == 0;
}

std::string decimalOf(Magnitude m) {
  std::string digits;
  // The loop runs at least once so that zero gives "0". Digits come out lowest first, hence the
  // reversal.
  do {
    digits.push_back(static_cast<char>('0' + divideBy10(m)));
  } while (!isZero(m));
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Two's-complement negation of (high, low).
std::pair<std::uint64_t, std::uint64_t> negated(std::uint64_t high, std::uint64_t low) {
  const std::uint64_t newLow = ~low + 1;
  // Adding 1 carries into the upper half only when the lower half wraps to 0, that is, when low
  // was 0.
  return {~high + (newLow == 0 ? 1 : 0), newLow};
}

// Decimal digit texts compared as numbers (neither has leading zeros).
bool notAbove(std::string_view digits, std::string_view limit) {
  // Without leading zeros the longer number is the larger, and at equal length text order is
  // numeric order; plain text order would put "100" below "99".
  return digits.size() != limit.size() ? digits.size() < limit.size() : digits <= limit;
}

constexpr std::string_view kInt64Max = "9223372036854775807";
constexpr std::string_view kInt64MinMagnitude = "9223372036854775808";
constexpr std::string_view kUint64Max = "18446744073709551615";

PlistValue fromDecimal(bool negative, std::string_view digits) {
  const auto first = digits.find_first_not_of('0');
  // notAbove needs the leading zeros gone: "007" becomes "7" and "000" becomes "0".
  digits = first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
  if (negative && digits == "0") negative = false;
  if (negative ? notAbove(digits, kInt64MinMagnitude) : notAbove(digits, kInt64Max)) {
    // The sign is parsed together with the digits because the magnitude of -2^63 alone does not
    // fit std::int64_t.
    const std::string text = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return PlistValue{value};
  }
  if (!negative && notAbove(digits, kUint64Max)) {
    std::uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return PlistValue{PlistUnsigned{value}};
  }
  return PlistValue{PlistWideInteger{(negative ? "-" : "") + std::string(digits)}};
}

}  // namespace

PlistValue integerFrom128(std::uint64_t high, std::uint64_t low) {
  const bool negative = (high >> 63) != 0;
  // The value fits 64 signed bits when the upper half merely repeats the sign bit of the lower.
  // With high 0 and low 2^63 it does not, and the value becomes a PlistUnsigned.
  if (high == (negative ? ~std::uint64_t{0} : 0) && ((low >> 63) != 0) == negative) {
    return PlistValue{static_cast<std::int64_t>(low)};
  }
  if (high == 0) return PlistValue{PlistUnsigned{low}};
  // -2^127 negates to itself, which read as unsigned is the right magnitude.
  const auto [magnitudeHigh, magnitudeLow] = negative ? negated(high, low) : std::pair{high, low};
  return PlistValue{PlistWideInteger{(negative ? "-" : "") +
                                     decimalOf(magnitudeOf(magnitudeHigh, magnitudeLow))}};
}

std::optional<PlistValue> integerFromText(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // A bare "0x" is too short for this branch and fails the decimal digit check below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    const auto first = text.find_first_not_of('0');
    const auto significant =
        first == std::string_view::npos ? std::string_view() : text.substr(first);
    if (significant.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    if (!significant.empty()) {
      const auto [end, error] =
          std::from_chars(significant.data(), significant.data() + significant.size(), value, 16);
      // from_chars stops at the first character that is not a hexadecimal digit, so the end is
      // compared too: "0x1G" is refused.
      if (error != std::errc() || end != significant.data() + significant.size()) {
        return std::nullopt;
      }
    } else if (text.find_first_not_of('0') != std::string_view::npos) {
      return std::nullopt;
    }
    // Hexadecimal digits give a magnitude, not a bit pattern: "-0xFF" is -255, and sixteen F
    // digits give 2^64 - 1.
    return fromDecimal(negative, std::to_string(value));
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return fromDecimal(negative, text);
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> integerTo128(const PlistWideInteger& wide) {
  std::string_view digits = wide.decimal;
  const bool negative = digits.starts_with('-');
  if (negative) digits.remove_prefix(1);
  // Refuses an empty text and a lone "-".
  if (digits.empty()) return std::nullopt;
  Magnitude magnitude{};
  for (const char c : digits) {
    if (c < '0' || c > '9' || !multiplyBy10Adding(magnitude, static_cast<std::uint32_t>(c - '0'))) {
      return std::nullopt;
    }
  }
  const auto [high, low] = halvesOf(magnitude);
  const bool topBit = (high >> 63) != 0;
  if (!negative) {
    // With the top bit set, a positive number would read back as negative, so 2^127 and above do
    // not fit.
    if (topBit) return std::nullopt;
    return std::pair{high, low};
  }
  // -2^127 is the one negative value whose magnitude has the top bit set.
  if (topBit && !(high == (std::uint64_t{1} << 63) && low == 0)) return std::nullopt;
  return negated(high, low);
}

}  // namespace drovane
