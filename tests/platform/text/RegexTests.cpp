#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/text/Regex.h"

namespace drovane {
namespace {

TEST(Regex, GivesUpOnASearchThatBacktracksWithoutEnd) {
  // Some 2^60 steps without a time limit; the text ends as a match must, so
  // only the engine can tell.
  const auto nested = Regex::compile("\\A(a+)+b\\z");
  ASSERT_TRUE(nested);
  EXPECT_FALSE(nested->search(std::string(60, 'a') + "cb"));
  EXPECT_TRUE(nested->search(std::string(60, 'a') + "b"));
}

TEST(Regex, RefusesAPatternThatDoesNotCompile) {
  EXPECT_FALSE(Regex::compile("(unclosed"));
  EXPECT_FALSE(Regex::compile("(?<a>x)(?<a>y)"));
}

TEST(Regex, KeepsTheExactPatternText) {
  const auto regex = Regex::compile("\\A(?<name>[^\u201D\\r\\n]+)\\z");
  ASSERT_TRUE(regex);
  EXPECT_EQ(regex->pattern(), "\\A(?<name>[^\u201D\\r\\n]+)\\z");
}

TEST(Regex, ReportsGroupsAsUtf8ByteRangesOfTheSearchedText) {
  // "é" is two bytes in UTF-8 and one unit in UTF-16; "😀" is four and two.
  const auto regex = Regex::compile("(?<first>\\p{L}+) (?<second>\\S+)");
  ASSERT_TRUE(regex);
  const std::string text = "😀 \u00E9t\u00E9 caf\u00E9";
  const auto match = regex->search(text);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->group("first"), "\u00E9t\u00E9");
  EXPECT_EQ(match->range("first"), (RegexMatch::Range{5, 10}));
  EXPECT_EQ(match->group(2), "caf\u00E9");
  EXPECT_EQ(match->range(0), (RegexMatch::Range{5, 16}));
}

TEST(Regex, TellsAGroupThatDidNotTakePartFromAnEmptyOne) {
  const auto regex = Regex::compile("a(?<opt>x)?(?<empty>y*)b");
  ASSERT_TRUE(regex);
  const auto match = regex->search("ab");
  ASSERT_TRUE(match);
  EXPECT_FALSE(match->group("opt"));
  EXPECT_FALSE(match->range(1));
  EXPECT_EQ(match->group("empty"), "");
  EXPECT_FALSE(match->group("missing"));
  EXPECT_FALSE(match->group(7));
  EXPECT_FALSE(match->group(-1));
}

TEST(Regex, IsCaseSensitiveAndDotStopsAtLineEnds) {
  const auto regex = Regex::compile("\\Acopy.+\\z");
  ASSERT_TRUE(regex);
  EXPECT_TRUE(regex->search("copy it"));
  EXPECT_FALSE(regex->search("Copy it"));
  EXPECT_FALSE(regex->search("copy\nit"));
}

TEST(Regex, SearchesInvalidUtf8WithoutLosingByteOffsets) {
  const auto regex = Regex::compile("b+");
  ASSERT_TRUE(regex);
  const auto match = regex->search(
      "a\xFF\xFE"
      "bb");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->range(0), (RegexMatch::Range{3, 5}));
}

TEST(Regex, EscapedLiteralsMatchThemselvesOnly) {
  for (const std::string literal : {"a.b*c", "(x)[y]{z}", "^$|?+\\", "1-2 & 3", "“quoted”"}) {
    const auto regex = Regex::compile("\\A" + Regex::escape(literal) + "\\z");
    ASSERT_TRUE(regex) << literal;
    EXPECT_TRUE(regex->search(literal)) << literal;
  }
  EXPECT_FALSE(Regex::compile(Regex::escape("a.b"))->search("axb"));
  const auto inClass = Regex::compile("[^" + Regex::escape("]") + "]+");
  ASSERT_TRUE(inClass);
  EXPECT_EQ(inClass->search("ab]c")->group(0), "ab");
}

TEST(Regex, MatchesExactlyWhatTheEngineMatches) {
  // Cases where a quick look at the pattern's literal ends could go wrong.
  const struct {
    std::string_view pattern;
    std::string_view text;
    bool matches;
  } cases[] = {
      {"\\Aab*c\\z", "ac", true},          // a repeated character is no fixed literal
      {"\\Aab{0,2}\\z", "a", true},        //
      {"\\Aa|b\\z", "b", true},            // alternation at the top level
      {"\\A(?i)abc\\z", "ABC", true},      // inline flags
      {"\\A(?x) a b \\z", "ab", true},     //
      {"\\A\\Qa.b\\E\\z", "a.b", true},    // quoted text
      {"\\A\\Qa.b\\E\\z", "axb", false},   //
      {"\\A[)(]a\\z", ")a", true},         // parentheses inside a class
      {"\\A(a|b)c\\z", "bc", true},        //
      {"\\Aa\\z", "a\n", false},           // \z is the very end
      {"\\Aa\\Z", "a\n", true},            // \Z allows a final line end
      {"\\A\u00E9\\z", "e\u0301", false},  // no canonical equivalence in the engine
      {"\\A\uFFFD\\z", "\xFF", true},      // invalid input reads as U+FFFD
      {"\\A\\x{41}b\\z", "Ab", true},      // numeric escapes
      {"\\A\\p{Nd}+\\z", "\u0663\U0001D7CE", true},
      {"\\A[\\p{Nd},]+\\z", "1,\u0663", true},
      {"\\A\\p{Nd}\\z", "\u00B2", false},        // superscripts are not decimal digits
      {"\\A\\\\p\\{Nd\\}\\z", "\\p{Nd}", true},  // an escaped backslash, then plain text
      {"\\A\\Q\\p{Nd}\\E\\z", "\\p{Nd}", true},  // quoted, so plain text
      {"\\A\\Q\\p{Nd}\\E\\z", "7", false},
      {"\\Acopy\\z", "copy", true},
      {"\\Acopy\\z", "copy ", false},
      {"\\Acopy .*\\z", "copy it", true},
  };
  for (const auto& c : cases) {
    const auto regex = Regex::compile(c.pattern);
    ASSERT_TRUE(regex) << c.pattern;
    EXPECT_EQ(regex->search(c.text).has_value(), c.matches) << c.pattern << " on " << c.text;
    EXPECT_EQ(regex->pattern(), c.pattern);
  }
}

TEST(Regex, ReplacesEveryMatchLiterally) {
  const auto regex = Regex::compile("\\p{Nd}+");
  ASSERT_TRUE(regex);
  EXPECT_EQ(regex->replaceAll("12 of 345 \u0661\u0662", "$1\\"), "$1\\ of $1\\ $1\\");
  EXPECT_EQ(regex->replaceAll("none", "#"), "none");
}

TEST(Regex, CopiesShareOnePatternAcrossThreads) {
  const auto regex = Regex::compile("(?<count>\\p{Nd}+) items");
  ASSERT_TRUE(regex);
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([copy = *regex, &failures, t] {
      for (int i = 0; i < 500; ++i) {
        const auto text = std::to_string(i * t) + " items";
        const auto match = copy.search(text);
        if (!match || match->group("count") != std::to_string(i * t)) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace drovane
