/*
 * Turns one JSON value into a typed user input, or into a problem that names the member at fault.
 * A string goes to word() and an object to object(), which picks a reader by the member it finds.
 * Each reader checks a value's type before it extracts it, since nlohmann throws on a mismatch,
 * and returns the first problem it meets. Nothing is carried out here and no state is kept, so
 * whether a label or index exists is not checked.
 */
#include "platform/appkit/UiInput.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/appkit/ToolkitVocabulary.h"

namespace drovane {

namespace {

using nlohmann::json;
using Read = std::variant<UiInput, UiInputProblem>;

// Indexes past this are typing mistakes, not status items or notifications.
constexpr std::uint64_t kMaxIndex = 1'000'000;

// Joins with a dot, so "toggle" and "Mute" give "toggle.Mute"; at the top level, where the path is
// empty, the key stands alone.
std::string member(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

UiInputProblem problem(std::string path, std::string text) {
  return UiInputProblem{std::move(path), std::move(text)};
}

// Needs an object. Reports the first key that is not in `known`, or nothing when all are; a
// missing key is not a problem here.
std::optional<UiInputProblem> unknownKeys(const json& object,
                                          std::initializer_list<std::string_view> known,
                                          const std::string& path) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return problem(member(path, key), "unknown key");
    }
  }
  return std::nullopt;
}

std::variant<std::size_t, UiInputProblem> index(const json& value, const std::string& path) {
  // The parser stores 3 as unsigned, while code that builds JSON may store it as signed, so both
  // forms pass. Unsigned is tested first because a huge unsigned value could turn negative when
  // read as int64. 3.0 is a float and is refused.
  const bool whole =
      value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
  if (!whole) return problem(path, "must be a whole number, at least 0");
  // The limit itself passes: 1000000 is accepted and 1000001 is not.
  if (value.get<std::uint64_t>() > kMaxIndex) return problem(path, "is too large");
  return value.get<std::size_t>();
}

// A picker value: picker values are texts, so a number stands for its
// decimal text; only whole numbers have one.
std::optional<std::string> chosenText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // 10.0 passes and becomes "10", while 0.1 differs from its floor and is refused. The 1e15
    // bound keeps the cast within long long and stays in the range where a double holds every
    // whole number exactly.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
      return std::to_string(static_cast<long long>(number));
    }
  }
  return std::nullopt;
}

Read word(const std::string& name) {
  if (name == "reopen") return ui_input::Reopen{};
  if (name == "activate") return ui_input::Activate{};
  if (name == "deactivate") return ui_input::Deactivate{};
  return problem("", "must be reopen, activate, deactivate or an object");
}

// Needs a "notification" member, which object() has checked: operator[] on a const object must not
// be given an absent key.
Read notification(const json& value) {
  if (auto unknown = unknownKeys(value, {"notification", "action"}, "")) return *unknown;
  auto at = index(value["notification"], "notification");
  if (auto* failed = std::get_if<UiInputProblem>(&at)) return *failed;
  ui_input::RespondToNotification respond{std::get<std::size_t>(at)};
  if (value.contains("action")) {
    const json& action = value["action"];
    // A value that is not a string equals neither text, so it is refused here too. Without
    // "action" the response stays a click, the same as "default".
    if (action != "default" && action != "dismiss") {
      return problem("action", "must be default or dismiss");
    }
    respond.dismiss = action == "dismiss";
  }
  return respond;
}

Read click(const json& value) {
  if (auto unknown = unknownKeys(value, {"click", "index"}, "")) return *unknown;
  // Like notification(), relies on object() having found the member. A non-string value compares
  // unequal and gets the same message.
  if (value["click"] != "statusItem") return problem("click", "must be statusItem");
  ui_input::ClickStatusItem click;
  if (value.contains("index")) {
    auto at = index(value["index"], "index");
    if (auto* failed = std::get_if<UiInputProblem>(&at)) return *failed;
    click.index = std::get<std::size_t>(at);
  }
  return click;
}

// {KIND: {LABEL: VALUE}}: exactly one label.
std::optional<UiInputProblem> oneLabel(const json& argument, const std::string& path) {
  if (!argument.is_object() || argument.size() != 1) {
    return problem(path, "must be an object with one label");
  }
  return std::nullopt;
}

Read toggle(const json& argument) {
  if (auto failed = oneLabel(argument, "toggle")) return *failed;
  // begin() can be read only because oneLabel() has made sure there is exactly one member.
  const std::string label = argument.begin().key();
  const json& on = argument.begin().value();
  if (!on.is_boolean()) return problem(member("toggle", label), "must be true or false");
  return ui_input::Toggle{label, on.get<bool>()};
}

Read choose(const json& argument) {
  if (auto failed = oneLabel(argument, "choose")) return *failed;
  const std::string label = argument.begin().key();
  // Null, booleans, arrays, objects and fractions have no chosen text and end in the problem
  // below.
  std::optional<std::string> value = chosenText(argument.begin().value());
  if (!value) return problem(member("choose", label), "must be a string or a whole number");
  return ui_input::Choose{label, std::move(*value)};
}

// Each flag optional: no button wins over no window, which wins over empty
// bounds.
Read statusItemButton(const json& argument) {
  const std::string path = "statusItemButton";
  if (!argument.is_object()) return problem(path, "must be an object");
  if (auto unknown = unknownKeys(argument, {"window", "emptyBounds", "button"}, path)) {
    return *unknown;
  }
  // Checks every flag before any is read, because value() throws when a member is present with
  // another type.
  for (const auto& [key, flag] : argument.items()) {
    if (!flag.is_boolean()) return problem(member(path, key), "must be true or false");
  }
  const bool window = argument.value("window", true);
  const bool emptyBounds = argument.value("emptyBounds", false);
  const bool button = argument.value("button", true);
  // An empty object gives `present`. {"window": false, "emptyBounds": true} gives `missing`, since
  // the window is tested before its bounds.
  const ButtonWindow mode = !button       ? ButtonWindow::noButton
                            : !window     ? ButtonWindow::missing
                            : emptyBounds ? ButtonWindow::emptyBounds
                                          : ButtonWindow::present;
  return ui_input::StatusItemButton{mode};
}

Read object(const json& value) {
  // These two kinds may carry a second member, as in {"notification": 0, "action": "dismiss"}, so
  // they must be picked out before the size check, which would refuse them.
  if (value.contains("notification")) return notification(value);
  if (value.contains("click")) return click(value);
  // Also refuses {}, so the begin() calls below have a member to read.
  if (value.size() != 1) return problem("", "must hold one input");
  const std::string kind = value.begin().key();
  const json& argument = value.begin().value();
  if (kind == "tap") {
    if (!argument.is_string()) return problem(kind, "must be a string");
    return ui_input::Tap{argument.get<std::string>()};
  }
  if (kind == "close") {
    if (!argument.is_string()) return problem(kind, "must be a string");
    return ui_input::CloseWindow{argument.get<std::string>()};
  }
  if (kind == "key") {
    if (!argument.is_string()) return problem(kind, "must be return or escape");
    // Goes through the shared key table, so a key added there is accepted here as well, though the
    // message texts would still name only two.
    auto key = kKeyNames.parse(argument.get<std::string>());
    if (!key) return problem(kind, "must be return or escape");
    return ui_input::PressKey{*key};
  }
  if (kind == "toggle") return toggle(argument);
  if (kind == "choose") return choose(argument);
  if (kind == "statusItemButton") return statusItemButton(argument);
  return problem(kind, "unknown input");
}

}  // namespace

std::string UiInputProblem::message() const {
  // Gives "toggle.Mute: must be true or false", for example.
  return path.empty() ? problem : path + ": " + problem;
}

std::variant<UiInput, UiInputProblem> uiInputFromJSON(const json& value) {
  if (value.is_string()) return word(value.get<std::string>());
  if (value.is_object()) return object(value);
  return problem("", "must be a string or an object");
}

}  // namespace drovane
