#pragma once

namespace drovane {

// Whether the transfer popover is open or opening, shared by the status item
// controller (its only writer) and the popover content. A plain field:
// setting it notifies nobody. It is what keeps a status item that hides when
// idle visible while the popover is open. Main thread only.
struct MenuPresentation {
  bool isOpen = false;
};

}  // namespace drovane
