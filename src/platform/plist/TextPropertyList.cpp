/*
 * Turns a text property list into a PlistValue by recursive descent. decodeTextPropertyList gets
 * UTF-8 text from documentText, and a Reader then walks it through one shared position_, going
 * back only to reread the first key of a dictionary without braces. value() chooses a parser by
 * the next character and is called again by array() and dictionaryEntries() for nested values. The
 * callers skip filler between tokens, so value(), text() and data() must start on the first
 * character of their token. One failure anywhere makes the whole result absent.
 */
#include "platform/plist/TextPropertyList.h"

#include <string>
#include <string_view>

#include "platform/plist/DocumentText.h"
#include "platform/text/Utf8.h"

namespace drovane {

namespace {

// Bounds the recursion, and with it the stack that hostile or broken nesting can use. The
// outermost value has depth 0.
constexpr int kMaximumDepth = 512;

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool isUnquotedCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A recursive-descent reader over the UTF-8 text. Every read either
// advances past what it consumed and succeeds, or fails the whole document.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<PlistValue> document() {
    if (!skipFiller()) return std::nullopt;
    // Text with nothing but filler decodes to an empty dictionary, not to a failure.
    if (atEnd()) return PlistValue{PlistValue::Dictionary{}};
    std::optional<PlistValue> result;
    if (peek() == '{' || peek() == '(' || peek() == '<') {
      result = value(0);
    } else {
      // A quoted or bare text: either a lone text or the first key of a
      // dictionary written without its braces, as .strings files are.
      const std::size_t start = position_;
      // Reads one text ahead to tell the two apart. If nothing follows, it is the whole value;
      // otherwise position_ returns to start so that dictionaryEntries reads it again as a key.
      auto first = text();
      if (!first || !skipFiller()) return std::nullopt;
      if (atEnd()) return PlistValue{std::move(*first)};
      position_ = start;
      PlistValue::Dictionary entries;
      if (!dictionaryEntries(entries, Closing::endOfText, 0)) return std::nullopt;
      result = PlistValue{std::move(entries)};
    }
    if (!result || !skipFiller() || !atEnd()) return std::nullopt;
    return result;
  }

 private:
  enum class Closing { brace, endOfText };

  bool atEnd() const { return position_ >= text_.size(); }
  // Must not be called at the end of the text; callers test atEnd() first.
  char peek() const { return text_[position_]; }

  // Skips white space and comments; false on an unterminated comment.
  bool skipFiller() {
    while (!atEnd()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++position_;
      } else if (text_.substr(position_, 2) == "/*") {
        // The search starts behind the opening two characters, so the star of the opening cannot
        // also serve the closing.
        const std::size_t end = text_.find("*/", position_ + 2);
        if (end == std::string_view::npos) return false;
        position_ = end + 2;
      } else if (text_.substr(position_, 2) == "//") {
        const std::size_t end = text_.find('\n', position_ + 2);
        position_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else {
        return true;
      }
    }
    return true;
  }

  std::optional<PlistValue> value(int depth) {
    if (depth > kMaximumDepth || atEnd()) return std::nullopt;
    switch (peek()) {
      case '{': {
        ++position_;
        // Built in place: moving a finished map into the optional trips a
        // false "maybe uninitialized" warning in GCC 12.
        std::optional<PlistValue> result(std::in_place);
        auto& entries = result->value.emplace<PlistValue::Dictionary>();
        if (!dictionaryEntries(entries, Closing::brace, depth)) return std::nullopt;
        return result;
      }
      case '(':
        return array(depth);
      case '<':
        return data();
      default: {
        auto result = text();
        if (!result) return std::nullopt;
        return PlistValue{std::move(*result)};
      }
    }
  }

  // Reads entries up to the closing brace, or to the end of the text when the top level has no
  // braces. The last entry needs its semicolon too, and a repeated key keeps its last value.
  bool dictionaryEntries(PlistValue::Dictionary& entries, Closing closing, int depth) {
    while (true) {
      if (!skipFiller()) return false;
      if (atEnd()) return closing == Closing::endOfText;
      if (closing == Closing::brace && peek() == '}') {
        ++position_;
        return true;
      }
      auto key = text();
      if (!key || !skipFiller() || atEnd()) return false;
      if (peek() == ';') {
        // "key"; stands for "key" = "key";
        ++position_;
        entries.insert_or_assign(*key, PlistValue{*key});
        continue;
      }
      if (peek() != '=') return false;
      ++position_;
      if (!skipFiller()) return false;
      auto entry = value(depth + 1);
      if (!entry || !skipFiller() || atEnd() || peek() != ';') return false;
      ++position_;
      entries.insert_or_assign(std::move(*key), std::move(*entry));
    }
  }

  std::optional<PlistValue> array(int depth) {
    ++position_;  // (
    PlistValue::Array items;
    while (true) {
      if (!skipFiller() || atEnd()) return std::nullopt;
      if (peek() == ')') {
        ++position_;
        return PlistValue{std::move(items)};
      }
      auto item = value(depth + 1);
      if (!item || !skipFiller() || atEnd()) return std::nullopt;
      items.push_back(std::move(*item));
      // A comma may stand before the closing parenthesis: (a, b,) gives two items. (a,,b) fails,
      // because value() finds no text at the second comma.
      if (peek() == ',') {
        ++position_;
      } else if (peek() != ')') {
        return std::nullopt;
      }
    }
  }

  std::optional<PlistValue> data() {
    ++position_;  // <
    PlistData result;
    // The first digit of a pair, or -1 between pairs. White space may split a pair: 0 f gives the
    // byte 0 * 16 + 15 = 15.
    int high = -1;
    while (!atEnd()) {
      const char c = text_[position_++];
      if (c == '>') {
        if (high >= 0) return std::nullopt;  // an odd number of hex digits
        return PlistValue{std::move(result)};
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
      const int digit = hexValue(c);
      if (digit < 0) return std::nullopt;
      if (high < 0) {
        high = digit;
      } else {
        result.bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
        high = -1;
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> text() {
    if (atEnd()) return std::nullopt;
    const char c = peek();
    if (c == '"' || c == '\'') return quoted(c);
    const std::size_t start = position_;
    while (!atEnd() && isUnquotedCharacter(peek())) ++position_;
    // An empty word is an error, while an empty quoted text is valid.
    if (position_ == start) return std::nullopt;
    return std::string(text_.substr(start, position_ - start));
  }

  std::optional<std::string> quoted(char quote) {
    ++position_;
    std::string result;
    char32_t pendingHigh = 0;  // a \U high surrogate waiting for its low half
    // A high half whose low half did not follow directly becomes U+FFFD, so no lone surrogate
    // reaches the UTF-8 output.
    auto flushPending = [&] {
      if (pendingHigh != 0) appendUtf8(result, 0xFFFD);
      pendingHigh = 0;
    };
    while (!atEnd()) {
      const char c = text_[position_++];
      if (c == quote) {
        flushPending();
        return result;
      }
      if (c != '\\') {
        flushPending();
        result.push_back(c);
        continue;
      }
      if (atEnd()) return std::nullopt;
      const char escaped = text_[position_++];
      if (escaped == 'U' || escaped == 'u') {
        char32_t unit = 0;
        int digits = 0;
        // Takes at most four digits but accepts fewer: \U41 before a closing quote is 0x41, the
        // letter A.
        while (digits < 4 && !atEnd() && hexValue(peek()) >= 0) {
          unit = unit * 16 + static_cast<char32_t>(hexValue(text_[position_++]));
          ++digits;
        }
        if (digits == 0) return std::nullopt;
        if (isHighSurrogate(unit)) {
          flushPending();
          pendingHigh = unit;
        } else if (isLowSurrogate(unit)) {
          if (pendingHigh != 0) {
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            appendUtf8(result, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh = 0;
          } else {
            appendUtf8(result, 0xFFFD);
          }
        } else {
          flushPending();
          appendUtf8(result, unit);
        }
        continue;
      }
      flushPending();
      if (escaped >= '0' && escaped <= '7') {
        char32_t code = static_cast<char32_t>(escaped - '0');
        // Up to three octal digits form a code point, not a raw byte: \351 is 3 * 64 + 5 * 8 + 1 =
        // 233, written as the UTF-8 of U+00E9.
        for (int more = 0; more < 2 && !atEnd() && peek() >= '0' && peek() <= '7'; ++more) {
          code = code * 8 + static_cast<char32_t>(text_[position_++] - '0');
        }
        appendUtf8(result, code);
        continue;
      }
      switch (escaped) {
        case 'a':
          result.push_back('\a');
          break;
        case 'b':
          result.push_back('\b');
          break;
        case 'f':
          result.push_back('\f');
          break;
        case 'n':
          result.push_back('\n');
          break;
        case 'r':
          result.push_back('\r');
          break;
        case 't':
          result.push_back('\t');
          break;
        case 'v':
          result.push_back('\v');
          break;
        default:
          result.push_back(escaped);  // \" \' \\ and any other: the character itself
      }
    }
    return std::nullopt;  // unterminated
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

std::optional<PlistValue> decodeTextPropertyList(std::span<const std::uint8_t> bytes) {
  // Reader holds only a view, so this local has to live until document() returns.
  const auto text = documentText(bytes, InvalidUtf8::refuse);
  if (!text) return std::nullopt;
  return Reader(*text).document();
}

}  // namespace drovane
