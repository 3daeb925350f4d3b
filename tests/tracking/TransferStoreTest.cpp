/*
 * Drives TransferStore through a fake Finder, workspace, disk and virtual clock, so that timing
 * can be checked to a hundredth of a second without waiting. A test puts a window tree in place
 * with show(), advances the clock so that the store's poll timer fires and scans it, then reads
 * what callbacks, probes and log sink have recorded. The fixture's vectors keep the order of
 * events across all callbacks, which many tests compare as a whole. Windows must be shown before
 * the clock moves, because a poll sees only the tree in place when it runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility/ForwardingAccessibility.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "platform/foundation/BundleIdentifier.h"
#include "platform/log/MemoryLogSink.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "preferences/PreferenceKeys.h"
#include "support/FinderTestSupport.h"
#include "support/Vocabulary.h"
#include "tracking/TransferStore.h"

namespace drovane {
namespace {

using testing::BrowserDescription;
using testing::browserWindow;
using ::testing::Contains;
using testing::EditMenu;
using ::testing::ElementsAre;
using testing::finderMenuBar;
using testing::finderWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::plainBrowser;
using testing::ProgressRowDescription;
using testing::progressWindow;
using ::testing::StartsWith;

namespace key = preference_key;

constexpr ProcessID kOwnPID = 100;
// Activations are compared with this PID while show() takes the process from the FinderState, so
// it has to equal the PID that state reports.
constexpr ProcessID kFinderPID = 501;
constexpr ProcessID kEditorPID = 777;
const std::string kSizeLine = "1 MB of 4 MB \u2013 About 5 seconds";
const std::string kCopyA = "Undo Copy of \u201ca.txt\u201d";

// A messaging timeout set on an element of the tree.
struct Timeout {
  // Optional because idOf() gives an optional; the hook adds an entry only when there is an id.
  std::optional<std::string> element;
  float seconds;
  friend bool operator==(const Timeout&, const Timeout&) = default;
};

// The value is a percentage: 25 comes out of the scan as fraction 0.25, and 95 is past the 0.9 at
// which polling speeds up. The default label names Report.pdf, so such a row is a different copy
// from the a.txt quick copy.
ProgressRowDescription rowDescription(
    std::string id, double value = 25,
    std::string primary = "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d") {
  return ProgressRowDescription{std::move(id), std::move(primary), kSizeLine, value};
}

FinderState withUndo(std::vector<ElementDescription> windows, const std::string& undoTitle) {
  return finderWith(std::move(windows), finderMenuBar(EditMenu{undoTitle, true, "Redo", false}));
}

// a.txt shown in Documents and selected on the Desktop: what Finder looks
// like right after a quick copy from the Desktop into Documents.
std::vector<ElementDescription> quickCopyWindows() {
  return {
      browserWindow(BrowserDescription{"docs", "Documents", "/Users/me/Documents", {"a.txt"}, {}}),
      browserWindow(BrowserDescription{
          "desk", "Desktop", "/Users/me/Desktop", {"a.txt"}, std::string("a.txt")})};
}

class TransferStoreTest : public ::testing::Test {
 protected:
  TransferStoreTest() {
    ForwardingAccessibility::Hooks hooks;
    hooks.onTimeout = [this](const AXUIElement& element, float seconds) {
      // Elements for which the tree has no id are skipped, so a test can expect the exact list of
      // named elements.
      if (const auto id = finder.idOf(element)) elementTimeouts.push_back({id, seconds});
    };
    ax.setHooks(std::move(hooks));
    workspace.setRunningApplications({{"com.example.editor", kEditorPID}});
    // Finder has to exist in both fakes before a test starts the store, since the first scan runs
    // at the time of the start.
    show(finderWith({}));
    makeStore();
  }

  // Replaces the store with a new one that is not yet started. Tests that loop over cases call it
  // again so that no transfer, batch or timer state carries over; the recording vectors, the
  // defaults and the log sink are shared and have to be cleared separately.
  void makeStore() {
    DiskChecks disk;
    // Finds every transfer complete, so a report titled "Transfer complete" shows that this check
    // ran, while "Copy ended" shows a finish without proof.
    disk.finished = [this](const Transfer& transfer, double, const CopyDestination&) {
      probed.push_back(transfer.id);
      // Moves the virtual clock during the check, which gives the traced duration a known value:
      // 0.1 s becomes ms=100.
      runtime.clock().sleepFor(probeCost);
      return CheckResult::proof(TransferOutcome::complete);
    };
    disk.quickCopy = [this](double, double, const CopyDestination& destination) {
      // Quick copies are noted by target path and transfers by id, so one list shows which kind of
      // check ran.
      probed.push_back(destination.target.path());
      runtime.clock().sleepFor(probeCost);
      return true;
    };
    const Logger log(std::string(kBundleIdentifier), "Finish", {sink});
    store = TransferStore::create(TransferStore::Services{runtime, ax, workspace, defaults, log,
                                                          log.withCategory("Trace"),
                                                          testing::builtInVocabulary(), disk});
    store->observe([this] {
      // The observer runs before the new value is assigned, so the text holds the state being
      // left. A first row appearing gives "change 0", and the list emptying after one row gives
      // "change 1".
      events.push_back("change " + std::to_string(store->transfers().size()) +
                       (store->permissionGranted() ? " granted" : " denied"));
    });
    store->onTransferStarted = [this](const Transfer&) { events.push_back("started"); };
    store->onFinish = [this](const FinishReport& report) {
      events.push_back("finish " + report.title);
      reports.push_back(report);
    };
  }

  void show(FinderState state) {
    // The process is read before the state is moved into the tree; in the other order it would
    // come from a moved-from object.
    workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
    finder.setState(std::move(state));
  }

  // Starts on an empty Finder, so that rows shown later count as started.
  void startQuiet() {
    store->start();
    // Runs the work due at the current time, including the first scan, without moving on to the
    // next poll.
    runtime.runUntilIdle();
    events.clear();
  }

  // Finish and Trace lines share one sink and are told apart by category; the order within a
  // category is kept.
  std::vector<std::string> messages(std::string_view category) const {
    std::vector<std::string> lines;
    for (const LogRecord& record : sink->records()) {
      if (record.category == category) lines.push_back(record.message);
    }
    return lines;
  }

  std::vector<std::string> idsShown() const {
    std::vector<std::string> ids;
    for (const Transfer& transfer : store->transfers()) ids.push_back(transfer.id);
    return ids;
  }

  // Uptime begins at 100.0, so times in the tests such as 101.5 mean 1.5 s after a start made
  // straight away.
  VirtualRuntime runtime{VirtualRuntime::Start{100.0, 1'700'000'000.0}};
  InMemoryAccessibility finder{runtime.clock()};
  // Forwards to the tree and notes the messaging timeouts set on its
  // elements, which the tree keeps to itself.
  ForwardingAccessibility ax{finder};
  std::vector<Timeout> elementTimeouts;
  InMemoryWorkspace workspace{kOwnPID};
  InMemoryUserDefaults defaults;
  std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
  // Seconds that each fake disk check adds to the clock.
  double probeCost = 0.1;
  std::vector<std::string> probed;
  std::vector<std::string> events;
  std::vector<FinishReport> reports;
  // Declared last and so destroyed first, while the vectors its callbacks write to still exist.
  std::shared_ptr<TransferStore> store;
};

TEST_F(TransferStoreTest, StartsWithoutPermissionPollingEverySecondWithoutScanning) {
  finder.setTrusted(false);
  store->start();
  const auto timer = store->timer();
  runtime.advanceBy(5);

  EXPECT_FALSE(store->permissionGranted());
  EXPECT_TRUE(store->transfers().empty());
  EXPECT_EQ(store->currentPollInterval(), 1.0);
  // The interval stays at one second, so five polls must not have replaced the timer.
  EXPECT_EQ(store->timer(), timer);
  // A poll without permission sends Finder no message at all.
  EXPECT_EQ(finder.messageCount(), 0u);
  // One notification at the start and none for the five polls that find nothing new.
  EXPECT_THAT(events, ElementsAre("change 0 denied"));

  // Granted while running: the very next firing notices it and scans.
  finder.setTrusted(true);
  runtime.advanceBy(1);
  EXPECT_TRUE(store->permissionGranted());
  EXPECT_GT(finder.messageCount(), 0u);
  EXPECT_EQ(store->currentPollInterval(), 0.5);
  // The second entry still reads "denied" because observers are told before permissionGranted()
  // switches to true.
  EXPECT_THAT(events, ElementsAre("change 0 denied", "change 0 denied"));
}

TEST_F(TransferStoreTest, OnlyTheFirstStartCounts) {
  store->start();
  const auto timer = store->timer();
  store->start();
  runtime.runUntilIdle();
  EXPECT_EQ(store->timer(), timer);
  // A second start that installed its own timer would double the polling; the count shows there is
  // still one.
  EXPECT_EQ(runtime.timerCount(), 1u);
  EXPECT_TRUE(store->started());
}

TEST_F(TransferStoreTest, ReportsStartsBeforeThePublishedListChanges) {
  startQuiet();
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  runtime.advanceBy(0.5);
  // The "0" is the size before the row is published, so both entries precede the change of
  // transfers().
  EXPECT_THAT(events, ElementsAre("started", "change 0 granted"));
  ASSERT_EQ(store->transfers().size(), 1u);
  EXPECT_EQ(store->overallProgress(), (OverallProgress{0.25, false}));

  // The same rows again: nothing is assigned.
  runtime.advanceBy(0.5);
  EXPECT_EQ(events.size(), 2u);
}

// The expected events hold the order under test: without a disk check the report comes while the
// row is still listed, with one it has to wait for the result.
struct FinishOrderCase {
  const char* what;
  std::vector<ElementDescription> browsers;
  std::vector<std::string> events;
};

TEST_F(TransferStoreTest, FinishesWithoutACheckComeBeforeTheListEmptiesAndCheckedOnesAfter) {
  const FinishOrderCase cases[] = {
      {"no destination, no check", {}, {"finish Copy ended", "change 1 granted"}},
      {"checked on disk", {plainBrowser("docs")}, {"change 1 granted", "finish Transfer complete"}},
  };
  for (const auto& c : cases) {
    makeStore();
    // Each round begins on a Finder without progress rows, since the previous one ended by showing
    // only its browsers.
    startQuiet();
    std::vector<ElementDescription> windows = c.browsers;
    // A browser on Documents is what lets the store resolve the row's destination; without it
    // there is no path to check on disk.
    windows.push_back(progressWindow("p", {rowDescription("r1")}));
    show(finderWith(windows));
    runtime.advanceBy(0.5);
    ASSERT_EQ(store->transfers().size(), 1u) << c.what;
    EXPECT_EQ(store->transfers()[0].destination.has_value(), !c.browsers.empty()) << c.what;

    show(finderWith(c.browsers));
    events.clear();
    // Long enough for the poll that misses the row, the grace period before it is released and the
    // check that follows.
    runtime.advanceBy(3);
    EXPECT_EQ(events, c.events) << c.what;
    EXPECT_TRUE(store->transfers().empty()) << c.what;
    EXPECT_EQ(store->overallProgress(), (OverallProgress{0, true})) << c.what;
  }
}

TEST_F(TransferStoreTest, WithoutStartNoticesFinishesAreStillReported) {
  // This setting silences only the start callback; the expected events lack "started" but keep the
  // finish.
  defaults.set(key::kShowNotices, false);
  startQuiet();
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  runtime.advanceBy(0.5);
  show(finderWith({}));
  runtime.advanceBy(3);
  EXPECT_THAT(events, ElementsAre("change 0 granted", "finish Copy ended", "change 1 granted"));
}

TEST_F(TransferStoreTest, LosingPermissionMidScanDropsTheResultAndResetsOnce) {
  startQuiet();
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  runtime.advanceBy(0.5);  // 100.5: the row is shown
  ASSERT_EQ(store->transfers().size(), 1u);

  FinderState hung = finderWith({progressWindow("p", {rowDescription("r1")})});
  hung.hung = true;
  show(hung);
  // The poll of 101.0 starts a scan that the hung tree holds for 1.5 s, so at 101.2 it is still in
  // flight.
  runtime.advanceBy(0.7);  // 101.2: the scan of 101.0 answers at 102.5
  ASSERT_TRUE(store->scanning());

  // A poll while the scan is in flight does nothing at all.
  const auto messages = finder.messageCount();
  const auto pending = runtime.pendingCount();
  store->poll();
  // With permission in place, a second scan must neither be sent nor queued behind the first, or a
  // hung Finder would pile up work.
  EXPECT_EQ(finder.messageCount(), messages);
  EXPECT_EQ(runtime.pendingCount(), pending);

  finder.setTrusted(false);
  events.clear();
  // Permission is looked at even while a scan is in flight; otherwise the loss would go unnoticed
  // until 102.5.
  runtime.advanceBy(0.5);  // 101.7: the poll of 101.5 sees the loss
  EXPECT_FALSE(store->permissionGranted());
  EXPECT_TRUE(store->transfers().empty());
  EXPECT_EQ(store->emptyPolls(), 0);
  EXPECT_EQ(store->currentPollInterval(), 1.0);
  // Two steps, each announced before it happens: permission drops while one row is listed, then
  // the list empties with permission already gone.
  EXPECT_THAT(events, ElementsAre("change 1 granted", "change 1 denied"));
  const auto timer = store->timer();

  // Runs to 103.7, past the answer at 102.5. Applying that answer would bring back a row without
  // permission, so neither the events nor the tracked operations may change.
  runtime.advanceBy(2);  // the late result arrives and is dropped
  EXPECT_FALSE(store->scanning());
  EXPECT_EQ(store->timer(), timer);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(store->activity().operations().empty());

  // Back with permission the old row is shown again but was no new start.
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  finder.setTrusted(true);
  runtime.advanceBy(1);
  EXPECT_EQ(store->transfers().size(), 1u);
  EXPECT_THAT(events, Not(Contains("started")));
}

// Holds the three arguments of pollInterval() and its answer. rowsHidden is separate from the scan
// because the same rows give another pace when hidden.
struct IntervalCase {
  const char* what;
  FinderScan scan;
  bool rowsHidden;
  int emptyPolls;
  double interval;
};

Transfer rowAt(std::optional<double> fraction, bool indeterminate = false) {
  Transfer transfer;
  transfer.id = "row";
  transfer.fractionCompleted = fraction;
  transfer.isIndeterminate = indeterminate;
  return transfer;
}

// The rules in the table: a visible row at 0.9 or more gives 0.15 s, whatever its position or
// indeterminate flag. Otherwise six or more empty polls give 1.0 s, but only when the scan has no
// rows. Everything else gives 0.5 s, such as a row without a value after nine empty polls.
TEST(TransferStorePollInterval, FollowsWhatFinderIsDoing) {
  const IntervalCase cases[] = {
      {"a row at 95 %", FinderScan::rows({rowAt(0.95)}), false, 0, 0.15},
      {"exactly 90 %", FinderScan::rows({rowAt(0.9)}), false, 0, 0.15},
      {"a later row at 95 %", FinderScan::rows({rowAt(0.2), rowAt(0.95)}), false, 0, 0.15},
      {"indeterminate but valued", FinderScan::rows({rowAt(0.95, true)}), false, 0, 0.15},
      {"below 90 %", FinderScan::rows({rowAt(0.89)}), false, 0, 0.5},
      {"no progress value", FinderScan::rows({rowAt(std::nullopt, true)}), false, 9, 0.5},
      {"hidden rows", FinderScan::rows({rowAt(0.95)}), true, 0, 0.5},
      {"empty, recently", FinderScan::rows({}), false, 5, 0.5},
      {"empty, six times", FinderScan::rows({}), false, 6, 1.0},
      {"hidden progress, long quiet", FinderScan::hidden(), false, 6, 1.0},
      {"unavailable", FinderScan::unavailable(), false, 0, 0.5},
      {"quick copy, long quiet", FinderScan::pendingQuickCopy(), false, 7, 1.0},
  };
  for (const auto& c : cases) {
    // Compared exactly, as the intervals are fixed values and not results of arithmetic.
    EXPECT_EQ(TransferStore::pollInterval(c.scan, c.rowsHidden, c.emptyPolls), c.interval)
        << c.what;
  }
}

TEST_F(TransferStoreTest, ANearlyDoneRowSpeedsPollingUpAndAnUnchangedIntervalKeepsItsTimer) {
  startQuiet();
  show(finderWith({progressWindow("p", {rowDescription("r1", 95)})}));
  runtime.advanceBy(0.5);
  EXPECT_EQ(store->currentPollInterval(), 0.15);
  const auto timer = store->timer();
  runtime.advanceBy(0.5);
  // Replacing the timer on each poll would keep pushing the next firing back, so an equal interval
  // has to leave it alone.
  EXPECT_EQ(store->timer(), timer);

  store->setPollInterval(0.15);
  EXPECT_EQ(store->timer(), timer);
  store->setPollInterval(0.5);
  EXPECT_NE(store->timer(), timer);
  // The old timer is gone once a new interval is set; two would poll at both paces.
  EXPECT_EQ(runtime.timerCount(), 1u);
}

TEST_F(TransferStoreTest, SixEmptyResultsSlowPollingAndUnreadableScansDoNotCount) {
  store->start();
  runtime.runUntilIdle();  // 100.0: one empty result
  runtime.advanceBy(1.0);  // 100.5, 101.0
  EXPECT_EQ(store->emptyPolls(), 3);

  FinderState unreadable = finderWith({});
  unreadable.windowsFail = true;
  show(unreadable);
  // Four polls, 101.5 to 103.0, fail to read the windows. They neither add to the count of three
  // nor reset it, because a failed read says nothing about whether Finder is idle.
  runtime.advanceBy(2.0);
  EXPECT_EQ(store->emptyPolls(), 3);
  EXPECT_EQ(store->currentPollInterval(), 0.5);

  show(finderWith({}));
  // Polls at 103.5 and 104.0 bring the count from 3 to 5, one short of the slow pace; the poll at
  // 104.5 reaches it.
  runtime.advanceBy(1.0);
  EXPECT_EQ(store->emptyPolls(), 5);
  EXPECT_EQ(store->currentPollInterval(), 0.5);
  runtime.advanceBy(0.5);
  EXPECT_EQ(store->emptyPolls(), 6);
  EXPECT_EQ(store->currentPollInterval(), 1.0);

  // A row brings the fast pace back at once.
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  // The slow timer is in force now, so the next poll comes a full second later, at 105.5.
  runtime.advanceBy(1.0);
  EXPECT_EQ(store->emptyPolls(), 0);
  EXPECT_EQ(store->currentPollInterval(), 0.5);
}

// Keeps the window id "docs" but adds a child, so a browser cached from plainBrowser("docs") no
// longer matches and is evicted.
ElementDescription browserWithSheet() {
  ElementDescription window = plainBrowser("docs");
  window.child(ElementDescription("AXSheet", "docs.sheet"));
  return window;
}

TEST_F(TransferStoreTest, IdleScansRevalidateCachedBrowsersAndLogEvictions) {
  defaults.set(key::kQaTrace, true);
  show(finderWith({plainBrowser("docs")}));
  store->start();
  runtime.advanceBy(3.5);  // six empty results, then the first idle scan at 103.5
  EXPECT_EQ(store->emptyPolls(), 7);
  EXPECT_THAT(messages("Finish"), IsEmpty());

  show(finderWith({browserWithSheet()}));
  // With the trace on, the next idle scan, at 104.5, already revalidates; no minute has to pass.
  runtime.advanceBy(1.0);
  EXPECT_THAT(messages("Finish"), ElementsAre("shallow evicted=1"));
  EXPECT_THAT(messages("Trace"), Contains("shallow evicted=1"));
  for (const LogRecord& record : sink->records()) {
    // Finish lines are kept at the default level and trace lines at info, so the same message
    // appears once at each.
    const LogLevel expected = record.category == "Finish" ? LogLevel::defaultLevel : LogLevel::info;
    EXPECT_EQ(record.level, expected) << record.message;
  }
}

TEST_F(TransferStoreTest, WithoutTheTraceBrowsersAreRevalidatedOnceAMinute) {
  show(finderWith({plainBrowser("docs")}));
  store->start();
  runtime.advanceBy(3.5);
  show(finderWith({browserWithSheet()}));
  // The first idle scan was at 103.5, so the next revalidation is due at 163.5. This stops at
  // 161.5, just before it, and the three seconds after that go past it.
  runtime.advanceBy(58);
  EXPECT_THAT(messages("Finish"), IsEmpty());
  runtime.advanceBy(3);
  EXPECT_THAT(messages("Finish"), ElementsAre("shallow evicted=1"));
  EXPECT_THAT(messages("Trace"), IsEmpty());
}

TEST_F(TransferStoreTest, TracesAndLogsACopyFromFirstRowToNotice) {
  defaults.set(key::kQaTrace, true);
  startQuiet();
  show(finderWith({plainBrowser("docs"), progressWindow("p", {rowDescription("r1")})}));
  runtime.advanceBy(0.5);
  ASSERT_EQ(store->transfers().size(), 1u);
  const std::string id = store->transfers()[0].id;
  show(finderWith({plainBrowser("docs")}));
  runtime.advanceBy(3);

  // The whole trace is compared, so one extra or reordered line fails. The figures follow from the
  // set-up: 25 gives frac=0.250000, and probeCost gives ms=100.
  EXPECT_THAT(messages("Trace"),
              ElementsAre("undo state=bare",
                          "row id=" + id + " event=first labels=name frac=0.250000 hidden=0",
                          "row id=" + id + " event=gone labels=name frac=0.250000 hidden=0",
                          "release id=" + id +
                              " labels=name lastFrac=0.250000 degraded=false dest=target "
                              "undo=false alert=false",
                          "check id=" + id + " result=complete miss=none ms=100",
                          "notice mode=each title=\"Transfer complete\" rows=1 quick=0"));
  const std::vector<std::string> finish = messages("Finish");
  ASSERT_EQ(finish.size(), 1u);
  // The Finish category has the transfer id in plain text but paths and undo titles only as
  // hashes, so no part of a user's path may appear.
  EXPECT_THAT(finish[0], StartsWith("release id=" + id + " destination=<mask.hash: '"));
  EXPECT_THAT(finish[0], HasSubstr(" undo=<mask.hash: '"));
  EXPECT_THAT(finish[0], Not(HasSubstr("/Users/me")));
}

TEST_F(TransferStoreTest, NoticesOffReportFinishesWithoutChecks) {
  defaults.set(key::kFinishNotice, std::string("off"));
  startQuiet();
  show(finderWith({plainBrowser("docs"), progressWindow("p", {rowDescription("r1")})}));
  runtime.advanceBy(0.5);
  show(finderWith({plainBrowser("docs")}));
  runtime.advanceBy(3);
  // The destination is known here, so only the setting holds the check back; the finish is then
  // reported without proof as "Copy ended".
  EXPECT_THAT(probed, IsEmpty());
  EXPECT_THAT(events, Contains("finish Copy ended"));
}

class QuickCopyStoreTest : public TransferStoreTest {
 protected:
  // An idle Finder whose undo item turns to a copy of a.txt; two seconds
  // later the scanner reports the quick copy.
  void playQuickCopy() {
    // The first scan has to read a bare undo title, so that the title shown next counts as a
    // change made while the store was watching.
    show(withUndo(quickCopyWindows(), "Undo"));
    startQuiet();
    show(withUndo(quickCopyWindows(), kCopyA));
    runtime.advanceBy(4);
  }

  // Leaves out the release lines of ordinary transfers, which share the Finish category.
  std::vector<std::string> quickLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : messages("Finish")) {
      if (line.starts_with("quick ") || line.starts_with("verified ")) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(QuickCopyStoreTest, AQuickCopyIsLoggedVerifiedAndReported) {
  playQuickCopy();
  const std::vector<std::string> lines = quickLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], StartsWith("quick id="));
  // An empty "rows=" means that no progress row belongs to this copy.
  EXPECT_THAT(lines[0], HasSubstr(" rows= duplicate=false destination=<mask.hash: '"));
  EXPECT_THAT(lines[0], Not(HasSubstr("a.txt")));
  // "quick id=" is 9 characters long and the id that follows is 36, the length of a UUID in text
  // form.
  const std::string quickID = lines[0].substr(9, 36);
  EXPECT_EQ(transfer_trace::traceID(quickID), quickID);
  EXPECT_EQ(lines[1], "verified quick id=" + quickID + " confirmed=true");
  // The check looks at the copy in Documents, not at the selected original on the Desktop.
  EXPECT_THAT(probed, ElementsAre("/Users/me/Documents/a.txt"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].outcome, TransferOutcome::complete);
  EXPECT_EQ(reports[0].detail, std::string(kQuickCopyLabel));
}

TEST_F(QuickCopyStoreTest, NoticesOffDropAQuickCopyWithoutALogLine) {
  defaults.set(key::kFinishNotice, std::string("off"));
  playQuickCopy();
  // Unlike a transfer with a row, which is still reported when notices are off, a quick copy
  // leaves nothing behind: no log line, check or report.
  EXPECT_THAT(quickLines(), IsEmpty());
  EXPECT_THAT(probed, IsEmpty());
  EXPECT_THAT(reports, IsEmpty());
}

TEST_F(QuickCopyStoreTest, AQuickCopyRepeatingAReleasedTransferIsOnlyLogged) {
  // The row names the same file and folder as the undo title used later, which makes the later
  // quick copy a repeat.
  const std::string copyingA = "Copying \u201ca.txt\u201d to \u201cDocuments\u201d";
  std::vector<ElementDescription> copying = quickCopyWindows();
  copying.push_back(progressWindow("p", {rowDescription("r1", 25, copyingA)}));
  show(withUndo(quickCopyWindows(), "Undo"));
  startQuiet();
  show(withUndo(copying, "Undo"));
  runtime.advanceBy(0.5);
  ASSERT_EQ(store->transfers().size(), 1u);
  const std::string id = store->transfers()[0].id;
  show(withUndo(quickCopyWindows(), "Undo"));
  runtime.advanceBy(3);  // released and reported
  ASSERT_EQ(reports.size(), 1u);
  // Forgets the check of the transfer itself, so that an entry found later could only come from
  // the quick copy.
  probed.clear();

  show(withUndo(quickCopyWindows(), kCopyA));
  runtime.advanceBy(4);
  const std::vector<std::string> lines = quickLines();
  ASSERT_EQ(lines.size(), 1u);
  // The line carries the released transfer's id instead of a new one, and no "verified" line
  // follows, since a duplicate is not checked again.
  EXPECT_THAT(lines[0], StartsWith("quick id=" + id + " rows= duplicate=true destination="));
  EXPECT_THAT(probed, IsEmpty());
  EXPECT_EQ(reports.size(), 1u);
}

struct QuickAfterRowCase {
  const char* timing;
  std::size_t quickLineCount;
  std::vector<std::string> titles;
};

TEST_F(QuickCopyStoreTest, AQuickCopyRightAfterATransferJoinsItsBatchOnlyWithTheAllTiming) {
  const QuickAfterRowCase cases[] = {
      {"each", 2, {"Transfer complete", "Transfer complete"}},
      {"all", 2, {"All 2 copies finished"}},
  };
  for (const auto& c : cases) {
    // The defaults outlive the store, so each round sets its own timing before building one.
    defaults.set(key::kFinishTiming, std::string(c.timing));
    makeStore();
    // The sink and the reports belong to the fixture and still hold the previous round's entries.
    sink->clear();
    reports.clear();
    std::vector<ElementDescription> copying = quickCopyWindows();
    copying.push_back(progressWindow("p", {rowDescription("r1")}));
    // Puts the bare title back, as the previous round left Finder naming the copy of a.txt.
    show(withUndo(quickCopyWindows(), "Undo"));
    startQuiet();
    show(withUndo(copying, "Undo"));
    runtime.advanceBy(0.5);
    ASSERT_EQ(store->transfers().size(), 1u) << c.timing;
    show(withUndo(quickCopyWindows(), "Undo"));
    runtime.advanceBy(0.5);
    // The undo item names the copy half a second after the row went away.
    show(withUndo(quickCopyWindows(), kCopyA));
    runtime.advanceBy(4);

    // Both timings log and verify the quick copy; they differ in whether it gets its own report or
    // is counted with the row as one batch of two.
    EXPECT_EQ(quickLines().size(), c.quickLineCount) << c.timing;
    std::vector<std::string> titles;
    for (const FinishReport& report : reports) titles.push_back(report.title);
    EXPECT_EQ(titles, c.titles) << c.timing;
  }
}

// Every result carries the undo title of the a.txt copy, including those fed before the quick copy
// is reported.
ScanResult resultOf(FinderScan scan) {
  ScanResult result;
  result.scan = std::move(scan);
  result.undo = UndoState::copy("a.txt");
  return result;
}

TEST_F(QuickCopyStoreTest, WithEachTimingAQuickCopyInTheScanThatFinishesATransferIsDropped) {
  // Fed scan by scan, with the clock moved without running the poll timer
  // that applying a scan installs: with real polling the scanner seldom
  // lets the grace period and the quick copy's settling end in one scan.
  Transfer row;
  row.id = "0A1B2C3D-0000-4000-8000-00000000000A";
  row.primaryLabel = "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d";
  row.secondaryLabel = kSizeLine;
  row.fractionCompleted = 0.25;
  // The store was never started, hence "denied" in the expected events, and a row in the very
  // first scan is not counted as a start.
  store->applyScan(resultOf(FinderScan::rows({row})));
  // Four empty scans, 100.5 to 102.0, leave the row missing but still within its grace period.
  for (int quiet = 0; quiet < 4; ++quiet) {
    runtime.advanceClockWithoutRunning(0.5);
    store->applyScan(resultOf(FinderScan::rows({})));
  }
  runtime.advanceClockWithoutRunning(0.5);
  // 102.5 is the clock's value at this point: 100.0 plus four steps and one more of 0.5 s. The
  // same scan ends the row's grace period.
  CopyDestination quick{*FileURL::fromPath("/Users/me/Documents/a.txt"),
                        FileURL::fromPath("/Users/me/Desktop/a.txt"), 102.5, 0, std::nullopt};
  store->applyScan(resultOf(FinderScan::quickCopy(quick)));
  ASSERT_TRUE(store->activity().quickCheck().has_value());
  // The quick copy is tied to the row that finished in that scan, so it gets no line, check or
  // report of its own.
  EXPECT_EQ(store->activity().quickCheck()->joinedIDs, std::vector<std::string>{row.id});
  EXPECT_THAT(quickLines(), IsEmpty());
  EXPECT_THAT(probed, IsEmpty());
  EXPECT_THAT(events, ElementsAre("change 0 denied", "finish Copy ended", "change 1 denied"));
  EXPECT_THAT(messages("Finish"), ElementsAre(StartsWith("release id=" + row.id)));
}

class CancelTest : public TransferStoreTest {
 protected:
  // The workspace keeps the activations of the whole test, so a looping test notes the count first
  // and compares only what came after.
  std::vector<Activation> activationsSince(std::size_t first) const {
    const std::vector<Activation> all = workspace.activations();
    return std::vector<Activation>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  }
};

TEST_F(CancelTest, PressesTheRowsStopButtonAfterAMomentAndGivesTheFocusBack) {
  startQuiet();
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  runtime.advanceBy(0.5);
  ASSERT_EQ(store->transfers().size(), 1u);

  store->restorePID = kEditorPID;
  store->cancel(store->transfers()[0]);
  store->restorePID.reset();  // the value at the time of the call counts
  // Finder is brought forward within the call itself; only the press waits.
  EXPECT_THAT(workspace.activations(), ElementsAre(Activation{kFinderPID, kOwnPID, true}));

  // The press comes 0.18 s after the call, so 0.17 s is just too early and a further 0.02 s is
  // enough.
  runtime.advanceBy(0.17);
  EXPECT_THAT(finder.presses(), IsEmpty());
  runtime.advanceBy(0.02);
  EXPECT_THAT(finder.presses(), ElementsAre(PressRecord{"r1.stop", AXError::success}));
  // The button gets its own two-second limit, which bounds how long a press can wait for a hung
  // Finder.
  EXPECT_THAT(elementTimeouts, ElementsAre(Timeout{"r1.stop", 2.0f}));
  EXPECT_THAT(workspace.activations(), ElementsAre(Activation{kFinderPID, kOwnPID, true},
                                                   Activation{kEditorPID, kFinderPID, true}));

  show(finderWith({}));
  runtime.advanceBy(3);
  // An accepted press changes the later report from "Copy ended" to "Copy stopped".
  EXPECT_THAT(events, Contains("finish Copy stopped"));
}

// In the expected activations, the one that gives the focus back names Finder as its second PID if
// Finder was brought forward, and our own PID if Finder was not running. PID 4242 belongs to no
// running application, so nothing is given back.
struct GoneRowCase {
  const char* what;
  bool finderRunning;
  std::optional<ProcessID> restorePID;
  std::vector<Activation> activations;
};

TEST_F(CancelTest, ARowThatIsGoneIsNotPressedButTheFocusStillGoesBack) {
  const GoneRowCase cases[] = {
      {"focus recorded",
       true,
       kEditorPID,
       {{kFinderPID, kOwnPID, true}, {kEditorPID, kFinderPID, true}}},
      {"nothing recorded", true, std::nullopt, {{kFinderPID, kOwnPID, true}}},
      {"Finder not running", false, kEditorPID, {{kEditorPID, kOwnPID, true}}},
      {"recorded application quit", true, 4242, {{kFinderPID, kOwnPID, true}}},
  };
  store->start();
  for (const auto& c : cases) {
    FinderState state = finderWith({});
    state.running = c.finderRunning;
    show(state);
    const std::size_t before = workspace.activations().size();
    store->restorePID = c.restorePID;
    Transfer gone;
    // No scan has given out this id, so the search for its row must come back empty.
    gone.id = "0A1B2C3D-0000-4000-8000-00000000000A";
    store->cancel(gone);
    runtime.advanceBy(0.3);
    EXPECT_EQ(activationsSince(before), c.activations) << c.what;
    EXPECT_THAT(finder.presses(), IsEmpty()) << c.what;
  }
}

TEST_F(CancelTest, ARefusedPressLeavesTheTransferRunning) {
  startQuiet();
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  runtime.advanceBy(0.5);
  FinderState refusing = finderWith({progressWindow("p", {rowDescription("r1")})});
  // Window 0 is the progress window, its child 0 the row, and that row's child 2 the stop button.
  // A change to the layout built by progressWindow() has to be followed here.
  refusing.windows[0].children[0].children[2].refusingPress();
  show(refusing);
  store->cancel(store->transfers()[0]);
  runtime.advanceBy(0.2);
  EXPECT_THAT(finder.presses(), ElementsAre(PressRecord{"r1.stop", AXError::failure}));
  show(finderWith({}));
  runtime.advanceBy(3);
  // Marking the transfer as stopped has to depend on the press succeeding; after a refusal its end
  // is an ordinary one.
  EXPECT_THAT(events, Contains("finish Copy ended"));
}

TEST_F(CancelTest, ARefusedPressIsShownAtOnceLoggedAndClearedByTheNextTry) {
  startQuiet();
  FinderState refusing = finderWith({progressWindow("p", {rowDescription("r1")})});
  refusing.windows[0].children[0].children[2].refusingPress();
  show(refusing);
  runtime.advanceBy(0.5);
  ASSERT_EQ(store->transfers().size(), 1u);
  // A copy, because the published list is replaced by later scans while the id is still needed.
  const Transfer transfer = store->transfers()[0];

  store->cancel(transfer);
  runtime.advanceBy(0.19);
  EXPECT_TRUE(store->stopRefused(transfer.id));
  EXPECT_THAT(messages("Finish"), Contains("stop refused id=" + transfer.id));

  // Another try clears the note until Finder answers again.
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  store->cancel(transfer);
  // The note goes in the call itself, before the delayed press, so an old refusal is not shown
  // during the new try.
  EXPECT_FALSE(store->stopRefused(transfer.id));
  runtime.advanceBy(0.19);
  EXPECT_FALSE(store->stopRefused(transfer.id));
  // The tree keeps its record of presses across show(), so both tries are listed.
  EXPECT_THAT(finder.presses(), ElementsAre(PressRecord{"r1.stop", AXError::failure},
                                            PressRecord{"r1.stop", AXError::success}));
}

TEST_F(CancelTest, ARefusedNoteLeavesWithItsTransfer) {
  startQuiet();
  FinderState refusing = finderWith({progressWindow("p", {rowDescription("r1")})});
  refusing.windows[0].children[0].children[2].refusingPress();
  show(refusing);
  runtime.advanceBy(0.5);
  const Transfer transfer = store->transfers()[0];
  store->cancel(transfer);
  runtime.advanceBy(0.19);
  ASSERT_TRUE(store->stopRefused(transfer.id));

  show(finderWith({}));
  runtime.advanceBy(3);
  EXPECT_TRUE(store->transfers().empty());
  // The note is dropped with the transfer, so refusals do not collect for ids that are gone.
  EXPECT_FALSE(store->stopRefused(transfer.id));
}

TEST_F(TransferStoreTest, AHungFinderIsSaidToBeSilentAfterFiveSecondsAndRecoversAtItsFirstAnswer) {
  startQuiet();
  show(finderWith({progressWindow("p", {rowDescription("r1", 57)})}));
  runtime.advanceBy(0.5);
  ASSERT_EQ(store->transfers().size(), 1u);
  const std::optional<double> answered = store->lastFinderAnswer();
  ASSERT_TRUE(answered.has_value());

  FinderState hung = finderWith({progressWindow("p", {rowDescription("r1", 57)})});
  hung.hung = true;
  show(hung);
  // One second short of the limit after the last answer, then one second past it. Polling alone
  // must turn the flag, as no scan result arrives to do it.
  runtime.advanceBy(kFinderUnresponsiveAfter - 1);
  EXPECT_TRUE(store->finderResponding());
  runtime.advanceBy(2);
  EXPECT_FALSE(store->finderResponding());
  // The last answer stays what it was, and so does the list it gave.
  EXPECT_EQ(store->lastFinderAnswer(), answered);
  // Silence is no evidence that the copy ended, so the row must not be released.
  EXPECT_EQ(store->transfers().size(), 1u);

  show(finderWith({progressWindow("p", {rowDescription("r1", 80)})}));
  runtime.advanceBy(2);
  EXPECT_TRUE(store->finderResponding());
  EXPECT_GT(*store->lastFinderAnswer(), *answered);
}

TEST_F(TransferStoreTest, AFinderHungFromTheStartIsSaidToBeSilentWithoutAnAnswer) {
  FinderState hung = finderWith({});
  hung.hung = true;
  show(hung);
  store->start();
  // With no answer to count from, the silence is measured from the start.
  runtime.advanceBy(kFinderUnresponsiveAfter + 1);
  EXPECT_FALSE(store->finderResponding());
  EXPECT_FALSE(store->lastFinderAnswer().has_value());
}

TEST_F(TransferStoreTest, WithoutPermissionFinderIsNeverSaidToBeSilent) {
  finder.setTrusted(false);
  FinderState hung = finderWith({});
  hung.hung = true;
  show(hung);
  store->start();
  runtime.advanceBy(30);
  // Finder is not asked anything without permission, so its silence means nothing, however long it
  // lasts.
  EXPECT_TRUE(store->finderResponding());
}

TEST_F(QuickCopyStoreTest, CancelsWhileTheUndoItemSettlesLeaveTheQuickCopyToThePolls) {
  // The undo item names the copy just after a poll and just before two
  // cancels of a transfer that has gone, the second one read as the title
  // has held for two seconds. Their looks at Finder must not feed the
  // quick-copy watch, nor take the report it gives when it settles.
  show(withUndo(quickCopyWindows(), "Undo"));
  startQuiet();  // polls at 100.0, 100.5, ..., 102.5, then every second
  Transfer gone;
  gone.id = "0A1B2C3D-0000-4000-8000-00000000000A";
  // Stops at 100.51, just after the poll of 100.5, so the next poll to see the new title is the
  // one at 101.0.
  runtime.advanceBy(0.51);
  show(withUndo(quickCopyWindows(), kCopyA));
  store->cancel(gone);  // reads Finder at 100.69
  // Leads to a second read at 102.78, which is 2.09 s after the first. If cancels fed the watch,
  // the title would settle in that read, between the polls of 102.5 and 103.5, and the report
  // would be lost.
  runtime.advanceBy(2.09);
  store->cancel(gone);  // reads Finder at 102.78
  runtime.advanceBy(3);
  EXPECT_THAT(finder.presses(), IsEmpty());
  // One "quick" and one "verified" line: the copy was found once, by a poll.
  EXPECT_EQ(quickLines().size(), 2u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].detail, std::string(kQuickCopyLabel));
  EXPECT_EQ(store->stopsInFlight(), 0);
}

TEST_F(CancelTest, ACancelsLookAtFinderDoesNotAgeTheRowIds) {
  // A row may be missing from one quiet scan and keep its id. A cancel's
  // read in that gap is no second gap: the row comes back as the same
  // transfer, not as a new one.
  startQuiet();
  const ElementDescription copying = progressWindow("p", {rowDescription("r1")});
  show(finderWith({copying}));
  runtime.advanceBy(0.5);
  ASSERT_EQ(store->transfers().size(), 1u);
  const Transfer shown = store->transfers()[0];
  show(finderWith({}));
  // The poll at 101.0 is the one quiet scan the id may survive; the cancel then reads the same
  // empty Finder at 101.18, before the row returns for the poll at 101.5.
  runtime.advanceBy(0.5);
  store->cancel(shown);
  runtime.advanceBy(0.2);
  EXPECT_THAT(finder.presses(), IsEmpty());
  show(finderWith({copying}));
  runtime.advanceBy(0.5);
  EXPECT_THAT(idsShown(), ElementsAre(shown.id));
  // A new id would have been announced as a second start.
  EXPECT_EQ(std::count(events.begin(), events.end(), "started"), 1);
}

TEST_F(TransferStoreTest, WorkLeftBehindByAStoreThatIsGoneDoesNothing) {
  store->start();
  events.clear();
  show(finderWith({progressWindow("p", {rowDescription("r1")})}));
  // The clock has not moved since the start, so both the first scan and the delayed press are
  // still waiting when the store goes.
  store->cancel(Transfer{});
  store.reset();
  runtime.advanceBy(2);
  // Destroying the store has to remove its timer as well, or the runtime would keep firing it.
  EXPECT_EQ(runtime.timerCount(), 0u);
  EXPECT_THAT(finder.presses(), IsEmpty());
  EXPECT_THAT(events, IsEmpty());
}

}  // namespace
}  // namespace drovane
