#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/appkit/Toolkit.h"

namespace drovane {

// Why an input found nothing to act on.
enum class InputError {
  noStatusItem,     // no such item, hidden, or without button
  noSuchElement,    // nothing visible matches the label or id
  disabled,         // the element matched but is disabled
  noSuchOption,     // a picker has no option with that value or label
  noSuchWindow,     // no visible window has that title
  noKeyWindow,      // a key press with no key window
  noDefaultAction,  // the key window has no Return-key button
};
std::string_view inputErrorName(InputError error);

enum class Key { returnKey, escape };

// Input from the user (a test, a scenario, the desktop session's display),
// dispatched into the toolkit as the platform would dispatch clicks and
// keys. Each call acts at once, on the calling turn of the main thread;
// what the action posts runs later. Absent result: the input was delivered.
//
// Finding an element by LABEL_OR_ID, among the visible windows front to
// back and in each window's tree in order (hidden elements are not found):
// 1. by label: for tap, a button whose label is LABEL_OR_ID; a button that
//    shows only a symbol, by its tooltip; an element with a tap gesture (a
//    notice panel) whose first text is LABEL_OR_ID; for toggle and choose, a
//    toggle or picker with that label;
// 2. else by id: an element whose id is exactly LABEL_OR_ID, as snapshots
//    write it ("w2:0/3/#ROW/1": window id, ":", element id) or the element
//    id alone. Labels come first, so that a label never loses to an id that
//    happens to read the same ("3").
// Labels compare exactly (no case folding or trimming).
//
// A click in a window other than a (semi)transient popover's first closes that
// popover, as a click outside it does; a click in a window of kind
// `window` also activates the application. Main thread only.
class InputDispatch {
 public:
  explicit InputDispatch(Toolkit& toolkit) : toolkit_(toolkit) {}

  // Clicks the button of the status item at `index` (oldest first).
  std::optional<InputError> clickStatusItem(std::size_t index = 0);

  std::optional<InputError> tap(std::string_view labelOrId);

  // Sets the toggle to `on`: its action runs only when that changes it.
  std::optional<InputError> toggle(std::string_view labelOrId, bool on);

  // Chooses the option whose value, else whose label, is `value`; the
  // action runs only when that changes the selection.
  std::optional<InputError> choose(std::string_view labelOrId, std::string_view value);

  // The close button of the visible window with that title.
  std::optional<InputError> closeWindow(std::string_view title);

  // A key press in the key window: Return taps its default-action button;
  // Escape closes a shown popover whose window is key.
  std::optional<InputError> key(Key key);

  Toolkit& toolkit() const { return toolkit_; }

  void activate();
  void deactivate();
  // The user launches the application again (see Application::reopen).
  void reopen();

 private:
  struct Found;
  std::optional<Found> find(std::string_view labelOrId, ViewType wanted) const;
  void clickIn(const Window& window);

  Toolkit& toolkit_;
};

}  // namespace drovane
