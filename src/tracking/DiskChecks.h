#pragma once

#include <functional>

#include "finder/vocabulary/FinderStrings.h"
#include "model/CopyDestination.h"
#include "model/Transfer.h"
#include "platform/runtime/Clock.h"
#include "tracking/CheckResult.h"

namespace drovane {

// The blocking disk probes, as the pipeline calls them on the checks queue.
// Both receive copies of what they need and must not touch the store.
// `onDisk` gives the real ones; the replay tool and tests wrap or replace
// them (for instance to make a probe cost virtual time).
struct DiskChecks {
  // A finished transfer with a destination: a proof or a miss.
  std::function<CheckResult(const Transfer& transfer, double deadline,
                            const CopyDestination& destination)>
      finished;
  // A quick copy: whether its destination confirms it. `now` is the
  // wall-clock time at which the probe started.
  std::function<bool(double now, double deadline, const CopyDestination& destination)> quickCopy;

  static DiskChecks onDisk(Clock& clock, const FinderStrings& strings);
};

}  // namespace drovane
