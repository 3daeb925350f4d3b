#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace drovane {

class LogMasker;

// Log messages use the unified log's format strings:
//
//   %{public}s              text, written as it stands
//   %{private,mask.hash}s   text, written as a salted hash (see LogMasker)
//   %{private}s  or  %s     text, written as "<private>"
//   %{public}ld  or  %ld    integer (also d, lld), written in decimal
//   %{bool}d                Boolean, written "true" or "false"
//   %%                      a percent sign
//
// Text is private unless marked public; numbers and Booleans are public
// unless marked private. Annotations are comma-separated words in braces.

enum class LogValueKind { text, integer, boolean };
enum class LogPrivacy { visible, redacted, hashed };

struct LogPlaceholder {
  LogValueKind kind;
  LogPrivacy privacy;
  std::size_t length;  // of the placeholder's text, from its '%'
};

// Parses the placeholder at the start of `text`, which begins with '%' (and
// is not "%%"). Absent when it is malformed or unknown.
constexpr std::optional<LogPlaceholder> parseLogPlaceholder(std::string_view text) {
  std::size_t position = 1;
  bool isPublic = false;
  bool isPrivate = false;
  bool isHashed = false;
  bool isBool = false;
  if (position < text.size() && text[position] == '{') {
    const std::size_t close = text.find('}', position);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view annotations = text.substr(position + 1, close - position - 1);
    while (true) {
      const std::size_t comma = annotations.find(',');
      std::string_view word = annotations.substr(0, comma);
      while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
      while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
      if (word == "public") {
        isPublic = true;
      } else if (word == "private") {
        isPrivate = true;
      } else if (word == "mask.hash") {
        isHashed = true;
      } else if (word == "bool") {
        isBool = true;
      } else {
        return std::nullopt;
      }
      if (comma == std::string_view::npos) break;
      annotations.remove_prefix(comma + 1);
    }
    position = close + 1;
  }
  if (isPublic && (isPrivate || isHashed)) return std::nullopt;
  if (isHashed) isPrivate = true;

  const std::string_view rest = text.substr(position);
  std::size_t conversion = 0;
  LogValueKind kind = LogValueKind::text;
  if (rest.starts_with("s")) {
    conversion = 1;
  } else if (rest.starts_with("lld")) {
    conversion = 3;
    kind = LogValueKind::integer;
  } else if (rest.starts_with("ld")) {
    conversion = 2;
    kind = LogValueKind::integer;
  } else if (rest.starts_with("d")) {
    conversion = 1;
    kind = LogValueKind::integer;
  } else {
    return std::nullopt;
  }
  if (isBool) {
    if (kind != LogValueKind::integer) return std::nullopt;
    kind = LogValueKind::boolean;
  }

  LogPrivacy privacy = kind == LogValueKind::text ? LogPrivacy::redacted : LogPrivacy::visible;
  if (isPublic) privacy = LogPrivacy::visible;
  if (isPrivate) privacy = isHashed ? LogPrivacy::hashed : LogPrivacy::redacted;
  return LogPlaceholder{kind, privacy, position + conversion};
}

// Whether `format` is well formed and its placeholders take exactly `kinds`,
// in order.
constexpr bool logFormatMatches(std::string_view format, std::span<const LogValueKind> kinds) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (format.substr(i).starts_with("%%")) {
      ++i;
      continue;
    }
    const std::optional<LogPlaceholder> placeholder = parseLogPlaceholder(format.substr(i));
    if (!placeholder || next >= kinds.size() || kinds[next] != placeholder->kind) return false;
    ++next;
    i += placeholder->length - 1;
  }
  return next == kinds.size();
}

// What can be passed for a placeholder: text (anything that converts to
// std::string_view), integers, and Booleans.
template <typename T>
concept LogArgument = std::same_as < std::remove_cvref_t<T>,
bool > || std::integral<std::remove_cvref_t<T>> ||
    std::convertible_to<const std::remove_cvref_t<T>&, std::string_view>;

template <LogArgument T>
constexpr LogValueKind logValueKindOf() {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::same_as<Plain, bool>) {
    return LogValueKind::boolean;
  } else if constexpr (std::integral<Plain>) {
    return LogValueKind::integer;
  } else {
    return LogValueKind::text;
  }
}

// Reached only while checking a format at compile time; calling a
// non-constexpr function there is what turns a bad format into an error.
inline void logFormatDoesNotMatchItsArguments() {}

// A format string checked at compile time against the arguments passed with
// it: a malformed placeholder, a wrong count, or a value of the wrong kind
// for its placeholder does not compile.
template <LogArgument... Args>
class LogFormat {
 public:
  template <typename Text>
  requires std::convertible_to<const Text&, std::string_view>
  consteval LogFormat(const Text& format) : text_(format) {
    constexpr std::array<LogValueKind, sizeof...(Args)> kinds{logValueKindOf<Args>()...};
    if (!logFormatMatches(text_, kinds)) logFormatDoesNotMatchItsArguments();
  }

  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// One argument, as the formatter takes it.
using LogValue = std::variant<std::string_view, long long, bool>;

template <LogArgument T>
LogValue toLogValue(const T& value) {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::same_as<Plain, bool>) {
    return value;
  } else if constexpr (std::integral<Plain>) {
    return static_cast<long long>(value);
  } else if constexpr (std::is_array_v<Plain>) {
    return std::string_view(value);
  } else if constexpr (std::is_pointer_v<Plain>) {
    return value == nullptr ? std::string_view("(null)") : std::string_view(value);
  } else {
    return std::string_view(value);
  }
}

// Fills the placeholders of `format` with `values`, masking private values.
// Works on any format: a malformed placeholder is written as it stands and
// takes no value, a value of the wrong kind is written "<invalid>" (never
// its content), a missing one "<missing>"; extra values are ignored.
std::string formatLogMessage(std::string_view format, std::span<const LogValue> values,
                             const LogMasker& masker);

// A message for a log that hashes private values itself (the unified log's
// "mask.hash"): the text around them, everything else rendered as
// formatLogMessage renders it, and the values marked to be hashed, in the
// clear, for that log alone. `text` holds one more part than `hashed`.
struct LogMessageParts {
  std::vector<std::string> text;
  std::vector<std::string> hashed;
  friend bool operator==(const LogMessageParts&, const LogMessageParts&) = default;
};

// At most `maxHashed` values are kept apart; any later one is hashed into
// the text by `masker`, so nothing private is ever in the text.
LogMessageParts splitLogMessage(std::string_view format, std::span<const LogValue> values,
                                const LogMasker& masker, std::size_t maxHashed);

}  // namespace drovane
