/*
 * Builds scripted element trees and checks them for repeated ids. Most builder methods funnel into
 * `set`, which keeps one entry per name when a tree is built through it; the others append a child
 * or change a flag. Each comes in two forms: the lvalue one does the work, and the rvalue one
 * calls it and passes the same object on as movable. The id check is separate and reads a finished
 * state without changing it.
 */
#include "platform/accessibility/FinderState.h"

#include <algorithm>
#include <unordered_set>

#include "platform/accessibility/AXNames.h"

namespace drovane {

ElementDescription::ElementDescription(std::string_view role, std::optional<std::string> elementId)
    : id(std::move(elementId)) {
  attributes.emplace_back(std::string(ax::kRole), std::string(role));
}

// The pointer leads into the `attributes` vector, so adding an attribute afterwards may invalidate
// it. Null means the name was not given, even for children and parent, which are derived only when
// an `ElementTree` is built.
const AttributeDescription* ElementDescription::attribute(std::string_view name) const {
  // Search from the back so that a later entry wins, as documented.
  auto found = std::find_if(attributes.rbegin(), attributes.rend(),
                            [name](const auto& entry) { return entry.first == name; });
  return found == attributes.rend() ? nullptr : &found->second;
}

ElementDescription& ElementDescription::set(std::string_view name, AttributeDescription value) & {
  auto found = std::find_if(attributes.begin(), attributes.end(),
                            [name](const auto& entry) { return entry.first == name; });
  if (found != attributes.end()) {
    // Replacing in place keeps the entry's position: setting the title to "a" and then to "b"
    // leaves a single entry, "b".
    found->second = std::move(value);
  } else {
    attributes.emplace_back(std::string(name), std::move(value));
  }
  return *this;
}

ElementDescription& ElementDescription::title(std::string_view text) & {
  // The conversion must be spelled out, because a `std::string_view` does not turn into a
  // `std::string` implicitly.
  return set(ax::kTitle, std::string(text));
}

ElementDescription& ElementDescription::subrole(std::string_view text) & {
  return set(ax::kSubrole, std::string(text));
}

ElementDescription& ElementDescription::identifier(std::string_view text) & {
  return set(ax::kIdentifier, std::string(text));
}

ElementDescription& ElementDescription::document(std::string_view text) & {
  return set(ax::kDocument, std::string(text));
}

ElementDescription& ElementDescription::value(double number) & {
  return set(ax::kValue, AXNumber{number});
}

ElementDescription& ElementDescription::text(std::string_view text) & {
  // Writes the same attribute as `value`, so whichever of the two is called last wins.
  return set(ax::kValue, std::string(text));
}

ElementDescription& ElementDescription::range(double minimum, double maximum) & {
  set(ax::kMinValue, AXNumber{minimum});
  // Both bounds are stored as given; their order is not checked.
  return set(ax::kMaxValue, AXNumber{maximum});
}

ElementDescription& ElementDescription::enabled(bool isEnabled) & {
  return set(ax::kEnabled, isEnabled);
}

ElementDescription& ElementDescription::url(FileURL fileURL) & {
  return set(ax::kURL, std::move(fileURL));
}

ElementDescription& ElementDescription::selected(std::vector<std::string> ids) & {
  // Only the ids are kept, so the elements they name may be added later or be missing from the
  // state.
  return set(ax::kSelectedChildren, ElementRefs{std::move(ids)});
}

ElementDescription& ElementDescription::child(ElementDescription element) & {
  // Append order is the order in which the children are later listed and in which ids are checked.
  children.push_back(std::move(element));
  return *this;
}

ElementDescription& ElementDescription::failingChildren() & {
  // A flag rather than an attribute entry, so children named explicitly through `set` still take
  // precedence over the failure.
  childrenFail = true;
  return *this;
}

ElementDescription& ElementDescription::refusingPress() & {
  press = PressResponse::refuse;
  return *this;
}

// The rvalue forms let a whole tree be written as one expression without
// copying subtrees.
ElementDescription&& ElementDescription::set(std::string_view name, AttributeDescription value) && {
  // Inside an rvalue method `*this` is still an lvalue, so this call picks the `&` overload and
  // does not recurse. The result refers to the same object: for a temporary it is valid only until
  // the end of the full expression.
  return std::move(set(name, std::move(value)));
}
ElementDescription&& ElementDescription::title(std::string_view text) && {
  return std::move(title(text));
}
ElementDescription&& ElementDescription::subrole(std::string_view text) && {
  return std::move(subrole(text));
}
ElementDescription&& ElementDescription::identifier(std::string_view text) && {
  return std::move(identifier(text));
}
ElementDescription&& ElementDescription::document(std::string_view text) && {
  return std::move(document(text));
}
ElementDescription&& ElementDescription::value(double number) && {
  return std::move(value(number));
}
ElementDescription&& ElementDescription::text(std::string_view text) && {
  // `this->` is needed because the parameter hides the method of the same name.
  return std::move(this->text(text));
}
ElementDescription&& ElementDescription::range(double minimum, double maximum) && {
  return std::move(range(minimum, maximum));
}
ElementDescription&& ElementDescription::enabled(bool isEnabled) && {
  return std::move(enabled(isEnabled));
}
ElementDescription&& ElementDescription::url(FileURL fileURL) && {
  return std::move(url(std::move(fileURL)));
}
ElementDescription&& ElementDescription::selected(std::vector<std::string> ids) && {
  return std::move(selected(std::move(ids)));
}
ElementDescription&& ElementDescription::child(ElementDescription element) && {
  return std::move(child(std::move(element)));
}
ElementDescription&& ElementDescription::failingChildren() && {
  return std::move(failingChildren());
}
ElementDescription&& ElementDescription::refusingPress() && { return std::move(refusingPress()); }

namespace {

std::optional<std::string> firstRepeat(const ElementDescription& element,
                                       std::unordered_set<std::string>& seen) {
  // The element is recorded before its children, so a child that reuses its parent's id is
  // reported. An element without an id is passed over, but its children are still searched.
  if (element.id && !seen.insert(*element.id).second) return element.id;
  for (const ElementDescription& child : element.children) {
    if (auto repeat = firstRepeat(child, seen)) return repeat;
  }
  return std::nullopt;
}

std::optional<std::string> firstRepeat(const std::vector<ElementDescription>& elements,
                                       std::unordered_set<std::string>& seen) {
  for (const ElementDescription& element : elements) {
    if (auto repeat = firstRepeat(element, seen)) return repeat;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> repeatedId(const FinderState& state) {
  // One set serves all three parts, so a repeat across them is found too: with "b1" inside a
  // window and again among the unlisted elements, the last call returns "b1". Ids that occur only
  // in attribute references are not counted.
  std::unordered_set<std::string> seen;
  if (auto repeat = firstRepeat(state.windows, seen)) return repeat;
  if (state.menuBar) {
    if (auto repeat = firstRepeat(*state.menuBar, seen)) return repeat;
  }
  return firstRepeat(state.unlisted, seen);
}

}  // namespace drovane
