#include "model/Transfer.h"

#include <algorithm>

#include "finder/vocabulary/CopyLabel.h"
#include "platform/text/Regex.h"

namespace drovane {
namespace {

// A number standing alone between white space or the ends of the text,
// optionally grouped by a full stop, comma, narrow no-break space or
// no-break space.
const Regex& standaloneNumber() {
  static const Regex regex =
      *Regex::compile(R"((?<!\S)\p{Nd}+(?:[.,\x{202F}\x{00A0}]\p{Nd}+)*(?!\S))");
  return regex;
}

bool showsStoppingLabel(const Transfer& transfer, const FinderStrings& strings) {
  return strings.stopping.contains(transfer.primaryLabel) ||
         (transfer.secondaryLabel && strings.stopping.contains(*transfer.secondaryLabel));
}

TransferOutcome outcomeFromSigns(const Transfer& transfer, const FinderStrings& strings) {
  // An alert (a name conflict, say) may have let Finder skip or replace
  // items, so it outweighs every other sign of success.
  if (transfer.alertSeen) return TransferOutcome::ended;
  if (transfer.undoConfirmed) return TransferOutcome::complete;
  if (!transfer.isIndeterminate && transfer.fractionCompleted == 1.0) {
    return TransferOutcome::complete;
  }
  if (labelSaysDone(transfer, strings)) return TransferOutcome::complete;
  return TransferOutcome::ended;
}

}  // namespace

TransferOutcome Transfer::outcome(const FinderStrings& strings) const {
  if (stopped || showsStoppingLabel(*this, strings)) return TransferOutcome::stopped;
  if (!checkedOutcome) return outcomeFromSigns(*this, strings);
  if (*checkedOutcome != TransferOutcome::complete) return *checkedOutcome;
  // After an alert the disk can only vouch for a copy whose source it could
  // compare with.
  const bool comparedWithSource = destination && destination->source;
  if (alertSeen && !comparedWithSource) return TransferOutcome::ended;
  return TransferOutcome::complete;
}

namespace {

bool sameShownFields(const Transfer& a, const Transfer& b) {
  return a.id == b.id && a.fractionCompleted == b.fractionCompleted &&
         a.isIndeterminate == b.isIndeterminate && a.primaryLabel == b.primaryLabel &&
         a.secondaryLabel == b.secondaryLabel &&
         a.cancelButton.has_value() == b.cancelButton.has_value();
}

bool namesSource(const Transfer& transfer) {
  return transfer.destination && transfer.destination->source;
}

}  // namespace

bool operator==(const Transfer& a, const Transfer& b) {
  return sameShownFields(a, b) && a.stopped == b.stopped && a.alertSeen == b.alertSeen &&
         a.undoConfirmed == b.undoConfirmed && a.checkedOutcome == b.checkedOutcome &&
         namesSource(a) == namesSource(b);
}

bool showsSame(const Transfer& a, const Transfer& b, const FinderStrings& strings) {
  return sameShownFields(a, b) && a.outcome(strings) == b.outcome(strings);
}

bool showsSame(const std::vector<Transfer>& a, const std::vector<Transfer>& b,
               const FinderStrings& strings) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [&strings](const Transfer& x, const Transfer& y) { return showsSame(x, y, strings); });
}

bool labelSaysDone(const Transfer& transfer, const FinderStrings& strings) {
  if (strings.done.contains(transfer.primaryLabel) ||
      (transfer.secondaryLabel && strings.done.contains(*transfer.secondaryLabel))) {
    return true;
  }
  const auto label = CopyLabel::parse(transfer.primaryLabel, strings);
  return label && label->remaining == 0;
}

std::string labelPattern(std::string_view label, const FinderStrings& strings) {
  if (const auto parsed = CopyLabel::parse(label, strings)) {
    return parsed->countTemplate ? *parsed->countTemplate : std::string(label);
  }
  return standaloneNumber().replaceAll(label, "#");
}

}  // namespace drovane
