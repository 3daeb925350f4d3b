#pragma once

#include <cstdint>
#include <optional>

#include "model/Transfer.h"

namespace drovane {

// One transfer the activity believes in, from its first row until the batch
// it belongs to finishes. A plain value owned by `TransferActivity`.
struct Operation {
  // The latest row, with its destination carried over from earlier rows. Its
  // id changes when Finder shows the transfer again under a new identity.
  Transfer row;
  // Uptime when the operation was created.
  double firstSeen = 0;
  // Uptime of the last scan that showed its row.
  double lastSeen = 0;
  // The largest item count its labels ever gave; 0 when none did.
  std::int64_t maxRemaining = 0;
  // A Finder alert was showing at some scan during its life.
  bool alertSeen = false;
  // The latest row whose labels were both readable; the finished transfer
  // falls back to it when the final row lost its labels.
  std::optional<Transfer> valid;
  // Counted as a real transfer (it showed a row that was neither preparing
  // nor stopping).
  bool tracked = false;
  // Stopped by its stop button or shown with a stopping label.
  bool stopped = false;
  // Born from the rows that were already on screen when watching began: it
  // is tracked and finished like any other but never announced as started.
  bool silentStart = false;
};

}  // namespace drovane
