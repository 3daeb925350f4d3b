#include "tracking/FinishedTransfers.h"

#include <cmath>

#include "finder/vocabulary/CopyLabel.h"
#include "platform/text/TextSet.h"

namespace drovane {
namespace {

// A count copy is confirmed by an undo flip this close to its last row.
constexpr double kFlipWindowSeconds = 1.0;

}  // namespace

bool showsStopping(const Transfer& row, const FinderStrings& strings) {
  return strings.stopping.contains(row.primaryLabel) ||
         (row.secondaryLabel && strings.stopping.contains(*row.secondaryLabel));
}

bool hasCompleteLabels(const Transfer& row, const FinderStrings& strings) {
  return CopyLabel::parse(row.primaryLabel, strings) &&
         totalSize(row.secondaryLabel, strings).has_value();
}

Transfer finishedTransfer(const Operation& operation, const FinderStrings& strings) {
  Transfer result = operation.row;
  // A final row that lost its labels says little; its last complete snapshot
  // says what was copied, and the final row still tells whether it got done.
  if (!hasCompleteLabels(result, strings) && !showsStopping(result, strings) && operation.valid) {
    const bool done = (!result.isIndeterminate && result.fractionCompleted == 1.0) ||
                      labelSaysDone(result, strings);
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

void confirmByUndo(const UndoFlip& flip, const std::vector<const Operation*>& finishing,
                   std::vector<Transfer>& completed, const FinderStrings& strings) {
  std::vector<std::size_t> candidates;
  for (std::size_t index = 0; index < completed.size(); ++index) {
    const Transfer& transfer = completed[index];
    if (!transfer.stopped && !showsStopping(transfer, strings)) candidates.push_back(index);
  }

  if (candidates.size() == 1) {
    Transfer& transfer = completed[candidates.front()];
    const Operation& operation = *finishing[candidates.front()];
    const auto label = CopyLabel::parse(transfer.primaryLabel, strings);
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
    const auto label = CopyLabel::parse(completed[index].primaryLabel, strings);
    if (!label || !label->name || !canonicallyEqual(*label->name, *flip.name)) continue;
    if (named) return;  // two copies of that name: the title cannot tell which
    named = &completed[index];
  }
  if (named) named->undoConfirmed = true;
}

}  // namespace drovane
