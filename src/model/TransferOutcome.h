#pragma once

#include <optional>
#include <string_view>

namespace drovane {

// How a transfer ended. The case names are also the text form.
enum class TransferOutcome { complete, stopped, ended };

std::string_view toString(TransferOutcome outcome);
std::optional<TransferOutcome> transferOutcomeFromString(std::string_view text);

}  // namespace drovane
