#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "model/FinishReport.h"
#include "model/Transfer.h"
#include "model/TransferOutcome.h"

// The few words the user is told when transfers finish: titles, details and
// the menu-bar line of finish reports, and the titles of merged notices.
// Pure functions without state of their own; callable from any thread.
namespace drovane {

// "Transfer complete", "Copy stopped", "Copy ended" for one transfer;
// "<count> transfers complete|stopped|ended" for any other count (0 too).
std::string finishTitle(std::size_t count, TransferOutcome outcome);

// The detail line for one transfer with that outcome.
std::string genericFinishDetail(TransferOutcome outcome);

// Finder's own primary label when the transfer completed and its label names
// no item count; otherwise the generic detail of its outcome.
std::string finishDetail(const Transfer& transfer,
                         const FinderStrings& strings);

// The report for one finished transfer; `isBatch` says whether it speaks for
// a whole batch (one that held only this transfer).
FinishReport singleFinishReport(const Transfer& transfer, bool isBatch,
                                const FinderStrings& strings);

// The one report for a batch of at least two outcomes that finished together.
FinishReport batchFinishReport(const std::vector<TransferOutcome>& outcomes);

// The title of several finish notices merged into one: the empty text for no
// outcomes, finishTitle when all are equal, else counts per kind such as
// "2 complete, 1 unconfirmed".
std::string combinedFinishTitle(const std::vector<TransferOutcome>& outcomes);

using FinishReportDelivery = std::function<void(const FinishReport&)>;

// Hands one slot of a batch of finished transfers to the report builder, on
// the thread that owns `collected` and `remaining` (the store's main thread).
// `transfer` is absent when the slot has nothing to report.
// - "each" timing (`allFinish` false): a present transfer is delivered at
//   once as its own report (not a batch); an absent one does nothing. The
//   shared list and counter are not touched.
// - "all" timing: a present transfer joins `collected`; every call counts
//   `remaining` down by one, and the call that brings it to zero delivers the
//   batch's one report: the single report (as a batch) for one collected
//   transfer, batchFinishReport for several, nothing when none was collected.
// `deliver` is called at most once per call, before this returns; an empty
// `deliver` drops the report (the counting still happens).
void buildFinishReport(const std::optional<Transfer>& transfer, bool allFinish,
                       const FinishReportDelivery& deliver, std::vector<Transfer>& collected,
                       int& remaining, const FinderStrings& strings);

}  // namespace drovane
