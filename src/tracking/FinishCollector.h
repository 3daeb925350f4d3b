#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "model/FinishReport.h"
#include "model/Transfer.h"
#include "preferences/FinishTiming.h"

namespace drovane {

using FinishReportDelivery = std::function<void(const FinishReport&)>;

// The reporting state of one applied scan: its finished transfers and its
// quick copy are handed over one slot at a time, in whatever order their
// checks answer, and turned into that scan's reports.
//
// - "each" timing: a present transfer is delivered at once as its own
//   report (not a batch); an absent one does nothing.
// - "all" timing: a present transfer is collected; every hand-over counts
//   the slots still to come down by one, and the one that brings it to zero
//   delivers the batch's one report: the single report (as a batch) for one
//   collected transfer, the batch report for several, nothing for none.
//
// A plain value on the main thread. The pipeline shares one per applied scan
// between that scan's pending checks; collectors of different scans never
// meet.
class FinishCollector {
 public:
  // `rowCount` finished transfers, plus the quick copy when there is one.
  FinishCollector(FinishTiming timing, int rowCount, bool withQuickCopy);

  // Hands one slot over; `transfer` is absent when the slot has nothing to
  // report. `deliver` is called at most once, before this returns; an empty
  // one drops the report (the counting still happens). Calls beyond the
  // slots announced are ignored.
  void handOver(const std::optional<Transfer>& transfer, const FinishReportDelivery& deliver,
                const FinderStrings& strings);

  // The scan's quick copy was confirmed on disk.
  void noteQuickCopyConfirmed() { quickCount_ = 1; }

  FinishTiming timing() const { return timing_; }
  // Finished transfers of the scan.
  int rowCount() const { return rowCount_; }
  // 1 once the scan's quick copy has been confirmed.
  int quickCount() const { return quickCount_; }
  // Hand-overs still to come ("all" timing only; "each" leaves it as it was).
  int remaining() const { return remaining_; }
  const std::vector<Transfer>& collected() const { return collected_; }

 private:
  FinishTiming timing_;
  int rowCount_;
  int remaining_;
  int quickCount_ = 0;
  std::vector<Transfer> collected_;
};

}  // namespace drovane
