#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/UndoState.h"
#include "finder/vocabulary/FinderStrings.h"
#include "model/FinderScan.h"
#include "model/Transfer.h"
#include "model/TransferOutcome.h"
#include "preferences/FinishTiming.h"
#include "tracking/CheckMiss.h"

// The scan trace: what the system believed at each scan, written so that it
// can be followed without reading Finder's texts. Lines name transfers by id
// and describe labels only by their kind, never by their content, so the
// trace can be written as public text. Pure functions and plain values;
// callable from any thread. The store decides when lines are written.
namespace drovane::transfer_trace {

// What the trace remembers of one row between scans.
struct Sample {
  std::string labels;    // the label kind: "none", "name" or "count"
  double fraction = -1;  // the row's progress; -1 when indeterminate or absent
  bool hidden = false;   // the scanner reported the rows as hidden

  friend bool operator==(const Sample&, const Sample&) = default;
};

// "none" when the primary label is no copy label or the secondary label
// gives no total size; else "name" (one item) or "count" (several).
std::string labelKind(const Transfer& transfer, const FinderStrings& strings);

// The id's canonical upper-case UUID text when it is a UUID; else "unknown"
// (as for the hidden-progress placeholder), so no other text gets through.
std::string traceID(std::string_view id);

// The progress a trace line shows: -1 when indeterminate or absent.
double traceFraction(const Transfer& transfer);

Sample sampleOf(const Transfer& transfer, bool hidden, const FinderStrings& strings);

// "undo state=none" (no usable title), "undo state=bare", "undo state=other"
// or "undo state=copy".
std::string undoLine(const std::optional<UndoState>& undo);

enum class RowEvent { first, degraded, gone };

// "row id=<trace id> event=<event> labels=<kind> frac=<%.6f> hidden=<1|0>".
std::string rowLine(std::string_view id, RowEvent event, const Sample& sample);

// "release id=... labels=... lastFrac=... degraded=... dest=none|target|pair
// undo=... alert=...", Booleans as "true"/"false".
std::string releaseLine(const Transfer& transfer, const FinderStrings& strings);

// "check id=... result=complete|stopped|ended|none miss=<miss>|none ms=<ms>".
std::string checkLine(std::string_view id, const std::optional<TransferOutcome>& outcome,
                      const std::optional<CheckMiss>& miss, long long milliseconds);

// `notice mode=all|each title="<title>" rows=<R> quick=<Q>`.
std::string noticeLine(FinishTiming timing, std::string_view title, int rows, int quick);

// The trace's memory between scans: the last undo line written and the
// samples of the last traced scan. Main thread only (the store's).
class ScanTrace {
 public:
  // The lines one scan produces, in order, updating the memory: the undo
  // line when it changed, then "first", "degraded" and "gone" row lines.
  // `hidden` and `unavailable` scans produce no row lines and keep the
  // previous samples.
  std::vector<std::string> traceScan(const FinderScan& scan, const std::optional<UndoState>& undo,
                                     bool rowsHidden, const FinderStrings& strings);

  // Forgets everything, as when permission is lost.
  void clear();

  const std::optional<std::string>& lastUndo() const { return lastUndo_; }
  const std::map<std::string, Sample>& lastRows() const { return lastRows_; }

 private:
  std::optional<std::string> lastUndo_;
  std::map<std::string, Sample> lastRows_;
};

}  // namespace drovane::transfer_trace
