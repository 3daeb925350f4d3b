/*
 * Runs the loader against a missing folder, a sample folder with several localizations and a
 * folder of damaged tables, and checks the title sets, label expressions and unit scales that come
 * back. The built-in entries are the baseline throughout: they must be all that is left when
 * nothing can be read, and must remain present when tables are merged in. Two further tests search
 * real label texts with the built-in expressions to see which parts the groups capture. Counts of
 * expressions are checked exactly, so adding a template or a fixture table means adjusting them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "finder/vocabulary/FinderStrings.h"
#include "finder/vocabulary/VocabularySummary.h"

namespace drovane {
namespace {

using testing::brokenResources;
using testing::sampleResources;
using testing::summarize;

// Tries the expressions in vector order and stops at the first hit, so an earlier expression wins
// over a later one. An empty vector gives nullopt, the same as no match.
std::optional<RegexMatch> firstMatch(const std::vector<Regex>& expressions, std::string_view text) {
  for (const auto& expression : expressions) {
    if (auto match = expression.search(text)) return match;
  }
  return std::nullopt;
}

// Bytes per unit in powers of 1000, not 1024. One test compares this map whole with the loaded
// scales and another uses it as the list of permitted units, so a new built-in unit has to be
// entered here too.
const std::map<std::string, double> kBuiltInScales{{"byte", 1}, {"bytes", 1}, {"KB", 1e3},
                                                   {"MB", 1e6}, {"GB", 1e9},  {"TB", 1e12}};

TEST(FinderStrings, HoldsTheBuiltInEntriesWhenFindersFolderIsMissing) {
  const FinderStrings strings = loadFinderStrings("/nonexistent/Finder.app/Contents/Resources");
  EXPECT_EQ(strings.labels.size(), 3u);
  EXPECT_TRUE(strings.labels[0].search("Copying \u201Cx\u201D to \u201Cy\u201D"));
  // Index 0 is the single-item form; 1 and 2 are the forms that embed the count pattern. The two
  // searches below need one for "items" and one for "item".
  for (const std::size_t i : {1, 2}) {
    EXPECT_NE(strings.labels[i].pattern().find(countPattern), std::string::npos);
  }
  EXPECT_TRUE(firstMatch(strings.labels, "Copying 2 items to \u201Cy\u201D"));
  EXPECT_TRUE(firstMatch(strings.labels, "Copying 1 item to \u201Cy\u201D"));
  EXPECT_EQ(strings.undoCopies.size(), 1u);
  EXPECT_EQ(strings.undoGroups.size(), 1u);
  EXPECT_EQ(strings.details.size(), 1u);
  EXPECT_EQ(strings.scales, kBuiltInScales);
  EXPECT_EQ(strings.progress.sorted(),
            (std::vector<std::string>{"Show Progress Bar", "Show Progress Window"}));
  EXPECT_EQ(strings.stopping.size(), 6u);
  EXPECT_TRUE(strings.stopping.contains("Stopping\u2026"));
  EXPECT_TRUE(strings.stopping.contains("Canceling..."));
  EXPECT_TRUE(strings.copy.contains("Copy"));
  EXPECT_TRUE(strings.done.contains("Done"));
  EXPECT_TRUE(strings.undo.contains("Undo"));
  EXPECT_TRUE(strings.redo.contains("Redo"));
  // Compares the full contents, including the expressions and set entries that the checks above
  // only sample.
  EXPECT_EQ(summarize(strings), summarize(FinderStrings::builtIn()));
}

TEST(FinderStrings, BuiltInLabelsReadNamesFoldersAndGroupedCounts) {
  const FinderStrings strings = FinderStrings::builtIn();
  const auto single =
      strings.labels[0].search("Copying \u201CReport.pdf\u201D to \u201CDocuments\u201D");
  ASSERT_TRUE(single);
  EXPECT_EQ(single->group("name"), "Report.pdf");
  EXPECT_EQ(single->group("folder"), "Documents");
  // A closing quote ends the name, so a name that itself contains one gives no match rather than a
  // shortened name.
  EXPECT_FALSE(strings.labels[0].search("Copying \u201Ca\u201D b\u201D to \u201Cc\u201D"));
  // The count comes back as written, separators included: "12.345.678" stays text and is not
  // turned into a number here. It also shows that more than one group of three is accepted.
  for (const std::string count : {"1,234", "1\u202F234", "1'234", "1\u2019234", "12.345.678"}) {
    const auto match =
        firstMatch(strings.labels, "Copying " + count + " items to \u201CBackups\u201D");
    ASSERT_TRUE(match) << count;
    EXPECT_EQ(match->group("count"), count);
  }
  // Only two digits follow the comma. The text on both sides must fit as well, so no expression
  // can settle for the "1" or the "23" alone.
  EXPECT_FALSE(firstMatch(strings.labels, "Copying 1,23 items to \u201CBackups\u201D"));
}

TEST(FinderStrings, BuiltInSizeLineReadsTheTotal) {
  const FinderStrings strings = FinderStrings::builtIn();
  // The amount copied so far, 1,5 GB, is skipped; the groups describe the total, so 3,2 GB gives
  // "3", "2" and "GB".
  const auto withTime = strings.details[0].search("1,5 GB of 3,2 GB \u2013 About 2 minutes");
  ASSERT_TRUE(withTime);
  EXPECT_EQ(withTime->group(1), "3");
  EXPECT_EQ(withTime->group(2), "2");
  EXPECT_EQ(withTime->group(3), "GB");
  const auto withoutTime = strings.details[0].search("12 MB of 40 MB");
  ASSERT_TRUE(withoutTime);
  EXPECT_EQ(withoutTime->group(1), "40");
  // A total without a fraction leaves group 2 unset, which differs from an empty string. The unit
  // keeps its group number either way.
  EXPECT_FALSE(withoutTime->group(2));
  EXPECT_EQ(withoutTime->group(3), "MB");
}

TEST(FinderStrings, MergesEveryLocalizationOfTheSampleResources) {
  const FinderStrings strings = loadFinderStrings(sampleResources());
  // Binary (de), XML (fr), UTF-16 text (ja, es) and UTF-8 text (en, ar) all count.
  for (const auto title :
       {"Copy", "Kopieren", "Copier", "\u30B3\u30D4\u30FC", "\u0646\u0633\u062E", "Copiar"}) {
    EXPECT_TRUE(strings.copy.contains(title)) << title;
  }
  EXPECT_TRUE(strings.done.contains("Termin\u00E9"));
  EXPECT_TRUE(strings.progress.contains("Fortschrittsfenster einblenden"));
  EXPECT_TRUE(strings.undo.contains("\u53D6\u308A\u6D88\u3059"));
  EXPECT_TRUE(strings.redo.contains("Rehacer"));
  // The French table spells it decomposed; the precomposed form is the same text.
  EXPECT_TRUE(strings.stopping.contains("Arr\u00EAt\u2026"));
  EXPECT_FALSE(strings.copy.contains("Preparing to copy"));  // keys Drovane does not read
  // Built-in English plus five more localizations, the single-item forms first.
  ASSERT_EQ(strings.labels.size(), 13u);
  // The built-in labels are one single-item and two count forms, and the five other localizations
  // add one of each: 1 + 5 = 6 single forms at indexes 0 to 5, then 2 + 5 = 7 count forms. The
  // name group tells the two kinds apart.
  for (std::size_t i = 0; i < strings.labels.size(); ++i) {
    const bool single = strings.labels[i].pattern().find("(?<name>") != std::string::npos;
    EXPECT_EQ(single, i < 6) << strings.labels[i].pattern();
  }
  EXPECT_EQ(strings.undoCopies.size(), 6u);
  EXPECT_EQ(strings.undoGroups.size(), 6u);
  EXPECT_EQ(strings.details.size(), 6u);
}

TEST(FinderStrings, LearnsUnitNamesFromEachLocalizationsByteCountFormat) {
  const auto scales = loadFinderStrings(sampleResources()).scales;
  const std::map<std::string, double> expected{
      {"ko", 1e3},
      {"Mo", 1e6},
      {"Go", 1e9},
      {"To", 1e12},  // French
      {"octet", 1},
      {"octets", 1},
      {"kB", 1e3},
      {"Byte", 1},
      {"\u0628\u0627\u064A\u062A", 1},  // Arabic byte
      {"\u063A.\u0628", 1e9},           // Arabic GB
      {"KB", 1e3},
      {"\u30D0\u30A4\u30C8", 1},  // built-in, Japanese
  };
  // Checks only the listed units, so further ones in the map do not fail the test. The assertion
  // on count comes first because at() throws for a missing key.
  for (const auto& [unit, scale] : expected) {
    ASSERT_TRUE(scales.count(unit)) << unit;
    EXPECT_EQ(scales.at(unit), scale) << unit;
  }
}

TEST(FinderStrings, SkipsWhatCannotBeReadAndKeepsTheRest) {
  const FinderStrings strings = loadFinderStrings(brokenResources());
  // Whole: the Italian table, and the German one whose "Done" is an integer
  // (only that entry is skipped). Every faulty template is dropped.
  const FinderStrings builtIn = FinderStrings::builtIn();
  // Three built-in labels plus four that survive from the damaged folder.
  EXPECT_EQ(strings.labels.size(), builtIn.labels.size() + 4);
  EXPECT_EQ(strings.details.size(), 3u);
  EXPECT_EQ(strings.undoCopies.size(), builtIn.undoCopies.size() + 1);
  EXPECT_EQ(strings.undoGroups.size(), builtIn.undoGroups.size() + 1);
  // Comparing the whole sorted list also catches strays: "Fine" is added, while the integer entry
  // must leave nothing behind.
  EXPECT_EQ(strings.done.sorted(), (std::vector<std::string>{"Done", "Fine"}));
  EXPECT_EQ(strings.copy.sorted(), (std::vector<std::string>{"Copy", "Kopieren"}));
  // Looks for the word in the expression's own source text, not in a matched label, to show that
  // this template was kept.
  EXPECT_TRUE(std::any_of(strings.labels.begin(), strings.labels.end(), [](const Regex& label) {
    return label.pattern().find("Mixed") != std::string::npos;
  }));
  // Made-up locale names add no units; Italian and German add their own.
  for (const auto& [unit, scale] : strings.scales) {
    // Sets an upper bound only: an unexpected unit fails, but a permitted unit that is absent goes
    // unnoticed here.
    EXPECT_TRUE(kBuiltInScales.count(unit) || unit == "kB" || unit == "byte" || unit == "Byte")
        << unit;
  }
}

}  // namespace
}  // namespace drovane
