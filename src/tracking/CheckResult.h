#pragma once

#include <optional>

#include "model/TransferOutcome.h"
#include "tracking/CheckMiss.h"

namespace drovane {

// The answer of a disk check: either a proof (an outcome, no miss) or no
// proof with its reason (no outcome, a miss). The checks build only these two
// forms; the store may also hold "no outcome, no miss" for an unconfirmed
// quick copy.
struct CheckResult {
  std::optional<TransferOutcome> outcome;
  std::optional<CheckMiss> miss;

  static CheckResult proof(TransferOutcome outcome) { return {outcome, std::nullopt}; }
  static CheckResult unproven(CheckMiss miss) { return {std::nullopt, miss}; }

  friend bool operator==(const CheckResult&, const CheckResult&) = default;
};

}  // namespace drovane
