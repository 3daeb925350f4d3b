// Random scan sequences against the invariants that the store and the
// announcements rely on, whatever Finder shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/Vocabulary.h"
#include "tracking/TransferActivity.h"

namespace drovane {
namespace {

// The pool is small so that separate copies and quick copies often share a name or a folder, and
// matching by name meets ambiguous cases.
const std::vector<std::string> kNames = {"a.txt", "b.txt", "Report.pdf", "photos", "e"};
const std::vector<std::string> kFolders = {"Docs", "Backups"};

// A copy moves through these only forwards; advance() never takes it back to an earlier phase.
enum class Phase { preparing, running, stopping };

// One transfer as Finder would show it.
struct LiveCopy {
  std::string id;
  std::string name;
  std::string folder;
  std::optional<int> items;  // a count label instead of a name
  double fraction = 0;
  Phase phase = Phase::preparing;
  bool withDestination = false;
};

// A crude Finder: copies appear, progress, change identity and labels, stop,
// hide, vanish; Finder itself becomes unreadable or restarts.
class RandomFinder {
 public:
  // Every random choice draws from this one engine, so the same seed replays the same sequence in
  // the same build.
  explicit RandomFinder(std::uint32_t seed) : random_(seed) {}

  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  // The distribution includes both bounds, hence count - 1. The count must be at least 1, or the
  // range would be invalid.
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  double uniform(double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random_);
  }

  double nextDelay() {
    // Out of 20 equally likely kinds, one gives the long gap, two break an idle period, two give
    // 0.15 seconds, ten give 0.5 and five give 1.0.
    const int kind = pick(20);
    if (kind == 0) return uniform(5, 12);      // long gap: recent copies expire
    // The lower bound lies just above the 1.25 seconds that the test allows between two scans of
    // one idle period.
    if (kind <= 2) return uniform(1.26, 1.6);  // breaks an idle period
    if (kind <= 4) return 0.15;
    if (kind <= 14) return 0.5;
    return 1.0;
  }

  std::string freshID() { return "ID-" + std::to_string(nextID_++); }

  // The choices are drawn anew on each call, so the destination of one copy can gain or lose its
  // source, or change its target, between scans.
  CopyDestination destinationFor(const std::string& folder, const std::string& name) {
    CopyDestination destination{.target = *FileURL::fromPath("/V/" + folder + "/" + name),
                                .source = std::nullopt,
                                .firstSeen = 0,
                                .maxRemaining = 0,
                                .rootSearch = std::nullopt};
    if (chance(0.6)) destination.source = FileURL::fromPath("/Src/" + name);
    // In one case out of five the target is the folder itself, with a root search, instead of the
    // item's path inside it.
    if (chance(0.2)) {
      destination.target = *FileURL::fromPath("/V/" + folder);
      destination.rootSearch = RootSearch::directory();
    }
    return destination;
  }

  // Moves every copy on by one scan and returns the rows Finder shows now.
  std::vector<Transfer> rows() {
    std::vector<Transfer> result;
    for (auto copy = copies_.begin(); copy != copies_.end();) {
      if (chance(0.08)) {
        // erase() returns the copy after the removed one, so the loop must continue without the
        // increment below.
        copy = copies_.erase(copy);  // finished or stopped: the row goes away
        continue;
      }
      advance(*copy);
      // The copy has already advanced, so after a flicker it comes back further on rather than
      // where it was last seen.
      if (!chance(0.05)) result.push_back(rowFor(*copy));  // a flicker hides it this once
      ++copy;
    }
    // At most five copies live at once. A new one shows its first row straight away, without
    // advancing or flickering.
    if (copies_.size() < 5 && chance(0.2)) {
      copies_.push_back(newCopy());
      result.push_back(rowFor(copies_.back()));
    }
    // Swapping the first and last rows makes sure that nothing can rely on a row keeping its
    // position.
    if (result.size() > 1 && chance(0.1)) std::swap(result.front(), result.back());
    return result;
  }

  // The id counter is not reset, so no id from before the exit comes back. The observer relies on
  // this when it checks that dropped ids never finish.
  void restart() { copies_.clear(); }

  // The undo state is drawn without regard to the live copies, so the invariants must hold even
  // when it contradicts them.
  std::optional<UndoState> undo() {
    switch (pick(6)) {
      case 0:
        return std::nullopt;
      case 1:
      case 2:
        return UndoState::bare();
      case 3:
        return UndoState::copy(kNames[pick(static_cast<int>(kNames.size()))]);
      case 4:
        return UndoState::copy();
      default:
        return UndoState::other();
    }
  }

  CopyDestination quickDestination() {
    return destinationFor(kFolders[pick(2)], kNames[pick(static_cast<int>(kNames.size()))]);
  }

 private:
  LiveCopy newCopy() {
    LiveCopy copy;
    copy.id = freshID();
    copy.name = kNames[pick(static_cast<int>(kNames.size()))];
    copy.folder = kFolders[pick(2)];
    if (chance(0.4)) copy.items = 1 + pick(5000);
    copy.phase = chance(0.5) ? Phase::preparing : Phase::running;
    copy.withDestination = chance(0.7);
    return copy;
  }

  // The checks run in order on the updated phase, so one call can take a copy from preparing
  // through running to stopping. Progress is capped at 1 and now and then falls back by up to 0.3,
  // but not below 0. The item count drops by 0 to 49 and stops at 0, so 20 items less 30 leaves 0.
  void advance(LiveCopy& copy) {
    if (copy.phase == Phase::preparing && chance(0.5)) copy.phase = Phase::running;
    if (copy.phase == Phase::running && chance(0.03)) copy.phase = Phase::stopping;
    copy.fraction = std::min(1.0, copy.fraction + uniform(0, 0.2));
    if (chance(0.05)) copy.fraction = std::max(0.0, copy.fraction - 0.3);
    if (chance(0.1)) copy.id = freshID();  // the row comes back under a new identity
    if (copy.items && chance(0.3)) copy.items = std::max(0, *copy.items - pick(50));
  }

  Transfer rowFor(const LiveCopy& copy) {
    Transfer row;
    row.id = copy.id;
    const std::string folder = "“" + copy.folder + "”";
    // While preparing, the label names the item even if the copy has a count; the count shows only
    // from the running phase on.
    if (copy.phase == Phase::preparing) {
      row.primaryLabel = "Preparing to copy “" + copy.name + "”…";
    } else if (copy.items) {
      row.primaryLabel = "Copying " + std::to_string(*copy.items) + " items to " + folder;
    } else {
      row.primaryLabel = "Copying “" + copy.name + "” to " + folder;
    }
    row.secondaryLabel = "1 MB of 10 MB – About 5 seconds";
    // The sign of a stop appears in either label. When it takes the primary one, the row has no
    // secondary label.
    if (copy.phase == Phase::stopping) {
      if (chance(0.5)) {
        row.secondaryLabel = "Stopping…";
      } else {
        row.primaryLabel = "Stopping…";
        row.secondaryLabel.reset();
      }
    }
    // This runs after the stopping labels are set and can wipe them out, so a stopping copy may
    // show no sign of it in some scans.
    switch (pick(12)) {  // labels Finder sometimes fails to give
      case 0:
        row.secondaryLabel.reset();
        break;
      case 1:
        row.primaryLabel = "Copying…";
        break;
      case 2:
        row.primaryLabel = "Done";
        break;
      default:
        break;
    }
    if (copy.phase != Phase::preparing && !chance(0.1)) row.fractionCompleted = copy.fraction;
    // A row is indeterminate exactly when it has no fraction: always while preparing, and in about
    // one of ten rows afterwards.
    row.isIndeterminate = !row.fractionCompleted;
    if (copy.withDestination && chance(0.8))
      row.destination = destinationFor(copy.folder, copy.name);
    return row;
  }

  std::mt19937 random_;
  std::vector<LiveCopy> copies_;
  int nextID_ = 0;
};

enum class ScanKind { rows, empty, quickCopy, pending, hidden, unavailable, finderExited };

// Finder alternates between busy stretches, in which rows dominate, and
// quiet ones, in which the progress window mostly stays empty.
ScanKind pickKind(RandomFinder& finder, bool busy) {
  // Out of 200 values, a busy stretch gives 120 to rows and 30 to empty; a quiet one gives 20 to
  // rows and 130 to empty. The other kinds keep their shares: 12 quick copies, 12 pending, 10
  // hidden, 13 unavailable and 3 exits.
  const int roll = finder.pick(200);
  if (roll < (busy ? 120 : 20)) return ScanKind::rows;
  if (roll < 150) return ScanKind::empty;
  if (roll < 162) return ScanKind::quickCopy;
  if (roll < 174) return ScanKind::pending;
  if (roll < 184) return ScanKind::hidden;
  if (roll < 197) return ScanKind::unavailable;
  return ScanKind::finderExited;
}

// These are the scans in which the window was read and held no rows. Only they may finish
// operations, and only they extend an idle period.
bool isQuiet(ScanKind kind) {
  return kind == ScanKind::empty || kind == ScanKind::quickCopy || kind == ScanKind::pending;
}

// Watches the activity from outside, giving each operation a serial number
// (operations are only ever appended, and only ever removed all together).
class Observer {
 public:
  // Only a reference is kept, so the activity must outlive the observer.
  explicit Observer(const TransferActivity& activity) : activity_(activity) {}

  // The operations are copied, because merge() changes the activity's own list and checkFinishes()
  // needs the state before it.
  struct Before {
    std::vector<Operation> operations;
    bool baseline;
  };

  Before snapshot() const { return {activity_.operations(), activity_.baseline()}; }

  void check(const Before& before, ScanKind kind, const std::vector<Transfer>& scannedRows,
             const std::optional<std::vector<Transfer>>& result, double now) {
    const auto& operations = activity_.operations();
    // The copy is taken before the serials may be cleared, since checkFinishes() looks up the
    // serials of operations that are already gone.
    const std::vector<int> serialsBefore = serials_;

    // Operations end only all together.
    if (operations.size() < before.operations.size()) {
      ASSERT_TRUE(operations.empty()) << "an operation was removed on its own";
      serials_.clear();
    }
    // The first scan with rows after a baseline shows copies that were already running. Their
    // operations are marked so that a later start of one is caught.
    const bool startedFresh = before.baseline && kind == ScanKind::rows && !scannedRows.empty();
    // New operations sit at the end, so only the missing serials are added: serials 4 and 5 with
    // three operations become 4, 5 and 6.
    while (serials_.size() < operations.size()) {
      serials_.push_back(nextSerial_);
      if (startedFresh) baselineSerials_.insert(nextSerial_);
      ++nextSerial_;
    }

    checkOnlyThisMerge(kind, scannedRows, result);
    checkStarts(startedFresh);
    checkFinishes(before, serialsBefore);
    checkExit(kind, scannedRows);

    for (const ReleasedCopy& copy : activity_.recent()) {
      ASSERT_LE(now - copy.released, 10.0) << "recent keeps a copy released at " << copy.released;
    }
  }

 private:
  // Started, completed and the quick check describe the latest merge alone, so each must be empty
  // or unset after a kind of scan that cannot produce it. The result is checked by kind too: rows
  // come back unchanged, a hidden window gives one placeholder, and an unavailable Finder gives no
  // result, which differs from an empty one.
  void checkOnlyThisMerge(ScanKind kind, const std::vector<Transfer>& scannedRows,
                          const std::optional<std::vector<Transfer>>& result) {
    if (kind != ScanKind::rows || scannedRows.empty()) {
      ASSERT_TRUE(activity_.started().empty());
    }
    for (const Transfer& transfer : activity_.started()) {
      ASSERT_TRUE(std::any_of(scannedRows.begin(), scannedRows.end(),
                              [&](const Transfer& row) { return row.id == transfer.id; }))
          << "started " << transfer.id << " is not a row of this scan";
    }
    if (!isQuiet(kind)) {
      ASSERT_TRUE(activity_.completed().empty());
    }
    if (kind != ScanKind::quickCopy) {
      ASSERT_FALSE(activity_.quickCheck());
    }
    switch (kind) {
      case ScanKind::rows:
        if (!scannedRows.empty()) {
          ASSERT_EQ(result, scannedRows);
        }
        break;
      case ScanKind::hidden:
        ASSERT_TRUE(result && result->size() == 1 && result->front().id == kHiddenProgressID);
        break;
      case ScanKind::unavailable:
        ASSERT_FALSE(result);
        break;
      case ScanKind::finderExited:
        ASSERT_TRUE(result && result->empty());
        break;
      default:
        if (result) {
          ASSERT_TRUE(result->empty());
        }
        break;
    }
  }

  void checkStarts(bool startedFresh) {
    if (startedFresh) {
      ASSERT_TRUE(activity_.started().empty()) << "a row already running was announced";
    }
    for (const Transfer& transfer : activity_.started()) {
      const std::size_t position = operationPosition(transfer.id);
      // An id that matches no operation gives the position past the end, which fails here before
      // it is used as an index.
      ASSERT_LT(position, serials_.size());
      const int serial = serials_[position];
      ASSERT_FALSE(baselineSerials_.count(serial)) << "a baseline operation was announced";
      // insert() reports false in its second member when the serial is already there, which means
      // a second start.
      ASSERT_TRUE(startedSerials_.insert(serial).second) << "an operation started twice";
    }
  }

  void checkFinishes(const Before& before, const std::vector<int>& serialsBefore) {
    const auto& completed = activity_.completed();
    if (completed.empty()) return;
    ASSERT_TRUE(activity_.operations().empty()) << "a finish left operations behind";
    ASSERT_TRUE(activity_.confirmed().empty());

    std::vector<const Operation*> finishing;
    for (std::size_t index = 0; index < before.operations.size(); ++index) {
      const Operation& operation = before.operations[index];
      // An operation that was neither tracked nor stopped ends without a report, so it is left out
      // of the expected finishes.
      if (!operation.tracked && !operation.stopped) continue;
      finishing.push_back(&operation);
      ASSERT_TRUE(finishedSerials_.insert(serialsBefore[index]).second)
          << "an operation finished twice";
    }
    ASSERT_EQ(completed.size(), finishing.size());
    // Both lists are compared by position, so finished transfers must keep the order of their
    // operations.
    for (std::size_t index = 0; index < completed.size(); ++index) {
      const Operation& operation = *finishing[index];
      const Transfer& transfer = completed[index];
      // A finished transfer comes from the operation's latest row or from its saved valid one,
      // whose id may differ because rows can change identity.
      const bool fromSnapshot = operation.valid && transfer.id == operation.valid->id;
      ASSERT_TRUE(transfer.id == operation.row.id || fromSnapshot);
      if (transfer.degraded) {
        ASSERT_TRUE(operation.valid);
      }
      ASSERT_EQ(transfer.stopped, operation.stopped);
      ASSERT_FALSE(droppedIDs_.count(transfer.id))
          << transfer.id << " finished after Finder exited";
    }
  }

  void checkExit(ScanKind kind, const std::vector<Transfer>& scannedRows) {
    if (kind == ScanKind::finderExited) {
      ASSERT_TRUE(activity_.operations().empty());
      ASSERT_TRUE(activity_.recent().empty());
      ASSERT_TRUE(activity_.baseline());
      // Every id seen since the previous exit moves to the dropped set, and a later finish with
      // one of them fails in checkFinishes().
      droppedIDs_.insert(seenIDs_.begin(), seenIDs_.end());
      seenIDs_.clear();
    }
    for (const Transfer& row : scannedRows) seenIDs_.insert(row.id);
  }

  std::size_t operationPosition(const std::string& rowID) const {
    const auto& operations = activity_.operations();
    return std::find_if(operations.begin(), operations.end(),
                        [&](const Operation& operation) { return operation.row.id == rowID; }) -
           operations.begin();
  }

  const TransferActivity& activity_;
  // Runs parallel to the activity's operations: the serial at an index belongs to the operation at
  // that index.
  std::vector<int> serials_;
  int nextSerial_ = 0;
  std::set<int> baselineSerials_;
  std::set<int> startedSerials_;
  std::set<std::string> seenIDs_;
  std::set<std::string> droppedIDs_;
  std::set<int> finishedSerials_;
};

class RandomScans : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomScans, KeepTheActivitysInvariants) {
  RandomFinder finder(GetParam());
  TransferActivity activity(testing::builtInVocabulary());
  Observer observer(activity);
  FinishTiming timing = finder.chance(0.5) ? FinishTiming::all : FinishTiming::each;
  bool busy = true;
  double now = 1000;
  std::optional<double> quietSince;
  std::optional<double> lastQuiet;
  std::vector<std::string> published;
  int finishes = 0;

  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + " step " + std::to_string(step));
    now += finder.nextDelay();
    if (finder.chance(0.01)) {
      timing = timing == FinishTiming::all ? FinishTiming::each : FinishTiming::all;
    }
    if (finder.chance(0.05)) {
      // The empty check comes first because pick() needs at least one id. "nobody" matches no row,
      // so stopping an unknown transfer is exercised as well.
      activity.markStopped(published.empty() || finder.chance(0.2)
                               ? "nobody"
                               : published[finder.pick(static_cast<int>(published.size()))]);
    }

    // A stretch lasts 25 steps on average, long enough for idle periods to build up.
    if (finder.chance(0.04)) busy = !busy;
    const ScanKind kind = pickKind(finder, busy);
    std::vector<Transfer> rows;
    FinderScan scan = FinderScan::unavailable();
    switch (kind) {
      case ScanKind::rows:
        rows = finder.rows();
        scan = FinderScan::rows(rows);
        break;
      case ScanKind::empty:
        scan = FinderScan::rows({});
        break;
      case ScanKind::quickCopy:
        scan = FinderScan::quickCopy(finder.quickDestination());
        break;
      case ScanKind::pending:
        scan = FinderScan::pendingQuickCopy();
        break;
      case ScanKind::hidden:
        scan = FinderScan::hidden();
        break;
      case ScanKind::unavailable:
        break;
      case ScanKind::finderExited:
        // The live copies are cleared together with the exit, so rows of later scans come only
        // from new copies with new ids.
        finder.restart();
        scan = FinderScan::finderExited();
        break;
    }
    // An empty rows scan is an idle scan like the quick-copy cases.
    const ScanKind judged = kind == ScanKind::rows && rows.empty() ? ScanKind::empty : kind;

    // The snapshot follows markStopped() and directly precedes merge(). Taken earlier, it would
    // miss a stop, and the comparison of stopped flags would fail.
    const auto before = observer.snapshot();
    const auto result = activity.merge(
        scan,
        {.undo = finder.undo(), .timing = timing, .alertShowing = finder.chance(0.05), .now = now});
    // An ASSERT inside a helper leaves only that helper. This wrapper also ends the test, so later
    // steps do not run on broken state.
    ASSERT_NO_FATAL_FAILURE(observer.check(before, judged, rows, result, now));
    if (!activity.completed().empty()) ++finishes;

    // However the undo item and the timing read, an idle period of five
    // seconds ends every operation.
    if (isQuiet(judged)) {
      // Quiet scans at 10.0, 11.0 and 12.3 seconds form two periods: the last gap is 1.3, so
      // counting starts again at 12.3.
      if (!lastQuiet || now - *lastQuiet > 1.25) quietSince = now;
      lastQuiet = now;
      // A pending scan prolongs the period but may keep operations open beyond five seconds, so
      // the check waits for the next quiet scan of another kind.
      if (judged != ScanKind::pending && now - *quietSince >= 5.0) {
        ASSERT_TRUE(activity.operations().empty()) << "idle since " << *quietSince;
      }
    } else {
      quietSince.reset();
      lastQuiet.reset();
    }
    // Without a result the earlier ids stay, so a stop can still hit a transfer that was published
    // before Finder became unreadable.
    if (result) {
      published.clear();
      for (const Transfer& transfer : *result) published.push_back(transfer.id);
    }
  }
  // The sequence must actually exercise finishing, not just survive.
  EXPECT_GT(finishes, 50);
}

// Fixed seeds make a failure repeatable, and the trace names the seed and step at which it
// happened.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, RandomScans, ::testing::Values(1u, 42u, 1234u, 99991u));

}  // namespace
}  // namespace drovane
