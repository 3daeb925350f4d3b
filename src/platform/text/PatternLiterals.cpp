/*
 * Reads a pattern once from left to right, without running it, to find fixed text at its two ends.
 * Analysis splits the top level into atoms, and PatternLiterals::of joins the literal atoms next
 * to each anchor into a prefix and a suffix. Groups, classes and repeated characters become opaque
 * atoms that end such a run. Syntax whose extent is unclear abandons the whole analysis, because a
 * wrong literal would turn away texts that do match.
 */
#include "platform/text/PatternLiterals.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

namespace drovane::detail {

namespace {

// One element of the pattern's top level.
struct Atom {
  // Only literal adds text to a prefix or suffix; other stands for anything whose matched text is
  // not fixed.
  enum class Kind { literal, startOfText, endOfText, other };
  Kind kind;
  std::string text;  // the literal character, as UTF-8
};

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Escapes whose extent is known: one letter, or a letter and a {...} argument.
constexpr std::string_view kSingleLetterEscapes = "aAbBdDefGhHnrRsStvVwWXzZ";
constexpr std::string_view kBracedEscapes = "pP";

bool isAsciiAlphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A cursor over the pattern, meant for one pass. The skip functions move position_ past what they
// read and do not restore it on failure, so a failure has to end the analysis.
class Analysis {
 public:
  explicit Analysis(std::string_view pattern) : pattern_(pattern) {}

  std::optional<std::vector<Atom>> topLevelAtoms() {
    std::vector<Atom> atoms;
    while (position_ < pattern_.size()) {
      const char c = pattern_[position_];
      if (c == '|' || c == ')') return std::nullopt;  // alternation, or unbalanced
      if (c == '*' || c == '+' || c == '?' || c == '{') {
        // A quantifier needs an atom before it, and changes that atom alone: "\Aab?\z" keeps "a"
        // as its prefix, but "b" becomes other and leaves the suffix empty. A quantified anchor
        // also stops counting as an anchor.
        if (atoms.empty() || !skipQuantifier()) return std::nullopt;
        atoms.back().kind = Atom::Kind::other;  // a repeated character is no fixed literal
        continue;
      }
      auto atom = nextAtom();
      if (!atom) return std::nullopt;
      atoms.push_back(std::move(*atom));
    }
    return atoms;
  }

 private:
  std::optional<Atom> nextAtom() {
    const char c = pattern_[position_];
    if (c == '\\') return escape();
    if (c == '[') {
      if (!skipClass()) return std::nullopt;
      return Atom{Atom::Kind::other, {}};
    }
    if (c == '(') {
      if (!skipGroup()) return std::nullopt;
      return Atom{Atom::Kind::other, {}};
    }
    // "^" and "$" are not treated as text anchors here, so a pattern that starts with "^" instead
    // of "\A" yields no literals.
    if (c == '.' || c == '^' || c == '$') {
      ++position_;
      return Atom{Atom::Kind::other, {}};
    }
    auto character = codePoint();
    if (!character) return std::nullopt;
    return Atom{Atom::Kind::literal, std::move(*character)};
  }

  // One whole UTF-8 character; absent for invalid UTF-8.
  std::optional<std::string> codePoint() {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pattern_.data());
    // U8_NEXT takes an end index, not a count; the cap at the pattern's size keeps it from reading
    // past the end when a sequence is cut short.
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(pattern_.size(), position_ + U8_MAX_LENGTH));
    auto index = static_cast<std::int32_t>(position_);
    UChar32 c;
    U8_NEXT(bytes, index, length, c);
    if (c < 0) return std::nullopt;
    std::string text(pattern_.substr(position_, static_cast<std::size_t>(index) - position_));
    position_ = static_cast<std::size_t>(index);
    if (text == kReplacementCharacter) return std::nullopt;  // stands for invalid input too
    return text;
  }

  std::optional<Atom> escape() {
    ++position_;  // the backslash
    if (position_ >= pattern_.size()) return std::nullopt;
    const char c = pattern_[position_];
    // A backslash before anything but an ASCII letter or digit makes that character literal, so
    // "\." adds "." to the run.
    if (!isAsciiAlphanumeric(c)) {
      auto character = codePoint();
      if (!character) return std::nullopt;
      return Atom{Atom::Kind::literal, std::move(*character)};
    }
    if (!skipEscapeBody()) return std::nullopt;
    if (c == 'A') return Atom{Atom::Kind::startOfText, {}};
    if (c == 'z') return Atom{Atom::Kind::endOfText, {}};
    return Atom{Atom::Kind::other, {}};
  }

  // After a backslash, at the escape's letter: skips the escape when its
  // extent is known.
  bool skipEscapeBody() {
    const char c = pattern_[position_];
    if (kBracedEscapes.find(c) != std::string_view::npos) {
      ++position_;
      if (position_ < pattern_.size() && pattern_[position_] == '{') {
        const std::size_t close = pattern_.find('}', position_);
        if (close == std::string_view::npos) return false;
        position_ = close + 1;
        return true;
      }
      // The form without braces takes one more character, as in "\pL"; the increment inside the
      // test steps past it.
      return position_ < pattern_.size() && isAsciiAlphanumeric(pattern_[position_++]);
    }
    if (kSingleLetterEscapes.find(c) != std::string_view::npos) {
      ++position_;
      return true;
    }
    return false;  // \x \u \N \Q \c \k, digits: not followed
  }

  bool skipQuantifier() {
    if (pattern_[position_] == '{') {
      const std::size_t close = pattern_.find('}', position_);
      if (close == std::string_view::npos) return false;
      position_ = close + 1;
    } else {
      ++position_;
    }
    // A trailing "?" or "+" makes the quantifier lazy or possessive and belongs to it, as in "*?"
    // or "{2,3}+".
    if (position_ < pattern_.size() && (pattern_[position_] == '?' || pattern_[position_] == '+')) {
      ++position_;
    }
    return true;
  }

  // Skips a bracketed class, nested classes and escapes included.
  bool skipClass() {
    // Called at the opening "[", so the first pass raises this to 1. In "[a[b]c]" it goes 1, 2, 1,
    // 0, and only the last "]" ends the skip.
    int depth = 0;
    bool atClassStart = false;
    while (position_ < pattern_.size()) {
      const char c = pattern_[position_];
      if (c == '\\') {
        ++position_;
        if (position_ >= pattern_.size()) return false;
        if (isAsciiAlphanumeric(pattern_[position_])) {
          if (!skipEscapeBody()) return false;
        } else if (!codePoint()) {
          return false;
        }
        atClassStart = false;
        continue;
      }
      if (c == '[') {
        ++depth;
        ++position_;
        // Stepping over "^" keeps the class start in force, so "[^]" is refused just as "[]" is.
        if (position_ < pattern_.size() && pattern_[position_] == '^') ++position_;
        atClassStart = true;
        continue;
      }
      if (c == ']') {
        if (atClassStart) return false;  // a literal "]" first: not followed
        ++position_;
        if (--depth == 0) return true;
        continue;
      }
      atClassStart = false;
      if (!codePoint()) return false;
    }
    return false;
  }

  // Skips a group with everything inside it; refuses inline flags and comments,
  // which change how the rest of the pattern reads.
  bool skipGroup() {
    ++position_;  // (
    if (position_ < pattern_.size() && pattern_[position_] == '?') {
      ++position_;
      if (position_ >= pattern_.size()) return false;
      const char kind = pattern_[position_];
      // Accepts named, non-capturing, lookaround and atomic groups. The character itself is left
      // for the loop below, which reads it as ordinary text.
      if (kind != '<' && kind != ':' && kind != '=' && kind != '!' && kind != '>') return false;
    }
    // Alternation and quantifiers in here are passed over as plain characters, since they cannot
    // reach outside the group. Escapes and classes are still parsed, because a ")" inside them
    // does not close it.
    while (position_ < pattern_.size()) {
      const char c = pattern_[position_];
      if (c == ')') {
        ++position_;
        return true;
      }
      if (c == '\\') {
        ++position_;
        if (position_ >= pattern_.size()) return false;
        if (isAsciiAlphanumeric(pattern_[position_])) {
          if (!skipEscapeBody()) return false;
        } else if (!codePoint()) {
          return false;
        }
      } else if (c == '[') {
        if (!skipClass()) return false;
      } else if (c == '(') {
        if (!skipGroup()) return false;
      } else if (!codePoint()) {
        return false;
      }
    }
    return false;
  }

  std::string_view pattern_;
  std::size_t position_ = 0;
};

}  // namespace

std::optional<PatternLiterals> PatternLiterals::of(std::string_view pattern) {
  const auto atoms = Analysis(pattern).topLevelAtoms();
  // The size test comes first because front() and back() need a non-empty vector; the smallest
  // accepted pattern, "\A\z", gives two empty literals.
  if (!atoms || atoms->size() < 2 || atoms->front().kind != Atom::Kind::startOfText ||
      atoms->back().kind != Atom::Kind::endOfText) {
    return std::nullopt;
  }
  PatternLiterals literals;
  std::size_t first = 1;
  // For "\Aab(.+)cd\z" this collects "ab" and stops at the group; the loop below collects "cd".
  // With no group, as in "\Aabc\z", both runs cover the same atoms and prefix and suffix are both
  // "abc".
  while (first < atoms->size() && (*atoms)[first].kind == Atom::Kind::literal) {
    literals.prefix += (*atoms)[first++].text;
  }
  std::size_t last = atoms->size() - 1;
  // Filled from the end of the pattern backwards, hence the reversed walk when joining. The
  // pointers refer into atoms, which must outlive them unchanged.
  std::vector<const std::string*> suffix;
  while (last > 1 && (*atoms)[last - 1].kind == Atom::Kind::literal) {
    suffix.push_back(&(*atoms)[--last].text);
  }
  for (auto it = suffix.rbegin(); it != suffix.rend(); ++it) literals.suffix += **it;
  return literals;
}

}  // namespace drovane::detail
