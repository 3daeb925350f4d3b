#include "model/TransferOutcome.h"

namespace drovane {

std::string_view toString(TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::complete:
      return "complete";
    case TransferOutcome::stopped:
      return "stopped";
    case TransferOutcome::ended:
      return "ended";
  }
  return "ended";
}

std::optional<TransferOutcome> transferOutcomeFromString(std::string_view text) {
  for (auto outcome :
       {TransferOutcome::complete, TransferOutcome::stopped, TransferOutcome::ended}) {
    if (toString(outcome) == text) return outcome;
  }
  return std::nullopt;
}

}  // namespace drovane
