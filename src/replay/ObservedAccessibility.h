/*
 * Wraps the in-memory accessibility tree so that a replay can watch actions being performed. Every
 * call is forwarded unchanged to the inner object, which holds all the state; only performAction
 * adds a step, passing the element's identifier and the result to the observer. The observer
 * should be set before the actions it is meant to see, since earlier ones are not kept.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/accessibility/InMemoryAccessibility.h"
#include "platform/foundation/ProcessID.h"

namespace drovane {

// The in-memory Finder, with every press reported to the replay as it
// happens (on the thread that presses: the scan queue).
class ObservedAccessibility final : public Accessibility {
 public:
  using PressObserver =
      std::function<void(const std::optional<std::string>& element, AXError result)>;

  // `inner` must outlive this object.
  explicit ObservedAccessibility(InMemoryAccessibility& inner) : inner_(inner) {}

  // Replaces the previous observer; an empty function turns reporting off.
  void setPressObserver(PressObserver observer) { onPress_ = std::move(observer); }

  AXUIElement createApplication(ProcessID processIdentifier) override {
    return inner_.createApplication(processIdentifier);
  }
  AXUIElement createSystemWide() override { return inner_.createSystemWide(); }
  AXError setMessagingTimeout(const AXUIElement& element, float seconds) override {
    return inner_.setMessagingTimeout(element, seconds);
  }
  AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                             std::optional<AXValue>& value) override {
    return inner_.copyAttributeValue(element, attribute, value);
  }
  AXError copyAttributeValues(const AXUIElement& element, std::string_view attribute, int first,
                              int maxCount, std::optional<AXValue>& values) override {
    return inner_.copyAttributeValues(element, attribute, first, maxCount, values);
  }
  // Each action is reported, whatever its name, and failed ones too, with their error.
  AXError performAction(const AXUIElement& element, std::string_view action) override {
    const AXError result = inner_.performAction(element, action);
    // The observer runs after the action has taken effect and before the caller gets the result,
    // so time spent in it delays the caller.
    if (onPress_) onPress_(inner_.idOf(element), result);
    return result;
  }
  bool isProcessTrusted() override { return inner_.isProcessTrusted(); }
  bool isProcessTrustedWithPrompt() override { return inner_.isProcessTrustedWithPrompt(); }

 private:
  InMemoryAccessibility& inner_;
  PressObserver onPress_;
};

}  // namespace drovane
