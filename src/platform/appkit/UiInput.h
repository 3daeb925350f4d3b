#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/StatusBar.h"

namespace drovane {

// One input of the user, as the "ui" value of a UI scenario step writes it
// (docs/ui.md); `drovane-diag ui`, `drovane --headless --stdio` and the
// desktop session's display all read it with `uiInputFromJSON`.
namespace ui_input {
// The button of the status item at `index` (oldest first).
struct ClickStatusItem {
  std::size_t index = 0;
};
// A button by its label (a symbol-only button by its tooltip), a notice
// panel by its title, or an element id.
struct Tap {
  std::string target;
};
struct Toggle {
  std::string label;
  bool on = false;
};
struct Choose {
  std::string label;
  std::string value;
};
struct CloseWindow {
  std::string title;
};
// A key press in the key window: Return, or Escape (closes the popover).
struct PressKey {
  Key key = Key::returnKey;
};
// The user clicks (`dismiss` false) or dismisses a delivered notification.
struct RespondToNotification {
  std::size_t index = 0;
  bool dismiss = false;
};
struct Reopen {};
struct Activate {};
struct Deactivate {};
// What the status bar gives the status item's button from now on: a
// window (or none, or one with empty bounds), or no button at all.
struct StatusItemButton {
  ButtonWindow mode = ButtonWindow::present;
};
}  // namespace ui_input

using UiInput = std::variant<ui_input::ClickStatusItem, ui_input::Tap, ui_input::Toggle,
                             ui_input::Choose, ui_input::CloseWindow, ui_input::PressKey,
                             ui_input::RespondToNotification, ui_input::Reopen, ui_input::Activate,
                             ui_input::Deactivate, ui_input::StatusItemButton>;

// Why a JSON value is not an input: the path of the value at fault inside
// it ("toggle.Auto-dismiss"; empty for the value itself) and what is wrong.
struct UiInputProblem {
  std::string path;
  std::string problem;

  // "PATH: PROBLEM", or the problem alone for the value itself.
  std::string message() const;
};

// Reads one input:
//
//   {"click": "statusItem"}, with "index": N for another status item
//   {"tap": LABEL_OR_ID}
//   {"toggle": {LABEL_OR_ID: true | false}}
//   {"choose": {LABEL_OR_ID: VALUE}}     VALUE a string, or a whole number
//                                        meaning its decimal text (10, 10.0:
//                                        "10")
//   {"close": WINDOW_TITLE}
//   {"key": "return" | "escape"}
//   {"notification": INDEX, "action": "default" | "dismiss"}
//   {"statusItemButton": {"window": bool, "emptyBounds": bool, "button": bool}}
//   "reopen" | "activate" | "deactivate"
//
// One input per object, and toggle and choose name one control: JSON does
// not keep the order of an object's members, so several controls in one
// input would change in an order the writer did not choose. A fractional
// choose value is refused: picker values are texts, and 0.1 has no single
// one. Never throws.
std::variant<UiInput, UiInputProblem> uiInputFromJSON(const nlohmann::json& value);

}  // namespace drovane
