/*
 * Binds the real disk probes to a clock and Finder strings held by reference, so both must outlive
 * the returned object and its copies; each call brings its own deadline.
 */
#include "tracking/DiskChecks.h"

#include "tracking/DiskProbe.h"

namespace drovane {

DiskChecks DiskChecks::onDisk(Clock& clock, const FinderStrings& strings) {
  DiskChecks checks;
  checks.finished = [&clock, &strings](const Transfer& transfer, double deadline,
                                       const CopyDestination& destination) {
    return checkFinished(transfer, deadline, destination, clock, strings);
  };
  checks.quickCopy = [&clock](double now, double deadline, const CopyDestination& destination) {
    return drovane::checkQuickCopy(now, deadline, destination, clock);
  };
  return checks;
}

}  // namespace drovane
