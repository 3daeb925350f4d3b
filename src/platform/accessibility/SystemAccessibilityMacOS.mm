#import <ApplicationServices/ApplicationServices.h>
#import <Foundation/Foundation.h>

#include "platform/accessibility/AXConversion.h"
#include "platform/accessibility/SystemAccessibility.h"
#include "platform/foundation/AppleText.h"

namespace drovane {

namespace {

using ElementRef = ScopedCFTypeRef<AXUIElementRef>;

// The retained system element behind a handle.
class SystemElement final : public AXElementReference {
 public:
  explicit SystemElement(ElementRef element) : element_(std::move(element)) {}
  AXUIElementRef get() const { return element_.get(); }
  bool sameElement(const AXElementReference& other) const override {
    const auto* system = dynamic_cast<const SystemElement*>(&other);
    return system != nullptr && CFEqual(element_.get(), system->element_.get());
  }

 private:
  ElementRef element_;
};

// A null element (which the system documents it never makes) becomes a
// handle whose every read fails.
AXUIElement handle(ElementRef element) {
  if (!element) return AXUIElement(0);
  const auto hash = static_cast<std::uint64_t>(CFHash(element.get()));
  return AXUIElement(hash, std::make_shared<const SystemElement>(std::move(element)));
}

// Null for a handle some other implementation made.
AXUIElementRef systemElement(const AXUIElement& element) {
  const auto* system = dynamic_cast<const SystemElement*>(element.reference());
  return system ? system->get() : nullptr;
}

std::optional<AXUIElement> elementValue(CFTypeRef value) {
  if (CFGetTypeID(value) != AXUIElementGetTypeID()) return std::nullopt;
  return handle(ElementRef::retain(static_cast<AXUIElementRef>(value)));
}

AXValue listOf(CFArrayRef array) {
  std::vector<std::optional<AXUIElement>> items;
  const CFIndex count = CFArrayGetCount(array);
  items.reserve(static_cast<std::size_t>(count));
  for (CFIndex index = 0; index < count; ++index) {
    items.push_back(elementValue(CFArrayGetValueAtIndex(array, index)));
  }
  return listValue(items);
}

// Unpacks one value the system gave. Booleans are their own type, apart
// from numbers.
AXValue converted(CFTypeRef value) {
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID()) return utf8(static_cast<CFStringRef>(value));
  if (type == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0;
  if (type == CFNumberGetTypeID()) {
    double number = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number);
    return AXNumber{number};
  }
  if (type == CFURLGetTypeID()) {
    const auto absolute =
        ScopedCFTypeRef<CFURLRef>::assume(CFURLCopyAbsoluteURL(static_cast<CFURLRef>(value)));
    if (!absolute) return AXOtherValue{};
    return urlValue(utf8(CFURLGetString(absolute.get())));
  }
  if (auto element = elementValue(value)) return *element;
  if (type == CFArrayGetTypeID()) return listOf(static_cast<CFArrayRef>(value));
  return AXOtherValue{};
}

class SystemAccessibility final : public Accessibility {
 public:
  AXUIElement createApplication(ProcessID processIdentifier) override {
    return handle(ElementRef::assume(AXUIElementCreateApplication(processIdentifier)));
  }

  AXUIElement createSystemWide() override {
    return handle(ElementRef::assume(AXUIElementCreateSystemWide()));
  }

  AXError setMessagingTimeout(const AXUIElement& element, float seconds) override {
    AXUIElementRef system = systemElement(element);
    if (system == nullptr) return AXError::failure;
    return axResult(AXUIElementSetMessagingTimeout(system, seconds));
  }

  AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute,
                             std::optional<AXValue>& value) override {
    value.reset();
    AXUIElementRef system = systemElement(element);
    if (system == nullptr) return AXError::failure;
    CFTypeRef copied = nullptr;
    const AXError result =
        axResult(AXUIElementCopyAttributeValue(system, cfString(attribute).get(), &copied));
    const auto owned = ScopedCFTypeRef<CFTypeRef>::assume(copied);
    if (result == AXError::success && owned) value = converted(owned.get());
    return result;
  }

  AXError copyAttributeValues(const AXUIElement& element, std::string_view attribute, int first,
                              int maxCount, std::optional<AXValue>& values) override {
    values.reset();
    AXUIElementRef system = systemElement(element);
    if (system == nullptr || first < 0 || maxCount < 0) return AXError::failure;
    CFArrayRef copied = nullptr;
    const AXError result = axResult(AXUIElementCopyAttributeValues(
        system, cfString(attribute).get(), first, maxCount, &copied));
    const auto owned = ScopedCFTypeRef<CFArrayRef>::assume(copied);
    if (result == AXError::success && owned) values = listOf(owned.get());
    return result;
  }

  AXError performAction(const AXUIElement& element, std::string_view action) override {
    AXUIElementRef system = systemElement(element);
    if (system == nullptr) return AXError::failure;
    return axResult(AXUIElementPerformAction(system, cfString(action).get()));
  }

  bool isProcessTrusted() override { return AXIsProcessTrusted() != 0; }

  bool isProcessTrustedWithPrompt() override {
    NSDictionary* options = @{(__bridge NSString*)kAXTrustedCheckOptionPrompt : @YES};
    return AXIsProcessTrustedWithOptions((__bridge CFDictionaryRef)options) != 0;
  }
};

}  // namespace

std::unique_ptr<Accessibility> makeSystemAccessibility() {
  return std::make_unique<SystemAccessibility>();
}

}  // namespace drovane
