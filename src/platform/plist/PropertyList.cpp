#include "platform/plist/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/plist/BinaryPropertyList.h"
#include "platform/plist/TextPropertyList.h"

namespace drovane {

namespace {

constexpr int kMaximumDepth = 512;
constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Seconds from the Unix epoch to the property-list reference date.
constexpr std::int64_t kReferenceDateUnixSeconds = 978'307'200;

struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

std::optional<PlistValue> fromNode(plist_t node, int depth);

std::optional<PlistValue> fromArray(plist_t node, int depth) {
  PlistValue::Array array;
  const std::uint32_t size = plist_array_get_size(node);
  array.reserve(size);
  for (std::uint32_t i = 0; i < size; ++i) {
    auto item = fromNode(plist_array_get_item(node, i), depth + 1);
    if (!item) return std::nullopt;
    array.push_back(std::move(*item));
  }
  return PlistValue{std::move(array)};
}

std::optional<PlistValue> fromDictionary(plist_t node, int depth) {
  // Built in place: moving a finished map into the optional trips a false
  // "maybe uninitialized" warning in GCC 12.
  std::optional<PlistValue> result(std::in_place);
  auto& dictionary = result->value.emplace<PlistValue::Dictionary>();
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  if (iterator == nullptr) return std::nullopt;
  std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
  while (true) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iterator, &key, &item);
    if (key == nullptr) break;
    std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
    auto value = fromNode(item, depth + 1);
    if (!value) return std::nullopt;
    dictionary.insert_or_assign(std::string(key), std::move(*value));
  }
  return result;
}

std::optional<PlistValue> fromNode(plist_t node, int depth) {
  if (node == nullptr || depth > kMaximumDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return PlistValue{value != 0};
    }
    case PLIST_UINT: {
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // The library keeps negative integers in two's complement.
      return PlistValue{static_cast<std::int64_t>(value)};
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return PlistValue{value};
    }
    case PLIST_STRING: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      if (text == nullptr) return std::nullopt;
      return PlistValue{std::string(text, static_cast<std::size_t>(length))};
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0;
      std::int32_t microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      return PlistValue{PlistDate{static_cast<double>(seconds) + microseconds / 1e6}};
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      PlistData data;
      if (bytes != nullptr) {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
        data.bytes.assign(begin, begin + length);
      }
      return PlistValue{std::move(data)};
    }
    case PLIST_ARRAY:
      return fromArray(node, depth);
    case PLIST_DICT:
      return fromDictionary(node, depth);
    default:
      return std::nullopt;  // keys out of place, keyed-archive UIDs
  }
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool looksLikeXml(std::span<const std::uint8_t> bytes) {
  std::size_t start = 0;
  while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t' ||
                                  bytes[start] == '\r' || bytes[start] == '\n')) {
    ++start;
  }
  const auto rest = bytes.subspan(start);
  return startsWith(rest, "<?xml") || startsWith(rest, "<!DOCTYPE") || startsWith(rest, "<plist");
}

std::optional<PlistValue> decodeXml(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  plist_t root = nullptr;
  plist_from_xml(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::uint32_t>(bytes.size()), &root);
  const PlistHandle owner(root);
  return fromNode(root, 0);
}

// XML writing.

void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\r':
        out += "&#13;";
        break;  // a raw one would read back as a line feed
      default:
        out.push_back(c);
    }
  }
}

void appendBase64(std::string& out, const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63],
            kAlphabet[n & 63]};
  }
  if (i + 1 == bytes.size()) {
    const std::uint32_t n = bytes[i] << 16;
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], '='};
  }
}

// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
void civilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

std::string isoDate(double sinceReferenceDate) {
  if (!std::isfinite(sinceReferenceDate) || std::fabs(sinceReferenceDate) > 1e15) {
    sinceReferenceDate = 0;
  }
  const auto unixSeconds =
      static_cast<std::int64_t>(std::floor(sinceReferenceDate)) + kReferenceDateUnixSeconds;
  std::int64_t days = unixSeconds / 86'400;
  std::int64_t secondOfDay = unixSeconds % 86'400;
  if (secondOfDay < 0) {
    secondOfDay += 86'400;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  civilFromDays(days, year, month, day);
  char buffer[64];
  std::snprintf(
      buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
      month, day, static_cast<long long>(secondOfDay / 3600),
      static_cast<long long>(secondOfDay / 60 % 60), static_cast<long long>(secondOfDay % 60));
  return buffer;
}

std::string realText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

void appendIndent(std::string& out, int depth) {
  out.append(static_cast<std::size_t>(depth), '\t');
}

void appendXml(std::string& out, const PlistValue& value, int depth);

void appendXml(std::string& out, const PlistValue::Array& array, int depth) {
  if (array.empty()) {
    out += "<array/>\n";
    return;
  }
  out += "<array>\n";
  for (const auto& item : array) {
    appendIndent(out, depth + 1);
    appendXml(out, item, depth + 1);
  }
  appendIndent(out, depth);
  out += "</array>\n";
}

void appendXml(std::string& out, const PlistValue::Dictionary& dictionary, int depth) {
  if (dictionary.empty()) {
    out += "<dict/>\n";
    return;
  }
  out += "<dict>\n";
  for (const auto& [key, item] : dictionary) {
    appendIndent(out, depth + 1);
    out += "<key>";
    appendEscaped(out, key);
    out += "</key>\n";
    appendIndent(out, depth + 1);
    appendXml(out, item, depth + 1);
  }
  appendIndent(out, depth);
  out += "</dict>\n";
}

void appendXml(std::string& out, const PlistValue& value, int depth) {
  if (const auto* text = value.as<std::string>()) {
    out += "<string>";
    appendEscaped(out, *text);
    out += "</string>\n";
  } else if (const auto* integer = value.as<std::int64_t>()) {
    out += "<integer>" + std::to_string(*integer) + "</integer>\n";
  } else if (const auto* real = value.as<double>()) {
    out += "<real>" + realText(*real) + "</real>\n";
  } else if (const auto* boolean = value.as<bool>()) {
    out += *boolean ? "<true/>\n" : "<false/>\n";
  } else if (const auto* date = value.as<PlistDate>()) {
    out += "<date>" + isoDate(date->sinceReferenceDate) + "</date>\n";
  } else if (const auto* data = value.as<PlistData>()) {
    out += "<data>";
    appendBase64(out, data->bytes);
    out += "</data>\n";
  } else if (const auto* array = value.as<PlistValue::Array>()) {
    appendXml(out, *array, depth);
  } else if (const auto* dictionary = value.as<PlistValue::Dictionary>()) {
    appendXml(out, *dictionary, depth);
  }
}

}  // namespace

std::optional<PlistValue> decodePropertyList(std::span<const std::uint8_t> bytes) {
  // Binary lists go through our own reader: the library's aborts the process
  // on some malformed ones (a dictionary key holding a zero byte).
  if (startsWith(bytes, kBinaryMagic)) return decodeBinaryPropertyList(bytes);
  auto withoutMark = bytes;
  if (startsWith(withoutMark, kUtf8ByteOrderMark)) withoutMark = bytes.subspan(3);
  if (looksLikeXml(withoutMark)) return decodeXml(withoutMark);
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
    const auto* text = value.as<std::string>();
    if (text == nullptr) return std::nullopt;
    table.emplace_hint(table.end(), key, *text);
  }
  return table;
}

std::string encodeXmlPropertyList(const PlistValue& value) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  appendXml(out, value, 0);
  out += "</plist>\n";
  return out;
}

}  // namespace drovane
