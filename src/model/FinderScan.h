#pragma once

#include <variant>
#include <vector>

#include "model/CopyDestination.h"
#include "model/Transfer.h"

namespace drovane {

// The result of one pass of the scanner over Finder.
struct FinderScan {
  // Finder's progress rows in on-screen order; may be empty.
  struct Rows {
    std::vector<Transfer> transfers;
  };
  // A copy too quick for a progress row, named by the undo item.
  struct QuickCopy {
    CopyDestination destination;
  };
  // The undo item has just begun to name a copy that showed no row.
  struct PendingQuickCopy {};
  // No rows could be read, yet Finder shows that transfers are in progress.
  struct Hidden {};
  // No rows could be read and Finder's state was unreadable this time.
  struct Unavailable {};
  // Finder is not running or was relaunched.
  struct FinderExited {};

  std::variant<Rows, QuickCopy, PendingQuickCopy, Hidden, Unavailable, FinderExited> value;

  static FinderScan rows(std::vector<Transfer> transfers) { return {Rows{std::move(transfers)}}; }
  static FinderScan quickCopy(CopyDestination destination) {
    return {QuickCopy{std::move(destination)}};
  }
  static FinderScan pendingQuickCopy() { return {PendingQuickCopy{}}; }
  static FinderScan hidden() { return {Hidden{}}; }
  static FinderScan unavailable() { return {Unavailable{}}; }
  static FinderScan finderExited() { return {FinderExited{}}; }

  template <class Case>
  bool is() const {
    return std::holds_alternative<Case>(value);
  }
  template <class Case>
  const Case* get() const {
    return std::get_if<Case>(&value);
  }
};

}  // namespace drovane
