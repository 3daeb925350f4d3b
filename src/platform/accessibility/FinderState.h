#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/accessibility/AXValue.h"
#include "platform/foundation/FileURL.h"
#include "platform/foundation/ProcessID.h"

// A scripted Finder, as plain values: what `InMemoryAccessibility` answers
// with. Built in C++ by tests (see the builder methods of `ElementDescription`) or
// loaded from the Finder tree JSON (FinderTreeJSON.h).
namespace drovane {

// An attribute whose value is the element with that id. An id that is not in
// the current state denotes an element that is gone.
struct ElementRef {
  std::string id;
  friend bool operator==(const ElementRef&, const ElementRef&) = default;
};

// An attribute whose value is a list of elements, by id.
struct ElementRefs {
  std::vector<std::string> ids;
  friend bool operator==(const ElementRefs&, const ElementRefs&) = default;
};

// The read of the attribute fails.
struct FailingRead {
  friend bool operator==(const FailingRead&, const FailingRead&) = default;
};

// The read of the attribute succeeds without a value.
struct EmptyRead {
  friend bool operator==(const EmptyRead&, const EmptyRead&) = default;
};

// What one attribute of a scripted element answers.
using AttributeDescription = std::variant<std::string, AXNumber, bool, FileURL, ElementRef,
                                          ElementRefs, AXOtherValue, FailingRead, EmptyRead>;

// Attributes in the order they were given; a later entry for the same name
// replaces an earlier one.
using AttributeDescriptions = std::vector<std::pair<std::string, AttributeDescription>>;

enum class PressResponse { accept, refuse };

// One scripted element and its subtree.
//
// "AXChildren" and "AXParent" follow from the tree unless the attributes
// name them explicitly (which is how a test gives them a wrong kind).
struct ElementDescription {
  // The element's identity: the same id in two successive states is the same
  // element. Without an id the element gets a fresh identity in every state.
  std::optional<std::string> id;
  AttributeDescriptions attributes;
  std::vector<ElementDescription> children;
  // Makes every read of "AXChildren" fail (children stay in the tree, so
  // their "AXParent" still answers).
  bool childrenFail = false;
  // How a press of a button is answered. Presses of any other role fail.
  PressResponse press = PressResponse::accept;

  ElementDescription() = default;
  explicit ElementDescription(std::string_view role, std::optional<std::string> id = std::nullopt);

  // The attribute's value, when it is given explicitly.
  const AttributeDescription* attribute(std::string_view name) const;

  // Builder methods, for trees written in C++:
  //   ElementDescription("AXWindow", "w1").title("Copy").child(ElementDescription("AXButton",
  //   "b1"))
  // Each sets (or replaces) one attribute, or adds children, and returns the
  // element itself.
  ElementDescription& set(std::string_view name, AttributeDescription value) &;
  ElementDescription&& set(std::string_view name, AttributeDescription value) &&;
  ElementDescription& title(std::string_view text) &;
  ElementDescription&& title(std::string_view text) &&;
  ElementDescription& subrole(std::string_view text) &;
  ElementDescription&& subrole(std::string_view text) &&;
  ElementDescription& identifier(std::string_view text) &;
  ElementDescription&& identifier(std::string_view text) &&;
  ElementDescription& document(std::string_view text) &;
  ElementDescription&& document(std::string_view text) &&;
  // "AXValue" as a number (progress indicators) or as text (static texts).
  ElementDescription& value(double number) &;
  ElementDescription&& value(double number) &&;
  ElementDescription& text(std::string_view text) &;
  ElementDescription&& text(std::string_view text) &&;
  // "AXMinValue" and "AXMaxValue".
  ElementDescription& range(double minimum, double maximum) &;
  ElementDescription&& range(double minimum, double maximum) &&;
  ElementDescription& enabled(bool isEnabled) &;
  ElementDescription&& enabled(bool isEnabled) &&;
  ElementDescription& url(FileURL fileURL) &;
  ElementDescription&& url(FileURL fileURL) &&;
  ElementDescription& selected(std::vector<std::string> ids) &;
  ElementDescription&& selected(std::vector<std::string> ids) &&;
  ElementDescription& child(ElementDescription element) &;
  ElementDescription&& child(ElementDescription element) &&;
  ElementDescription& failingChildren() &;
  ElementDescription&& failingChildren() &&;
  ElementDescription& refusingPress() &;
  ElementDescription&& refusingPress() &&;
};

// Finder as the in-memory Accessibility and workspace see it at one moment.
struct FinderState {
  // False: Finder is not among the running applications, and every read of
  // its elements fails.
  bool running = true;
  // A pid other than the last state's is a relaunched Finder: a new
  // application element.
  ProcessID pid = 501;
  // "AXWindows", front to back.
  std::vector<ElementDescription> windows = {};
  // Makes the "AXWindows" read fail.
  bool windowsFail = false;
  // "AXMenuBar"; without one, its read fails.
  std::optional<ElementDescription> menuBar = std::nullopt;
  // Elements that still answer but that Finder does not list as windows.
  std::vector<ElementDescription> unlisted = {};
  // Finder answers nothing: every message to it fails once its messaging
  // timeout has passed.
  bool hung = false;
  // Seconds every message to Finder waits before its answer (a busy or
  // distant Finder). A message whose messaging timeout is shorter fails
  // once that timeout has passed, as with a hung Finder.
  double answerDelay = 0;
  // Attributes of the application element that replace the derived ones
  // ("AXWindows", "AXMenuBar", "AXChildren", "AXRole") or add to them.
  AttributeDescriptions applicationAttributes = {};

  // Finder's process id when it runs: what the workspace lists.
  std::optional<ProcessID> finderProcess() const {
    return running ? std::optional<ProcessID>(pid) : std::nullopt;
  }
};

// The first id given to two elements of the state, when there is one. The
// JSON loader rejects such states; `InMemoryAccessibility` gives the id to
// the first element in document order (windows, menu bar, unlisted, each
// depth-first) and fresh identities to the others.
std::optional<std::string> repeatedId(const FinderState& state);

}  // namespace drovane
