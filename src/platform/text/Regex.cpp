#include "platform/text/Regex.h"

#include <unicode/regex.h>

#include <mutex>

#include "platform/text/PatternLiterals.h"
#include "platform/text/Utf16Text.h"

namespace drovane {

namespace detail {

// ICU's unit for match time limits: some thousands of steps of its engine,
// a fraction of a millisecond; one takes every well-behaved
// expression over a text of Finder's size many times over.
constexpr std::int32_t kMatchTimeLimit = 1;

struct CompiledRegex {
  std::string pattern;
  std::unique_ptr<icu::RegexPattern> icu;
  // Finder's expressions are anchored at both ends with literal text around
  // their groups; checking that text first spares the engine nearly every
  // label an expression cannot match.
  std::optional<PatternLiterals> literals;

  bool cannotMatch(std::string_view text) const { return literals && !literals->admits(text); }

  // Matchers hold per-search state, so a search borrows one for itself;
  // making one costs more than the search, so they are kept for reuse.
  using Matcher = std::unique_ptr<icu::RegexMatcher>;
  Matcher borrowMatcher(const icu::UnicodeString& text) const {
    UErrorCode status = U_ZERO_ERROR;
    {
      const std::lock_guard lock(poolMutex);
      if (!pool.empty()) {
        Matcher matcher = std::move(pool.back());
        pool.pop_back();
        matcher->reset(text);
        return matcher;
      }
    }
    Matcher matcher(icu->matcher(text, status));
    if (U_FAILURE(status)) return nullptr;
    // A search that backtracks without end gives up instead (as no match).
    matcher->setTimeLimit(kMatchTimeLimit, status);
    if (U_FAILURE(status)) return nullptr;
    return matcher;
  }
  void returnMatcher(Matcher matcher) const {
    if (!matcher) return;
    static const icu::UnicodeString kNothing;
    matcher->reset(kNothing);  // drop the reference to the searched text
    const std::lock_guard lock(poolMutex);
    if (pool.size() < kPoolSize) pool.push_back(std::move(matcher));
  }

 private:
  static constexpr std::size_t kPoolSize = 8;
  mutable std::mutex poolMutex;
  mutable std::vector<Matcher> pool;
};

// A matcher borrowed for one search, returned to the pool afterwards.
class BorrowedMatcher {
 public:
  BorrowedMatcher(const CompiledRegex& compiled, const icu::UnicodeString& text)
      : compiled_(compiled), matcher_(compiled.borrowMatcher(text)) {}
  ~BorrowedMatcher() { compiled_.returnMatcher(std::move(matcher_)); }
  BorrowedMatcher(const BorrowedMatcher&) = delete;
  BorrowedMatcher& operator=(const BorrowedMatcher&) = delete;

  icu::RegexMatcher* get() const { return matcher_.get(); }

 private:
  const CompiledRegex& compiled_;
  CompiledRegex::Matcher matcher_;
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

// The pattern as handed to ICU: "\p{Nd}" becomes "\d", which ICU defines as
// the very same class (general category Nd) but tests per character instead
// of building the whole set at every compile, which made compiling Finder's
// count and size expressions several times slower. pattern() still gives
// the text as written.
std::string engineSyntax(std::string_view pattern) {
  constexpr std::string_view kDigitProperty = "p{Nd}";
  std::string result;
  result.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '\\' || i + 1 >= pattern.size()) {
      result.push_back(pattern[i]);
      continue;
    }
    if (pattern.substr(i + 1, kDigitProperty.size()) == kDigitProperty) {
      result += "\\d";
      i += kDigitProperty.size();
    } else if (pattern[i + 1] == 'Q') {
      // Quoted text up to "\E" is literal: copy it untouched.
      const std::size_t end = pattern.find("\\E", i + 2);
      const std::size_t stop = end == std::string_view::npos ? pattern.size() : end + 2;
      result.append(pattern.substr(i, stop - i));
      i = stop - 1;
    } else {
      result.push_back('\\');
      result.push_back(pattern[++i]);  // whatever is escaped, even a backslash, stays as it is
    }
  }
  return result;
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
  const auto source = detail::Utf16Text::fromUtf8(engineSyntax(pattern));
  if (!source) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(source->text, 0, parseError, status));
  if (U_FAILURE(status) || !compiled) return std::nullopt;
  auto shared = std::make_shared<detail::CompiledRegex>();
  shared->pattern = std::string(pattern);
  shared->icu = std::move(compiled);
  shared->literals = detail::PatternLiterals::of(pattern);
  return Regex(std::move(shared));
}

const std::string& Regex::pattern() const { return compiled_->pattern; }

std::optional<RegexMatch> Regex::search(std::string_view text) const {
  if (compiled_->cannotMatch(text)) return std::nullopt;
  const auto subject = detail::Utf16Text::fromUtf8(text);
  if (!subject) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const detail::BorrowedMatcher borrowed(*compiled_, subject->text);
  icu::RegexMatcher* matcher = borrowed.get();
  if (matcher == nullptr || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
  std::vector<std::optional<RegexMatch::Range>> groups;
  const int groupCount = matcher->groupCount();
  groups.reserve(static_cast<std::size_t>(groupCount) + 1);
  for (int group = 0; group <= groupCount; ++group) {
    groups.push_back(groupRange(*matcher, group, *subject));
  }
  return RegexMatch(std::string(text), std::move(groups), compiled_);
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
  if (compiled_->cannotMatch(text)) return std::string(text);
  const auto subject = detail::Utf16Text::fromUtf8(text);
  if (!subject) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const detail::BorrowedMatcher borrowed(*compiled_, subject->text);
  icu::RegexMatcher* matcher = borrowed.get();
  if (matcher == nullptr) return std::string(text);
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
