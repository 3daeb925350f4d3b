#include "platform/accessibility/ReadMemo.h"

#include <algorithm>

namespace drovane {

const AXAttributeRead* ReadMemo::find(const Answers& answers, std::string_view attribute) {
  for (const auto& [name, read] : answers) {
    if (name == attribute) return &read;
  }
  return nullptr;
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
  Answers& answers = known_[element];
  if (const AXAttributeRead* known = find(answers, attribute)) {
    value = known->value;
    return known->result;
  }
  AXAttributeRead read;
  read.result = ax_.copyAttributeValue(element, attribute, read.value);
  value = read.value;
  answers.emplace_back(std::string(attribute), std::move(read));
  return answers.back().second.result;
}

AXError ReadMemo::copyAttributeValues(const AXUIElement& element, std::string_view attribute,
                                      int first, int maxCount, std::optional<AXValue>& values) {
  return ax_.copyAttributeValues(element, attribute, first, maxCount, values);
}

AXError ReadMemo::copyMultipleAttributeValues(const AXUIElement& element,
                                              std::span<const std::string_view> attributes,
                                              std::vector<AXAttributeRead>& reads) {
  reads.clear();
  Answers& answers = known_[element];
  std::vector<std::string_view> unknown;
  for (std::string_view attribute : attributes) {
    const bool asked = std::find(unknown.begin(), unknown.end(), attribute) != unknown.end();
    if (!asked && !find(answers, attribute)) unknown.push_back(attribute);
  }
  if (!unknown.empty()) {
    std::vector<AXAttributeRead> fresh;
    AXError result = ax_.copyMultipleAttributeValues(element, unknown, fresh);
    if (fresh.size() != unknown.size()) result = AXError::failure;
    // A message that failed as a whole fails every attribute it asked for.
    if (result != AXError::success) fresh.assign(unknown.size(), {});
    for (std::size_t index = 0; index < unknown.size(); ++index) {
      answers.emplace_back(std::string(unknown[index]), std::move(fresh[index]));
    }
    if (result != AXError::success) return result;
  }
  reads.reserve(attributes.size());
  for (std::string_view attribute : attributes) reads.push_back(*find(answers, attribute));
  return AXError::success;
}

AXError ReadMemo::performAction(const AXUIElement& element, std::string_view action) {
  known_.clear();
  return ax_.performAction(element, action);
}

bool ReadMemo::isProcessTrusted() { return ax_.isProcessTrusted(); }

bool ReadMemo::isProcessTrustedWithPrompt() { return ax_.isProcessTrustedWithPrompt(); }

}  // namespace drovane
