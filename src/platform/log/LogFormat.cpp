/*
 * Turns a format string and its values into log text. One walker pairs placeholders with values in
 * order, and two callers use it: formatLogMessage builds a single string with private values
 * hidden or hashed, and splitLogMessage keeps values marked for hashing out of the text.
 */
#include "platform/log/LogFormat.h"

#include "platform/log/LogMasker.h"

namespace drovane {

namespace {

std::string renderValue(const LogValue& value) {
  if (const auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
  if (const auto* integer = std::get_if<long long>(&value)) return std::to_string(*integer);
  return std::get<bool>(value) ? "true" : "false";
}

LogValueKind kindOf(const LogValue& value) {
  if (std::holds_alternative<std::string_view>(value)) return LogValueKind::text;
  if (std::holds_alternative<long long>(value)) return LogValueKind::integer;
  return LogValueKind::boolean;
}

std::string renderPlaceholder(const LogPlaceholder& placeholder, const LogValue* value,
                              const LogMasker& masker) {
  if (value == nullptr) return "<missing>";
  // Checked before the privacy, so a mismatched value is never shown, even where the placeholder
  // is public.
  if (kindOf(*value) != placeholder.kind) return "<invalid>";
  switch (placeholder.privacy) {
    case LogPrivacy::visible:
      return renderValue(*value);
    case LogPrivacy::redacted:
      return "<private>";
    case LogPrivacy::hashed:
      return masker.mask(renderValue(*value));
  }
  return "<invalid>";
}

}  // namespace

namespace {

// Walks `format`, handing literal text to `text` and each well-formed
// placeholder with its value (null when missing) to `placeholder`.
template <typename Text, typename Placeholder>
void walkLogFormat(std::string_view format, std::span<const LogValue> values, Text text,
                   Placeholder placeholder) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text(format[i]);
      continue;
    }
    if (format.substr(i).starts_with("%%")) {
      text('%');
      ++i;
      continue;
    }
    const std::optional<LogPlaceholder> parsed = parseLogPlaceholder(format.substr(i));
    // Only the percent sign is written here; the characters after it follow as ordinary text, and
    // no value is used up.
    if (!parsed) {
      text('%');
      continue;
    }
    const LogValue* value = next < values.size() ? &values[next] : nullptr;
    ++next;
    placeholder(*parsed, value);
    // The length counts from the percent sign and the loop adds one itself: "%{public}s" is 10
    // long, so i moves on by 9 here.
    i += parsed->length - 1;
  }
}

}  // namespace

std::string formatLogMessage(std::string_view format, std::span<const LogValue> values,
                             const LogMasker& masker) {
  std::string message;
  message.reserve(format.size() + 32);
  walkLogFormat(
      format, values, [&](char c) { message += c; },
      [&](const LogPlaceholder& placeholder, const LogValue* value) {
        message += renderPlaceholder(placeholder, value, masker);
      });
  return message;
}

LogMessageParts splitLogMessage(std::string_view format, std::span<const LogValue> values,
                                const LogMasker& masker, std::size_t maxHashed) {
  LogMessageParts parts;
  // Starts with one empty part, and each value kept apart opens another, so text stays one longer
  // than hashed. "a %{private,mask.hash}s b" gives "a " and " b" around one value.
  parts.text.emplace_back();
  walkLogFormat(
      format, values, [&](char c) { parts.text.back() += c; },
      [&](const LogPlaceholder& placeholder, const LogValue* value) {
        // Missing and mismatched values stay in the text as "<missing>" or "<invalid>" and do not
        // count towards maxHashed.
        const bool apart = placeholder.privacy == LogPrivacy::hashed && value != nullptr &&
                           kindOf(*value) == placeholder.kind && parts.hashed.size() < maxHashed;
        if (!apart) {
          parts.text.back() += renderPlaceholder(placeholder, value, masker);
          return;
        }
        parts.hashed.push_back(renderValue(*value));
        parts.text.emplace_back();
      });
  return parts;
}

}  // namespace drovane
