/*
 * Pins the rules that turn a Transfer's flags, progress, labels and checked outcome into one
 * TransferOutcome, and the two kinds of sameness between transfers. The outcome cases start from
 * the same running copy, apply a small change and compare the result, so an expectation shows the
 * effect of that change alone. Later tests set showsSame, which works with the vocabulary, against
 * operator==, which has none, and the last suite checks how labelPattern replaces numbers in a
 * label.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/Transfer.h"
#include "model/TransferOutcome.h"

namespace drovane {
namespace {

const FinderStrings& strings() {
  static const FinderStrings builtIn = FinderStrings::builtIn();
  return builtIn;
}

const std::string kSingleLabel = "Copying “Report.pdf” to “Documents”";
const std::string kSizeLine = "12 MB of 40 MB – About 5 seconds";

// The baseline for the outcome and equality tests: progress is 0.3 and no label says done or
// stopping, so the outcome is ended until a change adds a sign. A sign added to this row itself
// would alter many expectations at once.
Transfer runningCopy() {
  Transfer transfer;
  transfer.id = "0F3C2E4A-9A7B-4C61-8D5E-3B2A1C0D9E8F";
  transfer.fractionCompleted = 0.3;
  transfer.primaryLabel = kSingleLabel;
  transfer.secondaryLabel = kSizeLine;
  return transfer;
}

// The first path is dereferenced and so must parse; the second is kept optional, which lets a case
// clear the source and leave the destination in place.
CopyDestination destinationWithSource() {
  return CopyDestination{*FileURL::fromPath("/Users/ann/Documents/Report.pdf"),
                         FileURL::fromPath("/Users/ann/Desktop/Report.pdf"), 0, 0, std::nullopt};
}

TEST(TransferOutcomeText, RoundTripsEveryCaseAndRejectsOtherTexts) {
  for (auto outcome :
       {TransferOutcome::complete, TransferOutcome::stopped, TransferOutcome::ended}) {
    EXPECT_EQ(transferOutcomeFromString(toString(outcome)), outcome);
  }
  EXPECT_EQ(toString(TransferOutcome::stopped), "stopped");
  EXPECT_FALSE(transferOutcomeFromString("Complete").has_value());
  EXPECT_FALSE(transferOutcomeFromString("").has_value());
}

struct OutcomeCase {
  std::string description;
  std::function<void(Transfer&)> change;
  TransferOutcome expected;

  // gtest finds this by argument-dependent lookup and prints the description in place of the raw
  // bytes of the struct.
  friend void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.description; }
};

class TransferOutcomeRule : public ::testing::TestWithParam<OutcomeCase> {};

// The signs are ranked, and the cases fix the order by setting two at once: a stopping label wins
// over a checked outcome, a checked outcome over undo confirmation and full progress, and an alert
// over undo confirmation.
TEST_P(TransferOutcomeRule, FollowsTheFirstMatchingSign) {
  Transfer transfer = runningCopy();
  GetParam().change(transfer);
  EXPECT_EQ(transfer.outcome(strings()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferOutcomeRule,
    ::testing::Values(
        OutcomeCase{"no sign at all", [](Transfer&) {}, TransferOutcome::ended},
        OutcomeCase{"stopped flag", [](Transfer& t) { t.stopped = true; },
                    TransferOutcome::stopped},
        OutcomeCase{"stopping primary label beats a complete check",
                    [](Transfer& t) {
                      t.primaryLabel = "Stopping…";
                      t.checkedOutcome = TransferOutcome::complete;
                    },
                    TransferOutcome::stopped},
        OutcomeCase{"stopping secondary label",
                    [](Transfer& t) { t.secondaryLabel = "Cancelling..."; },
                    TransferOutcome::stopped},
        OutcomeCase{"alert beats undo confirmation",
                    [](Transfer& t) {
                      t.alertSeen = true;
                      t.undoConfirmed = true;
                    },
                    TransferOutcome::ended},
        OutcomeCase{"undo confirmation", [](Transfer& t) { t.undoConfirmed = true; },
                    TransferOutcome::complete},
        OutcomeCase{"progress exactly one", [](Transfer& t) { t.fractionCompleted = 1.0; },
                    TransferOutcome::complete},
        OutcomeCase{"progress just below one", [](Transfer& t) { t.fractionCompleted = 0.9999; },
                    TransferOutcome::ended},
        OutcomeCase{"progress one but indeterminate",
                    [](Transfer& t) {
                      // Full progress counts as a sign only while the bar is determinate; here 1.0
                      // is ignored and the row falls through to ended.
                      t.fractionCompleted = 1.0;
                      t.isIndeterminate = true;
                    },
                    TransferOutcome::ended},
        OutcomeCase{"done primary label", [](Transfer& t) { t.primaryLabel = "Done"; },
                    TransferOutcome::complete},
        OutcomeCase{"done secondary label", [](Transfer& t) { t.secondaryLabel = "Done"; },
                    TransferOutcome::complete},
        OutcomeCase{"count label with nothing remaining",
                    [](Transfer& t) { t.primaryLabel = "Copying 0 items to “Backups”"; },
                    TransferOutcome::complete},
        OutcomeCase{"count label with items remaining",
                    [](Transfer& t) { t.primaryLabel = "Copying 3 items to “Backups”"; },
                    TransferOutcome::ended},
        OutcomeCase{"checked stopped beats undo confirmation",
                    [](Transfer& t) {
                      t.undoConfirmed = true;
                      t.checkedOutcome = TransferOutcome::stopped;
                    },
                    TransferOutcome::stopped},
        OutcomeCase{"checked ended beats full progress",
                    [](Transfer& t) {
                      t.fractionCompleted = 1.0;
                      t.checkedOutcome = TransferOutcome::ended;
                    },
                    TransferOutcome::ended},
        OutcomeCase{"checked complete",
                    [](Transfer& t) { t.checkedOutcome = TransferOutcome::complete; },
                    TransferOutcome::complete},
        OutcomeCase{"checked complete after an alert, without a destination",
                    [](Transfer& t) {
                      // After an alert a complete check is not enough by itself: without a
                      // destination that has a source, the outcome stays ended. The next two cases
                      // vary just that source.
                      t.alertSeen = true;
                      t.checkedOutcome = TransferOutcome::complete;
                    },
                    TransferOutcome::ended},
        OutcomeCase{"checked complete after an alert, destination without source",
                    [](Transfer& t) {
                      t.alertSeen = true;
                      t.destination = destinationWithSource();
                      t.destination->source.reset();
                      t.checkedOutcome = TransferOutcome::complete;
                    },
                    TransferOutcome::ended},
        OutcomeCase{"checked complete after an alert, compared with its source",
                    [](Transfer& t) {
                      t.alertSeen = true;
                      t.destination = destinationWithSource();
                      t.checkedOutcome = TransferOutcome::complete;
                    },
                    TransferOutcome::complete}));

TEST(LabelSaysDone, IsFalseForALabelThatDoesNotParse) {
  Transfer transfer = runningCopy();
  // The text contains "0 items", yet it is no copy label that parses, so the zero must not be
  // taken as nothing left to copy. The secondary label is cleared to leave the primary as the one
  // text judged.
  transfer.primaryLabel = "Preparing to copy 0 items";
  transfer.secondaryLabel.reset();
  EXPECT_FALSE(labelSaysDone(transfer, strings()));
}

struct EqualityCase {
  const char* what;
  std::function<void(Transfer&)> change;
  bool showsSame;  // under the vocabulary: what the store publishes on
  bool equal;      // field by field, with no vocabulary
};

TEST(TransferEquality, ShownRowsCompareByOutcomeAndValuesByEverySignOfIt) {
  const EqualityCase cases[] = {
      {"degraded", [](Transfer& t) { t.degraded = true; }, true, true},
      {"another button element", [](Transfer& t) { t.cancelButton = AXUIElement(8); }, true, true},
      {"a destination with a source", [](Transfer& t) { t.destination = destinationWithSource(); },
       true, false},
      {"undo-confirmed while stopped",
       [](Transfer& t) {
         t.stopped = true;
         t.undoConfirmed = true;
       },
       false, false},
      {"no button", [](Transfer& t) { t.cancelButton.reset(); }, false, false},
      {"stopped", [](Transfer& t) { t.stopped = true; }, false, false},
      {"no size line", [](Transfer& t) { t.secondaryLabel.reset(); }, false, false},
      {"no progress", [](Transfer& t) { t.fractionCompleted.reset(); }, false, false},
      {"another id", [](Transfer& t) { t.id = "hidden-progress"; }, false, false},
      {"an alert and a check that proved it",
       [](Transfer& t) {
         // With no destination the alert holds the outcome at ended, the same as the base row, so
         // the rows show alike; the values still differ, since adding a destination with a source
         // would make these signs come out complete.
         t.alertSeen = true;
         t.checkedOutcome = TransferOutcome::complete;
       },
       true, false},
  };
  Transfer base = runningCopy();
  // The base needs a button so the cases can tell a replaced button from a removed one: handle 8
  // in place of 7 changes nothing, while no button at all changes both comparisons.
  base.cancelButton = AXUIElement(7);
  for (const auto& c : cases) {
    Transfer changed = base;
    c.change(changed);
    EXPECT_EQ(showsSame(base, changed, strings()), c.showsSame) << c.what;
    EXPECT_EQ(base == changed, c.equal) << c.what;
  }

  Transfer stopped = base;
  stopped.stopped = true;
  // Once a row is stopped, undo confirmation no longer moves its outcome, so the pair shows alike
  // and differs only in the stored sign.
  Transfer stoppedAndConfirmed = stopped;
  stoppedAndConfirmed.undoConfirmed = true;
  EXPECT_TRUE(showsSame(stopped, stoppedAndConfirmed, strings())) << "both show as stopped";
  EXPECT_NE(stopped, stoppedAndConfirmed);
  EXPECT_TRUE(
      showsSame(std::vector{base, stopped}, std::vector{base, stoppedAndConfirmed}, strings()));
  EXPECT_FALSE(showsSame(std::vector{base}, std::vector{base, stopped}, strings()));
}

TEST(TransferEquality, DestinationCountsWhenItChangesTheOutcome) {
  Transfer a = runningCopy();
  a.alertSeen = true;
  a.checkedOutcome = TransferOutcome::complete;
  Transfer b = a;
  b.destination = destinationWithSource();
  // Guards the premise: the first row comes out ended for lack of a source to compare with, the
  // second complete. With equal outcomes, the checks below would prove nothing about the
  // destination.
  ASSERT_NE(a.outcome(strings()), b.outcome(strings()));
  EXPECT_FALSE(showsSame(a, b, strings()));
  EXPECT_NE(a, b);
}

struct PatternCase {
  std::string label;
  std::string pattern;

  friend void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.label; }
};

class LabelPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(LabelPattern, NeutralisesCounts) {
  EXPECT_EQ(labelPattern(GetParam().label, strings()), GetParam().pattern);
}

// A number is replaced as a whole when it stands alone as a word, so 1,234.5 gives one # and
// grouping spaces such as U+202F are swallowed with it. Digits joined to other characters stay, as
// in Item12, 12:00 and (3). Digits of other scripts count too, as the Arabic case shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelPattern,
    ::testing::Values(
        PatternCase{"Copying 1,234 items to “Backups”", "Copying # items to “Backups”"},
        PatternCase{"Copying 1234 items to “Backups”", "Copying # items to “Backups”"},
        PatternCase{kSingleLabel, kSingleLabel},
        PatternCase{"Preparing to copy", "Preparing to copy"},
        PatternCase{"Preparing 3 items", "Preparing # items"},
        PatternCase{"Preparing 1,234.5 items, 7", "Preparing # items, #"},
        PatternCase{"Moving 1\u202F234 and 5\u00A0000 items", "Moving # and # items"},
        PatternCase{"12 of 40", "# of #"},
        PatternCase{"Item12 at 12:00 (3)", "Item12 at 12:00 (3)"},
        PatternCase{"Arabic \u0661\u0662 items", "Arabic # items"}));

}  // namespace
}  // namespace drovane
