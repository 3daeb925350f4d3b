#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility/Accessibility.h"

namespace drovane {

// The typed reads through which every attribute value passes. Each performs
// exactly one message and turns every failure, every read without a value and
// every value of the wrong kind into an absent value (or an empty list).
// None retries, logs or throws.

// Text only: a number or URL is not converted. An empty text stays empty.
std::optional<std::string> stringAttribute(Accessibility& ax, const AXUIElement& element,
                                           std::string_view attribute);

// Any number, and a Boolean as 0 or 1.
std::optional<double> numberAttribute(Accessibility& ax, const AXUIElement& element,
                                      std::string_view attribute);

// A Boolean only: a number is not a Boolean.
std::optional<bool> boolAttribute(Accessibility& ax, const AXUIElement& element,
                                  std::string_view attribute);

// A URL only: text is not parsed.
std::optional<FileURL> urlAttribute(Accessibility& ax, const AXUIElement& element,
                                    std::string_view attribute);

// "AXChildren" in the application's order; empty on any failure.
std::vector<AXUIElement> childElements(Accessibility& ax, const AXUIElement& element);

// "AXParent".
std::optional<AXUIElement> parentElement(Accessibility& ax, const AXUIElement& element);

// A list of elements, where the caller must tell failure from an empty list.
std::optional<std::vector<AXUIElement>> elementsAttribute(Accessibility& ax,
                                                          const AXUIElement& element,
                                                          std::string_view attribute);

// "AXMenuBar" of an application element; absent unless the value is an element.
std::optional<AXUIElement> menuBarElement(Accessibility& ax, const AXUIElement& application);

// At most the first `maxCount` children. A failed call is a failure; a value
// that is not a list of elements gives an empty list.
std::optional<std::vector<AXUIElement>> firstChildren(Accessibility& ax, const AXUIElement& element,
                                                      int maxCount);

}  // namespace drovane
