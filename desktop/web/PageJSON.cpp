#include "desktop/web/PageJSON.h"

#include <utility>
#include <vector>

namespace drovane::page {

bool nestsWithin(const json& value, int maxDepth) {
  std::vector<std::pair<const json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [each, depth] = pending.back();
    pending.pop_back();
    if (!each->is_structured()) continue;
    if (depth + 1 > maxDepth) return false;
    for (const json& child : *each) pending.emplace_back(&child, depth + 1);
  }
  return true;
}

std::size_t utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t value = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2;
    value = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    value = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xc0) != 0x80) return 0;
    value = (value << 6) | (byte(index) & 0x3f);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
    return 0;
  return length;
}

std::string shownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  while (!name.empty()) {
    const std::size_t length = utf8SequenceLength(name);
    if (length == 0) {
      shown += "\xef\xbf\xbd";
      name.remove_prefix(1);
    } else {
      shown.append(name.substr(0, length));
      name.remove_prefix(length);
    }
  }
  return shown;
}

std::string escapedName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(name.size());
  while (!name.empty()) {
    const std::size_t length = utf8SequenceLength(name);
    if (length == 0 || name.front() == '%') {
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
