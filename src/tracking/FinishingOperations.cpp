// The half of the activity that decides when its operations have ended and
// what each ended transfer looks like.

#include <algorithm>
#include <cmath>

#include "finder/vocabulary/CopyLabel.h"
#include "platform/text/TextSet.h"
#include "tracking/TransferActivity.h"

namespace drovane {
namespace {

// Quiet scans further apart than this do not form one idle period: the gap
// may have hidden a row.
constexpr double kIdleGapSeconds = 1.25;

// How long the progress window must stay empty before the batch finishes.
constexpr double kGraceSeconds = 2.0;

// With the "all" timing and a bare undo title, Finder may still be about to
// show the next copy of the batch; wait longer.
constexpr double kBareUndoGraceSeconds = 5.0;

// A count copy is confirmed by an undo flip this close to its last row.
constexpr double kFlipWindowSeconds = 1.0;

}  // namespace

std::optional<std::vector<Transfer>> TransferActivity::settleIdle(const ScanContext& context,
                                                                  FinishHold hold) {
  continuous_ = false;
  baseline_ = false;
  if (operations_.empty()) return std::vector<Transfer>{};

  if (lastIdle_ && context.now - *lastIdle_ > kIdleGapSeconds) idleSince_.reset();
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
    completed_.push_back(finishedTransfer(operation));
  }
  if (undoFlip_) confirmByUndo(*undoFlip_, finishing);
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

Transfer TransferActivity::finishedTransfer(const Operation& operation) const {
  Transfer result = operation.row;
  // A final row that lost its labels says little; its last complete snapshot
  // says what was copied, and the final row still tells whether it got done.
  if (!hasCompleteLabels(result) && !isStopping(result) && operation.valid) {
    const bool done = (!result.isIndeterminate && result.fractionCompleted == 1.0) ||
                      labelSaysDone(result, *strings_);
    auto destination = result.destination ? result.destination : operation.valid->destination;
    result = *operation.valid;
    result.destination = std::move(destination);
    result.degraded = true;
    if (done) {
      result.fractionCompleted = 1.0;
      result.isIndeterminate = false;
    }
  }
  if (result.destination) {
    result.destination->firstSeen = operation.firstSeen;
    result.destination->maxRemaining = operation.maxRemaining;
  }
  result.alertSeen = operation.alertSeen;
  result.stopped = operation.stopped;
  return result;
}

void TransferActivity::confirmByUndo(const UndoFlip& flip,
                                     const std::vector<const Operation*>& finishing) {
  std::vector<std::size_t> candidates;
  for (std::size_t index = 0; index < completed_.size(); ++index) {
    const Transfer& transfer = completed_[index];
    if (!transfer.stopped && !isStopping(transfer)) candidates.push_back(index);
  }

  if (candidates.size() == 1) {
    Transfer& transfer = completed_[candidates.front()];
    const Operation& operation = *finishing[candidates.front()];
    const auto label = CopyLabel::parse(transfer.primaryLabel, *strings_);
    if (label && label->name) {
      transfer.undoConfirmed = !flip.name || canonicallyEqual(*flip.name, *label->name);
    } else if (label && label->remaining) {
      // A count title names nothing; only the timing ties it to this copy,
      // and an alert may have ended the copy early.
      if (std::abs(flip.at - operation.lastSeen) <= kFlipWindowSeconds && !transfer.alertSeen) {
        transfer.undoConfirmed = true;
      }
    }
    return;
  }

  if (!flip.name) return;
  Transfer* named = nullptr;
  for (std::size_t index : candidates) {
    const auto label = CopyLabel::parse(completed_[index].primaryLabel, *strings_);
    if (!label || !label->name || !canonicallyEqual(*label->name, *flip.name)) continue;
    if (named) return;  // two copies of that name: the title cannot tell which
    named = &completed_[index];
  }
  if (named) named->undoConfirmed = true;
}

}  // namespace drovane
