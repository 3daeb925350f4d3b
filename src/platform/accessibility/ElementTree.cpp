/*
 * Turns a nested Finder description into a flat vector of elements that handles can be looked up
 * in. The constructor adds the subtrees depth-first, giving each element a handle and resolving
 * its attributes, then derives the application's own lists from the handles it got back. Lookups
 * afterwards go by the tag bits of a handle's identity: named elements through a map, anonymous
 * ones by the index inside the identity. The order of adding matters, since it fixes the indices
 * and decides which element keeps a repeated id.
 */
#include "platform/accessibility/ElementTree.h"

#include <algorithm>

#include "platform/accessibility/AXNames.h"

namespace drovane {

namespace {

// The tag takes bits 62 and 63 and the index the low 32, which leaves 30 bits for the serial. A
// larger serial would spill into the tag.
constexpr std::uint64_t kSerialMask = (std::uint64_t{1} << 30) - 1;
constexpr std::string_view kApplicationRole = "AXApplication";

AttributeAnswer valueAnswer(AXValue value) {
  return AttributeAnswer{AttributeAnswer::Kind::value, std::move(value)};
}

AttributeAnswer failureAnswer() { return AttributeAnswer{AttributeAnswer::Kind::failure, {}}; }

// Sets a derived attribute unless the element named it explicitly.
void setDerived(std::vector<std::pair<std::string, AttributeAnswer>>& attributes,
                std::string_view name, AttributeAnswer answer) {
  auto found = std::find_if(attributes.begin(), attributes.end(),
                            [name](const auto& entry) { return entry.first == name; });
  if (found == attributes.end()) attributes.emplace_back(std::string(name), std::move(answer));
}

}  // namespace

const AttributeAnswer* ElementTree::Element::attribute(std::string_view name) const {
  for (const auto& [attributeName, answer] : attributes) {
    if (attributeName == name) return &answer;
  }
  return nullptr;
}

ElementTree::ElementTree(const FinderState& state, std::uint32_t serial,
                         const std::function<std::uint64_t(const std::string&)>& namedIdentity)
    : running_(state.running),
      hung_(state.hung),
      answerDelay_(state.answerDelay),
      pid_(state.pid),
      serial_(static_cast<std::uint32_t>(serial & kSerialMask)) {
  // The identity depends on the pid alone, so states with the same pid share one application
  // handle, and a handle made for another pid compares unequal.
  application_.handle = AXUIElement(element_identity::make(element_identity::kApplication,
                                                           static_cast<std::uint32_t>(state.pid)));
  // These go in before the derived attributes below, because `setDerived` yields only to entries
  // that are already there.
  for (const auto& [name, description] : state.applicationAttributes) {
    application_.attributes.emplace_back(name, resolve(description, namedIdentity));
  }

  std::vector<AXUIElement> windows;
  windows.reserve(state.windows.size());
  for (const ElementDescription& window : state.windows) {
    windows.push_back(add(window, application_.handle, namedIdentity));
  }
  std::optional<AXUIElement> menuBar;
  if (state.menuBar) menuBar = add(*state.menuBar, application_.handle, namedIdentity);
  // The returned handles are dropped: these elements have the application as parent and can be
  // found, but appear in neither its derived windows nor its derived children.
  for (const ElementDescription& element : state.unlisted)
    add(element, application_.handle, namedIdentity);

  std::vector<AXUIElement> children;
  if (menuBar) children.push_back(*menuBar);
  // Has to copy the handles before `windows` is moved into its attribute below. The children
  // therefore still list the windows when the windows read is set to fail.
  children.insert(children.end(), windows.begin(), windows.end());

  auto& attributes = application_.attributes;
  setDerived(attributes, ax::kRole, valueAnswer(std::string(kApplicationRole)));
  setDerived(attributes, ax::kWindows,
             state.windowsFail ? failureAnswer() : valueAnswer(std::move(windows)));
  setDerived(attributes, ax::kMenuBar, menuBar ? valueAnswer(*menuBar) : failureAnswer());
  setDerived(attributes, ax::kChildren, valueAnswer(std::move(children)));
}

AXUIElement ElementTree::add(
    const ElementDescription& description, const AXUIElement& parent,
    const std::function<std::uint64_t(const std::string&)>& namedIdentity) {
  // Taken before any child is added, so a parent's index is lower than those of its descendants.
  const auto index = static_cast<std::uint32_t>(elements_.size());
  std::optional<AXUIElement> handle;
  if (description.id) {
    // `find` looks a name up only under tag 0, so the number given for an id must leave the two
    // top bits clear.
    AXUIElement named(namedIdentity(*description.id));
    // A repeated id stays with the first element that carries it.
    if (named_.emplace(named.identity(), index).second) handle = named;
  }
  if (!handle) {
    // With serial 3 and index 5 the payload is (3 << 32) | 5, which `find` takes apart again.
    handle = AXUIElement(element_identity::make(element_identity::kAnonymous,
                                                (std::uint64_t{serial_} << 32) | index));
  }
  elements_.emplace_back();
  elements_[index].handle = *handle;
  elements_[index].press = description.press;

  std::vector<std::pair<std::string, AttributeAnswer>> attributes;
  // Room for the two derived entries, children and parent.
  attributes.reserve(description.attributes.size() + 2);
  for (const auto& given : description.attributes) {
    auto found = std::find_if(attributes.begin(), attributes.end(),
                              [&](const auto& entry) { return entry.first == given.first; });
    // A later entry overwrites the earlier one in place, so names stay unique and the first match
    // in `Element::attribute` is the last value given.
    if (found != attributes.end()) {
      found->second = resolve(given.second, namedIdentity);
    } else {
      attributes.emplace_back(given.first, resolve(given.second, namedIdentity));
    }
  }

  std::vector<AXUIElement> children;
  children.reserve(description.children.size());
  for (const ElementDescription& child : description.children) {
    // The recursion appends to `elements_` and may move its storage, so this element's attributes
    // are gathered in a local and no reference to its slot is held across the call.
    children.push_back(add(child, *handle, namedIdentity));
  }
  setDerived(attributes, ax::kChildren,
             description.childrenFail ? failureAnswer() : valueAnswer(std::move(children)));
  setDerived(attributes, ax::kParent, valueAnswer(parent));
  // `elements_` may have grown while the children were added.
  elements_[index].attributes = std::move(attributes);
  return *handle;
}

// Needs no lookup in `elements_`, so an attribute may refer to an element that is added later or
// not at all.
AttributeAnswer ElementTree::resolve(
    const AttributeDescription& description,
    const std::function<std::uint64_t(const std::string&)>& namedIdentity) {
  return std::visit(
      [&](const auto& value) -> AttributeAnswer {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, FailingRead>) {
          return failureAnswer();
        } else if constexpr (std::is_same_v<Value, EmptyRead>) {
          return AttributeAnswer{AttributeAnswer::Kind::nothing, {}};
        } else if constexpr (std::is_same_v<Value, ElementRef>) {
          // An id that no element of this state carries still yields a handle; `find` then returns
          // null for it.
          return valueAnswer(AXUIElement(namedIdentity(value.id)));
        } else if constexpr (std::is_same_v<Value, ElementRefs>) {
          std::vector<AXUIElement> elements;
          elements.reserve(value.ids.size());
          for (const std::string& id : value.ids) elements.emplace_back(namedIdentity(id));
          return valueAnswer(std::move(elements));
        } else {
          // The remaining alternatives are also kinds of `AXValue` and are copied over unchanged.
          return valueAnswer(value);
        }
      },
      description);
}

const ElementTree::Element* ElementTree::find(const AXUIElement& handle) const {
  // Covers the application element too: nothing is found while Finder is not running.
  if (!running_) return nullptr;
  const std::uint64_t identity = handle.identity();
  switch (element_identity::tag(identity)) {
    case element_identity::kNamed: {
      auto found = named_.find(identity);
      return found == named_.end() ? nullptr : &elements_[found->second];
    }
    case element_identity::kAnonymous: {
      const std::uint64_t serial = (identity >> 32) & kSerialMask;
      const std::uint64_t index = identity & 0xffffffffu;
      // A handle from another state fails on the serial even if its index exists here; the bound
      // check must come before the vector is indexed.
      if (serial != serial_ || index >= elements_.size()) return nullptr;
      // A named element's slot is reached only through its name.
      const Element& element = elements_[index];
      return element.handle == handle ? &element : nullptr;
    }
    case element_identity::kApplication:
      return handle == application_.handle ? &application_ : nullptr;
    default:
      return nullptr;
  }
}

bool ElementTree::reachesFinder(const AXUIElement& handle) const {
  switch (element_identity::tag(handle.identity())) {
    case element_identity::kSystemWide:
      return false;
    case element_identity::kApplication:
      return handle == application_.handle;
    // Decided by tag alone, so a named or anonymous handle whose element is gone still counts as a
    // message to Finder, even though `find` returns null for it.
    default:
      return true;
  }
}

}  // namespace drovane
