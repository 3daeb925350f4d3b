/*
 * Feeds made-up Finder scans with hand-picked times into TransferActivity::merge and checks what
 * it publishes, which operations it keeps and which copies it reports as started, finished or
 * confirmed. Time is a plain number passed with each scan, so the tests need no waiting, but their
 * calls must run forward in time. The fixture holds the one TransferActivity of a test, and its
 * state builds up from scan to scan. Most tests first send an idle scan to end the baseline, then
 * show rows, then send idle scans until the batch finishes. Results such as started() and
 * completed() describe the last merge, so they must be read before the next scan.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/Vocabulary.h"
#include "tracking/TransferActivity.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

// The default second line of row(). A row that has it counts as complete, so its values can later
// stand in for a final row that lost its labels.
const std::string kSizeLine = "2 MB of 10 MB – About 5 seconds";
const std::string kStopping = "Stopping…";

// The curly quotes matter: the item and folder names are recognised between them, which is how an
// undo title "a.txt" can later be matched to this row.
std::string copying(const std::string& name, const std::string& folder = "Docs") {
  return "Copying “" + name + "” to “" + folder + "”";
}

// Builds a label with a count in place of an item name. Such a copy can't be matched by name, so
// the undo tests have to judge it by timing.
std::string copyingItems(int count, const std::string& folder = "Docs") {
  return "Copying " + std::to_string(count) + " items to “" + folder + "”";
}

// Passing {} for the fraction or the second line means "absent", not "use the default". For
// example, row("P", "Preparing to copy…", {}) has no fraction and is indeterminate, yet still
// carries the default size line.
Transfer row(std::string id, std::string primary, std::optional<double> fraction = 0.3,
             std::optional<std::string> secondary = kSizeLine) {
  Transfer transfer;
  transfer.id = std::move(id);
  transfer.primaryLabel = std::move(primary);
  transfer.secondaryLabel = std::move(secondary);
  transfer.fractionCompleted = fraction;
  transfer.isIndeterminate = !fraction;
  return transfer;
}

// Works on its own copy of the transfer, so it can wrap a row() call directly inside a list of
// rows.
Transfer withDestination(Transfer transfer, CopyDestination destination) {
  transfer.destination = std::move(destination);
  return transfer;
}

// Dereferences the result without checking it, so pass just paths that fromPath accepts.
FileURL url(std::string_view path) { return *FileURL::fromPath(path); }

// Leaves firstSeen and maxRemaining at 0. Other values in a finished transfer's destination must
// therefore have come from the operation, not from the test's input.
CopyDestination destination(std::string_view target, std::optional<std::string_view> source = {},
                            std::optional<RootSearch> rootSearch = {}) {
  std::optional<FileURL> sourceURL;
  if (source) sourceURL = url(*source);
  return CopyDestination{.target = url(target),
                         .source = sourceURL,
                         .firstSeen = 0,
                         .maxRemaining = 0,
                         .rootSearch = std::move(rootSearch)};
}

// Keeps the order of the transfers, so ElementsAre on the result checks the order of reports as
// well as their ids.
std::vector<std::string> ids(const std::vector<Transfer>& transfers) {
  std::vector<std::string> result;
  for (const Transfer& transfer : transfers) result.push_back(transfer.id);
  return result;
}

// GoogleTest builds a new fixture for each test, so every test begins with an activity that has
// seen no scan and is still in its baseline.
class TransferActivityTest : public ::testing::Test {
 protected:
  // Overwrites the context's now with the argument, so a time set in the context has no effect. An
  // empty optional as the result means there is nothing new to publish, while an empty list means
  // the published rows are to be cleared.
  std::optional<std::vector<Transfer>> scan(double now, FinderScan finderScan,
                                            ScanContext context = {}) {
    context.now = now;
    return activity.merge(finderScan, context);
  }
  std::optional<std::vector<Transfer>> rows(double now, std::vector<Transfer> transfers,
                                            ScanContext context = {}) {
    return scan(now, FinderScan::rows(std::move(transfers)), std::move(context));
  }
  // Idle here means that Finder was read and showed no rows. Hidden progress or an unavailable
  // Finder is a different scan result and restarts the grace period instead of counting towards
  // it.
  std::optional<std::vector<Transfer>> idle(double now, ScanContext context = {}) {
    return scan(now, FinderScan::rows({}), std::move(context));
  }
  // Idle scans one second apart from `from` until the batch finishes (at
  // most ten); returns the finished transfers.
  std::vector<Transfer> finishBatch(double from, ScanContext context = {}) {
    // The one-second step stays below the gap that would restart the grace period. The end is
    // exclusive: from 1, the scans run at 1, 2 and so on up to 10.
    for (double now = from; now < from + 10; now += 1) {
      idle(now, context);
      // Returns at once with a copy, because one more idle scan would replace the result with an
      // empty one.
      if (!activity.completed().empty()) return activity.completed();
    }
    // Reached when none of the ten scans finished anything, which some tests expect.
    return {};
  }
  // An idle first scan ends the baseline, so later rows count as started.
  void watchFromIdle() { idle(-100); }

  TransferActivity activity{testing::builtInVocabulary()};
};

// --- Starting and continuing operations ------------------------------------

TEST_F(TransferActivityTest, RowsPresentAtTheFirstScanAreTrackedButNeverAnnounced) {
  // The first scan publishes both rows unchanged, including the preparing one. Being in the
  // baseline affects announcements, not what is shown.
  EXPECT_THAT(
      rows(0, {row("A", copying("a.txt")), row("P", "Preparing to copy…", {})}),
      Optional(ElementsAre(row("A", copying("a.txt")), row("P", "Preparing to copy…", {}))));
  EXPECT_THAT(activity.started(), IsEmpty());

  // A row that appears later is announced; the baseline row that was only
  // preparing stays silent even once it shows its real label.
  rows(1, {row("A", copying("a.txt")), row("P", copying("p.txt")), row("B", copying("b.txt"))});
  EXPECT_THAT(ids(activity.started()), ElementsAre("B"));
  // Index 1 is the row "P". It became tracked when its real label arrived, although started() left
  // it out, so tracked and announced are separate facts.
  EXPECT_TRUE(activity.operations()[1].tracked);
}

// The second scan has neither id "A" nor an idle scan before it, so "B" with the same label takes
// over the operation. The operation shows the new row and a new lastSeen but keeps the firstSeen
// of 0.
TEST_F(TransferActivityTest, ARowBackUnderANewIdContinuesItsOperation) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"), 0.4)});
  EXPECT_THAT(ids(activity.started()), ElementsAre("A"));

  rows(0.5, {row("B", copying("a.txt"), 0.45)});
  EXPECT_THAT(activity.started(), IsEmpty());
  ASSERT_EQ(activity.operations().size(), 1u);
  EXPECT_EQ(activity.operations()[0].row.id, "B");
  EXPECT_EQ(activity.operations()[0].firstSeen, 0);
  EXPECT_EQ(activity.operations()[0].lastSeen, 0.5);
}

// The preparing row already creates an operation, but an untracked one. The real row continues it
// under a new id, so there is still one operation, and the announcement comes at that moment with
// the id "R".
TEST_F(TransferActivityTest, APreparingRowIsAnnouncedWhenItsRealRowArrives) {
  watchFromIdle();
  rows(0, {row("P", "Preparing to copy “a.txt”…", {}, {})});
  EXPECT_THAT(activity.started(), IsEmpty());
  EXPECT_FALSE(activity.operations()[0].tracked);

  rows(0.5, {row("R", copying("a.txt"), 0.1)});
  EXPECT_THAT(ids(activity.started()), ElementsAre("R"));
  EXPECT_EQ(activity.operations().size(), 1u);
}

struct ContinuationCase {
  // Also becomes the suffix of the test's name, so it must be unique among the cases and made of
  // letters and digits. The same holds for the other case structs.
  const char* name;
  // GoogleTest finds this through argument-dependent lookup and prints the case's name in messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const ContinuationCase& c, std::ostream* os) { *os << c.name; }
  Transfer before;
  bool beforeStopped;
  Transfer after;
  bool continues;
};

class RowContinuation : public TransferActivityTest,
                        public ::testing::WithParamInterface<ContinuationCase> {};

// Shows one row at 0 and another under a different id at 0.5, with an optional stop in between.
// There is no idle scan between them, since that alone would rule out a continuation.
TEST_P(RowContinuation, DecidesWhetherANewIdIsTheVanishedRow) {
  const ContinuationCase& c = GetParam();
  watchFromIdle();
  rows(0, {c.before});
  if (c.beforeStopped) activity.markStopped(c.before.id);
  rows(0.5, {c.after});

  // An operation whose row vanished stays until its batch finishes. A new row that doesn't
  // continue it therefore makes two operations, with the new one at the back.
  ASSERT_EQ(activity.operations().size(), c.continues ? 1u : 2u);
  EXPECT_EQ(activity.operations().back().row.id, c.after.id);
}

// Progress may fall a little between ids: from 0.5, a row at 0.41 continues the operation and one
// at 0.39 does not. A stopping row is exempt, so 0.9 may drop to 0.1. Once an operation is
// stopped, a running row with the same label is a new copy, while a stopping row still belongs to
// the old one. A preparing row names no item, so a row for "b.txt" can continue it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowContinuation,
    ::testing::Values(
        ContinuationCase{"SamePrimaryLabel", row("A", copying("a.txt"), 0.5), false,
                         row("B", copying("a.txt"), 0.45), true},
        ContinuationCase{"OnlyTheItemCountChanged", row("A", copyingItems(5), 0.5), false,
                         row("B", copyingItems(1234), 0.5), true},
        ContinuationCase{"AnotherItem", row("A", copying("a.txt"), 0.5), false,
                         row("B", copying("b.txt"), 0.5), false},
        ContinuationCase{"ProgressFarBelow", row("A", copying("a.txt"), 0.5), false,
                         row("B", copying("a.txt"), 0.39), false},
        ContinuationCase{"ProgressSlightlyBelow", row("A", copying("a.txt"), 0.5), false,
                         row("B", copying("a.txt"), 0.41), true},
        ContinuationCase{"StoppingRowWithTheSamePrimaryLabel", row("A", copying("a.txt"), 0.9),
                         false, row("B", copying("a.txt"), 0.1, kStopping), true},
        ContinuationCase{"StoppingRowWithAnotherPrimaryLabel", row("A", copying("a.txt"), 0.5),
                         false, row("B", kStopping, 0.5, {}), false},
        ContinuationCase{"StoppedPredecessorAndARunningRow", row("A", copying("a.txt"), 0.5), true,
                         row("B", copying("a.txt"), 0.5), false},
        ContinuationCase{"StoppedPredecessorAndItsStoppingRow", row("A", copying("a.txt"), 0.5),
                         true, row("B", copying("a.txt"), 0.5, kStopping), true},
        ContinuationCase{"PreparingPredecessor", row("A", "Preparing to copy…", {}, {}), false,
                         row("B", copying("b.txt"), 0.0), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The label is the same in both rows, but the scan at 0.5 showed nothing. A row can take over from
// one that vanished between two neighbouring scans, not across an idle one. Operation "A" is still
// listed because its grace period is running.
TEST_F(TransferActivityTest, NewIdsAfterAnIdleScanStartNewOperations) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  idle(0.5);
  rows(1, {row("B", copying("a.txt"))});
  EXPECT_EQ(activity.operations().size(), 2u);
  EXPECT_THAT(ids(activity.started()), ElementsAre("B"));
}

// Both new rows match the vanished "A". The first in the list takes over its operation, which
// leaves "C" to start one of its own.
TEST_F(TransferActivityTest, EachVanishedRowIsContinuedByOneNewRowAtMost) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  rows(0.5, {row("B", copying("a.txt")), row("C", copying("a.txt"))});
  EXPECT_EQ(activity.operations().size(), 2u);
  EXPECT_THAT(ids(activity.started()), ElementsAre("C"));
}

// The row shows old in one scan and next in the following one; kept is what the operation must
// hold afterwards.
struct CarryOverCase {
  const char* name;
  friend void PrintTo(const CarryOverCase& c, std::ostream* os) { *os << c.name; }
  std::optional<CopyDestination> old;
  std::optional<CopyDestination> next;
  std::optional<CopyDestination> kept;
};

class DestinationCarryOver : public TransferActivityTest,
                             public ::testing::WithParamInterface<CarryOverCase> {};

// Both rows use the id "A", so they belong to the same operation by id and the cases test nothing
// but the choice of destination.
TEST_P(DestinationCarryOver, KeepsTheBetterDestinationOfTheSamePlace) {
  const CarryOverCase& c = GetParam();
  Transfer first = row("A", copying("a.txt"));
  first.destination = c.old;
  Transfer second = row("A", copying("a.txt"));
  second.destination = c.next;
  rows(0, {first});
  rows(0.5, {second});
  EXPECT_EQ(activity.operations()[0].row.destination, c.kept);
}

// A target with its source known, the most detailed form in these cases and so the one worth
// keeping against a vaguer successor.
const CopyDestination kKnownSource = destination("/V/Docs/a.txt", "/Src/a.txt");

// A new destination replaces the old one unless it says less about the same place. With
// "/V/Docs/a.txt" and its source known, the old one survives an absent destination, the same
// target without a source, and a root search in "/V/Docs", the folder that contains it. Plain
// "/V/Docs" without a root search replaces it, and so does a root search in "/V/Other".
INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationCarryOver,
    ::testing::Values(
        CarryOverCase{
            "NoOldDestination", {}, destination("/V/Docs/a.txt"), destination("/V/Docs/a.txt")},
        CarryOverCase{"NoNewDestination", kKnownSource, {}, kKnownSource},
        CarryOverCase{"OldWithoutSource", destination("/V/Docs/a.txt"), destination("/W/b.txt"),
                      destination("/W/b.txt")},
        CarryOverCase{"NewWithSource", kKnownSource, destination("/W/b.txt", "/Src/b.txt"),
                      destination("/W/b.txt", "/Src/b.txt")},
        CarryOverCase{"SameTargetWithoutSource", kKnownSource, destination("/V/Docs/a.txt"),
                      kKnownSource},
        CarryOverCase{"RootSearchOfTheContainingFolder", kKnownSource,
                      destination("/V/Docs", {}, RootSearch::directory()), kKnownSource},
        CarryOverCase{"ContainingFolderWithoutRootSearch", kKnownSource, destination("/V/Docs"),
                      destination("/V/Docs")},
        CarryOverCase{"RootSearchOfAnotherFolder", kKnownSource,
                      destination("/V/Other", {}, RootSearch::directory()),
                      destination("/V/Other", {}, RootSearch::directory())}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows at 4 and 5 bring no destination, so the one from 3 must be carried along to the end.
// The counts 12, 40 and 2 show that the maximum is kept, not the first or the last value.
TEST_F(TransferActivityTest, FinishedDestinationCarriesTheOperationsFirstSeenAndLargestCount) {
  watchFromIdle();
  rows(3, {withDestination(row("A", copyingItems(12)), destination("/V/Docs"))});
  rows(4, {row("A", copyingItems(40))});
  rows(5, {row("A", copyingItems(2))});
  EXPECT_EQ(activity.operations()[0].maxRemaining, 40);

  // The scans run at 6, 7 and 8, and the batch finishes at 8, two seconds after the first idle
  // one.
  const auto finished = finishBatch(6);
  ASSERT_EQ(finished.size(), 1u);
  ASSERT_TRUE(finished[0].destination);
  EXPECT_EQ(finished[0].destination->firstSeen, 3);
  EXPECT_EQ(finished[0].destination->maxRemaining, 40);
}

// The alert shows just in the scan at 0.5. "A" was already running and "B" first appears in that
// scan, so both are marked, and the mark stays after the alert is gone. "C" arrives one scan later
// and is not marked.
TEST_F(TransferActivityTest, AlertsMarkEveryRunningOperationAndTheirFinishedTransfers) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  rows(0.5, {row("A", copying("a.txt")), row("B", copying("b.txt"))}, {.alertShowing = true});
  rows(1, {row("A", copying("a.txt")), row("B", copying("b.txt")), row("C", copying("c.txt"))});

  const auto finished = finishBatch(2);
  ASSERT_EQ(finished.size(), 3u);
  EXPECT_TRUE(finished[0].alertSeen);
  EXPECT_TRUE(finished[1].alertSeen);
  EXPECT_FALSE(finished[2].alertSeen);
  EXPECT_EQ(finished[0].outcome(testing::builtInVocabulary()), TransferOutcome::ended);
}

// --- Stopping --------------------------------------------------------------

TEST_F(TransferActivityTest, AStoppingRowStopsItsOperationWhichIsReportedEvenUntracked) {
  // The row's main label is the stopping text, so no item is known and the operation stays
  // untracked and unannounced. It is still reported at the end because it was stopped, unlike an
  // operation that did nothing but prepare.
  watchFromIdle();
  rows(0, {row("A", kStopping, {}, {})});
  EXPECT_THAT(activity.started(), IsEmpty());
  EXPECT_TRUE(activity.operations()[0].stopped);
  EXPECT_FALSE(activity.operations()[0].tracked);

  const auto finished = finishBatch(1);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].outcome(testing::builtInVocabulary()), TransferOutcome::stopped);
}

TEST_F(TransferActivityTest, MarkStoppedStopsTheOperationShowingThatId) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt")), row("B", copying("b.txt"))});
  // An id that no operation shows is ignored and leaves the others as they were.
  activity.markStopped("nobody");
  EXPECT_FALSE(activity.operations()[0].stopped);
  EXPECT_FALSE(activity.operations()[1].stopped);

  activity.markStopped("B");
  // The stop is remembered by the operation, so it reaches the finished transfer although no row
  // showed a stopping label.
  const auto finished = finishBatch(1);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_FALSE(finished[0].stopped);
  EXPECT_TRUE(finished[1].stopped);
  EXPECT_EQ(finished[1].outcome(testing::builtInVocabulary()), TransferOutcome::stopped);
}

// "P" was never tracked or stopped, so it is missing from the finished transfers. Its operation is
// still removed along with the rest of the batch.
TEST_F(TransferActivityTest, AnOperationThatOnlyPreparedEndsWithoutAReport) {
  watchFromIdle();
  rows(0, {row("P", "Preparing to copy…", {}, {}), row("A", copying("a.txt"))});
  EXPECT_THAT(ids(finishBatch(1)), ElementsAre("A"));
  EXPECT_THAT(activity.operations(), IsEmpty());
}

// --- Other scan results ------------------------------------------------------

TEST_F(TransferActivityTest, HiddenProgressPublishesThePlaceholderAndKeepsOperations) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  // Finder is working but its rows can't be read, so one synthetic row stands for them. The known
  // operations are left alone, which lets "A" continue without a second announcement once its row
  // is back.
  const auto published = scan(0.5, FinderScan::hidden());
  ASSERT_TRUE(published);
  ASSERT_EQ(published->size(), 1u);
  const Transfer& placeholder = published->front();
  EXPECT_EQ(placeholder.id, "hidden-progress");
  EXPECT_TRUE(placeholder.isIndeterminate);
  EXPECT_FALSE(placeholder.fractionCompleted);
  EXPECT_EQ(placeholder.primaryLabel, "Finder transfer in progress");
  EXPECT_EQ(placeholder.secondaryLabel, "Show Finder’s progress window for details.");
  EXPECT_FALSE(placeholder.cancelButton);

  EXPECT_EQ(activity.operations().size(), 1u);
  EXPECT_THAT(ids(activity.confirmed()), ElementsAre("A"));
  rows(1, {row("A", copying("a.txt"))});
  EXPECT_EQ(activity.operations().size(), 1u);
  EXPECT_THAT(activity.started(), IsEmpty());
}

// Expects no value rather than an empty list: a failed read says nothing about the copies, so the
// rows already published must stay.
TEST_F(TransferActivityTest, UnavailableFinderChangesNothingPublished) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  EXPECT_EQ(scan(0.5, FinderScan::unavailable()), std::nullopt);
  EXPECT_EQ(activity.operations().size(), 1u);
}

// Unlike an unavailable Finder, one that has exited can't finish its copies. The rows are cleared
// by publishing an empty list, nothing is reported as completed, and the baseline starts again.
TEST_F(TransferActivityTest, FinderExitingDropsEverythingWithoutReports) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  EXPECT_THAT(scan(0.5, FinderScan::finderExited()), Optional(IsEmpty()));
  EXPECT_THAT(activity.completed(), IsEmpty());
  EXPECT_THAT(activity.operations(), IsEmpty());
  EXPECT_TRUE(activity.baseline());

  // Does two jobs: it shows that no late report follows, and its idle scans end the renewed
  // baseline. Without them, "B" would count as already present and would not be announced.
  EXPECT_THAT(finishBatch(1), IsEmpty());
  rows(20, {row("B", copying("b.txt"))});
  EXPECT_THAT(activity.started(), ElementsAre(row("B", copying("b.txt"))));
}

// Each kind of result is first shown to be filled and then to be gone after the next merge,
// whatever that scan was: a quick copy, a row or an unavailable Finder.
TEST_F(TransferActivityTest, ResultsHoldOnlyTheLastMerge) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  finishBatch(1);
  ASSERT_FALSE(activity.completed().empty());
  scan(4, FinderScan::quickCopy(destination("/V/Docs/q.txt", "/Src/q.txt")));
  EXPECT_THAT(activity.completed(), IsEmpty());
  ASSERT_TRUE(activity.quickCheck());

  rows(5, {row("B", copying("b.txt"))});
  EXPECT_FALSE(activity.quickCheck());
  EXPECT_FALSE(activity.started().empty());
  scan(5.5, FinderScan::unavailable());
  EXPECT_THAT(activity.started(), IsEmpty());
}

// --- The idle grace period ---------------------------------------------------

enum class Quiet { empty, pending, unavailable, hidden };

struct IdleStep {
  // The time at which the scan ended, passed on as now.
  double at;
  Quiet scan = Quiet::empty;
  // When the scan began reading Finder; absent: at `at` (an instant scan).
  std::optional<double> startedAt = std::nullopt;
};

// The steps follow a row shown at -0.5. An empty finishesAt means that the batch must still be
// open after the last step.
struct GraceCase {
  const char* name;
  friend void PrintTo(const GraceCase& c, std::ostream* os) { *os << c.name; }
  FinishTiming timing;
  std::optional<UndoState> undo;
  bool stopped;
  std::vector<IdleStep> steps;
  std::optional<double> finishesAt;
};

class GracePeriod : public TransferActivityTest, public ::testing::WithParamInterface<GraceCase> {
 protected:
  FinderScan quiet(Quiet kind) {
    switch (kind) {
      case Quiet::empty:
        return FinderScan::rows({});
      case Quiet::pending:
        return FinderScan::pendingQuickCopy();
      case Quiet::unavailable:
        return FinderScan::unavailable();
      case Quiet::hidden:
        return FinderScan::hidden();
    }
    // Each enumerator returns above. This gives the function a value on the path past the switch,
    // where running off the end would be undefined.
    return FinderScan::rows({});
  }
};

TEST_P(GracePeriod, FinishesTheBatchAtTheFirstScanAfterIt) {
  const GraceCase& c = GetParam();
  const ScanContext context{.undo = c.undo, .timing = c.timing};
  watchFromIdle();
  // Half a second before the first step at 0, close enough that the period can begin with that
  // step.
  rows(-0.5, {row("A", copying("a.txt"))}, context);
  if (c.stopped) activity.markStopped("A");

  std::optional<double> finishedAt;
  // Runs all the steps even after the batch has finished, so a second report for the same batch is
  // noticed.
  for (const IdleStep& step : c.steps) {
    ScanContext stepContext = context;
    stepContext.startedAt = step.startedAt;
    scan(step.at, quiet(step.scan), stepContext);
    if (!activity.completed().empty()) {
      EXPECT_FALSE(finishedAt) << "finished twice";
      finishedAt = step.at;
    }
  }
  EXPECT_EQ(finishedAt, c.finishesAt);
}

// The period is two seconds, or five with the "all" timing while a bare undo title shows and a
// copy was not stopped. Between scans, 1.25 seconds is tolerated and 1.5 restarts it: after 0 and
// 1.5, the batch is open at 3.4 and finishes at 3.5. A restart counts from the end of a scan, so
// one that ran from 1.5 to 3.0 leads to a finish at 5.2, not 4.5. A pending quick copy delays the
// finish but not the clock, hence the finish at 4.0 right after it clears.
INSTANTIATE_TEST_SUITE_P(
    Cases, GracePeriod,
    ::testing::Values(
        GraceCase{"TwoSecondsOfIdleScans", FinishTiming::each, {}, false, {{0}, {1}, {2}}, 2.0},
        GraceCase{"AGapOverTheLimitRestartsThePeriod",
                  FinishTiming::each,
                  {},
                  false,
                  {{0}, {1.5}, {2.5}, {3.4}, {3.5}},
                  3.5},
        GraceCase{
            "AGapAtTheLimitKeepsThePeriod", FinishTiming::each, {}, false, {{0}, {1.25}, {2}}, 2.0},
        // A slow Finder stretches each scan; only the time between one scan's
        // end and the next one's start leaves Finder unwatched.
        GraceCase{"SlowScansThatFollowEachOtherKeepThePeriod",
                  FinishTiming::each,
                  {},
                  false,
                  {{0}, {1.8, Quiet::empty, 0.3}, {3.6, Quiet::empty, 1.9}},
                  3.6},
        GraceCase{
            "AGapBeforeASlowScanStillRestartsThePeriod",
            FinishTiming::each,
            {},
            false,
            {{0}, {3.0, Quiet::empty, 1.5}, {4.5, Quiet::empty, 3.1}, {5.2, Quiet::empty, 4.6}},
            5.2},
        GraceCase{"AllTimingWithABareUndoWaitsLonger",
                  FinishTiming::all,
                  UndoState::bare(),
                  false,
                  {{0}, {1}, {2}, {3}, {4}, {4.9}, {5}},
                  5.0},
        GraceCase{"AllTimingWithABareUndoButNothingRunning",
                  FinishTiming::all,
                  UndoState::bare(),
                  true,
                  {{0}, {1}, {2}},
                  2.0},
        GraceCase{"EachTimingIgnoresTheBareUndo",
                  FinishTiming::each,
                  UndoState::bare(),
                  false,
                  {{0}, {1}, {2}},
                  2.0},
        GraceCase{"APendingQuickCopyHoldsTheAllTiming",
                  FinishTiming::all,
                  {},
                  false,
                  {{0, Quiet::pending},
                   {1, Quiet::pending},
                   {2, Quiet::pending},
                   {3, Quiet::pending},
                   {4, Quiet::empty}},
                  4.0},
        GraceCase{"APendingQuickCopyDoesNotHoldTheEachTiming",
                  FinishTiming::each,
                  {},
                  false,
                  {{0, Quiet::pending}, {1, Quiet::pending}, {2, Quiet::pending}},
                  2.0},
        GraceCase{"UnavailableFinderRestartsThePeriod",
                  FinishTiming::each,
                  {},
                  false,
                  {{0}, {1, Quiet::unavailable}, {1.5}, {2.5}, {3.5}},
                  3.5},
        GraceCase{"HiddenProgressRestartsThePeriod",
                  FinishTiming::each,
                  {},
                  false,
                  {{0}, {1, Quiet::hidden}, {1.5}, {2.5}, {3.4}},
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// With no batch open there is no grace period to time, so idleSince stays unset and the empty list
// is published at once. The same scan ends the baseline.
TEST_F(TransferActivityTest, AnIdleScanWithoutOperationsPublishesAnEmptyList) {
  EXPECT_THAT(idle(0), Optional(IsEmpty()));
  EXPECT_FALSE(activity.idleSince());
  EXPECT_FALSE(activity.baseline());
}

// The idle scans at 1 and 2 publish nothing, which leaves the rows on show during the grace
// period. The finish at 3 clears them and resets the batch's state.
TEST_F(TransferActivityTest, AFinishEndsTheBatch) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  EXPECT_EQ(idle(1), std::nullopt);
  EXPECT_EQ(idle(2), std::nullopt);
  EXPECT_THAT(idle(3), Optional(IsEmpty()));
  EXPECT_THAT(ids(activity.completed()), ElementsAre("A"));
  EXPECT_THAT(activity.operations(), IsEmpty());
  EXPECT_THAT(activity.confirmed(), IsEmpty());
  EXPECT_FALSE(activity.idleSince());
  EXPECT_FALSE(activity.lastIdle());
  // The released copy outlives its batch so that a later quick copy of the same item can be
  // recognised.
  ASSERT_EQ(activity.recent().size(), 1u);
  EXPECT_EQ(activity.recent()[0].released, 3);
}

// --- The finished transfer ---------------------------------------------------

struct DegradedCase {
  const char* name;
  friend void PrintTo(const DegradedCase& c, std::ostream* os) { *os << c.name; }
  Transfer final;
  bool degraded;
  std::string primary;
  std::optional<double> fraction;
};

class FinalRow : public TransferActivityTest, public ::testing::WithParamInterface<DegradedCase> {};

// The first scan provides a complete snapshot at 0.6, and the final row then replaces it. Whether
// the finished transfer uses the final row or the snapshot depends on what the final row can still
// tell.
TEST_P(FinalRow, FallsBackToTheLastCompleteSnapshotWhenItLostItsLabels) {
  const DegradedCase& c = GetParam();
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"), 0.6)});
  rows(0.5, {c.final});

  const auto finished = finishBatch(1);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].degraded, c.degraded);
  EXPECT_EQ(finished[0].primaryLabel, c.primary);
  EXPECT_EQ(finished[0].fractionCompleted, c.fraction);
  EXPECT_EQ(finished[0].isIndeterminate, !c.fraction);
}

// A degraded row takes its label from the snapshot. Its fraction is 1.0 if it had reached full
// progress or says "Done"; otherwise it falls back to 0.6, even when the row itself showed 0.7 or
// 0.9. A stopping text in place of the size line is not a loss of labels, so that row keeps its
// own 0.7.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinalRow,
    ::testing::Values(
        DegradedCase{"CompleteLabels", row("A", copying("a.txt"), 0.8), false, copying("a.txt"),
                     0.8},
        DegradedCase{"UnreadableSizeAtFullProgress", row("A", copying("a.txt"), 1.0, "Zero KB"),
                     true, copying("a.txt"), 1.0},
        DegradedCase{"NoSizeLine", row("A", copying("a.txt"), 0.7, {}), true, copying("a.txt"),
                     0.6},
        DegradedCase{"DoneLabel", row("A", "Done", {}, {}), true, copying("a.txt"), 1.0},
        DegradedCase{"UnreadablePrimaryLabel", row("A", "Copying…", 0.9), true, copying("a.txt"),
                     0.6},
        DegradedCase{"StoppingLabel", row("A", copying("a.txt"), 0.7, kStopping), false,
                     copying("a.txt"), 0.7}),
    [](const auto& info) { return std::string(info.param.name); });

// The missing size line makes the transfer fall back to the earlier snapshot, but the destination
// must not go back with it: "/W/a.txt" is the newer one and has a source.
TEST_F(TransferActivityTest, ADegradedTransferKeepsTheFinalRowsDestination) {
  watchFromIdle();
  rows(0, {withDestination(row("A", copying("a.txt")), destination("/V/Docs/a.txt"))});
  rows(0.5, {withDestination(row("A", copying("a.txt"), 0.7, {}),
                             destination("/W/a.txt", "/Src/a.txt"))});
  const auto finished = finishBatch(1);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_TRUE(finished[0].degraded);
  ASSERT_TRUE(finished[0].destination);
  EXPECT_EQ(finished[0].destination->target, url("/W/a.txt"));
}

// --- Undo confirmation -------------------------------------------------------

TEST_F(TransferActivityTest, AnUndoFlipNamingOneOfSeveralCopiesConfirmsThatCopy) {
  watchFromIdle();
  // The bare title has to be seen first. A flip is the change from a bare undo title to one that
  // describes a copy.
  rows(0, {row("A", copying("a.txt")), row("B", copying("b.txt"))}, {.undo = UndoState::bare()});
  EXPECT_TRUE(activity.sawBareUndo());
  idle(1, {.undo = UndoState::copy("b.txt")});
  // The extra parentheses keep the preprocessor from splitting the braces at the comma into two
  // macro arguments.
  EXPECT_EQ(activity.undoFlip(), (UndoFlip{"b.txt", 1}));

  const auto finished = finishBatch(2, {.undo = UndoState::copy("b.txt")});
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_FALSE(finished[0].undoConfirmed);
  EXPECT_TRUE(finished[1].undoConfirmed);
  EXPECT_FALSE(activity.undoFlip());
  EXPECT_FALSE(activity.sawBareUndo());
}

// "A" and "B" copy the same name into different folders, and the undo title gives the name alone.
// It can't tell which one succeeded, so neither is confirmed.
TEST_F(TransferActivityTest, AFlipNamingTwoCopiesOfTheSameNameConfirmsNeither) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt", "X")), row("B", copying("a.txt", "Y"))},
       {.undo = UndoState::bare()});
  idle(1, {.undo = UndoState::copy("a.txt")});
  const auto finished = finishBatch(2);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_FALSE(finished[0].undoConfirmed);
  EXPECT_FALSE(finished[1].undoConfirmed);
}

struct FlipCase {
  const char* name;
  friend void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }
  std::string primary;
  // Empty stands for an undo title that describes a copy without naming an item.
  std::optional<std::string> flipName;
  // Negative values put the flip before the last row. It must not be 0, since neither branch of
  // the test would then send the flip, and must stay above -1 to come after the first row.
  double flipDelay;  // after the last row
  bool alert;
  bool confirmed;
};

class SingleCopyFlip : public TransferActivityTest,
                       public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SingleCopyFlip, ConfirmsTheOnlyFinishedCopyByNameOrTiming) {
  const FlipCase& c = GetParam();
  watchFromIdle();
  const double lastRowAt = 1;
  const double flipAt = lastRowAt + c.flipDelay;
  const ScanContext flip{.undo = UndoState::copy(c.flipName)};
  rows(0, {row("A", c.primary)}, {.undo = UndoState::bare(), .alertShowing = c.alert});
  // A flip before the last row has to arrive together with the running row. With a delay of -0.75
  // it comes at 0.25, between the rows at 0 and 1.
  if (flipAt < lastRowAt) rows(flipAt, {row("A", c.primary)}, flip);
  rows(lastRowAt, {row("A", c.primary)});
  if (flipAt > lastRowAt) idle(flipAt, flip);
  // Makes sure the flip was recorded with its time, so that an unconfirmed copy is due to the
  // matching and not to a missed flip.
  ASSERT_EQ(activity.undoFlip(), (UndoFlip{c.flipName, flipAt}));

  // Starts after the later of the two times, so the scans still move forward when the flip came
  // first.
  const auto finished = finishBatch(std::max(flipAt, lastRowAt) + 0.5);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].undoConfirmed, c.confirmed);
}

// A matching name confirms the copy even five seconds later, while another name rules it out after
// half a second. A title without a name is accepted for the single named copy. A count copy
// depends on timing: 0.8 seconds after its last row is close enough, 1.2 is not, and a flip during
// the copy counts. An alert leaves even the 0.8 case unconfirmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleCopyFlip,
    ::testing::Values(
        FlipCase{"NamedCopyAndMatchingName", copying("a.txt"), "a.txt", 5, false, true},
        FlipCase{"NamedCopyAndAnotherName", copying("a.txt"), "b.txt", 0.5, false, false},
        FlipCase{"NamedCopyAndACountTitle", copying("a.txt"), std::nullopt, 0.5, false, true},
        FlipCase{"CountCopyShortlyAfterItsLastRow", copyingItems(3), std::nullopt, 0.8, false,
                 true},
        FlipCase{"CountCopyTooLongAfterItsLastRow", copyingItems(3), std::nullopt, 1.2, false,
                 false},
        FlipCase{"CountCopyFlipBeforeItsLastRow", copyingItems(3), std::nullopt, -0.75, false,
                 true},
        FlipCase{"CountCopyThatSawAnAlert", copyingItems(3), std::nullopt, 0.8, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferActivityTest, ACopyStartedAfterTheFlipClearsIt) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))}, {.undo = UndoState::bare()});
  idle(1, {.undo = UndoState::copy("a.txt")});
  ASSERT_TRUE(activity.undoFlip());
  // The title still names "a.txt", but the bare title seen earlier was forgotten when "B" started,
  // so this scan can't record the same flip again.
  rows(1.5, {row("B", copying("b.txt"))}, {.undo = UndoState::copy("a.txt")});
  EXPECT_FALSE(activity.undoFlip());
  EXPECT_FALSE(activity.sawBareUndo());

  const auto finished = finishBatch(2);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_FALSE(finished[0].undoConfirmed);
  EXPECT_FALSE(finished[1].undoConfirmed);
}

// The title changes to the right name, but from some other action and not from a bare title. That
// is no evidence for this copy, so it ends unconfirmed.
TEST_F(TransferActivityTest, ACopyTitleWithoutAnEarlierBareTitleIsNoFlip) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))}, {.undo = UndoState::other()});
  idle(1, {.undo = UndoState::copy("a.txt")});
  EXPECT_FALSE(activity.undoFlip());
  const auto finished = finishBatch(2);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_FALSE(finished[0].undoConfirmed);
}

// --- Quick copies ------------------------------------------------------------

TEST_F(TransferActivityTest, AQuickCopyInsideTheGracePeriodIsDropped) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt"))});
  // The batch of "A" is still open, so this scan acts like any other idle scan in the grace
  // period: it publishes nothing and asks for no check.
  EXPECT_EQ(scan(1, FinderScan::quickCopy(destination("/V/q.txt", "/S/q.txt"))), std::nullopt);
  EXPECT_FALSE(activity.quickCheck());
}

// With no batch open, the check holds the quick copy itself, no finished ids and no duplicate. It
// is made even on the very first scan.
TEST_F(TransferActivityTest, AQuickCopyWhileIdleIsCheckedAlone) {
  const CopyDestination quick = destination("/V/Docs/q.txt", "/S/q.txt");
  EXPECT_THAT(scan(0, FinderScan::quickCopy(quick)), Optional(IsEmpty()));
  EXPECT_EQ(activity.quickCheck(), (QuickCopyCheck{quick, {}, std::nullopt}));
}

TEST_F(TransferActivityTest, AQuickCopyInTheFinishingScanJoinsAndRepeatsTheFinishedCopy) {
  watchFromIdle();
  rows(0, {withDestination(row("A", copying("a.txt")), destination("/V/Docs/a.txt")),
           row("B", copying("b.txt"))});
  idle(1);
  idle(2);
  const CopyDestination quick = destination("/V/Docs/a.txt", "/S/a.txt");
  // Two seconds after the first idle scan, this one both ends the batch and brings the quick copy.
  // The check therefore lists both finished ids, and names "A" as the duplicate because its target
  // is the same path.
  EXPECT_THAT(scan(3, FinderScan::quickCopy(quick)), Optional(IsEmpty()));
  EXPECT_THAT(ids(activity.completed()), ElementsAre("A", "B"));
  EXPECT_EQ(activity.quickCheck(), (QuickCopyCheck{quick, {"A", "B"}, "A"}));
}

// The row had no destination, so the match rests on its label: item "a.txt" in a folder called
// "Docs". Matching does not use up the remembered copy; age removes it.
TEST_F(TransferActivityTest, FinishedCopiesAreRememberedForTenSeconds) {
  watchFromIdle();
  rows(0, {row("A", copying("a.txt", "Docs"))});
  finishBatch(1);  // finishes at 3
  ASSERT_EQ(activity.recent().size(), 1u);
  const CopyDestination quick = destination("/V/Docs/a.txt", "/S/a.txt");

  // Exactly ten seconds after the finish at 3, which still counts as remembered.
  scan(13, FinderScan::quickCopy(quick));
  ASSERT_TRUE(activity.quickCheck());
  EXPECT_EQ(activity.quickCheck()->duplicateID, "A");

  // Just past ten seconds, the copy is dropped before the duplicate search, so the same quick copy
  // now has no match.
  scan(13.001, FinderScan::quickCopy(quick));
  ASSERT_TRUE(activity.quickCheck());
  EXPECT_EQ(activity.quickCheck()->duplicateID, std::nullopt);
  EXPECT_THAT(activity.recent(), IsEmpty());
}

struct ReleasedCase {
  const char* name;
  friend void PrintTo(const ReleasedCase& c, std::ostream* os) { *os << c.name; }
  ReleasedCopy released;
  std::string target;
  bool matches;
};

// Needs no fixture because matchesReleased gets everything it compares as arguments.
class ReleasedMatch : public ::testing::TestWithParam<ReleasedCase> {};

TEST_P(ReleasedMatch, RecognisesTheSameCopy) {
  const ReleasedCase& c = GetParam();
  EXPECT_EQ(matchesReleased(c.released, destination(c.target)), c.matches);
}

// Leaves out whatever is not given, so each case can show which of target and label decided the
// match.
ReleasedCopy released(std::optional<std::string_view> target, std::optional<CopyLabel> label) {
  ReleasedCopy copy{"A"};
  if (target) copy.target = url(*target);
  copy.label = std::move(label);
  return copy;
}

const CopyLabel kNamedLabel{"Docs", "a.txt", std::nullopt, std::nullopt};
// A count label has no item name to compare, and its text holds "#" where the number was.
const CopyLabel kCountLabel{"Docs", std::nullopt, 3, "Copying # items to “Docs”"};

// Either an equal target or an equal label is enough. The label gives just the folder's own name,
// so "/W/Docs/a.txt" matches even when the known target was "/V/Docs". Names are compared by
// canonical equivalence: "e" followed by U+0301 equals the single character U+00E9, and the
// escapes keep the two spellings distinct in the source. With neither target nor label there is no
// match.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReleasedMatch,
    ::testing::Values(
        ReleasedCase{"SameTarget", released("/V/Docs/a.txt", {}), "/V/Docs/a.txt", true},
        ReleasedCase{"SameNameInAFolderOfTheSameName", released("/V/Docs", kNamedLabel),
                     "/W/Docs/a.txt", true},
        ReleasedCase{"CanonicallyEquivalentName",
                     released({}, CopyLabel{"Docs", "cafe\u0301.txt", {}, {}}),
                     "/W/Docs/caf\u00e9.txt", true},
        ReleasedCase{"SameNameInAnotherFolder", released({}, kNamedLabel), "/W/Other/a.txt", false},
        ReleasedCase{"AnotherName", released({}, kNamedLabel), "/W/Docs/b.txt", false},
        ReleasedCase{"CountLabel", released({}, kCountLabel), "/W/Docs/a.txt", false},
        ReleasedCase{"NothingKnown", released({}, {}), "/W/Docs/a.txt", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drovane
