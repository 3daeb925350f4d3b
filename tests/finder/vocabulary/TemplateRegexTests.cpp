/*
 * Checks how localized templates with caret placeholders become expressions that read a name, a
 * folder, a count or a size out of a label. The count pattern is tested alone first, then
 * templateRegex with the placeholders each template must contain, then sizeRegex with its three
 * numbered groups. Both functions return an empty result for a template that does not fit, so the
 * tests assert on the expression before searching with it in most cases, and the tables of rejects
 * document which shapes are refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "finder/vocabulary/FinderStrings.h"
#include "platform/text/Regex.h"

namespace drovane {
namespace {

TEST(CountPattern, ReadsDigitsGroupedInThreesByTheUsualSeparators) {
  // The anchors make the pattern account for the whole text. Without them a search in "1,2345"
  // could succeed on a part such as "1,234".
  const auto whole = Regex::compile("\\A" + std::string(countPattern) + "\\z");
  ASSERT_TRUE(whole);
  // Grouping is optional, as "1234" shows, and the last entry uses Arabic digits with their own
  // thousands separator.
  for (const std::string_view count :
       {"7", "1234", "1,234", "1.234.567", "1'234", "1\u2019234", "1\u202F234", "1\u00A0234",
        "1 234", "\u0661\u066C\u0662\u0663\u0664"}) {
    const auto match = whole->search(count);
    ASSERT_TRUE(match) << count;
    EXPECT_EQ(match->group("count"), std::string(count));
  }
  for (const std::string_view notACount : {"", "1,23", "1,2345", ",123", "1,234,", "1_234", "x"}) {
    EXPECT_FALSE(whole->search(notACount)) << notACount;
  }
}

TEST(TemplateRegex, MatchesWholeLabelsOfTheBuiltInTemplatesAndNamesTheirParts) {
  // Each case pairs a template with the placeholder digits it must hold, a label to read and the
  // groups expected from it. As the cases show, ^0 becomes "count", ^1 "name" and ^2 "folder".
  const struct {
    std::string_view templateText;
    std::set<int> placeholders;
    std::string label;
    std::map<std::string, std::string> groups;
  } cases[] = {
      {"Copying \u201C^1\u201D to \u201C^2\u201D",
       {1, 2},
       "Copying \u201CReport (final).pdf\u201D to \u201CDocuments\u201D",
       {{"name", "Report (final).pdf"}, {"folder", "Documents"}}},
      {"Copying ^0 items to \u201C^2\u201D",
       {0, 2},
       "Copying 1,234 items to \u201CBackups\u201D",
       {{"count", "1,234"}, {"folder", "Backups"}}},
      {"Undo Copy of \u201C^1\u201D", {1}, "Undo Copy of \u201Ca.txt\u201D", {{"name", "a.txt"}}},
      {"Undo Copy of ^0 Items", {0}, "Undo Copy of 12 Items", {{"count", "12"}}},
  };
  for (const auto& c : cases) {
    const auto regex = templateRegex(c.templateText, c.placeholders);
    ASSERT_TRUE(regex) << c.templateText;
    const auto match = regex->search(c.label);
    ASSERT_TRUE(match) << c.label;
    for (const auto& [group, text] : c.groups) EXPECT_EQ(match->group(group), text) << c.label;
    // Anchored at both ends.
    EXPECT_FALSE(regex->search("x" + c.label)) << c.label;
    EXPECT_FALSE(regex->search(c.label + "x")) << c.label;
  }
}

TEST(TemplateRegex, KeepsANameInsideItsQuotesAndOnOneLine) {
  const auto regex = templateRegex("Copying \u201C^1\u201D to \u201C^2\u201D", {1, 2});
  ASSERT_TRUE(regex);
  // Three limits on a name: it cannot contain the closing quote that follows its placeholder,
  // cannot span lines and cannot be empty.
  EXPECT_FALSE(regex->search("Copying \u201Ca\u201D b\u201D to \u201Cc\u201D"));
  EXPECT_FALSE(regex->search("Copying \u201Ca\nb\u201D to \u201Cc\u201D"));
  EXPECT_FALSE(regex->search("Copying \u201C\u201D to \u201Cc\u201D"));
}

TEST(TemplateRegex, EscapesTheTemplatesOwnText) {
  const auto regex = templateRegex("Copy (x*) [\u201C^1\u201D].", {1});
  ASSERT_TRUE(regex);
  EXPECT_EQ(regex->search("Copy (x*) [\u201Ca.b\u201D].")->group("name"), "a.b");
  // Differs from the template where its special characters stand: "xx" for "x*" and "!" for the
  // final dot. Read as operators, the star would repeat the x and the dot would accept the
  // exclamation mark.
  EXPECT_FALSE(regex->search("Copy (xx) [\u201Ca\u201D]!"));
}

TEST(TemplateRegex, LooksForThePunctuationPastWhiteSpace) {
  // French guillemets with no-break spaces inside.
  const auto regex =
      templateRegex("Copie de \u00AB\u00A0^1\u00A0\u00BB vers \u00AB\u00A0^2\u00A0\u00BB", {1, 2});
  ASSERT_TRUE(regex);
  const auto match = regex->search(
      "Copie de \u00AB\u00A0Rapport final.pdf\u00A0\u00BB vers \u00AB\u00A0Documents\u00A0\u00BB");
  ASSERT_TRUE(match);
  // The no-break spaces belong to the template, so they stay out of the captured name, while the
  // ordinary space inside the name is kept.
  EXPECT_EQ(match->group("name"), "Rapport final.pdf");
  EXPECT_EQ(match->group("folder"), "Documents");
}

TEST(TemplateRegex, ReadsPlaceholderDigitsOfAnyScript) {
  // The carets are followed by the Arabic-Indic digits 1 and 2, which must count as the same
  // placeholders as the ASCII ones in the set.
  const auto regex = templateRegex("\u300C^\u0661\u300D\u3092\u300C^\u0662\u300D", {1, 2});
  ASSERT_TRUE(regex);
  EXPECT_EQ(
      regex->search("\u300C\u5199\u771F\u300D\u3092\u300C\u66F8\u985E\u300D")->group("folder"),
      "\u66F8\u985E");
}

// The set is an exact demand: every digit in it must occur once in the template and no other digit
// may occur. A misfit yields an empty result, so a caller can drop one template and keep the
// others.
TEST(TemplateRegex, DropsTemplatesThatDoNotFit) {
  const struct {
    std::string_view templateText;
    std::set<int> placeholders;
  } cases[] = {
      {"Copying ^1 now to \u201C^2\u201D", {1, 2}},    // a letter after ^1
      {"Copying \u201C^1\u201D to \u201C^2", {1, 2}},  // nothing after ^2
      {"Copying \u201C^1\u201D to \u201C^2\u201D from \u201C^3\u201D", {1, 2}},  // a third digit
      {"Undo Copy of \u201C^1\u201D and \u201C^1\u201D", {1}},                   // ^1 twice
      {"Copying items to \u201C^2\u201D", {0, 2}},                               // ^0 missing
      {"Copying ^^1 \u201C^2\u201D", {1, 2}},                 // two carets in a row
      {"Copying \u201C^1\u201D to \u201C^2\u201D^", {1, 2}},  // a caret at the end
      {"Copying ^x \u201C^1\u201D", {1}},                     // no digit after a caret
      {"Copying ^\u00BD \u201C^1\u201D", {1}},                // not a whole number
      {"\u201C^2\u201D and \u201C^3\u201D", {2, 3}},          // two folder groups do not compile
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(templateRegex(c.templateText, c.placeholders)) << c.templateText;
  }
}

TEST(SizeRegex, ReadsTheTotalOfSizeLinesOfTheBuiltInTemplate) {
  // The time part is optional when matching: "5 bytes of 12 bytes" fits although the template goes
  // on with a dash and ^2. The amount before "of" need not be a number either, as "Zero KB" shows.
  const auto regex = sizeRegex("^0 of ^1 \u2013 ^2");
  ASSERT_TRUE(regex);
  // Groups: the total's whole part, its fraction, its unit.
  const struct {
    std::string line;
    // An unset whole part marks a line that must not match at all; an unset fraction alone means a
    // total without decimals.
    std::optional<std::string> whole, fraction, unit;
  } cases[] = {
      {"1.5 GB of 3.25 GB \u2013 About 2 minutes", "3", "25", "GB"},
      {"5 bytes of 12 bytes", "12", std::nullopt, "bytes"},
      {"Zero KB of 1 byte \u2013 Estimating", "1", std::nullopt, "byte"},
      {"1,5 Go sur 3,2 Go", std::nullopt, std::nullopt, std::nullopt},  // another language
      {"12 bytes", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto match = regex->search(c.line);
    if (!c.whole) {
      EXPECT_FALSE(match) << c.line;
      continue;
    }
    ASSERT_TRUE(match) << c.line;
    // For "3.25 GB" the groups are "3", "25" and "GB". The comparison is between optionals, so an
    // unset group must be unset on both sides.
    EXPECT_EQ(match->group(1), c.whole) << c.line;
    EXPECT_EQ(match->group(2), c.fraction) << c.line;
    EXPECT_EQ(match->group(3), c.unit) << c.line;
  }
}

TEST(SizeRegex, DropsTemplatesOfAnotherShape) {
  for (const std::string_view templateText : {
           "^0 of ^1",               // three parts
           "^0 of ^1 \u2013 ^2 ^3",  // five parts
           "^1 of ^0 \u2013 ^2",     // out of order
           "^0^1 \u2013 ^2",         // nothing between the amount and the total
           "^0 of ^1^2",             // nothing between the total and the time
           "^0 of ^1 \u2013 ^",      // the last part without its digit
           "",
       }) {
    EXPECT_FALSE(sizeRegex(templateText)) << templateText;
  }
}

}  // namespace
}  // namespace drovane
