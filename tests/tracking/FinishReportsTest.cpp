/*
 * The tests pin down the wording of finish reports for a single transfer and for a batch, and the
 * moment at which a collector delivers them. Helper functions build transfers whose flags lead to
 * a chosen outcome and supply the strings that Finder's labels are read with. With the each
 * timing, a hand-over delivers its report at once and leaves the collector's count alone. With the
 * all timing, hand-overs count announced slots down and the last one delivers a single report.
 * That report must equal the one batchFinishReport builds from the same outcomes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracking/FinishCollector.h"
#include "tracking/FinishReports.h"

namespace drovane {
namespace {

using enum TransferOutcome;

const FinderStrings& strings() {
  // A function-local static is built on the first call and lives until the program ends, so the
  // returned reference stays valid in every test.
  static const FinderStrings builtIn = FinderStrings::builtIn();
  return builtIn;
}

// Names one item and holds no digit, so finishDetail may return it whole; the label below holds a
// count and gets a general sentence instead.
const std::string kSingleLabel = "Copying “Report.pdf” to “Documents”";
const std::string kCountLabel = "Copying 3 items to “Backups”";

// A finished transfer whose derived outcome is `outcome`.
Transfer finished(TransferOutcome outcome, std::string label = kSingleLabel) {
  Transfer transfer;
  // Transfers built here share one id. The batch tests still expect each to be counted, so the
  // collector must not merge transfers by id.
  transfer.id = "0F3C2E4A-9A7B-4C61-8D5E-3B2A1C0D9E8F";
  transfer.primaryLabel = std::move(label);
  // Only the field that leads to the outcome is set. An ended transfer keeps both fields at their
  // defaults, because that outcome is what remains without a stop or a checked result.
  switch (outcome) {
    case complete:
      transfer.checkedOutcome = complete;
      break;
    case stopped:
      transfer.stopped = true;
      break;
    case ended:
      break;  // gone without any sign that it finished
  }
  return transfer;
}

// Only the number 1 gets the wording without a count. Zero takes the plural form like larger
// numbers, and 1000 is written without a thousands separator.
TEST(FinishTitle, NamesOneTransferAndCountsAnyOtherNumber) {
  EXPECT_EQ(finishTitle(1, complete), "Transfer complete");
  EXPECT_EQ(finishTitle(1, stopped), "Copy stopped");
  EXPECT_EQ(finishTitle(1, ended), "Copy ended");
  EXPECT_EQ(finishTitle(12, complete), "12 transfers complete");
  EXPECT_EQ(finishTitle(2, stopped), "2 transfers stopped");
  EXPECT_EQ(finishTitle(1000, ended), "1000 transfers ended");
  EXPECT_EQ(finishTitle(0, complete), "0 transfers complete");
}

TEST(FinishDetail, IsFindersLabelOnlyForACompleteTransferOfOneNamedItem) {
  EXPECT_EQ(finishDetail(finished(complete), strings()), kSingleLabel);
  EXPECT_EQ(finishDetail(finished(complete, kCountLabel), strings()),
            "Your Finder transfer has finished.");
  EXPECT_EQ(finishDetail(finished(stopped), strings()), "The copy didn’t finish.");
  EXPECT_EQ(finishDetail(finished(ended), strings()), "Check the destination in Finder.");
  // A label that does not parse but holds a number counts as carrying a count.
  EXPECT_EQ(finishDetail(finished(complete, "Moving 2 things"), strings()),
            "Your Finder transfer has finished.");
  // Without a digit, such a label is passed on unchanged.
  EXPECT_EQ(finishDetail(finished(complete, "Moving things"), strings()), "Moving things");
}

// The expected report lists outcome, title, two texts and the batch flag. The two texts differ
// only for a complete transfer of one named item, where the second is Finder's own label.
struct SingleReportCase {
  const char* description;
  Transfer transfer;
  FinishReport expected;
};

TEST(FinishCollector, WithEachTimingDeliversEveryTransferAtOnceOnItsOwn) {
  const SingleReportCase cases[] = {
      {"stopped",
       finished(stopped),
       {stopped, "Copy stopped", "The copy didn’t finish.", "The copy didn’t finish.", false}},
      {"complete, one named item",
       finished(complete),
       {complete, "Transfer complete", "Your Finder transfer has finished.", kSingleLabel, false}},
      {"complete, with an item count",
       finished(complete, kCountLabel),
       {complete, "Transfer complete", "Your Finder transfer has finished.",
        "Your Finder transfer has finished.", false}},
      {"ended",
       finished(ended),
       {ended, "Copy ended", "Check the destination in Finder.", "Check the destination in Finder.",
        false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    std::vector<FinishReport> delivered;
    // Five slots are announced although one transfer is handed over, so the check below can show
    // that this timing never counts them down.
    FinishCollector collector(FinishTiming::each, 5, false);
    collector.handOver(
        c.transfer, [&](const FinishReport& report) { delivered.push_back(report); }, strings());
    EXPECT_EQ(delivered, std::vector<FinishReport>{c.expected});
    EXPECT_TRUE(collector.collected().empty());
    EXPECT_EQ(collector.remaining(), 5);
  }
}

// An empty slot must neither reach the callback nor use up the one announced slot.
TEST(FinishCollector, WithEachTimingIgnoresAnAbsentTransfer) {
  FinishCollector collector(FinishTiming::each, 1, false);
  int deliveries = 0;
  collector.handOver(
      std::nullopt, [&](const FinishReport&) { ++deliveries; }, strings());
  EXPECT_EQ(deliveries, 0);
  EXPECT_EQ(collector.remaining(), 1);
}

// Hands the slots of one batch over with the "all" timing, as the store does.
std::vector<FinishReport> collectAll(const std::vector<std::optional<Transfer>>& slots) {
  std::vector<FinishReport> delivered;
  // The false adds no slot for a quick copy, so the countdown starts at exactly the number of
  // slots passed in.
  FinishCollector collector(FinishTiming::all, static_cast<int>(slots.size()), false);
  for (const auto& slot : slots) {
    collector.handOver(
        slot, [&](const FinishReport& report) { delivered.push_back(report); }, strings());
  }
  // This holds even when each slot was absent and nothing was delivered, because absent slots
  // count down too.
  EXPECT_EQ(collector.remaining(), 0);
  return delivered;
}

TEST(FinishCollector, WithAllTimingDeliversOneReportWhenTheLastSlotIsHandedOver) {
  std::vector<FinishReport> delivered;
  // Two finished transfers and the scan's quick copy.
  FinishCollector collector(FinishTiming::all, 2, true);
  const auto deliver = [&](const FinishReport& report) { delivered.push_back(report); };
  collector.handOver(finished(complete), deliver, strings());
  collector.handOver(finished(complete), deliver, strings());
  EXPECT_TRUE(delivered.empty());
  // Two announced transfers plus the quick copy make three slots, and two hand-overs leave 3 - 2 =
  // 1.
  EXPECT_EQ(collector.remaining(), 1);
  collector.handOver(finished(complete), deliver, strings());
  // The assertion stops the test here if nothing was delivered, since the checks below read the
  // first element.
  ASSERT_EQ(delivered.size(), 1u);
  collector.handOver(finished(complete), deliver, strings());
  EXPECT_EQ(delivered.size(), 1u) << "hand-overs beyond the slots announced are ignored";
  EXPECT_EQ(delivered[0].title, "All 3 copies finished");
  EXPECT_EQ(delivered[0].detail, "Your Finder transfers have finished.");
  EXPECT_TRUE(delivered[0].isBatch);
}

// A batch of one borrows the title and texts of a single report, Finder's label included, and
// differs only in the batch flag.
TEST(FinishCollector, WithAllTimingReportsALoneTransferAsABatch) {
  const auto delivered = collectAll({finished(complete)});
  EXPECT_EQ(delivered, (std::vector<FinishReport>{{complete, "Transfer complete",
                                                   "Your Finder transfer has finished.",
                                                   kSingleLabel, true}}));
}

TEST(FinishCollector, WithAllTimingCountsAbsentSlotsDown) {
  EXPECT_TRUE(collectAll({std::nullopt, std::nullopt}).empty());

  // The last slot triggers the report even when it is absent. The title counts the two collected
  // transfers, not the three slots.
  const auto lastAbsent = collectAll({finished(complete), finished(stopped), std::nullopt});
  ASSERT_EQ(lastAbsent.size(), 1u);
  EXPECT_EQ(lastAbsent[0].title, "1 copy finished · 1 stopped");

  // The wording depends on how many transfers were collected: one out of three slots still reads
  // as a single transfer.
  const auto loneAmongAbsent = collectAll({std::nullopt, finished(ended), std::nullopt});
  ASSERT_EQ(loneAmongAbsent.size(), 1u);
  EXPECT_EQ(loneAmongAbsent[0].title, "Copy ended");
  EXPECT_TRUE(loneAmongAbsent[0].isBatch);
}

struct BatchCase {
  std::vector<TransferOutcome> outcomes;
  TransferOutcome outcome;
  std::string title;
  std::string detail;
};

// One stopped transfer makes the whole batch stopped, otherwise one ended transfer makes it ended,
// and it is complete only if all are. A mixed title lists finished, stopped, unconfirmed in that
// order whatever the input order, and leaves out kinds with no transfer: ended, stopped, complete
// gives "1 copy finished · 1 stopped · 1 unconfirmed". Any mix asks the user to check the
// destination.
TEST(BatchFinishReport, SummarisesTheOutcomesOfTheBatch) {
  const BatchCase cases[] = {
      {{complete, complete, complete},
       complete,
       "All 3 copies finished",
       "Your Finder transfers have finished."},
      {{stopped, stopped}, stopped, "2 transfers stopped", "The copies didn’t finish."},
      {{ended, ended, ended}, ended, "3 transfers ended", "Check the destination in Finder."},
      {{complete, ended, complete},
       ended,
       "2 copies finished · 1 unconfirmed",
       "Check the destination in Finder."},
      {{ended, stopped, complete},
       stopped,
       "1 copy finished · 1 stopped · 1 unconfirmed",
       "Check the destination in Finder."},
      {{stopped, ended, ended},
       stopped,
       "1 stopped · 2 unconfirmed",
       "Check the destination in Finder."},
      {{complete, stopped, stopped},
       stopped,
       "1 copy finished · 2 stopped",
       "Check the destination in Finder."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto report = batchFinishReport(c.outcomes);
    // Both texts of a batch report are the same, so the detail is given twice.
    EXPECT_EQ(report, (FinishReport{c.outcome, c.title, c.detail, c.detail, true}));
  }
}

// One transfer carries an item count in its label, which must not affect the batch: outcomes alone
// decide the report.
TEST(BatchFinishReport, IsWhatTheAllTimingDeliversForSeveralCollectedTransfers) {
  const auto delivered =
      collectAll({finished(complete), finished(ended, kCountLabel), finished(complete)});
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], batchFinishReport({complete, ended, complete}));
}

// This title follows the same order of kinds but separates them with commas. A single kind falls
// back to the finishTitle wording, and an empty list gives an empty title.
TEST(CombinedFinishTitle, CountsEachKindOrNamesTheOneKind) {
  const std::pair<std::vector<TransferOutcome>, std::string> cases[] = {
      {{}, ""},
      {{stopped}, "Copy stopped"},
      {{complete, complete}, "2 transfers complete"},
      {{complete, complete, ended}, "2 complete, 1 unconfirmed"},
      {{ended, stopped, complete, stopped}, "1 complete, 2 stopped, 1 unconfirmed"},
      {{ended, stopped}, "1 stopped, 1 unconfirmed"},
  };
  for (const auto& [outcomes, title] : cases) {
    EXPECT_EQ(combinedFinishTitle(outcomes), title);
  }
}

}  // namespace
}  // namespace drovane
