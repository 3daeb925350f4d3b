/*
 * Compares the answers a LabelFacts gives about Finder labels with those of the FinderStrings
 * vocabulary it was built from. The expected side is computed from the vocabulary on the spot, so
 * these tests prove that the two routes agree; except for the list comparisons at the end, they
 * don't pin down which answer is right.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/LabelFacts.h"
#include "model/Transfer.h"

namespace drovane {
namespace {

const FinderStrings& strings() {
  static const FinderStrings builtIn = FinderStrings::builtIn();
  return builtIn;
}

Transfer rowWith(std::string primary, std::optional<std::string> secondary) {
  Transfer row;
  row.id = "0F3C2E4A-9A7B-4C61-8D5E-3B2A1C0D9E8F";
  row.fractionCompleted = 0.5;
  row.primaryLabel = std::move(primary);
  row.secondaryLabel = std::move(secondary);
  return row;
}

// The remembered answers are the vocabulary's, also for a text written in
// another canonically equivalent form, and also once forgotten and read again.
TEST(LabelFactsTest, RememberedAnswersAreTheVocabularysOwn) {
  const std::vector<std::string> labels = {
      "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d",
      "Copying \u201cRe\u0301sume\u0301.pdf\u201d to \u201cDocuments\u201d",
      "Copying 0 items to \u201cDocuments\u201d",
      "12 MB of 40 MB \u2013 About 5 seconds",
      "Stopping\u2026",
      "Done",
      "",
  };
  // Seven labels against a limit of 3 cannot all stay remembered, so the second round has to read
  // some of them again.
  LabelFacts facts(strings(), 3);
  for (int round = 0; round < 2; ++round) {
    for (const std::string& label : labels) {
      SCOPED_TRACE(label);
      EXPECT_EQ(facts.stopping(label), strings().stopping.contains(label));
      EXPECT_EQ(facts.done(label), strings().done.contains(label));
      EXPECT_EQ(facts.copyLabel(label), CopyLabel::parse(label, strings()));
      EXPECT_EQ(facts.totalSize(label), totalSize(label, strings()));
      // Each label is tried alone and then also as its own secondary label, so the row functions
      // read it in both positions.
      for (const auto& secondary : {std::optional<std::string>(), std::optional(label)}) {
        const Transfer row = rowWith(label, secondary);
        EXPECT_EQ(row.outcome(facts), row.outcome(strings()));
        EXPECT_EQ(labelSaysDone(row, facts), labelSaysDone(row, strings()));
      }
      EXPECT_LE(facts.remembered(), 3u);
    }
  }
}

TEST(LabelFactsTest, ShowsSameAgreesWithTheVocabulary) {
  LabelFacts facts(strings());
  const Transfer running = rowWith("Copying \u201cA\u201d to \u201cB\u201d", "1 MB of 2 MB");
  Transfer stopping = running;
  stopping.secondaryLabel = "Stopping\u2026";
  Transfer moved = running;
  moved.fractionCompleted = 0.6;
  for (const Transfer& other : {running, stopping, moved}) {
    EXPECT_EQ(showsSame(running, other, facts), showsSame(running, other, strings()));
  }
  // Equal lists pass row by row; a list one row longer differs even though its first row is the
  // same.
  EXPECT_TRUE(showsSame(std::vector{running, moved}, std::vector{running, moved}, facts));
  EXPECT_FALSE(showsSame(std::vector{running}, std::vector{running, moved}, facts));
}

}  // namespace
}  // namespace drovane
