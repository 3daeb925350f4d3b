#pragma once

#include <optional>
#include <string_view>

namespace drovane {

// How finishes are announced: the notice panel under the status item, a
// macOS user notification, or nothing. Stored by its string.
enum class FinishNotice { menu, macOS, off };

// "menu", "macOS", "off": the stored form, which must never change.
std::string_view storedString(FinishNotice notice);

// The case whose stored string is exactly `stored`; absent for anything else.
std::optional<FinishNotice> parseFinishNotice(std::string_view stored);

}  // namespace drovane
