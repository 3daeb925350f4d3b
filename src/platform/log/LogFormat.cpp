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

std::string formatLogMessage(std::string_view format, std::span<const LogValue> values,
                             const LogMasker& masker) {
  std::string message;
  message.reserve(format.size() + 32);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      message += format[i];
      continue;
    }
    if (format.substr(i).starts_with("%%")) {
      message += '%';
      ++i;
      continue;
    }
    const std::optional<LogPlaceholder> placeholder = parseLogPlaceholder(format.substr(i));
    if (!placeholder) {
      message += '%';
      continue;
    }
    const LogValue* value = next < values.size() ? &values[next] : nullptr;
    ++next;
    message += renderPlaceholder(*placeholder, value, masker);
    i += placeholder->length - 1;
  }
  return message;
}

}  // namespace drovane
