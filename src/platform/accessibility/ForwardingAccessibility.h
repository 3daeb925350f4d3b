#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/accessibility/Accessibility.h"

namespace drovane {

// Passes every call on to another implementation and tells its hooks about
// the messages: what tests, benchmarks and the replay tool watch (reads,
// timeouts, presses) without a decorator of their own each. Hooks run on the
// calling thread (for reads and presses, the scan queue); empty hooks are
// skipped. `inner` must outlive this object.
class ForwardingAccessibility final : public Accessibility {
 public:
  // How a read asks: one value, a slice of a list attribute, or several
  // attributes at once (the hook then sees their names joined by commas).
  enum class ReadKind { value, values, multiple };

  struct Hooks {
    // Before a read reaches the inner implementation.
    std::function<void(const AXUIElement&, std::string_view attribute, ReadKind)> beforeRead;
    std::function<void(const AXUIElement&, float seconds)> onTimeout;
    // After the inner implementation answered a press.
    std::function<void(const AXUIElement&, AXError result)> onPress;
  };

  explicit ForwardingAccessibility(Accessibility& inner) : inner_(inner) {}

  // Not while reads may run on another thread.
  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  AXUIElement createApplication(ProcessID pid) override { return inner_.createApplication(pid); }
  AXUIElement createSystemWide() override { return inner_.createSystemWide(); }
  AXError setMessagingTimeout(const AXUIElement& element, float seconds) override {
    if (hooks_.onTimeout) hooks_.onTimeout(element, seconds);
    return inner_.setMessagingTimeout(element, seconds);
  }
  AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                             std::optional<AXValue>& value) override {
    if (hooks_.beforeRead) hooks_.beforeRead(element, attribute, ReadKind::value);
    return inner_.copyAttributeValue(element, attribute, value);
  }
  AXError copyAttributeValues(const AXUIElement& element, std::string_view attribute, int first,
                              int maxCount, std::optional<AXValue>& values) override {
    if (hooks_.beforeRead) hooks_.beforeRead(element, attribute, ReadKind::values);
    return inner_.copyAttributeValues(element, attribute, first, maxCount, values);
  }
  AXError copyMultipleAttributeValues(const AXUIElement& element,
                                      std::span<const std::string_view> attributes,
                                      std::vector<AXAttributeRead>& reads) override {
    if (hooks_.beforeRead) {
      std::string names;
      for (std::string_view attribute : attributes) {
        if (!names.empty()) names += ',';
        names += attribute;
      }
      hooks_.beforeRead(element, names, ReadKind::multiple);
    }
    return inner_.copyMultipleAttributeValues(element, attributes, reads);
  }
  AXError performAction(const AXUIElement& element, std::string_view action) override {
    const AXError result = inner_.performAction(element, action);
    if (hooks_.onPress) hooks_.onPress(element, result);
    return result;
  }
  bool isProcessTrusted() override { return inner_.isProcessTrusted(); }
  bool isProcessTrustedWithPrompt() override { return inner_.isProcessTrustedWithPrompt(); }

 private:
  Accessibility& inner_;
  Hooks hooks_;
};

}  // namespace drovane
