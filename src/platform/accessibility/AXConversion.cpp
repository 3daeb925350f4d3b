/*
 * Maps raw Accessibility answers to typed values, with `AXOtherValue` for whatever does not fit.
 */
#include "platform/accessibility/AXConversion.h"

namespace drovane {

AXError axResult(std::int32_t code) { return code == 0 ? AXError::success : AXError::failure; }

AXValue urlValue(std::string_view absoluteURL) {
  if (auto url = FileURL::parse(absoluteURL)) return *url;
  return AXOtherValue{};
}

AXValue listValue(const std::vector<std::optional<AXUIElement>>& items) {
  std::vector<AXUIElement> elements;
  elements.reserve(items.size());
  for (const auto& item : items) {
    // One absent item discards those already gathered: three items with the second absent give
    // `AXOtherValue`, not a list of two.
    if (!item) return AXOtherValue{};
    elements.push_back(*item);
  }
  return elements;
}

}  // namespace drovane
