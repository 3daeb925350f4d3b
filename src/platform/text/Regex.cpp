#include "platform/text/Regex.h"

#include <unicode/regex.h>

#include "platform/text/Utf16Text.h"

namespace drovane {

namespace detail {
struct CompiledRegex {
  std::string pattern;
  std::unique_ptr<icu::RegexPattern> icu;
};
}  // namespace detail

namespace {

// Characters with a meaning in ICU's pattern syntax, outside or inside a
// bracketed class.
constexpr std::string_view kSyntaxCharacters = "\\^$.|?*+()[]{}-&";

std::optional<RegexMatch::Range> groupRange(const icu::RegexMatcher& matcher, int group,
                                            const detail::Utf16Text& text) {
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t start = matcher.start(group, status);
  const std::int32_t end = matcher.end(group, status);
  if (U_FAILURE(status) || start < 0 || end < start) return std::nullopt;
  return RegexMatch::Range{text.byteOffsets[static_cast<std::size_t>(start)],
                           text.byteOffsets[static_cast<std::size_t>(end)]};
}

}  // namespace

RegexMatch::RegexMatch(std::string text, std::vector<std::optional<Range>> groups,
                       std::shared_ptr<const detail::CompiledRegex> compiled)
    : text_(std::move(text)), groups_(std::move(groups)), compiled_(std::move(compiled)) {}

std::optional<RegexMatch::Range> RegexMatch::range(int number) const {
  if (number < 0 || static_cast<std::size_t>(number) >= groups_.size()) return std::nullopt;
  return groups_[static_cast<std::size_t>(number)];
}

std::optional<RegexMatch::Range> RegexMatch::range(std::string_view name) const {
  UErrorCode status = U_ZERO_ERROR;
  const auto icuName = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  const std::int32_t number = compiled_->icu->groupNumberFromName(icuName, status);
  if (U_FAILURE(status)) return std::nullopt;
  return range(number);
}

std::optional<std::string> RegexMatch::group(int number) const {
  const auto found = range(number);
  if (!found) return std::nullopt;
  return text_.substr(found->first, found->second - found->first);
}

std::optional<std::string> RegexMatch::group(std::string_view name) const {
  const auto found = range(name);
  if (!found) return std::nullopt;
  return text_.substr(found->first, found->second - found->first);
}

Regex::Regex(std::shared_ptr<const detail::CompiledRegex> compiled)
    : compiled_(std::move(compiled)) {}

std::optional<Regex> Regex::compile(std::string_view pattern) {
  const auto source = detail::Utf16Text::fromUtf8(pattern);
  if (!source) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(source->text, 0, parseError, status));
  if (U_FAILURE(status) || !compiled) return std::nullopt;
  auto shared = std::make_shared<detail::CompiledRegex>();
  shared->pattern = std::string(pattern);
  shared->icu = std::move(compiled);
  return Regex(std::move(shared));
}

const std::string& Regex::pattern() const { return compiled_->pattern; }

std::optional<RegexMatch> Regex::search(std::string_view text) const {
  const auto subject = detail::Utf16Text::fromUtf8(text);
  if (!subject) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // A matcher holds per-search state, so each search gets its own; the
  // compiled pattern is shared and only read.
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->icu->matcher(subject->text, status));
  if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status)) {
    return std::nullopt;
  }
  std::vector<std::optional<RegexMatch::Range>> groups;
  const int groupCount = matcher->groupCount();
  groups.reserve(static_cast<std::size_t>(groupCount) + 1);
  for (int group = 0; group <= groupCount; ++group) {
    groups.push_back(groupRange(*matcher, group, *subject));
  }
  return RegexMatch(std::string(text), std::move(groups), compiled_);
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
  const auto subject = detail::Utf16Text::fromUtf8(text);
  if (!subject) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->icu->matcher(subject->text, status));
  if (U_FAILURE(status) || !matcher) return std::string(text);
  std::string result;
  std::size_t copied = 0;
  while (matcher->find(status) && U_SUCCESS(status)) {
    const auto whole = groupRange(*matcher, 0, *subject);
    if (!whole) break;
    result.append(text.substr(copied, whole->first - copied));
    result.append(replacement);
    copied = whole->second;
  }
  result.append(text.substr(copied));
  return result;
}

std::string Regex::escape(std::string_view literal) {
  std::string escaped;
  escaped.reserve(literal.size());
  for (const char c : literal) {
    if (kSyntaxCharacters.find(c) != std::string_view::npos) escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

}  // namespace drovane
