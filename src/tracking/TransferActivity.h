#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/UndoState.h"
#include "finder/vocabulary/FinderStrings.h"
#include "model/CopyDestination.h"
#include "model/FinderScan.h"
#include "model/LabelFacts.h"
#include "model/Transfer.h"
#include "preferences/FinishTiming.h"
#include "tracking/Operation.h"
#include "tracking/QuickCopyCheck.h"
#include "tracking/ReleasedCopy.h"
#include "tracking/UndoFlip.h"

namespace drovane {

// What the store observed beside one scan, passed to `TransferActivity::merge`.
struct ScanContext {
  // What the Edit menu's undo item said; absent when no usable title was read.
  std::optional<UndoState> undo = std::nullopt;
  // The stored finish timing ("all": announce once the whole batch ended).
  FinishTiming timing = FinishTiming::each;
  // The scanner saw a Finder alert (a sheet or dialog) open.
  bool alertShowing = false;
  // System uptime of this scan, in seconds. The activity reads no clock.
  double now = 0;
  // Uptime at which the scan began reading Finder; absent: at `now`. A slow
  // Finder stretches each scan, and only the time between one scan's end and
  // the next one's start leaves Finder unwatched.
  std::optional<double> startedAt = std::nullopt;
};

// The primary label of the placeholder published while Finder hides its rows.
inline constexpr std::string_view kHiddenProgressLabel = "Finder transfer in progress";
inline constexpr std::string_view kHiddenProgressDetail =
    "Show Finder’s progress window for details.";

// Turns successive Finder scans into the list to publish, the transfers that
// just started and the transfers that just finished.
//
// Finder gives no events: rows vanish and come back under new ids, the
// window may be hidden, and very short copies never show a row. The activity
// therefore keeps one `Operation` per transfer, re-associates rows that
// reappear under a new identity, and finishes the whole set together once the
// progress window has stayed empty for a grace period.
//
// A plain value, used on the main thread only, once per completed scan. It
// reads no clock: every time is the `now` the caller passes, in seconds of
// system uptime, which must not run backwards between calls.
class TransferActivity {
 public:
  // The vocabulary must outlive the activity.
  explicit TransferActivity(const FinderStrings& strings);

  // Merges one scan. A returned list is what to publish (it may be empty);
  // absent means the published list stays as it is. Afterwards `started`,
  // `completed` and `quickCheck` hold this merge's results only; read them
  // before the next merge.
  //
  // By scan: rows are returned unchanged; hidden progress gives the one
  // placeholder and keeps every operation; an unreadable Finder gives absent;
  // Finder exiting drops everything without a report and gives an empty list.
  // Idle scans (no rows, quick copies) give absent while the grace period
  // runs and an empty list otherwise; the batch finishes, into `completed`,
  // at the first idle scan after the period. A quick copy that arrives while
  // the period runs is dropped: no `quickCheck`.
  std::optional<std::vector<Transfer>> merge(const FinderScan& scan, const ScanContext& context);

  // Marks the first operation whose row has this id as stopped, after its
  // stop button was pressed successfully. Unknown ids change nothing.
  void markStopped(std::string_view id);

  // Results of the last merge.
  const std::vector<Transfer>& started() const { return started_; }
  const std::vector<Transfer>& completed() const { return completed_; }
  const std::optional<QuickCopyCheck>& quickCheck() const { return quickCheck_; }

  // State, for the store and for diagnosis.
  const std::vector<Transfer>& confirmed() const { return confirmed_; }

  // The vocabulary's answers about the labels of recent polls, for the
  // store's test of whether a merged list shows anything new.
  LabelFacts& labelFacts() const { return labels_; }
  const std::vector<ReleasedCopy>& recent() const { return recent_; }
  const std::vector<Operation>& operations() const { return operations_; }
  bool sawBareUndo() const { return sawBareUndo_; }
  const std::optional<UndoFlip>& undoFlip() const { return undoFlip_; }
  bool baseline() const { return baseline_; }
  bool continuous() const { return continuous_; }
  std::optional<double> idleSince() const { return idleSince_; }
  std::optional<double> lastIdle() const { return lastIdle_; }

 private:
  enum class FinishHold { allowed, held };

  void noteUndo(const ScanContext& context);
  void pruneRecent(double now);
  void mergeRows(const std::vector<Transfer>& rows, const ScanContext& context);
  Operation* operationWithRowID(std::string_view id);
  std::optional<Transfer> takeContinuedVanished(const Transfer& row,
                                                std::vector<Transfer>& vanished) const;
  bool continuesVanished(const Transfer& row, const Transfer& vanished) const;
  Operation& startOperation(const Transfer& row, const ScanContext& context);
  void updateOperation(Operation& operation, Transfer row, double now);
  std::optional<CopyDestination> carriedDestination(
      const std::optional<CopyDestination>& old, const std::optional<CopyDestination>& next) const;
  bool isStopping(const Transfer& row) const;

  // The idle handling and the finish of the batch.
  std::optional<std::vector<Transfer>> settleIdle(const ScanContext& context, FinishHold hold);
  std::vector<Transfer> finishAll(double now);
  std::optional<std::string> recentDuplicateOf(const CopyDestination& destination) const;

  const FinderStrings* strings_;
  // Only remembers answers, so const queries may fill it.
  mutable LabelFacts labels_;

  std::vector<Transfer> confirmed_;
  std::vector<Transfer> started_;
  std::vector<Transfer> completed_;
  std::vector<ReleasedCopy> recent_;
  std::optional<QuickCopyCheck> quickCheck_;
  std::vector<Operation> operations_;
  bool sawBareUndo_ = false;
  std::optional<UndoFlip> undoFlip_;
  bool baseline_ = true;
  bool continuous_ = false;
  std::optional<double> idleSince_;
  std::optional<double> lastIdle_;
};

// Whether a quick copy at `destination` repeats a recently finished transfer:
// the same target, or the same item name inside a folder of the same name.
bool matchesReleased(const ReleasedCopy& released, const CopyDestination& destination);

// The placeholder transfer published while Finder hides its progress rows.
Transfer hiddenProgressPlaceholder();

}  // namespace drovane
