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
std::string finishDetail(const Transfer& transfer, const FinderStrings& strings);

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

}  // namespace drovane
