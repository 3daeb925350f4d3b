/*
 * Checks the parsing of the two text lines of a copy row. CopyLabel::parse reads the folder and
 * either an item name or an item count from the first line; totalSize reads the total in bytes and
 * its rounding tolerance from the second. Most tests share one set of strings loaded from sample
 * resources in several languages, while those about the choice of expression build their own small
 * set.
 */
#include <gtest/gtest.h>

#include "finder/vocabulary/CopyLabel.h"
#include "finder/vocabulary/VocabularySummary.h"

namespace drovane {
namespace {

class CopyLabelTest : public ::testing::Test {
 protected:
  // A function-local static, so the resources are loaded on first use and then shared by the tests
  // of this fixture. It is const because a change would leak into the other tests.
  static const FinderStrings& samples() {
    static const FinderStrings strings = loadFinderStrings(testing::sampleResources());
    return strings;
  }
};

TEST_F(CopyLabelTest, ReadsASingleItemLabel) {
  const auto label =
      CopyLabel::parse("Copying \u201CReport.pdf\u201D to \u201CDocuments\u201D", samples());
  ASSERT_TRUE(label);
  // The fields are folder, name, remaining and countTemplate. A label has either a name or the
  // last two.
  EXPECT_EQ(*label, (CopyLabel{"Documents", "Report.pdf", std::nullopt, std::nullopt}));
}

TEST_F(CopyLabelTest, ReadsCountsInAnyGroupingAndScript) {
  // The template is the label with its whole number, separators included, replaced by "#". "1,234"
  // and "1'234'567" therefore give the same template, while "1 item" keeps its singular and gives
  // a different one. The Arabic case writes 1234 in Arabic-Indic digits with their own thousands
  // separator.
  const struct {
    std::string text;
    std::int64_t remaining;
    std::string countTemplate;
  } cases[] = {
      {"Copying 3 items to \u201CA\u201D", 3, "Copying # items to \u201CA\u201D"},
      {"Copying 1,234 items to \u201CA\u201D", 1234, "Copying # items to \u201CA\u201D"},
      {"Copying 1\u202F234 items to \u201CA\u201D", 1234, "Copying # items to \u201CA\u201D"},
      {"Copying 1'234'567 items to \u201CA\u201D", 1234567, "Copying # items to \u201CA\u201D"},
      {"Copying 0 items to \u201CA\u201D", 0, "Copying # items to \u201CA\u201D"},
      {"Copying 1 item to \u201CA\u201D", 1, "Copying # item to \u201CA\u201D"},
      {"\u062C\u0627\u0631\u064D \u0646\u0633\u062E \u0661\u066C\u0662\u0663\u0664 \u0645\u0646 "
       "\u0627\u0644\u0639\u0646\u0627\u0635\u0631 \u0625\u0644\u0649 \u201CA\u201D",
       1234,
       "\u062C\u0627\u0631\u064D \u0646\u0633\u062E # \u0645\u0646 "
       "\u0627\u0644\u0639\u0646\u0627\u0635\u0631 \u0625\u0644\u0649 \u201CA\u201D"},
      {"12 \u9805\u76EE\u3092\u300CA\u300D\u306B\u30B3\u30D4\u30FC\u4E2D", 12,
       "# \u9805\u76EE\u3092\u300CA\u300D\u306B\u30B3\u30D4\u30FC\u4E2D"},
  };
  for (const auto& c : cases) {
    const auto label = CopyLabel::parse(c.text, samples());
    ASSERT_TRUE(label) << c.text;
    EXPECT_EQ(label->folder, "A");
    EXPECT_FALSE(label->name);
    EXPECT_EQ(label->remaining, c.remaining) << c.text;
    EXPECT_EQ(label->countTemplate, c.countTemplate) << c.text;
  }
}

TEST_F(CopyLabelTest, ReadsOtherLanguagesSingleItemLabels) {
  const struct {
    std::string text;
    std::string name;
    std::string folder;
  } cases[] = {
      {"\u201EBericht.pdf\u201C wird nach \u201EDokumente\u201C kopiert", "Bericht.pdf",
       "Dokumente"},
      {"Copie de \u00AB\u00A0a \u00BB b\u00A0\u00BB vers \u00AB\u00A0c\u00A0\u00BB", "", ""},
      {"\u300C\u5199\u771F.jpg\u300D\u3092\u300C\u66F8\u985E\u300D\u306B\u30B3\u30D4\u30FC\u4E2D",
       "\u5199\u771F.jpg", "\u66F8\u985E"},
  };
  EXPECT_EQ(CopyLabel::parse(cases[0].text, samples()),
            (CopyLabel{cases[0].folder, cases[0].name, std::nullopt, std::nullopt}));
  // The name and folder of this case are left empty because there is no label to compare them
  // with.
  EXPECT_FALSE(CopyLabel::parse(cases[1].text, samples()));  // a name may not hold the closing mark
  const auto japanese = CopyLabel::parse(cases[2].text, samples());
  ASSERT_TRUE(japanese);
  EXPECT_EQ(japanese->name, cases[2].name);
  EXPECT_EQ(japanese->folder, cases[2].folder);
}

TEST_F(CopyLabelTest, IsAbsentForTextsThatAreNotCopyLabels) {
  // A label must match from start to end, so trailing words rule it out, as do an empty folder and
  // a line break in a name. Twenty nines exceed the largest 64-bit signed integer, about 9.2e18,
  // and the label is rejected rather than wrapped or capped.
  for (const std::string text : {
           "Preparing to copy",
           "",
           "Copying \u201Ca\u201D to \u201C\u201D",
           "Copying \u201Ca\u201D to \u201Cb\u201D and more",
           "Copying 99999999999999999999 items to \u201CA\u201D",  // too large for a count
           "Copying \u201Ca\nb\u201D to \u201Cc\u201D",
       }) {
    EXPECT_FALSE(CopyLabel::parse(text, samples())) << text;
  }
}

TEST(CopyLabel, UsesOnlyTheFirstMatchingExpression) {
  FinderStrings strings;
  // The first expression matches but names no folder; the second would read the label.
  strings.labels.push_back(*Regex::compile("\\ACopying (?<name>.+)\\z"));
  strings.labels.push_back(*Regex::compile("\\ACopying (?<name>.+) to (?<folder>.+)\\z"));
  // The first expression takes "a to b" as the name and leaves the folder unset, which settles the
  // result as absent.
  EXPECT_FALSE(CopyLabel::parse("Copying a to b", strings));
}

TEST(CopyLabel, IsAbsentWhenTheCountHoldsNoDigit) {
  FinderStrings strings;
  // The count group here accepts separators alone, so ", ," matches the expression but holds no
  // digit to make a number from.
  strings.labels.push_back(*Regex::compile("\\A(?<count>[.,' ]+) items to (?<folder>.+)\\z"));
  strings.labels.push_back(*Regex::compile("\\Aitems to (?<folder>.+)\\z"));
  EXPECT_FALSE(CopyLabel::parse(", , items to A", strings));
  EXPECT_FALSE(CopyLabel::parse("items to A", strings));  // neither name nor count
}

TEST_F(CopyLabelTest, ReadsTheTotalWithThePrecisionItWasShownWith) {
  // The total is the second amount and units are decimal, so "3,2 GB" is 3.2e9. The tolerance is
  // half a step of the last digit shown: one decimal of a GB is a step of 0.1e9 and gives 0.05e9,
  // two decimals give 0.005e9, and "20 kB" gives 500. Comma and point both work as decimal marks,
  // whatever the language.
  const struct {
    std::string text;
    double bytes;
    double tolerance;
  } cases[] = {
      {"1,5 GB of 3,2 GB \u2013 About 2 minutes", 3.2e9, 0.05e9},
      {"1.5 GB of 3.2 GB \u2013 About 2 minutes", 3.2e9, 0.05e9},
      {"12 MB of 40 MB", 40e6, 0.5e6},
      {"1.25 GB of 3.75 GB \u2013 About a minute", 3.75e9, 0.005e9},
      {"5 bytes of 12 bytes", 12, 0.5},
      {"Zero KB of 1 byte \u2013 Estimating", 1, 0.5},
      {"1,5 Go sur 3,2 Go \u2013 Environ 2 minutes", 3.2e9, 0.05e9},
      {"\u0661\u066B\u0665 \u063A.\u0628 \u0645\u0646 \u0663\u066B\u0662 \u063A.\u0628 \u2013 "
       "\u062F\u0642\u064A\u0642\u062A\u0627\u0646",
       3.2e9, 0.05e9},
      {"1 kB/20 kB \u2013 \u6B8B\u308A\u7D042\u5206", 20e3, 500},
  };
  for (const auto& c : cases) {
    const auto size = totalSize(c.text, samples());
    ASSERT_TRUE(size) << c.text;
    EXPECT_DOUBLE_EQ(size->bytes, c.bytes) << c.text;
    EXPECT_DOUBLE_EQ(size->tolerance, c.tolerance) << c.text;
  }
}

TEST_F(CopyLabelTest, HasNoTotalForUnknownUnitsOrUnreadableLines) {
  // The list mixes literals and built strings, so the vector type must be spelled out. 400 nines
  // exceed the range of a double, about 1.8e308. 300 nines fit, at about 1e300, but multiplied by
  // 1e9 for GB they overflow.
  for (const std::string& text : std::vector<std::string>{
           "3 XB of 4 XB",  // readable number, unknown unit
           "about half", "", "12 MB",
           "1 GB of " + std::string(400, '9') + " GB",  // too large for a real
           "1 GB of " + std::string(300, '9') + " GB",  // a real, but too large in bytes
       }) {
    EXPECT_FALSE(totalSize(text, samples())) << text;
  }
  EXPECT_FALSE(totalSize(std::nullopt, samples()));
}

TEST_F(CopyLabelTest, LeavesTextsLongerThanFinderEverShowsUnread) {
  // The fixed text around the name takes 33 bytes in UTF-8, as each quotation mark is three bytes
  // long. The texts are thus 2033 bytes, still read, and 2133 bytes, left unread.
  const auto label = [](std::size_t nameBytes) {
    return "Copying \u201C" + std::string(nameBytes, 'a') + "\u201D to \u201CDocuments\u201D";
  };
  EXPECT_TRUE(CopyLabel::parse(label(2000), samples()));
  EXPECT_FALSE(CopyLabel::parse(label(2100), samples()));
  // The fixed part is 17 bytes, so the lines are 297 and 337 bytes long. Size lines have a much
  // lower limit than labels.
  const auto sizeLine = [](std::size_t timeBytes) {
    return "1 GB of 2 GB \u2013 " + std::string(timeBytes, 'x');
  };
  EXPECT_TRUE(totalSize(sizeLine(280), samples()));
  EXPECT_FALSE(totalSize(sizeLine(320), samples()));
}

}  // namespace
}  // namespace drovane
