#include "platform/accessibility/ReadMemo.h"

#include <algorithm>
#include <array>

#include "platform/accessibility/AXNames.h"

namespace drovane {
namespace {

// The attributes a pass reads.
constexpr std::array kRemembered = {
    ax::kWindows,  ax::kRole,     ax::kSubrole,  ax::kTitle,    ax::kIdentifier, ax::kDocument,
    ax::kChildren, ax::kParent,   ax::kSelectedChildren,        ax::kURL,        ax::kMenuBar,
    ax::kEnabled,  ax::kValue,    ax::kMaxValue, ax::kMinValue,
};

}  // namespace

std::optional<ReadMemo::Key> ReadMemo::keyOf(const AXUIElement& element,
                                             std::string_view attribute) {
  for (std::size_t index = 0; index < kRemembered.size(); ++index) {
    // The names are passed as these very constants, so the pointer usually
    // settles it without comparing text.
    if (attribute.data() == kRemembered[index].data() || attribute == kRemembered[index]) {
      return Key{element.identity(), index};
    }
  }
  return std::nullopt;
}

AXUIElement ReadMemo::createApplication(ProcessID processIdentifier) {
  return ax_.createApplication(processIdentifier);
}

AXUIElement ReadMemo::createSystemWide() { return ax_.createSystemWide(); }

AXError ReadMemo::setMessagingTimeout(const AXUIElement& element, float seconds) {
  return ax_.setMessagingTimeout(element, seconds);
}

AXError ReadMemo::copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                                     std::optional<AXValue>& value) {
  const std::optional<Key> key = keyOf(element, attribute);
  if (!key) return ax_.copyAttributeValue(element, attribute, value);
  if (auto known = known_.find(*key); known != known_.end()) {
    value = known->second.value;
    return known->second.result;
  }
  AXAttributeRead& read = known_[*key];
  read.result = ax_.copyAttributeValue(element, attribute, read.value);
  value = read.value;
  return read.result;
}

AXError ReadMemo::copyAttributeValues(const AXUIElement& element, std::string_view attribute,
                                      int first, int maxCount, std::optional<AXValue>& values) {
  return ax_.copyAttributeValues(element, attribute, first, maxCount, values);
}

AXError ReadMemo::copyMultipleAttributeValues(const AXUIElement& element,
                                              std::span<const std::string_view> attributes,
                                              std::vector<AXAttributeRead>& reads) {
  reads.clear();
  std::array<std::string_view, kRemembered.size()> unknown;
  std::array<Key, kRemembered.size()> unknownKeys{};
  std::size_t unknownCount = 0;
  bool forwardWhole = false;
  for (std::string_view attribute : attributes) {
    const std::optional<Key> key = keyOf(element, attribute);
    if (!key || unknownCount == kRemembered.size()) {
      forwardWhole = true;
      break;
    }
    const bool asked = std::find(unknownKeys.begin(), unknownKeys.begin() + unknownCount, *key) !=
                       unknownKeys.begin() + unknownCount;
    if (asked || known_.contains(*key)) continue;
    unknown[unknownCount] = attribute;
    unknownKeys[unknownCount++] = *key;
  }
  // An attribute this memo does not keep: the message goes out as asked.
  if (forwardWhole) return ax_.copyMultipleAttributeValues(element, attributes, reads);

  if (unknownCount > 0) {
    std::vector<AXAttributeRead> fresh;
    AXError result =
        ax_.copyMultipleAttributeValues(element, std::span(unknown.data(), unknownCount), fresh);
    if (fresh.size() != unknownCount) result = AXError::failure;
    // A message that failed as a whole fails every attribute it asked for.
    for (std::size_t index = 0; index < unknownCount; ++index) {
      known_[unknownKeys[index]] =
          result == AXError::success ? std::move(fresh[index]) : AXAttributeRead{};
    }
    if (result != AXError::success) return result;
  }
  reads.reserve(attributes.size());
  for (std::string_view attribute : attributes) reads.push_back(known_[*keyOf(element, attribute)]);
  return AXError::success;
}

AXError ReadMemo::performAction(const AXUIElement& element, std::string_view action) {
  known_.clear();
  return ax_.performAction(element, action);
}

bool ReadMemo::isProcessTrusted() { return ax_.isProcessTrusted(); }

bool ReadMemo::isProcessTrustedWithPrompt() { return ax_.isProcessTrustedWithPrompt(); }

}  // namespace drovane
