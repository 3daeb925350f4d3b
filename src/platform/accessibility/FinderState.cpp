#include "platform/accessibility/FinderState.h"

#include <algorithm>
#include <unordered_set>

#include "platform/accessibility/AXNames.h"

namespace drovane {

ElementSpec::ElementSpec(std::string_view role, std::optional<std::string> elementId)
    : id(std::move(elementId)) {
  attributes.emplace_back(std::string(ax::kRole), std::string(role));
}

const AttributeSpec* ElementSpec::attribute(std::string_view name) const {
  // Search from the back so that a later entry wins, as documented.
  auto found = std::find_if(attributes.rbegin(), attributes.rend(),
                            [name](const auto& entry) { return entry.first == name; });
  return found == attributes.rend() ? nullptr : &found->second;
}

ElementSpec& ElementSpec::set(std::string_view name, AttributeSpec value) & {
  auto found = std::find_if(attributes.begin(), attributes.end(),
                            [name](const auto& entry) { return entry.first == name; });
  if (found != attributes.end()) {
    found->second = std::move(value);
  } else {
    attributes.emplace_back(std::string(name), std::move(value));
  }
  return *this;
}

ElementSpec& ElementSpec::title(std::string_view text) & {
  return set(ax::kTitle, std::string(text));
}

ElementSpec& ElementSpec::subrole(std::string_view text) & {
  return set(ax::kSubrole, std::string(text));
}

ElementSpec& ElementSpec::identifier(std::string_view text) & {
  return set(ax::kIdentifier, std::string(text));
}

ElementSpec& ElementSpec::document(std::string_view text) & {
  return set(ax::kDocument, std::string(text));
}

ElementSpec& ElementSpec::value(double number) & { return set(ax::kValue, AXNumber{number}); }

ElementSpec& ElementSpec::text(std::string_view text) & {
  return set(ax::kValue, std::string(text));
}

ElementSpec& ElementSpec::range(double minimum, double maximum) & {
  set(ax::kMinValue, AXNumber{minimum});
  return set(ax::kMaxValue, AXNumber{maximum});
}

ElementSpec& ElementSpec::enabled(bool isEnabled) & { return set(ax::kEnabled, isEnabled); }

ElementSpec& ElementSpec::url(FileURL fileURL) & { return set(ax::kURL, std::move(fileURL)); }

ElementSpec& ElementSpec::selected(std::vector<std::string> ids) & {
  return set(ax::kSelectedChildren, ElementRefs{std::move(ids)});
}

ElementSpec& ElementSpec::child(ElementSpec element) & {
  children.push_back(std::move(element));
  return *this;
}

ElementSpec& ElementSpec::failingChildren() & {
  childrenFail = true;
  return *this;
}

ElementSpec& ElementSpec::refusingPress() & {
  press = PressResponse::refuse;
  return *this;
}

// The rvalue forms let a whole tree be written as one expression without
// copying subtrees.
ElementSpec&& ElementSpec::set(std::string_view name, AttributeSpec value) && {
  return std::move(set(name, std::move(value)));
}
ElementSpec&& ElementSpec::title(std::string_view text) && { return std::move(title(text)); }
ElementSpec&& ElementSpec::subrole(std::string_view text) && { return std::move(subrole(text)); }
ElementSpec&& ElementSpec::identifier(std::string_view text) && {
  return std::move(identifier(text));
}
ElementSpec&& ElementSpec::document(std::string_view text) && { return std::move(document(text)); }
ElementSpec&& ElementSpec::value(double number) && { return std::move(value(number)); }
ElementSpec&& ElementSpec::text(std::string_view text) && { return std::move(this->text(text)); }
ElementSpec&& ElementSpec::range(double minimum, double maximum) && {
  return std::move(range(minimum, maximum));
}
ElementSpec&& ElementSpec::enabled(bool isEnabled) && { return std::move(enabled(isEnabled)); }
ElementSpec&& ElementSpec::url(FileURL fileURL) && { return std::move(url(std::move(fileURL))); }
ElementSpec&& ElementSpec::selected(std::vector<std::string> ids) && {
  return std::move(selected(std::move(ids)));
}
ElementSpec&& ElementSpec::child(ElementSpec element) && {
  return std::move(child(std::move(element)));
}
ElementSpec&& ElementSpec::failingChildren() && { return std::move(failingChildren()); }
ElementSpec&& ElementSpec::refusingPress() && { return std::move(refusingPress()); }

namespace {

std::optional<std::string> firstRepeat(const ElementSpec& element,
                                       std::unordered_set<std::string>& seen) {
  if (element.id && !seen.insert(*element.id).second) return element.id;
  for (const ElementSpec& child : element.children) {
    if (auto repeat = firstRepeat(child, seen)) return repeat;
  }
  return std::nullopt;
}

std::optional<std::string> firstRepeat(const std::vector<ElementSpec>& elements,
                                       std::unordered_set<std::string>& seen) {
  for (const ElementSpec& element : elements) {
    if (auto repeat = firstRepeat(element, seen)) return repeat;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> repeatedId(const FinderState& state) {
  std::unordered_set<std::string> seen;
  if (auto repeat = firstRepeat(state.windows, seen)) return repeat;
  if (state.menuBar) {
    if (auto repeat = firstRepeat(*state.menuBar, seen)) return repeat;
  }
  return firstRepeat(state.unlisted, seen);
}

}  // namespace drovane
