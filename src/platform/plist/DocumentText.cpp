/*
 * Turns the raw bytes of a text document into UTF-8. documentText picks the encoding by byte-order
 * mark, then by a zero byte among the first two, and otherwise takes the bytes as UTF-8. Both
 * UTF-16 orders go through utf8FromUtf16, which fails on malformed input whatever the InvalidUtf8
 * argument says; only the UTF-8 path consults it.
 */
#include "platform/plist/DocumentText.h"

#include <string_view>

#include "platform/text/Utf8.h"

namespace drovane {

namespace {

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

enum class ByteOrder { bigEndian, littleEndian };

std::optional<std::string> utf8FromUtf16(std::span<const std::uint8_t> bytes, ByteOrder order) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size());
  auto unitAt = [&](std::size_t i) -> char32_t {
    return order == ByteOrder::bigEndian ? (bytes[i] << 8) | bytes[i + 1]
                                         : (bytes[i + 1] << 8) | bytes[i];
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t unit = unitAt(i);
    if (isHighSurrogate(unit)) {
      // A high surrogate in the last unit has no partner to read.
      if (i + 3 >= bytes.size()) return std::nullopt;
      const char32_t low = unitAt(i + 2);
      if (!isLowSurrogate(low)) return std::nullopt;
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (isLowSurrogate(unit)) {
      return std::nullopt;
    }
    appendUtf8(out, unit);
  }
  return out;
}

}  // namespace

std::optional<std::string> documentText(std::span<const std::uint8_t> bytes, InvalidUtf8 invalid) {
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    return utf8FromUtf16(bytes.subspan(2), ByteOrder::bigEndian);
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    return utf8FromUtf16(bytes.subspan(2), ByteOrder::littleEndian);
  }
  // Without a byte-order mark, a zero byte among the first two can only be
  // UTF-16 text starting with an ASCII character.
  if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[0] == 0 && bytes[1] != 0) {
    // Nothing is cut off here, as the first two bytes are already text.
    return utf8FromUtf16(bytes, ByteOrder::bigEndian);
  }
  if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[0] != 0 && bytes[1] == 0) {
    return utf8FromUtf16(bytes, ByteOrder::littleEndian);
  }
  // Empty input also ends up here and gives an empty text, not a failure.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (isValidUtf8(text)) return std::string(text);
  if (invalid == InvalidUtf8::refuse) return std::nullopt;
  return replacingInvalidUtf8(text);
}

}  // namespace drovane
