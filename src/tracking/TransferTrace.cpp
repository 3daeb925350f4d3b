/*
 * Turns transfers and scans into one-line key=value records and decides which of them a scan
 * deserves. The formatting functions hold no state; ids are printed through traceID and labels are
 * reduced to a kind by labelKind. ScanTrace::traceScan is the stateful part: it compares a scan
 * with the undo line and row samples kept from earlier scans, returns lines for the differences,
 * then replaces what it kept. Scans must therefore be passed in the order they happened.
 */
#include "tracking/TransferTrace.h"

#include <cctype>
#include <cstdio>

#include "finder/vocabulary/CopyLabel.h"
#include "platform/foundation/EnumTexts.h"

namespace drovane::transfer_trace {
namespace {

constexpr std::string_view kNoLabels = "none";
constexpr std::string_view kUnknownID = "unknown";

// The text form of a UUID: 8-4-4-4-12 hexadecimal digits.
bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const bool hyphenPlace = index == 8 || index == 13 || index == 18 || index == 23;
    // The cast matters: isxdigit, like toupper in traceID, is undefined for a negative char, which
    // a non-ASCII byte can be.
    const unsigned char c = static_cast<unsigned char>(text[index]);
    if (hyphenPlace ? c != '-' : !std::isxdigit(c)) return false;
  }
  return true;
}

// 0.5 becomes "0.500000" and the -1 of traceFraction "-1.000000". A huge value is cut at 63
// characters, since snprintf stays within the buffer and still terminates it.
std::string sixDecimals(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

std::string_view yesNo(bool value) { return value ? "true" : "false"; }

// The template argument must match the number of entries, so a new RowEvent needs both changed.
constexpr EnumTexts<RowEvent, 3> kRowEventTexts{{{
    {RowEvent::first, "first"},
    {RowEvent::degraded, "degraded"},
    {RowEvent::gone, "gone"},
}}};

std::string_view eventName(RowEvent event) { return kRowEventTexts.text(event); }

std::string_view destinationKind(const Transfer& transfer) {
  if (!transfer.destination) return "none";
  return transfer.destination->source ? "pair" : "target";
}

}  // namespace

std::string labelKind(const Transfer& transfer, const FinderStrings& strings) {
  const auto label = CopyLabel::parse(transfer.primaryLabel, strings);
  // Both labels must be readable: a secondary label without a total size makes even a well-parsed
  // primary label count as "none".
  if (!label || !totalSize(transfer.secondaryLabel, strings)) return std::string(kNoLabels);
  return label->name ? "name" : "count";
}

std::string traceID(std::string_view id) {
  if (!isUuidText(id)) return std::string(kUnknownID);
  std::string canonical(id);
  for (char& c : canonical) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return canonical;
}

double traceFraction(const Transfer& transfer) {
  // The indeterminate flag wins even when a fraction is present. A fraction that is returned is
  // not clamped.
  if (transfer.isIndeterminate || !transfer.fractionCompleted) return -1;
  return *transfer.fractionCompleted;
}

Sample sampleOf(const Transfer& transfer, bool hidden, const FinderStrings& strings) {
  return Sample{labelKind(transfer, strings), traceFraction(transfer), hidden};
}

std::string undoLine(const std::optional<UndoState>& undo) {
  return "undo state=" + std::string(undo ? undoKindName(undo->kind) : "none");
}

std::string rowLine(std::string_view id, RowEvent event, const Sample& sample) {
  return "row id=" + traceID(id) + " event=" + std::string(eventName(event)) +
         " labels=" + sample.labels + " frac=" + sixDecimals(sample.fraction) +
         " hidden=" + (sample.hidden ? "1" : "0");
}

std::string releaseLine(const Transfer& transfer, const FinderStrings& strings) {
  return "release id=" + traceID(transfer.id) + " labels=" + labelKind(transfer, strings) +
         " lastFrac=" + sixDecimals(traceFraction(transfer)) +
         " degraded=" + std::string(yesNo(transfer.degraded)) +
         " dest=" + std::string(destinationKind(transfer)) +
         " undo=" + std::string(yesNo(transfer.undoConfirmed)) +
         " alert=" + std::string(yesNo(transfer.alertSeen));
}

std::string checkLine(std::string_view id, const std::optional<TransferOutcome>& outcome,
                      const std::optional<CheckMiss>& miss, long long milliseconds) {
  return "check id=" + traceID(id) +
         " result=" + std::string(outcome ? toString(*outcome) : std::string_view("none")) +
         " miss=" + std::string(missText(miss)) + " ms=" + std::to_string(milliseconds);
}

std::string noticeLine(FinishTiming timing, std::string_view title, int rows, int quick) {
  return "notice mode=" + std::string(storedString(timing)) + " title=\"" + std::string(title) +
         "\" rows=" + std::to_string(rows) + " quick=" + std::to_string(quick);
}

std::vector<std::string> ScanTrace::traceScan(const FinderScan& scan,
                                              const std::optional<UndoState>& undo, bool rowsHidden,
                                              const FinderStrings& strings) {
  std::vector<std::string> lines;
  std::string undoText = undoLine(undo);
  // An empty optional is unequal to every string, so the first scan writes its undo line even when
  // that is "undo state=none".
  if (undoText != lastUndo_) {
    lines.push_back(undoText);
    lastUndo_ = std::move(undoText);
  }

  // Neither kind of scan says anything about the rows: remember the last ones.
  if (scan.is<FinderScan::Hidden>() || scan.is<FinderScan::Unavailable>()) return lines;

  // Starts empty for each scan. A scan that gets this far without carrying rows leaves it empty,
  // so every remembered row is reported as gone below.
  std::map<std::string, Sample> rows;
  if (const auto* scanned = scan.get<FinderScan::Rows>()) {
    for (const Transfer& row : scanned->transfers) {
      Sample sample = sampleOf(row, rowsHidden, strings);
      // The lookup uses the previous scan's samples, not the rows gathered in this loop. An id
      // listed twice is thus judged twice against the same old sample, and the later sample is
      // kept.
      const auto previous = lastRows_.find(row.id);
      if (previous == lastRows_.end()) {
        lines.push_back(rowLine(row.id, RowEvent::first, sample));
      } else if (previous->second.labels != kNoLabels && sample.labels == kNoLabels) {
        // Only the step from a readable label to none is reported. For kinds count, none, none,
        // count, none over five scans, the second and the fifth write this line.
        lines.push_back(rowLine(row.id, RowEvent::degraded, sample));
      }
      rows.insert_or_assign(row.id, std::move(sample));
    }
  }
  // A gone row has no new sample, so its line shows the remembered one. These lines follow the
  // map's order, by raw id.
  for (const auto& [id, sample] : lastRows_) {
    if (!rows.contains(id)) lines.push_back(rowLine(id, RowEvent::gone, sample));
  }
  // Must come after the loop above, which still needs the old samples.
  lastRows_ = std::move(rows);
  return lines;
}

void ScanTrace::clear() {
  // With nothing remembered, the next scan writes its undo line again and reports its rows as
  // first; the forgotten rows get no gone line.
  lastUndo_.reset();
  lastRows_.clear();
}

}  // namespace drovane::transfer_trace
