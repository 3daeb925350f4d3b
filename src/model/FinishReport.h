#pragma once

#include <string>

#include "model/TransferOutcome.h"

namespace drovane {

// One announcement of finished transfers.
struct FinishReport {
  TransferOutcome outcome;
  std::string title;
  std::string detail;
  // The shorter line for the menu-bar notice.
  std::string menuSubtitle;
  // Speaks for the whole batch that finished together.
  bool isBatch = false;

  friend bool operator==(const FinishReport&, const FinishReport&) = default;
};

}  // namespace drovane
