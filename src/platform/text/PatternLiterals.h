#pragma once

// Internal to the text layer: what a pattern's text says about every text it
// can match, so that most non-matching texts are turned away without
// running the regular-expression engine.

#include <optional>
#include <string>
#include <string_view>

namespace drovane::detail {

// For a pattern of the form "\A<literal>...<literal>\z" with no alternation
// at its top level: the literal texts every match must begin and end with
// (as UTF-8; either may be empty). Absent when the pattern has another form
// or uses syntax this analysis does not follow (inline flags, comments,
// quoting, numeric escapes); the engine then decides alone.
struct PatternLiterals {
  std::string prefix;
  std::string suffix;

  static std::optional<PatternLiterals> of(std::string_view pattern);

  // False only when the text can certainly not match.
  bool admits(std::string_view text) const {
    return text.starts_with(prefix) && text.ends_with(suffix);
  }
};

}  // namespace drovane::detail
