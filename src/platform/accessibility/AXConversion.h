#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/accessibility/AXValue.h"
#include "platform/accessibility/Accessibility.h"

namespace drovane {

// The rules by which a platform implementation turns what the system's
// Accessibility interface answers into this interface's values; the
// platform code only unpacks the system's types and applies them.

// A result code of the system's interface (kAXErrorSuccess is 0, every
// failure negative): only success is success. "No value", "attribute
// unsupported", "cannot complete" (the messaging timeout), "API disabled"
// (no permission) and codes not known today all fail alike.
AXError axResult(std::int32_t code);

// A URL value from its absolute text: a file URL is its path; any other
// URL is a kind the system does not read.
AXValue urlValue(std::string_view absoluteURL);

// A list value: elements, in order, when every item is an element (an
// empty list is an empty element list); any other item makes the whole
// list a kind the system does not read.
AXValue listValue(const std::vector<std::optional<AXUIElement>>& items);

}  // namespace drovane
