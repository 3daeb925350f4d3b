#include "platform/plist/PropertyList.h"

#include <string_view>

#include "platform/plist/BinaryPropertyList.h"
#include "platform/plist/DocumentText.h"
#include "platform/plist/TextPropertyList.h"

namespace drovane {

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool looksLikeXml(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  const auto rest = text.substr(start);
  return rest.starts_with("<?xml") || rest.starts_with("<!DOCTYPE") || rest.starts_with("<plist");
}

// The ASCII characters the text starts with (up to 64), in whichever of the
// encodings documentText reads; enough to tell XML from the text form.
std::string asciiHead(std::span<const std::uint8_t> bytes) {
  std::size_t width = 1;
  std::size_t low = 0;  // the byte of a UTF-16 unit that holds an ASCII character
  std::size_t start = 0;
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    width = 2, low = 1, start = 2;
  } else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    width = 2, low = 0, start = 2;
  } else if (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0) {
    width = 2, low = 1;
  } else if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) {
    width = 2, low = 0;
  } else if (startsWith(bytes, "\xEF\xBB\xBF")) {
    start = 3;
  }
  std::string head;
  for (std::size_t at = start; at + width <= bytes.size() && head.size() < 64; at += width) {
    const std::uint8_t c = bytes[at + low];
    if (c == 0 || c >= 0x80 || (width == 2 && bytes[at + 1 - low] != 0)) break;
    head.push_back(static_cast<char>(c));
  }
  return head;
}

}  // namespace

PropertyListFormat propertyListFormat(std::span<const std::uint8_t> bytes) {
  if (startsWith(bytes, kBinaryMagic)) return PropertyListFormat::binary;
  if (looksLikeXml(asciiHead(bytes))) return PropertyListFormat::xml;
  return PropertyListFormat::text;
}

std::optional<PlistValue> decodePropertyList(std::span<const std::uint8_t> bytes) {
  switch (propertyListFormat(bytes)) {
    case PropertyListFormat::binary:
      // Our own reader: the usual library one aborts the process on some
      // malformed lists (a dictionary key holding a zero byte).
      return decodeBinaryPropertyList(bytes);
    case PropertyListFormat::xml: {
      const auto text = documentText(bytes, InvalidUtf8::replace);
      if (!text) return std::nullopt;
      return decodeXmlPropertyList(*text);
    }
    case PropertyListFormat::text:
      break;
  }
  return decodeTextPropertyList(bytes);
}

std::optional<std::map<std::string, std::string>> decodeStringTable(
    std::span<const std::uint8_t> bytes) {
  const auto decoded = decodePropertyList(bytes);
  if (!decoded) return std::nullopt;
  const auto* dictionary = decoded->as<PlistValue::Dictionary>();
  if (dictionary == nullptr) return std::nullopt;
  std::map<std::string, std::string> table;
  for (const auto& [key, value] : *dictionary) {
    // A value of another kind says nothing about the texts beside it.
    if (const auto* text = value.as<std::string>()) table.emplace_hint(table.end(), key, *text);
  }
  return table;
}

std::optional<std::string> encodePropertyList(const PlistValue& value, PropertyListFormat format) {
  if (format == PropertyListFormat::binary) return encodeBinaryPropertyList(value);
  if (!xmlHoldsExactly(value)) return std::nullopt;
  return encodeXmlPropertyList(value);
}

}  // namespace drovane
