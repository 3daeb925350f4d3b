#pragma once

#include <memory>

#include "platform/accessibility/Accessibility.h"

namespace drovane {

// The system's Accessibility interface (macOS only): elements are retained
// AXUIElementRefs, compared with CFEqual and hashed with CFHash; values
// convert by the rules of AXConversion.h. A handle made by another
// implementation reads and presses as a failure.
std::unique_ptr<Accessibility> makeSystemAccessibility();

}  // namespace drovane
