#include <gtest/gtest.h>

#include "finder/vocabulary/FinderStrings.h"

namespace drovane {
namespace {

TEST(CountPattern, GroupsDigitsByTheUsualSeparatorsInOrder) {
  EXPECT_EQ(countPattern,
            "(?<count>\\p{Nd}+(?:[.,'\xE2\x80\x99\xE2\x80\xAF\xC2\xA0 \xD9\xAC]\\p{Nd}{3})*)");
}

TEST(TemplateRegex, GivesTheExactPatternsForTheBuiltInTemplates) {
  const std::string count(countPattern);
  const struct {
    std::string_view templateText;
    std::set<int> placeholders;
    std::string pattern;
  } cases[] = {
      {"Copying \u201C^1\u201D to \u201C^2\u201D",
       {1, 2},
       "\\ACopying \u201C(?<name>[^\u201D\\r\\n]+)\u201D to "
       "\u201C(?<folder>[^\u201D\\r\\n]+)\u201D\\z"},
      {"Copying ^0 items to \u201C^2\u201D",
       {0, 2},
       "\\ACopying " + count + " items to \u201C(?<folder>[^\u201D\\r\\n]+)\u201D\\z"},
      {"Undo Copy of \u201C^1\u201D",
       {1},
       "\\AUndo Copy of \u201C(?<name>[^\u201D\\r\\n]+)\u201D\\z"},
      {"Undo Copy of ^0 Items", {0}, "\\AUndo Copy of " + count + " Items\\z"},
  };
  for (const auto& c : cases) {
    const auto regex = templateRegex(c.templateText, c.placeholders);
    ASSERT_TRUE(regex) << c.templateText;
    EXPECT_EQ(regex->pattern(), c.pattern);
  }
}

TEST(TemplateRegex, EscapesTheTemplatesOwnText) {
  const auto regex = templateRegex("Copy (x*) [\u201C^1\u201D].", {1});
  ASSERT_TRUE(regex);
  EXPECT_EQ(regex->search("Copy (x*) [\u201Ca.b\u201D].")->group("name"), "a.b");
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
  EXPECT_EQ(match->group("name"), "Rapport final.pdf");
  EXPECT_EQ(match->group("folder"), "Documents");
}

TEST(TemplateRegex, ReadsPlaceholderDigitsOfAnyScript) {
  const auto regex = templateRegex("\u300C^\u0661\u300D\u3092\u300C^\u0662\u300D", {1, 2});
  ASSERT_TRUE(regex);
  EXPECT_EQ(
      regex->search("\u300C\u5199\u771F\u300D\u3092\u300C\u66F8\u985E\u300D")->group("folder"),
      "\u66F8\u985E");
}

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

TEST(SizeRegex, GivesTheExactPatternForTheBuiltInTemplate) {
  const auto regex = sizeRegex("^0 of ^1 \u2013 ^2");
  ASSERT_TRUE(regex);
  EXPECT_EQ(
      regex->pattern(),
      "\\A.+? of (\\p{Nd}+)(?:[.,\u066B](\\p{Nd}{1,2}))?\\h*([\\p{L}\\p{M}.]+)(?: \u2013 .*)?\\z");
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
