/*
 * Pins the exact text of the trace lines about transfers and the moments at which they are
 * written. The first tests call the formatting functions directly with hand-built transfers. The
 * ScanTraceTest cases feed a sequence of scans to one ScanTrace, which remembers the last sample
 * of each row and the last undo line, so what a step should print depends on the scans before it.
 * File and folder names from the fixtures appear in no expected line: labels shrink to name, count
 * or none, and an id that is not a UUID becomes unknown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/Vocabulary.h"
#include "tracking/TransferTrace.h"

namespace drovane::transfer_trace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Upper-case UUIDs, the form that traceID returns unchanged, so expected lines can be built by
// joining these constants in directly.
const std::string kIdA = "0A1B2C3D-0000-4000-8000-00000000000A";
const std::string kIdB = "0A1B2C3D-0000-4000-8000-00000000000B";
// Gives both the amount done and a total. A label line counts as readable only beside a size line
// like this one; "Calculating…" in its place makes the kind none.
const std::string kSizeLine = "2 MB of 10 MB \u2013 About 5 seconds";
const std::string kNamed = "Copying \u201cReport.pdf\u201d to \u201cDocs\u201d";
const std::string kCounted = "Copying 12 items to \u201cDocs\u201d";

// The defaults describe a readable row that traces as labels=name frac=0.250000. Passing nullopt
// for the fraction or the secondary label removes that value rather than choosing the default.
Transfer row(std::string id, std::string primary = kNamed, std::optional<double> fraction = 0.25,
             std::optional<std::string> secondary = kSizeLine) {
  Transfer transfer;
  transfer.id = std::move(id);
  transfer.primaryLabel = std::move(primary);
  transfer.secondaryLabel = std::move(secondary);
  transfer.fractionCompleted = fraction;
  return transfer;
}

// The result is dereferenced unchecked, so pass only paths that FileURL::fromPath accepts.
FileURL url(std::string_view path) { return *FileURL::fromPath(path); }

// Without a source the release line says dest=target; with one it says dest=pair.
CopyDestination destination(std::string_view target, std::optional<FileURL> source = {}) {
  return CopyDestination{url(target), std::move(source), 0, 0, std::nullopt};
}

struct KindCase {
  const char* what;
  std::string primary;
  std::optional<std::string> secondary;
  std::string kind;
};

// Both lines have to be recognised for a kind other than none. A named label with no size line is
// none, just like a good size line under "Preparing to copy…".
TEST(TransferTrace, NamesTheLabelKindWithoutItsContent) {
  const KindCase cases[] = {
      {"one named item", kNamed, kSizeLine, "name"},
      {"an item count", kCounted, kSizeLine, "count"},
      {"no copy label", "Preparing to copy\u2026", kSizeLine, "none"},
      {"no size line", kNamed, std::nullopt, "none"},
      {"a size line without a total", kNamed, "Calculating\u2026", "none"},
  };
  // The fraction stays at 0.5 throughout, so a different kind can come only from the labels.
  for (const auto& c : cases) {
    EXPECT_EQ(labelKind(row(kIdA, c.primary, 0.5, c.secondary), testing::builtInVocabulary()),
              c.kind)
        << c.what;
  }
}

// Hex digits in dashed 8-4-4-4-12 groups are required. Lower case is accepted and raised, so
// ...00000000000a becomes kIdA, while missing dashes, surrounding braces or a final G give
// unknown. A file name passed as an id therefore does not reach the trace.
TEST(TransferTrace, TracesOnlyUuidsAndOnlyInUpperCase) {
  const std::pair<std::string, std::string> cases[] = {
      {kIdA, kIdA},
      {"0a1b2c3d-0000-4000-8000-00000000000a", kIdA},
      {"hidden-progress", "unknown"},
      {"", "unknown"},
      {"0A1B2C3D00004000800000000000000A", "unknown"},
      {"{0A1B2C3D-0000-4000-8000-00000000000A}", "unknown"},
      {"0A1B2C3D-0000-4000-8000-00000000000G", "unknown"},
      {"Report.pdf", "unknown"},
  };
  for (const auto& [id, traced] : cases) EXPECT_EQ(traceID(id), traced) << id;
}

// The name carried by a copy state is dropped: copy("secret.txt") and copy() give the same line.
TEST(TransferTrace, WritesTheUndoStateByKindOnly) {
  EXPECT_EQ(undoLine(std::nullopt), "undo state=none");
  EXPECT_EQ(undoLine(UndoState::bare()), "undo state=bare");
  EXPECT_EQ(undoLine(UndoState::other()), "undo state=other");
  EXPECT_EQ(undoLine(UndoState::copy("secret.txt")), "undo state=copy");
  EXPECT_EQ(undoLine(UndoState::copy()), "undo state=copy");
}

// Absent values are spelled none, fractions have six decimals and hidden is 0 or 1. The line
// functions reduce the id themselves: rowLine is given "hidden-progress" and writes id=unknown.
TEST(TransferTrace, FormatsRowCheckAndNoticeLinesExactly) {
  EXPECT_EQ(rowLine(kIdA, RowEvent::first, Sample{"name", 0.25, false}),
            "row id=" + kIdA + " event=first labels=name frac=0.250000 hidden=0");
  EXPECT_EQ(rowLine("hidden-progress", RowEvent::gone, Sample{"none", -1, true}),
            "row id=unknown event=gone labels=none frac=-1.000000 hidden=1");
  EXPECT_EQ(checkLine(kIdA, TransferOutcome::complete, std::nullopt, 42),
            "check id=" + kIdA + " result=complete miss=none ms=42");
  EXPECT_EQ(checkLine(kIdB, std::nullopt, CheckMiss::deadline, 2000),
            "check id=" + kIdB + " result=none miss=deadline ms=2000");
  EXPECT_EQ(noticeLine(FinishTiming::all, "3 transfers complete", 3, 0),
            "notice mode=all title=\"3 transfers complete\" rows=3 quick=0");
  EXPECT_EQ(noticeLine(FinishTiming::each, "Transfer complete", 0, 1),
            "notice mode=each title=\"Transfer complete\" rows=0 quick=1");
}

// Three transfers cover the three dest values and both values of each flag. Flags are written as
// true or false here, unlike the 0 or 1 of row lines.
TEST(TransferTrace, ReleaseLineDescribesTheFinishedTransfer) {
  // Neither a fraction nor a determinate state: lastFrac falls back to -1, which cannot be
  // mistaken for real progress between 0 and 1.
  Transfer plain = row(kIdA, kNamed, std::nullopt);
  plain.isIndeterminate = true;
  EXPECT_EQ(releaseLine(plain, testing::builtInVocabulary()),
            "release id=" + kIdA +
                " labels=name lastFrac=-1.000000 degraded=false dest=none undo=false alert=false");

  Transfer target = row(kIdA, kCounted, 1.0);
  target.destination = destination("/Users/me/Docs");
  target.degraded = true;
  target.undoConfirmed = true;
  EXPECT_EQ(releaseLine(target, testing::builtInVocabulary()),
            "release id=" + kIdA +
                " labels=count lastFrac=1.000000 degraded=true dest=target undo=true alert=false");

  // An empty primary label and no size line give labels=none, yet the fraction is still reported,
  // since the two are traced independently.
  Transfer pair = row("hidden-progress", "", 0.5, std::nullopt);
  pair.destination = destination("/Users/me/Docs/a", url("/Users/me/a"));
  pair.alertSeen = true;
  EXPECT_EQ(releaseLine(pair, testing::builtInVocabulary()),
            "release id=unknown labels=none lastFrac=0.500000 degraded=false dest=pair undo=false "
            "alert=true");
}

// The indeterminate flag wins over a stored fraction, so 0.7 is traced as -1.
TEST(TransferTrace, AnIndeterminateRowTracesMinusOneWhateverFinderReported) {
  Transfer transfer = row(kIdA, kNamed, 0.7);
  transfer.isIndeterminate = true;
  EXPECT_EQ(sampleOf(transfer, false, testing::builtInVocabulary()), (Sample{"name", -1, false}));
}

// GoogleTest builds a new fixture for each test, so memory starts empty and then carries over from
// one call to the next within the test.
class ScanTraceTest : public ::testing::Test {
 protected:
  std::vector<std::string> trace(const FinderScan& scan,
                                 std::optional<UndoState> undo = UndoState::bare(),
                                 bool hidden = false) {
    return memory.traceScan(scan, undo, hidden, testing::builtInVocabulary());
  }
  // Passes a bare undo state on each call. The first call in a test therefore also yields "undo
  // state=bare", and later ones do not.
  std::vector<std::string> rows(std::vector<Transfer> transfers, bool hidden = false) {
    return trace(FinderScan::rows(std::move(transfers)), UndoState::bare(), hidden);
  }

  ScanTrace memory;
};

// Progress from 0.25 through 0.5 to 0.75 prints nothing but still updates the remembered sample,
// which is why the gone line reports 0.75. A second empty scan is silent because the row has been
// forgotten by then.
TEST_F(ScanTraceTest, AReadableRowGivesOneFirstLineInItsLifeAndOneGoneLine) {
  EXPECT_THAT(rows({row(kIdA)}),
              ElementsAre("undo state=bare",
                          "row id=" + kIdA + " event=first labels=name frac=0.250000 hidden=0"));
  EXPECT_THAT(rows({row(kIdA, kNamed, 0.5)}), IsEmpty());
  EXPECT_THAT(rows({row(kIdA, kNamed, 0.75)}), IsEmpty());
  EXPECT_THAT(rows({}),
              ElementsAre("row id=" + kIdA + " event=gone labels=name frac=0.750000 hidden=0"));
  EXPECT_THAT(rows({}), IsEmpty());
  EXPECT_TRUE(memory.lastRows().empty());
}

// The line marks the change, not the condition: a second unreadable scan is silent, and so is
// recovery. Recovery does rearm it, so the next loss of labels is written again.
TEST_F(ScanTraceTest, DegradedIsWrittenEachTimeReadableLabelsTurnUnreadable) {
  const Transfer readable = row(kIdA);
  const Transfer unreadable = row(kIdA, "", 0.3, std::nullopt);
  const std::string degraded =
      "row id=" + kIdA + " event=degraded labels=none frac=0.300000 hidden=0";
  rows({readable});
  EXPECT_THAT(rows({unreadable}), ElementsAre(degraded));
  EXPECT_THAT(rows({unreadable}), IsEmpty());
  EXPECT_THAT(rows({readable}), IsEmpty());
  EXPECT_THAT(rows({unreadable}), ElementsAre(degraded));
}

// A hidden or unavailable scan says nothing about which transfers exist, so both rows stay
// remembered. Only the undo line is written, and only on the first of the two scans, where it
// changes from bare to other.
TEST_F(ScanTraceTest, FinderExitingEndsEveryTracedRowAndHiddenScansSayNothingAboutRows) {
  rows({row(kIdA), row(kIdB, kCounted, 0.5)}, true);
  EXPECT_EQ(memory.lastRows().at(kIdB), (Sample{"count", 0.5, true}));

  EXPECT_THAT(trace(FinderScan::hidden(), UndoState::other()), ElementsAre("undo state=other"));
  EXPECT_THAT(trace(FinderScan::unavailable(), UndoState::other()), IsEmpty());
  EXPECT_EQ(memory.lastRows().size(), 2u);

  // This call passes hidden as false, yet the lines say hidden=1: a gone line repeats the row's
  // last sample, taken while the window was hidden.
  EXPECT_THAT(trace(FinderScan::finderExited(), UndoState::other()),
              ElementsAre("row id=" + kIdA + " event=gone labels=name frac=0.250000 hidden=1",
                          "row id=" + kIdB + " event=gone labels=count frac=0.500000 hidden=1"));
  EXPECT_TRUE(memory.lastRows().empty());
}

// Unlike a hidden scan, a pending quick copy ends the remembered rows.
TEST_F(ScanTraceTest, QuickCopyScansCountAsScansWithoutRows) {
  rows({row(kIdA)});
  EXPECT_THAT(trace(FinderScan::pendingQuickCopy()),
              ElementsAre("row id=" + kIdA + " event=gone labels=name frac=0.250000 hidden=0"));
}

// Moving from copy("a") to copy("b") is no change, because both produce the same line.
TEST_F(ScanTraceTest, TheUndoLineIsWrittenOncePerChangeAndAgainAfterClearing) {
  EXPECT_THAT(trace(FinderScan::rows({}), std::nullopt), ElementsAre("undo state=none"));
  EXPECT_THAT(trace(FinderScan::rows({}), std::nullopt), IsEmpty());
  EXPECT_THAT(trace(FinderScan::rows({}), UndoState::copy("a")), ElementsAre("undo state=copy"));
  EXPECT_THAT(trace(FinderScan::rows({}), UndoState::copy("b")), IsEmpty());
  EXPECT_EQ(memory.lastUndo(), "undo state=copy");

  rows({row(kIdA)});
  // Clearing forgets the rows as well as the undo line, so the same row gets an event=first line
  // again without having gone in between.
  memory.clear();
  EXPECT_FALSE(memory.lastUndo().has_value());
  EXPECT_THAT(rows({row(kIdA)}),
              ElementsAre("undo state=bare",
                          "row id=" + kIdA + " event=first labels=name frac=0.250000 hidden=0"));
}

}  // namespace
}  // namespace drovane::transfer_trace
