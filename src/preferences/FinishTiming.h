#pragma once

#include <optional>
#include <string_view>

namespace drovane {

// Announce every finished transfer, or once when all running transfers have
// finished. Stored by its string.
enum class FinishTiming { each, all };

// "each", "all": the stored form, which must never change.
std::string_view storedString(FinishTiming timing);

// The case whose stored string is exactly `stored`; absent for anything else.
std::optional<FinishTiming> parseFinishTiming(std::string_view stored);

}  // namespace drovane
