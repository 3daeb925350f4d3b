#include "platform/appkit/InputJSON.h"

#include <cmath>

namespace drovane {

namespace {

using nlohmann::json;
using Kind = InputJSONFailure::Kind;

InputJSONFailure malformed(std::string message) { return {Kind::malformed, std::move(message)}; }

std::optional<InputJSONFailure> notDelivered(std::optional<InputError> error,
                                             const std::string& what) {
  if (!error) return std::nullopt;
  return InputJSONFailure{Kind::notDelivered, std::string(inputErrorName(*error)) + ": " + what};
}

std::string jsonString(const std::string& text) { return json(text).dump(); }

// A picker value as text: strings as they are, numbers as their shortest
// decimal form (10, not 10.0).
std::optional<std::string> valueText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    double number = value.get<double>();
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
      return std::to_string(static_cast<long long>(number));
    }
    return value.dump();
  }
  return std::nullopt;
}

std::optional<InputJSONFailure> word(InputDispatch& input, const std::string& name) {
  if (name == "activate") {
    input.activate();
  } else if (name == "deactivate") {
    input.deactivate();
  } else if (name == "reopen") {
    input.reopen();
  } else {
    return malformed("unknown input " + jsonString(name));
  }
  return std::nullopt;
}

std::optional<InputJSONFailure> toggles(InputDispatch& input, const json& entries) {
  if (!entries.is_object() || entries.empty()) return malformed("toggle takes {label: Boolean}");
  for (const auto& [label, on] : entries.items()) {
    if (!on.is_boolean()) return malformed("toggle " + jsonString(label) + " takes a Boolean");
  }
  for (const auto& [label, on] : entries.items()) {
    if (auto failure =
            notDelivered(input.toggle(label, on.get<bool>()), "toggle " + jsonString(label))) {
      return failure;
    }
  }
  return std::nullopt;
}

std::optional<InputJSONFailure> choices(InputDispatch& input, const json& entries) {
  if (!entries.is_object() || entries.empty()) return malformed("choose takes {label: value}");
  for (const auto& [label, value] : entries.items()) {
    if (!valueText(value))
      return malformed("choose " + jsonString(label) + " takes a string or number");
  }
  for (const auto& [label, value] : entries.items()) {
    std::string text = *valueText(value);
    if (auto failure = notDelivered(input.choose(label, text),
                                    "choose " + jsonString(label) + " " + jsonString(text))) {
      return failure;
    }
  }
  return std::nullopt;
}

std::optional<InputJSONFailure> buttonWindow(InputDispatch& input, const json& settings) {
  if (!settings.is_object()) return malformed("statusItemButton takes an object");
  bool window = true;
  bool emptyBounds = false;
  bool button = true;
  for (const auto& [key, value] : settings.items()) {
    if (!value.is_boolean())
      return malformed("statusItemButton " + jsonString(key) + " takes a Boolean");
    if (key == "window") {
      window = value.get<bool>();
    } else if (key == "emptyBounds") {
      emptyBounds = value.get<bool>();
    } else if (key == "button") {
      button = value.get<bool>();
    } else {
      return malformed("statusItemButton has no key " + jsonString(key));
    }
  }
  ButtonWindow mode = !button       ? ButtonWindow::noButton
                      : !window     ? ButtonWindow::missing
                      : emptyBounds ? ButtonWindow::emptyBounds
                                    : ButtonWindow::present;
  input.toolkit().statusBar().setButtonWindow(mode);
  return std::nullopt;
}

std::optional<InputJSONFailure> notification(const json& step, InMemoryNotificationCenter* center) {
  const json& index = step["notification"];
  if (!index.is_number_unsigned()) return malformed("notification takes an index from 0");
  std::string_view action = kDefaultActionIdentifier;
  if (auto found = step.find("action"); found != step.end()) {
    if (*found == "dismiss") {
      action = kDismissActionIdentifier;
    } else if (*found != "default") {
      return malformed("notification action is \"default\" or \"dismiss\"");
    }
  }
  if (!center) return malformed("no notification centre to act on");
  if (!center->respond(index.get<std::size_t>(), action)) {
    return InputJSONFailure{Kind::notDelivered, "noSuchNotification: " + index.dump()};
  }
  return std::nullopt;
}

std::optional<InputJSONFailure> dispatchObject(InputDispatch& input, const json& step,
                                               InMemoryNotificationCenter* center) {
  if (step.contains("notification")) {
    for (const auto& [key, value] : step.items()) {
      if (key != "notification" && key != "action") {
        return malformed("notification input has no key " + jsonString(key));
      }
    }
    return notification(step, center);
  }
  if (step.size() != 1) return malformed("one input per object");
  const std::string& key = step.begin().key();
  const json& value = step.begin().value();
  if (key == "click") {
    if (value != "statusItem") return malformed("click takes \"statusItem\"");
    return notDelivered(input.clickStatusItem(), "click statusItem");
  }
  if (key == "tap") {
    if (!value.is_string()) return malformed("tap takes a label or id");
    return notDelivered(input.tap(value.get<std::string>()), "tap " + value.dump());
  }
  if (key == "toggle") return toggles(input, value);
  if (key == "choose") return choices(input, value);
  if (key == "close") {
    if (!value.is_string()) return malformed("close takes a window title");
    return notDelivered(input.closeWindow(value.get<std::string>()), "close " + value.dump());
  }
  if (key == "key") {
    if (value == "return") return notDelivered(input.key(Key::returnKey), "key \"return\"");
    if (value == "escape") return notDelivered(input.key(Key::escape), "key \"escape\"");
    return malformed("key takes \"return\" or \"escape\"");
  }
  if (key == "statusItemButton") return buttonWindow(input, value);
  return malformed("unknown input " + jsonString(key));
}

}  // namespace

std::optional<InputJSONFailure> dispatchInputJSON(InputDispatch& input, const json& step,
                                                  InMemoryNotificationCenter* center) {
  if (step.is_string()) return word(input, step.get<std::string>());
  if (step.is_object()) return dispatchObject(input, step, center);
  return malformed("an input is a string or an object");
}

}  // namespace drovane
