#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/CopyDestination.h"

namespace drovane {

// A copy too quick for a progress row, for the store to verify on disk.
struct QuickCopyCheck {
  // Where the scanner found the copy.
  CopyDestination destination;
  // Ids of the transfers that finished in the same merge, in their order.
  std::vector<std::string> joinedIDs;
  // Id of the recently finished transfer this quick copy repeats, if any;
  // such a copy was already reported and needs no verification.
  std::optional<std::string> duplicateID;

  friend bool operator==(const QuickCopyCheck&, const QuickCopyCheck&) = default;
};

}  // namespace drovane
