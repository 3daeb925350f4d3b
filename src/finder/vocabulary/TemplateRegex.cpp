// Turns Finder's message templates ("Copying “^1” to “^2”") into the
// expressions that read its labels back.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"

namespace drovane {

const std::string_view countPattern =
    "(?<count>\\p{Nd}+(?:[.,'\u2019\u202F\u00A0 \u066C]\\p{Nd}{3})*)";

namespace {

constexpr std::string_view kSizeGroups =
    "(\\p{Nd}+)(?:[.,\u066B](\\p{Nd}{1,2}))?\\h*([\\p{L}\\p{M}.]+)";

// Splits at every "^"; the text before the first one comes first, and empty
// parts are kept.
std::vector<std::string_view> splitAtCarets(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t caret = text.find('^', start);
    if (caret == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, caret - start));
    start = caret + 1;
  }
}

struct CodePoint {
  UChar32 value;
  std::size_t length;  // in UTF-8 bytes
};

CodePoint codePointAt(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data()) + offset;
  const auto available =
      static_cast<std::int32_t>(std::min<std::size_t>(text.size() - offset, U8_MAX_LENGTH));
  std::int32_t index = 0;
  UChar32 c;
  U8_NEXT(bytes, index, available, c);
  return {c, static_cast<std::size_t>(index)};
}

// The whole-number value of a character ("2", "٢", "②"), if it has one.
std::optional<int> wholeNumberValue(UChar32 c) {
  if (c < 0) return std::nullopt;
  const double value = u_getNumericValue(c);
  if (value == U_NO_NUMERIC_VALUE || value < 0 || value > 1'000'000 || value != std::floor(value)) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// The first character of the text that is not white space, as UTF-8.
std::optional<CodePoint> firstNonWhiteSpace(std::string_view text, std::size_t& offset) {
  offset = 0;
  while (offset < text.size()) {
    const CodePoint c = codePointAt(text, offset);
    if (c.value < 0 || !u_isUWhiteSpace(c.value)) return c;
    offset += c.length;
  }
  return std::nullopt;
}

// The group a name or folder placeholder becomes: a run of characters up to
// the punctuation mark that follows the placeholder, within one line. Absent
// when no punctuation mark follows.
std::optional<std::string> nameGroup(std::string_view groupName, std::string_view rest) {
  std::size_t offset = 0;
  const auto mark = firstNonWhiteSpace(rest, offset);
  if (!mark || mark->value < 0 || !u_ispunct(mark->value)) return std::nullopt;
  return "(?<" + std::string(groupName) + ">[^" + Regex::escape(rest.substr(offset, mark->length)) +
         "\\r\\n]+)";
}

}  // namespace

std::optional<Regex> templateRegex(std::string_view templateText, std::set<int> placeholders) {
  const auto parts = splitAtCarets(templateText);
  std::string pattern = "\\A" + Regex::escape(parts[0]);
  std::set<int>& expected = placeholders;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part.empty()) return std::nullopt;  // "^^" or a "^" at the end
    const CodePoint first = codePointAt(part, 0);
    const auto value = wholeNumberValue(first.value);
    if (!value || expected.erase(*value) == 0) return std::nullopt;
    const std::string_view rest = part.substr(first.length);
    if (*value == 0) {
      pattern += countPattern;
    } else {
      const auto group = nameGroup(*value == 1 ? "name" : "folder", rest);
      if (!group) return std::nullopt;
      pattern += *group;
    }
    pattern += Regex::escape(rest);
  }
  if (!expected.empty()) return std::nullopt;
  pattern += "\\z";
  return Regex::compile(pattern);
}

std::optional<Regex> sizeRegex(std::string_view templateText) {
  const auto parts = splitAtCarets(templateText);
  if (parts.size() != 4) return std::nullopt;
  if (!parts[1].starts_with('0') || !parts[2].starts_with('1') || !parts[3].starts_with('2') ||
      parts[1].size() < 2 || parts[2].size() < 2) {
    return std::nullopt;
  }
  // Skips the amount done lazily, captures the total as number and unit, and
  // lets everything after the total be missing (no time left shown).
  const std::string pattern = "\\A" + Regex::escape(parts[0]) + ".+?" +
                              Regex::escape(parts[1].substr(1)) + std::string(kSizeGroups) +
                              "(?:" + Regex::escape(parts[2].substr(1)) + ".*" +
                              Regex::escape(parts[3].substr(1)) + ")?\\z";
  return Regex::compile(pattern);
}

}  // namespace drovane
