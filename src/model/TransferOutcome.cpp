/*
 * Converts outcomes to text and back through one shared table, so the two directions cannot drift
 * apart.
 */
#include "model/TransferOutcome.h"

#include "platform/foundation/EnumTexts.h"

namespace drovane {
namespace {

// The row count is part of the type, so a new outcome needs a new row and a larger number.
constexpr EnumTexts<TransferOutcome, 3> kOutcomeTexts{{{
    {TransferOutcome::complete, "complete"},
    {TransferOutcome::stopped, "stopped"},
    {TransferOutcome::ended, "ended"},
}}};

}  // namespace

std::string_view toString(TransferOutcome outcome) { return kOutcomeTexts.text(outcome); }

std::optional<TransferOutcome> transferOutcomeFromString(std::string_view text) {
  return kOutcomeTexts.parse(text);
}

}  // namespace drovane
