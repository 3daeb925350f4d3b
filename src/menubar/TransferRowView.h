#pragma once

#include <functional>
#include <string_view>

#include "model/Transfer.h"
#include "platform/views/View.h"

namespace drovane {

inline constexpr std::string_view kCancelSymbol = "xmark.circle.fill";
inline constexpr std::string_view kCancelToolTip = "Cancel this transfer";
inline constexpr std::string_view kStopRefusedLine = "Finder didn’t stop this transfer. Try again.";

// One row of the transfer popover: Finder's own description of one transfer,
// a progress bar, its size line when Finder shows one, and a button that
// stops it when Finder offers a stop button. It only displays the value and
// hands the cancel request up; the press itself belongs to the store.
struct TransferRowView {
  // A copy taken when the popover's list was built.
  Transfer transfer;
  // Present exactly when the transfer has a stop button.
  std::function<void()> onCancel;
  // Finder refused the last press of its stop button: the row says so under
  // its labels, and the button stays for another try.
  bool stopRefused = false;

  // A horizontal row, items centred vertically, 8 points apart: the labels
  // and the bar (leading-aligned, 4 points apart, taking the remaining
  // width), then the cancel button.
  View body() const;
};

}  // namespace drovane
