#pragma once

#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "model/Transfer.h"
#include "tracking/Operation.h"
#include "tracking/UndoFlip.h"

namespace drovane {

// What each transfer of a finishing batch looks like when it is reported.
// Pure functions of their arguments; the activity calls them on the main
// thread when its batch ends.

// Whether either label is one of Finder's "stopping" texts.
bool showsStopping(const Transfer& row, const FinderStrings& strings);

// Whether the primary label parses and the secondary label gives a total size.
bool hasCompleteLabels(const Transfer& row, const FinderStrings& strings);

// The transfer reported for one finishing operation: its last row, or its
// last complete snapshot (marked degraded) when the final row lost its
// labels, with the operation's times, counts and flags applied.
Transfer finishedTransfer(const Operation& operation, const FinderStrings& strings);

// Marks as undo-confirmed the transfer of `completed` (one per operation of
// `finishing`, same order) that the undo item's flip names: the only one not
// stopped when it names that item or, for a count copy, when the flip came
// within a second of its last row and no alert was seen; among several, the
// one named, unless two have that name.
void confirmByUndo(const UndoFlip& flip, const std::vector<const Operation*>& finishing,
                   std::vector<Transfer>& completed, const FinderStrings& strings);

}  // namespace drovane
