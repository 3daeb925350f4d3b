/*
 * Delivers one input, given as JSON or already read, and turns a failure into a message.
 * dispatchInputJSON() reads the JSON and stops at a problem; otherwise deliverUiInput() picks the
 * call by the input's type. Element, window and key inputs go through InputDispatch, whose errors
 * notDelivered() words, while notification responses go to the notification centre.
 */
#include "platform/appkit/InputJSON.h"

#include <type_traits>

#include "platform/appkit/ToolkitVocabulary.h"

namespace drovane {

namespace {

using nlohmann::json;
using Kind = InputJSONFailure::Kind;

// Joins the error's name and the attempted input as "name: what"; no error means delivered and
// gives no failure.
std::optional<InputJSONFailure> notDelivered(std::optional<InputError> error,
                                             const std::string& what) {
  if (!error) return std::nullopt;
  return InputJSONFailure{Kind::notDelivered, std::string(inputErrorName(*error)) + ": " + what};
}

// JSON quoting escapes quotes and line breaks, so a label a"b appears as "a\"b" and the message
// stays on one line.
std::string quoted(const std::string& text) { return json(text).dump(); }

std::optional<InputJSONFailure> respond(const ui_input::RespondToNotification& action,
                                        InMemoryNotificationCenter* center) {
  if (!center) return InputJSONFailure{Kind::malformed, "no notification centre to act on"};
  const std::string_view identifier =
      action.dismiss ? kDismissActionIdentifier : kDefaultActionIdentifier;
  // The failure name is written out here because InputError has no value for a missing
  // notification.
  if (!center->respond(action.index, identifier)) {
    return InputJSONFailure{Kind::notDelivered,
                            "noSuchNotification: " + std::to_string(action.index)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<InputJSONFailure> deliverUiInput(InputDispatch& input, const UiInput& action,
                                               InMemoryNotificationCenter* center) {
  // A new UiInput alternative needs its own branch here: without one it would fall through to the
  // last return and count as delivered.
  return std::visit(
      [&](const auto& value) -> std::optional<InputJSONFailure> {
        using Action = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Action, ui_input::ClickStatusItem>) {
          // Index 0 is left out of the message: 0 gives "click statusItem", 2 gives "click
          // statusItem 2".
          return notDelivered(input.clickStatusItem(value.index),
                              value.index == 0 ? "click statusItem"
                                               : "click statusItem " + std::to_string(value.index));
        } else if constexpr (std::is_same_v<Action, ui_input::Tap>) {
          return notDelivered(input.tap(value.target), "tap " + quoted(value.target));
        } else if constexpr (std::is_same_v<Action, ui_input::Toggle>) {
          return notDelivered(input.toggle(value.label, value.on), "toggle " + quoted(value.label));
        } else if constexpr (std::is_same_v<Action, ui_input::Choose>) {
          return notDelivered(input.choose(value.label, value.value),
                              "choose " + quoted(value.label) + " " + quoted(value.value));
        } else if constexpr (std::is_same_v<Action, ui_input::CloseWindow>) {
          return notDelivered(input.closeWindow(value.title), "close " + quoted(value.title));
        } else if constexpr (std::is_same_v<Action, ui_input::PressKey>) {
          return notDelivered(input.key(value.key),
                              "key " + quoted(std::string(kKeyNames.text(value.key))));
        } else if constexpr (std::is_same_v<Action, ui_input::RespondToNotification>) {
          return respond(value, center);
        } else if constexpr (std::is_same_v<Action, ui_input::Reopen>) {
          // This and the branches below report no error of their own, so they fall through to the
          // common return.
          input.reopen();
        } else if constexpr (std::is_same_v<Action, ui_input::Activate>) {
          input.activate();
        } else if constexpr (std::is_same_v<Action, ui_input::Deactivate>) {
          input.deactivate();
        } else if constexpr (std::is_same_v<Action, ui_input::StatusItemButton>) {
          input.toolkit().statusBar().setButtonWindow(value.mode);
        }
        return std::nullopt;
      },
      action);
}

std::optional<InputJSONFailure> dispatchInputJSON(InputDispatch& input, const json& step,
                                                  InMemoryNotificationCenter* center) {
  auto read = uiInputFromJSON(step);
  // The problem must be ruled out first: std::get below throws if `read` does not hold an input.
  if (auto* problem = std::get_if<UiInputProblem>(&read)) {
    return InputJSONFailure{Kind::malformed, problem->message()};
  }
  return deliverUiInput(input, std::get<UiInput>(read), center);
}

}  // namespace drovane
