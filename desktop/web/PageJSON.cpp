/*
 * Turns file names, which may hold bytes outside UTF-8, into text for the page and back.
 * shownName() is for display and loses those bytes; escapedName() keeps them as %XX, so
 * unescapedName() can restore the name that itemId() puts after the window.
 */
#include "desktop/web/PageJSON.h"

#include <utility>
#include <vector>

#include "platform/text/Utf8.h"

namespace drovane::page {

std::string shownName(std::string_view name) { return replacingInvalidUtf8(name); }

std::string escapedName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(name.size());
  while (!name.empty()) {
    const Utf8Sequence sequence = decodeUtf8(name);
    const std::size_t length = sequence.length;
    // '%' is escaped too, or a file really named "%41" would come back as "A". A bad byte is taken
    // alone and decoding resumes at the next: "50%" followed by byte FF gives "50%25%FF".
    if (!sequence.valid || name.front() == '%') {
      const auto byte = static_cast<unsigned char>(name.front());
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0f];
      name.remove_prefix(1);
    } else {
      escaped.append(name.substr(0, length));
      name.remove_prefix(length);
    }
  }
  return escaped;
}

std::optional<std::string> unescapedName(std::string_view escaped) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string name;
  name.reserve(escaped.size());
  for (std::size_t index = 0; index < escaped.size(); ++index) {
    if (escaped[index] != '%') {
      name += escaped[index];
      continue;
    }
    // Two digits must follow: "%4" has size 2 and fails, "%41" has size 3 and passes.
    if (index + 2 >= escaped.size()) return std::nullopt;
    const int high = digit(escaped[index + 1]);
    const int low = digit(escaped[index + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    name += static_cast<char>((high << 4) | low);
    index += 2;
  }
  return name;
}

std::string itemId(const std::string& window, std::string_view name) {
  return window + "/" + escapedName(name);
}

}  // namespace drovane::page
