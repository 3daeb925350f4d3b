#include "finder/vocabulary/CopyLabel.h"

#include <charconv>
#include <cmath>

#include "platform/text/Digits.h"

namespace drovane {

namespace {

// Finder's labels are short: two names of at most 255 UTF-16 units (765
// bytes of UTF-8 each) in a template, and a size line of two amounts and a
// time. Anything longer is no label of Finder's, and reading it could cost
// time that grows with the square of its length.
constexpr std::size_t kLongestLabel = 2048;
constexpr std::size_t kLongestSizeLine = 320;

std::optional<RegexMatch> firstMatch(const std::vector<Regex>& expressions, std::string_view text) {
  for (const auto& expression : expressions) {
    if (auto match = expression.search(text)) return match;
  }
  return std::nullopt;
}

std::optional<std::int64_t> readCount(std::string_view text) {
  const std::string digits = normalizedDigits(text);
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<double> readDecimal(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<CopyLabel> CopyLabel::parse(std::string_view label, const FinderStrings& strings) {
  if (label.size() > kLongestLabel) return std::nullopt;
  // Only the first matching expression counts, even if its groups turn out
  // to be unusable: a later one would read the label differently.
  const auto match = firstMatch(strings.labels, label);
  if (!match) return std::nullopt;
  auto folder = match->group("folder");
  if (!folder) return std::nullopt;
  if (auto name = match->group("name")) {
    return CopyLabel{std::move(*folder), std::move(name), std::nullopt, std::nullopt};
  }
  const auto countRange = match->range("count");
  if (!countRange) return std::nullopt;
  const auto [begin, end] = *countRange;
  const auto remaining = readCount(label.substr(begin, end - begin));
  if (!remaining) return std::nullopt;
  std::string countTemplate =
      std::string(label.substr(0, begin)) + "#" + std::string(label.substr(end));
  return CopyLabel{std::move(*folder), std::nullopt, remaining, std::move(countTemplate)};
}

std::optional<TotalSize> totalSize(const std::optional<std::string>& secondaryLabel,
                                   const FinderStrings& strings) {
  if (!secondaryLabel || secondaryLabel->size() > kLongestSizeLine) return std::nullopt;
  const auto match = firstMatch(strings.details, *secondaryLabel);
  if (!match) return std::nullopt;
  const auto integerPart = normalizedDigits(match->group(1).value_or(""));
  const auto fractionPart = normalizedDigits(match->group(2).value_or(""));
  const auto value =
      readDecimal(fractionPart.empty() ? integerPart : integerPart + "." + fractionPart);
  if (!value) return std::nullopt;
  const auto unit = match->group(3);
  if (!unit) return std::nullopt;
  const auto scale = strings.scales.find(*unit);
  if (scale == strings.scales.end()) return std::nullopt;
  const double bytes = *value * scale->second;
  if (!std::isfinite(bytes)) return std::nullopt;  // a number too large to mean a size
  const double step = scale->second / std::pow(10.0, static_cast<double>(fractionPart.size()));
  return TotalSize{bytes, step * 0.5};
}

}  // namespace drovane
