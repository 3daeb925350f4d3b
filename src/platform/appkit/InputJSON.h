#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/appkit/InputDispatch.h"
#include "platform/appkit/UiInput.h"
#include "platform/notifications/InMemoryNotificationCenter.h"

namespace drovane {

// Why an input did nothing: `malformed` for JSON that is not an input (the
// problem `uiInputFromJSON` found); `notDelivered` for a well-formed input
// that found nothing to act on (the InputError's name and what was asked,
// e.g. `noSuchElement: tap "Quit"`).
struct InputJSONFailure {
  enum class Kind { malformed, notDelivered };
  Kind kind = Kind::malformed;
  std::string message;
};

// Gives one input to the toolkit. A notification input needs `center` (the
// user acts on a delivered notification); without one it is malformed.
// Main thread only.
std::optional<InputJSONFailure> deliverUiInput(InputDispatch& input, const UiInput& action,
                                               InMemoryNotificationCenter* center = nullptr);

// Reads one input written as JSON (UiInput.h) and delivers it. Never throws,
// whatever the JSON. Main thread only.
std::optional<InputJSONFailure> dispatchInputJSON(InputDispatch& input, const nlohmann::json& step,
                                                  InMemoryNotificationCenter* center = nullptr);

}  // namespace drovane
