// The real scanner reads the simulated Finder's tree: what a Drovane in the
// session sees is what it would see on the platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "desktop/finder/FinderTree.h"
#include "desktop/finder/SimulatedFinder.h"
#include "finder/FinderProgressScanner.h"
#include "finder/vocabulary/FinderStrings.h"
#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/runtime/VirtualRuntime.h"
#include "platform/workspace/InMemoryWorkspace.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop {
namespace {

namespace fs = std::filesystem;
using drovane::testing::fixturePath;
using drovane::testing::TemporaryFolder;

// Finder and the workspace must be given the same process, since the scanner gets one from each
// side.
constexpr ProcessID kFinderPid = 5000001;

// Finder's view is turned into an accessibility tree, the tree is put into the in-memory
// accessibility, and the real scanner reads it from there. Finder's callback repeats this at its
// changes, so a test acts on Finder, lets virtual time pass and then scans. File writing runs
// apart from this on real threads.
class SimulatedFinderScanTest : public ::testing::Test {
 protected:
  // At the default 1000 bytes a second the 200,000-byte report needs 200 seconds, so a copy stays
  // in flight for a whole test unless the rate is raised.
  explicit SimulatedFinderScanTest(std::string language = "de", double bytesPerSecond = 1000)
      : home(folder.path()),
        rate(bytesPerSecond),
        strings(loadFinderStrings(fixturePath("FinderResources"))),
        finder(
            runtime, home, FinderVocabulary::load(fixturePath("FinderResources"), language), rate,
            SimulatedFinder::Options{.rowDelay = 0, .stoppingSeconds = 0.2, .firstPid = kFinderPid},
            [this] { ax.setState(finderTree(finder.view())); }),
        scanner(ax, workspace, runtime.clock(), strings) {
    folder.writeFileOfSize("Documents/Report.pdf", 200'000);
    folder.makeFolder("Backups");
    workspace.setApplication(kFinderBundleIdentifier, kFinderPid);
    // Gives the scanner a tree to read before anything in Finder has changed.
    ax.setState(finderTree(finder.view()));
  }

  // Runs Finder's ticks in virtual time.
  void advance(double seconds) {
    // Goes in steps of a tenth so that Finder ticks as it would over time. Parts of a step round
    // up: 0.25 runs three steps.
    for (double done = 0; done < seconds; done += 0.1) runtime.advanceBy(0.1);
  }

  // The copies write on real threads: waits until `done` holds, for at most
  // a bound that only a broken copy reaches.
  template <typename Condition>
  bool eventually(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool copiesEnded() {
    // No virtual time passes here, so a test still has to advance before the scanner can see the
    // end of the copy.
    return eventually([this] { return finder.copyWorkersIdle(); });
  }
  // Until a copy's thread has made its target, which Finder's windows list
  // from their next refresh on.
  bool targetMade(const std::string& relative) {
    return eventually([&] { return fs::exists(home.root() / relative); });
  }

  // An empty list means either no rows or a scan that gave some other result, such as Hidden.
  // Tests that must tell these apart look at the scan itself.
  std::vector<Transfer> rows(ScanMode mode = ScanMode::active) {
    FinderScan scan = scanner.scan(mode);
    const auto* found = scan.get<FinderScan::Rows>();
    return found ? found->transfers : std::vector<Transfer>{};
  }

  // Members are built in this order and destroyed in reverse: the accessibility must outlive
  // Finder, whose callback writes to it, and the scanner comes last because it uses nearly
  // everything above.
  TemporaryFolder folder;
  SessionHome home;
  VirtualRuntime runtime;
  CopyRate rate;
  FinderStrings strings;
  InMemoryAccessibility ax{runtime.clock()};
  InMemoryWorkspace workspace;
  SimulatedFinder finder;
  FinderProgressScanner scanner;
};

TEST_F(SimulatedFinderScanTest, ARunningCopyReadsAsARowWithItsLabelButtonAndDestination) {
  ASSERT_TRUE(std::holds_alternative<int>(finder.copy({"Documents/Report.pdf"}, "Backups")));
  // The source is paired through the new item the destination window lists.
  ASSERT_TRUE(targetMade("Backups/Report.pdf"));
  advance(0.2);

  const std::vector<Transfer> found = rows();
  ASSERT_EQ(found.size(), 1u);
  const Transfer& row = found[0];
  EXPECT_EQ(row.primaryLabel, "\u201eReport.pdf\u201c wird nach \u201eBackups\u201c kopiert");
  ASSERT_TRUE(row.secondaryLabel);
  // Only the total is checked, 200,000 bytes as 200 kB; the copied part before it depends on the
  // thread's timing.
  EXPECT_NE(row.secondaryLabel->find(" von 200 kB"), std::string::npos) << *row.secondaryLabel;
  ASSERT_TRUE(row.fractionCompleted);
  // Half would take 100 seconds at this rate, so a larger fraction would mean a wrong count and
  // not a fast machine.
  EXPECT_LT(*row.fractionCompleted, 0.5);
  EXPECT_TRUE(row.cancelButton);
  // The drag's two windows pair the new item with its source.
  ASSERT_TRUE(row.destination);
  // The label holds names only; the full paths come from pairing the windows' items.
  EXPECT_EQ(row.destination->target.path(), (home.root() / "Backups/Report.pdf").string());
  ASSERT_TRUE(row.destination->source);
  EXPECT_EQ(row.destination->source->path(), (home.root() / "Documents/Report.pdf").string());
  EXPECT_FALSE(scanner.rowsHidden());
}

TEST_F(SimulatedFinderScanTest,
       ALanguageSwitchRelabelsARunningRowAndTheUndoItemAndTheScannerStillReadsIt) {
  ASSERT_TRUE(std::holds_alternative<int>(finder.copy({"Documents/Report.pdf"}, "Backups")));
  ASSERT_TRUE(targetMade("Backups/Report.pdf"));  // shown as written at the end
  advance(0.2);
  ASSERT_EQ(rows().size(), 1u);

  const FinderVocabulary japanese = FinderVocabulary::load(fixturePath("FinderResources"), "ja");
  finder.setVocabulary(japanese);
  EXPECT_EQ(finder.vocabulary().language(), "ja");
  const std::string expected =
      japanese.fill(FinderVocabulary::kCopyOne, "", "Report.pdf", "Backups");
  // Guards the test itself: if both languages gave the same text, the relabelled row would prove
  // nothing.
  ASSERT_NE(expected, FinderVocabulary::load(fixturePath("FinderResources"), "de")
                          .fill(FinderVocabulary::kCopyOne, "", "Report.pdf", "Backups"));
  EXPECT_NE(expected.find("Report.pdf"), std::string::npos);

  // One tick is enough for the new words to reach the tree.
  advance(0.1);
  const std::vector<Transfer> relabelled = rows();
  ASSERT_EQ(relabelled.size(), 1u);
  EXPECT_EQ(relabelled[0].primaryLabel, expected);
  EXPECT_TRUE(relabelled[0].cancelButton);
  ASSERT_TRUE(relabelled[0].destination);
  EXPECT_EQ(relabelled[0].destination->target.path(),
            (home.root() / "Backups/Report.pdf").string());
  EXPECT_EQ(finder.view().progressTitle, japanese.text(FinderVocabulary::kProgressTitle));
  EXPECT_EQ(finder.view().showProgressTitle, japanese.text(FinderVocabulary::kShowProgress));

  // The copy is still in flight: the switch neither stopped nor abandoned it.
  advance(0.3);
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].primaryLabel, expected);
  EXPECT_TRUE(fs::exists(home.root() / "Backups/Report.pdf"));
}

TEST_F(SimulatedFinderScanTest, PressingTheRowsStopButtonStopsTheCopyAndRemovesThePartialItem) {
  finder.copy({"Documents/Report.pdf"}, "Backups");
  advance(0.2);
  const std::vector<Transfer> found = rows();
  ASSERT_EQ(found.size(), 1u);
  // The in-memory accessibility only answers the press. The next line carries it to Finder, using
  // the element's id to find the button.
  ASSERT_EQ(ax.performAction(*found[0].cancelButton, "AXPress"), AXError::success);
  finder.press(*ax.idOf(*found[0].cancelButton));

  // A tenth of a second is less than the 0.2 that stopping takes, so the row is still there with
  // its stopping text.
  advance(0.1);
  const std::vector<Transfer> stopping = rows();
  ASSERT_EQ(stopping.size(), 1u);
  EXPECT_EQ(stopping[0].secondaryLabel, "Wird gestoppt \u2026");
  // The same text must be among those the scanner knows, or it could not tell a stopping row from
  // a copying one.
  EXPECT_TRUE(strings.stopping.contains(*stopping[0].secondaryLabel));

  ASSERT_TRUE(copiesEnded());
  // Long enough for the stopping time to run out and the row to go.
  advance(0.5);
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(fs::exists(home.root() / "Backups/Report.pdf"));
}

TEST_F(SimulatedFinderScanTest,
       AClosedProgressWindowStillAnswersAndItsMenuItemSaysProgressIsHidden) {
  finder.copy({"Documents/Report.pdf"}, "Backups");
  advance(0.2);
  ASSERT_EQ(rows().size(), 1u);

  // The copy goes on; only the window that shows it closes.
  finder.showProgressWindow(false);
  // The cached window still gives the row, without a button to press.
  const std::vector<Transfer> cached = rows();
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_TRUE(scanner.rowsHidden());
  EXPECT_FALSE(cached[0].cancelButton);

  // A scanner that never saw the window learns it from the Window menu.
  FinderProgressScanner fresh(ax, workspace, runtime.clock(), strings);
  // With no cached window to fall back on, a new scanner reports Hidden and not an empty list of
  // rows.
  EXPECT_TRUE(fresh.scan(ScanMode::active).is<FinderScan::Hidden>());

  finder.showProgressWindow(true);
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_FALSE(scanner.rowsHidden());
}

TEST_F(SimulatedFinderScanTest, ANameConflictShowsASheetAndKeepBothCopiesUnderANewName) {
  // Five bytes against 200,000: the sizes at the end tell which file is which.
  folder.writeFile("Backups/Report.pdf", "older");
  finder.copy({"Documents/Report.pdf"}, "Backups");
  // No time is advanced: the question is in the tree as soon as copy returns.
  const std::vector<Transfer> asking = rows();
  ASSERT_EQ(asking.size(), 1u);
  EXPECT_EQ(asking[0].primaryLabel, "Kopieren wird vorbereitet");
  EXPECT_TRUE(scanner.alertShowing());

  // Raised before the answer, because at 1000 bytes a second the copy would outlast the 20-second
  // bound.
  rate.setBytesPerSecond(1e9);
  ASSERT_TRUE(finder.answerConflict(ConflictAnswer::keepBoth));
  ASSERT_TRUE(copiesEnded());
  advance(0.5);
  EXPECT_EQ(fs::file_size(home.root() / "Backups/Report 2.pdf"), 200'000u);
  EXPECT_EQ(fs::file_size(home.root() / "Backups/Report.pdf"), 5u);
}

TEST_F(SimulatedFinderScanTest, QuittingFinderMidCopyAbandonsTheCopyAndRemovesWhatItWrote) {
  finder.copy({"Documents/Report.pdf"}, "Backups");
  advance(0.2);
  ASSERT_EQ(rows().size(), 1u);
  finder.quit();
  // The workspace is a separate fake and learns of the exit only from this call; the scanner then
  // reports it.
  workspace.setApplication(kFinderBundleIdentifier, std::nullopt);
  EXPECT_TRUE(scanner.scan(ScanMode::active).is<FinderScan::FinderExited>());
  // There is no wait before this check: the partial file must be gone by the time quit returns.
  EXPECT_FALSE(fs::exists(home.root() / "Backups/Report.pdf"));
  EXPECT_TRUE(std::holds_alternative<Failure>(finder.copy({"Documents/Report.pdf"}, "Backups")));
}

TEST_F(SimulatedFinderScanTest, DuplicatesAndCopiesIntoTheirOwnFolderTakeCopyNames) {
  rate.setBytesPerSecond(1e9);
  finder.duplicate({"Documents/Report.pdf"});
  // Started without waiting for the duplicate, yet it must not take the same name: one becomes
  // "Report copy", the other "Report copy 2".
  finder.copy({"Documents/Report.pdf"}, "Documents");
  ASSERT_TRUE(copiesEnded());
  advance(0.3);
  EXPECT_TRUE(fs::exists(home.root() / "Documents/Report copy.pdf"));
  EXPECT_TRUE(fs::exists(home.root() / "Documents/Report copy 2.pdf"));
  // A folder cannot be copied into itself, so this is refused outright and no copy name is tried.
  EXPECT_TRUE(std::holds_alternative<Failure>(finder.copy({"Documents"}, "Documents")));
}

// Same session in Japanese at a rate that ends copies almost at once, for tests about what remains
// after a copy.
class QuickFinderScanTest : public SimulatedFinderScanTest {
 protected:
  QuickFinderScanTest() : SimulatedFinderScanTest("ja", 1e9) {}
};

TEST_F(QuickFinderScanTest, AFinishedCopyIsNamedByTheUndoItemInFindersLanguage) {
  finder.copy({"Documents/Report.pdf"}, "Backups");
  ASSERT_TRUE(copiesEnded());
  // The undo item appears only once Finder has noticed the end of the copy, which takes virtual
  // time.
  advance(0.3);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(fs::file_size(home.root() / "Backups/Report.pdf"), 200'000u);
  const auto undo = scanner.undoState();
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->kind, UndoState::Kind::copy) << "undo title: " << finder.view().undoTitle;
  EXPECT_EQ(undo->name, "Report.pdf");
}

TEST_F(QuickFinderScanTest, ALanguageSwitchRewordsTheUndoItemAndTheScannerStillReadsIt) {
  finder.copy({"Documents/Report.pdf"}, "Backups");
  // The copy writes on a real thread: virtual time alone does not end it.
  ASSERT_TRUE(copiesEnded());
  advance(0.3);
  ASSERT_TRUE(rows().empty());
  const FinderVocabulary french = FinderVocabulary::load(fixturePath("FinderResources"), "fr");
  finder.setVocabulary(french);
  // The copy had ended before the switch, so the title must be built again from the remembered
  // name, not kept as first worded.
  EXPECT_EQ(finder.view().undoTitle,
            french.fill(FinderVocabulary::kUndoCopyOne, "", "Report.pdf", ""));
  const auto undo = scanner.undoState();
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->kind, UndoState::Kind::copy) << "undo title: " << finder.view().undoTitle;
  EXPECT_EQ(undo->name, "Report.pdf");
}

TEST_F(QuickFinderScanTest, ARelaunchedFinderIsANewProcessWithNewElements) {
  // Lets the scanner meet the first process, so that the relaunch is a change it can notice.
  EXPECT_TRUE(scanner.scan(ScanMode::active).is<FinderScan::Rows>());
  const AXUIElement oldMenuBar = ax.element("f1.menubar");
  std::optional<AXValue> value;
  // Shows that the element works before the relaunch, so the later failure can only come from the
  // new process.
  ASSERT_EQ(ax.copyAttributeValue(oldMenuBar, "AXRole", value), AXError::success);

  finder.launch(kFinderPid + 1);
  workspace.setApplication(kFinderBundleIdentifier, kFinderPid + 1);
  // The first scan after the change reports the old process gone, although a new one is running;
  // the next scan reads the new one.
  EXPECT_TRUE(scanner.scan(ScanMode::active).is<FinderScan::FinderExited>());
  EXPECT_EQ(ax.copyAttributeValue(oldMenuBar, "AXRole", value), AXError::failure);
  EXPECT_TRUE(scanner.scan(ScanMode::active).is<FinderScan::Rows>());
}

}  // namespace
}  // namespace drovane::desktop
