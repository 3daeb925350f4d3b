#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drovane {

namespace detail {
struct CompiledRegex;
}

// One match of a Regex over a text. Offsets are UTF-8 byte offsets into the
// searched text, and group texts are the searched text's own bytes.
class RegexMatch {
 public:
  using Range = std::pair<std::size_t, std::size_t>;  // [begin, end)

  // Absent when the group did not take part in the match or does not exist.
  std::optional<std::string> group(int number) const;
  std::optional<std::string> group(std::string_view name) const;
  std::optional<Range> range(int number) const;
  std::optional<Range> range(std::string_view name) const;

 private:
  friend class Regex;
  RegexMatch(std::string text, std::vector<std::optional<Range>> groups,
             std::shared_ptr<const detail::CompiledRegex> compiled);

  std::string text_;                                       // the searched text
  std::vector<std::optional<Range>> groups_;               // index 0 is the whole match
  std::shared_ptr<const detail::CompiledRegex> compiled_;  // for group names
};

// A regular expression in ICU syntax (named groups, \p{..} classes, \h, \A,
// \z, lazy repetition), compiled once with no options: case-sensitive, and
// "." does not match line ends. Copies share the compiled pattern; every
// const member may be used from many threads at once.
class Regex {
 public:
  // Absent when the pattern does not compile.
  static std::optional<Regex> compile(std::string_view pattern);

  // The exact pattern text given to compile.
  const std::string& pattern() const;

  // The first match anywhere in the text; absent when there is none.
  std::optional<RegexMatch> search(std::string_view text) const;

  // The text with every match replaced by `replacement`, taken literally
  // (no group references).
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

  // The literal with a backslash before every character that has a meaning
  // in the pattern syntax (inside or outside a bracketed class), so that the
  // result matches the literal itself.
  static std::string escape(std::string_view literal);

 private:
  explicit Regex(std::shared_ptr<const detail::CompiledRegex> compiled);

  std::shared_ptr<const detail::CompiledRegex> compiled_;
};

}  // namespace drovane
