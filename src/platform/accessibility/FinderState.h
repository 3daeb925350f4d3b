#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/accessibility/AXValue.h"
#include "platform/foundation/FileURL.h"

// A scripted Finder, as plain values: what `InMemoryAccessibility` answers
// with. Built in C++ by tests (see the builder methods of `ElementSpec`) or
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
using AttributeSpec = std::variant<std::string, AXNumber, bool, FileURL, ElementRef, ElementRefs,
                                   AXOtherValue, FailingRead, EmptyRead>;

// Attributes in the order they were given; a later entry for the same name
// replaces an earlier one.
using AttributeSpecs = std::vector<std::pair<std::string, AttributeSpec>>;

enum class PressResponse { accept, refuse };

// One scripted element and its subtree.
//
// "AXChildren" and "AXParent" follow from the tree unless the attributes
// name them explicitly (which is how a test gives them a wrong kind).
struct ElementSpec {
  // The element's identity: the same id in two successive states is the same
  // element. Without an id the element gets a fresh identity in every state.
  std::optional<std::string> id;
  AttributeSpecs attributes;
  std::vector<ElementSpec> children;
  // Makes every read of "AXChildren" fail (children stay in the tree, so
  // their "AXParent" still answers).
  bool childrenFail = false;
  // How a press of a button is answered. Presses of any other role fail.
  PressResponse press = PressResponse::accept;

  ElementSpec() = default;
  explicit ElementSpec(std::string_view role, std::optional<std::string> id = std::nullopt);

  // The attribute's value, when it is given explicitly.
  const AttributeSpec* attribute(std::string_view name) const;

  // Builder methods, for trees written in C++:
  //   ElementSpec("AXWindow", "w1").title("Copy").child(ElementSpec("AXButton", "b1"))
  // Each sets (or replaces) one attribute, or adds children, and returns the
  // element itself.
  ElementSpec& set(std::string_view name, AttributeSpec value) &;
  ElementSpec&& set(std::string_view name, AttributeSpec value) &&;
  ElementSpec& title(std::string_view text) &;
  ElementSpec&& title(std::string_view text) &&;
  ElementSpec& subrole(std::string_view text) &;
  ElementSpec&& subrole(std::string_view text) &&;
  ElementSpec& identifier(std::string_view text) &;
  ElementSpec&& identifier(std::string_view text) &&;
  ElementSpec& document(std::string_view text) &;
  ElementSpec&& document(std::string_view text) &&;
  // "AXValue" as a number (progress indicators) or as text (static texts).
  ElementSpec& value(double number) &;
  ElementSpec&& value(double number) &&;
  ElementSpec& text(std::string_view text) &;
  ElementSpec&& text(std::string_view text) &&;
  // "AXMinValue" and "AXMaxValue".
  ElementSpec& range(double minimum, double maximum) &;
  ElementSpec&& range(double minimum, double maximum) &&;
  ElementSpec& enabled(bool isEnabled) &;
  ElementSpec&& enabled(bool isEnabled) &&;
  ElementSpec& url(FileURL fileURL) &;
  ElementSpec&& url(FileURL fileURL) &&;
  ElementSpec& selected(std::vector<std::string> ids) &;
  ElementSpec&& selected(std::vector<std::string> ids) &&;
  ElementSpec& child(ElementSpec element) &;
  ElementSpec&& child(ElementSpec element) &&;
  ElementSpec& failingChildren() &;
  ElementSpec&& failingChildren() &&;
  ElementSpec& refusingPress() &;
  ElementSpec&& refusingPress() &&;
};

// Finder as the in-memory Accessibility and workspace see it at one moment.
struct FinderState {
  // False: Finder is not among the running applications, and every read of
  // its elements fails.
  bool running = true;
  // A pid other than the last state's is a relaunched Finder: a new
  // application element.
  pid_t pid = 501;
  // "AXWindows", front to back.
  std::vector<ElementSpec> windows = {};
  // Makes the "AXWindows" read fail.
  bool windowsFail = false;
  // "AXMenuBar"; without one, its read fails.
  std::optional<ElementSpec> menuBar = std::nullopt;
  // Elements that still answer but that Finder does not list as windows.
  std::vector<ElementSpec> unlisted = {};
  // Finder answers nothing: every message to it fails once its messaging
  // timeout has passed.
  bool hung = false;
  // Attributes of the application element that replace the derived ones
  // ("AXWindows", "AXMenuBar", "AXChildren", "AXRole") or add to them.
  AttributeSpecs applicationAttributes = {};

  // Finder's process id when it runs: what the workspace lists.
  std::optional<pid_t> finderProcess() const {
    return running ? std::optional<pid_t>(pid) : std::nullopt;
  }
};

// The first id given to two elements of the state, when there is one. The
// JSON loader rejects such states; `InMemoryAccessibility` gives the id to
// the first element in document order (windows, menu bar, unlisted, each
// depth-first) and fresh identities to the others.
std::optional<std::string> repeatedId(const FinderState& state);

}  // namespace drovane
