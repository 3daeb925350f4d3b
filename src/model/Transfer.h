#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/vocabulary/FinderStrings.h"
#include "model/CopyDestination.h"
#include "model/LabelFacts.h"
#include "model/TransferOutcome.h"
#include "platform/accessibility/AXUIElement.h"

namespace drovane {

// The fixed id of the placeholder shown while Finder hides its progress rows.
inline constexpr std::string_view kHiddenProgressID = "hidden-progress";

// One row of Finder's progress window as the system tracks it. A plain value;
// lists key their rows by `id`.
struct Transfer {
  std::string id;
  std::optional<double> fractionCompleted;
  bool isIndeterminate = false;
  std::string primaryLabel;
  std::optional<std::string> secondaryLabel;
  std::optional<AXUIElement> cancelButton;
  bool degraded = false;
  bool undoConfirmed = false;
  bool alertSeen = false;
  std::optional<CopyDestination> destination;
  bool stopped = false;
  std::optional<TransferOutcome> checkedOutcome;

  // Derived on every call, never stored.
  TransferOutcome outcome(const FinderStrings& strings) const;
  // The same, with the vocabulary's answers remembered per label text.
  TransferOutcome outcome(LabelFacts& facts) const;

  // Field by field: id, progress, both labels, the presence of a stop button
  // and every sign the outcome is derived from (stopped, alert, undo
  // confirmation, the checked outcome, whether the destination names a
  // source). Needs no vocabulary; equal values have equal outcomes.
  friend bool operator==(const Transfer& a, const Transfer& b);
};

// Whether two rows show the same: id, outcome (under `strings`), progress,
// both labels and the presence of a stop button agree; the other fields
// count only through the outcome. The test the store makes before it
// publishes a list, element by element.
bool showsSame(const Transfer& a, const Transfer& b, const FinderStrings& strings);
bool showsSame(const std::vector<Transfer>& a, const std::vector<Transfer>& b,
               const FinderStrings& strings);
// The same tests, with the vocabulary's answers remembered per label text.
bool showsSame(const Transfer& a, const Transfer& b, LabelFacts& facts);
bool showsSame(const std::vector<Transfer>& a, const std::vector<Transfer>& b, LabelFacts& facts);

// Whether the labels say the transfer is done: a "done" label, or a count
// label with nothing remaining.
bool labelSaysDone(const Transfer& transfer, const FinderStrings& strings);
bool labelSaysDone(const Transfer& transfer, LabelFacts& facts);

// A label with its counts neutralised, so labels that differ only in their
// item count compare equal.
std::string labelPattern(std::string_view label, const FinderStrings& strings);

}  // namespace drovane
