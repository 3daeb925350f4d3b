/*
 * Copies text byte by byte, replacing control characters and line separators with visible escapes,
 * and steps over two or three bytes at once when escapedSequence recognizes an encoded one.
 */
#include "platform/text/OneLine.h"

#include <cstdio>

namespace drovane {
namespace {

void appendHex(std::string& out, const char* format, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

// The code point of a two- or three-byte sequence that must be escaped
// starting at `at`, with its length; 0 when there is none.
unsigned escapedSequence(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  if (at + 1 < text.size() && byte(at) == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) {
    length = 2;
    // After the lead byte 0xC2 the second byte equals the code point: C2 85 is U+0085.
    return byte(at + 1);
  }
  if (at + 2 < text.size() && byte(at) == 0xE2 && byte(at + 1) == 0x80 &&
      (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9)) {
    length = 3;
    // For E2 80 A8 this is 0x2000 + 0x28, or U+2028.
    return 0x2000 + (byte(at + 2) - 0x80);
  }
  return 0;
}

}  // namespace

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      appendHex(out, "\\x%02X", byte);
    } else if (const unsigned codePoint = escapedSequence(text, at, length)) {
      appendHex(out, "\\u%04X", codePoint);
    } else {
      out += text[at];
    }
    at += length;
  }
  return out;
}

}  // namespace drovane
