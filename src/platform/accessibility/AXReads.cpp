/*
 * Reads attributes of Accessibility elements and hands back typed values. The single-attribute
 * reads go through `read`, which folds a failure and a missing value together, and mostly on
 * through `readAs`, which also drops values of the wrong kind. Two functions take another path:
 * `firstChildren` asks for a range and keeps failure apart from an empty list, and `readTogether`
 * passes on several names at once and returns nothing.
 */
#include "platform/accessibility/AXReads.h"

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/ReadMemo.h"

namespace drovane {

namespace {

// The value of one successful read that carried a value; absent otherwise.
std::optional<AXValue> read(Accessibility& ax, const AXUIElement& element,
                            std::string_view attribute) {
  std::optional<AXValue> value;
  // Success does not promise a value: `value` can still be empty here and is then returned as it
  // is, so callers need only one test.
  if (ax.copyAttributeValue(element, attribute, value) != AXError::success) return std::nullopt;
  return value;
}

template <typename Kind>
std::optional<Kind> readAs(Accessibility& ax, const AXUIElement& element,
                           std::string_view attribute) {
  std::optional<AXValue> value = read(ax, element, attribute);
  if (!value) return std::nullopt;
  // `typed` points into the local value, so the explicit move is what avoids copying a long text
  // or list.
  if (auto* typed = std::get_if<Kind>(&*value)) return std::move(*typed);
  return std::nullopt;
}

}  // namespace

// Returns no values in either branch, so callers still read each attribute by name afterwards. The
// cast looks at the object passed in: a `ReadMemo` wrapped inside another `Accessibility` would
// not be recognised.
void readTogether(Accessibility& ax, const AXUIElement& element,
                  std::initializer_list<std::string_view> attributes) {
  // The span only views the caller's list, which may end with the call, so whatever keeps the
  // names longer must copy them.
  const std::span names(attributes.begin(), attributes.size());
  if (auto* memo = dynamic_cast<ReadMemo*>(&ax)) {
    memo->prefetch(element, names);
    return;
  }
  std::vector<AXAttributeRead> reads;
  ax.copyMultipleAttributeValues(element, names, reads);
}

std::optional<std::string> stringAttribute(Accessibility& ax, const AXUIElement& element,
                                           std::string_view attribute) {
  return readAs<std::string>(ax, element, attribute);
}

// Uses `read` and not `readAs` because two kinds are accepted; trying `readAs` once for each would
// read the attribute twice.
std::optional<double> numberAttribute(Accessibility& ax, const AXUIElement& element,
                                      std::string_view attribute) {
  std::optional<AXValue> value = read(ax, element, attribute);
  if (!value) return std::nullopt;
  if (auto* number = std::get_if<AXNumber>(&*value)) return number->value;
  // A Boolean is a number on the platform (0 or 1), so it reads as one.
  if (auto* boolean = std::get_if<bool>(&*value)) return *boolean ? 1.0 : 0.0;
  return std::nullopt;
}

std::optional<bool> boolAttribute(Accessibility& ax, const AXUIElement& element,
                                  std::string_view attribute) {
  return readAs<bool>(ax, element, attribute);
}

std::optional<FileURL> urlAttribute(Accessibility& ax, const AXUIElement& element,
                                    std::string_view attribute) {
  return readAs<FileURL>(ax, element, attribute);
}

// A failed read and an element without children look the same here. Where the difference matters,
// use `elementsAttribute` or `firstChildren`.
std::vector<AXUIElement> childElements(Accessibility& ax, const AXUIElement& element) {
  return readAs<std::vector<AXUIElement>>(ax, element, ax::kChildren)
      .value_or(std::vector<AXUIElement>{});
}

std::optional<AXUIElement> parentElement(Accessibility& ax, const AXUIElement& element) {
  return readAs<AXUIElement>(ax, element, ax::kParent);
}

std::optional<std::vector<AXUIElement>> elementsAttribute(Accessibility& ax,
                                                          const AXUIElement& element,
                                                          std::string_view attribute) {
  return readAs<std::vector<AXUIElement>>(ax, element, attribute);
}

std::optional<AXUIElement> menuBarElement(Accessibility& ax, const AXUIElement& application) {
  std::optional<AXValue> value = read(ax, application, ax::kMenuBar);
  // The kind is tested before std::get, which throws when the variant holds something else.
  if (!value || !isElement(*value)) return std::nullopt;
  return std::get<AXUIElement>(*value);
}

std::optional<std::vector<AXUIElement>> firstChildren(Accessibility& ax, const AXUIElement& element,
                                                      int maxCount) {
  std::optional<AXValue> values;
  // Asks for a range starting at index 0, so a long child list need not be fetched whole: a
  // `maxCount` of 1 asks for the first child only.
  if (ax.copyAttributeValues(element, ax::kChildren, 0, maxCount, values) != AXError::success) {
    return std::nullopt;
  }
  if (values) {
    if (auto* list = std::get_if<std::vector<AXUIElement>>(&*values)) return std::move(*list);
  }
  // The call succeeded, so this is not a failure: there are just no children.
  return std::vector<AXUIElement>{};
}

}  // namespace drovane
