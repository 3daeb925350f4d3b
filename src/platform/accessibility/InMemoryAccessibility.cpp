/*
 * Answers accessibility calls from a scripted Finder state held as an immutable `ElementTree`.
 * Reads and presses first go through `reach`, which counts the message, applies trust and delay,
 * and finds the element; the caller then turns the stored answer into a result code and a value.
 * Identities belong to this object and not to a tree, which is how handles outlive a change of
 * state. One mutex guards everything that changes except the atomic message counter, and it is not
 * held while a message waits.
 */
#include "platform/accessibility/InMemoryAccessibility.h"

#include <algorithm>
#include <cmath>

#include "platform/accessibility/AXNames.h"
#include "platform/accessibility/ElementTree.h"

namespace drovane {

// What `reach` hands to its callers. `element` points into `tree`, so the two must stay together:
// if `setState` replaced the current tree during a read, the pointer would dangle without this
// share.
struct InMemoryAccessibility::Reach {
  // Keeps the state alive while `element` is read.
  std::shared_ptr<const ElementTree> tree;
  // Null when the message fails.
  const ElementTree::Element* element = nullptr;
};

InMemoryAccessibility::InMemoryAccessibility(Clock& clock, FinderState state) : clock_(clock) {
  setState(std::move(state));
}

InMemoryAccessibility::~InMemoryAccessibility() = default;

void InMemoryAccessibility::setState(FinderState state) {
  std::lock_guard lock(mutex_);
  // Built under the lock because the callback runs `namedIdentity`, which changes the identity
  // maps. An id known from an earlier state gets its old identity back.
  auto tree = std::make_shared<const ElementTree>(
      state, ++stateSerial_, [this](const std::string& id) { return namedIdentity(id); });
  tree_ = std::move(tree);
}

void InMemoryAccessibility::setTrusted(bool trusted) {
  std::lock_guard lock(mutex_);
  trusted_ = trusted;
}

// Registers an id that is not yet known, so a handle can be taken before the state that holds the
// element is set.
AXUIElement InMemoryAccessibility::element(std::string_view id) {
  std::lock_guard lock(mutex_);
  return AXUIElement(namedIdentity(std::string(id)));
}

std::optional<std::string> InMemoryAccessibility::idOf(const AXUIElement& element) const {
  std::lock_guard lock(mutex_);
  auto found = ids_.find(element.identity());
  if (found == ids_.end()) return std::nullopt;
  return found->second;
}

std::vector<PressRecord> InMemoryAccessibility::presses() const {
  std::lock_guard lock(mutex_);
  return presses_;
}

std::vector<PressRecord> InMemoryAccessibility::takePresses() {
  std::lock_guard lock(mutex_);
  // Reading and clearing happen under one lock, so a press recorded by another thread is either in
  // this result or in the next one.
  return std::exchange(presses_, {});
}

int InMemoryAccessibility::promptCount() const {
  std::lock_guard lock(mutex_);
  return prompts_;
}

AXUIElement InMemoryAccessibility::createApplication(ProcessID processIdentifier) {
  // The identity comes from the pid alone, so no lock or table is needed and the same pid gives an
  // equal handle each time.
  return AXUIElement(element_identity::make(element_identity::kApplication,
                                            static_cast<std::uint32_t>(processIdentifier)));
}

AXUIElement InMemoryAccessibility::createSystemWide() {
  return AXUIElement(element_identity::kSystemWideElement);
}

AXError InMemoryAccessibility::setMessagingTimeout(const AXUIElement& element, float seconds) {
  messages_.fetch_add(1, std::memory_order_relaxed);
  // NaN needs its own test because `NaN < 0` is false. The message has been counted by then, so a
  // refused timeout counts too.
  if (std::isnan(seconds) || seconds < 0) return AXError::failure;
  std::lock_guard lock(mutex_);
  if (seconds == 0) {
    // Without an entry of its own the element falls back to the system-wide timeout, or to the
    // built-in one. Clearing the system-wide element removes that middle step for all elements.
    timeouts_.erase(element.identity());
  } else {
    timeouts_[element.identity()] = seconds;
  }
  return AXError::success;
}

// The value is cleared first, so a failed read never leaves an old one behind. An attribute that
// is unknown or scripted to fail gives a failure, while one scripted as empty gives success
// without a value.
AXError InMemoryAccessibility::copyAttributeValue(const AXUIElement& element,
                                                  std::string_view attribute,
                                                  std::optional<AXValue>& value) {
  value.reset();
  Reach reached = reach(element);
  if (!reached.element) return AXError::failure;
  const AttributeAnswer* answer = reached.element->attribute(attribute);
  if (!answer || answer->kind == AttributeAnswer::Kind::failure) return AXError::failure;
  if (answer->kind == AttributeAnswer::Kind::value) value = answer->value;
  return AXError::success;
}

AXError InMemoryAccessibility::copyAttributeValues(const AXUIElement& element,
                                                   std::string_view attribute, int first,
                                                   int maxCount, std::optional<AXValue>& values) {
  values.reset();
  Reach reached = reach(element);
  // The range is checked after `reach`, so a call with a negative argument still counts as a
  // message and waits like any other.
  if (!reached.element || first < 0 || maxCount < 0) return AXError::failure;
  const AttributeAnswer* answer = reached.element->attribute(attribute);
  if (!answer || answer->kind == AttributeAnswer::Kind::failure) return AXError::failure;
  if (answer->kind == AttributeAnswer::Kind::nothing) return AXError::success;
  const auto* list = std::get_if<std::vector<AXUIElement>>(&answer->value);
  if (!list) {
    // Not a list: handed back whole, for the typed read to judge.
    values = answer->value;
    return AXError::success;
  }
  // Both ends are clamped to the list, so a slice past the end is shorter or empty but not an
  // error. Of 5 elements, `first` 3 and `maxCount` 10 give begin 3 and end 5, so two elements;
  // `first` 9 gives 5 and 5, an empty list.
  const auto begin = std::min(list->size(), static_cast<std::size_t>(first));
  const auto end = std::min(list->size(), begin + static_cast<std::size_t>(maxCount));
  values = std::vector<AXUIElement>(list->begin() + begin, list->begin() + end);
  return AXError::success;
}

AXError InMemoryAccessibility::copyMultipleAttributeValues(
    const AXUIElement& element, std::span<const std::string_view> attributes,
    std::vector<AXAttributeRead>& reads) {
  reads.clear();
  Reach reached = reach(element);
  if (!reached.element) return AXError::failure;
  reads.reserve(attributes.size());
  for (std::string_view attribute : attributes) {
    // The entry is added before the lookup, so `reads` has one entry per requested attribute in
    // the same order, even for those that fail. The call as a whole fails only when the element
    // cannot be reached.
    AXAttributeRead& read = reads.emplace_back();
    const AttributeAnswer* answer = reached.element->attribute(attribute);
    if (!answer || answer->kind == AttributeAnswer::Kind::failure) continue;
    read.result = AXError::success;
    if (answer->kind == AttributeAnswer::Kind::value) read.value = answer->value;
  }
  return AXError::success;
}

AXError InMemoryAccessibility::performAction(const AXUIElement& element, std::string_view action) {
  // Comes before the check of the action, so an unsupported action also counts and waits. It
  // leaves no press record, however.
  Reach reached = reach(element);
  if (action != ax::kPressAction) return AXError::failure;

  AXError result = AXError::failure;
  // A press succeeds only on a reachable element that is scripted to accept it and whose role
  // reads as a button.
  if (reached.element && reached.element->press == PressResponse::accept) {
    const AttributeAnswer* role = reached.element->attribute(ax::kRole);
    const bool isButton = role && role->kind == AttributeAnswer::Kind::value &&
                          role->value == AXValue(std::string(ax::kButtonRole));
    if (isButton) result = AXError::success;
  }

  // `reach` has released the lock by now, so it is taken afresh for the id and the record. Failed
  // presses are recorded as well, with their result.
  std::lock_guard lock(mutex_);
  std::optional<std::string> id;
  if (auto found = ids_.find(element.identity()); found != ids_.end()) id = found->second;
  presses_.push_back(PressRecord{std::move(id), result});
  return result;
}

bool InMemoryAccessibility::isProcessTrusted() {
  std::lock_guard lock(mutex_);
  return trusted_;
}

bool InMemoryAccessibility::isProcessTrustedWithPrompt() {
  std::lock_guard lock(mutex_);
  ++prompts_;
  return trusted_;
}

InMemoryAccessibility::Reach InMemoryAccessibility::reach(const AXUIElement& element) {
  messages_.fetch_add(1, std::memory_order_relaxed);
  std::shared_ptr<const ElementTree> tree;
  double wait = 0;
  bool answered = true;
  {
    std::lock_guard lock(mutex_);
    if (!trusted_) return {};
    // The message is answered from the state current at this moment, even if `setState` runs
    // during the wait.
    tree = tree_;
    if (tree->running() && tree->reachesFinder(element)) {
      const double timeout = timeoutFor(element);
      // A hung Finder uses up the whole timeout and never answers. With a delay of 2 s and a
      // timeout of 1 s, the message waits 1 s and fails; with both at 1 s it is still answered.
      const double delay = tree->hung() ? timeout : tree->answerDelay();
      answered = !tree->hung() && delay <= timeout;
      wait = std::min(delay, timeout);
    }
  }
  // The message waits for its answer, or until it gives up.
  if (wait > 0) clock_.sleepFor(wait);
  if (!answered) return {};
  const ElementTree::Element* found = tree->find(element);
  // Moving the shared pointer does not move the tree, so `found` stays valid.
  return Reach{std::move(tree), found};
}

// Gives each id one number for the life of this object and keeps both directions in step:
// `identities_` from id to number, `ids_` back. Entries are not removed when a state drops an id,
// since old handles must still resolve.
std::uint64_t InMemoryAccessibility::namedIdentity(const std::string& id) {
  auto [entry, inserted] = identities_.try_emplace(id, 0);
  if (inserted) {
    entry->second = element_identity::make(element_identity::kNamed, nextIdentity_++);
    ids_.emplace(entry->second, id);
  }
  return entry->second;
}

double InMemoryAccessibility::timeoutFor(const AXUIElement& element) const {
  if (auto own = timeouts_.find(element.identity()); own != timeouts_.end()) return own->second;
  if (auto global = timeouts_.find(element_identity::kSystemWideElement);
      global != timeouts_.end()) {
    return global->second;
  }
  return kDefaultTimeout;
}

}  // namespace drovane
