#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/accessibility/AXUIElement.h"
#include "platform/foundation/FileURL.h"

namespace drovane {

// Any number the application reports (integer or real), as a real.
struct AXNumber {
  double value;
  friend bool operator==(const AXNumber&, const AXNumber&) = default;
};

// A kind of value the system does not use (a point, a range, ...): reading it
// as any typed attribute gives nothing.
struct AXOtherValue {
  friend bool operator==(const AXOtherValue&, const AXOtherValue&) = default;
};

// An attribute value of one of the kinds the system reads.
using AXValue = std::variant<std::string, AXNumber, bool, FileURL, AXUIElement,
                             std::vector<AXUIElement>, AXOtherValue>;

// The element type test: a value counts as an element only when it is one.
inline bool isElement(const AXValue& value) { return std::holds_alternative<AXUIElement>(value); }

}  // namespace drovane
