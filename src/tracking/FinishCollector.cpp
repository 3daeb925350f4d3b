/*
 * Counts down the slots of one scan and builds its reports: with the "all" timing, transfers pile
 * up until the last slot arrives, and only then is a report worded.
 */
#include "tracking/FinishCollector.h"

#include "tracking/FinishReports.h"

namespace drovane {

FinishCollector::FinishCollector(FinishTiming timing, int rowCount, bool withQuickCopy)
    : timing_(timing), rowCount_(rowCount), remaining_(rowCount + (withQuickCopy ? 1 : 0)) {}

void FinishCollector::handOver(const std::optional<Transfer>& transfer,
                               const FinishReportDelivery& deliver, const FinderStrings& strings) {
  if (timing_ == FinishTiming::each) {
    if (transfer && deliver) deliver(singleFinishReport(*transfer, /*isBatch=*/false, strings));
    return;
  }
  if (remaining_ == 0) return;
  if (transfer) collected_.push_back(*transfer);
  // Absent slots count too: with two rows and a quick copy, the third hand-over reports what was
  // collected even if it brings no transfer itself.
  --remaining_;
  if (remaining_ != 0 || collected_.empty() || !deliver) return;
  if (collected_.size() == 1) {
    deliver(singleFinishReport(collected_.front(), /*isBatch=*/true, strings));
    return;
  }
  std::vector<TransferOutcome> outcomes;
  outcomes.reserve(collected_.size());
  for (const auto& finished : collected_) outcomes.push_back(finished.outcome(strings));
  deliver(batchFinishReport(outcomes));
}

}  // namespace drovane
