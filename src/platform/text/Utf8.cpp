/*
 * Encodes, decodes and repairs UTF-8 with bit arithmetic alone. decodeUtf8 judges one sequence at
 * the front of the text; isValidUtf8 and replacingInvalidUtf8 call it repeatedly, dropping the
 * bytes it took each time, and the latter writes its replacements through appendUtf8.
 */
#include "platform/text/Utf8.h"

#include <cstdint>

namespace drovane {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: its top bits, 3, join the lead 0xC0, and its low six bits, 0x29, join
    // 0x80.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

Utf8Sequence decodeUtf8(std::string_view text) {
  if (text.empty()) return {};
  constexpr Utf8Sequence kInvalid{kReplacementCharacter, 1, false};
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else {
    return kInvalid;
  }
  // Tested before the loop, which would otherwise read past the end of the text.
  if (length > text.size()) return kInvalid;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(text[k]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    c = (c << 6) | (next & 0x3F);
  }
  // The smallest value each length may carry: anything less is overlong.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 has the right shape but decodes to 0, below the 0x80 a two-byte sequence must reach, so
  // it is refused.
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid;
  return {c, length, true};
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Sequence sequence = decodeUtf8(text);
    if (!sequence.valid) return false;
    text.remove_prefix(sequence.length);
  }
  return true;
}

std::string replacingInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Sequence sequence = decodeUtf8(text);
    if (sequence.valid) {
      out.append(text.substr(0, sequence.length));
    } else {
      // A cut-off E2 82 yields two U+FFFD, one per byte, so the result can be longer than the
      // input and outgrow the reservation.
      appendUtf8(out, kReplacementCharacter);
    }
    text.remove_prefix(sequence.length);
  }
  return out;
}

}  // namespace drovane
