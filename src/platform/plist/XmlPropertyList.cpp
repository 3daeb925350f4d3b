/*
 * Reads and writes the XML form of property lists. For reading, XmlReader walks the text with one
 * shared position_: document() finds the root element, value() chooses a parser by element name,
 * and array() and dictionary() call value() again for their items, while values_ and bytesSpent_
 * count over the whole document. Most scalars are gathered as text by content() and then converted
 * by helpers such as realFromText. For writing, appendXml and appendItems recurse over the value
 * and append to one string. encodeXmlPropertyList does not report what gets lost, so
 * xmlHoldsExactly must be asked separately.
 */
#include "platform/plist/XmlPropertyList.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/plist/DocumentText.h"
#include "platform/plist/PlistIntegers.h"
#include "platform/plist/PlistLimits.h"
#include "platform/text/Utf8.h"

namespace drovane {

namespace {

// Seconds from the Unix epoch to the property-list reference date.
constexpr std::int64_t kReferenceDateUnixSeconds = 978'307'200;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so that a leap day falls at the end of its year; January and
  // February belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // gives (-1 - 399) / 400 = -1, which keeps yearOfEra within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61 and so
  // on.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146,097 days, and 719,468 moves day 0 to 1970-01-01. For 2001-01-01
  // the year becomes 2000, era 5, dayOfEra 306, and 730,485 + 306 - 719,468 = 11,323.
  return era * 146'097 + static_cast<std::int64_t>(dayOfEra) - 719'468;
}

// The civil date of days since 1970-01-01.
void civilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  // Undoes daysFromCivil step by step: 11,323 becomes 730,791, which is era 5 and dayOfEra 306,
  // then shiftedMonth 10 and day 1, so 2001-01-01.
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
  // Takes out the leap days before dividing by 365. The last term matters on the final day of an
  // era: 146,096 - 100 + 4 - 1 = 145,999 gives year 399, where 146,000 would give 400.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  // January and February were counted with the year before, so they get their year back here.
  year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

bool isLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; dateFromText checks it before calling.
unsigned daysInMonth(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns a view into its argument, so the text must outlive the result.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Folds ASCII letters only, independent of the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<double> realFromText(std::string_view text) {
  bool negative = false;
  std::string_view rest = text;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  if (equalsIgnoringCase(rest, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (equalsIgnoringCase(rest, "inf") || equalsIgnoringCase(rest, "infinity")) {
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  // The sign is already gone, so this stops a second one, as in +-5, which from_chars would
  // accept. It also keeps out other spellings of infinity and NaN that from_chars knows.
  if (rest.empty() || !(std::isdigit(static_cast<unsigned char>(rest[0])) || rest[0] == '.')) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // The whole text has to be a number. For 0x10 the parse stops at the x and fails here. An
  // out-of-range number still sets end behind its last character, so it passes on to the next
  // test.
  if (end != rest.data() + rest.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: the C library rounds to infinity
    // or zero, as other readers of the format do.
    value = std::strtod(std::string(rest).c_str(), nullptr);
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  // Negating afterwards keeps the sign of zero: -0 reads as negative zero.
  return negative ? -value : value;
}

// Reads exactly `count` decimal digits.
std::optional<unsigned> fixedDigits(std::string_view& text, std::size_t count) {
  if (text.size() < count) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  text.remove_prefix(count);
  return value;
}

bool take(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

std::optional<PlistDate> dateFromText(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t yearDigits = text.find('-');
  // The lower bound leaves no room for short years, and nine digits, at most 999,999,999, still
  // fit in an unsigned. A missing dash gives npos, which fails too.
  if (yearDigits < 4 || yearDigits > 9 || yearDigits == std::string_view::npos) return std::nullopt;
  const auto yearMagnitude = fixedDigits(text, yearDigits);
  if (!yearMagnitude || !take(text, '-')) return std::nullopt;
  const std::int64_t year = negative ? -std::int64_t{*yearMagnitude} : *yearMagnitude;
  const auto month = fixedDigits(text, 2);
  if (!month || *month < 1 || *month > 12 || !take(text, '-')) return std::nullopt;
  const auto day = fixedDigits(text, 2);
  // The month was checked above, which daysInMonth relies on. The year carries its sign by now, so
  // February 29 is judged for the right year.
  if (!day || *day < 1 || *day > daysInMonth(year, *month) || !take(text, 'T')) return std::nullopt;
  const auto hour = fixedDigits(text, 2);
  if (!hour || *hour > 23 || !take(text, ':')) return std::nullopt;
  const auto minute = fixedDigits(text, 2);
  if (!minute || *minute > 59 || !take(text, ':')) return std::nullopt;
  const auto second = fixedDigits(text, 2);
  if (!second || *second > 59 || !take(text, 'Z') || !text.empty()) return std::nullopt;
  // The text is taken as UTC. 2001-01-02T00:00:01Z is 978,393,601 Unix seconds, less 978,307,200
  // gives 86,401.
  const std::int64_t unixSeconds =
      daysFromCivil(year, *month, *day) * 86'400 + *hour * 3600 + *minute * 60 + *second;
  return PlistDate{static_cast<double>(unixSeconds - kReferenceDateUnixSeconds)};
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Collects six bits per character and emits a byte whenever eight are held. QUI= gives 16, 20 and
// 8, which yield the bytes 65 and 66; the two bits left over are dropped.
std::optional<PlistData> dataFromBase64(std::string_view text) {
  PlistData data;
  std::uint32_t bits = 0;
  int held = 0;
  bool padding = false;
  for (const char c : text) {
    if (isXmlSpace(c)) continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int value = base64Value(c);
    // After the first equals sign only further ones and white space may follow.
    if (value < 0 || padding) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      data.bytes.push_back(static_cast<std::uint8_t>((bits >> held) & 0xFF));
    }
  }
  return data;
}

// Bytes from 0x80 up are parts of multi-byte UTF-8 characters and are accepted without a closer
// look.
bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '.' || c == '-' || static_cast<unsigned char>(c) >= 0x80;
}

// A recursive-descent reader over the UTF-8 text. Every read either advances
// past what it consumed and succeeds, or fails the whole document.
class XmlReader {
 public:
  explicit XmlReader(std::string_view text) : text_(text) {}

  std::optional<PlistValue> document() {
    if (!skipMisc(Prolog::yes)) return std::nullopt;
    const auto tag = startTag();
    if (!tag) return std::nullopt;
    std::optional<PlistValue> result;
    // The plist wrapper is optional: a lone value element may be the root. With the wrapper,
    // exactly one value has to be inside, so an empty plist element fails.
    if (tag->name == "plist") {
      if (tag->empty || !skipMisc(Prolog::no)) return std::nullopt;
      const auto inner = startTag();
      if (!inner) return std::nullopt;
      result = value(*inner, 0);
      if (!result || !skipMisc(Prolog::no) || !endTag("plist")) return std::nullopt;
    } else {
      result = value(*tag, 0);
    }
    // Only white space, comments and processing instructions may follow the root element.
    if (!result || !skipMisc(Prolog::no) || position_ != text_.size()) return std::nullopt;
    return result;
  }

 private:
  struct Tag {
    std::string_view name;
    bool empty = false;  // <name/>
  };
  enum class Prolog { yes, no };

  bool atEnd() const { return position_ >= text_.size(); }
  bool startsWith(std::string_view prefix) const {
    return text_.substr(position_).starts_with(prefix);
  }
  // Moves past the next `terminator`; false when there is none.
  bool skipPast(std::string_view terminator) {
    const std::size_t end = text_.find(terminator, position_);
    if (end == std::string_view::npos) return false;
    position_ = end + terminator.size();
    return true;
  }

  // Skips white space, comments and processing instructions (and, before
  // the first element, the XML declaration and DOCTYPE).
  bool skipMisc(Prolog prolog) {
    // Reaching the end of the text also counts as success, so callers that need more input check
    // for it themselves.
    while (!atEnd()) {
      if (isXmlSpace(text_[position_])) {
        ++position_;
      } else if (startsWith("<!--")) {
        if (!skipPast("-->")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>")) return false;
      } else if (prolog == Prolog::yes && startsWith("<!DOCTYPE")) {
        if (!skipDoctype()) return false;
      } else {
        return true;
      }
    }
    return true;
  }

  // Finds the closing angle bracket that is outside quotes and outside the square brackets of an
  // internal subset. The declarations in that subset are passed over, so entities they define stay
  // unknown to reference().
  bool skipDoctype() {
    char quote = 0;
    int brackets = 0;
    // Nine is the length of the opening that skipMisc has just matched.
    for (position_ += 9; !atEnd(); ++position_) {
      const char c = text_[position_];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        ++position_;
        return true;
      }
    }
    return false;
  }

  std::string_view name() {
    const std::size_t start = position_;
    while (!atEnd() && isNameCharacter(text_[position_])) ++position_;
    return text_.substr(start, position_ - start);
  }

  // A start tag at the current position; its attributes are skipped.
  std::optional<Tag> startTag() {
    if (atEnd() || text_[position_] != '<') return std::nullopt;
    ++position_;
    Tag tag{name(), false};
    if (tag.name.empty()) return std::nullopt;
    // Quotes are tracked so that an angle bracket or slash within an attribute value does not end
    // the tag.
    char quote = 0;
    for (; !atEnd(); ++position_) {
      const char c = text_[position_];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        // The preceding character exists, since a bracket and a name were read before. A slash
        // inside quotes does not count, as the closing quote would stand between.
        tag.empty = text_[position_ - 1] == '/';
        ++position_;
        return tag;
      } else if (c == '<') {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  bool endTag(std::string_view expected) {
    if (!startsWith("</")) return false;
    position_ += 2;
    // The name must match in full, which is how wrongly nested elements are detected.
    if (name() != expected) return false;
    while (!atEnd() && isXmlSpace(text_[position_])) ++position_;
    if (atEnd() || text_[position_] != '>') return false;
    ++position_;
    return true;
  }

  bool spend(std::size_t bytes) {
    // Compares with what is left instead of adding first, so the sum cannot overflow. bytesSpent_
    // never exceeds the limit, which keeps the subtraction from wrapping.
    if (bytes > kPlistMaximumBytes - bytesSpent_) return false;
    bytesSpent_ += bytes;
    return true;
  }

  // Character data up to the end tag of `element`, which it consumes.
  std::optional<std::string> content(const Tag& tag) {
    std::string out;
    if (tag.empty) return out;
    while (!atEnd()) {
      const char c = text_[position_];
      if (c == '<') {
        if (startsWith("</")) {
          // Charges the decoded text to the budget of the whole document, for keys and numbers as
          // well as strings.
          if (!endTag(tag.name) || !spend(out.size())) return std::nullopt;
          return out;
        }
        if (startsWith("<![CDATA[")) {
          const std::size_t start = position_ + 9;
          const std::size_t end = text_.find("]]>", start);
          if (end == std::string_view::npos) return std::nullopt;
          // CDATA is copied without resolving references, so an ampersand in it stays as it is;
          // line ends are still normalised.
          appendNormalisingLineEnds(out, text_.substr(start, end - start));
          position_ = end + 3;
        } else if (startsWith("<!--")) {
          if (!skipPast("-->")) return std::nullopt;
        } else if (startsWith("<?")) {
          if (!skipPast("?>")) return std::nullopt;
        } else {
          return std::nullopt;  // an element inside text
        }
      } else if (c == '&') {
        if (!reference(out)) return std::nullopt;
      } else {
        // Copies a whole run up to the next markup or reference at once. With neither ahead, it
        // runs to the end of the text, and the loop then fails for want of an end tag.
        const std::size_t end = text_.find_first_of("<&", position_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        appendNormalisingLineEnds(out, text_.substr(position_, stop - position_));
        position_ = stop;
      }
    }
    return std::nullopt;
  }

  // XML reads "\r\n" and a lone "\r" as "\n".
  static void appendNormalisingLineEnds(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        out.push_back('\n');
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        out.push_back(text[i]);
      }
    }
  }

  // An entity or character reference at '&'.
  bool reference(std::string& out) {
    const std::size_t end = text_.find(';', position_);
    // Limits how far a stray ampersand can reach for its semicolon. The longest name here and a
    // reference such as &#x10FFFF; fit.
    if (end == std::string_view::npos || end - position_ > 12) return false;
    const std::string_view entity = text_.substr(position_ + 1, end - position_ - 1);
    position_ = end + 1;
    if (entity == "lt") return out.push_back('<'), true;
    if (entity == "gt") return out.push_back('>'), true;
    if (entity == "amp") return out.push_back('&'), true;
    if (entity == "quot") return out.push_back('"'), true;
    if (entity == "apos") return out.push_back('\''), true;
    if (entity.size() < 2 || entity[0] != '#') return false;
    const bool hex = entity[1] == 'x';
    const std::string_view digits = entity.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    const auto [stop, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // Unsigned from_chars takes no sign, and the stop test refuses trailing characters. Surrogates
    // and codes above 0x10FFFF are no characters and have no valid UTF-8 form.
    if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size() ||
        code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    appendUtf8(out, code);
    return true;
  }

  // Expects the start tag to be consumed already and, on success, leaves position_ behind the
  // matching end tag. The limits are tested before anything is built, so nesting cannot exhaust
  // the stack unchecked.
  std::optional<PlistValue> value(const Tag& tag, int depth) {
    if (depth > kPlistMaximumDepth || ++values_ > kPlistMaximumValues) return std::nullopt;
    const std::string_view kind = tag.name;
    if (kind == "dict") return dictionary(tag, depth);
    if (kind == "array") return array(tag, depth);
    if (kind == "true" || kind == "false") {
      // A boolean may be written as a start and end tag, but with nothing between them, not even
      // white space.
      if (!tag.empty && !endTag(kind)) return std::nullopt;
      return PlistValue{kind == "true"};
    }
    // The remaining kinds all hold plain text. Numbers and dates are trimmed before conversion,
    // while strings keep their white space.
    auto text = content(tag);
    if (!text) return std::nullopt;
    if (kind == "string") return PlistValue{std::move(*text)};
    if (kind == "integer") return integerFromText(trimmed(*text));
    if (kind == "real") {
      const auto real = realFromText(trimmed(*text));
      if (!real) return std::nullopt;
      return PlistValue{*real};
    }
    if (kind == "date") {
      const auto date = dateFromText(trimmed(*text));
      if (!date) return std::nullopt;
      return PlistValue{*date};
    }
    if (kind == "data") {
      auto data = dataFromBase64(*text);
      if (!data) return std::nullopt;
      return PlistValue{std::move(*data)};
    }
    return std::nullopt;  // <key> out of place, or an unknown element
  }

  std::optional<PlistValue> array(const Tag& tag, int depth) {
    PlistValue::Array items;
    if (tag.empty) return PlistValue{std::move(items)};
    while (true) {
      if (!skipMisc(Prolog::no) || atEnd()) return std::nullopt;
      if (startsWith("</")) {
        if (!endTag("array")) return std::nullopt;
        return PlistValue{std::move(items)};
      }
      // Text between items is not allowed: startTag() fails on anything but an opening bracket.
      const auto itemTag = startTag();
      if (!itemTag) return std::nullopt;
      auto item = value(*itemTag, depth + 1);
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
    }
  }

  std::optional<PlistValue> dictionary(const Tag& tag, int depth) {
    // Built in place: moving a finished map into the optional trips a false
    // "maybe uninitialized" warning in GCC 12.
    std::optional<PlistValue> result(std::in_place);
    auto& entries = result->value.emplace<PlistValue::Dictionary>();
    if (tag.empty) return result;
    while (true) {
      if (!skipMisc(Prolog::no) || atEnd()) return std::nullopt;
      if (startsWith("</")) {
        if (!endTag("dict")) return std::nullopt;
        return result;
      }
      const auto keyTag = startTag();
      // Keys count as values, as binary lists store them as objects.
      if (!keyTag || keyTag->name != "key" || ++values_ > kPlistMaximumValues) return std::nullopt;
      auto key = content(*keyTag);
      if (!key || !skipMisc(Prolog::no)) return std::nullopt;
      const auto valueTag = startTag();
      if (!valueTag) return std::nullopt;
      auto item = value(*valueTag, depth + 1);
      if (!item) return std::nullopt;
      // When a key is repeated, the last value wins.
      entries.insert_or_assign(std::move(*key), std::move(*item));
    }
  }

  std::string_view text_;
  // The next unread byte; it stays between 0 and the size of the text, which the end test in
  // document() relies on.
  std::size_t position_ = 0;
  std::size_t values_ = 0;
  std::size_t bytesSpent_ = 0;
};

// Writing.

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
  // Three bytes make four characters. Adding to i rather than subtracting from the size avoids
  // wrapping below zero for short input.
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63],
            kAlphabet[n & 63]};
  }
  // One byte left gives two characters and two equals signs, two bytes give three and one: 65 and
  // 66 become QUI=. With none left, neither branch runs.
  if (i + 1 == bytes.size()) {
    const std::uint32_t n = bytes[i] << 16;
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], '='};
  }
}

// Dates beyond about 31 million years have no calendar form here.
constexpr double kLargestWrittenDate = 1e15;

std::string isoDate(double sinceReferenceDate) {
  // Such a value is written as the reference date, 2001-01-01T00:00:00Z. The test also keeps the
  // conversion to an integer below within range.
  if (!std::isfinite(sinceReferenceDate) || std::fabs(sinceReferenceDate) > kLargestWrittenDate) {
    sinceReferenceDate = 0;
  }
  // Fractions round down, also before the reference date: -0.5 becomes -1 and is written as
  // 2000-12-31T23:59:59Z.
  const auto unixSeconds =
      static_cast<std::int64_t>(std::floor(sinceReferenceDate)) + kReferenceDateUnixSeconds;
  std::int64_t days = unixSeconds / 86'400;
  std::int64_t secondOfDay = unixSeconds % 86'400;
  // Division truncates toward zero, so times before 1970 leave a negative rest: -1 gives day 0 and
  // second -1, corrected to day -1 and second 86,399.
  if (secondOfDay < 0) {
    secondOfDay += 86'400;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  civilFromDays(days, year, month, day);
  char buffer[64];
  // The sign is printed apart, because a minus would use up one of the four padded places: year -5
  // has to be -0005, as dateFromText wants at least four digits.
  std::snprintf(buffer, sizeof buffer, "%s%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                year < 0 ? "-" : "", static_cast<long long>(year < 0 ? -year : year), month, day,
                static_cast<long long>(secondOfDay / 3600),
                static_cast<long long>(secondOfDay / 60 % 60),
                static_cast<long long>(secondOfDay % 60));
  return buffer;
}

std::string realText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
  char buffer[32];
  // Without a precision, to_chars writes the shortest form that reads back as the same double.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

void appendIndent(std::string& out, int depth) {
  out.append(static_cast<std::size_t>(depth), '\t');
}

// Declared ahead because values and their containers write each other. The caller has already
// indented the first line, and each overload ends with a line feed.
void appendXml(std::string& out, const PlistValue& value, int depth);

void appendItems(std::string& out, const PlistValue::Array& items, int depth) {
  if (items.empty()) {
    out += "<array/>\n";
    return;
  }
  out += "<array>\n";
  for (const auto& item : items) {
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
  } else if (const auto* unsignedInteger = value.as<PlistUnsigned>()) {
    out += "<integer>" + std::to_string(unsignedInteger->value) + "</integer>\n";
  } else if (const auto* wide = value.as<PlistWideInteger>()) {
    out += "<integer>" + wide->decimal + "</integer>\n";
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
  } else if (const auto* uid = value.as<PlistUid>()) {
    // XML has no element for this kind, so it becomes a dictionary with one entry and reads back
    // as a dictionary.
    appendXml(out,
              PlistValue::Dictionary{{"CF$UID", PlistValue{static_cast<std::int64_t>(uid->value)}}},
              depth);
  } else if (const auto* array = value.as<PlistValue::Array>()) {
    appendItems(out, *array, depth);
  } else if (const auto* set = value.as<PlistSet>()) {
    // Written like an array, which is also what it reads back as.
    appendItems(out, set->items, depth);
  } else if (const auto* dictionary = value.as<PlistValue::Dictionary>()) {
    appendXml(out, *dictionary, depth);
  }
}

// isoDate keeps whole seconds within its limit, so a fraction, an infinity, NaN or a larger value
// would come back changed.
bool dateHoldsExactly(double sinceReferenceDate) {
  return std::isfinite(sinceReferenceDate) &&
         std::floor(sinceReferenceDate) == sinceReferenceDate &&
         std::fabs(sinceReferenceDate) <= kLargestWrittenDate;
}

}  // namespace

std::optional<PlistValue> decodeXmlPropertyList(std::string_view text) {
  return XmlReader(text).document();
}

std::string encodeXmlPropertyList(const PlistValue& value) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  // Depth 0 leaves the root value unindented inside the plist element.
  appendXml(out, value, 0);
  out += "</plist>\n";
  return out;
}

bool xmlHoldsExactly(const PlistValue& value) {
  // These two read back as an array and a dictionary, so they are refused wherever they occur in
  // the value.
  if (value.is<PlistSet>() || value.is<PlistUid>()) return false;
  if (const auto* text = value.as<std::string>()) return isValidUtf8(*text);
  if (const auto* real = value.as<double>()) {
    // NaN is written without its payload or sign and read back as quiet_NaN(), so only that exact
    // bit pattern survives. Comparing bits is needed because NaN is unequal to itself.
    return !std::isnan(*real) ||
           std::bit_cast<std::uint64_t>(*real) ==
               std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
  }
  if (const auto* date = value.as<PlistDate>()) return dateHoldsExactly(date->sinceReferenceDate);
  if (const auto* array = value.as<PlistValue::Array>()) {
    return std::all_of(array->begin(), array->end(), xmlHoldsExactly);
  }
  if (const auto* dictionary = value.as<PlistValue::Dictionary>()) {
    // Keys are written as text too, so they need valid UTF-8 just like string values.
    return std::all_of(dictionary->begin(), dictionary->end(), [](const auto& entry) {
      return isValidUtf8(entry.first) && xmlHoldsExactly(entry.second);
    });
  }
  // What is left here, such as whole numbers, booleans and data, is written without rounding or
  // replacement.
  return true;
}

}  // namespace drovane
