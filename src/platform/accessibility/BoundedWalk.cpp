/*
 * Stands between a tree walk and the `Accessibility` it reads through, so that the walk can't go
 * on sending without end. A timeout setting, read or action forwarded here first takes one message
 * through `spend()`; a refused one returns failure and leaves its out parameter untouched.
 * `firstVisit` is the separate guard against cycles and repeats: none of the forwarding calls
 * consults it, so the walk has to ask it before it descends.
 */
#include "platform/accessibility/BoundedWalk.h"

#include <algorithm>

namespace drovane {

BoundedWalk::BoundedWalk(Accessibility& ax, std::size_t messageBudget)
    : ax_(ax), budget_(messageBudget) {}

bool BoundedWalk::firstVisit(const AXUIElement& element) {
  const auto byIdentity = [](const AXUIElement& a, const AXUIElement& b) {
    return a.identity() < b.identity();
  };
  // Distinct platform elements may share an identity (a hash): all of
  // them are compared.
  const auto [first, last] =
      std::equal_range(visited_.begin(), visited_.end(), element, byIdentity);
  if (std::find(first, last, element) != last) return false;
  // Inserting at the end of the equal range keeps the list sorted, which the next binary search
  // relies on.
  visited_.insert(last, element);
  return true;
}

bool BoundedWalk::spend() {
  // Only a refusal raises the flag: with a budget of 2, two messages pass and the third sets it,
  // while a walk that needs exactly 2 ends without it.
  if (sent_ == budget_) {
    cutShort_ = true;
    return false;
  }
  ++sent_;
  return true;
}

AXUIElement BoundedWalk::createApplication(ProcessID processIdentifier) {
  return ax_.createApplication(processIdentifier);
}

AXUIElement BoundedWalk::createSystemWide() { return ax_.createSystemWide(); }

AXError BoundedWalk::setMessagingTimeout(const AXUIElement& element, float seconds) {
  if (!spend()) return AXError::failure;
  return ax_.setMessagingTimeout(element, seconds);
}

AXError BoundedWalk::copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                                        std::optional<AXValue>& value) {
  if (!spend()) return AXError::failure;
  return ax_.copyAttributeValue(element, attribute, value);
}

AXError BoundedWalk::copyAttributeValues(const AXUIElement& element, std::string_view attribute,
                                         int first, int maxCount, std::optional<AXValue>& values) {
  if (!spend()) return AXError::failure;
  return ax_.copyAttributeValues(element, attribute, first, maxCount, values);
}

AXError BoundedWalk::performAction(const AXUIElement& element, std::string_view action) {
  if (!spend()) return AXError::failure;
  return ax_.performAction(element, action);
}

bool BoundedWalk::isProcessTrusted() { return ax_.isProcessTrusted(); }

bool BoundedWalk::isProcessTrustedWithPrompt() { return ax_.isProcessTrustedWithPrompt(); }

}  // namespace drovane
