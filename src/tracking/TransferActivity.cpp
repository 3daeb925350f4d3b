#include "tracking/TransferActivity.h"

#include <algorithm>
#include <utility>

#include "finder/vocabulary/CopyLabel.h"
#include "platform/text/TextSet.h"
#include "tracking/FinishedTransfers.h"

namespace drovane {
namespace {

// How long a finished transfer is remembered to recognise a late quick-copy
// report of the same copy.
constexpr double kRecentSeconds = 10.0;

// A row whose progress lies this far below a vanished row's is another
// transfer, not the vanished one shown again.
constexpr double kProgressSlack = 0.1;

// Finder's preparation rows begin with this English word in every language
// we have seen; it is not part of Finder's string tables.
constexpr std::string_view kPreparingPrefix = "Preparing";

// Quiet scans further apart than this do not form one idle period: the gap
// may have hidden a row.
constexpr double kIdleGapSeconds = 1.25;

// How long the progress window must stay empty before the batch finishes.
constexpr double kGraceSeconds = 2.0;

// With the "all" timing and a bare undo title, Finder may still be about to
// show the next copy of the batch; wait longer.
constexpr double kBareUndoGraceSeconds = 5.0;

bool isPreparing(const Transfer& row) { return row.primaryLabel.starts_with(kPreparingPrefix); }

bool isBareUndo(const std::optional<UndoState>& undo) {
  return undo && undo->kind == UndoState::Kind::bare;
}

bool hasRowID(const std::vector<Transfer>& rows, std::string_view id) {
  return std::any_of(rows.begin(), rows.end(), [&](const Transfer& row) { return row.id == id; });
}

}  // namespace

TransferActivity::TransferActivity(const FinderStrings& strings)
    : strings_(&strings), labels_(strings) {}

std::optional<std::vector<Transfer>> TransferActivity::merge(const FinderScan& scan,
                                                             const ScanContext& context) {
  started_.clear();
  completed_.clear();
  quickCheck_.reset();
  pruneRecent(context.now);
  noteUndo(context);
  if (context.alertShowing) {
    for (Operation& operation : operations_) operation.alertSeen = true;
  }

  if (scan.is<FinderScan::PendingQuickCopy>()) {
    // With the "all" timing a copy about to be reported belongs to this batch.
    return settleIdle(context,
                      context.timing == FinishTiming::all ? FinishHold::held : FinishHold::allowed);
  }
  if (const auto* quick = scan.get<FinderScan::QuickCopy>()) {
    auto result = settleIdle(context, FinishHold::allowed);
    if (!result) return std::nullopt;  // still inside the grace period: drop it
    QuickCopyCheck check{quick->destination, {}, recentDuplicateOf(quick->destination)};
    for (const Transfer& transfer : completed_) check.joinedIDs.push_back(transfer.id);
    quickCheck_ = std::move(check);
    return result;
  }
  const auto* rows = scan.get<FinderScan::Rows>();
  if (rows && rows->transfers.empty()) return settleIdle(context, FinishHold::allowed);

  // Anything but a quiet scan breaks the idle period.
  idleSince_.reset();
  lastIdle_.reset();
  if (scan.is<FinderScan::Hidden>()) return std::vector<Transfer>{hiddenProgressPlaceholder()};
  if (scan.is<FinderScan::Unavailable>()) return std::nullopt;
  if (scan.is<FinderScan::FinderExited>()) {
    *this = TransferActivity(*strings_);
    return std::vector<Transfer>{};
  }
  mergeRows(rows->transfers, context);
  return rows->transfers;
}

void TransferActivity::markStopped(std::string_view id) {
  if (Operation* operation = operationWithRowID(id)) operation->stopped = true;
}

void TransferActivity::pruneRecent(double now) {
  std::erase_if(recent_,
                [&](const ReleasedCopy& copy) { return now - copy.released > kRecentSeconds; });
}

void TransferActivity::noteUndo(const ScanContext& context) {
  if (isBareUndo(context.undo) && !operations_.empty()) sawBareUndo_ = true;
  if (!undoFlip_ && context.undo && context.undo->isCopy() && sawBareUndo_) {
    undoFlip_ = UndoFlip{context.undo->name, context.now};
  }
}

void TransferActivity::mergeRows(const std::vector<Transfer>& rows, const ScanContext& context) {
  // Only rows seen in the scan just before this one can come back under a
  // new id; after a break in the rows every new id is a new transfer.
  std::vector<Transfer> vanished;
  if (continuous_) {
    for (const Transfer& transfer : confirmed_) {
      if (!hasRowID(rows, transfer.id)) vanished.push_back(transfer);
    }
  }

  for (const Transfer& row : rows) {
    Operation* operation = operationWithRowID(row.id);
    if (!operation) {
      if (auto predecessor = takeContinuedVanished(row, vanished)) {
        operation = operationWithRowID(predecessor->id);
      }
    }
    if (!operation) operation = &startOperation(row, context);
    updateOperation(*operation, row, context.now);
  }

  if (isBareUndo(context.undo)) sawBareUndo_ = true;
  baseline_ = false;
  continuous_ = true;
  confirmed_ = rows;
}

Operation* TransferActivity::operationWithRowID(std::string_view id) {
  auto found = std::find_if(operations_.begin(), operations_.end(),
                            [&](const Operation& operation) { return operation.row.id == id; });
  return found == operations_.end() ? nullptr : &*found;
}

std::optional<Transfer> TransferActivity::takeContinuedVanished(
    const Transfer& row, std::vector<Transfer>& vanished) const {
  const bool rowStopping = isStopping(row);
  for (auto candidate = vanished.begin(); candidate != vanished.end(); ++candidate) {
    // A stopped transfer comes back only as its own stopping row.
    const bool predecessorStopped =
        std::any_of(operations_.begin(), operations_.end(), [&](const Operation& operation) {
          return operation.stopped && operation.row.id == candidate->id;
        });
    if (!rowStopping && predecessorStopped) continue;
    if (continuesVanished(row, *candidate)) {
      Transfer predecessor = std::move(*candidate);
      vanished.erase(candidate);
      return predecessor;
    }
  }
  return std::nullopt;
}

bool TransferActivity::continuesVanished(const Transfer& row, const Transfer& vanished) const {
  // A preparation row is replaced by the real row under a new id.
  if (isPreparing(vanished)) return true;
  const bool samePrimary = canonicallyEqual(vanished.primaryLabel, row.primaryLabel);
  if (isStopping(row) && samePrimary) return true;
  if (vanished.fractionCompleted && row.fractionCompleted &&
      *vanished.fractionCompleted > *row.fractionCompleted + kProgressSlack) {
    return false;
  }
  return samePrimary || canonicallyEqual(labelPattern(vanished.primaryLabel, *strings_),
                                         labelPattern(row.primaryLabel, *strings_));
}

Operation& TransferActivity::startOperation(const Transfer& row, const ScanContext& context) {
  // A copy started after the undo flip: the flip may have named it, so the
  // bare title has to be seen again before the next flip counts.
  if (undoFlip_) sawBareUndo_ = false;
  undoFlip_.reset();

  Operation operation;
  operation.row = row;
  operation.firstSeen = context.now;
  operation.lastSeen = context.now;
  operation.alertSeen = context.alertShowing;
  operation.silentStart = baseline_;
  operations_.push_back(std::move(operation));
  return operations_.back();
}

void TransferActivity::updateOperation(Operation& operation, Transfer row, double now) {
  operation.lastSeen = now;
  const std::optional<CopyLabel>& label = labels_.copyLabel(row.primaryLabel);
  if (label && label->remaining) {
    operation.maxRemaining = std::max(operation.maxRemaining, *label->remaining);
  }
  row.destination = carriedDestination(operation.row.destination, row.destination);
  const bool parses = label.has_value();
  operation.row = std::move(row);
  if (parses && operation.row.secondaryLabel && labels_.totalSize(*operation.row.secondaryLabel)) {
    operation.valid = operation.row;
  }
  if (isStopping(operation.row)) operation.stopped = true;
  if (!operation.tracked && !operation.stopped && !isPreparing(operation.row)) {
    operation.tracked = true;
    // Rows already running when watching began are followed, not announced.
    if (!operation.silentStart) started_.push_back(operation.row);
  }
}

std::optional<CopyDestination> TransferActivity::carriedDestination(
    const std::optional<CopyDestination>& old, const std::optional<CopyDestination>& next) const {
  if (!old) return next;
  if (!next) return old;
  if (!old->source || next->source) return next;
  // The old destination knows its source and the new one does not: keep the
  // better one when both describe the same place.
  if (old->target == next->target) return old;
  if (next->rootSearch && next->target == old->target.deletingLastPathComponent()) return old;
  return next;
}

bool TransferActivity::isStopping(const Transfer& row) const {
  return labels_.stopping(row.primaryLabel) ||
         (row.secondaryLabel && labels_.stopping(*row.secondaryLabel));
}

std::optional<std::vector<Transfer>> TransferActivity::settleIdle(const ScanContext& context,
                                                                  FinishHold hold) {
  continuous_ = false;
  baseline_ = false;
  if (operations_.empty()) return std::vector<Transfer>{};

  // The period breaks when Finder went unwatched for too long, not when the
  // scans themselves take long.
  const double watchedFrom = std::min(context.startedAt.value_or(context.now), context.now);
  if (lastIdle_ && watchedFrom - *lastIdle_ > kIdleGapSeconds) idleSince_.reset();
  lastIdle_ = context.now;
  if (!idleSince_) {
    idleSince_ = context.now;
    return std::nullopt;
  }

  const double idle = context.now - *idleSince_;
  const bool anyRunning =
      std::any_of(operations_.begin(), operations_.end(),
                  [](const Operation& operation) { return !operation.stopped; });
  const bool bareUndo = context.undo && context.undo->kind == UndoState::Kind::bare;
  const double grace = context.timing == FinishTiming::all && bareUndo && anyRunning
                           ? kBareUndoGraceSeconds
                           : kGraceSeconds;
  if (hold == FinishHold::held || idle < grace) return std::nullopt;
  return finishAll(context.now);
}

std::vector<Transfer> TransferActivity::finishAll(double now) {
  // Operations that never showed a real row and were never stopped were
  // only ever preparing: they end without a report.
  std::vector<const Operation*> finishing;
  for (const Operation& operation : operations_) {
    if (!operation.tracked && !operation.stopped) continue;
    finishing.push_back(&operation);
    completed_.push_back(finishedTransfer(operation, *strings_));
  }
  if (undoFlip_) confirmByUndo(*undoFlip_, finishing, completed_, *strings_);
  sawBareUndo_ = false;
  undoFlip_.reset();

  for (const Transfer& transfer : completed_) {
    ReleasedCopy copy;
    copy.id = transfer.id;
    if (transfer.destination) copy.target = transfer.destination->target;
    copy.label = CopyLabel::parse(transfer.primaryLabel, *strings_);
    copy.released = now;
    recent_.push_back(std::move(copy));
  }

  operations_.clear();
  confirmed_.clear();
  idleSince_.reset();
  lastIdle_.reset();
  return {};
}

std::optional<std::string> TransferActivity::recentDuplicateOf(
    const CopyDestination& destination) const {
  for (const ReleasedCopy& copy : recent_) {
    if (matchesReleased(copy, destination)) return copy.id;
  }
  return std::nullopt;
}

bool matchesReleased(const ReleasedCopy& released, const CopyDestination& destination) {
  if (released.target && *released.target == destination.target) return true;
  if (!released.label || !released.label->name) return false;
  return canonicallyEqual(*released.label->name, destination.target.lastPathComponent()) &&
         canonicallyEqual(released.label->folder,
                          destination.target.deletingLastPathComponent().lastPathComponent());
}

Transfer hiddenProgressPlaceholder() {
  Transfer placeholder;
  placeholder.id = std::string(kHiddenProgressID);
  placeholder.isIndeterminate = true;
  placeholder.primaryLabel = std::string(kHiddenProgressLabel);
  placeholder.secondaryLabel = std::string(kHiddenProgressDetail);
  return placeholder;
}

}  // namespace drovane
