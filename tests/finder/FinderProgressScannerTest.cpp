/*
 * Runs the scanner against an in-memory Finder and checks both what each scan returns and what it
 * leaves behind for the next. A test describes a Finder state, installs it with show, and calls
 * scanAt with an explicit time; most tests repeat this, because much of the behaviour depends on
 * the scans before. The state goes to the workspace and the accessibility fake alike, and the
 * scanner reads both through references. The first fixture covers results, row ids, caches and
 * stop buttons with prompt answers. The second delays each answer and bounds the messages or time
 * a scan may use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finder/FinderProgressScanner.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "support/FinderTestSupport.h"

namespace drovane {
namespace {

using testing::BrowserDescription;
using testing::browserWindow;
using testing::EditMenu;
using testing::fileURL;
using testing::finderMenuBar;
using testing::finderWith;
using testing::plainBrowser;
using testing::ProgressRowDescription;
using testing::progressWindow;
using testing::WindowMenu;

// With the English strings this title parses as a copy of a.txt, which the tests compare with
// UndoState::copy("a.txt").
const std::string kCopyA = "Undo Copy of \u201ca.txt\u201d";

class FinderProgressScannerTest : public ::testing::Test {
 protected:
  // Replaces the whole Finder state but leaves the scanner untouched, so its memory meets the new
  // state at the next scan. The process is read before the state is moved away; swapping the two
  // lines would read a moved-from object.
  void show(FinderState state) {
    workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
    ax.setState(std::move(state));
  }

  // Sets an absolute time rather than advancing it. A scan may push the clock further while it
  // waits for answers, as the hung Finder test shows.
  FinderScan scanAt(double at, ScanMode mode = ScanMode::active) {
    clock.set(at);
    return scanner.scan(mode);
  }

  // Gives an empty list for results that are not rows, too, so an empty answer does not prove that
  // the scan succeeded. Use isEmptyRows where that difference matters.
  static std::vector<Transfer> rowsOf(const FinderScan& scan) {
    const auto* rows = scan.get<FinderScan::Rows>();
    return rows ? rows->transfers : std::vector<Transfer>{};
  }

  static bool isEmptyRows(const FinderScan& scan) {
    return scan.is<FinderScan::Rows>() && rowsOf(scan).empty();
  }

  // An element without an id becomes "?", which keeps the positions aligned and makes a mismatch
  // visible in the failure text.
  std::vector<std::string> idsOf(const std::vector<AXUIElement>& elements) const {
    std::vector<std::string> ids;
    for (const auto& element : elements) ids.push_back(ax.idOf(element).value_or("?"));
    return ids;
  }

  // Declaration order matters: the fake takes the clock, and the scanner takes all four members
  // before it, so the scanner has to be declared last.
  ManualClock clock;
  const FinderStrings strings = testing::englishStrings();
  InMemoryAccessibility ax{clock};
  InMemoryWorkspace workspace;
  FinderProgressScanner scanner{ax, workspace, clock, strings};
};

// Varies the undo title alone and keeps the rest of the Edit menu constant, so a change between
// two scans can only come from that title or the windows.
FinderState withUndo(std::vector<ElementDescription> windows, const std::string& undoTitle) {
  return finderWith(std::move(windows), finderMenuBar(EditMenu{undoTitle, true, "Redo", false}));
}

TEST_F(FinderProgressScannerTest, ReportsAnExitedFinderAndProceedsOnceItRuns) {
  FinderState stopped = finderWith({progressWindow("p", {{"r1"}})});
  stopped.running = false;
  show(stopped);
  EXPECT_TRUE(scanAt(0).is<FinderScan::FinderExited>());

  show(finderWith({progressWindow("p", {{"r1"}})}));
  const auto first = rowsOf(scanAt(1));
  ASSERT_EQ(first.size(), 1u);

  FinderState relaunched = finderWith({progressWindow("p", {{"r1"}})});
  relaunched.pid = 777;
  show(relaunched);
  // The scan that meets a new process id reports an exit even though Finder is running. It adopts
  // 777 and drops the old row ids; rows return with the next scan.
  EXPECT_TRUE(scanAt(2).is<FinderScan::FinderExited>());
  EXPECT_EQ(scanner.pid(), 777);
  EXPECT_TRUE(scanner.indicators().previous.empty());

  const auto afterRelaunch = rowsOf(scanAt(3));
  ASSERT_EQ(afterRelaunch.size(), 1u);
  // The row has the same element id, r1, in both processes, yet its row id must differ, since it
  // belongs to a new Finder.
  EXPECT_NE(afterRelaunch[0].id, first[0].id);
}

TEST_F(FinderProgressScannerTest, AnUnreadableWindowListIsUnavailableAndClearsTheTracker) {
  // The plain title comes first so that the switch to the copy title counts as a change, which is
  // what starts the quick-copy watch.
  show(withUndo({}, "Undo"));
  EXPECT_TRUE(isEmptyRows(scanAt(0)));
  show(withUndo({}, kCopyA));
  EXPECT_TRUE(scanAt(1).is<FinderScan::PendingQuickCopy>());

  FinderState unreadable = withUndo({}, kCopyA);
  unreadable.windowsFail = true;
  show(unreadable);
  EXPECT_TRUE(scanAt(2).is<FinderScan::Unavailable>());
  // A watch cannot be carried across a scan that saw no windows, so the tracker goes back to its
  // default state.
  EXPECT_EQ(scanner.quickCopies(), QuickCopyTracker{});
  EXPECT_FALSE(scanner.settledEmpty());
}

TEST_F(FinderProgressScannerTest, AHungFinderCostsOneTimeoutAndIsUnavailable) {
  FinderState hung = finderWith({progressWindow("p", {{"r1"}})});
  hung.hung = true;
  show(hung);
  EXPECT_TRUE(scanAt(10).is<FinderScan::Unavailable>());
  // The scan must give up after its first unanswered message. A second wait would put the clock at
  // 10 plus twice the timeout.
  EXPECT_DOUBLE_EQ(clock.uptime(), 10 + ax::kScanMessagingTimeout);
}

TEST_F(FinderProgressScannerTest, ReadsRowsBesideADialogWithoutWalkingIt) {
  show(finderWith({testing::dialogWindow("conflict"), progressWindow("p", {{"r1"}, {"r2"}})}));
  const auto rows = rowsOf(scanAt(0));
  ASSERT_EQ(rows.size(), 2u);
  // A dialog raises the alert flag but neither hides the rows nor takes away their stop buttons.
  EXPECT_TRUE(scanner.alertShowing());
  EXPECT_FALSE(scanner.rowsHidden());
  for (const auto& row : rows) {
    EXPECT_TRUE(row.cancelButton.has_value());
    EXPECT_EQ(row.fractionCompleted, 0.25);
  }
  // The dialog must not be kept as a progress window, or later scans would walk it.
  EXPECT_EQ(idsOf(scanner.progressWindows().roots), std::vector<std::string>{"p"});
}

TEST_F(FinderProgressScannerTest, ReadsAWindowFinderStoppedListingUntilTwoQuietScans) {
  show(finderWith({progressWindow("p", {{"r1"}})}));
  const auto listed = rowsOf(scanAt(0));
  ASSERT_EQ(listed.size(), 1u);

  FinderState unlisted = finderWith({});
  // The window still exists but is missing from Finder's list, so the scanner can reach it only
  // through the element it kept from the first scan.
  unlisted.unlisted = {progressWindow("p", {{"r1"}})};
  show(unlisted);
  const auto cached = rowsOf(scanAt(1));
  ASSERT_EQ(cached.size(), 1u);
  // The row keeps its id because it is read from the same element, but it loses its stop button
  // while the window is unlisted.
  EXPECT_EQ(cached[0].id, listed[0].id);
  EXPECT_FALSE(cached[0].cancelButton.has_value());
  EXPECT_TRUE(scanner.rowsHidden());

  FinderState emptied = finderWith({});
  emptied.unlisted = {progressWindow("p", {})};
  show(emptied);
  EXPECT_TRUE(isEmptyRows(scanAt(2)));
  // The first scan without rows keeps the window, in case Finder is between two operations; the
  // second one lets it go.
  EXPECT_EQ(idsOf(scanner.progressWindows().roots), std::vector<std::string>{"p"});
  EXPECT_TRUE(isEmptyRows(scanAt(3)));
  EXPECT_TRUE(scanner.progressWindows().roots.empty());

  show(unlisted);
  // The row is back, but the window was forgotten and is not listed, so nothing leads the scanner
  // to it.
  EXPECT_TRUE(isEmptyRows(scanAt(4)));
}

// Expected outcome for one menu bar. With both flags false, the scan must return rows with an
// empty list.
struct MenuCase {
  const char* what;
  std::optional<ElementDescription> menuBar;
  bool isHidden;
  bool isUnavailable;
};

TEST_F(FinderProgressScannerTest, WithoutRowsTheProgressMenuItemDecides) {
  // With no rows in sight, an enabled item means that progress exists out of view, and a disabled
  // one that nothing is running. An item that is unreadable, unrecognised or absent settles
  // neither, so the result is unavailable rather than empty.
  const MenuCase cases[] = {
      {"enabled", finderMenuBar({}, WindowMenu{std::string(testing::kProgressItemTitle), true}),
       true, false},
      {"disabled", finderMenuBar({}, WindowMenu{std::string(testing::kProgressItemTitle), false}),
       false, false},
      {"enabled unreadable",
       finderMenuBar({}, WindowMenu{std::string(testing::kProgressItemTitle), std::nullopt}), false,
       true},
      {"titled in no known language", finderMenuBar({}, WindowMenu{"Zeige Fortschritt", false}),
       false, true},
      {"no menu bar", std::nullopt, false, true},
  };
  // The cases share one scanner without a reset, so time has to keep rising from case to case.
  double at = 0;
  for (const auto& c : cases) {
    FinderState state = finderWith({plainBrowser("b1")});
    state.menuBar = c.menuBar;
    show(state);
    const FinderScan scan = scanAt(at += 1);
    EXPECT_EQ(scan.is<FinderScan::Hidden>(), c.isHidden) << c.what;
    EXPECT_EQ(scan.is<FinderScan::Unavailable>(), c.isUnavailable) << c.what;
    EXPECT_EQ(isEmptyRows(scan), !c.isHidden && !c.isUnavailable) << c.what;
  }
}

TEST_F(FinderProgressScannerTest, FindsTheProgressItemInAnyMenuAndRemembersWhere) {
  // In the test menu bar, entry 6 is the Window menu and entry 4 the View menu, and child 0 of
  // each holds the items. The move relies on the progress item being both second and last in its
  // menu, since it is copied by index and removed from the end.
  FinderState state = finderWith({});
  // Move the item from the Window menu to the View menu.
  auto& windowMenu = state.menuBar->children[6].children[0].children;
  auto& viewMenu = state.menuBar->children[4].children[0].children;
  viewMenu.push_back(windowMenu[1]);
  windowMenu.pop_back();
  show(state);
  EXPECT_TRUE(isEmptyRows(scanAt(0)));
  EXPECT_EQ(scanner.menuIndex(), 4u);

  ax.resetMessageCount();
  EXPECT_TRUE(isEmptyRows(scanAt(1)));
  const auto remembered = ax.messageCount();

  // Reset drops the remembered menu index, so the third scan has to search again. Comparing its
  // messages with those of the second shows that the index saves work.
  scanner.reset();
  ax.resetMessageCount();
  EXPECT_TRUE(isEmptyRows(scanAt(2)));
  EXPECT_EQ(scanner.menuIndex(), 4u);
  EXPECT_LT(remembered, ax.messageCount());
}

TEST_F(FinderProgressScannerTest, ACopyTitledWindowWithoutADocumentIsHiddenProgress) {
  ElementDescription bare("AXWindow", "progress");
  bare.title("Copy");
  show(finderWith({bare}));
  EXPECT_TRUE(scanAt(0).is<FinderScan::Hidden>());

  // The document tells the two apart: a folder that happens to be called Copy has one, the
  // progress window does not.
  bare.document("file:///Users/me/Copy/");
  show(finderWith({bare}));
  EXPECT_TRUE(isEmptyRows(scanAt(1)));
}

TEST_F(FinderProgressScannerTest, AListedProgressWindowWithoutRowsIsHiddenProgress) {
  show(finderWith({progressWindow("p", {{"r1"}})}));
  ASSERT_EQ(rowsOf(scanAt(0)).size(), 1u);
  ElementDescription between = progressWindow("p", {});
  // The title is no longer the "Copy" that the previous test relies on, so the window cannot be
  // recognised by that. Being listed without rows, it must count as hidden progress and not as an
  // idle Finder.
  between.title("Working");
  show(finderWith({between}));
  EXPECT_TRUE(scanAt(1).is<FinderScan::Hidden>());
}

TEST_F(FinderProgressScannerTest, RowIdsSurviveOneQuietScanButNotTwo) {
  const FinderState copying = finderWith({progressWindow("p", {{"r1"}})});
  const FinderState quiet = finderWith({});
  show(copying);
  // Uses at, so that a missing row throws and fails the test instead of reading past the end.
  const std::string id = rowsOf(scanAt(0)).at(0).id;
  show(quiet);
  EXPECT_TRUE(isEmptyRows(scanAt(1)));
  show(copying);
  // After one scan without the row, its id waits in the missing list and is matched again. A
  // second quiet scan discards it, so the same element then gets a new id.
  EXPECT_EQ(rowsOf(scanAt(2)).at(0).id, id);
  show(quiet);
  scanAt(3);
  scanAt(4);
  show(copying);
  EXPECT_NE(rowsOf(scanAt(5)).at(0).id, id);
}

TEST_F(FinderProgressScannerTest, GivesRowsADestinationUnlessTheyAreStopping) {
  // The target comes from the folder named in the row's label, and the source from the browser
  // where the same name is selected: Documents gives the target, Desktop the source.
  const BrowserDescription documents{
      "docs", "Documents", "/Users/me/Documents", {"Report.pdf", "Notes.txt"}, {}};
  const BrowserDescription desktop{
      "desk", "Desktop", "/Users/me/Desktop", {"Report.pdf"}, "Report.pdf"};
  ProgressRowDescription copying{"r1"};
  // This row names a file and folder that could be resolved, so only its stopping status can be
  // the reason it gets no destination.
  ProgressRowDescription stopping{"r2", "Copying \u201cReport.pdf\u201d to \u201cDocuments\u201d",
                                  "Stopping\u2026"};
  // Here the label names neither an item nor a folder, so there is nothing to look up.
  ProgressRowDescription unparsed{"r3", "Preparing to copy\u2026", std::nullopt};
  show(finderWith({progressWindow("p", {copying, stopping, unparsed}), browserWindow(documents),
                   browserWindow(desktop)}));

  const auto rows = rowsOf(scanAt(7));
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_TRUE(rows[0].destination.has_value());
  EXPECT_EQ(rows[0].destination->target, fileURL("/Users/me/Documents/Report.pdf"));
  EXPECT_EQ(rows[0].destination->source, fileURL("/Users/me/Desktop/Report.pdf"));
  // The time of first sighting is the time of the scan, 7.
  EXPECT_EQ(rows[0].destination->firstSeen, 7);
  EXPECT_FALSE(rows[1].destination.has_value());
  EXPECT_FALSE(rows[2].destination.has_value());
}

// One arrangement of the Desktop browser: the name selected there, if any, and whether the copy
// must then be reported.
struct QuickCopyCase {
  const char* what;
  std::optional<std::string> selectedElsewhere;
  bool reported;
};

TEST_F(FinderProgressScannerTest, ReportsAQuickCopyOnlyWithASourceAndOnlyOnce) {
  const QuickCopyCase cases[] = {{"selected in another window", "a.txt", true},
                                 {"selected nowhere", std::nullopt, false}};
  for (const auto& c : cases) {
    // Forgets the copy title of the previous case; otherwise the second case would not start from
    // an unwatched state.
    scanner.reset();
    const BrowserDescription documents{"docs", "Documents", "/Users/me/Documents", {"a.txt"}, {}};
    const BrowserDescription desktop{
        "desk", "Desktop", "/Users/me/Desktop", {"a.txt"}, c.selectedElsewhere};
    const std::vector<ElementDescription> windows = {browserWindow(documents),
                                                     browserWindow(desktop)};

    // The scans run like this: time 0 records the plain title, 1 sees the copy title and starts
    // the watch, 2 still waits, and 3 decides. The wait leaves room for a progress window to
    // appear, which would make it an ordinary transfer.
    show(withUndo(windows, "Undo"));
    EXPECT_TRUE(isEmptyRows(scanAt(0, ScanMode::idle))) << c.what;
    show(withUndo(windows, kCopyA));
    EXPECT_TRUE(scanAt(1, ScanMode::idle).is<FinderScan::PendingQuickCopy>()) << c.what;
    EXPECT_EQ(scanner.idleUndoTitle(), kCopyA);
    EXPECT_TRUE(scanAt(2, ScanMode::idle).is<FinderScan::PendingQuickCopy>()) << c.what;

    const FinderScan third = scanAt(3, ScanMode::idle);
    if (c.reported) {
      const auto* quick = third.get<FinderScan::QuickCopy>();
      ASSERT_NE(quick, nullptr) << c.what;
      EXPECT_EQ(quick->destination.target, fileURL("/Users/me/Documents/a.txt"));
      EXPECT_EQ(quick->destination.source, fileURL("/Users/me/Desktop/a.txt"));
      EXPECT_EQ(quick->destination.firstSeen, 3);
    } else {
      // The file is present in both folders but selected in neither, so no source can be named and
      // the watch ends without a report.
      EXPECT_TRUE(isEmptyRows(third)) << c.what;
    }
    // The menu still shows the same undo title, but that copy has been dealt with. The watch needs
    // a change of title to start again.
    EXPECT_TRUE(isEmptyRows(scanAt(4, ScanMode::idle))) << c.what;
    EXPECT_TRUE(isEmptyRows(scanAt(5, ScanMode::idle))) << c.what;
    EXPECT_EQ(scanner.undoState(), UndoState::copy("a.txt"));
  }
}

TEST_F(FinderProgressScannerTest, AScanWithRowsClearsThePendingQuickCopy) {
  show(withUndo({}, "Undo"));
  scanAt(0);
  show(withUndo({}, kCopyA));
  EXPECT_TRUE(scanAt(1).is<FinderScan::PendingQuickCopy>());
  show(withUndo({progressWindow("p", {{"r1"}})}, kCopyA));
  EXPECT_EQ(rowsOf(scanAt(2)).size(), 1u);
  // Once rows show the copy, the watch must end, or the same copy could be reported a second time
  // as a quick one.
  EXPECT_EQ(scanner.quickCopies(), QuickCopyTracker{});
  EXPECT_EQ(scanner.idleUndoTitle(), std::nullopt);
  // The title last read is kept separately from the idle one, so it survives the clearing.
  EXPECT_EQ(scanner.undoTitle(), kCopyA);
}

// Gives windows b0, b1 and so on. Calling it again yields the same ids, which lets a test change
// one window and have the scanner take the rest for the ones it knows.
std::vector<ElementDescription> browsers(int count) {
  std::vector<ElementDescription> windows;
  for (int i = 0; i < count; ++i) {
    windows.push_back(plainBrowser("b" + std::to_string(i), "Folder " + std::to_string(i)));
  }
  return windows;
}

TEST_F(FinderProgressScannerTest, CachesAtMost64BrowsersAndNoneTitledLikeTheProgressWindow) {
  std::vector<ElementDescription> windows = browsers(70);
  // Placed first so that it would be cached before the space runs out. Its absence therefore comes
  // from its title and not from the limit.
  windows.insert(windows.begin(), plainBrowser("copyTitled", "Copy"));
  show(finderWith(windows));
  EXPECT_TRUE(isEmptyRows(scanAt(0, ScanMode::idle)));
  EXPECT_EQ(scanner.plainBrowsers().windows().size(), PlainBrowsers<AXUIElement>::kCapacity);
  EXPECT_FALSE(scanner.plainBrowsers().contains(ax.element("copyTitled")));
  EXPECT_TRUE(scanner.plainBrowsers().contains(ax.element("b0")));

  // A second scan meets the 6 browsers left over from the 70 and must not grow the cache past its
  // limit for them.
  EXPECT_TRUE(isEmptyRows(scanAt(1, ScanMode::idle)));
  EXPECT_EQ(scanner.plainBrowsers().windows().size(), PlainBrowsers<AXUIElement>::kCapacity);
}

TEST_F(FinderProgressScannerTest, SettledIdleScansSkipCachedBrowsersUntilAScanIsActive) {
  show(finderWith(browsers(2)));
  EXPECT_TRUE(isEmptyRows(scanAt(0, ScanMode::idle)));
  EXPECT_EQ(idsOf(scanner.plainBrowsers().windows()), (std::vector<std::string>{"b0", "b1"}));

  // A bar appears inside a cached browser; settled idle scans do not look.
  std::vector<ElementDescription> windows = browsers(2);
  windows[1].child(ElementDescription("AXGroup", "b1.group")
                       .child(ElementDescription("AXProgressIndicator", "b1.bar").value(5)));
  show(finderWith(windows));
  // The price of skipping cached browsers: a bar inside one goes unseen by idle scans as long as
  // the last result was empty.
  EXPECT_TRUE(isEmptyRows(scanAt(1, ScanMode::idle)));

  EXPECT_EQ(rowsOf(scanAt(2, ScanMode::active)).size(), 1u);
  // An active scan walks the cached browsers again, and finding a row empties the whole cache,
  // including b0, which did not change.
  EXPECT_TRUE(scanner.plainBrowsers().empty());
}

TEST_F(FinderProgressScannerTest, ForgetsCachedBrowsersThatFinderNoLongerLists) {
  show(finderWith(browsers(3)));
  scanAt(0, ScanMode::idle);
  std::vector<ElementDescription> remaining = browsers(3);
  // Removes b1 from the middle, to show that the others stay cached and in order.
  remaining.erase(remaining.begin() + 1);
  show(finderWith(remaining));
  EXPECT_TRUE(isEmptyRows(scanAt(1, ScanMode::idle)));
  EXPECT_EQ(idsOf(scanner.plainBrowsers().windows()), (std::vector<std::string>{"b0", "b2"}));
}

TEST_F(FinderProgressScannerTest, ASheetOnACachedBrowserShowsAsAnAlertWhileRowsAreRead) {
  show(finderWith(browsers(2)));
  scanAt(0, ScanMode::idle);
  std::vector<ElementDescription> windows = browsers(2);
  windows[0].child(ElementDescription("AXSheet", "b0.sheet"));
  windows.push_back(progressWindow("p", {{"r1"}}));
  show(finderWith(windows));
  // Cached browsers are not walked in an idle scan, but while rows are read their sheets still
  // have to count as alerts.
  EXPECT_EQ(rowsOf(scanAt(1, ScanMode::idle)).size(), 1u);
  EXPECT_TRUE(scanner.alertShowing());
}

TEST_F(FinderProgressScannerTest, RevalidationEvictsBrowsersThatShowASheetOrABar) {
  // With nothing cached the call returns 0 and must not count as a revalidation. If it recorded
  // time 100, the later call at 100 would find no time elapsed and evict nothing.
  EXPECT_EQ(scanner.revalidateBrowsers(100, 60), 0u);

  show(finderWith(browsers(3)));
  scanAt(0, ScanMode::idle);
  std::vector<ElementDescription> windows = browsers(3);
  windows[0].child(ElementDescription("AXSheet", "b0.sheet"));
  windows[2].child(ElementDescription("AXGroup", "b2.group")
                       .child(ElementDescription("AXProgressIndicator", "b2.bar")));
  show(finderWith(windows));
  // The idle scan skips the cached browsers and so misses both the sheet and the bar, which leaves
  // them for the revalidation to find.
  EXPECT_TRUE(isEmptyRows(scanAt(1, ScanMode::idle)));
  ASSERT_FALSE(scanner.alertShowing());

  EXPECT_EQ(scanner.revalidateBrowsers(30, 60), 0u);  // too soon after start
  // At time 100 more than the interval of 60 has passed. b0 goes for its sheet and b2 for its bar;
  // b1 is unchanged and stays.
  EXPECT_EQ(scanner.revalidateBrowsers(100, 60), 2u);
  EXPECT_EQ(idsOf(scanner.plainBrowsers().windows()), std::vector<std::string>{"b1"});
  // Eviction only makes the next scan look at the window again; raising the alert is left to that
  // scan.
  EXPECT_FALSE(scanner.alertShowing());
  EXPECT_EQ(scanner.lastRevalidated(), 100);

  show(finderWith(browsers(3)));
  ax.resetMessageCount();
  // Only 50 seconds have passed since time 100, so the call returns before it sends a single
  // message and leaves the recorded time alone.
  EXPECT_EQ(scanner.revalidateBrowsers(150, 60), 0u);
  EXPECT_EQ(ax.messageCount(), 0u);
  EXPECT_EQ(scanner.lastRevalidated(), 100);
}

TEST_F(FinderProgressScannerTest, ResetForgetsEverything) {
  show(withUndo({plainBrowser("b0")}, kCopyA));
  scanAt(0, ScanMode::idle);
  scanAt(1, ScanMode::idle);
  // Makes sure there is something to forget; otherwise the checks after the reset could pass on a
  // scanner that never learned anything.
  ASSERT_TRUE(scanner.undoState().has_value());
  scanner.reset();
  EXPECT_EQ(scanner.pid(), std::nullopt);
  EXPECT_TRUE(scanner.plainBrowsers().empty());
  EXPECT_EQ(scanner.quickCopies(), QuickCopyTracker{});
  EXPECT_EQ(scanner.menuIndex(), std::nullopt);
  EXPECT_EQ(scanner.undoTitle(), std::nullopt);
  EXPECT_EQ(scanner.undoState(), std::nullopt);
  EXPECT_FALSE(scanner.settledEmpty());
}

}  // namespace
}  // namespace drovane

namespace drovane {
namespace {

// Everything a scan leaves behind for the next one.
struct ScannerMemory {
  std::optional<ProcessID> pid;
  std::vector<AXUIElement> roots;
  bool missed;
  QuickCopyTracker quickCopies;
  IndicatorIDs<AXUIElement> indicators;
  std::vector<AXUIElement> plain;
  bool settledEmpty;
  bool rowsHidden;
  bool alertShowing;
  std::optional<std::string> idleUndoTitle;
  // Compares the members one by one, so a new field takes part without further changes but must
  // itself be comparable.
  friend bool operator==(const ScannerMemory&, const ScannerMemory&) = default;
};

// The values are matched to the fields by position. Keep both lists in the same order: several
// neighbours are plain flags, and swapping them would still compile.
ScannerMemory memoryOf(const FinderProgressScanner& scanner) {
  return {scanner.pid(),
          scanner.progressWindows().roots,
          scanner.progressWindows().missed,
          scanner.quickCopies(),
          scanner.indicators(),
          scanner.plainBrowsers().windows(),
          scanner.settledEmpty(),
          scanner.rowsHidden(),
          scanner.alertShowing(),
          scanner.idleUndoTitle()};
}

TEST_F(FinderProgressScannerTest, FindsAStopButtonByRowIdWithoutChangingWhatTheScansKeep) {
  // Scans 1 and 2 show r1 and r2, scan 3 a quiet Finder with the undo item
  // naming a copy: r1 and r2 are then one gap old and the watch is running.
  show(finderWith({progressWindow("p", {{"r1"}, {"r2"}})}));
  const auto rows = rowsOf(scanAt(0));
  ASSERT_EQ(rows.size(), 2u);
  scanAt(0.5);
  show(withUndo({plainBrowser("b")}, kCopyA));
  ASSERT_TRUE(isEmptyRows(scanAt(1.0)));

  show(withUndo({progressWindow("p", {{"r1"}, {"r2"}})}, kCopyA));
  // Taken after the new state is shown but before any scan, so the lookups must match the rows
  // against what the last scan kept.
  const ScannerMemory before = memoryOf(scanner);
  struct Case {
    const char* what;
    std::string id;
    std::optional<std::string> button;
  };
  // The second row is asked for first, so the answer cannot simply be the first button found. An
  // id that no row has must give no button.
  const Case cases[] = {
      {"second row", rows[1].id, "r2.stop"},
      {"first row", rows[0].id, "r1.stop"},
      {"unknown id", "0A1B2C3D-0000-4000-8000-00000000000A", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto button = scanner.stopButton(c.id);
    EXPECT_EQ(button ? ax.idOf(*button) : std::nullopt, c.button) << c.what;
    // Checked after each lookup, because a lookup that aged or renewed the row ids would change
    // what the next scan reports.
    EXPECT_TRUE(memoryOf(scanner) == before) << c.what;
  }
}

TEST_F(FinderProgressScannerTest, FindsNoStopButtonOutsideTheWindowsFinderListsOrAfterARelaunch) {
  show(finderWith({progressWindow("p", {{"r1"}})}));
  const auto rows = rowsOf(scanAt(0));
  ASSERT_EQ(rows.size(), 1u);

  FinderState unlisted = finderWith({});
  unlisted.unlisted.push_back(progressWindow("p", {{"r1"}}));
  show(unlisted);
  // A stop button counts only in a window that Finder lists, so the row stays without one although
  // its id is still known.
  EXPECT_EQ(scanner.stopButton(rows[0].id), std::nullopt);

  FinderState relaunched = finderWith({progressWindow("p", {{"r1"}})});
  relaunched.pid = 777;
  show(relaunched);
  EXPECT_EQ(scanner.stopButton(rows[0].id), std::nullopt);
  // The lookup notices the new process but does not adopt it. That is left to the next scan, which
  // has to report the exit.
  EXPECT_EQ(scanner.pid(), 501);
}

}  // namespace
}  // namespace drovane

namespace drovane {
namespace {

using testing::BrowserDescription;
using testing::browserWindow;
using testing::finderWith;
using testing::plainBrowser;
using testing::progressWindow;

// Finder with its progress window in front of six browser windows, every
// answer `delay` seconds late.
FinderState slowFinder(double delay, bool copying) {
  std::vector<ElementDescription> windows;
  if (copying) windows.push_back(progressWindow("p", {{"r1"}}));
  // Documents holds the file and Desktop has it selected, so the row of the progress window can be
  // given both a target and a source.
  windows.push_back(browserWindow(BrowserDescription{
      "docs", "Documents", "/Users/me/Documents", {"Report.pdf"}, std::nullopt}));
  windows.push_back(browserWindow(
      BrowserDescription{"desk", "Desktop", "/Users/me/Desktop", {"Report.pdf"}, "Report.pdf"}));
  for (int index = 1; index <= 4; ++index) {
    windows.push_back(plainBrowser("b" + std::to_string(index), "Folder " + std::to_string(index)));
  }
  FinderState state = finderWith(std::move(windows));
  state.answerDelay = delay;
  return state;
}

// A fixture of its own for delayed answers. Its scans are always active, so time is saved by the
// budget and not by the shortcuts of idle scans.
class SlowFinderScanTest : public ::testing::Test {
 protected:
  FinderScan scanAt(double at) {
    clock.set(at);
    return scanner.scan(ScanMode::active);
  }

  void show(FinderState state) {
    workspace.setApplication(kFinderBundleIdentifier, state.finderProcess());
    ax.setState(std::move(state));
  }

  // The row as a Finder answering at once shows it.
  Transfer promptRow() {
    // Uses its own clock, tree and scanner, so neither the message count nor the memory under test
    // is touched. The workspace is shared, so show must have been called before.
    ManualClock promptClock;
    InMemoryAccessibility promptAx{promptClock, slowFinder(0, true)};
    FinderProgressScanner prompt{promptAx, workspace, promptClock, strings};
    const FinderScan scan = prompt.scan(ScanMode::active);
    const auto* rows = scan.get<FinderScan::Rows>();
    return rows && !rows->transfers.empty() ? rows->transfers.front() : Transfer{};
  }

  ManualClock clock;
  const FinderStrings strings = testing::englishStrings();
  InMemoryAccessibility ax{clock};
  InMemoryWorkspace workspace;
  FinderProgressScanner scanner{ax, workspace, clock, strings};
};

TEST_F(SlowFinderScanTest, AFinderAnsweringAtOnceIsReadWhole) {
  show(slowFinder(0, true));
  scanAt(0);
  // With no delay the budget is not exceeded, and no browsers are remembered as walked.
  EXPECT_FALSE(scanner.overBudget());
  EXPECT_TRUE(scanner.walkedBrowsers().empty());
}

TEST_F(SlowFinderScanTest, ALateFinderIsReadWithinAFewTimesTheBudgetOnceItsBrowsersAreKnown) {
  show(slowFinder(0.05, false));
  scanAt(0);  // walks every window once and learns which are browsers
  EXPECT_TRUE(scanner.overBudget());
  // All six browser windows were walked although the budget ran out, because none of them was
  // known yet.
  EXPECT_EQ(scanner.walkedBrowsers().windows().size(), 6u);

  show(slowFinder(0.05, true));
  // The count is taken before the scan, so the checks below measure a difference and do not depend
  // on the first, expensive scan.
  const std::uint64_t before = ax.messageCount();
  const FinderScan scan = scanAt(100);
  const auto* rows = scan.get<FinderScan::Rows>();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->transfers.size(), 1u);
  const Transfer& row = rows->transfers.front();
  const Transfer prompt = promptRow();
  EXPECT_EQ(row.primaryLabel, prompt.primaryLabel);
  EXPECT_EQ(row.secondaryLabel, prompt.secondaryLabel);
  EXPECT_EQ(row.fractionCompleted, prompt.fractionCompleted);
  EXPECT_TRUE(row.cancelButton.has_value());
  // A new row is shown first; its destination comes with the next scan.
  EXPECT_FALSE(row.destination.has_value());
  EXPECT_LT(ax.messageCount() - before, 60u);

  // The destination was put off while the row was new. It is looked up now that the row is known.
  const FinderScan nextScan = scanAt(200);
  const auto* next = nextScan.get<FinderScan::Rows>();
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(next->transfers.size(), 1u);
  ASSERT_TRUE(next->transfers.front().destination.has_value());
  EXPECT_EQ(next->transfers.front().destination->source,
            testing::fileURL("/Users/me/Desktop/Report.pdf"));

  // Known with its source, the destination is not probed again.
  const std::uint64_t settled = ax.messageCount();
  const FinderScan thirdScan = scanAt(300);
  const auto* third = thirdScan.get<FinderScan::Rows>();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->transfers.front().destination, next->transfers.front().destination);
  // At 0.05 seconds an answer, 60 messages take 3 seconds, which is the ceiling for a scan that
  // has nothing new to learn.
  EXPECT_LT(ax.messageCount() - settled, 60u);
}

TEST_F(SlowFinderScanTest, ALateFinderThatStoppedCopyingSettlesQuickly) {
  show(slowFinder(0.05, false));
  scanAt(0);
  show(slowFinder(0.05, true));
  scanAt(100);

  show(slowFinder(0.05, false));
  // The clock is set by hand because the fake advances it for each late answer; the difference
  // from 200 is the time the scan took. Two seconds allow for about 40 answers.
  clock.set(200);
  const FinderScan quiet = scanner.scan(ScanMode::active);
  EXPECT_TRUE(quiet.is<FinderScan::Rows>() && quiet.get<FinderScan::Rows>()->transfers.empty());
  // Far fewer than the hundred-odd messages of walking every browser.
  EXPECT_LT(clock.uptime() - 200, 2.0);
}

TEST_F(SlowFinderScanTest, AnUnknownWindowIsWalkedEvenPastTheBudget) {
  show(slowFinder(0.05, false));
  scanAt(0);
  // A window never walked before may hold progress: it is read whatever
  // the time.
  FinderState state = slowFinder(0.05, false);
  // Placed behind the six known browsers, so the scanner reaches it last, when the time is most
  // likely to be spent.
  state.windows.push_back(progressWindow("late", {{"r9"}}));
  show(state);
  const FinderScan scan = scanAt(100);
  const auto* rows = scan.get<FinderScan::Rows>();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->transfers.size(), 1u);
}

}  // namespace
}  // namespace drovane
